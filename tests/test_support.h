#pragma once

#include <QString>
#include <QTemporaryDir>

#include "base/settings_location.h"

#include <memory>
#include <optional>

namespace quendra::test {

/// A settings folder of the test's own, in force while the object lives; every settings access
/// of the program goes there instead of a real installation's folder, and its subfolder "state"
/// serves as the state folder ($XDG_STATE_HOME: the measurement journals) and "data" as the data
/// folder ($XDG_DATA_HOME: the archive). The folders in force
/// before come back at its end.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    QString path() const { return dir_.path(); }
    /// path() + "/" + name
    QString file(const QString& name) const;
    /// Writes `text` to a file of this folder (as is: line ends included).
    void writeFile(const QString& name, const QByteArray& text) const;
    /// The bytes of a file of this folder (empty when missing).
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir dir_;
    std::optional<SettingsFolders> previous_;
    QByteArray previousState_;
    bool hadState_ = false;
    QByteArray previousData_;
    bool hadData_ = false;
};

/// Full path of a fixture in tests/data.
QString dataFile(const QString& name);

}  // namespace quendra::test
