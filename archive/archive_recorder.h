#pragma once

#include "archive/archive_settings.h"

#include <QString>
#include <QStringList>

namespace quendra {

struct MeasurementPeaks;
struct OpenedMeasurement;

/// Records measurements in the lab's archive as they are saved or evaluated, where the settings
/// turn the archive on ([Archive] with a Driver of "sqlite" or "postgresql"). The archive is
/// never needed for a measurement: when it cannot be reached, what could not be written waits in
/// a queue (the user's state folder, $XDG_STATE_HOME/quendra/archive-queue, one data file a
/// line) and goes in at the next recording that reaches it; the file and the journal stay the
/// record meanwhile.
class ArchiveRecorder {
public:
    /// The recorder of the settings file `settingsPath` (its [Archive], [Peaks] and [Laboratory]).
    explicit ArchiveRecorder(const QString& settingsPath);

    /// Whether the settings turn the archive on.
    bool enabled() const { return enabled_; }

    /// What one recording did, for the operator: empty when all went in; otherwise one sentence
    /// ("The archive cannot be reached (…): run.qnd waits to be recorded; 3 files wait.").
    struct Outcome {
        bool recorded = false;
        QString message;
    };

    /// Opens and evaluates the data file at `path` by the method saved with it (else the [Peaks]
    /// settings) and records it, the queued files first. Never throws.
    Outcome recordFile(const QString& path);
    /// Records a measurement already opened and evaluated, the queued files first. Never throws.
    Outcome record(const OpenedMeasurement& measurement, const MeasurementPeaks& peaks);

    /// The data files waiting to be recorded, oldest first.
    static QStringList queued();
    /// The queue file.
    static QString queueFile();

private:
    Outcome recordAll(const QString& path, const OpenedMeasurement* measurement, const MeasurementPeaks* peaks);

    QString settingsPath_;
    ArchiveSettings settings_;
    bool enabled_ = false;
};

}  // namespace quendra
