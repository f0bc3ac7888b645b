// The Peaks window offscreen, and the samples file beside the data file through the program's
// own Save and Open.
#include "analysis/peaks_window.h"
#include "analysis/calibration_plot.h"
#include "analysis/edit_history_view.h"
#include "analysis/peaks_page.h"
#include "analysis/sample_cells.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "tests/app/window_controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quendra;
using quendra::test::control;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

namespace {

/// Cycles of 30 s at 100 ms, each with a Gaussian peak of 10 mV per unit of `concentrations[k]`.
std::vector<double> cycles(const std::vector<double>& concentrations) {
    // The trace is in volts on a flat 0.05 baseline. A cycle is 300 points, so N concentrations
    // give 300 * N values, and the counts used further down (299, 300, 5 * 300 + 100) rest on this
    // number.
    std::vector<double> v;
    for (double c : concentrations)
        for (int i = 0; i < 300; ++i) {
            // Time from the top of the peak, in seconds. The top falls on i = 130, 13 s into the
            // cycle, where the value is 0.05 + 0.01 * c: 0.07 for c = 2. The width is one second
            // of standard deviation, so the start and the last seconds of a cycle are practically
            // pure baseline.
            const double t = i * 0.1 - 13.0;
            v.push_back(0.05 + 0.01 * c * std::exp(-t * t / 2));
        }
    return v;
}

// A cell without an item reads like one with empty text, and both compare equal to QString(). An
// expectation of QString() therefore does not tell whether the table created an item there.
QString cell(const QTableWidget* t, int row, int column) {
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

/// The program's windows with a measurement in hand: 100 ms points in 30 s cycles, a peak of
/// 10 mV per unit of each of `concentrations`.
void createWindowsHolding(const std::vector<double>& concentrations) {
    // The windows are globals made by createWindows(). A test that calls this has to end with
    // destroyWindows(), and must not touch mainWindow or peaksWindow after that.
    createWindows();
    mainWindow->onFirstShown();
    // Period and cycle time have to agree with cycles(): 30 s at 100 ms are the 300 points it
    // makes per concentration. With other values here the peaks would no longer fall one to a
    // cycle.
    test::periodEdit(*mainWindow)->setText(QStringLiteral("100"));
    test::periodUnitCombo(*mainWindow)
        ->setCurrentIndex(test::periodUnitCombo(*mainWindow)->findText(QStringLiteral("ms")));
    test::cycleTimeEdit(*mainWindow)->setText(QStringLiteral("30"));
    // The points are put straight into the record, with no instrument or recording involved. This
    // comes after the edits because it hands on the period they have set.
    test::record(*mainWindow).Points.assignValues(cycles(concentrations), test::record(*mainWindow).Period);
}

// Fills the sequence table through its own button and cells, so that the window reads the lines as
// if a user had entered them. A line is name, concentration and number of replicates; an empty
// concentration stands for an unknown sample.
void typeSequence(PeaksWindow& w, const std::vector<std::array<const char*, 3>>& lines) {
    for (const auto& line : lines) {
        control<QPushButton>(w, "addSequenceButton")->click();
        // The button appends, so the new line is the last row. The items set below belong to the
        // table from then on, which also deletes the items they replace.
        const int row = control<QTableWidget>(w, "sequenceTable")->rowCount() - 1;
        for (int c = 0; c < 3; ++c)
            control<QTableWidget>(w, "sequenceTable")
                ->setItem(row, c, new QTableWidgetItem(QString::fromUtf8(line[c])));
    }
}

}  // namespace

// Walks one window through a run: no complete cycle, one, a run stopped within a cycle, and a run
// resumed to its end. It then edits, copies, exports and plots the rows that came out of it.
TEST(PeaksWindow, RowsFollowTheRunAndTheSequence) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    // Two cycles each for the four sequence lines typed below: standards of 1, 2 and 4, and a
    // sample of 3 that the calibration has to find by itself.
    const std::vector<double> all = cycles({1, 1, 2, 2, 4, 4, 3, 3});
    std::size_t stored = 0;
    bool running = true;
    // The window asks this function for the measurement whenever it refreshes. `stored` and
    // `running` are captured by reference, so the test moves the run on by assigning to them. The
    // view only points into `all`, which is declared before the window and so outlives it.
    PeaksWindow w(nullptr, [&] {
        MeasurementView v;
        v.values = std::span<const double>(all.data(), stored);
        v.period = 0.1;
        v.cycleTime = 30.0;
        v.unitFactor = 0.001;
        v.decimals = 4;
        v.startText = QStringLiteral("run 1");
        v.running = running;
        return v;
    });
    control<QTimer>(w, "refreshTimer")->stop();  // the test decides when the window looks
    typeSequence(w, {{"A", "1", "2"}, {"B", "2", "2"}, {"C", "4", "2"}, {"Sample", "", "2"}});
    // The sequence is taken over as it is typed, before there is any cycle to name.
    ASSERT_EQ(w.session().samples().sequence.size(), 4u);

    // Nothing until the first cycle is complete; then one row per cycle, named by the sequence.
    stored = 299;
    EXPECT_FALSE(w.refresh());
    EXPECT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 0);
    stored = 300;
    EXPECT_TRUE(w.refresh());
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 1);
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 0, PeaksWindow::kSampleColumn), QStringLiteral("A"));
    // The height of the first peak above its baseline: 0.01 * 1 from cycles().
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 0, 5), QStringLiteral("0.010000"));
    // 1600 points: five whole cycles and 10 s of the sixth, which ends before its peak reaches the
    // top at 13 s. While the run goes on only the five whole cycles have rows; once it has
    // stopped, the cut-off one gets a row too, with a remark.
    stored = 5 * 300 + 100;  // stopped inside the sixth cycle
    w.refresh();
    EXPECT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 5);
    running = false;
    w.refresh();
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 6);
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 5, 10), QStringLiteral("incomplete, no baseline"));
    running = true;  // resumed: the cut-off cycle is evaluated again once whole
    // All 2400 points, eight cycles. The row of the sixth cycle must lose its remark, which shows
    // that it was evaluated anew and not kept from the stop.
    stored = all.size();
    w.refresh();
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 8);
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 5, 10), QString());
    // Row 6 is the first cycle of "Sample". Its height of 0.03 on the line through 0.01, 0.02 and
    // 0.04 at 1, 2 and 4 gives 3.
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 6, 15),
              QStringLiteral("3"));  // the sample read off the line
    // The peaks are exactly proportional to the concentrations, so the fit has no scatter and r²
    // rounds to 1. The label is printed when the text is not found.
    EXPECT_NE(control<QLabel>(w, "calibrationLabel")->text().indexOf(QStringLiteral("r² 1.00000")), -1)
        << control<QLabel>(w, "calibrationLabel")->text().toStdString();

    // A row renamed after the run leaves its replicate group.
    int edited = 0;
    QObject::connect(&w, &PeaksWindow::samplesEdited, [&] { ++edited; });
    // Setting the text of an item makes the table report a change just as typing does, so the
    // window takes it as an edit. Row 1 is the second replicate of A: the groups become A, A2, B,
    // C and Sample, five instead of four.
    control<QTableWidget>(w, "resultTable")->item(1, PeaksWindow::kSampleColumn)->setText(QStringLiteral("A2"));
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(w.session().summary().groups.size(), 5u);
    EXPECT_EQ(w.session().samples().rows[1].name, QStringLiteral("A2"));

    control<QPushButton>(w, "copyButton")->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Cycle\tStart (s)\tSample\t")));
    // Nine line ends: the heading and eight rows, the last row ended as well.
    EXPECT_EQ(copied.count(u'\n'), 9);

    const QString csv = folder.file(QStringLiteral("peaks.csv"));
    // The answer for the save dialog has to be in place before the click, because the dialog is
    // asked for within it.
    dialogs->saveNames = {csv};
    control<QPushButton>(w, "saveCsvButton")->click();
    EXPECT_TRUE(folder.readFile(QStringLiteral("peaks.csv")).startsWith("Cycle,Start (s),Sample,"));

    // The calibration plot: black standards, red unknown, on white.
    QImage image(320, 220, QImage::Format_RGB32);
    // A new QImage has undefined content; without the fill the pixel counts below would include
    // whatever was in memory.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        drawCalibrationPlot(p, QRectF(image.rect()), w.session().summary(), w.session().settings().calibration,
                            QStringLiteral("mM"));
    }
    const CalibrationPlotRanges r = calibrationPlotRanges(w.session().summary());
    const QRectF frame = QRectF(image.rect());
    int black = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Comparisons count as 0 or 1. The limits leave room for the softened edges of
            // antialiased lines while keeping black, red and the white ground apart.
            black += c.red() < 40 && c.green() < 40 && c.blue() < 40;
            red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_GT(black, 50);
    EXPECT_GT(red, 10);
    EXPECT_TRUE(r.valid);
    // The axis has to reach beyond the outermost standards, 1 and 4, so that no point sits on the
    // frame.
    EXPECT_LT(r.xMin, 1.0);
    EXPECT_GT(r.xMax, 4.0);
    (void)frame;
}

// A hidden window asks nothing of the measurement on its timer; showing it and saving the
// measurement bring the table up to date, marks on the signal graph keep it following.
TEST(PeaksWindow, AHiddenWindowDoesNoWork) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const std::vector<double> all = cycles({1, 2, 3, 4});
    std::size_t stored = 600;
    int asked = 0;
    PeaksWindow w(nullptr, [&] {
        ++asked;
        MeasurementView v;
        v.values = std::span<const double>(all.data(), stored);
        v.period = 0.1;
        v.cycleTime = 30.0;
        v.startText = QStringLiteral("run 1");
        return v;
    });
    const auto rows = [&] { return control<QTableWidget>(w, "resultTable")->rowCount(); };
    QTest::qWait(3 * PeaksWindow::kRefreshInterval);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rows(), 0);

    w.show();
    EXPECT_EQ(rows(), 2);
    w.hide();
    stored = 900;
    QTest::qWait(3 * PeaksWindow::kRefreshInterval);
    EXPECT_EQ(rows(), 2);
    // A save holds the row of every cycle stored, shown or not.
    const SampleTable saved = parseSampleFile(w.samplesFileText(folder.file(QStringLiteral("run.qnd"))));
    EXPECT_EQ(saved.rows.size(), 3u);
    EXPECT_EQ(rows(), 3);

    control<QCheckBox>(w, "marksCheck")->setChecked(true);
    stored = 1200;
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 4, 40 * PeaksWindow::kRefreshInterval);
}

TEST(PeaksWindow, SamplesTravelBesideTheDataFile) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString data = folder.file(QStringLiteral("run.qnd"));
    const QString plain = folder.file(QStringLiteral("plain.qnd"));
    QByteArray companion;
    {
        createWindowsHolding({1, 2});
        dialogs->saveNames = {plain};
        mainWindow->saveWithDialog();
        // Without samples the method alone is kept.
        EXPECT_TRUE(parseSampleFile(folder.readFile(QStringLiteral("plain.qnd.samples")).toStdString()).method);

        SampleTable t;
        t.unit = QStringLiteral("mM");
        t.sequence = {{QStringLiteral("Std"), 1.0, 1}, {QStringLiteral("Unknown"), std::nullopt, 1}};
        peaksWindow->session().setSamples(t);
        dialogs->saveNames = {data};
        mainWindow->saveWithDialog();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        // The data file is byte for byte what it is without samples.
        EXPECT_EQ(folder.readFile(QStringLiteral("run.qnd")), folder.readFile(QStringLiteral("plain.qnd")));
        companion = folder.readFile(QStringLiteral("run.qnd.samples"));
        EXPECT_TRUE(companion.startsWith("[Samples]\r\nUnit=mM\r\n[Method]\r\n"));
        EXPECT_TRUE(companion.contains("\r\n[Sequence]\r\nStd\t1\t1\r\n"));
        destroyWindows();
    }
    {
        createWindows();
        mainWindow->onFirstShown();
        dialogs->openNames = {data};
        mainWindow->openWithDialog();
        peaksWindow->refresh();
        EXPECT_EQ(peaksWindow->session().samples().unit, QStringLiteral("mM"));
        ASSERT_EQ(control<QTableWidget>(*peaksWindow, "resultTable")->rowCount(), 2);
        EXPECT_EQ(cell(control<QTableWidget>(*peaksWindow, "resultTable"), 1, PeaksWindow::kSampleColumn),
                  QStringLiteral("Unknown"));
        EXPECT_EQ(control<QTableWidget>(*peaksWindow, "sequenceTable")->rowCount(), 2);

        // Saved again, the samples file reads the same but for the rows the cycles filled.
        dialogs->saveNames = {data};
        mainWindow->saveWithDialog();
        const QByteArray again = folder.readFile(QStringLiteral("run.qnd.samples"));
        const QByteArray sections = again.left(again.indexOf("[Digests]"));
        EXPECT_TRUE(sections.startsWith(companion.left(companion.indexOf("[Digests]"))));
        EXPECT_TRUE(sections.endsWith("[Rows]\r\nStd\t1\r\nUnknown\t\r\n"));
        EXPECT_EQ(parseSampleFile(again.toStdString()).sequence, parseSampleFile(companion.toStdString()).sequence);

        // New forgets them; saving a measurement without samples leaves none of the old ones.
        test::setDataSaved(*mainWindow, true);
        mainWindow->newMeasurement();
        EXPECT_TRUE(peaksWindow->session().samples().empty());
        test::record(*mainWindow).Points.assignValues(cycles({1}), test::record(*mainWindow).Period);
        dialogs->saveNames = {data};
        mainWindow->saveWithDialog();
        const SampleTable left = parseSampleFile(folder.readFile(QStringLiteral("run.qnd.samples")).toStdString());
        EXPECT_TRUE(left.sequence.empty());
        EXPECT_TRUE(
            std::all_of(left.rows.begin(), left.rows.end(), [](const SampleRow& r) { return r == SampleRow{}; }));
        destroyWindows();
    }
}

// Needs no window: the session evaluates the points and drawPeaksPages() draws its results. The
// table is printed on a tall page, on short ones, and where no further page is to be had.
TEST(PeaksWindow, PrintedPagesHoldEveryRow) {
    SampleTable t;
    t.unit = QStringLiteral("mM");
    t.sequence = {
        {QStringLiteral("Std"), 1.0, 2}, {QStringLiteral("Std"), 2.0, 2}, {QStringLiteral("X"), std::nullopt, 2}};
    PeaksSession session;
    session.setSamples(t);
    // Six cycles for three sequence lines of two replicates. The unknown, 1.5, lies between the
    // standards.
    const std::vector<double> all = cycles({1, 1, 2, 2, 1.5, 1.5});
    MeasurementView v;
    v.values = all;
    v.period = 0.1;
    v.cycleTime = 30.0;
    v.unitFactor = 0.001;
    v.decimals = 4;
    session.update(v);
    ASSERT_EQ(session.results().size(), 6u);

    // The tall page has room for the whole table; the short one forces breaks.
    for (int height : {1400, 300}) {
        SCOPED_TRACE(height);
        // The pages stand one below the other in one picture; a new page moves the painter down.
        constexpr int kMostPages = 10;
        // Ten pages high. With a height of 300, page 3 covers the rows of pixels from 600 to 899.
        QImage paper(1000, height * kMostPages, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter p(&paper);
        QFont font = p.font();
        font.setPixelSize(14);
        p.setFont(font);
        int pages = 1;
        // Called by the drawing when a page is full. The shift adds up from page to page, so the
        // drawing can use the same rectangle again and lands one page lower. False means that
        // there is no more paper, which also keeps a runaway drawing within the picture.
        const auto newPage = [&] {
            if (pages == kMostPages) return false;
            ++pages;
            p.translate(0, height);
            return true;
        };
        const int printed = drawPeaksPages(p, QRectF(20, 20, 960, height - 40), newPage, session.results(),
                                           session.summary(), t.unit, session.settings().method());
        p.end();
        // The return value counts table rows, not pages.
        EXPECT_EQ(printed, 6);  // every row, on as many pages as it takes
        if (height > 1000)
            EXPECT_EQ(pages, 1);
        else
            EXPECT_GT(pages, 1);
        // Ink on the last page, where the table ends, and none below it.
        const auto inkBetween = [&](int top, int bottom) {
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 20; x < 980; ++x) ink += paper.pixelColor(x, y).lightness() < 128;
            return ink;
        };
        // For three pages of 300 this looks at 620 to 879, the last page without its margins. The
        // second check, from 900 down, would find a page that was drawn but not counted.
        EXPECT_GT(inkBetween((pages - 1) * height + 20, pages * height - 20), 100);
        EXPECT_EQ(inkBetween(pages * height, paper.height()), 0);
    }
    // Without further pages the table stops where the paper does.
    QImage page(1000, 220, QImage::Format_RGB32);
    QPainter p(&page);
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    // An empty function in place of newPage means that there are no further pages. 180 pixels do
    // not hold the heading and six rows, so fewer rows are reported as printed.
    EXPECT_LT(drawPeaksPages(p, QRectF(20, 20, 960, 180), {}, session.results(), session.summary(), t.unit,
                             session.settings().method()),
              6);
}

TEST(PeaksWindow, CalibrationPlotTicksStandOutsideThePoints) {
    // Round tick values, and none of their labels inside the frame where the points are.
    EXPECT_EQ(calibrationPlotTicks(0.0, 1.0, 4), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    // Ticks are multiples of the step, here 2.5, and not counted from the lower end: -5 and 10 are
    // the next ones outside -3.3 to 9.1. Below, a range of no width gives no ticks.
    EXPECT_EQ(calibrationPlotTicks(-3.3, 9.1, 5), (std::vector<double>{-2.5, 0.0, 2.5, 5.0, 7.5}));
    EXPECT_TRUE(calibrationPlotTicks(1.0, 1.0, 4).empty());

    PeakSummary s;
    // A summary made by hand, with just the fit and the standards, on the line y = 0.1 x.
    s.fit = fitCalibration(CalibrationModel::Linear, std::vector<CalibrationPoint>{{1, 0.1}, {2, 0.2}, {3, 0.3}});
    s.standards = {{1, 0.1}, {2, 0.2}, {3, 0.3}};
    // A 600 dpi page: text measured on the screen would come out a sixth of its size.
    QImage image(2400, 1600, QImage::Format_RGB32);
    // 23622 dots per metre are 600 per inch. The resolution is set before the painter is created,
    // so that fonts in points are scaled to it.
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    // A size in points, not pixels, since only this depends on the resolution: 10 points are about
    // 83 pixels at 600 dpi.
    font.setPointSize(10);
    p.setFont(font);
    drawCalibrationPlot(p, QRectF(image.rect()), s, CalibrationSettings{}, QStringLiteral("mM"));
    // Measured for the image and not for the screen, so it is in the same pixels as the positions
    // compared below.
    const double line = QFontMetricsF(font, &image).height();
    p.end();
    // The frame: the first dark column from the left in the middle row lies beyond the widest label.
    int frameLeft = 0;
    while (frameLeft < image.width() && image.pixelColor(frameLeft, 800).lightness() > 200) ++frameLeft;
    // Starts at the far right, so if no label is found at all the value stays there and the first
    // expectation fails instead of passing for want of ink.
    int labelLeft = image.width();
    // Searches the full height left of the frame. Two columns next to it are left out, as the
    // softened edge of the frame line would otherwise pass for a label.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < frameLeft - 2; ++x)
            if (image.pixelColor(x, y).lightness() < 200) labelLeft = std::min(labelLeft, x);
    // The widest label has to begin more than one line height left of the frame. Labels sized for
    // the screen would be too narrow for that.
    EXPECT_LT(labelLeft, frameLeft - line);  // the y labels, outside the frame and readable in size
    EXPECT_GT(frameLeft, line);
}

TEST(PeaksWindow, EndsWithoutHarmWhileShownWithAnEditInFocus) {
    // The program ends with the window open and the cursor in an edit: the edit loses the focus
    // while the window is taken down, and the window must not take that as an edit of its own
    // (its table and settings are gone by then).
    ScopedSettingsFolder folder;
    const std::vector<double> values = cycles({1, 2});
    // Turned on right before the window is deleted. The function adds it as 0 or 1, so calls made
    // while the window was still in use do not count.
    bool ending = false;
    int askedWhileEnding = 0;
    // Created with new so that the test decides when it ends, while `values` and the two counters
    // still exist for the function to use.
    auto* w = new PeaksWindow(nullptr, [&] {
        askedWhileEnding += ending;
        MeasurementView v;
        v.values = values;
        v.period = 0.1;
        v.cycleTime = 30.0;
        return v;
    });
    w->show();
    w->activateWindow();
    control<QLineEdit>(*w, "startFromEdit")->setFocus();
    // An edit has the focus only in the active window, and activation comes through the event
    // loop. Without the wait and the check, the delete would run with no focus to lose and the
    // test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(control<QLineEdit>(*w, "startFromEdit")->hasFocus());
    ending = true;
    delete w;
    EXPECT_EQ(askedWhileEnding, 0);
}

TEST(PeaksWindow, TheMethodTravelsWithTheMeasurement) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString nernst = folder.file(QStringLiteral("nernst.qnd"));
    const QString linear = folder.file(QStringLiteral("linear.qnd"));
    createWindowsHolding({1, 10, 100, 20});
    SampleTable t;
    t.sequence = {{QStringLiteral("S1"), 1.0, 1},
                  {QStringLiteral("S2"), 10.0, 1},
                  {QStringLiteral("S3"), 100.0, 1},
                  {QStringLiteral("River"), std::nullopt, 1}};
    peaksWindow->setSamples(t);
    control<QComboBox>(*peaksWindow, "modelList")->setCurrentIndex(static_cast<int>(CalibrationModel::Nernstian));
    dialogs->saveNames = {nernst};
    mainWindow->saveWithDialog();
    // Another measurement evaluated with another model afterwards.
    control<QComboBox>(*peaksWindow, "modelList")->setCurrentIndex(static_cast<int>(CalibrationModel::Linear));
    dialogs->saveNames = {linear};
    mainWindow->saveWithDialog();
    EXPECT_EQ(peaksWindow->defaults().calibration.model, CalibrationModel::Linear);

    dialogs->openNames = {nernst};
    mainWindow->openWithDialog();
    peaksWindow->refresh();
    EXPECT_EQ(peaksWindow->session().settings().calibration.model, CalibrationModel::Nernstian);
    EXPECT_EQ(control<QComboBox>(*peaksWindow, "modelList")->currentIndex(),
              static_cast<int>(CalibrationModel::Nernstian));
    EXPECT_EQ(peaksWindow->defaults().calibration.model, CalibrationModel::Linear);  // opening is no choice
    EXPECT_TRUE(test::dataSaved(*mainWindow));

    // Changing the method of the opened measurement is an edit of it.
    control<QComboBox>(*peaksWindow, "polarityList")->setCurrentIndex(static_cast<int>(PeakPolarity::Positive));
    EXPECT_FALSE(test::dataSaved(*mainWindow));
    EXPECT_TRUE(mainWindow->windowTitle().endsWith(u'*'));

    // The method last chosen is what a new measurement starts with.
    EXPECT_EQ(peaksWindow->defaults().evaluation.polarity, PeakPolarity::Positive);
    test::setDataSaved(*mainWindow, true);
    mainWindow->newMeasurement();
    EXPECT_EQ(peaksWindow->session().settings().method(), peaksWindow->defaults().method());
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
    destroyWindows();
}

TEST(PeaksWindow, TypedSamplesSurviveTheRefreshAndBadOnesAreRefused) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const std::vector<double> all = cycles({1, 2, 3});
    PeaksWindow w(nullptr, [&] {
        MeasurementView v;
        v.values = std::span<const double>(all.data(), 2 * 300 + 120);  // stopped inside the third cycle
        v.period = 0.1;
        v.cycleTime = 30.0;
        v.unitFactor = 0.001;
        v.decimals = 4;
        return v;
    });
    control<QTimer>(w, "refreshTimer")->stop();
    w.show();  // shown, the table is up to date at once
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 3);

    // An editor open on a name keeps what is typed in it through the window's refreshes.
    QTableWidgetItem* name = control<QTableWidget>(w, "resultTable")->item(0, PeaksWindow::kSampleColumn);
    control<QTableWidget>(w, "resultTable")->setCurrentItem(name);
    control<QTableWidget>(w, "resultTable")->editItem(name);
    QPointer<QLineEdit> editor = control<QTableWidget>(w, "resultTable")->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Typed"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.refresh());
    QTest::qWait(3 * PeaksWindow::kRefreshInterval);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_EQ(w.session().samples().rows.at(0).name, QStringLiteral("Typed"));

    // A decimal comma reads; a unit typed with the number is refused at the cell.
    control<QTableWidget>(w, "resultTable")->item(0, PeaksWindow::kConcentrationColumn)->setText(QStringLiteral("0,5"));
    EXPECT_EQ(w.session().samples().rows.at(0).concentration, 0.5);
    EXPECT_TRUE(dialogs->errors.isEmpty());
    control<QTableWidget>(w, "resultTable")
        ->item(1, PeaksWindow::kConcentrationColumn)
        ->setText(QStringLiteral("4 mg/L"));
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("\"4 mg/L\" is not a concentration")));
    EXPECT_FALSE(w.session().samples().rows.at(1).concentration);
    QTest::qWait(10);
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 1, PeaksWindow::kConcentrationColumn), QString());
}

TEST(PeaksWindow, WindowsBeyondTheCycleAreCaughtWhereTheyAreSet) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const std::vector<double> values = cycles({1, 2});
    PeaksWindow w(nullptr, [&] {
        MeasurementView v;
        v.values = values;
        v.period = 0.1;
        // Shorter than the 30 s for which the points were made, since only the limits of the
        // baseline windows matter here.
        v.cycleTime = 20.0;
        return v;
    });
    control<QTimer>(w, "refreshTimer")->stop();
    w.refresh();
    // The default end window (27-30 s) lies beyond a 20 s cycle: said above the table.
    EXPECT_FALSE(control<QLabel>(w, "methodWarningLabel")->isHidden());
    EXPECT_EQ(control<QLabel>(w, "methodWarningLabel")->text(),
              QStringLiteral("End baseline 27-30 s lies beyond the 20 s cycle"));
    control<QLineEdit>(w, "endFromEdit")->setText(QStringLiteral("19"));
    control<QLineEdit>(w, "endToEdit")->setText(QStringLiteral("22"));
    // setText() does not emit editingFinished, so the signal is sent by hand. It is sent once,
    // after both edits are filled, so that 19 is not judged together with the old end of 30.
    emit control<QLineEdit>(w, "endToEdit")->editingFinished();
    ASSERT_EQ(dialogs->errors.size(), 1);
    // The wording depends on where the window begins: 27-30 s is entirely outside the 20 s cycle
    // and "lies beyond" it, 19-22 s begins inside and "reaches beyond" it.
    EXPECT_EQ(dialogs->errors[0], QStringLiteral("End baseline 19-22 s reaches beyond the 20 s cycle"));
    // An end exactly at the cycle time is allowed: the warning goes, and the count of errors stays
    // at the one from before.
    control<QLineEdit>(w, "endToEdit")->setText(QStringLiteral("20"));
    emit control<QLineEdit>(w, "endToEdit")->editingFinished();
    EXPECT_TRUE(control<QLabel>(w, "methodWarningLabel")->isHidden());
    EXPECT_EQ(dialogs->errors.size(), 1);
}

TEST(PeaksWindow, EveryMenuHasMnemonicsOfItsOwn) {
    // Alt and a letter reach one item only, in the menu bar and in every menu, Work with Peaks included.
    ScopedSettingsFolder folder;
    createWindows();
    // The letter after the first single ampersand, in lower case because Alt does not distinguish.
    // A doubled one is a literal ampersand and is skipped as a pair: in "Save && &Exit" the search
    // goes on behind the pair and finds e. A caption without a mnemonic gives a null QChar.
    const auto mnemonic = [](const QString& caption) {
        for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2))
            if (caption[i + 1] != u'&') return caption[i + 1].toLower();
        return QChar();
    };
    const auto checkUnique = [&](const QList<QAction*>& actions, const QString& where) {
        // New for each list of actions: a letter may be used again in another menu, since only the
        // items of one open menu compete for it.
        QHash<QChar, QString> taken;
        for (const QAction* a : actions) {
            const QChar key = mnemonic(a->text());
            if (a->isSeparator() || key.isNull()) continue;
            EXPECT_FALSE(taken.contains(key))
                << where.toStdString() << ": " << a->text().toStdString() << " and " << taken.value(key).toStdString();
            taken.insert(key, a->text());
        }
    };
    int menus = 0;
    checkUnique(mainWindow->menuBar()->actions(), QStringLiteral("menu bar"));
    for (const QAction* top : mainWindow->menuBar()->actions()) {
        if (!top->menu()) continue;
        // Counted so that the test cannot pass on a menu bar that is empty or has lost its menus.
        // The loop covers the menus directly in the bar.
        ++menus;
        checkUnique(top->menu()->actions(), top->text());
    }
    EXPECT_GE(menus, 6);
    destroyWindows();
}

TEST(PeaksWindow, UnreadableLinesOfAnOpenedFileAreAGapNotAZero) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString data = folder.file(QStringLiteral("run.qnd"));
    createWindowsHolding({1, 2});
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    // The sixth point of the second cycle, in its start baseline, can no longer be read.
    QByteArray bytes = folder.readFile(QStringLiteral("run.qnd"));
    // 8 is the length of "[Data]" with its line end, so `at` stands on the first point.
    qsizetype at = bytes.indexOf("[Data]\r\n") + 8;
    // Skips the 300 points of the first cycle and five of the second, which leaves `at` on the
    // sixth, 0.5 s into the cycle.
    for (int line = 0; line < 305; ++line) at = bytes.indexOf("\r\n", at) + 2;
    // Only the text of the line is replaced and its line end stays, so the points after it keep
    // their places and the cycles their borders.
    bytes.replace(at, bytes.indexOf("\r\n", at) - at, "x");
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the program opens the file, so that the changed bytes have been written out.
    file.close();

    dialogs->openNames = {data};
    mainWindow->openWithDialog();
    peaksWindow->refresh();
    ASSERT_EQ(control<QTableWidget>(*peaksWindow, "resultTable")->rowCount(), 2);
    EXPECT_EQ(cell(control<QTableWidget>(*peaksWindow, "resultTable"), 0, 10), QString());
    // The remark is on the second cycle alone; the first has none.
    EXPECT_EQ(cell(control<QTableWidget>(*peaksWindow, "resultTable"), 1, 10), QStringLiteral("gap"));
    // The height is still that of concentration 2, 0.01 * 2. A zero in place of the lost point
    // would pull down a baseline that stands at 0.05 and put the height off.
    EXPECT_NEAR(cell(control<QTableWidget>(*peaksWindow, "resultTable"), 1, 5).toDouble(), 0.02, 0.001);
    destroyWindows();
}

TEST(PeaksWindow, WeightingAcceptanceInRedAndResultsForTheLaboratory) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const std::vector<double> all = cycles({1, 2, 4, 3});
    PeaksWindow w(nullptr, [&] {
        MeasurementView v;
        v.values = all;
        v.period = 0.1;
        v.cycleTime = 30.0;
        v.unitFactor = 0.001;
        v.decimals = 4;
        // A start time with its offset from UTC, which must appear unchanged in the exported file.
        v.startText = QStringLiteral("2026-03-14T09:05:00+01:00");
        return v;
    });
    control<QTimer>(w, "refreshTimer")->stop();
    typeSequence(w, {{"A", "1", "1"}, {"B", "2", "1"}, {"C", "4", "1"}, {"River", "", "1"}});
    w.refresh();
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 4);

    control<QComboBox>(w, "weightingList")->setCurrentIndex(1);
    EXPECT_EQ(w.session().settings().calibration.weighting, CalibrationWeighting::InverseX);
    EXPECT_TRUE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("Acceptance: pass")))
        << control<QLabel>(w, "calibrationLabel")->text().toStdString();
    // The colour is written into the text of the label, so its absence shows that nothing is
    // marked as failed.
    EXPECT_FALSE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("#c00000")));
    // Peaks in proportion to c are no Nernstian electrode: the slope fails, in red.
    control<QComboBox>(w, "modelList")->setCurrentIndex(1);
    EXPECT_TRUE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("Acceptance: fail: slope × z")))
        << control<QLabel>(w, "calibrationLabel")->text().toStdString();
    EXPECT_TRUE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("#c00000")));
    // Back to the linear model for the export. The weighting chosen before stays, as "Linear 1/x"
    // in the file shows.
    control<QComboBox>(w, "modelList")->setCurrentIndex(0);

    dialogs->saveNames = {folder.file(QStringLiteral("lims.csv"))};
    control<QPushButton>(w, "saveResultsButton")->click();
    EXPECT_TRUE(dialogs->errors.isEmpty());
    const QByteArray csv = folder.readFile(QStringLiteral("lims.csv"));
    // The file begins with the UTF-8 byte order mark. The literal is split after it because the f
    // of "file" is a hexadecimal digit and would be read as part of the last escape.
    EXPECT_TRUE(
        csv.startsWith("\xEF\xBB\xBF"
                       "file,measured_at,method,sample,type,"))
        << csv.toStdString();
    // The heading and one line for each of the four cycles.
    EXPECT_EQ(csv.count("\r\n"), 5);
    // The name of the method contains a comma and therefore stands in quotes; without them it
    // would take up two columns.
    EXPECT_TRUE(csv.contains(",2026-03-14T09:05:00+01:00,\"Linear 1/x, height\",")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",River,unknown,1,")) << csv.toStdString();
}

TEST(PeaksWindow, SamplesAreEditedInTheTablesAndEveryEditGoesToTheHistory) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Laboratory]\r\nOperator=Anna\r\n");
    const QString data = folder.file(QStringLiteral("day.qnd"));
    createWindowsHolding({1, 2, 4, 3});
    PeaksWindow& w = *peaksWindow;
    w.refresh();
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 4);
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    ASSERT_TRUE(test::dataSaved(*mainWindow));
    const int type = w.rowEditColumn(), dilution = type + 1, excluded = type + 2;
    EXPECT_EQ(control<QTableWidget>(w, "resultTable")->horizontalHeaderItem(excluded)->text(),
              QStringLiteral("Excluded because"));

    // The type is chosen from a list; the choice is taken at once.
    QTableWidgetItem* typeCell = control<QTableWidget>(w, "resultTable")->item(3, type);
    EXPECT_EQ(typeCell->text(), QStringLiteral("Unknown"));
    control<QTableWidget>(w, "resultTable")->setCurrentItem(typeCell);
    control<QTableWidget>(w, "resultTable")->editItem(typeCell);
    auto* list = control<QTableWidget>(w, "resultTable")->viewport()->findChild<QComboBox*>(QStringLiteral("typeList"));
    ASSERT_TRUE(list);
    list->setCurrentIndex(list->findText(QStringLiteral("QC check")));
    emit list->activated(list->currentIndex());
    QTest::qWait(10);
    EXPECT_EQ(w.session().samples().rows.at(3).type, SampleType::QcCheck);
    EXPECT_FALSE(test::dataSaved(*mainWindow)) << "an edit leaves the measurement unsaved";
    // Its nominal concentration, the dilution, and an exclusion with its reason.
    control<QTableWidget>(w, "resultTable")->item(3, PeaksWindow::kConcentrationColumn)->setText(QStringLiteral("3.1"));
    control<QTableWidget>(w, "resultTable")->item(3, dilution)->setText(QStringLiteral("0.5"));
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("\"0.5\" is not a dilution factor")));
    QTest::qWait(10);
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 3, dilution), QStringLiteral("1"))
        << "the refused value is undone";
    control<QTableWidget>(w, "resultTable")->item(3, dilution)->setText(QStringLiteral("10"));
    control<QTableWidget>(w, "resultTable")->item(1, excluded)->setText(QStringLiteral("air bubble"));
    QTest::qWait(10);
    const SampleRow qc = w.session().samples().rows.at(3);
    EXPECT_EQ(qc, (SampleRow{QString(), 3.1, SampleType::QcCheck, 10.0, {}}));
    EXPECT_EQ(w.session().samples().rows.at(1).excluded, QStringLiteral("air bubble"));
    EXPECT_EQ(cell(control<QTableWidget>(w, "resultTable"), 1, excluded), QStringLiteral("air bubble"));
    control<QTableWidget>(w, "resultTable")
        ->item(1, excluded)
        ->setText(QStringLiteral("  "));  // no reason: it counts again
    QTest::qWait(10);
    EXPECT_TRUE(w.session().samples().rows.at(1).excluded.isEmpty());

    // The sequence: type, dilution, pause mark and comment of a line.
    control<QPushButton>(w, "addSequenceButton")->click();
    control<QTableWidget>(w, "sequenceTable")->setItem(0, kSequenceName, new QTableWidgetItem(QStringLiteral("Check")));
    QTest::qWait(10);
    ASSERT_EQ(w.session().samples().sequence.size(), 1u);
    control<QTableWidget>(w, "sequenceTable")->item(0, kSequenceType)->setText(QStringLiteral("QC check"));
    control<QTableWidget>(w, "sequenceTable")->item(0, kSequenceConcentration)->setText(QStringLiteral("2"));
    control<QTableWidget>(w, "sequenceTable")->item(0, kSequenceDilution)->setText(QStringLiteral("5"));
    control<QTableWidget>(w, "sequenceTable")->item(0, kSequencePause)->setCheckState(Qt::Checked);
    control<QTableWidget>(w, "sequenceTable")->item(0, kSequenceComment)->setText(QStringLiteral("from the fridge"));
    QTest::qWait(10);
    EXPECT_EQ(w.session().samples().sequence.at(0), (SequenceEntry{QStringLiteral("Check"), 2.0, 1, SampleType::QcCheck,
                                                                   5.0, true, QStringLiteral("from the fridge")}));

    // The method and the unit, through the controls above the table.
    control<QComboBox>(w, "modelList")
        ->setCurrentIndex(control<QComboBox>(w, "modelList")->findText(QStringLiteral("Nernstian")));
    control<QLineEdit>(w, "unitEdit")->setText(QStringLiteral("mmol/L"));
    emit control<QLineEdit>(w, "unitEdit")->editingFinished();

    // Every committed change is a record, in the order made, read only in the window.
    const QStringList expected = {
        "Cycle 4 type: Unknown → QC check",
        "Cycle 4 nominal concentration:  → 3.1",
        "Cycle 4 dilution: 1 → 10",
        "Cycle 2 exclusion: counted → excluded: air bubble",
        "Cycle 2 exclusion: excluded: air bubble → counted",
        "Sequence line 1 added:  → Check, Unknown, 1 replicate",
        "Sequence line 1 type: Unknown → QC check",
        "Sequence line 1 nominal concentration:  → 2",
        "Sequence line 1 dilution: 1 → 5",
        "Sequence line 1 pause: no → yes",
        "Sequence line 1 comment:  → from the fridge",
        "Method: Calibration: Linear → Nernstian",
        "Concentration unit:  → mmol/L",
    };
    const QTableWidget* history = control<EditHistoryTable>(w, "historyTable");
    ASSERT_EQ(history->rowCount(), expected.size());
    for (int r = 0; r < history->rowCount(); ++r) {
        EXPECT_EQ(cell(history, r, 1), QStringLiteral("Anna"));
        EXPECT_EQ(cell(history, r, 2) + QStringLiteral(": ") + cell(history, r, 3) + QStringLiteral(" → ") +
                      cell(history, r, 4),
                  expected[r]);
        EXPECT_FALSE(history->item(r, 2)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_EQ(history->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Saved and opened again, the history comes back as it was.
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    const QStringList saved = w.session().samples().history;
    EXPECT_TRUE(folder.readFile(QStringLiteral("day.qnd.samples")).contains("\r\n[History]\r\n"));
    mainWindow->newMeasurement();
    EXPECT_EQ(control<EditHistoryTable>(w, "historyTable")->rowCount(), 0);
    dialogs->openNames = {data};
    mainWindow->openWithDialog();
    w.refresh();
    EXPECT_EQ(w.session().samples().history, saved);
    EXPECT_EQ(control<EditHistoryTable>(w, "historyTable")->rowCount(), expected.size());
    EXPECT_EQ(dialogs->errors.size(), 1) << dialogs->errors.join(u'\n').toStdString();

    // A record changed by hand is said when the file is opened and shown in red from there on;
    // saving again writes every line back as it was read.
    QByteArray file = folder.readFile(QStringLiteral("day.qnd.samples"));
    file.replace("excluded: air bubble\tcounted", "excluded: air bubble\texcluded: air");
    folder.writeFile(QStringLiteral("day.qnd.samples"), file);
    mainWindow->newMeasurement();
    dialogs->openNames = {data};
    mainWindow->openWithDialog();
    w.refresh();
    ASSERT_EQ(dialogs->errors.size(), 2);
    EXPECT_TRUE(dialogs->errors[1].contains(QStringLiteral("day.qnd.samples:"))) << dialogs->errors[1].toStdString();
    EXPECT_TRUE(dialogs->errors[1].contains(QStringLiteral("changed outside the program")));
    EXPECT_NE(control<EditHistoryTable>(w, "historyTable")->item(3, 2)->foreground().color(), QColor(Qt::darkRed));
    EXPECT_EQ(control<EditHistoryTable>(w, "historyTable")->item(4, 2)->foreground().color(), QColor(Qt::darkRed));
    EXPECT_EQ(control<EditHistoryTable>(w, "historyTable")->item(10, 2)->foreground().color(), QColor(Qt::darkRed));
    test::setDataSaved(*mainWindow, false);
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    const QByteArray read = file.left(file.indexOf("[Digests]"));
    const QByteArray again = folder.readFile(QStringLiteral("day.qnd.samples"));
    EXPECT_TRUE(again.startsWith(read));
    // The history no longer matched the digest kept with it: saving does not pass that off as the
    // program's, it is a record of its own before the new digests.
    const QByteArray added = again.mid(read.size());
    EXPECT_TRUE(added.contains("\tday.qnd.samples [History] changed outside the program\t")) << added.toStdString();
    EXPECT_LT(added.indexOf("changed outside"), added.indexOf("[Digests]"));
    destroyWindows();
}

// What the results stand on is checked when the file is opened: a change by hand is told in the
// window by file and section, and saving makes it a record of the history, never repairs it.
TEST(PeaksWindow, ARecordChangedOutsideTheProgramIsToldAndKeptInTheHistory) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString data = folder.file(QStringLiteral("day.qnd"));
    createWindowsHolding({1, 2, 4});
    PeaksWindow& w = *peaksWindow;
    w.refresh();
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    const auto reopen = [&] {
        mainWindow->newMeasurement();
        dialogs->openNames = {data};
        mainWindow->openWithDialog();
        w.refresh();
    };
    reopen();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
    EXPECT_TRUE(control<QLabel>(w, "recordLabel")->isHidden()) << "a bound record needs no word";

    QByteArray samples = folder.readFile(QStringLiteral("day.qnd.samples"));
    samples.replace("[Rows]\r\n\t\r\n", "[Rows]\r\n\t\tunknown\t\tbubble\r\n");
    folder.writeFile(QStringLiteral("day.qnd.samples"), samples);
    reopen();
    const QString told = QStringLiteral(
        "day.qnd.samples [Rows] was changed outside the program: it does not match the digest kept with the "
        "measurement");
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_EQ(dialogs->errors[0], told);
    EXPECT_EQ(control<QLabel>(w, "recordLabel")->text(), told);
    EXPECT_FALSE(control<QLabel>(w, "recordLabel")->isHidden());
    EXPECT_EQ(w.session().samples().rows.at(0).excluded, QStringLiteral("bubble")) << "read as it stands";

    test::setDataSaved(*mainWindow, false);
    dialogs->saveNames = {data};
    mainWindow->saveWithDialog();
    ASSERT_EQ(w.session().samples().history.size(), 1);
    EXPECT_TRUE(w.session().samples().history[0].contains(
        QStringLiteral("\tday.qnd.samples [Rows] changed outside the program\t")));
    EXPECT_TRUE(control<QLabel>(w, "recordLabel")->isHidden());
    reopen();
    EXPECT_EQ(dialogs->errors.size(), 1) << "saved with the change told, the record is bound again";
    EXPECT_EQ(w.session().recordCheck().state, RecordCheck::State::Bound);

    // A samples file of an older copy of the program reads as before, said to be unbound.
    samples = folder.readFile(QStringLiteral("day.qnd.samples"));
    folder.writeFile(QStringLiteral("day.qnd.samples"), samples.left(samples.indexOf("[Digests]")));
    reopen();
    EXPECT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(control<QLabel>(w, "recordLabel")->text().contains(QStringLiteral("keeps no digests")));
    destroyWindows();
}
