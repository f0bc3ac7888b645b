// quendra-cli info: what a data file holds, as text or JSON.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/measurement_peaks.h"
#include "cli/opened_measurement.h"

#include "analysis/iso_time.h"
#include "analysis/peak_summary.h"
#include "analysis/sample_table.h"

#include "base/io_error.h"
#include "base/numbers.h"
#include "measurement/point_gaps.h"
#include "measurement/setup_fields.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <optional>

namespace quendra::cli {
namespace {

// Each point stands for a whole period, so 5 points at 2 s last 10 s, not the 8 s between the
// first and the last.
double durationSeconds(const OpenedMeasurement& m) { return m.record.Points.count() * m.record.Period; }

/// The method kept with the measurement and the calibration it gives, as "Method" and
/// "Calibration" sections of key and value; none when no method is kept beside the file.
std::optional<std::vector<std::vector<std::string>>> methodAndFit(const OpenedMeasurement& m) {
    if (!m.samples.tableOrThrow().method) return std::nullopt;
    const MeasurementPeaks f = evaluateForCommand(m, MethodChoice{});
    return methodAndFitCells(f.summary, f.method, f.samples.unit);
}

/// The duration as the points' spacing resolves it ("10" for 100 points of 0.1 s).
QString durationText(const OpenedMeasurement& m) { return secondsAtPeriod(durationSeconds(m), m.record.Period); }

// Shared by the text and the JSON output, so that both list the same gaps.
std::vector<PointGap> gapsOf(const OpenedMeasurement& m) {
    return pointGaps(m.record.Points.times(), m.record.Points.values(), m.record.Period);
}

QString infoText(const OpenedMeasurement& m) {
    const MeasurementSetup& s = m.setup;
    QStringList lines;
    lines << QStringLiteral("File: ") + m.path;
    // The moment where the file keeps it, with the text as the measuring computer wrote it.
    const QString shown = startShown(m.startMoment, m.startText);
    lines << QStringLiteral("Start of measurement: ") + shown +
                 (shown != m.startText && !m.startText.isEmpty() ? QStringLiteral(" (") + m.startText + u')'
                                                                 : QString());
    for (const SetupField* f : infoFields()) lines << infoLine(*f, s);
    lines << QStringLiteral("Valve program:");
    for (const QString& line : s.valveLines) lines << QStringLiteral("    ") + line;
    lines << QStringLiteral("Info text:");
    for (const QString& line : s.infoLines) lines << QStringLiteral("    ") + line;
    lines << QStringLiteral("Points: ") + QString::number(m.record.Points.count());
    lines << QStringLiteral("Duration: ") + durationText(m) + QStringLiteral(" s");
    if (const std::optional<ReadingsPerPoint> r = m.record.Readings.summary())
        lines << QStringLiteral("Readings per point: %1 fewest, %2 median, %3 most")
                     .arg(r->minimum)
                     .arg(r->median)
                     .arg(r->maximum);
    else
        lines << QStringLiteral("Readings per point: not recorded");
    const std::vector<PointGap> gaps = gapsOf(m);
    lines << QStringLiteral("Missing points: ") + QString::number(missingPointCount(m.record.Points.values()));
    for (const PointGap& gap : gaps)
        lines << QStringLiteral("    gap of %1 s at %2 s (%3 %4)")
                     .arg(secondsAtPeriod(gap.length, m.record.Period), secondsAtPeriod(gap.start, m.record.Period))
                     .arg(gap.points)
                     .arg(gap.points == 1 ? QStringLiteral("point") : QStringLiteral("points"));
    if (m.unreadableLines > 0)
        lines << QStringLiteral("Unreadable data lines (read as 0): ") + QString::number(m.unreadableLines);
    if (const auto kept = methodAndFit(m)) {
        for (const std::vector<std::string>& row : *kept) {
            if (row.size() == 1) lines << QString::fromStdString(row[0]) + u':';
            if (row.size() == 2)
                lines << QStringLiteral("    ") + QString::fromStdString(row[0]) + QStringLiteral(": ") +
                             QString::fromStdString(row[1]);
        }
    }
    return lines.join(u'\n') + u'\n';
}

/// A number the file holds as text, as a JSON number; null when the text is not a number.
QJsonValue numberJson(const QString& text) {
    // Spaces around the number do not matter: " 0.5 " gives 0.5.
    const ParsedNumber n = parseNumber(text.trimmed());
    // An error position of 0 means that the text was read as a number. Empty text is ruled out
    // separately, and so are infinity and NaN, which JSON cannot write.
    if (text.trimmed().isEmpty() || n.errorPos != 0 || !std::isfinite(n.value)) return QJsonValue::Null;
    return n.value;
}

/// A field of the setup as JSON: a number as a number (null when its text is none), a flag as a
/// boolean, a count as a number, a text or unit as it is.
QJsonValue fieldJson(const SetupField& f, const MeasurementSetup& s) {
    switch (f.kind) {
    case FieldKind::Number: return numberJson(s.*f.text);
    case FieldKind::Flag: return s.*f.flag;
    case FieldKind::Count: return s.*f.count;
    case FieldKind::Text:
    case FieldKind::Unit: break;
    }
    return s.*f.text;
}

/// A time as ISO 8601 with its offset; null when the start of the measurement cannot be read.
QJsonValue timeJson(const QDateTime& time, bool milliseconds = false) {
    if (!time.isValid()) return QJsonValue::Null;
    return isoTimeWithOffset(time, milliseconds);
}

QJsonArray gapsJson(const OpenedMeasurement& m) {
    const QDateTime start = measurementStart(m.startMoment, m.startText).time;
    QJsonArray gaps;
    for (const PointGap& gap : gapsOf(m)) {
        const double at = secondsAtPeriod(gap.start, m.record.Period).toDouble();
        const auto atMs = static_cast<qint64>(std::llround(at * 1000.0));
        gaps.append(
            QJsonObject{{QStringLiteral("start_s"), at},
                        {QStringLiteral("start"), timeJson(start.isValid() ? start.addMSecs(atMs) : QDateTime(), true)},
                        {QStringLiteral("length_s"), secondsAtPeriod(gap.length, m.record.Period).toDouble()},
                        {QStringLiteral("points"), static_cast<double>(gap.points)}});
    }
    return gaps;
}

/// A value of the method or the calibration: a number as a number, a criterion that is not
/// checked ("none") or an automatic window ("auto") as null, a choice as its text.
QJsonValue methodValueJson(const QString& key, const QString& text) {
    // Comes first so that a unit stays text whatever it says, even if it reads like a number or
    // like "none".
    if (key == QStringLiteral("Concentration unit")) return text;
    if (text.isEmpty() || text == QStringLiteral("none") || text == QStringLiteral("auto")) return QJsonValue::Null;
    // A null here only means that the text is not a number, so the text itself is returned:
    // "0.995" becomes the number 0.995, while a word such as "linear" stays a string.
    const QJsonValue number = numberJson(text);
    return number.isNull() ? QJsonValue(text) : number;
}

QJsonObject infoJson(const OpenedMeasurement& m) {
    const MeasurementSetup& s = m.setup;
    // The keys of the data file's [Setup] section, so that scripts find what the file calls them.
    // Numbers are JSON numbers (null where the file's text is none) and the start is ISO 8601 with
    // its offset from UTC, so that a script needs no parsing of its own: the file's moment, or in
    // a file of before it was kept the best reading of its text ("startApproximate" true, as it
    // may be off by the zone or the day); "startText" keeps the
    // start as the file writes it.
    const MeasurementStart start = measurementStart(m.startMoment, m.startText);
    QJsonObject setup{{QStringLiteral("Date time"), timeJson(start.time)}};
    for (const SetupField* f : dataFileFields()) setup.insert(QLatin1String(f->fileKey), fieldJson(*f, s));
    QJsonObject info{
        {QStringLiteral("file"), m.path},
        {QStringLiteral("startText"), m.startText},
        {QStringLiteral("start"), timeJson(start.time)},
        {QStringLiteral("startApproximate"), start.time.isValid() && start.approximate},
        {QStringLiteral("setup"), setup},
        {QStringLiteral("valveProgram"), QJsonArray::fromStringList(s.valveLines)},
        {QStringLiteral("infoText"), QJsonArray::fromStringList(s.infoLines)},
        {QStringLiteral("points"), m.record.Points.count()},
        {QStringLiteral("period_s"), m.record.Period},
        {QStringLiteral("duration_s"), secondsAtPeriod(durationSeconds(m), m.record.Period).toDouble()},
        {QStringLiteral("missingPoints"), static_cast<double>(missingPointCount(m.record.Points.values()))},
        {QStringLiteral("gaps"), gapsJson(m)},
        {QStringLiteral("unreadableDataLines"), static_cast<double>(m.unreadableLines)},
    };
    // Null for a file of before the readings were counted.
    if (const std::optional<ReadingsPerPoint> r = m.record.Readings.summary())
        info.insert(QStringLiteral("readingsPerPoint"),
                    QJsonObject{{QStringLiteral("minimum"), static_cast<double>(r->minimum)},
                                {QStringLiteral("median"), static_cast<double>(r->median)},
                                {QStringLiteral("maximum"), static_cast<double>(r->maximum)}});
    else
        info.insert(QStringLiteral("readingsPerPoint"), QJsonValue::Null);
    if (const auto kept = methodAndFit(m)) {
        // "method" and "calibration", each an object of the texts a CSV of the peaks ends with.
        QString section;
        QJsonObject values;
        const auto close = [&] {
            if (!section.isEmpty()) info.insert(section.toLower(), values);
            values = {};
        };
        for (const std::vector<std::string>& row : *kept) {
            if (row.size() == 1) {
                close();
                section = QString::fromStdString(row[0]);
            } else if (row.size() == 2) {
                const QString key = QString::fromStdString(row[0]);
                values.insert(key, methodValueJson(key, QString::fromStdString(row[1])));
            }
        }
        close();
    }
    return info;
}

}  // namespace

int infoCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the setup, the programs, the info text, the number of points and the duration "
                       "(points × period) of each data file, and where a method is kept with it (FILE.qnd.samples), "
                       "that method and the calibration it gives."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("info"), QStringLiteral("The command."),
                                 QStringLiteral("info FILE.qnd..."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write one JSON array with an object for each file read."));
    const QCommandLineOption acceptCut = acceptCutOption();
    parser.addOptions({json, acceptCut});
    if (!parser.parse(arguments)) return usageError(parser.errorText(), QStringLiteral("info"));
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.isEmpty()) return usageError(QStringLiteral("info: no data file named"), QStringLiteral("info"));

    int status = kSuccess;
    QJsonArray all;
    bool first = true;
    for (const QString& path : files) {
        try {
            const OpenedMeasurement m = openForCommand(path, parser.isSet(acceptCut));
            if (parser.isSet(json)) {
                all.append(infoJson(m));
            } else {
                if (!first) std::fputs("\n", stdout);
                writeOut(infoText(m));
                first = false;
            }
        } catch (const IoError& error) {
            reportProblem(path, error.text());
            status = kWorkFailed;
        }
    }
    if (parser.isSet(json)) {
        const QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Indented);
        writeBytes(stdout, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }
    std::fflush(stdout);
    return status;
}

}  // namespace quendra::cli
