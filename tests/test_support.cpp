#include "test_support.h"

#include "base/settings_location.h"

#include <QFile>

namespace quendra::test {

ScopedSettingsFolder::ScopedSettingsFolder()
    : previous_(settingsFoldersOverride()),
      previousState_(qgetenv("XDG_STATE_HOME")),
      hadState_(qEnvironmentVariableIsSet("XDG_STATE_HOME")),
      previousData_(qgetenv("XDG_DATA_HOME")),
      hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    overrideSettingsDirectory(dir_.path());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/state")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/data")));
}

ScopedSettingsFolder::~ScopedSettingsFolder() {
    overrideSettingsFolders(previous_);
    if (hadState_)
        qputenv("XDG_STATE_HOME", previousState_);
    else
        qunsetenv("XDG_STATE_HOME");
    if (hadData_)
        qputenv("XDG_DATA_HOME", previousData_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString ScopedSettingsFolder::file(const QString& name) const { return dir_.path() + u'/' + name; }

void ScopedSettingsFolder::writeFile(const QString& name, const QByteArray& text) const {
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(text);
}

QByteArray ScopedSettingsFolder::readFile(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataFile(const QString& name) { return QStringLiteral(QUENDRA_TEST_DATA "/") + name; }

}  // namespace quendra::test
