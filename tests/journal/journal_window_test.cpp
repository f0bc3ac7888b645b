// The main window's journal: what each way of saving, discarding or replacing a measurement does
// to it, and the offer to recover a measurement that an ended program left unsaved.
#include "analysis/peaks_window.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "base/atomic_file.h"
#include "instrument/port_driver.h"
#include "journal/measurement_journal.h"
#include "measurement/acquisition_tick.h"
#include "tests/app/window_controls.h"
#include "tests/instrument/window_rig.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace quendra;

class JournalWindow : public testing::Test {
public:
    JournalWindow() {
        setBurstWallClockForTesting([this] { return env.clock->now(); });
        test::periodEdit(form)->setText(QStringLiteral("100"));  // ms
        form.onFirstShown();
    }
    ~JournalWindow() override {
        destroyWindows();
        setBurstWallClockForTesting({});
    }

    QString directory() const { return state.path() + QStringLiteral("/quendra"); }
    QStringList journals() {
        test::journal(form)->flush();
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
        for (int i = 0; i < count; ++i) form.acquisitionTick();
    }
    void leaveJournal(const QByteArray& info, int points, std::optional<std::uint32_t> saved = std::nullopt) {
        MeasurementJournal ended(directory());
        JournalSettings settings;
        settings.startText = QStringLiteral("01.12.2026 08:00:00");
        settings.period = 0.25;
        settings.parameters =
            "[Setup]\r\nPeriod=250\r\nPeriod units=ms\r\n[Valves]\r\nV1=0,1,SA\r\n[Info]\r\n" + info + "\r\n[Data]\r\n";
        ended.begin(settings);
        for (int i = 0; i < points; ++i) ended.appendPoint(i, i * 0.25, 0.001 * i);
        if (saved) ended.markSaved(*saved);
    }
    /// Writes a journal of an ended program straight to the folder: `settings` first, then the
    /// points in records of `batch` points; returns its path.
    QString writeJournal(int pid, const JournalSettings& settings, int points, int batch, qint64 age = 0) {
        QDir().mkpath(directory());
        std::string bytes(kJournalMagic);
        encodeSettingsRecord(settings, bytes);
        for (int first = 0; first < points; first += batch) {
            std::vector<double> pairs;
            for (int i = first; i < std::min(points, first + batch); ++i) {
                pairs.push_back(i * 0.25);
                pairs.push_back(0.001 * i);
            }
            encodePointsRecord(static_cast<std::uint32_t>(first), pairs, bytes);
        }
        const QString path = directory() + QStringLiteral("/quendra-%1-1.qjl").arg(pid);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
        return path;
    }
    static JournalSettings settingsAt(const QString& startText) {
        JournalSettings settings;
        settings.startText = startText;
        settings.period = 0.25;
        settings.parameters = "[Setup]\r\nPeriod=250\r\nPeriod units=ms\r\n[Valves]\r\n[Info]\r\nleft\r\n[Data]\r\n";
        return settings;
    }

    QTemporaryDir state;
    test::WindowRig env;
    // The journal folder is fixed when the window is made.
    MainWindow& form = (qputenv("XDG_STATE_HOME", QFile::encodeName(state.path())), createWindows(), *mainWindow);
};

TEST_F(JournalWindow, ARunKeepsItsPointsAndSettingsInTheJournalUntilSaved) {
    test::infoTextEdit(form)->setPlainText(QStringLiteral("sample 7"));
    form.run();
    ticks(20);
    test::infoTextEdit(form)->setPlainText(QStringLiteral("sample 7, edited during the run"));
    test::journalTick(form);
    form.stop();
    std::optional<JournalContents> c = onDisk();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->pointCount(), static_cast<std::size_t>(test::record(form).Points.count()));
    ASSERT_GT(test::record(form).Points.count(), 10);
    for (int i = 0; i < test::record(form).Points.count(); ++i) {
        EXPECT_EQ(c->times[i], test::record(form).Points.times()[i]);
        EXPECT_EQ(c->values[i], test::record(form).Points.values()[i]);
    }
    EXPECT_EQ(c->settings->startText, test::record(form).StartText);
    EXPECT_TRUE(c->settings->parameters.contains("sample 7, edited during the run"));
    ASSERT_FALSE(test::record(form).StartMoment.isEmpty());
    EXPECT_TRUE(c->settings->parameters.contains(("\r\nStart=" + test::record(form).StartMoment + "\r\n").toUtf8()));

    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.saveWithDialog();
    EXPECT_TRUE(test::dataSaved(form));
    EXPECT_FALSE(onDisk());
}

TEST_F(JournalWindow, AJournalThatCannotBeWrittenIsShownOnceAndClearedWhenItWorksAgain) {
    // A file where the journal folder should be: creating it fails, for root as well.
    QFile blocker(directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto check = [&](int count) {
        ticks(count);
        test::journal(form)->flush();
        test::journalTick(form);
    };
    form.run();
    check(5);
    ASSERT_EQ(env.dialogs->notices.size(), 1);
    EXPECT_TRUE(env.dialogs->notices[0].contains(test::journal(form)->lastError()))
        << env.dialogs->notices[0].toStdString();
    EXPECT_TRUE(env.dialogs->notices[0].contains(directory()));
    EXPECT_FALSE(test::journalWarningLabel(form)->isHidden());
    EXPECT_EQ(test::journalWarningLabel(form)->text(),
              QStringLiteral("Crash journal not written: ") + test::journal(form)->lastError());
    EXPECT_TRUE(env.dialogs->errors.isEmpty());  // nothing modal

    check(5);
    EXPECT_EQ(env.dialogs->notices.size(), 1);  // once per failure, however long it lasts
    EXPECT_FALSE(test::journalWarningLabel(form)->isHidden());
    EXPECT_EQ(form.runState(), kRunning);

    // The folder can be made again: the journal holds every point of the run, the warning goes.
    ASSERT_TRUE(QFile::remove(directory()));
    check(5);
    EXPECT_TRUE(test::journalWarningLabel(form)->isHidden());
    form.stop();
    std::optional<JournalContents> c = onDisk();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pointCount(), static_cast<std::size_t>(test::record(form).Points.count()));
    EXPECT_GT(test::record(form).Points.count(), 10);

    // A later failure is a new one and is told again; saving discards the journal, and the
    // warning goes with it.
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.saveWithDialog();
    ASSERT_TRUE(QDir(directory()).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form.run();
    check(2);
    EXPECT_EQ(env.dialogs->notices.size(), 2);
    EXPECT_FALSE(test::journalWarningLabel(form)->isHidden());
    form.stop();
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run2.qnd"))};
    form.saveWithDialog();
    EXPECT_TRUE(test::dataSaved(form));
    EXPECT_TRUE(test::journalWarningLabel(form)->isHidden());
}

TEST_F(JournalWindow, SavedWhileRunningTheJournalGoesOnWithTheLaterPoints) {
    form.run();
    ticks(5);
    env.dialogs->saveNames = {env.folder.file(QStringLiteral("run.qnd"))};
    form.saveWithDialog();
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
        {"New, No", true, [](JournalWindow& t) { t.answer(OperatorDialogs::No, [&] { t.form.newMeasurement(); }); },
         false},
        {"New while running: refused, the run goes on", false,
         [](JournalWindow& t) {
             t.answer(OperatorDialogs::No, [&] { t.form.newMeasurement(); });
             t.ticks(2);
         },
         true},
        {"Open", false,
         [](JournalWindow& t) {
             t.env.dialogs->openNames = {test::dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
             t.answer(OperatorDialogs::No, [&] { t.form.openWithDialog(); });
         },
         false},
        // Yes, then the save dialog closed without a file: the command is cancelled as a whole.
        {"New, Yes, save dialog cancelled", true,
         [](JournalWindow& t) { t.answer(OperatorDialogs::Yes, [&] { t.form.newMeasurement(); }); }, true},
        {"Open, Yes, save dialog cancelled", true,
         [](JournalWindow& t) {
             t.env.dialogs->openNames = {test::dataFile(QStringLiteral("datafile_three_crlf.qnd"))};
             t.answer(OperatorDialogs::Yes, [&] { t.form.openWithDialog(); });
             t.env.dialogs->openNames.clear();
         },
         true},
        {"Exit, Yes, save dialog cancelled", true,
         [](JournalWindow& t) {
             t.answer(OperatorDialogs::Yes, [&] { t.form.close(); });
             EXPECT_TRUE(quendra::portDriverStatus().open);  // the window stays open
         },
         true},
        {"Exit, No", true, [](JournalWindow& t) { t.answer(OperatorDialogs::No, [&] { t.form.close(); }); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        form.stop();
        answer(OperatorDialogs::No, [&] { form.run(); });
        ticks(5);
        if (way.stopFirst) form.stop();
        ASSERT_TRUE(onDisk());
        const int points = test::record(form).Points.count();
        way.act(*this);
        const std::optional<JournalContents> c = onDisk();
        EXPECT_EQ(c.has_value(), way.journalAfter);
        if (c) {
            EXPECT_EQ(c->pointCount(), static_cast<std::size_t>(test::record(form).Points.count()));
            if (way.stopFirst) EXPECT_EQ(test::record(form).Points.count(), points);  // nothing emptied
        }
    }
}

// The samples travel in the journal: a recovered measurement has its sequence, unit, method and
// edit history in the Peaks window again.
TEST_F(JournalWindow, ARecoveredMeasurementKeepsItsSamples) {
    ASSERT_TRUE(peaksWindow);
    {
        MeasurementJournal ended(directory());
        JournalSettings settings;
        settings.startText = QStringLiteral("01.12.2026 08:00:00");
        settings.period = 0.25;
        settings.parameters = "[Setup]\r\nPeriod=250\r\nPeriod units=ms\r\n[Data]\r\n";
        settings.samples = QByteArray(
            "[Samples]\r\nUnit=mg/L\r\n[Method]\r\nCalibration=Quadratic\r\n[Sequence]\r\n[QC] lot 5\t2\t3\t\t\t\t"
            "[checked]\r\n[History]\r\n2026-12-01T08:05:00+01:00\tAnna\tMethod calibration\tLinear\tQuadratic\r\n");
        ended.begin(settings);
        for (int i = 0; i < 9; ++i) ended.appendPoint(i, i * 0.25, 0.001 * i);
    }
    env.dialogs->answers = {OperatorDialogs::Yes};
    form.offerJournalRecovery();
    ASSERT_EQ(test::record(form).Points.count(), 9);
    const SampleTable& samples = peaksWindow->session().samples();
    EXPECT_EQ(samples.unit, QStringLiteral("mg/L"));
    ASSERT_EQ(samples.sequence.size(), 1u);
    EXPECT_EQ(samples.sequence[0].comment, QStringLiteral("[checked]"));
    ASSERT_TRUE(samples.method);
    EXPECT_EQ(samples.method->calibration.model, CalibrationModel::Quadratic);
    EXPECT_EQ(samples.history.size(), 1);
}

TEST_F(JournalWindow, AnswersToTheRecoveryOffer) {
    const QString question =
        QStringLiteral("A measurement of 01.12.2026 08:00:00 with 9 points was not saved. Recover it?");

    // Closed without an answer: asked again at the next start.
    leaveJournal("left behind", 9);
    env.dialogs->answers = {OperatorDialogs::Cancel};
    form.offerJournalRecovery();
    EXPECT_EQ(env.dialogs->questions, QStringList{question});
    EXPECT_EQ(journals().size(), 1);
    EXPECT_EQ(test::record(form).Points.count(), 0);

    // No: deleted.
    env.dialogs->answers = {OperatorDialogs::No};
    form.offerJournalRecovery();
    EXPECT_EQ(env.dialogs->questions.size(), 2);
    EXPECT_TRUE(journals().isEmpty());

    // Nothing unsaved in it: deleted without a question.
    leaveJournal("all saved", 9, 9);
    leaveJournal("nothing measured", 0);
    form.offerJournalRecovery();
    EXPECT_EQ(env.dialogs->questions.size(), 2);
    EXPECT_TRUE(journals().isEmpty());

    // Yes: loaded as an unsaved measurement, and guarded by this program's journal from now on.
    leaveJournal("left behind", 9);
    env.dialogs->answers = {OperatorDialogs::Yes};
    form.offerJournalRecovery();
    ASSERT_EQ(test::record(form).Points.count(), 9);
    EXPECT_EQ(test::record(form).Points.times()[8], 2.0);
    EXPECT_EQ(test::record(form).Points.values()[8], 0.008);
    EXPECT_EQ(form.runState(), kStopped);
    EXPECT_EQ(test::record(form).StartText, QStringLiteral("01.12.2026 08:00:00"));
    EXPECT_EQ(test::periodEdit(form)->text(), QStringLiteral("250"));
    EXPECT_EQ(test::infoTextEdit(form)->toPlainText(), QStringLiteral("left behind"));
    EXPECT_EQ(test::valveProgramEdit(form)->toPlainText(), QStringLiteral("V1=0,1,SA"));
    EXPECT_FALSE(test::dataSaved(form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quendra"));
    EXPECT_EQ(test::runTimePanel(form)->text(), QStringLiteral("Run time: 01.12.2026 08:00:00"));
    EXPECT_TRUE(findLeftJournals(directory()).empty());
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->pointCount(), 9u);

    env.dialogs->saveNames = {env.folder.file(QStringLiteral("recovered.qnd"))};
    form.saveWithDialog();
    EXPECT_TRUE(journals().isEmpty());
}

// A damaged journal gives every point that can be read, stays on the disk as it was, aside, and the
// recovered measurement is guarded by a journal of its own.
TEST_F(JournalWindow, ADamagedJournalLosesNothingReadable) {
    struct Case {
        const char* name;
        std::size_t at;  // offset of the flipped bit from the second record's start, or in the settings
        bool inSettings;
        OperatorDialogs::Answer reply;
        std::size_t lost;
    };
    const Case cases[] = {
        {"settings damaged, Yes", 12, true, OperatorDialogs::Yes, 0},
        {"points damaged, Yes", 100, false, OperatorDialogs::Yes, 47},
        {"points damaged, No", 100, false, OperatorDialogs::No, 47},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::journal(form)->discard();
        test::record(form).Points.clear();
        const QString path = writeJournal(4711, settingsAt(QStringLiteral("01.12.2026 08:00:00")), 473, 47);
        std::string bytes = readWholeFile(path);
        std::string settingsRecord(kJournalMagic);
        encodeSettingsRecord(settingsAt(QStringLiteral("01.12.2026 08:00:00")), settingsRecord);
        const std::size_t at =
            k.inSettings ? kJournalMagic.size() + k.at : settingsRecord.size() + 8 + 5 + 47 * 16 + k.at;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x08);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        env.dialogs->questions.clear();
        env.dialogs->answers = {k.reply};
        form.offerJournalRecovery();
        ASSERT_EQ(env.dialogs->questions.size(), 1);
        const QString question = env.dialogs->questions[0];
        EXPECT_TRUE(question.contains(QStringLiteral(" with 473 points was not saved"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("is kept as quendra-4711-1.qjl.damaged")))
            << question.toStdString();
        EXPECT_EQ(question.contains(QStringLiteral("47 points")), k.lost > 0) << question.toStdString();
        EXPECT_EQ(question.contains(QStringLiteral("settings could not be read")), k.inSettings);

        // The file stays as it was, where no later start offers it again.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(readWholeFile(path + QStringLiteral(".damaged")), bytes);
        EXPECT_TRUE(findLeftJournals(directory()).empty());
        if (k.reply == OperatorDialogs::Yes) {
            ASSERT_EQ(test::record(form).Points.count(), 473);
            EXPECT_EQ(test::record(form).Points.values()[472], 0.001 * 472);
            // Without its settings the period still follows the points, so that a saved file keeps their times.
            EXPECT_EQ(test::periodEdit(form)->text(), QStringLiteral("250"));
            int missing = 0;
            for (const double v : test::record(form).Points.values()) missing += std::isnan(v) ? 1 : 0;
            EXPECT_EQ(missing, static_cast<int>(k.lost));
            std::optional<JournalContents> guarded = onDisk();
            ASSERT_TRUE(guarded);
            EXPECT_EQ(guarded->pointCount(), 473u);
            EXPECT_EQ(guarded->lostPoints, 0u);
        } else {
            EXPECT_EQ(test::record(form).Points.count(), 0);
            EXPECT_TRUE(journals().isEmpty());
        }
        QFile::remove(path + QStringLiteral(".damaged"));
    }

    // Saved, then a record the damage hit: its points may never have been saved. No question, as
    // nothing readable is unsaved, but the journal is kept aside all the same.
    const QString path = writeJournal(4712, settingsAt(QStringLiteral("01.12.2026 09:00:00")), 10, 10);
    std::string bytes = readWholeFile(path);
    encodeSavedRecord(10, bytes);
    const std::vector<double> later{2.5, 0.01};
    encodePointsRecord(10, later, bytes);
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x01);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    env.dialogs->questions.clear();
    form.offerJournalRecovery();
    EXPECT_TRUE(env.dialogs->questions.isEmpty());
    EXPECT_EQ(readWholeFile(path + QStringLiteral(".damaged")), bytes);
    EXPECT_EQ(test::statusBar(form)->currentMessage(),
              QStringLiteral("A damaged crash journal was kept as ") + path + QStringLiteral(".damaged"));
}

// Many journals left behind: one question lists them with their counts; Yes recovers the newest,
// the others wait, No deletes them all.
TEST_F(JournalWindow, ManyLeftJournalsAreOfferedInOneQuestion) {
    for (int n = 0; n < 12; ++n)
        writeJournal(5000 + n, settingsAt(QStringLiteral("02.12.2026 %1:00:00").arg(10 + n)), 3 + n, 50,
                     3600 * (12 - n));
    env.dialogs->answers = {OperatorDialogs::Yes};
    form.offerJournalRecovery();
    ASSERT_EQ(env.dialogs->questions.size(), 1);
    const QString question = env.dialogs->questions[0];
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("12 measurements were not saved, 102 points in all:\n"
                                           "\n02.12.2026 21:00:00, 14 points, quendra-5011-1.qjl"
                                           "\n02.12.2026 20:00:00, 13 points, quendra-5010-1.qjl")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("\n02.12.2026 12:00:00, 5 points, quendra-5002-1.qjl\nand 2 more\n")));
    EXPECT_FALSE(question.contains(QStringLiteral("quendra-5001-1.qjl")));
    EXPECT_EQ(test::record(form).Points.count(), 14);
    EXPECT_EQ(test::record(form).StartText, QStringLiteral("02.12.2026 21:00:00"));
    EXPECT_EQ(findLeftJournals(directory()).size(), 11u);

    env.dialogs->answers = {OperatorDialogs::No};
    form.offerJournalRecovery();
    EXPECT_EQ(env.dialogs->questions.size(), 2);
    EXPECT_TRUE(
        env.dialogs->questions[1].startsWith(QStringLiteral("11 measurements were not saved, 88 points in all:")));
    EXPECT_EQ(journals(), QStringList{QStringLiteral("quendra-5011-1.qjl")});  // the recovered one, guarded
}

// The start text comes from a file: it is shown as text, never as markup, and never so long or so
// reordered that the question changes or its buttons leave the screen.
TEST_F(JournalWindow, TheStartTextIsShownAsPlainShortText) {
    const QString startText = QStringLiteral("<b>01.12.2026</b> \u202E08:00\u200F\n") + QString(100000, u'9');
    writeJournal(6000, settingsAt(startText), 5, 50);
    env.dialogs->answers = {OperatorDialogs::Cancel};
    form.offerJournalRecovery();
    ASSERT_EQ(env.dialogs->questions.size(), 1);
    const QString question = env.dialogs->questions[0];
    EXPECT_TRUE(question.startsWith(QStringLiteral("A measurement of <b>01.12.2026</b> 08:00 9999")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("\u2026 with 5 points was not saved. Recover it?")))
        << question.toStdString();
    EXPECT_LT(question.size(), 120);

    // The box itself never reads its text as markup.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->reject();
    });
    EXPECT_EQ(OperatorDialogs().askYesNo(nullptr, question), OperatorDialogs::Cancel);
}

}  // namespace
