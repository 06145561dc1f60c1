#include "newfile.h"

#include "ui_newfile.h"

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

void NewFile::on_pbConfirm_clicked()
{
    emit fileName(ui->leFileName->text());
    close();
}

void NewFile::on_pbCancel_clicked()
{
    close();
}
