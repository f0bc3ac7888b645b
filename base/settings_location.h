#pragma once

#include <QString>

#include <optional>

namespace quendra {

/// The folders the settings file "quendra.ini" and the calibration file "krv530.ini" may live in.
struct SettingsFolders {
    QString program;              ///< the program's own folder (from the executable's path)
    bool programWritable = true;  ///< whether new files can be made there
    QString user;                 ///< the user's folder: $XDG_CONFIG_HOME/quendra
    /// The program is an installed one (its help lies in ../share/quendra, not beside it): its
    /// settings are the user's, whoever runs it, root included, even where its folder is writable.
    bool installed = false;
};

/// The folders for a program in `programFolder`, with `user` as the user's folder.
SettingsFolders settingsFoldersFor(const QString& programFolder, const QString& user);

/// The folders in force: the system's, or those a test put in place.
SettingsFolders currentSettingsFolders();

/// The folder of the settings files: the program's own folder when it is writable and not an
/// installed program (a build or a portable folder), otherwise the user's folder. The files beside a read-only program
/// are still read (settingsSeedFile).
QString settingsDirectory();

/// settingsDirectory() followed by "/" and the name.
QString settingsFilePath(const QString& name);

/// When `path` is a settings file in the user's folder that does not exist yet, the file of
/// the same name beside the program, if there is one: it is read until the first write, which
/// creates the copy in the user's folder from it.
std::optional<QString> settingsSeedFile(const QString& path);

/// Creates the user's folder when `path` lies in it (ahead of the first write there).
void prepareSettingsFolder(const QString& path);

/// One line for the About box: which file of that name is in use, and why.
QString describeSettingsFile(const QString& name, const SettingsFolders& folders);

/// The program's own folder (where the help file lives).
QString programDirectory();

/// Points every settings access at another folder; an empty text returns to the normal rule.
/// Tests use it so that they never touch the settings of a real installation.
void overrideSettingsDirectory(const QString& folder);

/// Puts other folders in place of the system's (tests); nothing returns to the system's.
void overrideSettingsFolders(std::optional<SettingsFolders> folders);

/// The folders put in place by the overrides above, if any.
std::optional<SettingsFolders> settingsFoldersOverride();

}  // namespace quendra
