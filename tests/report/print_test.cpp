// Printing from the main window: the setup dialog, the PDF name, the progress window, and a
// report printed to a PDF file and turned into a picture.
#include "analysis/peaks_window.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "measurement/valve_program.h"
#include "report/print_progress_window.h"
#include "report/print_report_dialog.h"
#include "report/report_printer.h"
#include "tests/app/window_controls.h"
#include "tests/datafile/scoped_mount.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quendra;

namespace {

using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

// Every test gets windows, a settings folder and scripted dialogs of its own. The two members are
// built before SetUp and destroyed after TearDown, so the windows exist only while both are in
// place.
class PrintCommandTest : public testing::Test {
protected:
    // A skip in here leaves out the test body, but TearDown still runs, so the windows created
    // first are destroyed in that case too.
    void SetUp() override {
        quendra::createWindows();
        QPrinter& printer = quendra::reportPrinter();
        if (printer.outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a system printer is installed";
        // The page size is set here because the first test compares the size that pdfinfo reports.
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Accepting through done() runs the dialog's closing as the real Print button does.
        dialogs->modalResult = [](QDialog& d) {
            d.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
    }
    // Runs before the members are destroyed, so the windows close while the settings folder and
    // the scripted dialogs still exist.
    void TearDown() override { quendra::destroyWindows(); }

    // A measurement of 200 s: a slow wave with noise, axis 0..200 s and -50..50 mV, three valves.
    void measure() {
        // A reference to the window's own record: what is set below is what print() finds.
        quendra::MeasurementRecord& r = test::record(*mainWindow);
        r.XMin = 0;
        r.XMax = 200;
        r.YMin = -0.05;
        r.YMax = 0.05;
        // Has to be set before the valve program is compiled below, because the step tables end at
        // the cycle time.
        r.CycleTime = 60;
        r.DampingFactor = 0.5;
        r.DampingGain = 0.5;
        r.StartText = QStringLiteral("2024-03-05 09:30:00");
        r.Points.clear();
        // 2000 points at 0.1 s cover 0 to 199.9 s. The two sines add up to 0.032 at most, so the
        // curve stays inside the axis of ±0.05.
        for (int i = 0; i < 2000; ++i) r.Points.append(i * 0.1, 0.03 * std::sin(i * 0.01) + 0.002 * std::sin(i * 1.7));
        test::infoTextEdit(*mainWindow)
            ->setPlainText(QStringLiteral("Flow cell 3, sample series B\nCarrier 0.1 M KCl\n"));
        test::valveProgramEdit(*mainWindow)->setPlainText(QStringLiteral("V1=10,20,SA\nV2=0,5,3*(5,5)\nV5=30,15"));
        // Compiled from the text read back from the edit, so that editor and record hold the same
        // program. V5=30,15 toggles at 30 s and 45 s: open for 15 s of the 60 s cycle.
        quendra::compileValveProgram(test::valveProgramEdit(*mainWindow)->toPlainText().split(u'\n'), r);
    }

    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
};

/// The page count pdfinfo reads from `pdf`; nullopt without pdfinfo.
std::optional<int> pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // waitForFinished also returns false when the program could not be started, which is how a
    // missing pdfinfo becomes nullopt.
    if (!info.waitForFinished(20000) || info.exitStatus() != QProcess::NormalExit) return std::nullopt;
    // A line such as "Pages:           3" yields 3. Output without such a line, as after an error,
    // gives nullopt as well.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n"))
                                          .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return m.hasMatch() ? std::optional(m.captured(1).toInt()) : std::nullopt;
}

// The data file's name has a dot inside it to show that only the last suffix is replaced:
// series.b.qnd proposes series.b.pdf, not series.pdf.
TEST_F(PrintCommandTest, PrintsOnePdfPageUnderTheDataFilesName) {
    measure();
    test::setDataFileName(*mainWindow, folder.file(QStringLiteral("series.b.qnd")));
    const QString pdf = folder.file(QStringLiteral("chosen.pdf"));
    // The answer has to be queued before print(), which opens the save dialog. It differs from the
    // proposed name, so the file found below proves that the choice was used and not the proposal.
    dialogs->saveNames.push_back(pdf);
    mainWindow->print();

    EXPECT_EQ(dialogs->proposedNames, QStringList{folder.file(QStringLiteral("series.b.pdf"))});
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_TRUE(printProgressWindow->isHidden());
    // The windows are new in each test, so this text comes from this print. It stays readable in
    // the hidden window.
    EXPECT_EQ(test::control<QLabel>(*printProgressWindow, "Status")->text(), QStringLiteral("ready"));
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // Only the checks that need the tool are skipped; those above have been made by now.
    if (!info.waitForFinished(20000)) GTEST_SKIP() << "pdfinfo is not available";
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // A4 is 210 x 297 mm, and at 72 points per 25.4 mm that is 595.3 x 841.9, shown rounded.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Quendra"))) << text.toStdString();  // the job title

    // The report and its picture to look at, beside the test program.
    QFile::remove(QStringLiteral("report_page.pdf"));
    // QFile::copy does not overwrite, so the copy of an earlier run has to be removed first.
    QFile::copy(pdf, QStringLiteral("report_page.pdf"));
    QProcess picture;
    // With -singlefile the picture is named report_page.png without a page number, the name looked
    // for below.
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                               QStringLiteral("-singlefile"), pdf, QStringLiteral("report_page")});
    ASSERT_TRUE(picture.waitForFinished(60000));
    EXPECT_EQ(picture.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(QStringLiteral("report_page.png")));
}

TEST_F(PrintCommandTest, PeaksPageCheckBoxAddsTheSecondPage) {
    // Four 30 s cycles at 100 ms, each with a peak of 10 mV per unit of concentration: two
    // standards and two unknowns.
    mainWindow->onFirstShown();
    test::periodEdit(*mainWindow)->setText(QStringLiteral("100"));
    test::periodUnitCombo(*mainWindow)
        ->setCurrentIndex(test::periodUnitCombo(*mainWindow)->findText(QStringLiteral("ms")));
    test::cycleTimeEdit(*mainWindow)->setText(QStringLiteral("30"));
    std::vector<double> values;
    // Each cycle is 300 values of 0.1 s, a bell curve centred at 13 s on a level of 0.01. For c =
    // 1.5 its top is 0.01 + 0.015 = 0.025. At both ends of the cycle the curve has died away, so
    // the cycles join without a jump.
    for (double c : {1.0, 2.0, 1.5, 1.5})
        for (int i = 0; i < 300; ++i)
            values.push_back(0.01 + 0.01 * c * std::exp(-(i * 0.1 - 13.0) * (i * 0.1 - 13.0) / 2));
    // The spacing is taken from the record's Period, so the 100 ms must have been entered before;
    // with another period the values would no longer fill cycles of 30 s.
    test::record(*mainWindow).Points.assignValues(values, test::record(*mainWindow).Period);
    quendra::SampleTable samples;
    samples.unit = QStringLiteral("mM");
    // The last numbers add up to the four cycles, 1 + 1 + 2. X has no concentration and takes both
    // cycles made with 1.5, which lies between the two standards.
    samples.sequence = {
        {QStringLiteral("Std 1"), 1.0, 1}, {QStringLiteral("Std 2"), 2.0, 1}, {QStringLiteral("X"), std::nullopt, 2}};
    peaksWindow->session().setSamples(samples);
    ASSERT_EQ(test::control<QCheckBox>(*printReportDialog, "peaksPageCheck")->text(), QStringLiteral("Peaks page"));

    int printed = 0;
    // The round with the peaks page comes last: the setting read after the loop and the page total
    // kept in printed belong to it.
    for (const bool peaksPage : {false, true}) {
        SCOPED_TRACE(peaksPage ? "with the peaks page" : "without");
        // Replaces the handler of SetUp, so it has to call done() itself, after setting the box.
        // peaksPage is captured by value because the handler is kept beyond this round.
        dialogs->modalResult = [peaksPage](QDialog& d) {
            test::control<QCheckBox>(*printReportDialog, "peaksPageCheck")->setChecked(peaksPage);
            d.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        };
        const QString pdf = folder.file(peaksPage ? QStringLiteral("two.pdf") : QStringLiteral("one.pdf"));
        dialogs->saveNames.push_back(pdf);
        mainWindow->print();
        EXPECT_TRUE(dialogs->errors.isEmpty());
        ASSERT_TRUE(QFile::exists(pdf));
        const std::optional<int> pages = pdfPages(pdf);
        if (!pages) GTEST_SKIP() << "pdfinfo is not available";
        // The report alone, or then the peaks and the results pages.
        if (peaksPage)
            EXPECT_GE(*pages, 3);
        else
            EXPECT_EQ(*pages, 1);
        printed = *pages;
    }
    EXPECT_TRUE(folder.readFile(QStringLiteral("quendra.ini")).contains("Print peaks=1"));

    // Page 2 holds the rows of the samples and the calibration from the two standards.
    const QString pdf = folder.file(QStringLiteral("two.pdf"));
    QProcess text;
    // -f 2 and -l 2 limit the text to the second page, -layout keeps the columns in place, and the
    // final "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"),
                                             QStringLiteral("-l"), QStringLiteral("2"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Peaks", "Std 1", "Std 2", "X", "Slope"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("no baseline"))) << page.toStdString();

    // Page 3 holds the results of every sample group, judged.
    QProcess results;
    results.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("3"),
                                                QStringLiteral("-l"), QStringLiteral("3"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(results.waitForFinished(20000));
    const QString resultsPage = QString::fromUtf8(results.readAllStandardOutput());
    for (const char* expected : {"Results", "Acceptance:", "Std 1", "Std 2", "X"})
        EXPECT_TRUE(resultsPage.contains(QString::fromUtf8(expected))) << expected << "\n" << resultsPage.toStdString();
    // Pages are numbered over the whole document.
    EXPECT_TRUE(resultsPage.contains(QStringLiteral("Page 3 of %1").arg(printed))) << resultsPage.toStdString();

    // Its picture, beside the test program to look at.
    QFile::remove(QStringLiteral("report_peaks_page.png"));
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                   QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-singlefile"), pdf,
                   QStringLiteral("report_peaks_page")});
    ASSERT_TRUE(picture.waitForFinished(60000));
    ASSERT_EQ(picture.exitCode(), 0);
    // Every column of the table stays inside the margins: no ink at the paper's right edge.
    const QImage image(QStringLiteral("report_peaks_page.png"));
    ASSERT_FALSE(image.isNull());
    int edgeInk = 0;
    // At 60 pixels per inch the strip of 12 pixels is 0.2 inch, about 5 mm of paper. A pixel
    // counts as ink when its lightness is below 200, so nearly white ones are ignored.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 12; x < image.width(); ++x) edgeInk += image.pixelColor(x, y).lightness() < 200;
    EXPECT_EQ(edgeInk, 0);
}

TEST_F(PrintCommandTest, AnUnsavedMeasurementProposesReportPdf) {
    test::setDataFileName(*mainWindow, QString());
    // No name was queued in saveNames, which acts as the cancel.
    mainWindow->print();  // the save dialog is cancelled
    EXPECT_EQ(dialogs->proposedNames, QStringList{QStringLiteral("report.pdf")});
    EXPECT_TRUE(printProgressWindow->isHidden());
    // Empty and not "ready", unlike after a finished print.
    EXPECT_EQ(test::control<QLabel>(*printProgressWindow, "Status")->text(), QString());
}

TEST_F(PrintCommandTest, CancelInTheSetupDialogPrintsNothingButKeepsTheSettings) {
    dialogs->modalResult = [](QDialog& d) {
        d.done(QDialog::Rejected);
        return int(QDialog::Rejected);
    };
    test::control<QLineEdit>(*printReportDialog, "Edit1")->setText(QStringLiteral("3.5"));
    mainWindow->print();
    // No name was proposed, so the save dialog was never reached.
    EXPECT_TRUE(dialogs->proposedNames.isEmpty());
    // The value typed into Edit1 is stored as Left although the dialog was rejected.
    EXPECT_TRUE(folder.readFile(QStringLiteral("quendra.ini")).contains("Left=3.5"));
}

// A PDF is written as a data file is: on a disk that fills up, the PDF printed before stays as it
// was, the failure is told, and no temporary is left.
TEST_F(PrintCommandTest, APdfOnAFullDiskKeepsTheOldOneAndSaysSo) {
    quendra::test::ScopedTmpfs disk("size=400k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    measure();
    const QString pdf = disk.file(QStringLiteral("report.pdf"));
    dialogs->saveNames.push_back(pdf);
    // This print has to succeed, as it makes the PDF that the failing ones must leave alone.
    mainWindow->print();
    ASSERT_TRUE(dialogs->errors.isEmpty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    // Guards the comparisons below, which would say little about an empty or tiny file.
    ASSERT_GT(old.size(), 1000);

    // Filled up to a few bytes less than another PDF needs: the printer or the replace fails.
    for (const qint64 room : {old.size() / 2, old.size() + 4096}) {
        SCOPED_TRACE(room);
        QFile filler(disk.file(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(4096, 'x');
        // write() may only fill QFile's buffer; flush() makes the full disk show.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Cutting the filler's end gives the room back. The lower bound keeps the size from going
        // negative if the filler is smaller than the room wanted.
        filler.resize(std::max<qint64>(0, filler.size() - room));
        // Cleared so that the count below is that of this round alone.
        dialogs->errors.clear();
        dialogs->saveNames.push_back(pdf);
        mainWindow->print();
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("Unable to print to ") + pdf))
            << dialogs->errors[0].toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        file.close();
        // Hidden files are listed too, since a temporary left behind could have a name starting
        // with a dot. The names come sorted, so filler stands first.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("report.pdf")}));
        QFile::remove(disk.file(QStringLiteral("filler")));
    }
}

TEST_F(PrintCommandTest, APdfThatCannotBeWrittenIsReportedAndNothingStaysOpen) {
    measure();
    // The folder is never created, so no file can be made in it.
    const QString pdf = folder.file(QStringLiteral("no such folder/report.pdf"));
    dialogs->saveNames.push_back(pdf);
    mainWindow->print();
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("Unable to print to ") + pdf});
    EXPECT_TRUE(printProgressWindow->isHidden());

    // The printer is usable again at once.
    const QString good = folder.file(QStringLiteral("good.pdf"));
    dialogs->saveNames.push_back(good);
    mainWindow->print();
    EXPECT_TRUE(QFile::exists(good));
    // Still the one error of the first attempt: the second print added none.
    EXPECT_EQ(dialogs->errors.size(), 1);
}

}  // namespace
