// The edit history: what each kind of change records, when the session records it, and its
// place in the samples file.
#include "analysis/peaks_session.h"
#include "analysis/sample_edits.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

// The sequence asks for 2 + 1 + 3 = 6 replicates, but rows are kept for four cycles: two of S1,
// one of QC and the first of River. Cycles 5 and 6 exist through the sequence alone, which the
// last two cases of the table test rely on.
SampleTable calibrationDay() {
    SampleTable t;
    t.unit = QStringLiteral("mg/L");
    // The method is optional in a table. It has to be set here because the edits below reach
    // through it with `->`.
    t.method = AnalysisMethod{};
    t.sequence = {{QStringLiteral("S1"), 1.0, 2},
                  {QStringLiteral("QC"), 2.0, 1, SampleType::QcCheck},
                  {QStringLiteral("River"), std::nullopt, 3}};
    fillRowsFromSequence(t, 4);
    return t;
}

// The text part of an edit record. Time and operator are left out because the comparison of two
// tables does not know them.
struct Change {
    QString what, oldValue, newValue;
    bool operator==(const Change&) const = default;
};

// Compares two tables and reduces the records to their texts, in the order given. The vectors are
// later compared element by element, so the order of the records is part of what is tested.
std::vector<Change> changes(const SampleTable& before, const SampleTable& after) {
    std::vector<Change> out;
    for (const EditRecord& r : sampleTableChanges(before, after)) {
        // The comparison leaves the time unset; the session test further down shows the records
        // stamped with time and operator.
        EXPECT_FALSE(r.time.isValid());
        out.push_back({r.what, r.oldValue, r.newValue});
    }
    return out;
}

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// `Change`. Without it a failed comparison would show raw bytes instead of the texts.
void PrintTo(const Change& c, std::ostream* os) {
    *os << (c.what + QStringLiteral(": ") + c.oldValue + QStringLiteral(" -> ") + c.newValue).toStdString();
}

QString s(const char* text) { return QString::fromUtf8(text); }

/// A measurement view of `cycles` complete 30 s cycles at 1 s (a flat signal: rows, no peaks).
MeasurementView viewOf(const std::vector<double>& values, bool running) {
    MeasurementView v;
    v.values = values;
    // With one point per second and 30 s cycles, 60 values make two complete cycles, and a single
    // value makes none.
    v.period = 1.0;
    v.cycleTime = 30.0;
    // The start text stays the same from view to view, so that successive updates belong to one
    // measurement. A test that wants a new run has to change it.
    v.startText = QStringLiteral("today");
    v.running = running;
    return v;
}

}  // namespace

// Each case edits a fresh copy of the same table and lists the records expected from the
// difference. An empty list means that the edit must leave no trace in the history.
TEST(EditHistory, EachKindOfChangeGivesItsRecords) {
    struct Case {
        const char* name;
        std::function<void(SampleTable&)> edit;
        std::vector<Change> expected;
    };
    const std::vector<Case> cases = {
        {"unit", [](SampleTable& t) { t.unit = s("mmol/L"); }, {{s("Concentration unit"), s("mg/L"), s("mmol/L")}}},
        {"model",
         [](SampleTable& t) { t.method->calibration.model = CalibrationModel::Nernstian; },
         {{s("Method: Calibration"), s("Linear"), s("Nernstian")}}},
        {"acceptance",
         [](SampleTable& t) {
             // The edit sets r² first and the baseline second, yet the baseline records are
             // expected first: the order comes from the comparison, not from the order of the
             // edits.
             t.method->calibration.acceptance.minRSquared = 0.99;
             // A range is recorded as two values, so moving both ends from 27 to 30 down to 25 to
             // 28 gives two records.
             t.method->evaluation.endBaseline = {25, 28};
         },
         {{s("Method: End baseline from"), s("27"), s("25")},
          {s("Method: End baseline to"), s("30"), s("28")},
          {s("Method: Min r2"), s("0.995"), s("0.99")}}},
        {"sequence fields",
         [](SampleTable& t) {
             SequenceEntry& e = t.sequence[0];
             e.name = s("Std 1");
             e.concentration = 1.5;
             // Replicates are set before the dilution here but recorded after it, again in the
             // fixed order of the comparison.
             e.replicates = 3;
             e.dilution = 2;
             e.pauseBefore = true;
             e.comment = s("fresh");
         },
         {{s("Sequence line 1 sample"), s("S1"), s("Std 1")},
          {s("Sequence line 1 concentration"), s("1"), s("1.5")},
          {s("Sequence line 1 dilution"), s("1"), s("2")},
          {s("Sequence line 1 replicates"), s("2"), s("3")},
          {s("Sequence line 1 pause"), s("no"), s("yes")},
          {s("Sequence line 1 comment"), QString(), s("fresh")}}},
        {"nominal and type",
         [](SampleTable& t) {
             t.sequence[1].concentration = 2.5;
             t.sequence[2].type = SampleType::Blank;
         },
         {{s("Sequence line 2 nominal concentration"), s("2"), s("2.5")},
          {s("Sequence line 3 type"), s("Unknown"), s("Blank")}}},
        {"a type key that only names the type the line had",
         [](SampleTable& t) { t.sequence[0].type = SampleType::Standard; },
         {}},
        {"line inserted",
         [](SampleTable& t) {
             // The new line pushes QC and River down by one place. The comparison has to match the
             // lines that moved; comparing place by place would report QC and River as changed
             // too. One record for the added line is expected.
             t.sequence.insert(t.sequence.begin() + 1, SequenceEntry{s("Rinse"), std::nullopt, 1, SampleType::Skip});
         },
         {{s("Sequence line 2 added"), QString(), s("Rinse, Skip, 1 replicate")}}},
        {"line removed",
         [](SampleTable& t) { t.sequence.erase(t.sequence.begin()); },
         {{s("Sequence line 1 removed"), s("S1, Standard, 1, 2 replicates"), QString()}}},
        {"exclusion",
         [](SampleTable& t) { t.rows[1].excluded = s("air bubble"); },
         {{s("Cycle 2 exclusion"), s("counted"), s("excluded: air bubble")}}},
        {"row fields",
         [](SampleTable& t) {
             // Cycle 3 is the QC injection, the first after the two of S1, so the record speaks of
             // a nominal concentration.
             t.rows[2].concentration = 3.0;
             // Cycle 4 was an unknown of River. The wording of its concentration record follows
             // the type it has after the edit, hence "nominal", with an empty old value because
             // River had no concentration.
             t.rows[3].type = SampleType::QcCheck;
             t.rows[3].concentration = 4.0;
             t.rows[3].dilution = 10;
         },
         {{s("Cycle 3 nominal concentration"), s("2"), s("3")},
          {s("Cycle 4 nominal concentration"), QString(), s("4")},
          {s("Cycle 4 type"), s("Unknown"), s("QC check")},
          {s("Cycle 4 dilution"), s("1"), s("10")}}},
        {"a row kept only now, as the sequence gave it", [](SampleTable& t) { fillRowsFromSequence(t, 6); }, {}},
        {"a row beyond those kept",
         [](SampleTable& t) {
             // The table before the edit keeps four rows, so cycle 6 has no row to compare with.
             // Its old name, River, comes from the sequence; cycle 5 equals what the sequence
             // gives and leaves no record.
             fillRowsFromSequence(t, 6);
             t.rows[5].name = s("River 3b");
         },
         {{s("Cycle 6 sample"), s("River"), s("River 3b")}}},
    };
    const SampleTable before = calibrationDay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleTable after = before;
        c.edit(after);
        EXPECT_EQ(changes(before, after), c.expected);
    }
}

// Takes one session through preparation, the first point, the stop and a new run, and checks which
// changes reach the history and with what time and operator.
TEST(EditHistory, TheSessionRecordsOnlyAfterTheFirstPointAndEveryChangeBack) {
    PeaksSession session;
    // The clock moves on by one minute per call. As the four records must read 09:00 to 09:03
    // without a gap, the test also shows that a change that is not recorded does not ask for the
    // time.
    int minute = 0;
    session.setEditor(s("Anna"),
                      [&minute] { return QDateTime(QDate(2026, 3, 14), QTime(9, minute++), QTimeZone(3600)); });
    SampleTable table = calibrationDay();
    // No cycle has been measured yet, so the table starts without rows.
    table.rows.clear();
    session.setSamples(table);  // taking a measurement is no edit

    // Before the first point the sequence and method are being prepared: nothing is recorded.
    std::vector<double> values;
    // The measurement is running but has no values yet, which is the state in which preparations
    // are still free.
    session.update(viewOf(values, true));
    session.setUnit(s("mM"));
    // One replicate each of S1 and River, so the second cycle, excluded below, belongs to River.
    session.setSequence({{s("S1"), 1.0, 1}, {s("River"), std::nullopt, 1}});
    EXPECT_FALSE(session.recordsEdits());
    EXPECT_TRUE(session.samples().history.isEmpty());

    // A single point is enough to switch recording on, long before the first cycle of 30 s is
    // complete.
    values.assign(1, 0.1);
    session.update(viewOf(values, true));
    ASSERT_TRUE(session.recordsEdits());
    session.setUnit(s("mM"));  // the same value committed again changes nothing
    EXPECT_TRUE(session.samples().history.isEmpty());
    session.setUnit(s("mg/L"));
    session.setUnit(s("mM"));  // a change back is a change of its own
    PeaksSettings settings = session.settings();
    settings.showMarks = !settings.showMarks;  // how the window looks is no part of the method
    session.setSettings(settings);
    AnalysisMethod method = session.settings().method();
    method.calibration.acceptance.maxRsdPercent = 3;
    session.setMethod(method);
    // 60 values complete two cycles, and the view is no longer running. The exclusion that follows
    // shows that changes are still recorded after the stop.
    values.assign(60, 0.1);
    session.update(viewOf(values, false));
    ASSERT_EQ(session.results().size(), 2u);
    // Cycles are indexed from 0 here, while the record counts from 1: index 1 becomes "Cycle 2".
    // The row is read, changed and set as a whole, so the fields left alone give no record.
    SampleRow row = sampleForCycle(session.samples(), 1);
    row.excluded = s("tube blocked");
    session.setRow(1, row);

    const QStringList& history = session.samples().history;
    // Two unit changes, one method change and one exclusion. The preparations, the repeated unit
    // and the display setting must not appear.
    ASSERT_EQ(history.size(), 4);
    const std::vector<EditRecord> expected = {
        {QDateTime(QDate(2026, 3, 14), QTime(9, 0), QTimeZone(3600)), s("Anna"), s("Concentration unit"), s("mM"),
         s("mg/L")},
        {QDateTime(QDate(2026, 3, 14), QTime(9, 1), QTimeZone(3600)), s("Anna"), s("Concentration unit"), s("mg/L"),
         s("mM")},
        {QDateTime(QDate(2026, 3, 14), QTime(9, 2), QTimeZone(3600)), s("Anna"), s("Method: Max RSD"), s("5"), s("3")},
        {QDateTime(QDate(2026, 3, 14), QTime(9, 3), QTimeZone(3600)), s("Anna"), s("Cycle 2 exclusion"), s("counted"),
         s("excluded: tube blocked")}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::optional<EditRecord> read = parseEditRecordLine(history[static_cast<qsizetype>(i)]);
        ASSERT_TRUE(read) << i;
        EXPECT_EQ(read->what, expected[i].what);
        EXPECT_EQ(read->oldValue, expected[i].oldValue);
        EXPECT_EQ(read->newValue, expected[i].newValue);
        EXPECT_EQ(read->operatorName, s("Anna"));
        EXPECT_EQ(read->time, expected[i].time);
        // QDateTime compares instants, so 09:00 at +01:00 equals 08:00 UTC. The offset needs a
        // check of its own to show that the local time was kept.
        EXPECT_EQ(read->time.offsetFromUtc(), 3600);
    }
    EXPECT_EQ(editRecordText(*parseEditRecordLine(history[3])),
              s("2026-03-14 09:03:00 +01:00  Anna  Cycle 2 exclusion: counted → excluded: tube blocked"));

    // Stopping and opening again keep it; a new run of its own begins a history of its own.
    values.assign(1, 0.1);
    // One value and another start text stand for a new run. The four records of the run before
    // must not carry over into it.
    MeasurementView next = viewOf(values, true);
    next.startText = s("tomorrow");
    session.update(next);
    EXPECT_TRUE(session.samples().history.isEmpty());
}

TEST(EditHistory, KeptInTheSamplesFileAsReadEvenWhenChangedByHand) {
    // An older file has no history: it reads as before and is written back byte for byte.
    const std::string older = "[Samples]\r\nUnit=mg/L\r\n[Sequence]\r\nS1\t1\t2\r\n[Rows]\r\nS1\t1\r\n";
    EXPECT_TRUE(parseSampleFile(older).history.isEmpty());
    EXPECT_EQ(encodeSampleFile(parseSampleFile(older)), older);

    SampleTable t = parseSampleFile(older);
    // An offset west of UTC checks that the minus sign survives writing and reading.
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5), QTimeZone(-5 * 3600));
    // The second argument is the line before, which the check value also covers. It is empty for
    // the first record.
    t.history << sealedRecordLine({at, s("Anna"), s("Cycle 1 exclusion"), s("counted"), s("excluded: air")}, {});
    const std::string written = encodeSampleFile(t);
    // Everything between \Q and \E is matched literally, brackets included. The check value is
    // tested for its form alone, 16 lower-case hexadecimal digits, so this pattern does not pin
    // how it is calculated.
    EXPECT_TRUE(QString::fromStdString(written).contains(
        QRegularExpression(s("^\\Q") + QString::fromStdString(older) +
                           s("[History]\r\n2026-03-14T09:05:00-05:00\tAnna\tCycle 1 exclusion\tcounted\texcluded: "
                             "air\\E\t[0-9a-f]{16}\r\n$"))))
        << written;
    std::vector<SampleFileProblem> problems;
    // Reading back must give an equal table, history line and check value included, and report no
    // problem.
    EXPECT_EQ(parseSampleFile(written, &problems), t);
    EXPECT_TRUE(problems.empty());

    // A line changed by hand so that it is no record any more is kept and said; lines of a
    // section that a later version may add after it are passed over, as other readers do.
    const std::string edited = written + "today\tBob\tdeleted a line\r\n[Signatures]\r\nBob\r\n";
    const SampleTable read = parseSampleFile(edited, &problems);
    ASSERT_EQ(read.history.size(), 2);
    EXPECT_EQ(read.history[1], s("today\tBob\tdeleted a line"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 9);
    EXPECT_TRUE(problems[0].text.contains(s("kept as it is")));
    // The unreadable line is written back unchanged, whereas the unknown section after it is not:
    // the output ends with the history.
    EXPECT_EQ(encodeSampleFile(read), written + "today\tBob\tdeleted a line\r\n");
    EXPECT_EQ(historyLineText(read.history[1]), s("Unreadable: today\tBob\tdeleted a line"));
}

// Each record's check value covers the lines before it, so a record changed, inserted or removed
// by hand is found, and said by line when the file is read.
TEST(EditHistory, ARecordChangedOutsideTheProgramIsFound) {
    // Four records chained together: each is sealed with the complete line before it, the first
    // with an empty text. A change in one line therefore also breaks the match of the line that
    // follows.
    QStringList intact;
    for (int i = 0; i < 4; ++i)
        intact << sealedRecordLine({QDateTime(QDate(2026, 3, 14), QTime(9, i), QTimeZone(0)), s("Anna"),
                                    s("Cycle %1 exclusion").arg(i + 1), s("counted"), s("excluded: air")},
                                   intact.isEmpty() ? QString() : intact.last());
    struct Case {
        const char* name;
        std::function<void(QStringList&)> edit;
        // Index, from 0, of the first line whose check value does not fit, or no value when the
        // chain holds.
        std::optional<qsizetype> altered;
    };
    // When a record is removed, the one that moves up into its place is found, since it was sealed
    // after the missing line. When the first two are swapped, index 0 already fails: the line now
    // there was sealed after another record.
    const std::vector<Case> cases = {
        {"intact", [](QStringList&) {}, std::nullopt},
        {"a value changed", [](QStringList& h) { h[1].replace(s("excluded: air"), s("counted")); }, 1},
        {"a time changed", [](QStringList& h) { h[2].replace(s("T09:02"), s("T08:02")); }, 2},
        {"a record removed", [](QStringList& h) { h.removeAt(1); }, 1},
        {"a record added without a check value",
         [](QStringList& h) {
             // This line is a readable record but carries no check value, which alone gives it
             // away; its time plays no part, so the current time will do.
             h.insert(2, editRecordLine({QDateTime::currentDateTime(), s("Bob"), s("x"), {}, {}}));
         },
         2},
        {"two records swapped", [](QStringList& h) { h.swapItemsAt(0, 1); }, 0},
        // Only the end cannot show: nothing comes after it to carry its check value.
        {"the last record removed", [](QStringList& h) { h.removeLast(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList history = intact;
        c.edit(history);
        EXPECT_EQ(firstAlteredHistoryLine(history), c.altered);
        SampleTable table;
        table.history = history;
        std::vector<SampleFileProblem> problems;
        const SampleTable read = parseSampleFile(encodeSampleFile(table), &problems);
        // Reading neither repairs nor drops an altered line, so the evidence stays in the file
        // when it is saved again.
        EXPECT_EQ(read.history, history) << "read and kept as it is";
        // At most one problem is reported, for the first altered line, even where later lines no
        // longer fit either.
        ASSERT_EQ(problems.size(), c.altered ? 1u : 0u);
        if (c.altered) {
            EXPECT_EQ(problems[0].line, 6 + *c.altered);  // [Samples], Unit, [Sequence], [Rows], [History]
            EXPECT_TRUE(problems[0].text.contains(s("changed outside the program")));
        }
    }
}
