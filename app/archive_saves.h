#pragma once

#include <QObject>
#include <QString>

namespace quendra {

/// Records each measurement the window saves in the lab's archive, where the settings set one
/// up, on a thread of its own: the window never waits for the archive, and an archive it cannot
/// reach takes the file later (the recorder's queue).
class ArchiveSaves : public QObject {
    Q_OBJECT
public:
    /// Records with the settings file `settingsPath`.
    ArchiveSaves(const QString& settingsPath, QObject* parent = nullptr);
    ~ArchiveSaves() override;

    /// Records the data file at `path` (just saved); told() follows when there is something to say.
    void record(const QString& path);
    /// Waits until every recording asked for has ended (the program's end; tests).
    void waitForRecordings();

signals:
    /// What the operator is told of a recording: the archive could not be reached, a file waits.
    void told(const QString& message);

private:
    QString settingsPath_;
    class Worker;
    Worker* worker_;
};

}  // namespace quendra
