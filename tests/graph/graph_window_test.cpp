// The graphs in the main window: redraw timer, layout with the valve graph, zoom and cursor
// through the mouse handlers, the colours dialog, and a picture of a measurement on the
// simulated rig.
#include "analysis/peaks_window.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/numbers.h"
#include "graph/graph_colors_dialog.h"
#include "graph/paint_box.h"
#include "graph/signal_graph.h"
#include "graph/zoom_cursor.h"
#include "instrument/device_setup_window.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_run.h"
#include "measurement/run_control.h"
#include "reference_drawing.h"
#include "tests/app/window_controls.h"
#include "tests/instrument/window_rig.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using quendra::test::control;
using quendra::test::differingPixels;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

// Gives each case a fresh set of windows. The settings folder and the scripted dialogs are
// members, so they are in place before SetUp creates the windows and are still there while
// TearDown destroys them. Cases drive the window through its mouse handlers and edits, and read
// the result from the view, the record, the panels and the canvas.
class GraphWindow : public ::testing::Test {
protected:
    void SetUp() override {
        quendra::createWindows();
        form = mainWindow;
        // Called by hand, because a case need not show the window to work with it.
        form->onFirstShown();
    }
    void TearDown() override { quendra::destroyWindows(); }

    /// The setting of the zoom example: a 400 x 164 signal graph, 0..100 s and 0..100 mV.
    void zoomExampleAxes() {
        // The box gets its size before the axes are applied, because the scales follow from it:
        // 400 pixels over 100 s make 4 pixels per second, and 164 pixels over 0.1 V make 1640
        // pixels per volt. The zoom cases calculate with these numbers, so they are checked here.
        test::signalGraphBox(*form)->setGeometry(test::signalGraphBox(*form)->x(), test::signalGraphBox(*form)->y(),
                                                 400, 164);
        test::applyAxes(*form);
        ASSERT_DOUBLE_EQ(test::view(*form).XScale, 4.0);
        ASSERT_DOUBLE_EQ(test::view(*form).YScale, 1640.0);
        ASSERT_EQ(test::record(*form).TimeDecimals, 3);
        ASSERT_EQ(test::record(*form).SignalDecimals, 3);
    }

    // Times are in seconds and values in volts. This only fills the record; a case that needs the
    // picture calls drawGraph afterwards.
    void setPoints(const std::vector<double>& times, const std::vector<double>& values) {
        test::record(*form).Points.assign(times, values);
    }

    // The order is time minimum, time maximum, signal minimum, signal maximum, and the expected
    // lists in the cases follow it.
    QStringList axisTexts() const {
        return {test::timeMinEdit(*form)->text(), test::timeMaxEdit(*form)->text(), test::signalMinEdit(*form)->text(),
                test::signalMaxEdit(*form)->text()};
    }

    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    MainWindow* form = nullptr;
};

}  // namespace

TEST_F(GraphWindow, ZoomWorkedExampleZoomInsideZoomAndBack) {
    zoomExampleAxes();
    const QStringList typed = axisTexts();
    ASSERT_EQ(typed, QStringList({"0", "100", "0", "100"}));

    // Pixels turn into axis values through the scales, with y counted from the bottom of the box:
    // x 100 is 100 / 4 = 25 s, and y 20 is (164 - 20) / 1640 = 0.087805 V, shown as 87.805 mV.
    test::signalGraphMouseDown(*form, Qt::RightButton, 100, 20);
    EXPECT_EQ(test::statusStatePanel(*form)->text(), "Zoom");
    EXPECT_EQ(test::statusTimePanel(*form)->text(), "25.0000 s");
    EXPECT_EQ(test::statusSignalPanel(*form)->text(), "87.805 mV");
    EXPECT_EQ(control<StatusPanel>(*form, QStringLiteral("Panel9"))->text(), "");
    test::signalGraphMouseMove(*form, 150, 50);
    EXPECT_EQ(test::statusTimePanel(*form)->text(), "37.500 s");  // one decimal fewer than at the press
    test::signalGraphMouseMove(*form, 200, 80);
    test::signalGraphMouseUp(*form, Qt::RightButton, 200, 80);
    // The press gives the left and upper bounds, the release the right and lower ones: 200 / 4 =
    // 50 s and (164 - 80) / 1640 = 0.05122 V. The new bounds are written into the edits as text
    // with three decimals.
    EXPECT_EQ(axisTexts(), QStringList({"25.000", "50.000", "51.220", "87.805"}));
    EXPECT_TRUE(test::view(*form).Zoomed);
    EXPECT_FALSE(test::view(*form).Zooming);
    EXPECT_EQ(test::statusStatePanel(*form)->text(), "Zoom");
    // The read-outs belong to the drag and are cleared at its end, while the state panel goes on
    // showing the zoom.
    for (StatusPanel* p : {test::statusTimePanel(*form), control<StatusPanel>(*form, QStringLiteral("Panel7")),
                           test::statusSignalPanel(*form), control<StatusPanel>(*form, QStringLiteral("Panel9"))})
        EXPECT_EQ(p->text(), "");
    EXPECT_TRUE(test::redrawTimer(*form)->isActive());  // the text changes asked for one redraw

    // A zoom inside the zoom keeps the texts saved before the first one.
    test::applyAxes(*form);
    // The axis now runs from 25 to 50 s, so 400 pixels give 16 pixels per second and x 200 is 25 +
    // 200 / 16 = 37.5 s. Without applying the axes first, the handlers would still calculate with
    // the scale of the full axis.
    test::signalGraphMouseDown(*form, Qt::RightButton, 0, 0);
    test::signalGraphMouseMove(*form, 200, 82);
    test::signalGraphMouseUp(*form, Qt::RightButton, 200, 82);
    EXPECT_EQ(test::timeMinEdit(*form)->text(), "25.000");
    EXPECT_EQ(test::timeMaxEdit(*form)->text(), "37.500");
    // This is the text typed before the first zoom, not the 50.000 that the first zoom wrote. One
    // double click can therefore leave both zooms at once.
    EXPECT_EQ(test::view(*form).SavedXMaxText, "100");

    test::signalGraphDoubleClick(*form);
    EXPECT_EQ(axisTexts(), typed);
    EXPECT_FALSE(test::view(*form).Zoomed);
    EXPECT_EQ(test::statusStatePanel(*form)->text(), "");
}

TEST(GraphWindowEqualBounds, NoReadOutOrZoomThroughAnAxisWithoutScale) {
    // A settings file edited by hand: both time bounds 5 from the start, so the time axis never
    // had a scale.
    ScopedSettingsFolder folder;
    // The file has to be there before the windows are created, so this case does without the
    // fixture, whose SetUp creates them first.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Setup]\r\nX min=5\r\nX max=5\r\n");
    ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    MainWindow* form = mainWindow;
    form->onFirstShown();
    test::applyAxes(*form);
    // Equal bounds leave no range to divide the width by, and the scale stays 0. Turning a pixel
    // into a time with it would divide by zero, which is why the edits are searched for INF below.
    ASSERT_EQ(test::view(*form).XScale, 0.0);
    // With points present, a missing cursor must come from the missing scale and not from an empty
    // record.
    test::record(*form).Points.assign({0, 1}, {0.01, 0.02});

    // A complete drag with the right button would zoom, and a press of the left one would set the
    // cursor. Both have to be refused, leaving flags, edits and panels as they were.
    test::signalGraphMouseDown(*form, Qt::RightButton, 100, 20);
    test::signalGraphMouseMove(*form, 200, 80);
    test::signalGraphMouseUp(*form, Qt::RightButton, 200, 80);
    test::signalGraphMouseDown(*form, Qt::LeftButton, 100, 20);
    EXPECT_FALSE(test::view(*form).Zooming);
    EXPECT_FALSE(test::view(*form).Zoomed);
    EXPECT_FALSE(test::view(*form).CursorShown);
    for (const QLineEdit* e :
         {test::timeMinEdit(*form), test::timeMaxEdit(*form), test::signalMinEdit(*form), test::signalMaxEdit(*form)})
        EXPECT_FALSE(e->text().contains(QStringLiteral("INF"))) << e->text().toStdString();
    EXPECT_EQ(QStringList({test::timeMinEdit(*form)->text(), test::timeMaxEdit(*form)->text()}),
              QStringList({"5", "5"}));
    for (const StatusPanel* p : {test::statusStatePanel(*form), test::statusTimePanel(*form),
                                 test::statusSignalPanel(*form), control<StatusPanel>(*form, QStringLiteral("Panel9"))})
        EXPECT_EQ(p->text(), "");
    quendra::destroyWindows();
}

TEST_F(GraphWindow, DragLeftUpOrWithoutMovingDoesNotZoom) {
    zoomExampleAxes();
    const QStringList typed = axisTexts();
    // Seen from the press at 100,20, the first release lies to the left, the second above, and the
    // third on the same pixel. A zoom needs a release to the right of the press and below it.
    const struct { int x, y; } releases[] = {{50, 80}, {200, 10}, {100, 20}};
    for (const auto& r : releases) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        test::signalGraphMouseDown(*form, Qt::RightButton, 100, 20);
        test::signalGraphMouseMove(*form, r.x, r.y);
        test::signalGraphMouseUp(*form, Qt::RightButton, r.x, r.y);
        EXPECT_EQ(axisTexts(), typed);
        EXPECT_FALSE(test::view(*form).Zoomed);
        // The text written at the press stays, even though the release zoomed nothing; the Zoomed
        // flag is what tells the two apart.
        EXPECT_EQ(test::statusStatePanel(*form)->text(), "Zoom");
    }
    // A release without a drag in progress does nothing.
    test::signalGraphMouseUp(*form, Qt::RightButton, 300, 100);
    EXPECT_EQ(axisTexts(), typed);
}

TEST_F(GraphWindow, FocusRectangleFollowsTheDragAndLeavesNoTrace) {
    zoomExampleAxes();
    // A copy of its own, since the canvas goes on being drawn on.
    const QImage before = test::signalGraphBox(*form)->canvas().copy();
    test::signalGraphMouseDown(*form, Qt::RightButton, 100, 20);
    EXPECT_EQ(test::signalGraphBox(*form)->canvas(), before);  // nothing drawn at the press
    test::signalGraphMouseMove(*form, 150, 60);
    test::signalGraphMouseMove(*form, 220, 90);
    // The outline from 100,20 to 220,90 is about 380 pixels long, so the limit of 50 also admits
    // one that changes only some of the pixels along it.
    EXPECT_GT(differingPixels(test::signalGraphBox(*form)->canvas(), before), 50);
    test::signalGraphMouseMove(*form, 100, 20);  // back to the press: the rectangle is empty again
    // Comparing the whole canvas also finds remains of the two earlier rectangles, so each move
    // must have erased the one before it.
    EXPECT_EQ(test::signalGraphBox(*form)->canvas(), before);
}

TEST_F(GraphWindow, CursorOnTheNearestPointWhileStopped) {
    setPoints({0, 50, 100}, {0.02, 0.05, 0.08});
    form->drawGraph();
    const QImage drawn = test::signalGraphBox(*form)->canvas().copy();
    const int h = test::signalGraphBox(*form)->height();
    // The column of the point at 50 s. It is calculated from the view's scale because this case
    // keeps the box size of the layout instead of the 400 pixels of the zoom example.
    const int x50 = quendra::roundToInt(50 * test::view(*form).XScale);

    // The click misses the point by a few pixels on purpose. The panels must show the point
    // itself, index 1 counted from 0, and not the position of the mouse.
    test::signalGraphMouseDown(*form, Qt::LeftButton, x50 + 3, h / 2 + 7);
    EXPECT_EQ(control<StatusPanel>(*form, QStringLiteral("Panel9"))->text(), "1");
    EXPECT_EQ(test::statusTimePanel(*form)->text(), "50.000 s");
    EXPECT_EQ(test::statusSignalPanel(*form)->text(), "50.000 mV");
    EXPECT_DOUBLE_EQ(test::view(*form).CursorValue, 0.05);
    EXPECT_TRUE(test::view(*form).CursorShown);
    // The cross sits on the point's own pixel. Its y is subtracted from the height because the
    // canvas counts downwards while the signal grows upwards.
    EXPECT_EQ(test::view(*form).CursorX, x50);
    EXPECT_EQ(test::view(*form).CursorY, h - quendra::roundToInt(0.05 * test::view(*form).YScale));
    EXPECT_EQ(differingPixels(test::signalGraphBox(*form)->canvas(), drawn), 21);
    const QImage withCross = test::signalGraphBox(*form)->canvas().copy();

    // Another click on the same point erases the old cross and draws it again.
    test::signalGraphMouseDown(*form, Qt::LeftButton, x50, h / 2);
    EXPECT_EQ(test::signalGraphBox(*form)->canvas(), withCross);

    // Paused or running: no cursor.
    for (quendra::RunStates state : {quendra::kPaused, quendra::kRunning}) {
        // The signal is emitted directly, so the window takes on the state without a measurement
        // running. The click in the lower left corner is nearest to the point at 0 s; if it were
        // accepted, the panel would change from 1 to 0.
        emit test::measurementRun(*form)->stateChanged(state);
        test::signalGraphMouseDown(*form, Qt::LeftButton, 0, h);
        EXPECT_EQ(control<StatusPanel>(*form, QStringLiteral("Panel9"))->text(), "1");
    }
    // Back to the state in which the cross was set, for the double click that follows.
    emit test::measurementRun(*form)->stateChanged(quendra::kStopped);

    // A double click clears the panels and redraws without the cross.
    test::signalGraphDoubleClick(*form);
    EXPECT_FALSE(test::view(*form).CursorShown);
    EXPECT_EQ(control<StatusPanel>(*form, QStringLiteral("Panel9"))->text(), "");
    EXPECT_EQ(test::signalGraphBox(*form)->canvas(), drawn);
}

TEST_F(GraphWindow, CursorWithOnePointAndWithoutPoints) {
    // The record is still empty, so there is no point that the cursor could go to.
    test::signalGraphMouseDown(*form, Qt::LeftButton, 10, 10);
    EXPECT_FALSE(test::view(*form).CursorShown);
    setPoints({30}, {0.07});
    form->drawGraph();
    // With a single point there is nothing to compare distances with, and the click has to settle
    // on index 0.
    test::signalGraphMouseDown(*form, Qt::LeftButton, 400, 300);
    EXPECT_EQ(control<StatusPanel>(*form, QStringLiteral("Panel9"))->text(), "0");
    EXPECT_TRUE(test::view(*form).CursorShown);
}

TEST_F(GraphWindow, ValveGraphLayoutFollowsTheProgram) {
    test::cycleTimeEdit(*form)->setText("60");
    // Programs for two valves: boxes 1 and 2 are to appear and box 3 is to stay hidden.
    test::valveProgramEdit(*form)->setPlainText("V1=10,20,SA\nV2=0,5,3*(5,5)");
    test::showValvesBox(*form)->setChecked(true);
    form->drawGraph();
    const int frame = control<PaintBox>(*form, QStringLiteral("PaintBox1"))->height();
    EXPECT_FALSE(test::valveGraphBox(*form)->isHidden());
    EXPECT_EQ(test::valveGraphBox(*form)->height(), 30);
    // Showing the valve graph moves the signal graph down by 36 pixels, from 48 to 84, and takes
    // the same 36 from its height, frame - 28 against frame - 64. Its lower edge therefore stays
    // at frame + 20 in both layouts, and a change to one of these numbers needs the matching
    // change in the other.
    EXPECT_EQ(test::signalGraphBox(*form)->y(), 84);
    EXPECT_EQ(test::signalGraphBox(*form)->height(), frame - 76 + 12);
    EXPECT_EQ(control<QLabel>(*form, QStringLiteral("Label5"))->y(), 80);
    EXPECT_FALSE(quendra::test::valveBox(*form, 1)->isHidden());
    EXPECT_EQ(quendra::test::valveBox(*form, 1)->y(), 48);
    EXPECT_FALSE(quendra::test::valveBox(*form, 2)->isHidden());
    EXPECT_EQ(quendra::test::valveBox(*form, 2)->y(), 62);
    EXPECT_TRUE(quendra::test::valveBox(*form, 3)->isHidden());
    // The signal graph is scaled for the height the layout gave it.
    EXPECT_DOUBLE_EQ(test::view(*form).YScale, test::signalGraphBox(*form)->height() / 0.1);
    EXPECT_EQ(test::signalGraphBox(*form)->canvas().height(), test::signalGraphBox(*form)->height());

    test::showValvesBox(*form)->setChecked(false);
    form->drawGraph();
    EXPECT_TRUE(test::valveGraphBox(*form)->isHidden());
    EXPECT_EQ(test::signalGraphBox(*form)->y(), 48);
    EXPECT_EQ(test::signalGraphBox(*form)->height(), frame - 28);
    // Hiding the valve graph makes the box higher again, so the scale has to be calculated anew:
    // the divisor 0.1 is the signal range of 100 mV in volts.
    EXPECT_DOUBLE_EQ(test::view(*form).YScale, test::signalGraphBox(*form)->height() / 0.1);
    for (auto* box : test::valveBoxes(*form)) EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(test::record(*form).StopValves, 1);  // the program still runs
}

TEST_F(GraphWindow, ZeroMarkAndUnitLabel) {
    // With bounds of -50 and 50 mV the zero lies inside the axis, 0.05 V below the upper edge. The
    // label is placed 6 pixels higher than that line.
    test::signalMinEdit(*form)->setText("-50");
    test::signalMaxEdit(*form)->setText("50");
    form->drawGraph();
    EXPECT_FALSE(control<QLabel>(*form, QStringLiteral("Label9"))->isHidden());
    const int zeroY = test::signalGraphBox(*form)->y() + quendra::roundToInt(0.05 * test::view(*form).YScale);
    EXPECT_EQ(control<QLabel>(*form, QStringLiteral("Label9"))->y(), zeroY - 6);
    EXPECT_EQ(control<QLabel>(*form, QStringLiteral("Label11"))->text(), "mV");
    // A minimum of 0 puts the zero on the lower edge, where the mark is not shown.
    test::signalMinEdit(*form)->setText("0");
    form->drawGraph();
    EXPECT_TRUE(control<QLabel>(*form, QStringLiteral("Label9"))->isHidden());
}

TEST_F(GraphWindow, RedrawRequestsCoalesceAndPaintingSettles) {
    form->requestRedraw();
    QTest::qWait(50);
    // A second request while one is pending does not restart the timer (on a loaded machine the
    // first may already have been served, and then the second rightly starts a new one).
    const bool pending = test::redrawTimer(*form)->isActive();
    // Read before the second request. A restarted timer would have more time left than this, an
    // untouched one has the same or less.
    const int remaining = test::redrawTimer(*form)->remainingTime();
    form->requestRedraw();
    if (pending) {
        EXPECT_LE(test::redrawTimer(*form)->remainingTime(), remaining);
    }
    // Together with the first wait, 200 ms have now passed since the first request, by which time
    // the redraw must have been served.
    QTest::qWait(150);
    EXPECT_FALSE(test::redrawTimer(*form)->isActive());

    // A shown window repaints its frame, which asks for a redraw, which must not make the frame
    // repaint again. A loop would paint every redraw interval for ever; a loaded machine only
    // delays the first paints, so painting has settled once a quiet stretch has passed.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Counts the paint events of the frame and returns false, so that each event still reaches the
    // widget and the painting under test goes on as usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    control<PaintBox>(*form, QStringLiteral("PaintBox1"))->installEventFilter(&counter);
    bool settled = false;
    // Up to 20 stretches of 600 ms, ending with the first one without a paint. The timer must be
    // idle as well, because a pending redraw could still bring on the next paint.
    for (int attempt = 0; attempt < 20 && !settled; ++attempt) {
        counter.paints = 0;
        QTest::qWait(600);
        settled = counter.paints == 0 && !test::redrawTimer(*form)->isActive();
    }
    EXPECT_TRUE(settled);
}

TEST_F(GraphWindow, ChosenColourDrawsAtOnceAndIsSavedOnlyByClose) {
    setPoints({0, 50, 100}, {0.02, 0.05, 0.08});
    // The scripted chooser answers the next request with this colour.
    dialogs->nextColor = QColor(255, 0, 0);
    control<QPushButton>(*graphColorsDialog, "Button4")->click();
    // Colours are stored as numbers with red in the lowest byte and blue in the highest, so pure
    // red is 255 and pure blue 16711680.
    EXPECT_EQ(graphColorsDialog->colors().SignalLine, 255u);
    // The one choice recolours two samples, Shape5 and Shape6.
    EXPECT_EQ(control<ColorShape>(*graphColorsDialog, "Shape5")->penColor(), QColor(255, 0, 0));
    EXPECT_EQ(control<ColorShape>(*graphColorsDialog, "Shape6")->penColor(), QColor(255, 0, 0));
    dialogs->nextColor = QColor();  // the chooser cancelled: the colour stays
    control<QPushButton>(*graphColorsDialog, "Button8")->click();
    EXPECT_EQ(graphColorsDialog->colors().Bkg, 16777215u);

    test::trigger(*form, "Graphsetup1");
    EXPECT_TRUE(test::redrawTimer(*form)->isActive());
    form->drawGraph();
    const QImage& canvas = test::signalGraphBox(*form)->canvas();
    // At 25 s the column cuts the line halfway between the points at 0 and 50 s. Searching its
    // full height saves calculating where exactly the line crosses it.
    const int x = quendra::roundToInt(25 * test::view(*form).XScale);
    int red = 0;
    for (int y = 0; y < canvas.height(); ++y) red += canvas.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 0);

    // The signal line's colour is stored under the key Capacitance. Its absence here shows that
    // the choice, although already drawn, has not been written; the click on Button1 then writes
    // the whole section, unchanged defaults included.
    EXPECT_FALSE(folder.readFile("quendra.ini").contains("Capacitance"));
    control<QPushButton>(*graphColorsDialog, "Button1")->click();
    const QByteArray ini = folder.readFile("quendra.ini");
    EXPECT_TRUE(ini.contains("[Colors]"));
    EXPECT_TRUE(ini.contains("Capacitance=255"));
    EXPECT_TRUE(ini.contains("Potential=65280"));
    EXPECT_TRUE(ini.contains("Valve Bkg=16777215"));
}

TEST_F(GraphWindow, PeakMarksFollowTheSwitchAndNewCycles) {
    // One 30 s cycle at 100 ms on the 0..100 s, 0..100 mV axes: a Gaussian peak of 10 mV at 13 s
    // on a 50 mV baseline.
    test::periodEdit(*form)->setText(QStringLiteral("100"));
    // Chosen by its text, so the case doesn't depend on the order of the units in the list.
    test::periodUnitCombo(*form)->setCurrentIndex(test::periodUnitCombo(*form)->findText(QStringLiteral("ms")));
    test::cycleTimeEdit(*form)->setText(QStringLiteral("30"));
    const auto cycle = [] {
        std::vector<double> v;
        // 300 samples of 0.1 s fill the 30 s cycle. The peak has a standard deviation of 1 s and
        // reaches 0.06 V at 13 s; at 20 s, seven deviations later, the signal is back on the
        // baseline for all practical purposes.
        for (int i = 0; i < 300; ++i) v.push_back(0.05 + 0.01 * std::exp(-(i * 0.1 - 13.0) * (i * 0.1 - 13.0) / 2));
        return v;
    };
    test::record(*form).Points.assignValues(cycle(), test::record(*form).Period);
    form->drawGraph();
    const QImage& canvas = test::signalGraphBox(*form)->canvas();
    // Looks up the pixel for a time and a signal with the same scales the drawing uses. The canvas
    // is held by reference, so each call sees the latest redraw.
    const auto pixelAt = [&](double t, double v) {
        return canvas.pixel(quendra::roundToInt(t * test::view(*form).XScale),
                            canvas.height() - quendra::roundToInt(v * test::view(*form).YScale));
    };
    const QRgb mark = quendra::colorFromValue(quendra::peakMarkColor(graphColorsDialog->colors())).rgb();
    const auto marked = [&](const char* what) {
        SCOPED_TRACE(what);
        // The signal line passes through the baseline pixel too, so the comparison is with the
        // colour of the mark and not merely with the background.
        return std::pair{pixelAt(13.0, 0.06) == mark, pixelAt(20.0, 0.05) == mark};  // apex, baseline
    };
    EXPECT_EQ(marked("switch off"), std::pair(false, false));

    // The timer is stopped before each step, so that finding it active afterwards proves that this
    // very step asked for the redraw.
    test::redrawTimer(*form)->stop();
    control<QCheckBox>(*peaksWindow, "marksCheck")->setChecked(true);
    EXPECT_TRUE(test::redrawTimer(*form)->isActive());  // the switch asks for a redraw
    form->drawGraph();
    EXPECT_EQ(marked("switch on"), std::pair(true, true));

    // A cycle more: the new peak is evaluated and the graph asked to draw its mark.
    test::redrawTimer(*form)->stop();
    std::vector<double> two = cycle();
    for (double v : cycle()) two.push_back(v);
    test::record(*form).Points.assignValues(two, test::record(*form).Period);
    EXPECT_TRUE(peaksWindow->refresh());
    EXPECT_TRUE(test::redrawTimer(*form)->isActive());
    form->drawGraph();
    // The second cycle starts at 30 s, which puts its apex at 30 + 13 = 43 s.
    EXPECT_EQ(pixelAt(43.0, 0.06), mark);

    test::redrawTimer(*form)->stop();
    control<QCheckBox>(*peaksWindow, "marksCheck")->setChecked(false);
    EXPECT_TRUE(test::redrawTimer(*form)->isActive());
    form->drawGraph();
    EXPECT_EQ(marked("switched off again"), std::pair(false, false));
    EXPECT_NE(pixelAt(43.0, 0.06), mark);

    // Peaks that change while the switch is off leave the graph alone.
    test::redrawTimer(*form)->stop();
    // Going back to one cycle takes a peak away, so refresh has a change to report, yet with the
    // switch off it must not start the timer.
    test::record(*form).Points.assignValues(cycle(), test::record(*form).Period);
    EXPECT_TRUE(peaksWindow->refresh());
    EXPECT_FALSE(test::redrawTimer(*form)->isActive());
}

TEST(GraphColorsDialog, DefaultsAndStoredColours) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    EXPECT_EQ(graphColorsDialog->windowTitle(), "Graph colors");
    // As numbers with red lowest, the defaults are black 0, white 16777215, blue 16711680, green
    // 65280 and grey 8421504, which is 128 in each part.
    EXPECT_EQ(graphColorsDialog->colors().ValveLine, 0u);
    EXPECT_EQ(graphColorsDialog->colors().ValveBkg, 16777215u);
    EXPECT_EQ(graphColorsDialog->colors().SignalLine, 16711680u);
    EXPECT_EQ(graphColorsDialog->colors().CurrentLine, 65280u);
    EXPECT_EQ(graphColorsDialog->colors().PumpLine, 8421504u);
    EXPECT_EQ(graphColorsDialog->colors().Bkg, 16777215u);
    EXPECT_EQ(control<ColorShape>(*graphColorsDialog, "Shape2")->brushColor(), QColor(255, 255, 255));
    EXPECT_EQ(control<ColorShape>(*graphColorsDialog, "Shape9")->penColor(), QColor(128, 128, 128));
    // The dialog is created anew after the file is written, so that the stored colours are read.
    quendra::destroyWindows();

    folder.writeFile("quendra.ini", "[Colors]\r\nValves=255\r\nBkg=0\r\nPump=65280\r\n");
    quendra::createWindows();
    EXPECT_EQ(graphColorsDialog->colors().ValveLine, 255u);
    EXPECT_EQ(graphColorsDialog->colors().Bkg, 0u);
    EXPECT_EQ(graphColorsDialog->colors().PumpLine, 65280u);
    EXPECT_EQ(graphColorsDialog->colors().SignalLine, 16711680u);  // missing keys keep the defaults
    EXPECT_EQ(control<ColorShape>(*graphColorsDialog, "Shape3")->penColor(), QColor(255, 0, 0));
    // Closed with the close box: nothing is written.
    dialogs->nextColor = QColor(0, 0, 255);
    control<QPushButton>(*graphColorsDialog, "Button2")->click();
    graphColorsDialog->reject();
    quendra::destroyWindows();
    // The file is read after the windows are gone, so a write during their destruction would be
    // noticed as well. 16711680 is the blue chosen above.
    EXPECT_FALSE(folder.readFile("quendra.ini").contains("Valves=16711680"));
}

TEST(GraphPicture, MeasurementOfFlowInjectionPeaksOnTheSimulatedRig) {
    quendra::SimulatorSettings settings;
    settings.accessDelay = 1e-6;
    quendra::test::WindowRig env(settings);
    quendra::createWindows();
    MainWindow& form = *mainWindow;
    // The burst clock is tied to the rig's clock, so both count the same time. The function refers
    // to env, which is why it is replaced by an empty one before the case ends.
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
    test::periodEdit(form)->setText("100");
    test::dampingEdit(form)->setText("300");
    test::dampingUnitCombo(form)->setCurrentIndex(1);  // ms
    test::cycleTimeEdit(form)->setText("30");
    test::pumpProgramEdit(form)->setText("50");
    test::valveProgramEdit(form)->setPlainText("V1=2,3");
    test::showValvesBox(form)->setChecked(true);
    test::showPumpBox(form)->setChecked(true);
    test::infoTextEdit(form)->setPlainText("Flow-injection peaks on the simulated rig");
    form.resize(900, 620);
    form.show();
    form.onFirstShown();
    form.run();
    ASSERT_EQ(form.runState(), quendra::kRunning);
    // The loop measures time on the rig's clock and not on the computer's, so it lasts 95 s of the
    // measurement. At 100 ms per point that makes about 950 points, and the limit of 900 leaves
    // some margin.
    const double start = env.clock->now();
    while (env.clock->now() - start < 95.0) form.acquisitionTick();
    EXPECT_GT(test::record(form).Points.count(), 900);
    // Copied before drawGraph, which draws over the line that grew tick by tick.
    const QImage live = test::signalGraphBox(form)->canvas().copy();
    // The live line and a full redraw of the same points are the same picture.
    form.drawGraph();
    EXPECT_EQ(differingPixels(test::signalGraphBox(form)->canvas(), live), 0);
    EXPECT_FALSE(test::valveGraphBox(form)->isHidden());

    // Lets pending redraws and paints run before the window is captured.
    QTest::qWait(300);
    const QString path = QDir(QUENDRA_PICTURE_DIR).filePath("graph-measurement.png");
    EXPECT_TRUE(form.grab().save(path)) << path.toStdString();
    form.stop();
    quendra::setBurstWallClockForTesting({});
    quendra::destroyWindows();
}
