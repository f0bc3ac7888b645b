// The main window's journal: what each way of saving, discarding or replacing a measurement does
// to it, and the offer to recover a measurement that an ended program left unsaved.
#include "app/atomic_file.h"
#include "app/forms.h"
#include "app/sdimain.h"
#include "app/status_panel.h"
#include "journal/measurement_journal.h"
#include "measurement/acquisition_tick.h"
#include "tests/instrument/window_rig.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace quendra;

class JournalWindow : public testing::Test {
public:
    JournalWindow() {
        setBurstWallClockForTesting([this] { return env.clock->now(); });
        form.Edit6->setText(QStringLiteral("100"));  // ms
        form.FormActivate();
    }
    ~JournalWindow() override {
        destroyForms();
        setBurstWallClockForTesting({});
    }

    QString directory() const { return state.path() + QStringLiteral("/quendra"); }
    QStringList journals() {
        form.Journal->flush();
        return QDir(directory()).entryList({QStringLiteral("*.qjl")}, QDir::Files);
    }
    /// The window's journal as it is on the disk now; none when there is no journal file.
    std::optional<JournalContents> onDisk() {
        const QStringList files = journals();
        if (files.isEmpty()) return std::nullopt;
        EXPECT_EQ(files.size(), 1);
        return readJournal(readWholeFile(directory() + u'/' + files[0]));
    }
    /// Runs `command` with `reply` ready for an unsaved-data prompt, if it asks one.
    void answer(OperatorDialogs::Answer reply, const std::function<void()>& command) {
        env.dialogs->answers = {reply};
        command();
        env.dialogs->answers.clear();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) form.Timer1Timer();
    }
    void leaveJournal(const QByteArray& info, int points, std::optional<std::uint32_t> saved = std::nullopt) {
        MeasurementJournal ended(directory());
        JournalSettings settings;
        settings.startText = QStringLiteral("01.12.2026 08:00:00");
        settings.period = 0.25;
        settings.parameters = "[Setup]\r\nPeriod=250\r\nPeriod units=ms\r\n[Valves]\r\nV1=0,1,SA\r\n[Info]\r\n" + info +
                              "\r\n[Data]\r\n";
        ended.begin(settings);
        for (int i = 0; i < points; ++i) ended.appendPoint(i, i * 0.25, 0.001 * i);
        if (saved) ended.markSaved(*saved);
    }

    QTemporaryDir state;
    test::WindowRig env;
    // The journal folder is fixed when the window is made.
    TSDIAppForm& form = (qputenv("XDG_STATE_HOME", QFile::encodeName(state.path())), createForms(), *SDIAppForm);
};

TEST_F(JournalWindow, ARunKeepsItsPointsAndSettingsInTheJournalUntilSaved) {
    form.Memo1->setPlainText(QStringLiteral("sample 7"));
    form.BitBtn1Click();
    ticks(20);
    form.Memo1->setPlainText(QStringLiteral("sample 7, edited during the run"));
    form.JournalTimerTimer();
    form.BitBtn3Click();
    std::optional<JournalContents> c = onDisk();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->pointCount(), static_cast<std::size_t>(form.Record.PointCount));
    ASSERT_GT(form.Record.PointCount, 10);
    for (int i = 0; i < form.Record.PointCount; ++i) {
        EXPECT_EQ(c->times[i], form.Record.PointTimes[i]);
        EXPECT_EQ(c->values[i], form.Record.PointValues[i]);
    }
    EXPECT_EQ(c->settings->startText, form.Record.StartText);
    EXPECT_TRUE(c->settings->parameters.contains("sample 7, edited during the run"));

    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.FileSave1Execute();
    EXPECT_TRUE(form.DataSaved);
    EXPECT_FALSE(onDisk());
}

TEST_F(JournalWindow, AJournalThatCannotBeWrittenIsShownOnceAndClearedWhenItWorksAgain) {
    // A file where the journal folder should be: creating it fails, for root as well.
    QFile blocker(directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto check = [&](int count) {
        ticks(count);
        form.Journal->flush();
        form.JournalTimerTimer();
    };
    form.BitBtn1Click();
    check(5);
    ASSERT_EQ(env.dialogs->notices.size(), 1);
    EXPECT_TRUE(env.dialogs->notices[0].contains(form.Journal->lastError())) << env.dialogs->notices[0].toStdString();
    EXPECT_TRUE(env.dialogs->notices[0].contains(directory()));
    EXPECT_FALSE(form.journalWarningLabel->isHidden());
    EXPECT_EQ(form.journalWarningLabel->text(), QStringLiteral("Crash journal not written: ") + form.Journal->lastError());
    EXPECT_TRUE(env.dialogs->errors.isEmpty());  // nothing modal

    check(5);
    EXPECT_EQ(env.dialogs->notices.size(), 1);  // once per failure, however long it lasts
    EXPECT_FALSE(form.journalWarningLabel->isHidden());
    EXPECT_EQ(form.Record.RunState, kRunning);

    // The folder can be made again: the journal holds every point of the run, the warning goes.
    ASSERT_TRUE(QFile::remove(directory()));
    check(5);
    EXPECT_TRUE(form.journalWarningLabel->isHidden());
    form.BitBtn3Click();
    std::optional<JournalContents> c = onDisk();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pointCount(), static_cast<std::size_t>(form.Record.PointCount));
    EXPECT_GT(form.Record.PointCount, 10);

    // A later failure is a new one and is told again; saving discards the journal, and the
    // warning goes with it.
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.FileSave1Execute();
    ASSERT_TRUE(QDir(directory()).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form.BitBtn1Click();
    check(2);
    EXPECT_EQ(env.dialogs->notices.size(), 2);
    EXPECT_FALSE(form.journalWarningLabel->isHidden());
    form.BitBtn3Click();
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run2.qnd"))};
    form.FileSave1Execute();
    EXPECT_TRUE(form.DataSaved);
    EXPECT_TRUE(form.journalWarningLabel->isHidden());
}

TEST_F(JournalWindow, SavedWhileRunningTheJournalGoesOnWithTheLaterPoints) {
    form.BitBtn1Click();
    ticks(5);
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.FileSave1Execute();
    ASSERT_TRUE(onDisk());
    EXPECT_FALSE(onDisk()->hasUnsavedPoints());
    ticks(5);
    EXPECT_TRUE(onDisk()->hasUnsavedPoints());
}

TEST_F(JournalWindow, WaysOfDiscardingOrReplacingTheMeasurement) {
    struct Way {
        const char* name;
        bool stopFirst;
        std::function<void(JournalWindow&)> act;
        bool journalAfter;  // the measurement still runs, in a journal of its own
    };
    const Way ways[] = {
        {"New, No", true, [](JournalWindow& t) { t.answer(OperatorDialogs::No, [&] { t.form.FileNew1Execute(); }); }, false},
        {"New while running, No", false,
         [](JournalWindow& t) {
             t.answer(OperatorDialogs::No, [&] { t.form.FileNew1Execute(); });
             t.ticks(2);
         },
         true},
        {"Open", false,
         [](JournalWindow& t) {
             t.env.dialogs->openNames = {test::dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
             t.answer(OperatorDialogs::No, [&] { t.form.FileOpen1Execute(); });
         },
         false},
        {"Exit, No", true, [](JournalWindow& t) { t.answer(OperatorDialogs::No, [&] { t.form.FileExit1Execute(); }); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        form.BitBtn3Click();
        answer(OperatorDialogs::No, [&] { form.BitBtn1Click(); });
        ticks(5);
        if (way.stopFirst) form.BitBtn3Click();
        ASSERT_TRUE(onDisk());
        way.act(*this);
        const std::optional<JournalContents> c = onDisk();
        EXPECT_EQ(c.has_value(), way.journalAfter);
        if (c) {
            EXPECT_EQ(c->pointCount(), static_cast<std::size_t>(form.Record.PointCount));
        }
    }
}

TEST_F(JournalWindow, AnswersToTheRecoveryOffer) {
    const QString question = QStringLiteral("A measurement of 01.12.2026 08:00:00 with 9 points was not saved. Recover it?");

    // Closed without an answer: asked again at the next start.
    leaveJournal("left behind", 9);
    env.dialogs->answers = {OperatorDialogs::Cancel};
    form.OfferJournalRecovery();
    EXPECT_EQ(env.dialogs->questions, QStringList{question});
    EXPECT_EQ(journals().size(), 1);
    EXPECT_EQ(form.Record.PointCount, 0);

    // No: deleted.
    env.dialogs->answers = {OperatorDialogs::No};
    form.OfferJournalRecovery();
    EXPECT_EQ(env.dialogs->questions.size(), 2);
    EXPECT_TRUE(journals().isEmpty());

    // Nothing unsaved in it: deleted without a question.
    leaveJournal("all saved", 9, 9);
    leaveJournal("nothing measured", 0);
    form.OfferJournalRecovery();
    EXPECT_EQ(env.dialogs->questions.size(), 2);
    EXPECT_TRUE(journals().isEmpty());

    // Yes: loaded as an unsaved measurement, and guarded by this program's journal from now on.
    leaveJournal("left behind", 9);
    env.dialogs->answers = {OperatorDialogs::Yes};
    form.OfferJournalRecovery();
    ASSERT_EQ(form.Record.PointCount, 9);
    EXPECT_EQ(form.Record.PointTimes[8], 2.0);
    EXPECT_EQ(form.Record.PointValues[8], 0.008);
    EXPECT_EQ(form.Record.RunState, kStopped);
    EXPECT_EQ(form.Record.StartText, QStringLiteral("01.12.2026 08:00:00"));
    EXPECT_EQ(form.Edit6->text(), QStringLiteral("250"));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("left behind"));
    EXPECT_EQ(form.Memo2->toPlainText(), QStringLiteral("V1=0,1,SA"));
    EXPECT_FALSE(form.DataSaved);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(form.Panel3->text(), QStringLiteral("Run time: 01.12.2026 08:00:00"));
    EXPECT_TRUE(findOrphanJournals(directory()).empty());
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->pointCount(), 9u);

    env.dialogs->saveNames = {env.folder.file(QStringLiteral("recovered.qnd"))};
    form.FileSave1Execute();
    EXPECT_TRUE(journals().isEmpty());
}

}  // namespace
