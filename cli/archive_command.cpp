// quendra-cli archive: the lab's archive of evaluated measurements, filled and read.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/measurement_peaks.h"
#include "cli/opened_measurement.h"
#include "cli/output_files.h"

#include "analysis/iso_time.h"
#include "analysis/results_csv.h"
#include "analysis/results_report.h"
#include "archive/archive_database.h"
#include "archive/archive_entry.h"
#include "archive/archive_settings.h"
#include "archive/archive_store.h"
#include "archive/calibration_trend.h"
#include "archive/qc_archive.h"
#include "base/ini_file.h"
#include "base/io_error.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSysInfo>

#include <cstdio>
#include <memory>

namespace quendra::cli {
namespace {

// Arguments are parsed and checked first, so a usage error returns before the settings file is
// chosen or the archive opened. Import then takes its files one at a time through opening,
// evaluation and recording, and turns the number of failures into the exit status. The other
// actions read the archive into one complete text, which goes to a file or to standard output. The
// path of the settings file runs through all of this: archive, method, operator and rig are each
// read from it.
const QString kCommand = QStringLiteral("archive");

/// The archive of the settings file, or the SQLite file --archive names.
std::unique_ptr<ArchiveDatabase> openArchive(const QString& settingsPath, const QString& file) {
    ArchiveSettings s = readArchiveSettings(IniFile(settingsPath));
    if (!file.isEmpty()) {
        // Starting again from default settings keeps anything in [Archive], such as a server, from
        // mixing with the file named on the command line. The mark for a refused password goes
        // with it, so the report below concerns only an archive taken from the settings.
        s = ArchiveSettings{};
        s.file = file;
    }
    // This only reports: the archive is still opened with the remaining settings.
    if (s.passwordRefused)
        reportProblem(settingsPath, QStringLiteral("[Archive] Password is not used: a password belongs in ~/.pgpass "
                                                   "or the service file, never in the settings"));
    return std::make_unique<ArchiveDatabase>(s);
}

/// The rig a measurement was made on: the settings' [Laboratory] Rig, else the computer's name.
QString rigName(const QString& settingsPath) {
    const QString rig =
        IniFile(settingsPath).readString(QStringLiteral("Laboratory"), QStringLiteral("Rig"), QString());
    // A Rig entry that is present but empty counts as missing, because both read as an empty text.
    return rig.isEmpty() ? QSysInfo::machineHostName() : rig;
}

// Each file has its own try block, so one that cannot be read or recorded is reported and counted
// while the rest still go in. Method defaults, operator and rig are read once before the loop and
// are therefore the same for the whole import.
int importFiles(ArchiveDatabase& archive, const QStringList& files, const QString& settingsPath, bool acceptCut) {
    MethodChoice choice;
    choice.settingsPath = settingsPath;
    choice.defaults = readPeaksSettings(IniFile(settingsPath));
    const QString analyst = readLaboratory(IniFile(settingsPath)).operatorName;
    const QString rig = rigName(settingsPath);
    int failed = 0;
    for (const QString& path : files) {
        try {
            const OpenedMeasurement m = openForCommand(path, acceptCut);
            const MeasurementPeaks peaks = evaluateForCommand(m, choice);
            const ResultsSource source =
                resultsSource(QFileInfo(path).fileName(), measurementStart(m.startMoment, m.startText), peaks.method,
                              peaks.samples.unit, analyst);
            // The entry is built only after opening and evaluation have succeeded, so a file that
            // throws in either step records nothing.
            const RecordOutcome o = recordMeasurement(archive, archiveEntry(m, peaks, source, rig));
            // Whatever is neither Created nor Updated is reported with its version number, so a
            // new outcome kind would need its own branch here.
            const QString what = o.kind == RecordOutcome::Kind::Created ? QStringLiteral("recorded")
                                 : o.kind == RecordOutcome::Kind::Updated
                                     ? QStringLiteral("updated")
                                     : QStringLiteral("recorded as version %1").arg(o.version);
            // Successes go through the same reporting call as failures, which gives one line per
            // file; only the catch blocks add to the failure count.
            reportProblem(path, what);
        } catch (const IoError& error) {
            reportProblem(path, error.text());
            ++failed;
        } catch (const ArchiveError& error) {
            reportProblem(path, error.text());
            ++failed;
        }
    }
    return finish(failed, files.size());
}

// An option that is not given yields no value, hence no bound on that side. The flag is only ever
// set, never cleared, so one flag can serve several calls: with --from 2024-02-30 and a valid --to
// it stays true after the second call. The invalid day is still returned, so the caller must test
// the flag before using it.
std::optional<QDate> dayOption(const QCommandLineParser& parser, const QCommandLineOption& option, bool* bad) {
    if (!parser.isSet(option)) return std::nullopt;
    const QDate day = QDate::fromString(parser.value(option), Qt::ISODate);
    if (!day.isValid()) *bad = true;
    return day;
}

/// The baseline and rules of archive chart from its options; an empty text when they hold, else
/// what is wrong with them.
QString chartSettings(const QCommandLineParser& parser, const QCommandLineOption& baseline,
                      const QCommandLineOption& mean, const QCommandLineOption& sd, const QCommandLineOption& rules,
                      QcChartSettings* chart) {
    bool ok = true;
    if (parser.isSet(baseline)) {
        chart->baselineCount = parser.value(baseline).toInt(&ok);
        // Text that is not a number clears ok, and a count of 1 is refused because a standard
        // deviation needs at least two results. The chart settings may already be changed when an
        // error is returned, so the caller must not use them then.
        if (!ok || chart->baselineCount < 2)
            return QStringLiteral("archive chart: --baseline takes a count of 2 or more");
    }
    // The comparison is true when exactly one of the two is given; with neither, the baseline
    // comes from the first results.
    if (parser.isSet(mean) != parser.isSet(sd)) return QStringLiteral("archive chart: --mean and --sd go together");
    if (parser.isSet(mean)) {
        bool sdOk = false;
        // Each conversion overwrites its flag, so two are needed: with --mean abc --sd 0.05 a
        // shared flag would end up true and the bad mean would pass as 0.
        const QcBaseline set{parser.value(mean).toDouble(&ok), parser.value(sd).toDouble(&sdOk)};
        if (!ok || !sdOk || !set.valid())
            return QStringLiteral("archive chart: --mean takes a number and --sd one above zero");
        chart->setBaseline = set;
    }
    if (parser.isSet(rules)) {
        // The named rules replace the default set instead of adding to it, so the list is emptied
        // first.
        chart->rules.clear();
        // Empty parts are skipped, so "1-2s,,1-3s" names two rules, while the first unknown name
        // ends the reading with an error.
        for (const QString& name : parser.value(rules).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<WestgardRule> rule = westgardRuleNamed(name);
            if (!rule)
                return QStringLiteral("archive chart: no rule \"%1\" (1-2s, 1-3s, 2-2s, R-4s, 4-1s, 10-x)")
                    .arg(name.trimmed());
            chart->rules.push_back(*rule);
        }
    }
    return {};
}

}  // namespace

// The list must begin with the program's name, which the parser skips, followed by the command
// word. Every path returns a status to the caller, and archive and I/O errors are caught here and
// turned into one.
int archiveCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The lab's archive of evaluated measurements: an SQLite file in the user's data folder unless the "
        "settings' [Archive] name another file or a PostgreSQL server the lab's rigs share.\n\n"
        "archive import FILE.qnd... evaluates each data file as peaks does and records it: the file with the "
        "digests of its parts, its start, rig, operator, method, calibration and every sample result. The same "
        "data file again updates its entry; a file whose data changed, or whose samples file was changed outside "
        "the program, is recorded as a new version beside the old one.\n\n"
        "archive query selects results (each file's newest version; --all-versions for all) and writes them as "
        "CSV or, with --json, as JSON to standard output. archive export writes every result (or those the "
        "criteria select) as CSV for a laboratory information system, to --output or standard output.\n\n"
        "archive chart --qc MATERIAL writes the material's control chart as CSV: each result in the order "
        "measured with its deviation, the mean and the 1, 2 and 3 SD limits (of the first --baseline results, "
        "20 unless told, or the lab's --mean and --sd) and the Westgard rules it breaks (all, or --rules).\n\n"
        "archive trend writes the calibrations of the measurements (of one --method and one --rig, or all) as CSV in "
        "the order measured: model, slope (per charge for Nernstian), intercept, r², LOD and "
        "whether they met the acceptance limits, \"warning\" where they did not."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        kCommand, QStringLiteral("The command."),
        QStringLiteral("archive import FILE.qnd... | archive query | archive export | archive chart | archive trend"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the archive, the method and the laboratory"));
    const QCommandLineOption file(QStringLiteral("archive"), QStringLiteral("Use this SQLite archive file."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption sample(QStringLiteral("sample"), QStringLiteral("Results of this sample."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Measured on this day or later."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Measured on this day or earlier."),
                                QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption method(QStringLiteral("method"), QStringLiteral("Evaluated by the method of this name."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("Results of this status (pass, fail, ...)."),
                                    QStringLiteral("STATUS"));
    const QCommandLineOption qc(QStringLiteral("qc"), QStringLiteral("QC results of this material."),
                                QStringLiteral("MATERIAL"));
    const QCommandLineOption allVersions(QStringLiteral("all-versions"),
                                         QStringLiteral("Every version of a file, not only its newest."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write JSON instead of CSV."));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("export, chart, trend: write the CSV to this file (standard output without it)."),
        QStringLiteral("FILE.csv"));
    const QCommandLineOption baseline(QStringLiteral("baseline"),
                                      QStringLiteral("chart: the mean and SD of the first N results (20)."),
                                      QStringLiteral("N"));
    const QCommandLineOption mean(QStringLiteral("mean"), QStringLiteral("chart: the lab's mean, with --sd."),
                                  QStringLiteral("VALUE"));
    const QCommandLineOption sd(QStringLiteral("sd"),
                                QStringLiteral("chart: the lab's standard deviation, with --mean."),
                                QStringLiteral("VALUE"));
    const QCommandLineOption rules(QStringLiteral("rules"),
                                   QStringLiteral("chart: the rules judged, \",\" between them (all of them)."),
                                   QStringLiteral("1-2s,1-3s,..."));
    const QCommandLineOption rig(QStringLiteral("rig"), QStringLiteral("trend: calibrations on this rig."),
                                 QStringLiteral("RIG"));
    const QCommandLineOption acceptCut = acceptCutOption();
    parser.addOptions({settings, file, sample, from, to, method, status, qc, allVersions, json, output, baseline, mean,
                       sd, rules, rig, acceptCut});
    // Unlike process(), parse() neither prints nor exits, so errors and --help are handled here by
    // hand. Errors come first: an unknown option beside --help gives a usage error, not the help
    // text.
    if (!parser.parse(arguments)) return usageError(parser.errorText(), kCommand);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    // This drops the command word, leaving the action and its files. Without an action, value(0)
    // gives an empty text, which the check below refuses like an unknown word.
    const QStringList positional = parser.positionalArguments().mid(1);
    const QString action = positional.value(0);
    if (action != QStringLiteral("import") && action != QStringLiteral("query") && action != QStringLiteral("export") &&
        action != QStringLiteral("chart") && action != QStringLiteral("trend"))
        return usageError(QStringLiteral("archive: say import, query, export, chart or trend"), kCommand);
    // The action itself is counted, so "import a.qnd" has size 2 and "import" alone has size 1.
    if (action == QStringLiteral("import") && positional.size() < 2)
        return usageError(QStringLiteral("archive import: no data file named"), kCommand);
    if (action != QStringLiteral("import") && positional.size() > 1)
        return usageError(QStringLiteral("archive %1 takes no file").arg(action), kCommand);
    bool badDay = false;
    ArchiveQuery query;
    query.from = dayOption(parser, from, &badDay);
    query.to = dayOption(parser, to, &badDay);
    // The days are checked for every action, so a malformed one stops even an import, which does
    // not use them.
    if (badDay) return usageError(QStringLiteral("archive: a day is written YYYY-MM-DD"), kCommand);
    // An option that is not given reads as an empty text, so these fields are empty unless the
    // user set them.
    query.sample = parser.value(sample);
    query.method = parser.value(method);
    query.status = parser.value(status);
    query.qcMaterial = parser.value(qc);
    query.latestVersionsOnly = !parser.isSet(allVersions);
    QcChartSettings chart;
    // The chart options are examined only for this action; with another one, even a malformed
    // --baseline goes unnoticed.
    if (action == QStringLiteral("chart")) {
        if (query.qcMaterial.isEmpty()) return usageError(QStringLiteral("archive chart: say --qc MATERIAL"), kCommand);
        const QString wrong = chartSettings(parser, baseline, mean, sd, rules, &chart);
        if (!wrong.isEmpty()) return usageError(wrong, kCommand);
    }

    const std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    try {
        // Opening happens inside the try block, so an archive that cannot be opened ends in the
        // handler below with a failure status.
        const std::unique_ptr<ArchiveDatabase> archive = openArchive(*settingsPath, parser.value(file));
        // The second mid(1) removes the action word, so only the data files are passed on.
        if (action == QStringLiteral("import"))
            return importFiles(*archive, positional.mid(1), *settingsPath, parser.isSet(acceptCut));
        // Each action uses only part of the criteria: trend takes the method and the rig, chart
        // the material, its settings and the two days. Query and export share the last branch and
        // the whole query; --json changes the format for query alone.
        const QByteArray text =
            action == QStringLiteral("trend")
                ? calibrationTrendCsv(archivedCalibrationTrend(*archive, query.method, parser.value(rig)))
            : action == QStringLiteral("chart")
                ? qcChartCsv(archivedQcChart(*archive, query.qcMaterial, chart, query.from, query.to))
            : parser.isSet(json) && action == QStringLiteral("query")
                ? QJsonDocument(archiveRowsJson(queryArchive(*archive, query))).toJson(QJsonDocument::Indented)
                : archiveRowsCsv(queryArchive(*archive, query));
        // The text is complete before any output is opened, so an error while reading the archive
        // leaves an existing output file untouched. A query goes to standard output in either
        // format.
        if (action != QStringLiteral("query") && parser.isSet(output)) {
            writeOutput(parser.value(output),
                        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        } else {
            writeBytes(stdout, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        }
        return kSuccess;
    } catch (const ArchiveError& error) {
        // Errors of single files during an import do not arrive here, since importFiles has
        // already reported and counted them.
        reportProblem(QStringLiteral("archive"), error.text());
        return kWorkFailed;
    } catch (const IoError& error) {
        reportProblem(parser.value(output), error.text());
        return kWorkFailed;
    }
}

}  // namespace quendra::cli
