#pragma once

#include <QString>

namespace quendra {

/// Where the help file "quendra.hlp" is: beside the program (a build folder), else in the
/// installation's data folder ("<prefix>/share/quendra" for a program in "<prefix>/bin"), else in
/// the system's data folders ($XDG_DATA_DIRS/quendra). When none has it, the path beside the
/// program, so that the help viewer names the file it missed.
QString helpFilePath(const QString& programDirectory);

}  // namespace quendra
