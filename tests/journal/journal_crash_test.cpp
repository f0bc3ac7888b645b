// A measurement killed with SIGKILL in the middle of a run is offered at the next start and
// recovered with its settings and every point that was stored more than a second before the kill.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "journal/measurement_journal.h"
#include "tests/app/window_controls.h"
#include "tests/instrument/window_rig.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace quendra;
using Clock = std::chrono::steady_clock;

struct PrintedPoint {
    double time = 0;
    double value = 0;
    Clock::time_point seen;
};

/// Reads the child's lines as they come.
class ChildOutput {
public:
    explicit ChildOutput(QProcess& child) : child_(child) {}
    void read(int waitMs) {
        child_.waitForReadyRead(waitMs);
        while (child_.canReadLine()) {
            const QList<QByteArray> parts = child_.readLine().trimmed().split(' ');
            if (parts.value(0) == "S") startText = QString::fromUtf8(parts.mid(1).join(' '));
            if (parts.value(0) == "P" && parts.size() == 4)
                points.push_back({parts[2].toDouble(), parts[3].toDouble(), Clock::now()});
        }
    }
    QString startText;
    std::vector<PrintedPoint> points;

private:
    QProcess& child_;
};

std::size_t pointsInJournal(const QString& directory) {
    std::size_t most = 0;
    for (const QFileInfo& entry : QDir(directory).entryInfoList({QStringLiteral("*.qjl")}, QDir::Files)) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            most = std::max(most, readJournal(std::string_view(bytes.constData(), bytes.size())).pointCount());
        }
    }
    return most;
}

TEST(JournalCrash, AKilledRunIsRecoveredAtTheNextStart) {
    QTemporaryDir state;
    const QString directory = state.path() + QStringLiteral("/quendra");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), state.path());  // its settings folder goes with ours
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QUENDRA_JOURNAL_CHILD), {state.path()});
    ASSERT_TRUE(child.waitForStarted(30000));
    ChildOutput output(child);

    // Let it measure for a while, then give the background writer its second.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (output.points.size() < 30 && Clock::now() < deadline && child.state() == QProcess::Running) output.read(100);
    ASSERT_GE(output.points.size(), 30u) << child.readAllStandardError().toStdString();
    const auto waitFrom = Clock::now();
    while (Clock::now() - waitFrom < std::chrono::milliseconds(1200)) output.read(50);
    // Every point the child had stored by now must be in the journal before the kill. The writer
    // keeps to one second; a loaded machine may delay it, so the test waits rather than fail then.
    const auto dueBy = Clock::now() - std::chrono::seconds(1);
    std::size_t due = 0;
    while (due < output.points.size() && output.points[due].seen <= dueBy) ++due;
    while (pointsInJournal(directory) < due && Clock::now() < deadline) output.read(50);

    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    output.read(0);

    // The next start.
    test::WindowRig env;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    createWindows();
    MainWindow& form = *mainWindow;
    form.onFirstShown();
    env.dialogs->answers = {OperatorDialogs::Yes};
    form.offerJournalRecovery();
    ASSERT_EQ(env.dialogs->questions.size(), 1);
    const auto recovered = static_cast<std::size_t>(test::record(form).Points.count());
    EXPECT_EQ(env.dialogs->questions[0], QStringLiteral("A measurement of %1 with %2 points was not saved. Recover it?")
                                             .arg(output.startText)
                                             .arg(recovered));
    EXPECT_GE(recovered, due);
    ASSERT_LE(recovered, output.points.size());  // nothing but what was stored
    for (std::size_t i = 0; i < recovered; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(test::record(form).Points.times()[i], output.points[i].time);
        EXPECT_EQ(test::record(form).Points.values()[i], output.points[i].value);
    }
    EXPECT_EQ(test::record(form).StartText, output.startText);
    EXPECT_EQ(test::periodEdit(form)->text(), QStringLiteral("100"));
    EXPECT_EQ(test::infoTextEdit(form)->toPlainText(), QStringLiteral("Crash test\nflow cell 2, 25 \u00b0C"));
    EXPECT_EQ(test::valveProgramEdit(form)->toPlainText(), QStringLiteral("V1=1,1,SA\nV2=0,PA"));
    EXPECT_FALSE(test::dataSaved(form));
    destroyWindows();
}

}  // namespace
