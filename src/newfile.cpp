/*
 * Takes the name of a new program and hands it on through fileName: confirming either emits the
 * name and closes, or marks the field, sends the fault through debugMessage and keeps the dialog
 * open.
 */
#include "newfile.h"

#include "fieldmarker.h"
#include "programfile.h"
#include "typedfields.h"
#include "ui_newfile.h"

#include <QEvent>

NewFile::NewFile(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::NewFile)
{
    // setupUi also connects the on_pb slots by object name, so a slot and its button must be
    // renamed together.
    ui->setupUi(this);
    setWindowTitle(QObject::tr("New File"));
    connect(ui->leFileName, &QLineEdit::textEdited, this,
            [this] { fieldmarker::setInvalid(ui->leFileName, false); });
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
    typedfields::retranslateKeeping(this, [this] { ui->retranslateUi(this); });
    setWindowTitle(QObject::tr("New File"));
}

void NewFile::on_pbConfirm_clicked()
{
    const QString name = ui->leFileName->text();
    // An empty name is not put to nameFault and goes out through fileName.
    const QString fault = name.isEmpty() ? QString() : ProgramFile::nameFault(name);
    fieldmarker::setInvalid(ui->leFileName, !fault.isEmpty());
    if (!fault.isEmpty()) {
        emit debugMessage(fault, QColor(255, 0, 0, 255));
        return;
    }
    emit fileName(name);
    close();
}

void NewFile::on_pbCancel_clicked()
{
    close();
}
