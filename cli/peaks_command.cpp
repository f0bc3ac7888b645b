// quendra-cli peaks: the peak table of every data file, with the settings' evaluation.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/opened_measurement.h"
#include "cli/output_files.h"

#include "analysis/peak_evaluation.h"
#include "analysis/peak_summary.h"
#include "analysis/peaks_settings.h"
#include "analysis/sample_table.h"
#include "base/ini_file.h"
#include "base/io_error.h"

#include <QCommandLineParser>

#include <cstdio>

namespace quendra::cli {
namespace {

std::string peakTable(const OpenedMeasurement& m, const PeaksSettings& settings, TableFormat format) {
    const std::vector<PeakResult> results =
        evaluateMeasurement(m.record.PointValues, m.record.Period, m.record.CycleTime, settings.evaluation);
    const SampleTable samples = readSamplesBeside(m.path);
    const PeakSummary summary = summarizePeaks(results, samples, settings.calibration);
    return peakTableText(results, summary, samples.unit, settings.calibration, format);
}

}  // namespace

int peaksCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("peaks");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Evaluates the peak of every cycle of each data file with the [Peaks] settings, and the samples "
        "file beside it (FILE.qnd.samples) when there is one. Without --csv the tables go to standard output, "
        "tab-separated."));
    parser.addHelpOption();
    parser.addPositionalArgument(command, QStringLiteral("The command."), QStringLiteral("peaks FILE.qnd..."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write each table as CSV beside its file (or into --output-dir), "
                                                "named FILE.peaks.csv."));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Folder for the tables (created when missing)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the peak evaluation"));
    const QCommandLineOption acceptCut = acceptCutOption();
    parser.addOptions({csv, outputDir, settings, acceptCut});
    if (!parser.parse(arguments)) return usageError(parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.isEmpty()) return usageError(QStringLiteral("peaks: no data file named"), command);
    if (parser.isSet(outputDir) && !parser.isSet(csv))
        return usageError(QStringLiteral("peaks: --output-dir needs --csv"), command);

    std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    const PeaksSettings peaks = readPeaksSettings(IniFile(*settingsPath));

    OutputNames names(parser.value(outputDir));
    if (!names.prepare()) return kWorkFailed;
    int failed = 0;
    for (const QString& path : files) {
        try {
            if (parser.isSet(csv)) {
                const std::optional<QString> base = names.claim(path);
                if (!base) {
                    ++failed;
                    continue;
                }
                const OpenedMeasurement m = openMeasurement(path, parser.isSet(acceptCut));
                writeOutput(*base + QStringLiteral(".peaks.csv"), peakTable(m, peaks, TableFormat::Csv));
            } else {
                const OpenedMeasurement m = openMeasurement(path, parser.isSet(acceptCut));
                if (files.size() > 1) writeOut(path + u'\n');
                writeBytes(stdout, peakTable(m, peaks, TableFormat::Tab));
            }
        } catch (const IoError& error) {
            reportProblem(path, error.text());
            ++failed;
        }
    }
    std::fflush(stdout);
    return finish(failed, files.size());
}

}  // namespace quendra::cli
