// The Peaks window's sequence files, its acceptance criteria dialog and the line telling the
// sample of the moment during a run, offscreen.
#include "analysis/acceptance_dialog.h"
#include "analysis/opened_measurement.h"
#include "analysis/peaks_window.h"
#include "analysis/sample_cells.h"
#include "analysis/sequence_file.h"
#include "base/ini_file.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;
using quendra::test::control;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;

namespace {

/// A measurement of `cycleCount` cycles of 1 s at 100 ms, a peak of 10 mV per unit of `height(k)`
/// in cycle k, 0.6 s into it.
struct Measurement {
    std::vector<double> values;
    bool running = false;

    Measurement(int cycleCount, double (*height)(int)) {
        for (int k = 0; k < cycleCount; ++k)
            for (int i = 0; i < 10; ++i) values.push_back(0.05 + (i == 6 ? 0.01 * height(k) : 0.0));
    }
    PeaksWindow::Source source() {
        return [this] {
            MeasurementView v;
            v.values = values;
            v.period = 0.1;
            v.cycleTime = 1.0;
            v.unitFactor = 0.001;
            v.decimals = 4;
            v.startText = QStringLiteral("2026-12-15T09:30:00+01:00");
            v.running = running;
            return v;
        };
    }
};

/// The method of a 1 s cycle; with the window's own defaults otherwise.
AnalysisMethod oneSecondCycle() {
    AnalysisMethod m;
    m.evaluation.startBaseline = {0.0, 0.25};
    m.evaluation.endBaseline = {0.75, 1.0};
    return m;
}

/// The day's sequence of tests/data/day.qseq: every kind of line.
SampleTable daySequence() {
    SampleTable t;
    t.unit = QStringLiteral("mM");
    t.method = oneSecondCycle();
    t.sequence = {{QStringLiteral("Blank"), std::nullopt, 1, SampleType::Blank},
                  {QStringLiteral("Std"), 1.0, 1, SampleType::Standard, 1.0, false, QStringLiteral("fresh")},
                  {QStringLiteral("QC"), 0.5, 1, SampleType::QcCheck, 2.0, true, QStringLiteral("change by hand")},
                  {QStringLiteral("River"), std::nullopt, 2}};
    return t;
}

}  // namespace

TEST(PeaksWindowSequence, SavedAsAFileOfItsOwnAndLoadedIntoAnotherMeasurement) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(5, [](int k) { return 1.0 + k; });
    const QString path = folder.file(QStringLiteral("day.qseq"));
    {
        PeaksWindow w(nullptr, m.source());
        control<QTimer>(w, "refreshTimer")->stop();
        w.setSamples(daySequence());
        w.refresh();
        dialogs->saveNames = {path};
        control<QPushButton>(w, "saveSequenceButton")->click();
        ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
        // What quendra-cli run --samples is tested with, byte for byte: the unit, the method and
        // the sequence, none of the rows the cycles filled.
        const QByteArray saved = folder.readFile(QStringLiteral("day.qseq"));
        QFile fixture(test::dataFile(QStringLiteral("day.qseq")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.toStdString(), fixture.readAll().toStdString());
        std::vector<SampleFileProblem> problems;
        const SampleTable read = readSequenceFile(path, &problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(read, daySequence());
    }

    // Another measurement, its rows from another sequence, one of them typed after the run.
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    SampleTable other;
    other.unit = QStringLiteral("mg/L");
    other.sequence = {{QStringLiteral("Old"), 2.0, 5}};
    w.setSamples(other);
    w.refresh();
    ASSERT_EQ(control<QTableWidget>(w, "resultTable")->rowCount(), 5);
    w.session().setRow(1, {QStringLiteral("Typed"), 3.0});
    int edits = 0;
    QObject::connect(&w, &PeaksWindow::samplesEdited, [&edits] { ++edits; });
    const AnalysisMethod before = w.session().settings().method();

    // Asked before the typed lines go; No keeps them.
    dialogs->openNames = {path};
    dialogs->answers = {OperatorDialogs::No};
    control<QPushButton>(w, "loadSequenceButton")->click();
    ASSERT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(dialogs->questions[0], QStringLiteral("Replace the 1 line(s) of the sequence with the 4 of day.qseq?"));
    EXPECT_EQ(w.session().samples().sequence, other.sequence);
    EXPECT_EQ(edits, 0);

    // Yes takes the sequence and its unit; the method only when asked for.
    dialogs->openNames = {path};
    dialogs->answers = {OperatorDialogs::Yes, OperatorDialogs::No};
    control<QPushButton>(w, "loadSequenceButton")->click();
    ASSERT_EQ(dialogs->questions.size(), 3);
    EXPECT_TRUE(dialogs->questions[2].startsWith(QStringLiteral("day.qseq also holds a method")))
        << dialogs->questions[2].toStdString();
    EXPECT_EQ(w.session().samples().sequence, daySequence().sequence);
    EXPECT_EQ(w.session().samples().unit, QStringLiteral("mM"));
    EXPECT_EQ(control<QLineEdit>(w, "unitEdit")->text(), QStringLiteral("mM"));
    EXPECT_EQ(control<QTableWidget>(w, "sequenceTable")->rowCount(), 4);
    EXPECT_EQ(w.session().settings().method(), before);
    EXPECT_EQ(edits, 1);
    // Rows as the old sequence gave them follow the new one; the typed row stays.
    const std::vector<SampleRow>& rows = w.session().samples().rows;
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Blank"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Typed"));
    EXPECT_EQ(rows[2].name, QStringLiteral("QC"));
    EXPECT_EQ(rows[2].dilution, 2.0);
    EXPECT_EQ(rows[4].name, QStringLiteral("River"));
    // Points are stored: what the load changed is in the measurement's edit history.
    EXPECT_FALSE(w.session().samples().history.isEmpty());

    // Loaded again with its method: the measurement is evaluated by it, and it is the default.
    dialogs->openNames = {path};
    dialogs->answers = {OperatorDialogs::Yes};
    control<QPushButton>(w, "loadSequenceButton")->click();
    ASSERT_EQ(dialogs->questions.size(), 4);  // the same sequence: nothing typed is lost
    EXPECT_EQ(w.session().settings().method(), oneSecondCycle());
    EXPECT_EQ(w.defaults().method(), oneSecondCycle());
    EXPECT_EQ(control<QLineEdit>(w, "endFromEdit")->text(), QStringLiteral("0.75"));
    EXPECT_EQ(edits, 2);
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
}

TEST(PeaksWindowSequence, AFileThatCannotBeUsedIsRefusedWhole) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(1, [](int) { return 1.0; });
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    folder.writeFile(QStringLiteral("bad.qseq"), "[Sequence]\r\nStd\t1\t1\r\nS2\t4 mg/L\t1\r\n");
    for (const QString& name : {QStringLiteral("bad.qseq"), QStringLiteral("missing.qseq")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs->errors.clear();
        dialogs->openNames = {folder.file(name)};
        control<QPushButton>(w, "loadSequenceButton")->click();
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_TRUE(dialogs->errors[0].startsWith(folder.file(name) + u':')) << dialogs->errors[0].toStdString();
        EXPECT_TRUE(w.session().samples().sequence.empty());
    }
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("File not found"))) << dialogs->errors[0].toStdString();
}

TEST(PeaksWindowSequence, AcceptanceCriteriaAreCheckedAsTypedAndChangeTheMethod) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(4, [](int k) { return std::array{1.0, 2.0, 4.0, 3.0}[static_cast<std::size_t>(k)]; });
    {
        PeaksWindow w(nullptr, m.source());
        control<QTimer>(w, "refreshTimer")->stop();
        SampleTable t;
        t.method = oneSecondCycle();
        t.sequence = {{QStringLiteral("A"), 1.0, 1},
                      {QStringLiteral("B"), 2.0, 1},
                      {QStringLiteral("C"), 4.0, 1},
                      {QStringLiteral("River"), std::nullopt, 1}};
        w.setSamples(t);
        w.refresh();
        ASSERT_TRUE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("Acceptance: pass")))
            << control<QLabel>(w, "calibrationLabel")->text().toStdString();
        int edits = 0;
        QObject::connect(&w, &PeaksWindow::samplesEdited, [&edits] { ++edits; });

        // Every field is checked as it is typed: the first that cannot be taken is red, named,
        // and OK is refused; Cancel changes nothing.
        struct Typed {
            const char* field;
            const char* text;
            const char* problem;  // nullptr: taken
        };
        const Typed cases[] = {
            {"nernstSlopeMinEdit", "abc", "Nernstian slope × z: \"abc\" is not a number"},
            {"nernstSlopeMaxEdit", "50", "Nernstian slope × z: the low end must lie below the high end"},
            {"slopeMinEdit", "0.02", "Slope: the low end must lie below the high end"},  // its high end is 0.01
            {"minRSquaredEdit", "1.2", "Minimum r² must not be above 1"},
            {"maxRsdEdit", "-1", "Maximum RSD must not be below 0"},
            {"qcRecoveryHighEdit", "90", "QC recovery: the low end must lie below the high end"},
            {"maxBlankEdit", "0,05", nullptr},  // a decimal comma is read
            {"slopeMaxEdit", "", nullptr},      // empty: not checked
        };
        for (const Typed& c : cases) {
            SCOPED_TRACE(c.field);
            dialogs->modalResult = [&c](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("slopeMaxEdit"))->setText(QStringLiteral("0.01"));
                d.findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(QString::fromUtf8(c.text));
                const auto* problem = d.findChild<QLabel*>(QStringLiteral("acceptanceProblemLabel"));
                const auto* ok =
                    d.findChild<QDialogButtonBox*>(QStringLiteral("acceptanceButtons"))->button(QDialogButtonBox::Ok);
                const QString red = d.findChild<QLineEdit*>(QString::fromLatin1(c.field))->styleSheet();
                if (c.problem) {
                    EXPECT_EQ(problem->text(), QString::fromUtf8(c.problem));
                    EXPECT_FALSE(ok->isEnabled());
                    EXPECT_FALSE(red.isEmpty());
                } else {
                    EXPECT_EQ(problem->text(), QString());
                    EXPECT_TRUE(ok->isEnabled());
                    EXPECT_TRUE(red.isEmpty());
                }
                return QDialog::Accepted;  // refused unless it can be taken
            };
            const AcceptanceCriteria before = w.session().settings().calibration.acceptance;
            control<QPushButton>(w, "acceptanceButton")->click();
            if (c.problem) EXPECT_EQ(w.session().settings().calibration.acceptance, before);
        }
        dialogs->modalResult = [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("minRSquaredEdit"))->setText(QStringLiteral("0.2"));
            return QDialog::Rejected;
        };
        control<QPushButton>(w, "acceptanceButton")->click();
        const AcceptanceCriteria& now = w.session().settings().calibration.acceptance;
        EXPECT_EQ(now.maxBlank, 0.05);
        EXPECT_EQ(now.slopeMin, std::nullopt);
        EXPECT_EQ(now.slopeMax, std::nullopt);
        EXPECT_EQ(now.minRSquared, 0.995);  // cancelled
        EXPECT_EQ(edits, 2);
        EXPECT_EQ(w.session().samples().method->calibration.acceptance, now);
        // The measurement has points: the change is in its edit history, as every method edit is.
        const QString history = w.session().samples().history.join(u'\n');
        EXPECT_TRUE(history.contains(QStringLiteral("Method: Max blank\tnone\t0.05"))) << history.toStdString();

        // A criterion that fails is judged at once, and is the default of new measurements.
        dialogs->modalResult = [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("slopeMinEdit"))->setText(QStringLiteral("0.5"));
            return QDialog::Accepted;
        };
        control<QPushButton>(w, "acceptanceButton")->click();
        EXPECT_TRUE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("Acceptance: fail: slope")))
            << control<QLabel>(w, "calibrationLabel")->text().toStdString();
        EXPECT_EQ(w.defaults().calibration.acceptance.slopeMin, 0.5);
        EXPECT_EQ(edits, 3);
    }
    // Written to [Peaks] as the window closes, as every method edit is.
    const QString peaks = QString::fromUtf8(folder.readFile(QStringLiteral("quendra.ini")));
    EXPECT_TRUE(peaks.contains(QStringLiteral("Min slope=0.5\r\n"))) << peaks.toStdString();
    EXPECT_TRUE(peaks.contains(QStringLiteral("Max blank=0.05\r\n"))) << peaks.toStdString();
}

TEST(PeaksWindowSequence, TheSampleOfTheMomentShowsWhileARunGoesOn) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(1, [](int) { return 1.0; });
    m.values.resize(15);  // halfway through the second cycle
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    w.setSamples(daySequence());
    m.running = true;
    w.refresh();
    EXPECT_FALSE(control<QLabel>(w, "runSampleLabel")->isHidden());
    EXPECT_EQ(control<QLabel>(w, "runSampleLabel")->text(),
              QStringLiteral("Now: Std (Standard), next: QC (QC check) (pause before it)"));
    m.values.resize(20);  // the second cycle is complete: the third is measured
    w.refresh();
    EXPECT_EQ(control<QLabel>(w, "runSampleLabel")->text(),
              QStringLiteral("Now: QC (QC check), next: River (Unknown)"));
    m.running = false;
    w.refresh();
    EXPECT_TRUE(control<QLabel>(w, "runSampleLabel")->isHidden());
}

TEST(PeaksWindowSequence, StandardsTheWeightingLeavesOutAreCountedWithTheCalibration) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(4, [](int k) { return 1.0 + k; });
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    SampleTable t;
    t.method = oneSecondCycle();
    t.sequence = {{QStringLiteral("S0"), 0.0, 1},
                  {QStringLiteral("S1"), 1.0, 1},
                  {QStringLiteral("S2"), 2.0, 1},
                  {QStringLiteral("River"), std::nullopt, 1}};
    w.setSamples(t);
    w.refresh();
    EXPECT_FALSE(control<QLabel>(w, "calibrationLabel")->text().contains(QStringLiteral("Left out")));
    control<QComboBox>(w, "weightingList")->setCurrentIndex(static_cast<int>(CalibrationWeighting::InverseX));
    EXPECT_TRUE(control<QLabel>(w, "calibrationLabel")
                    ->text()
                    .contains(QStringLiteral(
                        "Left out of the fit: 1 standard at concentration 0 or below (no weight under 1/x)")))
        << control<QLabel>(w, "calibrationLabel")->text().toStdString();
}

TEST(PeaksWindowSequence, TabbingAcrossTheTypeCellChoosesNothingAndAStandardNeedsItsConcentration) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    Measurement m(2, [](int k) { return 1.0 + k; });
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    auto* table = control<QTableWidget>(w, "sequenceTable");
    control<QPushButton>(w, "addSequenceButton")->click();
    table->setItem(0, kSequenceName, new QTableWidgetItem(QStringLiteral("River")));
    // Straight on, before the line shows its type, the operator tabs through the Type cell.
    table->setCurrentCell(0, kSequenceType);
    table->edit(table->model()->index(0, kSequenceType));
    auto* list = table->viewport()->findChild<QComboBox*>(QStringLiteral("typeList"));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Tab);
    // Tab went on to the Dilution cell; Escape leaves it as it was.
    QTest::qWait(20);
    if (auto* next = table->viewport()->findChild<QLineEdit*>()) QTest::keyClick(next, Qt::Key_Escape);
    QTest::qWait(20);
    ASSERT_EQ(w.session().samples().sequence.size(), 1u);
    EXPECT_EQ(w.session().samples().sequence[0].type, std::nullopt) << "an unknown stays one";
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'\n').toStdString();
    // Once no editor is open the line shows the type its concentration gives it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->item(0, kSequenceType) != nullptr; }, 5000));
    EXPECT_EQ(table->item(0, kSequenceType)->text(), QStringLiteral("Unknown"));

    // Chosen as a standard without a concentration, the line is refused; with one it is taken.
    table->item(0, kSequenceType)->setText(QStringLiteral("Standard"));
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(
        dialogs->errors[0].startsWith(QStringLiteral("Sequence line 1 (River) is a standard without a concentration")))
        << dialogs->errors[0].toStdString();
    QTest::qWait(20);
    EXPECT_EQ(w.session().samples().sequence[0].type, std::nullopt);
    EXPECT_EQ(table->item(0, kSequenceType)->text(), QStringLiteral("Unknown")) << "the refused choice is undone";
    table->item(0, kSequenceConcentration)->setText(QStringLiteral("-1"));
    ASSERT_EQ(dialogs->errors.size(), 2);
    EXPECT_TRUE(dialogs->errors[1].startsWith(QStringLiteral("\"-1\" is a concentration below zero")));
    QTest::qWait(20);
    table->item(0, kSequenceConcentration)->setText(QStringLiteral("1"));
    QTest::qWait(20);
    EXPECT_EQ(dialogs->errors.size(), 2);
    EXPECT_EQ(w.session().samples().sequence[0].concentration, 1.0);
    EXPECT_EQ(w.session().samples().sequence[0].type, std::nullopt);
    EXPECT_EQ(table->item(0, kSequenceType)->text(), QStringLiteral("Standard"));
}

TEST(PeaksWindowSequence, NewStartsWithThePeaksMethodAndUnitNotTheLastFilesMethod) {
    ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"),
                     "[Peaks]\r\nCalibration=Linear\r\nCharge=1\r\nConcentration unit=mg/L\r\n");
    ScopedScriptedDialogs dialogs;
    Measurement m(2, [](int k) { return 1.0 + k; });
    PeaksWindow w(nullptr, m.source());
    control<QTimer>(w, "refreshTimer")->stop();
    EXPECT_EQ(w.session().samples().unit, QStringLiteral("mg/L"));

    // An opened file brings its own method; the operator changes only its charge.
    SampleTable opened;
    opened.unit = QStringLiteral("mol/L");
    opened.method = oneSecondCycle();
    opened.method->calibration.model = CalibrationModel::Nernstian;
    w.setSamples(opened);
    control<QLineEdit>(w, "chargeEdit")->setText(QStringLiteral("2"));
    emit control<QLineEdit>(w, "chargeEdit")->editingFinished();
    ASSERT_EQ(w.session().settings().calibration.charge, 2.0);
    // The laboratory names the method; the name travels with it in the samples file.
    control<QLineEdit>(w, "methodNameEdit")->setText(QStringLiteral(" NO3\tISE "));
    emit control<QLineEdit>(w, "methodNameEdit")->editingFinished();
    EXPECT_EQ(w.session().samples().method->name, QStringLiteral("NO3 ISE"));
    const std::string file = encodeSampleFile(w.session().samples());
    EXPECT_NE(file.find("\r\nMethod name=NO3 ISE\r\n"), std::string::npos);
    EXPECT_EQ(parseSampleFile(file).method->name, QStringLiteral("NO3 ISE"));
    EXPECT_EQ(encodeSampleFile(SampleTable{.method = AnalysisMethod{}}).find("Method name"), std::string::npos)
        << "a method without a name is written as before";
    emit control<QCheckBox>(w, "marksCheck")->toggled(false);  // any edit of the controls

    // New: the [Peaks] model and unit, with the one change the operator made.
    w.setSamples({});
    EXPECT_EQ(w.session().settings().calibration.model, CalibrationModel::Linear);
    EXPECT_EQ(w.session().settings().calibration.charge, 2.0);
    EXPECT_EQ(w.session().settings().evaluation.startBaseline, AnalysisMethod{}.evaluation.startBaseline);
    EXPECT_EQ(w.session().samples().unit, QStringLiteral("mg/L"));
    // A unit typed is the next measurement's too, and the settings keep it.
    control<QLineEdit>(w, "unitEdit")->setText(QStringLiteral("µmol/L"));
    emit control<QLineEdit>(w, "unitEdit")->editingFinished();
    w.setSamples({});
    EXPECT_EQ(w.session().samples().unit, QStringLiteral("µmol/L"));
    EXPECT_EQ(w.defaults().unit, QStringLiteral("µmol/L"));  // written to [Peaks] with the method
}

// The sequence drives the day: QC checks written in by a rule, the stop at its end ticked when a
// sequence arrives, and other measurements reprocessed with the method in hand.
TEST(PeaksWindowDay, QcChecksByRuleTheStopAtTheEndAndAMethodSavedWithABatch) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Laboratory]\r\nOperator=Anna\r\n");
    PeaksWindow w(nullptr, {});
    EXPECT_FALSE(w.stopsAtSequenceEnd());
    SampleTable t;
    t.sequence = {{QStringLiteral("Std"), 1.0, 2},
                  {QStringLiteral("QC"), 1.5, 1, SampleType::QcCheck},
                  {QStringLiteral("S1"), std::nullopt, 1},
                  {QStringLiteral("S2"), std::nullopt, 1},
                  {QStringLiteral("S3"), std::nullopt, 1}};
    w.setSamples(t);
    EXPECT_TRUE(w.stopsAtSequenceEnd()) << "a sequence that arrives is run to its end";
    EXPECT_EQ(w.sequenceCycles(), 6);
    control<QCheckBox>(w, "stopAtEndCheck")->setChecked(false);
    EXPECT_FALSE(w.stopsAtSequenceEnd());

    control<QSpinBox>(w, "qcEverySpin")->setValue(2);
    control<QPushButton>(w, "qcRuleButton")->click();
    QStringList names;
    for (const SequenceEntry& e : w.session().samples().sequence) names << e.name;
    EXPECT_EQ(names, (QStringList{"Std", "QC", "S1", "S2", "QC", "S3", "QC"}));
    EXPECT_EQ(control<QTableWidget>(w, "sequenceTable")->rowCount(), 7);
    EXPECT_EQ(w.sequenceCycles(), 8);
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // A batch of measurements takes the method in hand, each change a record of its history.
    const QString other = folder.file(QStringLiteral("other.qnd"));
    folder.writeFile(QStringLiteral("other.qnd"), "[Setup]\r\nPeriod=100\r\nPeriod units=ms\r\n[Data]\r\n1\r\n2\r\n");
    PeaksSettings s = w.session().settings();
    s.calibration.model = CalibrationModel::Quadratic;
    w.session().setSettings(s);
    dialogs->openNameLists = {{other}};
    control<QPushButton>(w, "applyMethodButton")->click();
    ASSERT_EQ(dialogs->notices.size(), 1);
    EXPECT_TRUE(dialogs->notices[0].contains(QStringLiteral("other.qnd: method saved")))
        << dialogs->notices[0].toStdString();
    const SampleTable saved = parseSampleFile(folder.readFile(QStringLiteral("other.qnd.samples")).toStdString());
    ASSERT_TRUE(saved.method);
    EXPECT_EQ(saved.method->calibration.model, CalibrationModel::Quadratic);
    ASSERT_FALSE(saved.history.isEmpty());
    EXPECT_TRUE(saved.history.last().contains(QStringLiteral("\tAnna\tMethod: Calibration\tLinear\tQuadratic")))
        << saved.history.last().toStdString();
    EXPECT_EQ(openMeasurement(other).samples.record.state, RecordCheck::State::Bound);
}
