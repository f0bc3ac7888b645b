// The print report dialog: its settings, the page preview and its samples.
#include "base/ini_file.h"
#include "report/preview_shape.h"
#include "report/print_report_dialog.h"
#include "report/report_printer.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

// The same name as in the literal [Page setup] texts that tests write to the file; the two have to
// agree, or stored() looks in the wrong section.
const QString kSection = QStringLiteral("Page setup");

// The machine's printer as the tests want it: A4 paper, whatever the last test left.
QPrinter& a4Printer() {
    // A reference to one shared printer, so a page size or orientation set here or by a dialog
    // outlasts the test. Tests therefore call this before they build their dialog.
    QPrinter& printer = quendra::reportPrinter();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    return printer;
}

QString stored(const ScopedSettingsFolder& folder, const QString& key) {
    return quendra::IniFile(folder.file(QStringLiteral("quendra.ini")))
        .readString(kSection, key, QStringLiteral("<none>"));
}

TEST(PrintReportDialog, DefaultsWithoutAPageSetupSection) {
    // Declared before the dialog, so the settings folder is in place when the dialog reads its
    // settings and is still there when the dialog is destroyed.
    ScopedSettingsFolder folder;
    a4Printer();
    PrintReportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print report"));
    // Edit1 to Edit4 are the left, right, top and bottom margins in cm. The text is compared, not
    // the number, so the trailing ".0" counts.
    for (QLineEdit* e : {test::control<QLineEdit>(dialog, "Edit1"), test::control<QLineEdit>(dialog, "Edit2"),
                         test::control<QLineEdit>(dialog, "Edit3"), test::control<QLineEdit>(dialog, "Edit4")})
        EXPECT_EQ(e->text(), QStringLiteral("2.0"));
    EXPECT_TRUE(test::control<QRadioButton>(dialog, "portraitButton")->isChecked());
    EXPECT_EQ(test::control<QSpinBox>(dialog, "LineWidth")->value(), 1);
    const quendra::ReportSettings s = dialog.reportSettings();
    EXPECT_EQ(s.lineColor, QColor(255, 0, 0));
    EXPECT_EQ(s.valveColor, QColor(0, 0, 255));
    EXPECT_EQ(s.frameColor, QColor(0, 0, 0));
    EXPECT_EQ(s.font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(s.font.pointSize(), 12);
    EXPECT_FALSE(s.font.bold());
    EXPECT_FALSE(s.font.italic());
    EXPECT_EQ(s.fontColor, QColor(0, 0, 0));
    EXPECT_TRUE(s.dataGraph && s.valveGraph && s.infoText && s.valveText && s.drawGrid);
    EXPECT_EQ(test::control<QLabel>(dialog, "Label2")->text(), quendra::printerDisplayName(quendra::reportPrinter()));
}

TEST(PrintReportDialog, ReadsItsSectionAtCreation) {
    ScopedSettingsFolder folder;
    // Colours are stored as one number with red in the lowest byte: 65280 is 255 × 256, pure
    // green; 255 is pure red; 128 is a half-bright red.
    folder.writeFile(QStringLiteral("quendra.ini"),
                     "[Page setup]\r\nLeft=1.5\r\nOrientation=1\r\nLine width=4\r\nLine color=65280\r\n"
                     "Valve color=255\r\nFont name=Courier\r\nFont size=9\r\nFont color=128\r\n"
                     "Font style=Bold, Italic\r\nPrint grid=0\r\nPrint info=0\r\n");
    a4Printer();
    PrintReportDialog dialog;
    EXPECT_EQ(test::control<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(dialog.reportSettings().margins.left, 1.5);
    EXPECT_TRUE(test::control<QRadioButton>(dialog, "landscapeButton")->isChecked());
    // The printer was portrait just before the dialog was built, so landscape here shows that
    // creation passes the stored orientation on to the printer.
    EXPECT_EQ(quendra::reportPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    const quendra::ReportSettings s = dialog.reportSettings();
    EXPECT_EQ(s.lineWidth, 4);
    EXPECT_EQ(s.lineColor, QColor(0, 255, 0));
    EXPECT_EQ(s.valveColor, QColor(255, 0, 0));
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Valve")->brushColor(), QColor(255, 0, 0));
    EXPECT_EQ(s.font.family(), QStringLiteral("Courier"));
    EXPECT_EQ(s.font.pointSize(), 9);
    EXPECT_TRUE(s.font.bold());
    EXPECT_TRUE(s.font.italic());
    EXPECT_EQ(s.fontColor, QColor(128, 0, 0));
    EXPECT_FALSE(s.drawGrid);
    EXPECT_FALSE(s.infoText);
    // "Print graph" is not among the keys written above, so this block keeps its default although
    // others are switched off.
    EXPECT_TRUE(s.dataGraph);
}

TEST(PrintReportDialog, PreviewOfA4PortraitAndLandscape) {
    ScopedSettingsFolder folder;
    a4Printer();
    PrintReportDialog dialog;
    EXPECT_EQ(test::control<QGroupBox>(dialog, "GroupBox2")->title(), QStringLiteral(" Page size: 21.0 x 29.7 cm "));
    // The longer paper side gets 160 pixels and the other follows in proportion: 160 × 21.0 / 29.7
    // = 113.1, so 113 wide.
    EXPECT_EQ(test::control<QFrame>(dialog, "Page")->geometry(), QRect(48, 21, 113, 160));
    // The default margins of 2.0 cm become round(160 × 2 / 29.7) = 11 pixels on each side, which
    // leaves 113 - 22 = 91 by 160 - 22 = 138.
    EXPECT_EQ(test::control<QFrame>(dialog, "PageArea")->geometry(), QRect(11, 11, 91, 138));
    // The graph sample takes the lower half of the page area: 138 / 2 = 69 pixels high, starting
    // at 69.
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Frame")->geometry(), QRect(0, 69, 91, 69));

    // Landscape turns the printer at once.
    test::control<QRadioButton>(dialog, "landscapeButton")->click();
    EXPECT_EQ(quendra::reportPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(test::control<QGroupBox>(dialog, "GroupBox2")->title(), QStringLiteral(" Page size: 29.7 x 21.0 cm "));
    // The two sides change places, and the longer one still has 160 pixels.
    EXPECT_EQ(test::control<QFrame>(dialog, "Page")->size(), QSize(160, 113));

    // A margin edit refreshes the preview as it is typed.
    test::control<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(dialog.reportSettings().margins.left, 5.0);
    EXPECT_EQ(test::control<QFrame>(dialog, "PageArea")->x(), 27);              // round(160 × 5 / 29.7)
    test::control<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("abc"));  // not a number: the parser's value, 0
    EXPECT_EQ(test::control<QFrame>(dialog, "PageArea")->x(), 0);
}

TEST(PrintReportDialog, SamplesFollowTheChosenBlocks) {
    ScopedSettingsFolder folder;
    a4Printer();
    PrintReportDialog dialog;
    struct Case {
        QCheckBox* box;
        // The samples that must disappear when the box is cleared; the loop below also requires
        // that the samples not listed stay.
        std::vector<QWidget*> hidden;
    };
    // CheckBox1 takes the whole data graph away, and with it Shape1 and Shape2, which CheckBox5
    // hides on their own. These two therefore need both boxes checked to be seen.
    const Case cases[] = {
        {test::control<QCheckBox>(dialog, "CheckBox1"),
         {test::control<PreviewShape>(dialog, "Frame"), test::control<PreviewShape>(dialog, "Line"),
          test::control<PreviewShape>(dialog, "Shape1"), test::control<PreviewShape>(dialog, "Shape2")}},
        {test::control<QCheckBox>(dialog, "CheckBox5"),
         {test::control<PreviewShape>(dialog, "Shape1"), test::control<PreviewShape>(dialog, "Shape2")}},
        {test::control<QCheckBox>(dialog, "CheckBox2"),
         {test::control<PreviewShape>(dialog, "Frame1"), test::control<PreviewShape>(dialog, "Valve")}},
        {test::control<QCheckBox>(dialog, "CheckBox3"), {test::control<QLabel>(dialog, "InfoText")}},
        {test::control<QCheckBox>(dialog, "CheckBox4"), {test::control<QLabel>(dialog, "ValveText")}},
    };
    const std::vector<QWidget*> all{
        test::control<PreviewShape>(dialog, "Frame"),  test::control<PreviewShape>(dialog, "Line"),
        test::control<PreviewShape>(dialog, "Shape1"), test::control<PreviewShape>(dialog, "Shape2"),
        test::control<PreviewShape>(dialog, "Frame1"), test::control<PreviewShape>(dialog, "Valve"),
        test::control<QLabel>(dialog, "InfoText"),     test::control<QLabel>(dialog, "ValveText")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->text().toStdString());
        c.box->click();
        for (QWidget* w : all) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), w) != c.hidden.end();
            // isHidden() and not isVisible(): the dialog is never shown in this test, so
            // isVisible() would be false for all of them, whatever the boxes say.
            EXPECT_EQ(w->isHidden(), hidden) << w->objectName().toStdString();
        }
        // Checks the box again, so the next case starts with all blocks chosen and sees the effect
        // of its own box alone.
        c.box->click();
    }
}

TEST(PrintReportDialog, ColourAndFontDialogsChangeTheSamples) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    a4Printer();
    PrintReportDialog dialog;
    // The answer has to be set before the click, because the colour dialog is asked for while the
    // click is being handled.
    dialogs->nextColor = QColor(10, 20, 30);
    QTest::mouseClick(test::control<PreviewShape>(dialog, "Line"), Qt::LeftButton);
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Line")->penColor(), QColor(10, 20, 30));
    // Outline and filling of the line sample take the chosen colour together.
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Line")->brushColor(), QColor(10, 20, 30));

    dialogs->nextColor = QColor(0, 99, 0);
    // Sends the signal directly instead of clicking the shape. The colour chosen through this grid
    // sample belongs to the frames, so both graph frames must follow.
    emit test::control<PreviewShape>(dialog, "Shape2")->mousePressed();
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Frame")->penColor(), QColor(0, 99, 0));
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Frame1")->penColor(), QColor(0, 99, 0));
    EXPECT_EQ(dialog.reportSettings().frameColor, QColor(0, 99, 0));

    dialogs->nextColor = QColor(200, 0, 0);
    // Either text sample stands for the one font colour: a click on ValveText must recolour
    // InfoText too.
    QTest::mouseClick(test::control<QLabel>(dialog, "ValveText"), Qt::LeftButton);
    EXPECT_EQ(dialog.reportSettings().fontColor, QColor(200, 0, 0));
    EXPECT_EQ(test::control<QLabel>(dialog, "InfoText")->palette().color(QPalette::WindowText), QColor(200, 0, 0));

    // A cancelled colour dialog gives back its preset: nothing changes.
    dialogs->nextColor = QColor();
    QTest::mouseClick(test::control<PreviewShape>(dialog, "Valve"), Qt::LeftButton);
    // Still the default blue, as this sample has not been given a colour before.
    EXPECT_EQ(test::control<PreviewShape>(dialog, "Valve")->penColor(), QColor(0, 0, 255));

    QFont chosen(QStringLiteral("Courier"));
    chosen.setPointSize(10);
    dialogs->nextFont = chosen;
    test::control<QPushButton>(dialog, "Button1")->click();
    EXPECT_EQ(test::control<QLabel>(dialog, "PageFont")->font().family(), QStringLiteral("Courier"));
    // The colour picked earlier must survive a change of font, since the font dialog replaces only
    // the font.
    EXPECT_EQ(test::control<QLabel>(dialog, "ValveText")->palette().color(QPalette::WindowText), QColor(200, 0, 0));
}

TEST(PrintReportDialog, PrinterSetupTakesThePrintersOrientation) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    a4Printer();
    PrintReportDialog dialog;
    // Changes the printer behind the dialog's back: its portrait button is still checked until the
    // setup button makes it read the printer again.
    quendra::reportPrinter().setPageOrientation(QPageLayout::Landscape);  // as a setup dialog would
    test::control<QPushButton>(dialog, "Button4")->click();
    EXPECT_TRUE(test::control<QRadioButton>(dialog, "landscapeButton")->isChecked());
    EXPECT_EQ(test::control<QFrame>(dialog, "Page")->size(), QSize(160, 113));
}

TEST(PrintReportDialog, PrinterSetupForPdfOutputIsAPageSetup) {
    ScopedSettingsFolder folder;
    QPrinter& printer = a4Printer();
    // The page setup dialog is expected only where the printer writes PDF; with another output
    // format the test has nothing to check.
    if (printer.outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a system printer is installed";
    PrintReportDialog dialog;
    // Stays empty if no modal dialog comes up, so the comparison below then fails with a clear
    // message.
    QString shown;
    // The operator picks landscape in whatever setup dialog comes up and confirms it.
    QTimer::singleShot(0, [&] {
        // Runs from the event loop of the modal dialog. The timer has to be started before the
        // click, because the click does not return while that dialog is open.
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        shown = QString::fromLatin1(modal->metaObject()->className());
        // The button is found by its text, without the "&" that marks its shortcut key.
        for (QRadioButton* b : modal->findChildren<QRadioButton*>())
            if (b->text().remove(u'&') == QStringLiteral("Landscape")) b->click();
        // Ends the modal dialog as its OK button would, which lets the click below return.
        modal->accept();
    });
    test::control<QPushButton>(dialog, "Button4")->click();
    EXPECT_EQ(shown, QStringLiteral("QPageSetupDialog"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(test::control<QRadioButton>(dialog, "landscapeButton")->isChecked());
    // Puts the shared printer back to portrait after the landscape chosen above.
    a4Printer();
}

TEST(PrintReportDialog, LabelsShowTheirWholeTextBesideTheirControls) {
    ScopedSettingsFolder folder;
    a4Printer();
    PrintReportDialog dialog;
    // The layout gives the widgets their final places when the dialog is shown; the geometry
    // compared below would not be settled before that.
    dialog.show();
    struct Beside {
        const char* label;
        const QWidget* control;
    } rows[] = {{"Line width", test::control<QSpinBox>(dialog, "LineWidth")},
                {"Left", test::control<QLineEdit>(dialog, "Edit1")},
                {"Right", test::control<QLineEdit>(dialog, "Edit2")},
                {"Top", test::control<QLineEdit>(dialog, "Edit3")},
                {"Bottom", test::control<QLineEdit>(dialog, "Edit4")}};
    for (const Beside& row : rows) {
        SCOPED_TRACE(row.label);
        const QLabel* found = nullptr;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() == QString::fromLatin1(row.label)) found = l;
        ASSERT_TRUE(found);
        // The room inside the label must be at least as wide as its text in its own font, or the
        // text would be cut off.
        EXPECT_GE(found->contentsRect().width(), found->fontMetrics().horizontalAdvance(found->text()));
        // geometry() is relative to the parent, so the positions below can be compared only if
        // label and control share one.
        EXPECT_EQ(found->parentWidget(), row.control->parentWidget());
        EXPECT_LT(found->geometry().right(), row.control->geometry().left());
        EXPECT_LE(row.control->geometry().right(), row.control->parentWidget()->contentsRect().right());
    }
    dialog.hide();
}

TEST(PrintReportDialog, ClosingWritesTheSettingsCancelIncluded) {
    ScopedSettingsFolder folder;
    a4Printer();
    PrintReportDialog dialog;
    test::control<QLineEdit>(dialog, "Edit3")->setText(QStringLiteral("1,5"));  // stored as typed
    test::control<QCheckBox>(dialog, "CheckBox4")->click();
    test::control<QSpinBox>(dialog, "LineWidth")->setValue(3);
    test::control<QRadioButton>(dialog, "landscapeButton")->click();
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSize(14);
    bold.setBold(true);
    // Set on the sample label directly, without the font dialog: the dialog takes the font it
    // stores from this label.
    test::control<QLabel>(dialog, "PageFont")->setFont(bold);
    test::control<QPushButton>(dialog, "Button3")->click();  // Cancel

    // Expected texts after the changes above; keys not touched keep their defaults. Line color 255
    // is red in the lowest byte, and valve color 16711680 = 255 × 65536 is blue in the highest of
    // the three.
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"Print graph", "1"},        {"Print valves", "1"},  {"Print info", "1"},
        {"Print valve text", "0"},   {"Print grid", "1"},    {"Line color", "255"},
        {"Valve color", "16711680"}, {"Font name", "Arial"}, {"Font size", "14"},
        {"Font color", "0"},         {"Orientation", "1"},   {"Line width", "3"},
        {"Font style", "Bold"},      {"Left", "2.0"},        {"Top", "1,5"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(stored(folder, QString::fromLatin1(e.key)), QString::fromLatin1(e.value));
    }
}

TEST(PrintReportDialog, FontStyleIsKeptForAnUnderlinedFont) {
    ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Page setup]\r\nFont style=Italic\r\n");
    a4Printer();
    PrintReportDialog dialog;
    QFont underlined = test::control<QLabel>(dialog, "PageFont")->font();
    // Bold and not italic, so a style written from this font could not be mistaken for the
    // "Italic" already in the file.
    underlined.setItalic(false);
    underlined.setBold(true);
    underlined.setUnderline(true);
    test::control<QLabel>(dialog, "PageFont")->setFont(underlined);
    test::control<QPushButton>(dialog, "Button3")->click();  // Cancel writes the settings
    // An underlined font has no style text of its own to store, so the earlier value stays.
    EXPECT_EQ(stored(folder, QStringLiteral("Font style")), QStringLiteral("Italic"));

    QFont regular = underlined;
    regular.setUnderline(false);
    regular.setBold(false);
    test::control<QLabel>(dialog, "PageFont")->setFont(regular);
    test::control<QPushButton>(dialog, "Button3")->click();  // Cancel writes the settings
    EXPECT_EQ(stored(folder, QStringLiteral("Font style")), QString());
}

TEST(PrintReportDialog, AFailedWriteIsShown) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    a4Printer();
    PrintReportDialog dialog;
    // Made only after the dialog has been built, so reading the settings is not disturbed and just
    // the write meets the folder.
    QDir(folder.path()).mkdir(QStringLiteral("quendra.ini"));  // a folder where the file should be
    test::control<QPushButton>(dialog, "Button2")->click();
    // One message for the whole attempt, not one for each key. ASSERT, because the next line reads
    // the first entry.
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].startsWith(QStringLiteral("Unable to write to ")));
}

}  // namespace
