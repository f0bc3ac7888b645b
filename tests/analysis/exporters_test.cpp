// The export formats: each row's encoder gives its format, its options take their values, and
// the window's measurement is exported with the values its data file would hold.
#include "analysis/exporters.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using namespace quendra;

namespace {

// The reference points into the table that exporters() hands out, so it relies on that table
// outliving the call. An unknown name throws and fails the test by that name.
const Exporter& exporterNamed(const char* name) {
    for (const Exporter& e : exporters())
        if (QLatin1String(e.name) == QLatin1String(name)) return e;
    throw std::logic_error(name);
}

}  // namespace

TEST(Exporters, EachFormatGivesTheBytesItsExtensionSays) {
    MeasurementSetup setup;
    MeasurementRecord record;
    record.Period = 0.1;
    record.Points.assignValues({0.001, 0.002, std::nan("")}, record.Period);
    const std::vector<double> values = {1.0, 2.0, std::nan("")};
    ExportSource source;
    source.record = &record;
    source.setup = &setup;
    source.fileName = QStringLiteral("m.qnd");
    source.fileValues = values;
    int asked = 0;
    MeasurementPeaks peaks;
    // Counts how often an encoder asks for the peaks. The spelled-out return type matters: without
    // it the lambda would return a copy instead of a reference to peaks.
    source.peaks = [&]() -> const MeasurementPeaks& {
        ++asked;
        return peaks;
    };
    ExportOptions options;
    options.size = QSize(40, 30);

    const std::string csv = exporterNamed("csv").encode(source, options, QStringLiteral("out"));
    // The header ends at the first carriage return. Without one, find gives npos and the whole
    // text is compared, which fails too.
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "time_s,potential_mV");
    const std::string png = exporterNamed("png").encode(source, options, QStringLiteral("out"));
    const QImage picture = QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
    EXPECT_EQ(picture.size(), QSize(40, 30));
    EXPECT_EQ(exporterNamed("pdf").encode(source, options, QStringLiteral("out")).substr(0, 5), "%PDF-");
    EXPECT_EQ(asked, 0);  // the peaks are evaluated only for their pages
    options.peaks = true;
    EXPECT_EQ(exporterNamed("pdf").encode(source, options, QStringLiteral("out")).substr(0, 5), "%PDF-");
    EXPECT_EQ(asked, 1);

    for (const Exporter& e : exporters()) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(QLatin1String(e.extension), u'.' + QLatin1String(e.name));
        EXPECT_TRUE(QLatin1String(e.filter).contains(QLatin1String(e.extension)));
    }
}

TEST(Exporters, ThePictureSizeIsTakenWithinItsBounds) {
    const ExportOption& size = exporterNamed("png").options[0];
    struct Case {
        const char* text;
        QSize expected;  ///< invalid: refused
    };
    // Both sides run from 1 to 20000 inclusive and the x may be in either case. A missing side, a
    // third side or a leading space is refused whole, not read in part.
    const Case cases[] = {{"640x480", {640, 480}},
                          {"1X1", {1, 1}},
                          {"20000x3", {20000, 3}},
                          {"0x5", {}},
                          {"20001x5", {}},
                          {"12x", {}},
                          {" 5x5", {}},
                          {"5x5x5", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExportOptions options;
        const QString wrong = size.take(QString::fromLatin1(c.text), options);
        EXPECT_EQ(wrong.isEmpty(), c.expected.isValid());
        // A refused text must leave the size as it was. Options are new in each round, so that is
        // the default and not the size of the case before.
        EXPECT_EQ(options.size, c.expected.isValid() ? c.expected : kDefaultPictureSize);
        if (!wrong.isEmpty()) EXPECT_TRUE(wrong.contains(QLatin1String(c.text)));
    }
}

TEST(Exporters, TheMeasurementInHandIsExportedAsItsFileWouldHoldIt) {
    MeasurementRecord record;
    record.YUnitFactor = 0.001;
    record.SignalDecimals = 2;
    record.Points.assignValues({0.0123456, -0.5, std::nan("")}, 1.0);
    const std::vector<double> values = fileValuesOf(record);
    ASSERT_EQ(values.size(), 3u);
    // 0.0123456 V / 0.001 is 12.3456 in the file's unit. All four decimals must survive although
    // SignalDecimals is 2, and the comparison is exact.
    EXPECT_EQ(values[0], 12.3456);
    EXPECT_EQ(values[1], -500.0);
    EXPECT_TRUE(std::isnan(values[2]));
}
