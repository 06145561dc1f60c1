// Every test process keeps its settings in a folder of its own that goes
// when the process ends: no test reads what the operator's workbench or an
// earlier test remembered, and none leaves anything behind.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {
void isolateSettings()
{
    static QTemporaryDir folder;
    for (QSettings::Format format : {QSettings::IniFormat, QSettings::NativeFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(isolateSettings)
