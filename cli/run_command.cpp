// quendra-cli run: a measurement on the rig that the settings name, without any window.
#include "archive/archive_recorder.h"
#include "base/logging.h"
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/output_files.h"
#include "cli/progress_line.h"
#include "cli/settings_instrument.h"
#include "cli/stop_signals.h"

#include "analysis/peak_evaluation.h"
#include "analysis/peaks_settings.h"
#include "analysis/sample_table.h"
#include "analysis/sequence_file.h"
#include "base/atomic_file.h"
#include "base/file_reading.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "datafile/measurement_files.h"
#include "datafile/points_csv.h"
#include "instrument/port_driver.h"
#include "instrument/port_status.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_setup.h"
#include "measurement/point_gaps.h"
#include "measurement/real_time.h"
#include "measurement/run_parameters.h"
#include "measurement/stop_messages.h"
#include "session/measurement_session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>

namespace quendra::cli {

namespace {

const QString kCommand = QStringLiteral("run");

/// "1 point", "8 points".
QString pointsText(std::int32_t points) {
    // Zero takes the plural: "0 points".
    return QStringLiteral("%1 %2").arg(points).arg(points == 1 ? QStringLiteral("point") : QStringLiteral("points"));
}

/// Why `path` could not be written now, or nothing when it could: its folder must exist and be
/// writable, and a file that is there must be one the user may write.
std::optional<QString> outputProblem(const QString& path) {
    // The checks look at the place resolveWriteTarget gives, the same one the lock file is named
    // after, not at the path as typed.
    const QFileInfo target(resolveWriteTarget(path));
    if (target.isDir()) return QStringLiteral("is a folder");
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // Creating or replacing a file changes its folder, which needs write and search permission
    // there, even when the file itself may be written.
    if (::access(folder.constData(), W_OK | X_OK) != 0) return IoError::fromErrno(errno).text();
    if (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)
        return IoError::fromErrno(errno).text();
    return std::nullopt;
}

/// The sequence of a run and the method it is evaluated by, from --samples.
std::optional<SampleTable> readRunSamples(const QString& path, const QString& settingsPath) {
    // Stricter than the evaluation of a finished file, which reports bad lines and goes on: here
    // one bad line refuses the run, because a wrong sequence would give the wrong samples to
    // cycles yet to be measured.
    std::vector<SampleFileProblem> problems;
    SampleTable table;
    try {
        table = readSequenceFile(path, &problems);
    } catch (const IoError& error) {
        reportProblem(path, error.text());
        return std::nullopt;
    }
    if (!problems.empty()) {
        for (const SampleFileProblem& p : problems)
            reportProblem(QStringLiteral("%1:%2").arg(path).arg(p.line), p.text);
        return std::nullopt;
    }
    // A sample change by hand needs an operator at a window: said, so that nobody counts on it.
    for (const SequenceEntry& e : table.sequence)
        if (e.pauseBefore)
            reportProblem(path, QStringLiteral("\"%1\" asks for a pause before it, which a run without a window does "
                                               "not make")
                                    .arg(e.name));
    // Rows and the edit history are the run's own (a measurement's samples file may serve as the
    // sequence of the next): readSequenceFile leaves them out. The method is the file's, else the
    // defaults of the settings.
    if (!table.method) table.method = readPeaksSettings(IniFile(settingsPath)).method();
    // The method is set by now in every case, so the samples file written after the run records
    // how it is to be evaluated.
    return table;
}

/// Writes the data file and the samples file beside it as one record (a samples file of an
/// earlier run of that name goes when this run has none), a row for each cycle run, and, when
/// asked, the CSV of exactly the values the data file holds. Without --overwrite a data file that
/// appeared during the run is not replaced.
void writeMeasurement(MeasurementSession& session, const QString& output, const QString& csv,
                      ExistingFirstFile existing) {
    const std::string bytes = session.save(output, existing);
    if (csv.isEmpty()) return;
    const LoadedDataFile written = parseDataFile(bytes);
    writeOutput(csv, encodePointsCsv(session.record().Points.times(), written.values, session.setup().setup().yUnits));
}
/// The option that names the same file as an earlier one, or nothing.
std::optional<QString> sameFileAs(const QString& path, const QString& earlier) {
    if (path.isEmpty() || earlier.isEmpty()) return std::nullopt;
    try {
        if (QFileInfo(resolveWriteTarget(path)).absoluteFilePath() ==
            QFileInfo(resolveWriteTarget(earlier)).absoluteFilePath())
            return earlier;
    } catch (const IoError&) {
        // Told when the file is checked below.
    }
    return std::nullopt;
}

}  // namespace

int runCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a measurement on the rig that the settings name (the simulated rig unless [Port driver] names a "
        "port), with the period, damping, cycle time, axes, and the valve, pump and current programs of their "
        "[Setup], [Valves] and [Info], as Run in the window does, and writes it to a data file.\n\n"
        "The run ends after --duration or --cycles; without either, at the time axis maximum when the settings "
        "tick \"Max time stop\", or else when SIGINT (Ctrl+C) or SIGTERM arrives. A signal stops the measurement "
        "with its stop sequence (valves, pump and galvanostat left safe), and the file is still written. "
        "Until then the crash journal keeps every point; the window offers to recover it if the program dies.\n\n"
        "When the computer holds the measurement up for a whole period or more, the points of that time are "
        "stored as missing (\"NaN\" in the data file, an empty value in the CSV), the gap is told, and the run "
        "goes on at its times; --stop-on-gap ends it at the first gap instead.\n\n"
        "The period must be a number from 1 ms to 3600 s, the cycle time one from the period to 1000000 s; "
        "settings with others are refused before anything runs.\n\n"
        "\"--csv -\" writes the points to standard output; the data file needs a name (its samples file and its "
        "lock go beside it), so \"--output -\" is refused.\n\n"
        "Progress (with the time left where --duration or --cycles ends the run) goes to standard error when it "
        "is a terminal, and with --verbose also when it is not; --quiet says nothing but problems.\n\n"
        "Exit status: 0 the file was written, 1 the settings, the port, the instrument or a file failed (or the "
        "run ended on a fault; the file is written all the same), 2 wrong usage, 128 + the signal's number "
        "(130 SIGINT, 143 SIGTERM, 129 SIGHUP) the run was stopped by that signal and the file written."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        kCommand, QStringLiteral("The command."),
        QStringLiteral("run [--duration SECONDS | --cycles N] [--stop-on-gap] --output FILE.qnd [--overwrite]"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the measurement and the rig"));
    const QCommandLineOption duration(QStringLiteral("duration"),
                                      QStringLiteral("Stop after this many seconds of measurement: the points due "
                                                     "before it are stored."),
                                      QStringLiteral("SECONDS"));
    const QCommandLineOption cycles(QStringLiteral("cycles"),
                                    QStringLiteral("Stop when this many program cycles are complete."),
                                    QStringLiteral("N"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("The data file to write."),
                                    QStringLiteral("FILE.qnd"));
    const QCommandLineOption stopOnGap(
        QStringLiteral("stop-on-gap"),
        QStringLiteral("End the measurement when the computer holds it up for a whole period or more, instead of "
                       "storing the points of that time as missing and going on."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Also write the points as CSV (time_s,potential_<unit>)."),
                                 QStringLiteral("FILE.csv"));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                       QStringLiteral("Replace the files to write when they exist already; without "
                                                      "it an existing file is refused before the run."));
    const QCommandLineOption samples(
        QStringLiteral("samples"),
        QStringLiteral("A sequence file (FILE.qseq, as the Peaks window saves it) or a samples file whose "
                       "[Sequence] names the sample of each cycle and whose [Method] (else the [Peaks] settings) is "
                       "how the run is evaluated; written beside the data file as FILE.qnd.samples."),
        QStringLiteral("FILE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Say nothing but problems: no progress, no notices, no closing "
                                                  "line."));
    parser.addOptions({settings, duration, cycles, stopOnGap, output, csv, samples, overwrite, quiet});
    if (!parser.parse(arguments)) return usageError(parser.errorText(), kCommand);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    if (parser.positionalArguments().size() > 1)
        return usageError(QStringLiteral("run: unexpected argument \"%1\"").arg(parser.positionalArguments().at(1)),
                          kCommand);
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return usageError(QStringLiteral("run: --output FILE.qnd is required"), kCommand);
    if (parser.value(output) == kStandardOutput)
        return usageError(QStringLiteral("run: --output - is refused: the data file needs a name, its samples file "
                                         "and its lock go beside it (--csv - writes the points to standard output)"),
                          kCommand);
    if (parser.isSet(duration) && parser.isSet(cycles))
        return usageError(QStringLiteral("run: --duration and --cycles exclude each other"), kCommand);

    RunLimits limits;
    limits.stopOnGap = parser.isSet(stopOnGap);
    if (parser.isSet(duration)) {
        const QString text = parser.value(duration);
        const ParsedNumber number = parseNumber(text);
        if (text.trimmed().isEmpty() || number.errorPos != 0 || !(number.value > 0))
            return usageError(QStringLiteral("run: --duration needs a number of seconds above 0, not \"%1\"").arg(text),
                              kCommand);
        limits.duration = number.value;
    }
    if (parser.isSet(cycles)) {
        const QString text = parser.value(cycles);
        long long count = 0;
        if (!parseWholeNumber(text.toStdString(), count) || count < 1 ||
            count > std::numeric_limits<std::uint32_t>::max())
            return usageError(QStringLiteral("run: --cycles needs a whole number from 1 on, not \"%1\"").arg(text),
                              kCommand);
        limits.cycles = static_cast<std::uint32_t>(count);
    }

    const std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    const QString outputPath = parser.value(output);
    const QString csvPath = parser.value(csv);
    std::optional<SampleTable> runSamples;
    if (parser.isSet(samples)) {
        runSamples = readRunSamples(parser.value(samples), *settingsPath);
        if (!runSamples) return kWorkFailed;
    }
    // Found out before the measurement, not after it. The locks last until the files are written,
    // so a second run with the same output cannot report a measurement that the first replaces.
    if (csvPath != kStandardOutput &&
        (sameFileAs(csvPath, outputPath) || sameFileAs(csvPath, sampleFileName(outputPath))))
        return usageError(QStringLiteral("run: --csv names the file of --output or its samples file"), kCommand);
    // The samples file of the output goes with it: one left there is replaced, or removed, too.
    const QString outputs[] = {outputPath, csvPath == kStandardOutput ? QString() : csvPath,
                               sampleFileName(outputPath)};
    OutputLock outputLocks[std::size(outputs)];
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const QString& path = outputs[i];
        if (path.isEmpty()) continue;
        if (const std::optional<QString> unwritable = outputProblem(path)) {
            reportProblem(path, *unwritable);
            return kWorkFailed;
        }
        QString problem;
        if (!outputLocks[i].take(path, problem)) {
            reportProblem(path, problem);
            return kWorkFailed;
        }
        if (!parser.isSet(overwrite) && QFileInfo(path).exists()) {
            reportProblem(path, QStringLiteral("exists already; --overwrite replaces it"));
            return kWorkFailed;
        }
    }

    const MeasurementSetup setup = readMeasurementSetup(IniFile(*settingsPath));
    if (const RunTiming timing = checkRunTiming(setup.period, setup.periodUnits, setup.cycleTime); !timing.ok()) {
        reportProblem(*settingsPath, timing.problems().replace(u'\n', QStringLiteral(" ")));
        return kWorkFailed;
    }
    SettingsInstrument rig(*settingsPath);
    if (!rig.error().isEmpty()) {
        reportProblem(*settingsPath, QStringLiteral("the port does not open: ") + rig.error());
        return kWorkFailed;
    }
    // The run goes on without the trace, but whoever asked for one learns at once that it is missing.
    if (const QString traceError = portDriverStatus().traceError; !traceError.isEmpty())
        reportMessage(QStringLiteral("bus trace not written: ") + traceError);
    if (const QStringList notReady = rig.modulesNotReady(); !notReady.isEmpty()) {
        reportProblem(*settingsPath, notReady.size() == 4
                                         ? noModuleAnswersText(portDriverStatus().readBack)
                                         : QStringLiteral("the instrument does not answer (%1 not ready)")
                                               .arg(notReady.join(QStringLiteral(", "))));
        return kWorkFailed;
    }
    if (const QString refused = runRefusedMessage(rig.selection()); !refused.isEmpty()) {
        reportProblem(*settingsPath, refused);
        return kWorkFailed;
    }

    MeasurementSession session(rig.instrument());
    session.setup().setSetup(setup);
    if (runSamples) session.setSamples(*runSamples);
    const MeasurementJournal& journal = session.journal();
    // Progress is for a person at a terminal: a pipe or a cron mail gets it only when asked for.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    const bool talk = !parser.isSet(quiet) && (terminal || verboseLogging());
    ProgressLine progress(stderr, terminal);
    QObject::connect(&session.run(), &MeasurementRun::pointShown, &progress,
                     [&progress, &session](const QString&, const QString& signal, const QString&) {
                         progress.pointStored(session.record().Points.count(), signal);
                     });
    QObject::connect(&session, &MeasurementSession::gapStored, &progress,
                     [&progress, &session](double firstTime, qint64 count) {
                         progress.interrupt();
                         reportMessage(gapStatusText(static_cast<double>(count) * session.record().Period, firstTime));
                     });
    StopSignals stopSignals;
    int stopSignal = 0;
    QObject::connect(&stopSignals, &StopSignals::received, &session, [&session, &stopSignal](int signal) {
        stopSignal = signal;
        session.stop();
    });
    QEventLoop loop;
    QString fault;
    bool running = true;
    QObject::connect(&session, &MeasurementSession::stopped, &loop, [&loop, &fault, &running](const QString& message) {
        fault = message;
        running = false;
        loop.quit();
    });
    // A journal that cannot be written is told once when that begins, and again when it ends.
    QObject::connect(&session, &MeasurementSession::journalErrorChanged, &progress,
                     [&journal, &progress](const QString& error) {
                         progress.interrupt();
                         if (error.isEmpty())
                             reportMessage(QStringLiteral("the crash journal is written again"));
                         else
                             reportMessage(QStringLiteral("crash journal not written: %1 (folder %2); a crash now "
                                                          "loses the points")
                                               .arg(error, journal.directory()));
                     });

    // Told once, before the measurement: the run goes on without real time all the same.
    if (const QString notice = realTimeNotice(); !notice.isEmpty() && talk) reportMessage(notice);
    if (!session.start(limits)) running = false;
    if (limits.duration)
        progress.setEnd(*limits.duration);
    else if (limits.cycles)
        progress.setEnd(*limits.cycles * session.record().CycleTime);
    if (talk) progress.start();
    if (running) loop.exec();
    session.flushJournal();
    if (talk) progress.finish();

    const std::int32_t points = session.record().Points.count();
    try {
        writeMeasurement(session, outputPath, csvPath,
                         parser.isSet(overwrite) ? ExistingFirstFile::Replace : ExistingFirstFile::Keep);
    } catch (const IoError& error) {
        session.flushJournal();
        reportMessage(error.text());
        // Only the CSV failed: the data file holds the points.
        if (session.saved()) return kWorkFailed;
        reportMessage(QStringLiteral("the %1 stay in the crash journal %2; the window offers to recover them")
                          .arg(pointsText(points))
                          .arg(journal.path()));
        return kWorkFailed;
    }
    session.flushJournal();
    // The lab's archive, where the settings keep one, gets the measurement now; one that cannot
    // be reached takes it later, and the file is the record meanwhile.
    if (const ArchiveRecorder::Outcome archived = ArchiveRecorder(*settingsPath).recordFile(outputPath);
        !archived.message.isEmpty())
        reportProblem(outputPath, archived.message);
    const MeasurementRecord& record = session.record();
    const auto gaps =
        static_cast<std::int64_t>(pointGaps(record.Points.times(), record.Points.values(), record.Period).size());
    const std::int64_t missing = missingPointCount(record.Points.values());
    const QString gapsTold = runEndMessage(QString(), gaps, missing);
    if (!fault.isEmpty()) {
        reportProblem(outputPath, QStringLiteral("written with %1; the measurement ended early: %2")
                                      .arg(pointsText(points))
                                      .arg(runEndMessage(fault, gaps, missing)));
        return kWorkFailed;
    }
    if (!parser.isSet(quiet))
        reportMessage(QStringLiteral("%1: %2 written%3")
                          .arg(outputPath)
                          .arg(pointsText(points))
                          .arg(stopSignal != 0 ? QStringLiteral(" (stopped by a signal)") : QString()));
    if (!gapsTold.isEmpty()) reportMessage(gapsTold);
    // A script tells a run cut short by a signal from a complete one, as a shell tells it.
    return stopSignal != 0 ? 128 + stopSignal : kSuccess;
}

}  // namespace quendra::cli
