// quendra-cli export: CSV, a picture of the graphs and the printed report, for many data files.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/measurement_peaks.h"
#include "cli/opened_measurement.h"
#include "cli/output_files.h"

#include "analysis/exporters.h"
#include "analysis/results_report.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "datafile/data_file.h"
#include "graph/graph_colors.h"
#include "report/page_setup.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace quendra::cli {
namespace {

/// The names of every export format: "--csv, --png, --pdf", or with "or" before the last
/// extension: ".csv, .png or .pdf".
QString listed(const char* Exporter::*part, const QString& prefix, const QString& last) {
    // The tail is taken off before the join, so the last item is not listed twice. With .csv, .png
    // and .pdf and " or " as `last`, takeLast leaves two items and the result is ".csv, .png or
    // .pdf". With a single format, or an empty `last`, the tail stays empty and the join gives
    // everything.
    QStringList items;
    for (const Exporter& e : exporters()) items << prefix + QLatin1String(e.*part);
    const QString tail = items.size() > 1 && !last.isEmpty() ? last + items.takeLast() : QString();
    return items.join(QStringLiteral(", ")) + tail;
}

/// Writes the chosen exports of one file, in the order of the formats; the first failure ends
/// this file with IoError.
void exportFile(const QString& path, const std::vector<const Exporter*>& chosen, const ExportOptions& options,
                ExportSource source, const MethodChoice& method, bool acceptCut, const QString& outputBase) {
    // A file that cannot be opened, or is cut short without acceptCut, throws here, before an
    // output of it is written.
    OpenedMeasurement m = openForCommand(path, acceptCut);
    // Unreadable lines are only reported; the export goes on and the file does not count as
    // failed.
    if (m.unreadableLines > 0) reportProblem(path, unreadableLinesMessage(m.unreadableLines, m.firstUnreadableLine));
    // `source` is this call's own copy, so what is filled in here does not carry over to the next
    // file. It points into `m`, and must not be used after this function returns.
    source.record = &m.record;
    source.setup = &m.setup;
    source.startText = m.startText;
    source.startMoment = m.startMoment;
    source.fileName = QFileInfo(path).fileName();
    source.fileValues = m.fileValues;
    // The peaks are evaluated at the first call of source.peaks and kept, so several formats share
    // one evaluation and its notes are reported once. Formats that never ask cost no evaluation.
    // The lambda refers to `m`, `method` and `peaks` in this frame, so an exporter must not keep
    // it.
    std::optional<MeasurementPeaks> peaks;
    source.peaks = [&]() -> const MeasurementPeaks& {
        if (!peaks) peaks = evaluateForCommand(m, method);
        return *peaks;
    };
    // encode finishes before writeOutput starts, so a format that fails to encode leaves its
    // target untouched. Formats written earlier in the loop stay in place when a later one throws.
    for (const Exporter* e : chosen) {
        const QString target = outputBase + QLatin1String(e->extension);
        writeOutput(target, e->encode(source, options, target));
    }
    // What is exported is what the files hold now; a section changed outside the program since
    // the digests were kept is said (the peaks' evaluation says it with its notes).
    if (!peaks && m.samples.record.changed())
        for (const QString& line : m.samples.record.lines()) reportProblem(path, line);
}

}  // namespace

// The whole command line, the settings file and the output folder are checked before the first
// data file is opened, so a usage error leaves no exports half done. From then on a failure with
// IoError costs only the file it belongs to.
int exportCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("export");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes, for each data file, the chosen exports beside it (or into --output-dir) under the "
                       "file's name with the extension %1. A file that fails is reported and the others are still "
                       "done.")
            .arg(listed(&Exporter::extension, QString(), QStringLiteral(" or "))));
    parser.addHelpOption();
    parser.addPositionalArgument(command, QStringLiteral("The command."), QStringLiteral("export FILE.qnd..."));
    // Each format's option, then its own options, in the order of the formats.
    QList<QCommandLineOption> options;
    // The options come from the exporters' own table, so a new format or format option needs no
    // change here. An option without a valueName becomes a plain switch. The names share one
    // parser, so they must differ across all formats and from the options added below.
    for (const Exporter& e : exporters()) {
        options << QCommandLineOption(QLatin1String(e.name), QString::fromUtf8(e.description));
        for (const ExportOption& o : e.options) {
            options << (o.valueName ? QCommandLineOption(QLatin1String(o.name), QString::fromUtf8(o.description),
                                                         QLatin1String(o.valueName))
                                    : QCommandLineOption(QLatin1String(o.name), QString::fromUtf8(o.description)));
        }
    }
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Folder for the exports (created when missing)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the graph colours and the report's page setup"));
    const QCommandLineOption acceptCut = acceptCutOption();
    options << outputDir << settings << acceptCut;
    parser.addOptions(options);
    if (!parser.parse(arguments)) return usageError(parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }

    // These point into the list exporters() returns and are compared by address further down, so
    // exporters() must hand out the same objects at each call. Going through that list also fixes
    // the order of writing, whatever order the options were typed in.
    std::vector<const Exporter*> chosen;
    for (const Exporter& e : exporters())
        if (parser.isSet(QLatin1String(e.name))) chosen.push_back(&e);
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.isEmpty()) return usageError(QStringLiteral("export: no data file named"), command);
    if (chosen.empty())
        return usageError(
            QStringLiteral("export: choose at least one of %1").arg(listed(&Exporter::name, QStringLiteral("--"), {})),
            command);
    // One set of options serves all files. An option whose format was not chosen is refused rather
    // than ignored.
    ExportOptions chosenOptions;
    for (const Exporter& e : exporters()) {
        for (const ExportOption& o : e.options) {
            const QString name = QLatin1String(o.name);
            if (!parser.isSet(name)) continue;
            if (std::find(chosen.begin(), chosen.end(), &e) == chosen.end())
                return usageError(QStringLiteral("export: --%1 needs --%2").arg(name, QLatin1String(e.name)), command);
            // take stores the value in chosenOptions and returns a message, which is empty when
            // the value was accepted. A switch passes an empty string.
            const QString wrong = o.take(o.valueName ? parser.value(name) : QString(), chosenOptions);
            if (!wrong.isEmpty()) return usageError(QStringLiteral("export: ") + wrong, command);
        }
    }
    // chosenSettingsFile has already reported the missing file, so only the status is left to
    // return.
    const std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    const IniFile ini(*settingsPath);
    // Only the parts common to all files are set here; exportFile adds the record, setup, start
    // and peaks of each file to its copy.
    ExportSource source;
    source.laboratory = readLaboratory(ini);
    source.colors = readGraphColors(ini);
    source.page = readPageSetup(ini);
    // The peaks' defaults come from the same settings file as the colours and the page setup, so
    // --settings changes them together.
    MethodChoice method;
    method.settingsPath = *settingsPath;
    method.defaults = readPeaksSettings(ini);

    // `names` lives across the whole loop because it remembers which input took which output name.
    OutputNames names(parser.value(outputDir));
    if (!names.prepare()) return kWorkFailed;
    int failed = 0;
    // A name already taken counts as a failure, and the earlier file keeps its output. For three
    // files with one such clash, finish gets 1 and 3 and the status is kWorkFailed.
    for (const QString& path : files) {
        const std::optional<QString> base = names.claim(path);
        if (!base) {
            ++failed;
            continue;
        }
        try {
            exportFile(path, chosen, chosenOptions, source, method, parser.isSet(acceptCut), *base);
        } catch (const IoError& error) {
            reportProblem(path, error.text());
            ++failed;
        }
    }
    return finish(failed, files.size());
}

}  // namespace quendra::cli
