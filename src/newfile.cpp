#include "newfile.h"

#include "ui_newfile.h"

#include <QEvent>

NewFile::NewFile(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::NewFile)
{
    ui->setupUi(this);
    setWindowTitle(QObject::tr("New File"));
}

NewFile::~NewFile()
{
    delete ui;
}

void NewFile::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    const QString typed = ui->leFileName->text();
    ui->retranslateUi(this);
    ui->leFileName->setText(typed);
    setWindowTitle(QObject::tr("New File"));
}

void NewFile::on_pbConfirm_clicked()
{
    emit fileName(ui->leFileName->text());
    close();
}

void NewFile::on_pbCancel_clicked()
{
    close();
}
