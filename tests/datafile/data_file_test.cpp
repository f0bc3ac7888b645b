#include "datafile/data_file.h"
#include "base/atomic_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_encoding.h"
#include "datafile/bulk_numbers.h"
#include "measurement/point_gaps.h"
#include "measurement/setup_fields.h"
#include "tests/datafile/scoped_mount.h"
#include "tests/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

/// The key a line was read for: the data file's key of its field, or "Date time".
QString keyOf(const SetupLine& line) {
    return line.field ? QLatin1String(line.field->fileKey) : QStringLiteral("Date time");
}

/// The last value the file gives each key, flags as "true"/"false".
std::map<QString, QString> lastValues(const std::vector<SetupLine>& lines) {
    std::map<QString, QString> values;
    for (const SetupLine& line : lines) {
        const bool flag = line.field && line.field->kind == FieldKind::Flag;
        values[keyOf(line)] = flag ? (line.ticked ? QStringLiteral("true") : QStringLiteral("false")) : line.value;
    }
    return values;
}

const QString kStartText = QStringLiteral("14.03.2024 09:41:07");

MeasurementSetup fullSetup() {
    MeasurementSetup s;
    s.period = QStringLiteral("250");
    s.periodUnits = QStringLiteral("ms");
    s.damping = QStringLiteral("12.5");
    s.dampingUnits = QStringLiteral("%");
    s.zero = QStringLiteral("-3");
    s.cycleTime = QStringLiteral("45");
    s.yMin = QStringLiteral("-500");
    s.yMax = QStringLiteral("1e3");
    s.yUnits = QStringLiteral("mV");
    s.xMin = QStringLiteral("0");
    s.xMax = QStringLiteral("not a number");
    s.xUnits = QStringLiteral("min");
    s.current = QStringLiteral("5 10, 10 -20");
    s.showCurrent = true;
    s.electrodes = 3;
    s.usingPump = false;
    s.showPump = true;
    s.pump = QStringLiteral("50 10, -30 5");
    s.usingValves = false;
    s.showValves = true;
    return s;
}

LoadedDataFile parse(const std::string& bytes) { return parseDataFile(bytes); }

}  // namespace

TEST(DataFile, WritesFourSectionsWithCrLfAndFixedDecimals) {
    DataFileContents c;
    c.startText = kStartText;
    c.setup = fullSetup();
    c.setup.valveLines = {QStringLiteral("V1=0 5"), QString()};
    c.setup.infoLines = {QStringLiteral("pH=7")};
    const std::vector<double> volts = {0.0123456, -0.5, 0.0};
    c.values = volts;
    c.unitFactor = 0.001;
    c.decimals = 4;
    c.readingsPerPoint = QStringLiteral("3 5 7");
    const std::string expected =
        "[Setup]\r\n"
        "Date time=14.03.2024 09:41:07\r\n"
        "Period=250\r\n"
        "Period units=ms\r\n"
        "Damping=12.5\r\n"
        "Damping units=%\r\n"
        "Zero=-3\r\n"
        "Cycle time=45\r\n"
        "Y min=-500\r\n"
        "Y max=1e3\r\n"
        "Y units=mV\r\n"
        "X min=0\r\n"
        "X max=not a number\r\n"
        "X units=min\r\n"
        "Current=5 10, 10 -20\r\n"
        "Show current=true\r\n"
        "Electrodes=3\r\n"
        "Using pump=false\r\n"
        "Show pump=true\r\n"
        "Pump=50 10, -30 5\r\n"
        "Using valves=false\r\n"
        "Show valves=true\r\n"
        "Readings per point=3 5 7\r\n"
        "[Valves]\r\n"
        "V1=0 5\r\n"
        "\r\n"
        "[Info]\r\n"
        "pH=7\r\n"
        "[Data]\r\n"
        "12.3456\r\n"
        "-500.0000\r\n"
        "0.0000\r\n";
    EXPECT_EQ(encodeDataFile(c), expected);
}

TEST(DataFile, RoundTripGivesBackSetupTextsAndPoints) {
    DataFileContents c;
    c.startText = kStartText;
    c.setup = fullSetup();
    c.setup.valveLines = {QStringLiteral("V1=0 5 (V2=1 2)*3"), QString(), QStringLiteral("SA=1,2 [stop]"),
                          QStringLiteral("  indented  ")};
    c.setup.infoLines = {
        QStringLiteral("buffer [pH 7]"),           QStringLiteral("flow=1.2 mL/min"), QString(),
        QStringLiteral("25 °C, 5 µL, Größe ±2 %"), QStringLiteral("[not a header]"),  QStringLiteral("last")};
    const std::vector<double> volts = {-1.234567, 1e-9, 123456789.0, 0.0, -0.0000004, 0.02};
    c.values = volts;
    c.unitFactor = 0.001;
    c.decimals = 5;
    c.readingsPerPoint = QStringLiteral("3 5 7");

    const LoadedDataFile file = parse(encodeDataFile(c));
    EXPECT_EQ(file.readingsPerPoint, c.readingsPerPoint);
    EXPECT_TRUE(file.utf8);
    const auto values = lastValues(file.setup);
    const std::map<QString, QString> expected = {
        {QStringLiteral("Date time"), kStartText},
        {QStringLiteral("Period"), c.setup.period},
        {QStringLiteral("Period units"), c.setup.periodUnits},
        {QStringLiteral("Damping"), c.setup.damping},
        {QStringLiteral("Damping units"), c.setup.dampingUnits},
        {QStringLiteral("Cycle time"), c.setup.cycleTime},
        {QStringLiteral("Zero"), c.setup.zero},
        {QStringLiteral("Y min"), c.setup.yMin},
        {QStringLiteral("Y max"), c.setup.yMax},
        {QStringLiteral("Y units"), c.setup.yUnits},
        {QStringLiteral("X min"), c.setup.xMin},
        {QStringLiteral("X max"), c.setup.xMax},
        {QStringLiteral("X units"), c.setup.xUnits},
        {QStringLiteral("Current"), c.setup.current},
        {QStringLiteral("Show current"), "true"},
        {QStringLiteral("Electrodes"), "3"},
        {QStringLiteral("Using pump"), "false"},
        {QStringLiteral("Show pump"), "true"},
        {QStringLiteral("Pump"), c.setup.pump},
        {QStringLiteral("Using valves"), "false"},
        {QStringLiteral("Show valves"), "true"},
    };
    EXPECT_EQ(values, expected);
    // Exactly one key per line: no key is found inside another key's line.
    EXPECT_EQ(file.setup.size(), expected.size());
    EXPECT_EQ(file.valveLines, c.setup.valveLines);
    EXPECT_EQ(file.infoLines, c.setup.infoLines);
    ASSERT_EQ(file.values.size(), volts.size());
    for (std::size_t i = 0; i < volts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(file.values[i], volts[i] / c.unitFactor, 0.5e-5 * (1 + 1e-9));
    }
    EXPECT_EQ(file.unreadableLines, 0);
}

// A field may hold another key's text; it must not change that key on reading.
TEST(DataFile, SetupTextsHoldingKeyTextsComeBackAsTyped) {
    DataFileContents c;
    c.startText = kStartText;
    c.setup = fullSetup();
    c.setup.yMin = QStringLiteral("Period=5");
    c.setup.xMax = QStringLiteral("Show pump=false");
    c.setup.pump = QStringLiteral("50(10) Zero=3");
    const auto values = lastValues(parse(encodeDataFile(c)).setup);
    EXPECT_EQ(values.at(QStringLiteral("Y min")), QStringLiteral("Period=5"));
    EXPECT_EQ(values.at(QStringLiteral("Period")), QStringLiteral("250"));
    EXPECT_EQ(values.at(QStringLiteral("X max")), QStringLiteral("Show pump=false"));
    EXPECT_EQ(values.at(QStringLiteral("Show pump")), QStringLiteral("true"));
    EXPECT_EQ(values.at(QStringLiteral("Pump")), QStringLiteral("50(10) Zero=3"));
    EXPECT_EQ(values.at(QStringLiteral("Zero")), QStringLiteral("-3"));
}

// Values far beyond a measurement's range take the long way of formatting and need more room.
TEST(DataFile, HugeValuesAreWrittenInFull) {
    DataFileContents c;
    const std::vector<double> volts(1000, -1e300);
    c.values = volts;
    c.unitFactor = 1.0;
    c.decimals = 2;
    const LoadedDataFile file = parse(encodeDataFile(c));
    EXPECT_EQ(file.values, volts);
    EXPECT_EQ(file.unreadableLines, 0);
}

TEST(DataFile, SetupKeysMatchAnywhereWithExactCase) {
    const LoadedDataFile file = parse(
        "Period=1\r\n"  // before [Setup]: not read
        "[Setup]\n"
        "xx Period=2\n"           // anywhere in a line that starts with no key
        "period=3\n"              // letter case differs: no key
        "Pump=a=b\n"              // the value is all after the first "="
        "Show current=trueish\n"  // contains the key text
        "Electrodes=5\n"
        "Y units=uV\n"
        "Y units=kV\n"  // the last line wins
        "[Valves]\n"
        "Zero=9\n");  // another section: not a setup key
    const auto values = lastValues(file.setup);
    const std::map<QString, QString> expected = {
        {QStringLiteral("Period"), "2"},          {QStringLiteral("Pump"), "a=b"},
        {QStringLiteral("Show current"), "true"}, {QStringLiteral("Electrodes"), "5"},
        {QStringLiteral("Y units"), "kV"},
    };
    EXPECT_EQ(values, expected);
    EXPECT_EQ(file.valveLines, QStringList{QStringLiteral("Zero=9")});
}

TEST(DataFile, SectionsEndOnlyAtTheirHeaders) {
    const LoadedDataFile file = parse(
        "[Setup]\r\nPump=[1 2]\r\nZero=4\r\n"
        "[Valves]\r\nV1=[0 5]\r\n[Valves2]\r\n"
        "[Info]\r\nbuffer [pH 7]\r\n\r\nafter\r\n"
        "[Data]\r\n1\r\n");
    const auto values = lastValues(file.setup);
    EXPECT_EQ(values.at(QStringLiteral("Pump")), QStringLiteral("[1 2]"));
    EXPECT_EQ(values.at(QStringLiteral("Zero")), QStringLiteral("4"));
    EXPECT_EQ(file.valveLines, (QStringList{"V1=[0 5]", "[Valves2]"}));
    EXPECT_EQ(file.infoLines, (QStringList{"buffer [pH 7]", "", "after"}));
    EXPECT_EQ(file.values, std::vector<double>{1.0});
}

TEST(DataFile, DataLinesThatAreNotNumbersLoadAsZero) {
    struct Case {
        const char* line;
        double value;
        bool readable;
    };
    const Case cases[] = {
        {"", 0, true},         {"12.5", 12.5, true}, {"  -3e2", -300, true}, {"+1.5", 1.5, true},
        {"1E-3", 0.001, true}, {"abc", 0, false},    {"1,5", 1.5, true},     {"-0,25", -0.25, true},
        {"1,5e3", 1500, true}, {"12.5x", 0, false},  {"12.5 ", 12.5, true},  {"7.5 \t ", 7.5, true},
        {"1e309", 0, false},   {"1e999", 0, false},  {"inf", 0, false},      {"   ", 0, true},
        {"1,234.5", 0, false}, {"1,2,3", 0, false},  {",", 0, false},        {"\x01\xff", 0, false},
    };
    std::string bytes = "[Data]\r\n";
    for (const Case& c : cases) bytes += std::string(c.line) + "\r\n";
    const LoadedDataFile file = parse(bytes);
    ASSERT_EQ(file.values.size(), std::size(cases));
    int unreadable = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(file.values[i], cases[i].value);
        unreadable += cases[i].readable ? 0 : 1;
    }
    EXPECT_EQ(file.unreadableLines, unreadable);
    EXPECT_EQ(file.firstUnreadableLine, 7);  // "abc", after the header and five lines
}

// A missing point is the line "NaN": it reads back missing here, while the number rule older
// readers apply to [Data] lines finds no digit in it and gives 0, never a plausible value.
TEST(DataFile, MissingPointsAreWrittenAsNaNAndReadBackMissing) {
    const std::vector<double> volts = {0.0015, kMissingValue, kMissingValue, -0.002};
    DataFileContents c;
    c.values = volts;
    c.unitFactor = 0.001;
    c.decimals = 4;
    const std::string bytes = encodeDataFile(c);
    EXPECT_TRUE(bytes.ends_with("[Data]\r\n1.5000\r\nNaN\r\nNaN\r\n-2.0000\r\n")) << bytes;

    const LoadedDataFile file = parse(bytes);
    ASSERT_EQ(file.values.size(), 4u);
    EXPECT_EQ(file.values[0], 1.5);
    EXPECT_TRUE(isMissing(file.values[1]) && isMissing(file.values[2]));
    EXPECT_EQ(file.values[3], -2.0);
    EXPECT_EQ(file.unreadableLines, 0);

    double value = 1.0;
    EXPECT_FALSE(readNumberLine("NaN", value));                  // the reader before missing points: unreadable, 0
    EXPECT_EQ(parseNumber(std::string_view("NaN")).value, 0.0);  // the plain number rule
}

// Scripts and other programs write a value they do not have as "nan", "-nan" or "NAN": that is a
// missing point too, never an unreadable line taken for 0 V.
TEST(DataFile, EverySpellingOfNaNReadsAsAMissingPoint) {
    struct Case {
        const char* line;
        bool missing;
    };
    const Case cases[] = {
        {"nan", true},   {"-nan", true}, {"+NaN", true},  {"NAN", true},    {" NaN\t ", true},
        {"nana", false}, {"n/a", false}, {"NaN1", false}, {"- nan", false}, {"--nan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LoadedDataFile file = parse(std::string("[Data]\r\n1\r\n") + c.line + "\r\n2\r\n");
        ASSERT_EQ(file.values.size(), 3u);
        EXPECT_EQ(isMissing(file.values[1]), c.missing);
        EXPECT_EQ(file.unreadableLines, c.missing ? 0 : 1);
        EXPECT_EQ(file.values[2], 2.0);
    }
}

TEST(DataFile, LineEndsAndTheLastLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"CR LF", "[Data]\r\n1\r\n2\r\n", {1, 2}},
        {"LF", "[Data]\n1\n2\n", {1, 2}},
        {"no end on the last line: cut, that line left out", "[Data]\n1\n2", {1}},
        {"empty last line kept", "[Data]\n1\n\n", {1, 0}},
        {"no [Data]", "[Setup]\nPeriod=1\n", {}},
        {"empty [Data]", "[Data]\r\n", {}},
        {"byte order mark", "\xEF\xBB\xBF[Data]\n3\n", {3}},
        {"header must be exact", "[Data] \n1\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes).values, c.values);
    }
}

TEST(DataFile, HostileInputLoadsWhatItCan) {
    // A line of a million characters, control bytes, NULs and a lone CR.
    std::string bytes = "[Info]\n" + std::string(1000000, 'x') + "\n";
    bytes += std::string("a\0b\rc\n", 6);
    bytes += "[Data]\n";
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    bytes += "\n7\n";
    const LoadedDataFile file = parse(bytes);
    ASSERT_EQ(file.infoLines.size(), 2);
    EXPECT_EQ(file.infoLines[0].size(), 1000000);
    EXPECT_EQ(file.infoLines[1], QString::fromLatin1("a\0b\rc", 5));
    EXPECT_FALSE(file.utf8);
    // The 256 bytes hold one LF: two lines of garbage, then the line "7".
    EXPECT_EQ(file.values, (std::vector<double>{0, 0, 7}));
    EXPECT_EQ(file.unreadableLines, 2);
    EXPECT_EQ(file.firstUnreadableLine, 5);
}

// Every line the writer writes ends with CR LF: a file that ends inside a line was cut short, and
// its last line, wherever it stands, is never taken for a value.
TEST(DataFile, ACutFileIsToldAndItsLastLineLeftOut) {
    DataFileContents contents;
    contents.setup.period = QStringLiteral("100");
    contents.setup.periodUnits = QStringLiteral("ms");
    contents.setup.infoLines = {QStringLiteral("µ")};
    const std::vector<double> values{9.8576, 1.25};
    contents.values = values;
    contents.decimals = 4;
    const std::string whole = encodeDataFile(contents);
    EXPECT_FALSE(parse(whole).cut);

    struct Case {
        const char* name;
        std::string_view end;  // the file is cut just after the first occurrence of this
        const char* period;    // the period text the cut file gives, "-" for none
        std::vector<double> values;
    };
    const Case cases[] = {
        {"inside Period=100", "Period=10", "-", {}},          {"between CR and LF", "Period=100\r", "-", {}},
        {"inside the µ of the info text", "\xC2", "100", {}}, {"inside a value", "9.85", "100", {}},
        {"inside the last value", "1.2", "100", {9.8576}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t at = whole.find(c.end);
        ASSERT_NE(at, std::string::npos);
        const LoadedDataFile file = parse(whole.substr(0, at + c.end.size()));
        EXPECT_TRUE(file.cut);
        // A multi-byte character cut in two must not turn the whole text into another encoding.
        EXPECT_TRUE(file.utf8);
        QString period = QStringLiteral("-");
        for (const SetupLine& line : file.setup)
            if (keyOf(line) == QStringLiteral("Period")) period = line.value;
        EXPECT_EQ(period, QString::fromLatin1(c.period));
        EXPECT_EQ(file.values, c.values);
    }
    EXPECT_EQ(cutFileMessage(QStringLiteral("/d/run.qnd")),
              QStringLiteral("\"/d/run.qnd\" is cut short: its last line has no line end, so the file ends where "
                             "writing it stopped. That line is left out."));
}

TEST(DataFile, UnreadableLinesAreToldWithCountAndFirstLine) {
    EXPECT_EQ(unreadableLinesMessage(3, 57),
              QStringLiteral("3 lines of [Data] could not be read and were loaded as 0; the first is line 57"));
    EXPECT_EQ(unreadableLinesMessage(1, 9),
              QStringLiteral("1 line of [Data] could not be read and was loaded as 0; it is line 9"));
}

// An info or valve line that reads like a header is kept as a line: it neither ends its section
// here nor, with the blank the writer adds, in a reader that compares whole lines.
TEST(DataFile, TextLinesThatLookLikeHeadersRoundTrip) {
    const QString bom = QString(QChar(0xFEFF));
    const QStringList lines = {
        "[Data]",   "[Info]",       "[Valves]",   "[Setup]", "[Data] ", "[Data]  ", " [Data]",       "[data]",
        "[Data]\t", bom + "[Data]", bom + "text", "[Data]x", "",        "V1=0 5",   "[Info] [Data]",
    };
    DataFileContents c;
    c.setup.valveLines = lines;
    c.setup.infoLines = lines;
    const std::vector<double> volts = {0.001, 0.002};
    c.values = volts;
    const std::string bytes = encodeDataFile(c);

    const LoadedDataFile file = parse(bytes);
    EXPECT_EQ(file.valveLines, lines);
    EXPECT_EQ(file.infoLines, lines);
    EXPECT_EQ(file.values.size(), 2u);

    // Exactly the four headers of the file stand alone on their lines; the lines written for the
    // header-like texts differ from them only by one blank at the end.
    int headers = 0;
    std::size_t start = 0;
    std::vector<std::string> written;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        headers += line == "[Setup]" || line == "[Valves]" || line == "[Info]" || line == "[Data]";
        written.push_back(line);
        start = end + 2;
    }
    EXPECT_EQ(headers, 4);
    EXPECT_NE(std::find(written.begin(), written.end(), "[Data] "), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "[Data]   "), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "\xEF\xBB\xBF[Data]"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "[Data]\t"), written.end());
}

TEST(DataFile, BytesWithoutAnySectionAreNoDataFile) {
    struct Case {
        const char* name;
        std::string bytes;
        bool dataFile;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"lower case headers", "[setup]\r\nPeriod=1\r\n[data]\r\n1\r\n", false},
        {"random bytes", std::string("\x7f\x45\x4c\x46\x02\x01\x00\xff[Dat", 13), false},
        {"header with a blank", "[Data] \n1\n", false},
        {"data only", "[Data]\n1\n", true},
        {"info only, its header cut from its line end", "[Info]", true},
        {"after a byte order mark", "\xEF\xBB\xBF[Valves]\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes).hasSection, c.dataFile);
    }

    test::ScopedSettingsFolder folder;
    folder.writeFile("notes.qnd", "[setup]\r\nPeriod=1\r\n");
    try {
        readDataFile(folder.file("notes.qnd"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("\"%1\" is not a data file: it has none of the sections [Setup], "
                                           "[Valves], [Info] and [Data].")
                                .arg(folder.file("notes.qnd")));
    }
}

// A device named as a data file is refused before it is read, not after gigabytes of it.
TEST(DataFile, DevicesAreRefusedAtOnce) {
    try {
        readDataFile(QStringLiteral("/dev/zero"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Not a file: a device, a pipe or a socket"));
    }
}

TEST(DataFile, TooManyPointsAreRefusedNotCut) {
    EXPECT_EQ(parseDataFile("[Data]\n1\n2\n3\n", 3).values.size(), 3u);
    try {
        parseDataFile("[Data]\n1\n2\n3\n4\n", 3);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("File too large"));
    }
}

TEST(DataFile, TextOfWindowsSystemsReadsAsWindows1252) {
    // "25 °C, 5 µL, 3 €" as the Western Windows code page writes it.
    const std::string cp1252 =
        "[Info]\r\n25 \xB0"
        "C, 5 \xB5L, 3 \x80\r\n";
    const std::string utf8 =
        "[Info]\r\n25 \xC2\xB0"
        "C, 5 \xC2\xB5L, 3 \xE2\x82\xAC\r\n";
    const QString text = QStringLiteral("25 °C, 5 µL, 3 €");
    const LoadedDataFile fromWindows = parse(cp1252);
    const LoadedDataFile fromUtf8 = parse(utf8);
    EXPECT_FALSE(fromWindows.utf8);
    EXPECT_TRUE(fromUtf8.utf8);
    EXPECT_EQ(fromWindows.infoLines, QStringList{text});
    EXPECT_EQ(fromUtf8.infoLines, QStringList{text});
}

TEST(TextEncoding, RecognisesWellFormedUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ASCII text, longer than eight bytes", true},
        {"\xC2\xB5", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xB5", false},              // a lone continuation byte (Windows-1252 "µ")
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"abcdefgh\xE2\x82", false},  // cut short at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

TEST(DataFile, ReadErrorsCarryTheOperatorsText) {
    test::ScopedSettingsFolder folder;
    const struct {
        QString path;
        const char* text;
    } cases[] = {
        {folder.file("missing.qnd"), "File not found"},
        {folder.path(), "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readDataFile(c.path);
            FAIL() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
        }
    }
}

// A save that fails part-way must leave the previous file as it was.
TEST(DataFile, FailedWriteKeepsThePreviousFile) {
    DataFileContents c;
    c.startText = kStartText;
    c.setup = fullSetup();
    const std::vector<double> many(200000, 0.123456);
    c.values = many;
    c.decimals = 6;
    const std::string old = "[Setup]\r\nPeriod=1\r\n[Data]\r\n1.0\r\n";

    {
        test::ScopedTmpfs disk("size=64k");
        if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
        writeFileAtomically(disk.file("run.qnd"), old);
        try {
            writeDataFile(disk.file("run.qnd"), c);
            FAIL() << "a 2 MB file fitted on a 64 kB disk";
        } catch (const IoError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Disk full"));
        }
        EXPECT_EQ(readWholeFile(disk.file("run.qnd")), old);
    }
    {
        test::ScopedTmpfs disk("size=1m");
        ASSERT_TRUE(disk.mounted());
        writeFileAtomically(disk.file("run.qnd"), old);
        ASSERT_TRUE(disk.makeReadOnly());
        c.values = {};
        try {
            writeDataFile(disk.file("run.qnd"), c);
            FAIL() << "wrote to a read-only disk";
        } catch (const IoError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("File access denied"));
        }
        EXPECT_EQ(readWholeFile(disk.file("run.qnd")), old);
    }
}

// The largest measurement the program records is saved and opened again: well beyond the 2^26
// points an earlier reader stopped at.
TEST(DataFile, FileOfMoreThanTwoToTheTwentySixPointsOpensAgain) {
    constexpr std::size_t kCount = (std::size_t{1} << 26) + 1;
    // In memory where the system has such a folder: the test is about the reader, not the disk.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/quendra-XXXXXX")
                                                                         : QString());
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.qnd"));
    {
        std::vector<double> volts(kCount, 0.0);
        volts.front() = 0.25;
        volts[kCount / 2] = -0.5;
        volts.back() = 0.75;
        DataFileContents c;
        c.values = volts;
        c.decimals = 2;
        writeDataFile(path, c);
    }
    const LoadedDataFile file = readDataFile(path);
    ASSERT_EQ(file.values.size(), kCount);
    EXPECT_EQ(file.values.front(), 0.25);
    EXPECT_EQ(file.values[kCount / 2], -0.5);
    EXPECT_EQ(file.values.back(), 0.75);
    EXPECT_EQ(file.values[kCount - 2], 0.0);
    EXPECT_EQ(file.unreadableLines, 0);
}

// Whatever the program records fits the caps of the reader.
TEST(DataFile, ReaderCapsHoldTheLargestMeasurement) {
    static_assert(kMaxDataFilePoints >= kMaxMeasurementPoints);
    // The longest line a recorded signal gives: 10 kV in microvolts with the most decimals the
    // signal axis gives (7, and 2 more in the file).
    DataFileContents c;
    const std::vector<double> volts = {-10000.0};
    c.values = volts;
    c.unitFactor = 1e-6;
    c.decimals = 9;
    const std::string bytes = encodeDataFile(c);
    const std::size_t dataLine = bytes.size() - (bytes.rfind("[Data]\r\n") + 8);
    EXPECT_LE(static_cast<std::int64_t>(dataLine), kMaxDataLineBytes);
    EXPECT_GE(kMaxDataFileBytes, kMaxDataFileTextBytes + kMaxMeasurementPoints * kMaxDataLineBytes);
}
