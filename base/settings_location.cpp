#include "settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace quendra {
namespace {

std::optional<SettingsFolders>& overrideFolders() {
    static std::optional<SettingsFolders> folders;
    return folders;
}

QString executableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.canonicalPath();
}

QString userFolder() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quendra");
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

bool sameFolder(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

}  // namespace

SettingsFolders currentSettingsFolders() {
    if (overrideFolders()) return *overrideFolders();
    SettingsFolders folders;
    folders.program = executableFolder();
    folders.programWritable = ::access(QFile::encodeName(folders.program).constData(), W_OK) == 0;
    folders.user = userFolder();
    return folders;
}

QString programDirectory() { return executableFolder(); }

QString settingsDirectory() {
    const SettingsFolders folders = currentSettingsFolders();
    return folders.programWritable ? folders.program : folders.user;
}

QString settingsFilePath(const QString& name) { return settingsDirectory() + u'/' + name; }

std::optional<QString> settingsSeedFile(const QString& path) {
    const SettingsFolders folders = currentSettingsFolders();
    if (folders.programWritable || !sameFolder(folderOf(path), folders.user)) return std::nullopt;
    if (QFileInfo::exists(path)) return std::nullopt;
    const QString beside = folders.program + u'/' + QFileInfo(path).fileName();
    if (!QFileInfo(beside).isFile()) return std::nullopt;
    return beside;
}

void prepareSettingsFolder(const QString& path) {
    const SettingsFolders folders = currentSettingsFolders();
    if (!folders.programWritable && sameFolder(folderOf(path), folders.user)) QDir().mkpath(folders.user);
}

QString describeSettingsFile(const QString& name, const SettingsFolders& folders) {
    const QString beside = folders.program + u'/' + name;
    if (folders.programWritable) return QStringLiteral("%1: %2 (in the program's folder)").arg(name, beside);
    const QString copy = folders.user + u'/' + name;
    if (QFileInfo::exists(copy))
        return QStringLiteral("%1: %2 (the program's folder is not writable; this is the user's copy)").arg(name, copy);
    if (QFileInfo(beside).isFile())
        return QStringLiteral(
                   "%1: %2, read only (the program's folder is not writable); the first change is "
                   "saved to a copy in %3")
            .arg(name, beside, copy);
    return QStringLiteral("%1: %2 (the program's folder is not writable; the file is made at the first change)")
        .arg(name, copy);
}

void overrideSettingsDirectory(const QString& folder) {
    if (folder.isEmpty()) {
        overrideFolders().reset();
    } else {
        overrideFolders() = SettingsFolders{folder, true, folder};
    }
}

void overrideSettingsFolders(std::optional<SettingsFolders> folders) { overrideFolders() = std::move(folders); }

std::optional<SettingsFolders> settingsFoldersOverride() { return overrideFolders(); }

}  // namespace quendra
