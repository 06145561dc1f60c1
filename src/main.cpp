#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The settings file is named after these: <configuration folder>/TQD2810/Workbench.ini
    // (%APPDATA%\TQD2810\Workbench.ini on Windows).
    QCoreApplication::setOrganizationName(QStringLiteral("TQD2810"));
    QCoreApplication::setApplicationName(QStringLiteral("Workbench"));
    MainWindow window;
    window.show();
    return application.exec();
}
