// quendra-cli peaks: the peak table of every data file, by the method saved with it.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/measurement_peaks.h"
#include "cli/opened_measurement.h"
#include "cli/output_files.h"

#include "analysis/calibration_plot.h"
#include "analysis/iso_time.h"
#include "analysis/method_reprocessing.h"
#include "analysis/peaks_json.h"
#include "analysis/results_csv.h"
#include "analysis/results_report.h"
#include "archive/archive_recorder.h"
#include "base/ini_file.h"
#include "base/io_error.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace quendra::cli {
namespace {

/// The calibration as a person reads it, after the table on standard output.
void printCalibration(const MeasurementPeaks& f) {
    // join() puts no newline after the last line, so one is added and what is printed next starts
    // on a line of its own.
    writeOut(calibrationText(f.summary, f.method.calibration, f.samples.unit).join(u'\n') + u'\n');
}

/// Saves `method` with the measurement `m` (peaks --save-method) and says what was recorded. A
/// samples file holding lines that cannot be used is left as it is: writing it would drop them.
bool saveMethodOf(const OpenedMeasurement& m, const AnalysisMethod& method, const QString& settingsPath,
                  const QString& editor) {
    // A single unusable line refuses the save before anything is written, and the false returned
    // makes the caller add a failure. The table, CSV and results row of the file were made earlier
    // and stay.
    if (!m.samples.problems.empty()) {
        reportProblem(m.path, QStringLiteral("the method is not saved: its samples file holds lines that cannot be "
                                             "used, which saving would drop"));
        return false;
    }
    const std::int64_t records = saveMethodInto(m, method, editor);
    if (records > 0)
        reportProblem(m.path, QStringLiteral("the method of %1 is saved with it; %2 recorded in its edit history")
                                  .arg(settingsPath, records == 1 ? QStringLiteral("1 change")
                                                                  : QStringLiteral("%1 changes").arg(records)));
    return true;
}

}  // namespace

// Works in three stages: the command line and settings are checked, each file is evaluated and put
// out on its own, and what covers all files (the JSON array, the results table) is written after
// the loop. A problem in the first stage returns at once; a file that fails in the loop is counted
// and the next one follows.
int peaksCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("peaks");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Evaluates the peak of every cycle of each data file by the method saved with it in the samples "
        "file beside it (FILE.qnd.samples), with that file's samples; a file without a saved method is "
        "evaluated with the [Peaks] settings. --settings evaluates every file with the [Peaks] settings of "
        "that file instead. Without --csv the tables go to standard output, tab-separated; the calibration "
        "of each file follows its table there. A CSV file holds the table alone; the method and the calibration go "
        "beside it to FILE.peaks.method.csv. --json writes all of it as JSON instead. "
        "--results writes one results table for a laboratory information system: a line per sample "
        "group of every file, with its status against the method's acceptance criteria. --save-method saves "
        "the method of --settings with each file, each change a record of its edit history."));
    parser.addHelpOption();
    parser.addPositionalArgument(command, QStringLiteral("The command."), QStringLiteral("peaks FILE.qnd..."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write each table as CSV beside its file (or into --output-dir), "
                                                "named FILE.peaks.csv."));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Folder for the tables (created when missing)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the peak evaluation"));
    const QCommandLineOption results(
        QStringLiteral("results"),
        QStringLiteral("Write the results of every file to FILE.csv (UTF-8, \".\" decimals)."),
        QStringLiteral("FILE.csv"));
    const QCommandLineOption byteOrderMark(QStringLiteral("bom"),
                                           QStringLiteral("Begin the results file with a byte-order mark, for "
                                                          "spreadsheets that need one to read UTF-8."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write one JSON array to standard output with an object for each "
                                                 "file: its method, calibration, limits, peaks and results."));
    const QCommandLineOption saveMethod(
        QStringLiteral("save-method"),
        QStringLiteral("Save the method of --settings in the samples file of each data file (reprocessing a "
                       "batch with a new method), each change recorded in the file's edit history."));
    const QCommandLineOption acceptCut = acceptCutOption();
    parser.addOptions({csv, outputDir, settings, acceptCut, results, byteOrderMark, json, saveMethod});
    // parse(), unlike process(), neither exits on an error nor acts on --help, so both are done
    // here. Help comes before the checks below and therefore works without a data file.
    if (!parser.parse(arguments)) return usageError(parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.isEmpty()) return usageError(QStringLiteral("peaks: no data file named"), command);
    // Options that would have no effect without their partner are refused as wrong usage, before
    // the settings are read or a folder is created.
    if (parser.isSet(outputDir) && !parser.isSet(csv))
        return usageError(QStringLiteral("peaks: --output-dir needs --csv"), command);
    if (parser.isSet(byteOrderMark) && !parser.isSet(results))
        return usageError(QStringLiteral("peaks: --bom needs --results"), command);
    if (parser.isSet(saveMethod) && !parser.isSet(settings))
        return usageError(QStringLiteral("peaks: --save-method needs --settings"), command);

    std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    MethodChoice choice;
    choice.settingsPath = *settingsPath;
    choice.defaults = readPeaksSettings(IniFile(*settingsPath));
    // Set only with --settings, the one option that replaces the method saved with a file.
    // Otherwise the settings serve just as the fallback for files that have none.
    if (parser.isSet(settings)) choice.imposed = choice.defaults;
    const QString analyst = readLaboratory(IniFile(*settingsPath)).operatorName;
    ArchiveRecorder recorder(*settingsPath);

    OutputNames names(parser.value(outputDir));
    if (!names.prepare()) return kWorkFailed;
    int failed = 0;
    LabResultsTable table;
    QJsonArray all;
    for (const QString& path : files) {
        try {
            std::optional<QString> base;
            if (parser.isSet(csv)) {
                // Claimed before the file is opened: of lab1/a.qnd and lab2/a.qnd with one
                // --output-dir, the second gets no base name and is skipped whole, so it has no
                // row in --results and no object in --json either.
                base = names.claim(path);
                if (!base) {
                    ++failed;
                    continue;
                }
            }
            const OpenedMeasurement m = openForCommand(path, parser.isSet(acceptCut));
            const MeasurementPeaks f = evaluateForCommand(m, choice);
            // With several files a name line tells whose output follows. It is printed with --csv
            // too, since the calibration still goes to standard output then; inside --json it
            // would break the array.
            if (files.size() > 1 && !parser.isSet(json)) writeOut(path + u'\n');
            ResultsSource source =
                resultsSource(QFileInfo(path).fileName(), measurementStart(m.startMoment, m.startText), f.method,
                              f.samples.unit, analyst);
            source.record = f.record.stateKey();
            if (base) {
                // Without --output-dir, run1.qnd gives run1.peaks.csv beside it, and the name of
                // the method file is derived from that. These are two separate writes: if the
                // second throws, the first file stays.
                const QString tableFile = *base + QStringLiteral(".peaks.csv");
                writeOutput(tableFile, peakCsvText(f.results, f.summary, f.samples.unit, f.method));
                writeOutput(peakMethodFileName(tableFile), peakMethodCsvText(f.summary, f.method, f.samples.unit));
            }
            if (parser.isSet(json)) {
                all.append(peaksJson(f.results, f.summary, f.method, source));
            } else if (!base) {
                writeBytes(stdout,
                           peakTableText(f.results, f.summary, f.samples.unit, f.method.calibration, TableFormat::Tab));
                writeOut(QStringLiteral("\n"));
            }
            if (!parser.isSet(json)) printCalibration(f);
            if (parser.isSet(results)) table.add(labEvaluation(f.results, f.summary, f.method.calibration), source);
            // An evaluation that failed without throwing still has its output and its results row;
            // here it only adds to the failures.
            if (f.failed) ++failed;
            // The method saved is the one this file was just evaluated with, so it matches the
            // tables already put out. Without the option, && keeps saveMethodOf from running.
            if (parser.isSet(saveMethod) && !saveMethodOf(m, f.method, *settingsPath, analyst)) ++failed;
            // A message from the archive is told but adds no failure, so it does not change the
            // exit status.
            if (const ArchiveRecorder::Outcome archived = recorder.record(m, f); !archived.message.isEmpty())
                reportProblem(path, archived.message);
        } catch (const IoError& error) {
            // An IoError ends the work on this file alone. What was put out before it stays, such
            // as a JSON object already appended when a later step throws.
            reportProblem(path, error.text());
            ++failed;
        }
    }
    if (parser.isSet(json)) {
        // Written once, after the loop, so that standard output gets one array and not one per
        // file; when no file got that far, the array is empty.
        const QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Indented);
        writeBytes(stdout, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }
    std::fflush(stdout);
    if (parser.isSet(results)) {
        try {
            // Written even after failures, with the rows of the files that reached table.add(). A
            // failed write returns here, without the closing line of finish().
            writeOutput(parser.value(results), table.csv(parser.isSet(byteOrderMark)));
        } catch (const IoError& error) {
            reportProblem(parser.value(results), error.text());
            return kWorkFailed;
        }
    }
    return finish(failed, files.size());
}

}  // namespace quendra::cli
