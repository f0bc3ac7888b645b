// The printed results pages: drawn into a PDF and read back as text, and drawn into a picture
// to see failures in red.
#include "analysis/results_pages.h"
#include "analysis/results_report.h"

#include "analysis/calibration_plot.h"
#include "analysis/peaks_page.h"
#include "analysis/table_bands.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace quendra;

namespace {

// Draws laboratory reports with drawResultsPages and drawPeaksPages and checks what ends up on the
// paper. One route prints a PDF into a temporary folder, closes it and searches the text pdftotext
// gets from it; the other paints a QImage and counts its red pixels. Reports come either from the
// helper here, which fills the fields by hand and can make its first sample fail, or from
// resultsReport, fed with sample tables and peaks. A PDF must be complete before it is read, so
// the writer and painter live in a block that closes first.
ResultsReport report(int unknowns, bool failing) {
    ResultsReport r;
    r.laboratory = QStringLiteral("Water lab");
    r.operatorName = QStringLiteral("Anna");
    r.method = QStringLiteral("Linear, height");
    r.file = QStringLiteral("river.qnd");
    // A fixed offset of 3600 s rather than the local zone, so the pages show 09:05:00 +01:00 on
    // whatever machine runs the test.
    r.measuredAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(3600));
    r.unit = QStringLiteral("mg/L");
    // Plain text that is not taken from the fit below: changing the standards does not change the
    // "4 standards" searched for later.
    r.calibrationLines = {QStringLiteral("Linear: response = intercept + slope × c, 4 standards")};
    const std::vector<CalibrationPoint> standards = {{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}};
    const CalibrationFit fit = fitCalibration(CalibrationModel::Linear, standards);
    std::vector<GroupReading> groups;
    // Two replicates per sample. 4.0 and 4.01 scatter by about 0.18 %; with failing set, the first
    // sample gets 4.0 and 6.0: mean 5, SD 1.4142, RSD 28.28 %, above the 5 % limit.
    for (int i = 0; i < unknowns; ++i)
        groups.push_back({QStringLiteral("Sample %1").arg(i + 1), SampleType::Unknown, std::nullopt, 1.0,
                          replicateStats(std::vector<double>{4.0, failing && i == 0 ? 6.0 : 4.01})});
    r.evaluation = evaluateLab(groups, {}, fit, AcceptanceCriteria{}, 1, true);
    r.excluded = {{7, QStringLiteral("Sample 3"), QStringLiteral("air bubble")}};
    // The second argument is the line before this one in the history; the first record has none.
    r.history = {sealedRecordLine({r.measuredAt, QStringLiteral("Anna"), QStringLiteral("Cycle 7 exclusion"),
                                   QStringLiteral("counted"), QStringLiteral("excluded: air bubble")},
                                  {})};
    // A bare rectangle in the painter's current pen stands in for the plot and sets no colour of
    // its own, so it adds no red to the pixel count.
    r.drawPlot = [](QPainter& p, const QRectF& box) { p.drawRect(box); };
    return r;
}

/// The text of every page of a PDF, pages split by form feeds; empty when pdftotext is missing.
QString pdfText(const QString& pdf) {
    QProcess text;
    // -layout keeps the cells of a table row on one text line, which the row patterns rely on; the
    // final "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished is also false when the program could not be started, so a missing tool, a
    // run over 20 s and an error exit all give the empty text on which callers skip.
    if (!text.waitForFinished(20000) || text.exitCode() != 0) return {};
    // The type's ligatures come back as one character each.
    return QString::fromUtf8(text.readAllStandardOutput())
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

/// The text of the results pages of `r`, printed on A4 at the writer's resolution.
QString pagesText(const ResultsReport& r) {
    // The folder is deleted when this function returns, so the text has to be extracted before
    // that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("results.pdf"));
    {
        // Declared before the painter and so destroyed after it: painting ends first, then the
        // file is finished, both before pdfText opens it.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        drawResultsPages(
            painter, QRectF(0, 0, writer.width(), writer.height()), [&writer] { return writer.newPage(); }, r);
    }
    return pdfText(pdf);
}

}  // namespace

TEST(ResultsPages, EveryRowOnAsManyPagesAsNeeded) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("results.pdf"));
    const ResultsReport r = report(90, true);
    int drawn = 0;
    {
        QPdfWriter writer(pdf);
        // Set before the area is measured, because width() and height() count dots at the current
        // resolution.
        writer.setResolution(150);
        QPainter painter(&writer);
        const QRectF area(0, 0, writer.width(), writer.height());
        drawn = drawResultsPages(
            painter, area, [&writer] { return writer.newPage(); }, r);
    }
    // Fatal, since pages[1] is read below and needs a second page.
    ASSERT_GT(drawn, 1);
    const QString text = pdfText(pdf);
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    // pdftotext ends each page with a form feed, which would otherwise leave an empty part after
    // the last page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), drawn);
    // The first page already has to show the total, and a finished PDF page cannot be reopened, so
    // the page count must be known before page 1 is left.
    for (int p = 1; p <= drawn; ++p)
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Page %1 of %2").arg(p).arg(drawn))) << p;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Recovery (%)"))) << "the table's header starts the next page too";
    // The LOD is 3.3 × s / slope of the fit in report(): the slope is 1.94 and the residuals 0.01,
    // -0.13, 0.23 and -0.11 give s = 0.2025, so 0.3444. It comes "from the calibration" because
    // there are no blanks among the groups. Acceptance still reads pass although Sample 1 fails on
    // its RSD.
    for (const char* expected :
         {"Water lab", "Anna", "Linear, height", "river.qnd", "2026-03-14 09:05:00 +01:00", "4 standards",
          "Acceptance: pass", "LOD 0.3444 mg/L", "from the calibration", "RSD 28.28 % above 5 %",
          "Cycle 7, Sample 3: air bubble", "Cycle 7 exclusion: counted → excluded: air bubble"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The type after the number keeps "Sample 1" from being found in "Sample 10", and the
    // exclusion line "Sample 3: air bubble" from passing for the row of Sample 3.
    for (int i = 1; i <= 90; ++i)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sample %1 +Unknown").arg(i)))) << i;
}

TEST(ResultsPages, FailuresInRedAndOnlyThen) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "passing");
        QImage image(800, 1100, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, which could otherwise count as red.
        image.fill(Qt::white);
        QPainter painter(&image);
        // The callback refuses a further page; three samples must fit on the one that is there.
        EXPECT_EQ(drawResultsPages(
                      painter, QRectF(20, 20, 760, 1060), [] { return false; }, report(3, failing)),
                  1);
        // The painter would otherwise stay active on the image until the end of the loop body,
        // while its pixels are being read.
        painter.end();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for a clearly red pixel. Black fails on red > 150 and white on green <
                // 90; a pale edge pixel such as (227, 127, 127) is not counted either.
                red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        if (failing)
            EXPECT_GT(red, 50);
        else
            EXPECT_EQ(red, 0);
    }
}

// A warning and a skipped line are written under their rows, as the reasons of a failure are.
TEST(ResultsPages, WarningsAndSkippedLinesAreWrittenUnderTheirRows) {
    ResultsReport r = report(2, false);
    // Put in after the evaluation, so only the printing is tested here. Index 1 is Sample 2, which
    // is why the report needs at least two samples.
    r.evaluation.results[1].warnings << QStringLiteral(
        "baseline drift in 1 of 2 injections, counted at this low level");
    LabResult rinse;
    rinse.reading.name = QStringLiteral("Rinse");
    rinse.reading.type = SampleType::Skip;
    // Neither "skipped" nor the reason searched for below is set here; both texts have to follow
    // from the type and this flag.
    rinse.skipped = true;
    r.evaluation.results.push_back(rinse);
    // Line breaks and runs of blanks become single blanks, so a sentence wrapped on the page is
    // still found whole.
    const QString text = pagesText(r).simplified();
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    for (const char* expected : {"baseline drift in 1 of 2 injections, counted at this low level", "skipped",
                                 "type Skip: evaluated into no result"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// The measurement's edit history reaches the printed pages, a line changed by hand included.
TEST(ResultsPages, TheHistoryOfTheMeasurementIsPrintedRowByRow) {
    SampleTable samples;
    samples.unit = QStringLiteral("mg/L");
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(3600));
    samples.history << sealedRecordLine({at, QStringLiteral("Anna"), QStringLiteral("Method: Calibration"),
                                         QStringLiteral("Linear"), QStringLiteral("Nernstian")},
                                        {});
    // Sealed onto the line before it, which makes the two records a chain; 60 s later prints as
    // 09:06:00.
    samples.history << sealedRecordLine({at.addSecs(60), QStringLiteral("Bob"), QStringLiteral("Cycle 2 exclusion"),
                                         QStringLiteral("counted"), QStringLiteral("excluded: tube blocked")},
                                        samples.history.last());
    // Typed by hand without a check value, so the chain breaks at record 3, and its text must be
    // printed as unreadable rather than dropped.
    samples.history << QStringLiteral("yesterday\tsomeone\tremoved a line");
    const PeakSummary summary;
    const ResultsReport r =
        resultsReport({}, summary, samples, AnalysisMethod{}, {QStringLiteral("Water lab"), QStringLiteral("Anna")},
                      QStringLiteral("river.qnd"), {}, {});
    const QString text = pagesText(r);
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    // Keeps what follows the first "Edit history" heading, so a "none" printed further up does not
    // fail the last check. Without the heading this is empty and the rows below are not found.
    const QString history = text.section(QStringLiteral("Edit history"), 1);
    // These are patterns: the plus sign and brackets of the text are escaped, " +" spans the gap
    // between columns, and \s+ also accepts a line break where the long third entry wraps.
    for (const char* row : {"2026-03-14 09:05:00 \\+01:00 +Anna +Method: Calibration: Linear → Nernstian",
                            "2026-03-14 09:06:00 \\+01:00 +Bob +Cycle 2 exclusion: counted → excluded: tube blocked",
                            "Changed outside the program from record 3 on \\(it does not match its check "
                            "value\\):\\s+Unreadable: yesterday\\s+someone\\s+removed a line"})
        EXPECT_TRUE(history.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n"
                                                                                  << history.toStdString();
    EXPECT_FALSE(history.contains(QStringLiteral("none")));
}

TEST(ResultsPages, StandardsLeftOutOfTheFitAreCountedWithTheCalibration) {
    // Four standards, one of them at 0: it has no weight under 1/x (nor a logarithm), so the
    // calibration stands on three, and the pages say why.
    SampleTable samples;
    samples.unit = QStringLiteral("mg/L");
    samples.sequence = {{QStringLiteral("S0"), 0.0, 1},
                        {QStringLiteral("S1"), 1.0, 1},
                        {QStringLiteral("S2"), 2.0, 1},
                        {QStringLiteral("S4"), 4.0, 1}};
    std::vector<PeakResult> results;
    // The heights lie exactly on 0.01 + 0.1 × c for c = 0, 1, 2 and 4, and the cycles are numbered
    // from 0 in the order of the sequence.
    for (const double height : {0.01, 0.11, 0.21, 0.41}) {
        PeakResult r;
        r.cycle = static_cast<std::int64_t>(results.size());
        r.height = height;
        results.push_back(r);
    }
    struct Case {
        CalibrationModel model;
        CalibrationWeighting weighting;
        const char* first;  // the calibration's first line begins so
        const char* leftOut;
    };
    // Without weights the standard at 0 stays in and four are counted. The Nernstian case also
    // asks for 1/x, yet its line names no weighting and the reason given is the logarithm. The
    // quadratic keeps three standards, just enough for its three coefficients.
    for (const Case& c :
         {Case{CalibrationModel::Linear, CalibrationWeighting::None,
               "Linear: response = intercept + slope × c, 4 standards", nullptr},
          Case{CalibrationModel::Linear, CalibrationWeighting::InverseX,
               "Linear: response = intercept + slope × c, weighted 1/x, 3 standards",
               "Left out of the fit: 1 standard at concentration 0 or below (no weight under 1/x)"},
          Case{CalibrationModel::Quadratic, CalibrationWeighting::InverseXSquared,
               "Quadratic: response = intercept + slope × c + curvature × c², weighted 1/x², 3 standards",
               "Left out of the fit: 1 standard at concentration 0 or below (no weight under 1/x²)"},
          Case{CalibrationModel::Nernstian, CalibrationWeighting::InverseX,
               "Nernstian: response = intercept + slope × log10 c, 3 standards",
               "Left out of the fit: 1 standard at concentration 0 or below (no logarithm)"}}) {
        AnalysisMethod method;
        method.calibration.model = c.model;
        method.calibration.weighting = c.weighting;
        SCOPED_TRACE(methodName(method.calibration).toStdString());
        const PeakSummary summary = summarizePeaks(results, samples, method.calibration);
        const QStringList lines = calibrationText(summary, method.calibration, samples.unit);
        // Fatal, because lines[1] is read below.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.first));
        EXPECT_EQ(lines[1].startsWith(QStringLiteral("Left out")), c.leftOut != nullptr) << lines[1].toStdString();
        // The table's CSV counts them too, under the model that was fitted.
        const std::string csv = peakMethodCsvText(summary, method, samples.unit);
        EXPECT_NE(csv.find(std::string("\r\nStandards left out,") + (c.leftOut ? "1" : "0") + "\r\n"),
                  std::string::npos);
        // The model's name is the part of the expected line before the colon, so "Linear: response
        // = …" asks for "Model,Linear" right below the Calibration heading.
        EXPECT_NE(csv.find("\r\nCalibration\r\nModel," +
                           std::string(c.first).substr(0, std::string(c.first).find(':')) + "\r\n"),
                  std::string::npos)
            << csv;
        // With no standard left out there is no sentence to look for in print.
        if (!c.leftOut) continue;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("results.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            // Hides the helper function of the same name for the rest of this block.
            const ResultsReport report =
                resultsReport(results, summary, samples, method, {}, QStringLiteral("m.qnd"), {}, {});
            drawResultsPages(
                painter, QRectF(0, 0, writer.width(), writer.height()), [&writer] { return writer.newPage(); }, report);
        }
        // The PDF's font joins "fi" into one glyph.
        const QString text = pdfText(pdf).replace(QChar(0xFB01), QStringLiteral("fi"));
        if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(c.leftOut))) << text.toStdString();
    }
}

// Whether the results stand on what the history accounts for is printed at the head, a change
// outside the program in red.
TEST(ResultsPages, TheRecordsDigestsAreToldAtTheHead) {
    RecordCheck changed;
    changed.state = RecordCheck::State::Changed;
    changed.samplesFile = QStringLiteral("river.qnd.samples");
    changed.mismatches = {
        {QStringLiteral("river.qnd.samples"), QStringLiteral("Rows"), QStringLiteral("ab"), QStringLiteral("cd")}};
    RecordCheck bound;
    bound.state = RecordCheck::State::Bound;
    bound.samplesFile = QStringLiteral("river.qnd.samples");
    const PeakSummary summary;
    // A default RecordCheck counts as not bound. For the changed record the line names the file
    // and section, not the two differing values.
    for (const auto& [check, said] :
         {std::pair{changed, "Record: river.qnd.samples [Rows] was changed outside the program"},
          std::pair{bound,
                    "Record: Bound: the points, rows, method and sequence match the digests kept in "
                    "river.qnd.samples"},
          std::pair{RecordCheck{}, "Record: Not bound: no samples file is kept with the data file"}}) {
        SCOPED_TRACE(said);
        const ResultsReport r =
            resultsReport({}, summary, SampleTable{}, AnalysisMethod{}, {}, QStringLiteral("river.qnd"), {}, check);
        const QString text = pagesText(r).simplified();
        if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << text.toStdString();
        // indexOf gives -1 for a missing text, so this also fails when "Calibration" is not
        // printed at all.
        EXPECT_LT(text.indexOf(QStringLiteral("Record:")), text.indexOf(QStringLiteral("Calibration")));
        // Extracted text carries no colour, so the flag is compared instead: true for the changed
        // record, false for the other two.
        EXPECT_EQ(r.recordChanged, check.changed());
    }
}

// On narrow paper the peak table keeps a type of 7 pt and is split into bands of columns, each
// beginning with the cycle and the sample, rather than set too small to read.
TEST(ResultsPages, APeakTableTooWideForThePageIsSplitIntoBands) {
    std::vector<PeakResult> results(12);
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].cycle = static_cast<std::int64_t>(i);
        results[i].height = 0.0123456 * static_cast<double>(i + 1);
        results[i].area = results[i].height * 3;
    }
    SampleTable samples;
    samples.unit = QStringLiteral("mg/L");
    // Six injections of each line account for the 12 results, and so for the 12 rows filled next.
    samples.sequence = {{QStringLiteral("Standard one"), 1.0, 6}, {QStringLiteral("River north"), std::nullopt, 6}};
    fillRowsFromSequence(samples, 12);
    const PeakSummary summary = summarizePeaks(results, samples, CalibrationSettings{});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("narrow.pdf"));
    int pages = 0;
    {
        QPdfWriter writer(pdf);
        // Page size and resolution are set before the painter begins, so that they hold for the
        // first page and for the area measured from it.
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSizeF(9);
        painter.setFont(font);
        // Numbering starts at page 2 of a stated 9, whatever number is really drawn; that number
        // comes back in pages. With 3 drawn they read 2, 3 and 4, hence pages + 1 for the last.
        drawPeaksPages(
            painter, QRectF(0, 0, writer.width(), writer.height()), [&writer] { return writer.newPage(); }, results,
            summary, samples.unit, AnalysisMethod{}, PageNumbers{2, 9}, &pages);
    }
    const QString text = pdfText(pdf);
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    EXPECT_GT(pages, 1);
    EXPECT_GE(text.count(QStringLiteral("Cycle")), 2) << "each band names its rows";
    for (const char* header : {"Height", "Flags", "Replicates", "Own", "Used", "River north"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(header))) << header;
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of 9")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 9").arg(pages + 1)));
    // Every word of the table stands at least 7 pt high (a word's box is about its type's size).
    QProcess boxes;
    // -bbox writes each word with its box in points, so the heights compare directly with a type
    // size.
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(boxes.waitForFinished(20000));
    // Captures the top and bottom of the word "Flags" alone, a column heading; the "<" after it
    // rules out longer words.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">Flags<"));
    int flags = 0;
    for (auto m = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput())); m.hasNext(); ++flags) {
        const QRegularExpressionMatch box = m.next();
        // At 7 pt the 5 % allowance lets a box be as low as 6.65 pt.
        EXPECT_GE(box.captured(2).toDouble() - box.captured(1).toDouble(), kSmallestTablePoints * 0.95);
    }
    // Without a match the loop checks nothing, so at least one heading must have been measured.
    EXPECT_GT(flags, 0);
}
