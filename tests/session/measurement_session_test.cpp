// The measurement in hand without any window: a session on the simulated rig in virtual time,
// driven through its commands as the window and quendra-cli drive it.
#include "session/measurement_session.h"
#include "analysis/sample_table.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "datafile/data_file.h"
#include "instrument/instrument_session.h"
#include "instrument/port_backend.h"
#include "instrument/simulator/simulated_rig.h"
#include "instrument/vicport.h"
#include "journal/journal_store.h"
#include "journal/measurement_journal.h"
#include "measurement/start_time.h"
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quendra;

namespace {

// A 500 ms period, cycles of 2 s, the time axis to 10 s; valve 1 open for the first second.
const QByteArray kSettings =
    "[Setup]\r\nPeriod=500\r\nPeriod units=ms\r\nCycle time=2\r\nX max=10\r\nY max=200\r\nPump=50\r\n"
    "[Valves]\r\nV1=0,1,SA=\r\n";

/// The session's timers and the run's news want an application object.
void ensureApplication() {
    // QCoreApplication takes argc by reference and keeps using argv, so both must live as long as
    // the application. As function statics set up before it, they are destroyed after it, and
    // later calls find the one application already built.
    static int argc = 1;
    static char name[] = "test_session";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

/// A session on a fresh simulated rig whose clock is the virtual one the bursts are timed by.
struct SessionRig {
    // The order matters: the settings file is written and the simulated rig installed before the
    // port is opened, and the instrument exists before the session that takes a reference to it.
    // The setup is read from the same ini file last and handed to the session, so a test chooses
    // its starting setup through `ini` alone.
    explicit SessionRig(const QByteArray& ini = kSettings, const QString& journalFolder = {}) {
        ensureApplication();
        folder.writeFile(QStringLiteral("quendra.ini"), ini);
        SimulatorSettings quiet;
        // Without noise the simulated readings carry no random part that could blur a comparison
        // of values.
        quiet.noise = 0.0;
        quiet.accessDelay = 1e-6;
        setPortBackendForTesting(std::make_unique<SimulatedRig>(quiet, clock));
        OpenTVicPort();
        instrument = std::make_unique<InstrumentSession>(folder.file(QStringLiteral("quendra.ini")),
                                                         folder.file(QStringLiteral("krv530.ini")));
        SessionSeams seams;
        // The run advances through the tick() calls of runOut and runTo, not in real time.
        seams.drive = RunDrive::Caller;
        // The lambda holds its own shared_ptr to the clock, so the wall clock and the simulated
        // rig read the same virtual time and the clock lives as long as either needs it.
        seams.wallClock = [clock = clock] { return clock->now(); };
        seams.journalDirectory = journalFolder;
        session = std::make_unique<MeasurementSession>(instrument->instrument(), seams);
        session->setup().setSetup(readMeasurementSetup(IniFile(folder.file(QStringLiteral("quendra.ini")))));
    }
    // The session goes first because it works on the instrument's object, then the instrument
    // while the port is still open, then the port, and the backend last. Leaving this to the
    // member destructors would end session and instrument only after the port was closed.
    ~SessionRig() {
        session.reset();
        instrument.reset();
        CloseTVicPort();
        setPortBackendForTesting(nullptr);
    }

    /// Bursts until the run has ended by itself (or `bursts` were taken).
    void runOut(int bursts = 10000) {
        // The cap keeps a run that never reaches its end from hanging the test; callers therefore
        // check the state afterwards.
        for (int i = 0; i < bursts && session->state() != kStopped; ++i) session->tick();
    }
    /// Bursts until the run holds `points` points.
    void runTo(std::int32_t points) {
        // The loop counts bursts, not points, and can leave with fewer points than asked if 10000
        // bursts did not bring them.
        for (int i = 0; i < 10000 && session->record().Points.count() < points; ++i) session->tick();
    }
    // Works on a copy of the setup the session holds now, so changes build on earlier ones.
    // Nothing reaches the session until the caller passes the result to setSetup.
    MeasurementSetup setupWith(const std::function<void(MeasurementSetup&)>& change) const {
        MeasurementSetup s = session->setup().setup();
        change(s);
        return s;
    }

    test::ScopedSettingsFolder folder;
    // Declared with its initialiser so that it exists before the constructor body hands it to the
    // rig and to the wall clock.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<InstrumentSession> instrument;
    std::unique_ptr<MeasurementSession> session;
};

}  // namespace

TEST(MeasurementSession, ARunIsJournalledUntilSavedAndOpensAgainAsSaved) {
    SessionRig rig;
    MeasurementSession& s = *rig.session;
    std::vector<bool> savedNews;
    QObject::connect(&s, &MeasurementSession::savedChanged, [&savedNews](bool saved) { savedNews.push_back(saved); });
    // A starting text that no stop would send: the later comparison with an empty string then
    // proves that the signal came and carried no message.
    QString stopMessage = QStringLiteral("not stopped");
    QObject::connect(&s, &MeasurementSession::stopped, [&stopMessage](const QString& m) { stopMessage = m; });

    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.state(), kRunning);
    EXPECT_FALSE(s.start()) << "a second start while running";
    EXPECT_FALSE(s.clear()) << "New while running";
    rig.runTo(6);
    ASSERT_TRUE(s.stop());
    EXPECT_EQ(stopMessage, QString());
    EXPECT_EQ(s.state(), kStopped);
    const std::int32_t points = s.record().Points.count();
    ASSERT_GE(points, 6);
    EXPECT_TRUE(s.holdsUnsavedPoints());
    // Exactly one entry: the change to unsaved is announced once for the whole run, not again for
    // each of its points.
    EXPECT_EQ(savedNews, std::vector<bool>{false});

    // Every point is in the journal until the file holds it.
    s.flushJournal();
    const QString journalPath = s.journal().path();
    ASSERT_FALSE(journalPath.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(journalPath));

    const QString path = rig.folder.file(QStringLiteral("run.qnd"));
    s.save(path);
    s.flushJournal();
    EXPECT_FALSE(QFileInfo::exists(journalPath));
    EXPECT_TRUE(s.saved());
    EXPECT_EQ(s.fileName(), path);
    EXPECT_FALSE(QFileInfo::exists(sampleFileName(path))) << "no samples were given";

    // Opened again in a fresh session: the setup, the start and the values as the file keeps them.
    const std::vector<double> times = s.record().Points.times();
    const QString startText = s.record().StartText;
    // The period of 1 s differs on purpose from the 500 ms of the run, so the period found after
    // opening can only come from the data file. The new rig also takes over the port backend,
    // which is why the first session is only read from here on.
    SessionRig other(QByteArray("[Setup]\r\nPeriod=1\r\nPeriod units=s\r\n"));
    const OpenedFileFacts facts = other.session->open(path);
    EXPECT_FALSE(facts.cut);
    EXPECT_EQ(facts.unreadableLines, 0);
    const MeasurementSession& o = *other.session;
    EXPECT_TRUE(o.saved());
    EXPECT_EQ(o.fileName(), path);
    EXPECT_EQ(o.record().StartText, startText);
    // The moment itself, which every locale and zone reads alike, travels beside the text.
    EXPECT_FALSE(s.record().StartMoment.isEmpty());
    EXPECT_EQ(o.record().StartMoment, s.record().StartMoment);
    EXPECT_FALSE(measurementStart(o.record().StartMoment, o.record().StartText).approximate);
    EXPECT_EQ(o.setup().setup().period, QStringLiteral("500"));
    EXPECT_EQ(o.record().Period, 0.5);
    EXPECT_EQ(o.record().Points.times(), times);
    // Times must come back exactly, values only as rounded in the file. Rounding to five decimals
    // moves a value by at most 0.5e-5: 0.123456 would be kept as 0.12346, which is 0.4e-5 away.
    for (std::int32_t i = 0; i < points; ++i)
        EXPECT_NEAR(o.record().Points.values()[static_cast<std::size_t>(i)],
                    s.record().Points.values()[static_cast<std::size_t>(i)], 0.5e-5)
            << "point " << i << " as the file keeps it (two decimals more than the mV axis shows)";
}

// The folder `missing` is never created, so the file cannot be opened for writing. Afterwards the
// session must stand as before the attempt: points unsaved, no file name taken over, journal still
// there.
TEST(MeasurementSession, ASaveThatFailsNamesTheFileAndKeepsTheJournal) {
    SessionRig rig;
    MeasurementSession& s = *rig.session;
    ASSERT_TRUE(s.start());
    rig.runTo(3);
    s.stop();
    const QString path = rig.folder.file(QStringLiteral("missing/run.qnd"));
    try {
        s.save(path);
        FAIL() << "saved into a folder that does not exist";
    } catch (const IoError& error) {
        EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
    }
    EXPECT_TRUE(s.holdsUnsavedPoints());
    EXPECT_EQ(s.fileName(), QString());
    s.flushJournal();
    EXPECT_FALSE(s.journal().path().isEmpty());
}

TEST(MeasurementSession, SetupChangesReachTheRunWhenTheyAreMade) {
    SessionRig rig;
    MeasurementSession& s = *rig.session;
    // With this set the run stops at the time axis maximum; runOut below relies on it to end
    // before its cap.
    s.setup().setSetup(rig.setupWith([](MeasurementSetup& m) { m.maxTimeStop = true; }));
    ASSERT_TRUE(s.start());
    rig.runTo(2);

    // A period the run cannot take is not taken while it runs; the others are, at the next burst.
    s.setup().setSetup(rig.setupWith([](MeasurementSetup& m) { m.period = QStringLiteral("0"); }));
    EXPECT_EQ(s.record().Period, 0.5);
    s.setup().setSetup(rig.setupWith([](MeasurementSetup& m) {
        // setupWith starts from the setup as the previous change left it, so the period is put
        // back to a valid one along with the new axis maximum.
        m.period = QStringLiteral("500");
        m.xMax = QStringLiteral("3");
    }));
    EXPECT_EQ(s.record().XMax, 3.0);
    rig.runOut();
    ASSERT_EQ(s.state(), kStopped) << "the run ends at the new time axis maximum by itself";
    // With a period of 0.5 s the points fall at 0, 0.5, 1, 1.5, 2 and 2.5 s; the bound of 3 s
    // itself gets no point.
    EXPECT_EQ(s.record().Points.count(), 6) << "points at 0 to 2.5 s";

    // Stopped, any period is taken as the axes and the data file will say it.
    s.setup().setSetup(rig.setupWith([](MeasurementSetup& m) { m.period = QStringLiteral("0"); }));
    // A period of 0 is replaced by 1 s in the record, where the running measurement had kept its
    // 0.5 s.
    EXPECT_EQ(s.record().Period, 1.0);
}

TEST(MeasurementSession, LimitsEndTheRunAtTheirBound) {
    struct Case {
        const char* name;
        RunLimits limits;
        std::int32_t points;
    };
    RunLimits cycles;
    cycles.cycles = 2;
    RunLimits duration;
    duration.duration = 1.5;
    RunLimits sequence;
    sequence.sequenceCycles = 3;
    // Copied after sequenceCycles was set, so both combined cases carry the sequence of three
    // cycles as well as their own cycle limit.
    RunLimits cyclesBeforeSequence = sequence;
    cyclesBeforeSequence.cycles = 2;
    RunLimits sequenceBeforeCycles = sequence;
    sequenceBeforeCycles.cycles = 5;
    for (const Case& c : {Case{"two cycles of 2 s", cycles, 8}, Case{"1.5 s", duration, 3},
                          Case{"a sequence of three cycles", sequence, 12},
                          Case{"--cycles 2 before the sequence's end", cyclesBeforeSequence, 8},
                          Case{"the sequence's end before --cycles 5", sequenceBeforeCycles, 12}}) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no points, limits or clock time carry over from the one
        // before.
        SessionRig rig;
        ASSERT_TRUE(rig.session->start(c.limits));
        rig.runOut();
        EXPECT_EQ(rig.session->state(), kStopped);
        EXPECT_EQ(rig.session->record().Points.count(), c.points);
    }
}

TEST(MeasurementSession, SamplesGivenTravelBesideTheDataFileARowForEachCycle) {
    SessionRig rig;
    MeasurementSession& s = *rig.session;
    SampleTable samples;
    samples.unit = QStringLiteral("mg/l");
    SequenceEntry blank;
    blank.name = QStringLiteral("blank");
    SequenceEntry standard;
    standard.name = QStringLiteral("std 1");
    standard.concentration = 1.0;
    standard.replicates = 2;
    // One blank and two replicates of the standard make three cycles in this order, which the rows
    // written later must follow.
    samples.sequence = {blank, standard};
    s.setSamples(samples);
    RunLimits limits;
    limits.duration = 5.0;  // two cycles and a half
    ASSERT_TRUE(s.start(limits));
    rig.runOut();
    const QString path = rig.folder.file(QStringLiteral("run.qnd"));
    s.save(path);

    std::vector<SampleFileProblem> problems;
    const SampleTable written = readSamplesBeside(path, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(written.unit, QStringLiteral("mg/l"));
    // The cycles start at 0, 2 and 4 s. The third is cut short at 5 s but holds points at 4 and
    // 4.5 s, so it gets its row too.
    ASSERT_EQ(written.rows.size(), 3u) << "cycles with points";
    EXPECT_EQ(written.rows[0].name, QStringLiteral("blank"));
    EXPECT_EQ(written.rows[1].name, QStringLiteral("std 1"));
    EXPECT_EQ(written.rows[2].name, QStringLiteral("std 1"));
    EXPECT_TRUE(written.method.has_value());

    // Bound to its history; a row changed by hand is found on opening and, saved again, recorded.
    EXPECT_EQ(s.open(path).samples.record.state, RecordCheck::State::Bound);
    QByteArray file = rig.folder.readFile(QStringLiteral("run.qnd.samples"));
    // The pattern includes the section head, so only the first row is edited and not the same name
    // elsewhere in the file. If the text were not found, replace would leave the bytes as they
    // were and the check for a change below would fail.
    file.replace("[Rows]\r\nblank\t\r\n", "[Rows]\r\nblank\t\t\t\tbubble\r\n");
    rig.folder.writeFile(QStringLiteral("run.qnd.samples"), file);
    EXPECT_TRUE(s.open(path).samples.record.changed());
    // This saves what the session took from the edited file when it was opened, and the save
    // writes the outside change into the history. The file is then bound again, as the last check
    // shows.
    s.save(path);
    const SampleTable again = readSamplesBeside(path);
    ASSERT_EQ(again.history.size(), 1);
    EXPECT_TRUE(again.history[0].contains(QStringLiteral("\trun.qnd.samples [Rows] changed outside the program\t")));
    EXPECT_EQ(s.open(path).samples.record.state, RecordCheck::State::Bound);
}

// What the samples file would hold travels in the journal: a recovered measurement has its sequence,
// its unit, its method as edited and its edit history again, and saves them beside its data file.
TEST(MeasurementSession, ARecoveredMeasurementKeepsItsSamplesMethodAndHistory) {
    // The journal folder belongs to the test and not to a rig, so it outlives the first session
    // and the second can find what that one left.
    QTemporaryDir journals;
    SampleTable samples;
    samples.unit = QStringLiteral("µg/l");
    SequenceEntry standard;
    // The brackets here and in the comment look like section heads such as [Rows], and the unit
    // has a letter outside ASCII. Both must come through the journal as plain text.
    standard.name = QStringLiteral("[QC] lot 5");
    standard.concentration = 2.0;
    standard.replicates = 3;
    standard.comment = QStringLiteral("[checked]");
    samples.sequence = {standard};
    AnalysisMethod method;
    method.calibration.model = CalibrationModel::Quadratic;
    method.calibration.celsius = 21.5;
    samples.method = method;
    samples.history = {QStringLiteral("2026-03-14T09:05:00+01:00\tAnna\tMethod calibration\tLinear\tQuadratic")};
    QString startMoment;
    {
        SessionRig ended(kSettings, journals.path());
        ended.session->setSamples(samples);
        ASSERT_TRUE(ended.session->start());
        ended.runTo(4);
        ended.session->stop();
        ended.session->flushJournal();
        // Copied out because the record is gone once the rig leaves this block.
        startMoment = ended.session->record().StartMoment;
    }
    SessionRig next(kSettings, journals.path());
    std::vector<LeftJournal> left = findLeftJournals(journals.path());
    // Exactly one journal: the run that ended left its own, and the new session, which has not
    // started a run, adds none.
    ASSERT_EQ(left.size(), 1u);
    std::optional<OrphanJournal> orphan = takeLeftJournal(left.front());
    ASSERT_TRUE(orphan);
    MeasurementSession& s = *next.session;
    // The orphan is moved into the session, which takes over the journal; the local must not be
    // used after this.
    s.recover(std::move(*orphan));
    const SampleTable& recovered = s.peaks().samples();
    EXPECT_EQ(recovered.unit, samples.unit);
    EXPECT_EQ(recovered.sequence, samples.sequence);
    EXPECT_EQ(recovered.method, samples.method);
    EXPECT_EQ(recovered.history, samples.history);
    EXPECT_EQ(s.record().StartMoment, startMoment);

    const QString path = next.folder.file(QStringLiteral("recovered.qnd"));
    s.save(path);
    const SampleTable saved = readSamplesBeside(path);
    EXPECT_EQ(saved.sequence, samples.sequence);
    // Only the first entry is compared, so the check holds whether or not saving adds entries
    // behind it.
    EXPECT_EQ(saved.history.front(), samples.history.front());
}

TEST(MeasurementSession, ARecoveredMeasurementIsUnsavedAndGuardedAgain) {
    QTemporaryDir journals;
    std::vector<double> values;
    {
        // A program that ends without saving leaves its journal.
        SessionRig ended(kSettings, journals.path());
        ASSERT_TRUE(ended.session->start());
        ended.runTo(4);
        ended.session->stop();
        // Nothing is flushed by hand here, unlike in the test above, so the points must be in the
        // journal once the session has been destroyed.
        values = ended.session->record().Points.values();
    }
    SessionRig next(QByteArray("[Setup]\r\nPeriod=1\r\nPeriod units=s\r\n"), journals.path());
    std::vector<LeftJournal> left = findLeftJournals(journals.path());
    ASSERT_EQ(left.size(), 1u);
    std::optional<OrphanJournal> orphan = takeLeftJournal(left.front());
    ASSERT_TRUE(orphan);
    MeasurementSession& s = *next.session;
    s.recover(std::move(*orphan));
    EXPECT_TRUE(s.holdsUnsavedPoints());
    EXPECT_EQ(s.fileName(), QString());
    EXPECT_EQ(s.record().Points.values(), values);
    EXPECT_EQ(s.setup().setup().period, QStringLiteral("500")) << "the setup the journal kept";
    EXPECT_EQ(s.record().Period, 0.5);
    s.flushJournal();
    EXPECT_EQ(s.journal().path(), left.front().path) << "the intact journal goes on as this one's";

    // New gives it up: the points and the journal go, the setup stays.
    int replaced = 0;
    // Connected after recover, so the count covers only the signals that clear sends.
    QObject::connect(&s, &MeasurementSession::fileChanged, [&replaced] { ++replaced; });
    ASSERT_TRUE(s.clear());
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(s.record().Points.count(), 0);
    EXPECT_FALSE(s.holdsUnsavedPoints());
    EXPECT_EQ(s.setup().setup().period, QStringLiteral("500"));
    // Flushed before looking, so that both the session's path and the folder show the journal
    // gone.
    s.flushJournal();
    EXPECT_TRUE(s.journal().path().isEmpty());
    EXPECT_TRUE(findLeftJournals(journals.path()).empty());
}
