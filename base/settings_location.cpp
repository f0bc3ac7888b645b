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

// A build and a portable folder keep the help beside the program; an installation puts it in the
// shared data folder of its prefix (/usr/share/quendra beside /usr/bin).
bool isInstalledProgram(const QString& program) {
    const QString help = QStringLiteral("quendra.hlp");
    if (QFileInfo(program + u'/' + help).isFile()) return false;
    return QFileInfo(QDir::cleanPath(program + QStringLiteral("/../share/quendra/") + help)).isFile();
}

bool keepsSettingsBeside(const SettingsFolders& folders) { return folders.programWritable && !folders.installed; }

}  // namespace

SettingsFolders settingsFoldersFor(const QString& programFolder, const QString& user) {
    SettingsFolders folders;
    folders.program = programFolder;
    folders.programWritable = ::access(QFile::encodeName(programFolder).constData(), W_OK) == 0;
    folders.user = user;
    folders.installed = isInstalledProgram(programFolder);
    return folders;
}

SettingsFolders currentSettingsFolders() {
    if (overrideFolders()) return *overrideFolders();
    return settingsFoldersFor(executableFolder(), userFolder());
}

QString programDirectory() { return executableFolder(); }

QString settingsDirectory() {
    const SettingsFolders folders = currentSettingsFolders();
    return keepsSettingsBeside(folders) ? folders.program : folders.user;
}

QString settingsFilePath(const QString& name) { return settingsDirectory() + u'/' + name; }

std::optional<QString> settingsSeedFile(const QString& path) {
    const SettingsFolders folders = currentSettingsFolders();
    // An installed program's folder is the system's, not a seed for every user's first settings.
    if (keepsSettingsBeside(folders) || folders.installed || !sameFolder(folderOf(path), folders.user))
        return std::nullopt;
    if (QFileInfo::exists(path)) return std::nullopt;
    const QString beside = folders.program + u'/' + QFileInfo(path).fileName();
    if (!QFileInfo(beside).isFile()) return std::nullopt;
    return beside;
}

void prepareSettingsFolder(const QString& path) {
    const SettingsFolders folders = currentSettingsFolders();
    if (!keepsSettingsBeside(folders) && sameFolder(folderOf(path), folders.user)) QDir().mkpath(folders.user);
}

QString describeSettingsFile(const QString& name, const SettingsFolders& folders) {
    const QString beside = folders.program + u'/' + name;
    if (folders.installed) {
        const QString copy = folders.user + u'/' + name;
        return QFileInfo::exists(copy)
                   ? QStringLiteral("%1: %2 (an installed program keeps its settings in the user's folder)")
                         .arg(name, copy)
                   : QStringLiteral(
                         "%1: %2 (an installed program keeps its settings in the user's folder; the file "
                         "is made at the first change)")
                         .arg(name, copy);
    }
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
        overrideFolders() = SettingsFolders{folder, true, folder, false};
    }
}

void overrideSettingsFolders(std::optional<SettingsFolders> folders) { overrideFolders() = std::move(folders); }

std::optional<SettingsFolders> settingsFoldersOverride() { return overrideFolders(); }

}  // namespace quendra
