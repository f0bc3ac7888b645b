// The Peaks window offscreen, and the samples file beside the data file through the program's
// own Save and Open.
#include "analysis/calibration_plot.h"
#include "analysis/peaks_page.h"
#include "analysis/peaks_window.h"
#include "app/forms.h"
#include "app/sdimain.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

namespace {

/// Cycles of 30 s at 100 ms, each with a Gaussian peak of 10 mV per unit of `concentrations[k]`.
std::vector<double> cycles(const std::vector<double>& concentrations) {
    std::vector<double> v;
    for (double c : concentrations)
        for (int i = 0; i < 300; ++i) {
            const double t = i * 0.1 - 13.0;
            v.push_back(0.05 + 0.01 * c * std::exp(-t * t / 2));
        }
    return v;
}

QString cell(const QTableWidget* t, int row, int column) {
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

void typeSequence(PeaksWindow& w, const std::vector<std::array<const char*, 3>>& lines) {
    for (const auto& line : lines) {
        w.addSequenceButton->click();
        const int row = w.sequenceTable->rowCount() - 1;
        for (int c = 0; c < 3; ++c) w.sequenceTable->setItem(row, c, new QTableWidgetItem(QString::fromUtf8(line[c])));
    }
}

}  // namespace

TEST(PeaksWindow, RowsFollowTheRunAndTheSequence) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const std::vector<double> all = cycles({1, 1, 2, 2, 4, 4, 3, 3});
    std::size_t stored = 0;
    bool running = true;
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
    w.refreshTimer->stop();  // the test decides when the window looks
    typeSequence(w, {{"A", "1", "2"}, {"B", "2", "2"}, {"C", "4", "2"}, {"Sample", "", "2"}});
    ASSERT_EQ(w.session().samples().sequence.size(), 4u);

    // Nothing until the first cycle is complete; then one row per cycle, named by the sequence.
    stored = 299;
    EXPECT_FALSE(w.refresh());
    EXPECT_EQ(w.resultTable->rowCount(), 0);
    stored = 300;
    EXPECT_TRUE(w.refresh());
    ASSERT_EQ(w.resultTable->rowCount(), 1);
    EXPECT_EQ(cell(w.resultTable, 0, PeaksWindow::kSampleColumn), QStringLiteral("A"));
    EXPECT_EQ(cell(w.resultTable, 0, 5), QStringLiteral("0.010000"));
    stored = 5 * 300 + 100;  // stopped inside the sixth cycle
    w.refresh();
    EXPECT_EQ(w.resultTable->rowCount(), 5);
    running = false;
    w.refresh();
    ASSERT_EQ(w.resultTable->rowCount(), 6);
    EXPECT_EQ(cell(w.resultTable, 5, 10), QStringLiteral("incomplete, no baseline"));
    running = true;  // resumed: the cut-off cycle is evaluated again once whole
    stored = all.size();
    w.refresh();
    ASSERT_EQ(w.resultTable->rowCount(), 8);
    EXPECT_EQ(cell(w.resultTable, 5, 10), QString());
    EXPECT_EQ(cell(w.resultTable, 6, 15), QStringLiteral("3"));  // the sample read off the line
    EXPECT_NE(w.calibrationLabel->text().indexOf(QStringLiteral("r² 1.00000")), -1) << w.calibrationLabel->text().toStdString();

    // A row renamed after the run leaves its replicate group.
    int edited = 0;
    QObject::connect(&w, &PeaksWindow::samplesEdited, [&] { ++edited; });
    w.resultTable->item(1, PeaksWindow::kSampleColumn)->setText(QStringLiteral("A2"));
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(w.session().summary().groups.size(), 5u);
    EXPECT_EQ(w.session().samples().rows[1].name, QStringLiteral("A2"));

    w.copyButton->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Cycle\tStart (s)\tSample\t")));
    EXPECT_EQ(copied.count(u'\n'), 9);

    const QString csv = folder.file(QStringLiteral("peaks.csv"));
    dialogs->saveNames = {csv};
    w.saveCsvButton->click();
    EXPECT_TRUE(folder.readFile(QStringLiteral("peaks.csv")).startsWith("Cycle,Start (s),Sample,"));

    // The calibration plot: black standards, red unknown, on white.
    QImage image(320, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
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
            black += c.red() < 40 && c.green() < 40 && c.blue() < 40;
            red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_GT(black, 50);
    EXPECT_GT(red, 10);
    EXPECT_TRUE(r.valid);
    EXPECT_LT(r.xMin, 1.0);
    EXPECT_GT(r.xMax, 4.0);
    (void)frame;
}

TEST(PeaksWindow, SamplesTravelBesideTheDataFile) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    const QString data = folder.file(QStringLiteral("run.qnd"));
    const QString plain = folder.file(QStringLiteral("plain.qnd"));
    const QString samples = data + QStringLiteral(".samples");
    QByteArray companion;
    {
        createForms();
        SDIAppForm->FormActivate();
        SDIAppForm->Edit6->setText(QStringLiteral("100"));
        SDIAppForm->ComboBox3->setCurrentIndex(SDIAppForm->ComboBox3->findText(QStringLiteral("ms")));
        SDIAppForm->Edit10->setText(QStringLiteral("30"));
        SDIAppForm->Record.replacePoints(cycles({1, 2}));
        dialogs->saveNames = {plain};
        SDIAppForm->FileSave1Execute();
        EXPECT_FALSE(QFile::exists(plain + QStringLiteral(".samples")));  // nothing to keep

        SampleTable t;
        t.unit = QStringLiteral("mM");
        t.sequence = {{QStringLiteral("Std"), 1.0, 1}, {QStringLiteral("Unknown"), std::nullopt, 1}};
        peaksWindow->session().setSamples(t);
        dialogs->saveNames = {data};
        SDIAppForm->FileSave1Execute();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        // The data file is byte for byte what it is without samples.
        EXPECT_EQ(folder.readFile(QStringLiteral("run.qnd")), folder.readFile(QStringLiteral("plain.qnd")));
        companion = folder.readFile(QStringLiteral("run.qnd.samples"));
        EXPECT_TRUE(companion.startsWith("[Samples]\r\nUnit=mM\r\n[Sequence]\r\nStd\t1\t1\r\n"));
        destroyForms();
    }
    {
        createForms();
        SDIAppForm->FormActivate();
        dialogs->openNames = {data};
        SDIAppForm->FileOpen1Execute();
        peaksWindow->refresh();
        EXPECT_EQ(peaksWindow->session().samples().unit, QStringLiteral("mM"));
        ASSERT_EQ(peaksWindow->resultTable->rowCount(), 2);
        EXPECT_EQ(cell(peaksWindow->resultTable, 1, PeaksWindow::kSampleColumn), QStringLiteral("Unknown"));
        EXPECT_EQ(peaksWindow->sequenceTable->rowCount(), 2);

        // Saved again, the samples file reads the same but for the rows the cycles filled.
        dialogs->saveNames = {data};
        SDIAppForm->FileSave1Execute();
        const QByteArray again = folder.readFile(QStringLiteral("run.qnd.samples"));
        EXPECT_TRUE(again.startsWith(companion));
        EXPECT_TRUE(again.endsWith("[Rows]\r\nStd\t1\r\nUnknown\t\r\n"));
        EXPECT_EQ(parseSampleFile(again.toStdString()).sequence, parseSampleFile(companion.toStdString()).sequence);

        // New forgets them, and saving a measurement without samples removes a stale file.
        SDIAppForm->DataSaved = true;
        SDIAppForm->FileNew1Execute();
        EXPECT_TRUE(peaksWindow->session().samples().empty());
        SDIAppForm->Record.replacePoints(cycles({1}));
        dialogs->saveNames = {data};
        SDIAppForm->FileSave1Execute();
        EXPECT_FALSE(QFile::exists(samples));
        destroyForms();
    }
}

TEST(PeaksWindow, PrintedPageHoldsTheTableAsFarAsItFits) {
    SampleTable t;
    t.unit = QStringLiteral("mM");
    t.sequence = {{QStringLiteral("Std"), 1.0, 2}, {QStringLiteral("Std"), 2.0, 2}, {QStringLiteral("X"), std::nullopt, 2}};
    PeaksSession session;
    session.setSamples(t);
    const std::vector<double> all = cycles({1, 1, 2, 2, 1.5, 1.5});
    MeasurementView v;
    v.values = all;
    v.period = 0.1;
    v.cycleTime = 30.0;
    v.unitFactor = 0.001;
    v.decimals = 4;
    session.update(v);
    ASSERT_EQ(session.results().size(), 6u);

    for (int height : {1400, 240}) {
        SCOPED_TRACE(height);
        QImage page(1000, height, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        QFont font = p.font();
        font.setPixelSize(14);
        p.setFont(font);
        const int printed = drawPeaksPage(p, QRectF(20, 20, 960, height - 40), session.results(), session.summary(),
                                          t.unit, session.settings().calibration);
        if (height > 1000) {
            EXPECT_EQ(printed, 6);
        } else {
            EXPECT_GT(printed, 0);  // a short page takes what fits and says how many rows are left
            EXPECT_LT(printed, 6);
        }
        p.end();
        // Ink below the calibration plot, where the table stands.
        int ink = 0;
        for (int y = height * 3 / 10; y < height - 20; ++y)
            for (int x = 20; x < 980; ++x) ink += page.pixelColor(x, y).lightness() < 128;
        EXPECT_GT(ink, 200);
    }
}

TEST(PeaksWindow, EndsWithoutHarmWhileShownWithAnEditInFocus) {
    // The program ends with the window open and the cursor in an edit: the edit loses the focus
    // while the window is taken down, and the window must not take that as an edit of its own
    // (its table and settings are gone by then).
    ScopedSettingsFolder folder;
    const std::vector<double> values = cycles({1, 2});
    bool ending = false;
    int askedWhileEnding = 0;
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
    w->startFromEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->startFromEdit->hasFocus());
    ending = true;
    delete w;
    EXPECT_EQ(askedWhileEnding, 0);
}
