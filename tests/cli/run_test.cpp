// A measurement without a window is the window's Run: on the simulated rig in virtual time, from
// the same settings and the same state of the rig, it stores the same points and puts the same
// bus traffic on the port, byte for byte.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "base/ini_file.h"
#include "cli/settings_instrument.h"
#include "journal/measurement_journal.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_setup.h"
#include "session/measurement_session.h"
#include "tests/instrument/recording_port.h"
#include "tests/instrument/window_rig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace quendra;

namespace {

using quendra::test::WindowRig;

// Valve 1 opens at 2 s for 1 s and stays open when stopped, valve 2 is open all cycle; the pump
// runs 50 % for 1 s, then 20 %; the current steps at 2 s.
const QByteArray kSettings =
    "[Port driver]\r\nTrace file=bus.trace\r\n"
    "[Setup]\r\nPeriod=500\r\nPeriod units=ms\r\nCycle time=4\r\nX max=10\r\nMax time stop=1\r\n"
    "Pump=50(1),20\r\nCurrent=100(2),-50\r\nY max=200\r\n"
    "[Valves]\r\nV1=2,1,SA=\r\nV2=0,PA=\r\n";

struct Outcome {
    std::vector<double> times, values;
    QList<QByteArray> trace;
};

quendra::SimulatorSettings noisyRig() {
    quendra::SimulatorSettings s = WindowRig::quiet();
    s.noise = 0.0002;  // seeded: the same readings for the same conversions
    return s;
}

/// The main window started on a fresh simulated rig, then `measure` on it; the points it reports
/// and the whole bus trace, start-up and shut-down included.
Outcome onFreshRig(const std::function<void(WindowRig&, Outcome&)>& measure) {
    Outcome outcome;
    WindowRig env(noisyRig(), kSettings);
    quendra::createWindows();
    mainWindow->onFirstShown();
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
    measure(env, outcome);
    quendra::setBurstWallClockForTesting({});
    quendra::destroyWindows();
    CloseTVicPort();  // writes out the trace
    outcome.trace = env.folder.readFile(QStringLiteral("bus.trace")).split('\n');
    return outcome;
}

/// A bus trace as the fixture keeps it: the count of bus cycles, a digest of their order (reads
/// without the byte read, which is the rig's answer), a digest of the whole trace (times and bytes
/// read included), then how often each cycle occurs, so that a difference shows which register's
/// traffic changed.
QList<QByteArray> cycleSummary(const QList<QByteArray>& trace) {
    const QByteArray text = trace.join('\n');
    QCryptographicHash order(QCryptographicHash::Sha256);
    std::map<QByteArray, int> counts;
    const std::vector<quendra::test::BusCycle> cycles = quendra::test::tracedCycles(text);
    for (const quendra::test::BusCycle& c : cycles) {
        QByteArray line = QByteArray(1, c.kind) + ' ' + QByteArray::number(c.address);
        if (c.kind == 'W') line += ' ' + QByteArray::number(c.value);
        order.addData(line + '\n');
        ++counts[line];
    }
    QList<QByteArray> out{"cycles " + QByteArray::number(static_cast<qsizetype>(cycles.size())),
                          "order " + order.result().toHex(),
                          "trace " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()};
    for (const auto& [line, count] : counts) out.push_back(line + ": " + QByteArray::number(count));
    return out;
}

}  // namespace

TEST(HeadlessRun, StoresThePointsAndDrivesTheBusAsTheWindowsRun) {
    const Outcome window = onFreshRig([](WindowRig&, Outcome& out) {
        MainWindow& form = *mainWindow;
        form.run();
        for (int burst = 0; burst < 1000 && form.runState() != quendra::kStopped; ++burst) form.acquisitionTick();
        ASSERT_EQ(form.runState(), quendra::kStopped);
        out.times = form.record().Points.times();
        out.values = form.record().Points.values();
    });

    QString journalPath;
    bool journalGone = false;
    const Outcome headless = onFreshRig([&](WindowRig& env, Outcome& out) {
        const QString settings = env.folder.file(QStringLiteral("quendra.ini"));
        quendra::cli::SettingsInstrument rig(settings);
        ASSERT_EQ(rig.error(), QString());
        ASSERT_EQ(rig.modulesNotReady(), QStringList());
        quendra::SessionSeams seams;
        seams.drive = quendra::RunDrive::Caller;
        seams.wallClock = [&env] { return env.clock->now(); };
        quendra::MeasurementSession run(rig.instrument(), seams);
        run.setup().setSetup(quendra::readMeasurementSetup(quendra::IniFile(settings)));
        QString message = QStringLiteral("not finished");
        QObject::connect(&run, &quendra::MeasurementSession::stopped, [&message](const QString& m) { message = m; });
        ASSERT_TRUE(run.start());
        for (int burst = 0; burst < 1000 && run.state() != quendra::kStopped; ++burst) run.tick();
        ASSERT_EQ(run.state(), quendra::kStopped);
        EXPECT_EQ(message, QString());
        out.times = run.record().Points.times();
        out.values = run.record().Points.values();

        run.flushJournal();
        journalPath = run.journal().path();
        run.save(env.folder.file(QStringLiteral("run.qnd")));
        run.flushJournal();
        journalGone = !QFileInfo::exists(journalPath);
    });

    // Points at 0 to 9.5 s, and the run ended at the time axis maximum.
    ASSERT_EQ(window.times.size(), 20u);
    EXPECT_EQ(headless.times, window.times);
    EXPECT_EQ(headless.values, window.values);

    ASSERT_GT(window.trace.size(), 1000);
    ASSERT_EQ(headless.trace.size(), window.trace.size());
    for (qsizetype i = 0; i < window.trace.size(); ++i)
        ASSERT_EQ(headless.trace[i], window.trace[i]) << "first difference in line " << i + 1 << " of the bus trace";

    // And the bus cycles are still those a run of these settings has always put on the port. To
    // take a deliberate change of the traffic, run with QUENDRA_WRITE_FIXTURES=1 and review the
    // difference of the fixture.
    const QString fixturePath = quendra::test::dataFile(QStringLiteral("run_bus_cycles.txt"));
    const QList<QByteArray> listing = cycleSummary(window.trace);
    if (qEnvironmentVariableIsSet("QUENDRA_WRITE_FIXTURES")) {
        QFile out(fixturePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(listing.join('\n') + '\n');
    }
    QFile in(fixturePath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> recorded = in.readAll().trimmed().split('\n');
    for (qsizetype i = 0; i < std::min(listing.size(), recorded.size()); ++i)
        ASSERT_EQ(listing[i], recorded[i])
            << "first difference in line " << i + 1 << " of " << fixturePath.toStdString();
    EXPECT_EQ(listing.size(), recorded.size());

    // The measurement lived in the journal until it was saved.
    EXPECT_FALSE(journalPath.isEmpty());
    EXPECT_TRUE(journalGone);
}
