// The small dialog that asks for the name of a new program. A name that
// cannot name the program's files is refused with a red line, and the
// dialog stays open with the name marked.
#ifndef NEWFILE_H
#define NEWFILE_H

#include <QColor>
#include <QDialog>

namespace Ui {
class NewFile;
}

class NewFile : public QDialog {
    Q_OBJECT
public:
    explicit NewFile(QWidget *parent = nullptr);
    ~NewFile() override;

signals:
    void fileName(QString file);
    // What the print dock should show (a refused name).
    void debugMessage(QString text, QColor color);

protected:
    // A language change re-applies the form's texts and the title; the typed
    // name stays.
    void changeEvent(QEvent *event) override;

private slots:
    void on_pbConfirm_clicked();
    void on_pbCancel_clicked();

private:
    Ui::NewFile *ui;
};

#endif
