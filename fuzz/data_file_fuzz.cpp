// The data file reader. Any bytes: it gives sane results and fails only with "File too large"; a
// file cut inside a line reads as its whole lines.
// Contents taken from the input (as the controls could hold them), written and read back: the
// same contents come back.

#include "base/io_error.h"
#include "base/numbers.h"
#include "datafile/bulk_numbers.h"
#include "datafile/data_file.h"
#include "fuzz/fuzz_check.h"
#include "measurement/point_gaps.h"
#include "measurement/setup_fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace quendra;

namespace {

// Small enough that the cap is reached by inputs of a few kilobytes.
constexpr std::int64_t kMaxPoints = 2000;

void checkAnyBytes(std::string_view bytes) {
    try {
        const LoadedDataFile file = parseDataFile(bytes, kMaxPoints);
        FUZZ_CHECK(static_cast<std::int64_t>(file.values.size()) <= kMaxPoints);
        FUZZ_CHECK(file.unreadableLines >= 0);
        FUZZ_CHECK(file.unreadableLines <= static_cast<std::int64_t>(file.values.size()));
        for (double v : file.values) FUZZ_CHECK(std::isfinite(v) || isMissing(v));
        // A file that ends inside a line is cut, and reads as its whole lines alone: nothing of
        // the cut line is taken.
        const std::string_view body = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        FUZZ_CHECK(file.cut == (!body.empty() && body.back() != '\n'));
        if (file.cut) {
            const std::size_t lastEnd = body.rfind('\n');
            const LoadedDataFile whole = parseDataFile(
                lastEnd == std::string_view::npos ? std::string_view() : body.substr(0, lastEnd + 1), kMaxPoints);
            FUZZ_CHECK(!whole.cut);
            // Bit for bit: a missing point is a NaN, which equals nothing.
            FUZZ_CHECK(whole.values.size() == file.values.size() &&
                       (file.values.empty() || std::memcmp(whole.values.data(), file.values.data(),
                                                           file.values.size() * sizeof(double)) == 0));
            FUZZ_CHECK(whole.infoLines == file.infoLines);
            FUZZ_CHECK(whole.valveLines == file.valveLines);
            FUZZ_CHECK(whole.setup.size() == file.setup.size());
            for (std::size_t i = 0; i < file.setup.size(); ++i)
                FUZZ_CHECK(whole.setup[i].field == file.setup[i].field && whole.setup[i].value == file.setup[i].value);
        }
    } catch (const IoError&) {
        // Only a [Data] section longer than the cap is refused.
        FUZZ_CHECK(std::count(bytes.begin(), bytes.end(), '\n') >= kMaxPoints);
    }
}

// ---- Contents from the input --------------------------------------------------------------------

struct TextField {
    const char* key;
    QString MeasurementSetup::*field;
};

const TextField kTextFields[] = {
    {"Period=", &MeasurementSetup::period},   {"Period units=", &MeasurementSetup::periodUnits},
    {"Damping=", &MeasurementSetup::damping}, {"Damping units=", &MeasurementSetup::dampingUnits},
    {"Zero=", &MeasurementSetup::zero},       {"Cycle time=", &MeasurementSetup::cycleTime},
    {"Y min=", &MeasurementSetup::yMin},      {"Y max=", &MeasurementSetup::yMax},
    {"Y units=", &MeasurementSetup::yUnits},  {"X min=", &MeasurementSetup::xMin},
    {"X max=", &MeasurementSetup::xMax},      {"X units=", &MeasurementSetup::xUnits},
    {"Current=", &MeasurementSetup::current}, {"Pump=", &MeasurementSetup::pump},
};

struct FlagField {
    const char* key;
    bool MeasurementSetup::*field;
};

const FlagField kFlagFields[] = {
    {"Show current=", &MeasurementSetup::showCurrent}, {"Using pump=", &MeasurementSetup::usingPump},
    {"Show pump=", &MeasurementSetup::showPump},       {"Using valves=", &MeasurementSetup::usingValves},
    {"Show valves=", &MeasurementSetup::showValves},
};

/// A [Setup] state no file gives, so that a key the reader misses shows.
MeasurementSetup untouchedSetup() {
    MeasurementSetup s;
    for (const TextField& f : kTextFields) s.*(f.field) = QStringLiteral("\u2400untouched");
    s.electrodes = -1;
    for (const FlagField& f : kFlagFields) s.*(f.field) = !(MeasurementSetup{}.*(f.field));
    return s;
}

void takeSetupLine(const QString& line, QString& startText, MeasurementSetup& s) {
    if (line.startsWith(u"Date time=")) {
        startText = line.mid(10);
        return;
    }
    for (const TextField& f : kTextFields) {
        if (line.startsWith(QLatin1String(f.key))) {
            s.*(f.field) = line.mid(static_cast<qsizetype>(std::strlen(f.key)));
            return;
        }
    }
    for (const FlagField& f : kFlagFields) {
        if (line.startsWith(QLatin1String(f.key))) {
            s.*(f.field) = line.mid(static_cast<qsizetype>(std::strlen(f.key))) == u"true";
            return;
        }
    }
    if (line.startsWith(u"Electrodes=")) {
        const int n = line.mid(11).toInt();
        if (n >= 2 && n <= 4) s.electrodes = n;
    }
}

double unitFactorOf(const QString& unit) {
    if (unit == u"uV") return 1e-6;
    if (unit == u"mV") return 1e-3;
    if (unit == u"kV") return 1e3;
    return 1.0;
}

struct Contents {
    QString startText;
    MeasurementSetup setup;  ///< with the valve and info lines
    std::vector<double> volts;
    double unitFactor = 1.0;
    int decimals = 2;
};

qsizetype find(const QStringList& lines, const QString& header, qsizetype from, bool last) {
    for (qsizetype i = from; i < lines.size(); ++i) {
        const qsizetype at = last ? lines.size() - 1 - (i - from) : i;
        if (lines[at] == header) return at;
    }
    return -1;
}

/// Reads the input as a data file whose text sections may hold any line: [Valves] runs to the
/// last "[Info]" and [Info] to the last "[Data]". A plain data file gives what the reader gives.
Contents contentsFrom(std::string_view bytes) {
    QStringList lines = fuzz::controlLines(bytes);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line end
    Contents c;
    c.setup.electrodes = 2;
    const qsizetype setup = find(lines, QStringLiteral("[Setup]"), 0, false);
    const qsizetype valves = find(lines, QStringLiteral("[Valves]"), setup + 1, false);
    const qsizetype info = valves < 0 ? -1 : find(lines, QStringLiteral("[Info]"), valves + 1, true);
    const qsizetype data = info < 0 ? -1 : find(lines, QStringLiteral("[Data]"), info + 1, true);
    const auto end = [&](qsizetype next) { return next < 0 ? lines.size() : next; };
    if (setup >= 0) {
        for (qsizetype i = setup + 1; i < end(valves >= 0 ? valves : -1); ++i)
            takeSetupLine(lines[i], c.startText, c.setup);
    }
    if (valves >= 0) c.setup.valveLines = lines.mid(valves + 1, end(info) - valves - 1);
    if (info >= 0) c.setup.infoLines = lines.mid(info + 1, end(data) - info - 1);
    c.unitFactor = unitFactorOf(c.setup.yUnits);
    if (data >= 0) {
        for (qsizetype i = data + 1; i < lines.size(); ++i) {
            const QByteArray text = lines[i].toUtf8();
            const double volts =
                numberValue(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))) * c.unitFactor;
            // Only what a measurement can hold: a finite value that stays finite in the axis unit, or a
            // missing point (for every line that is not such a number).
            c.volts.push_back(std::isfinite(volts) && std::isfinite(volts / c.unitFactor) ? volts : kMissingValue);
        }
        if (data + 1 < lines.size()) {
            const qsizetype point = lines[data + 1].indexOf(u'.');
            c.decimals = point < 0 ? 0 : static_cast<int>(std::min<qsizetype>(lines[data + 1].size() - point - 1, 20));
        }
    }
    return c;
}

void applySetup(const std::vector<SetupLine>& lines, QString& startText, MeasurementSetup& s) {
    for (const SetupLine& line : lines) {
        if (!line.field) {
            startText = line.value;
            continue;
        }
        const QString key = QLatin1String(line.field->fileKey) + u'=';
        for (const TextField& f : kTextFields)
            if (key == QLatin1String(f.key)) s.*(f.field) = line.value;
        for (const FlagField& f : kFlagFields)
            if (key == QLatin1String(f.key)) s.*(f.field) = line.ticked;
        if (key == u"Electrodes=") {
            long long n = 0;
            const QByteArray text = line.value.toUtf8();
            if (parseWholeNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), n) &&
                n >= 2 && n <= 4)
                s.electrodes = static_cast<int>(n);
        }
    }
}

/// What a [Data] line written for `volts` reads back as: a missing point stays missing.
double writtenValue(double volts, double unitFactor, int decimals) {
    if (isMissing(volts)) return kMissingValue;
    const std::string text = formatFixed(volts / unitFactor, decimals);
    double value = 0.0;
    return readNumberLine(text, value) ? value : 0.0;
}

void checkRoundTrip(const Contents& c) {
    DataFileContents out;
    out.startText = c.startText;
    out.setup = c.setup;
    out.values = c.volts;
    out.unitFactor = c.unitFactor;
    out.decimals = c.decimals;
    const std::string bytes = encodeDataFile(out);
    const LoadedDataFile in = parseDataFile(bytes);

    MeasurementSetup setup = untouchedSetup();
    QString startText = QStringLiteral("\u2400untouched");
    applySetup(in.setup, startText, setup);
    FUZZ_CHECK(startText == c.startText);
    for (const TextField& f : kTextFields) FUZZ_CHECK(setup.*(f.field) == c.setup.*(f.field));
    for (const FlagField& f : kFlagFields) FUZZ_CHECK(setup.*(f.field) == c.setup.*(f.field));
    FUZZ_CHECK(setup.electrodes == c.setup.electrodes);
    FUZZ_CHECK(in.valveLines == c.setup.valveLines);
    FUZZ_CHECK(in.infoLines == c.setup.infoLines);
    FUZZ_CHECK(in.values.size() == c.volts.size());
    FUZZ_CHECK(in.unreadableLines == 0);
    for (std::size_t i = 0; i < c.volts.size(); ++i) {
        const double expected = writtenValue(c.volts[i], c.unitFactor, c.decimals);
        FUZZ_CHECK(isMissing(in.values[i]) == isMissing(expected));
        FUZZ_CHECK(std::memcmp(&in.values[i], &expected, sizeof expected) == 0 || in.values[i] == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    checkAnyBytes(bytes);
    const Contents contents = contentsFrom(bytes);
    checkRoundTrip(contents);
    return 0;
}
