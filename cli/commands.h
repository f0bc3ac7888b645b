#pragma once

#include <QStringList>

namespace quendra::cli {

/// Each command takes the command line from the program's name on (the command's own name is
/// the first positional argument) and returns the exit status.
int runCommand(const QStringList& arguments);
int infoCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int peaksCommand(const QStringList& arguments);
int compareTracesCommand(const QStringList& arguments);
int archiveCommand(const QStringList& arguments);

}  // namespace quendra::cli
