/*
 * Gets measurements into the archive, and keeps a queue file of those that could not go in. Both
 * public recording calls end in recordAll, which reads the queue, opens the archive once, records
 * the waiting files, then the current one, and finally writes back what is still left. Errors of
 * the archive and of file reading are caught on the way and turned into the outcome's message or a
 * queue entry.
 */
#include "archive/archive_recorder.h"

#include "analysis/iso_time.h"
#include "analysis/measurement_peaks.h"
#include "analysis/opened_measurement.h"
#include "analysis/peaks_settings.h"
#include "analysis/results_csv.h"
#include "analysis/results_report.h"
#include "archive/archive_database.h"
#include "archive/archive_entry.h"
#include "archive/archive_store.h"
#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "base/io_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <memory>

namespace quendra {
namespace {

// Replaces the whole queue, so callers pass the full list of what still waits. An empty list
// removes the file, which queued() reads back as nothing waiting. The folder is made first because
// it may not exist yet.
void writeQueue(const QStringList& paths) {
    const QString file = ArchiveRecorder::queueFile();
    if (paths.isEmpty()) {
        QFile::remove(file);
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFileAtomically(file, (paths.join(u'\n') + u'\n').toStdString());
}

}  // namespace

// readArchiveSettings falls back to SQLite when Driver is missing, so its result can't show
// whether the lab chose anything; the raw key is read again for that.
ArchiveRecorder::ArchiveRecorder(const QString& settingsPath) : settingsPath_(settingsPath) {
    const IniFile ini(settingsPath);
    settings_ = readArchiveSettings(ini);
    // The archive records by itself only where the lab set it up; without that the program works
    // as it always did, and `quendra-cli archive` still reaches the default file.
    enabled_ = settings_.driver != ArchiveSettings::Driver::None &&
               !ini.readString(QStringLiteral("Archive"), QStringLiteral("Driver"), QString()).trimmed().isEmpty();
}

QString ArchiveRecorder::queueFile() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty()) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quendra/archive-queue");
}

// A missing or unopenable queue file counts as an empty queue. Of duplicate paths the first stays,
// which keeps the oldest-first order.
QStringList ArchiveRecorder::queued() {
    QFile f(queueFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList paths = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    paths.removeDuplicates();
    return paths;
}

// The null pointers make recordAll open and evaluate the file itself.
ArchiveRecorder::Outcome ArchiveRecorder::recordFile(const QString& path) { return recordAll(path, nullptr, nullptr); }

ArchiveRecorder::Outcome ArchiveRecorder::record(const OpenedMeasurement& measurement, const MeasurementPeaks& peaks) {
    return recordAll(measurement.path, &measurement, &peaks);
}

// The archive settings are those read by the constructor, while the method defaults, operator and
// rig are read afresh at each call.
ArchiveRecorder::Outcome ArchiveRecorder::recordAll(const QString& path, const OpenedMeasurement* measurement,
                                                    const MeasurementPeaks* peaks) {
    Outcome outcome;
    if (!enabled_) return outcome;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList waiting = queued();
    // The current file is handled by itself at the end; left in the list it would be recorded
    // twice in one call. With A and B queued and B saved again, A goes in first, then B.
    waiting.removeAll(absolute);
    const IniFile ini(settingsPath_);
    MethodChoice choice;
    choice.settingsPath = settingsPath_;
    choice.defaults = readPeaksSettings(ini);
    const QString analyst = readLaboratory(ini).operatorName;
    QString rig = ini.readString(QStringLiteral("Laboratory"), QStringLiteral("Rig"), QString());
    if (rig.isEmpty()) rig = QSysInfo::machineHostName();
    auto entryOf = [&](const OpenedMeasurement& m, const MeasurementPeaks& p) {
        return archiveEntry(m, p,
                            resultsSource(QFileInfo(m.path).fileName(), measurementStart(m.startMoment, m.startText),
                                          p.method, p.samples.unit, analyst),
                            rig);
    };
    std::unique_ptr<ArchiveDatabase> archive;
    try {
        archive = std::make_unique<ArchiveDatabase>(settings_);
    } catch (const ArchiveError& error) {
        // Nothing was recorded, so the older files keep their places and this one joins at the
        // end.
        waiting.append(absolute);
        try {
            writeQueue(waiting);
        } catch (const IoError&) {
        }
        outcome.message =
            QStringLiteral("The archive cannot be reached (%1): %2 waits to be recorded; %3 waiting.")
                .arg(error.text(), QFileInfo(path).fileName(),
                     waiting.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(waiting.size()));
        return outcome;
    }
    // The files that waited go in first, in the order they were saved; one that cannot be read
    // any more (moved or deleted) leaves the queue with a word.
    QStringList left;
    QStringList gone;
    // Each file has its own try, so one failure does not hold up the rest. A refused file stays
    // queued for the next call.
    for (const QString& file : waiting) {
        try {
            const OpenedMeasurement m = openMeasurement(file);
            recordMeasurement(*archive, entryOf(m, evaluatePeaks(m, choice)));
        } catch (const IoError&) {
            gone << QFileInfo(file).fileName();
        } catch (const ArchiveError&) {
            left << file;
        }
    }
    try {
        if (measurement && peaks) {
            recordMeasurement(*archive, entryOf(*measurement, *peaks));
        } else {
            const OpenedMeasurement m = openMeasurement(path);
            recordMeasurement(*archive, entryOf(m, evaluatePeaks(m, choice)));
        }
        outcome.recorded = true;
    } catch (const ArchiveError& error) {
        // Only a refusal by the archive queues the current file; one that cannot be read is
        // reported and not tried again.
        left << absolute;
        outcome.message = QStringLiteral("The archive refused %1 (%2); it waits to be recorded.")
                              .arg(QFileInfo(path).fileName(), error.text());
    } catch (const IoError& error) {
        outcome.message =
            QStringLiteral("%1 is not recorded in the archive: %2").arg(QFileInfo(path).fileName(), error.text());
    }
    try {
        // Written only after all attempts: if the program ends earlier, the old queue still names
        // the files that waited.
        writeQueue(left);
    } catch (const IoError&) {
    }
    // A message about the current file takes precedence over this one, so it appears only when
    // that file went in.
    if (!gone.isEmpty() && outcome.message.isEmpty())
        outcome.message =
            QStringLiteral("Left out of the archive, no longer readable: ") + gone.join(QStringLiteral(", "));
    return outcome;
}

}  // namespace quendra
