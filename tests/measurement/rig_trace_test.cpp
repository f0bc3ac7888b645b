// A measurement on the simulated rig, seen the way an engineer debugs a rig: through the bus trace.
// The trace is decoded into bus writes, and the valve and pump registers must change at the step
// times of their programs in every cycle, the galvanostat must be switched on at Run and off at Stop.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "measurement/acquisition_tick.h"
#include "measurement/run_control.h"
#include "tests/app/window_controls.h"
#include "tests/instrument/window_rig.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace quendra;

namespace {

struct BusWrite {
    double time;  // seconds since the driver opened
    int address;
    int value;
};

/// The bus writes of a trace: six port writes (address, strobe, idle, data, strobe, idle) each.
std::vector<BusWrite> busWrites(const QByteArray& trace) {
    struct Access {
        double time;
        char kind;
        int port;
        int value;
    };
    std::vector<Access> accesses;
    for (const QByteArray& line : trace.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() != 4) continue;
        accesses.push_back({f[0].toDouble(), f[1].at(0), f[2].toInt(nullptr, 16), f[3].toInt(nullptr, 16)});
    }
    std::vector<BusWrite> writes;
    for (std::size_t i = 0; i + 5 < accesses.size(); ++i) {
        const Access* a = &accesses[i];
        const bool isWrite = a[0].kind == 'W' && a[0].port == 0x378 && a[1].port == 0x37A && a[1].value == 0x04 &&
                             a[2].value == 0x0C && a[3].kind == 'W' && a[3].port == 0x378 && a[4].port == 0x37A &&
                             a[4].value == 0x08 && a[5].value == 0x0C;
        if (!isWrite) continue;
        writes.push_back({a[0].time, a[0].value, a[3].value});
        i += 5;
    }
    return writes;
}

}  // namespace

TEST(RigTrace, TheBusTraceShowsTheProgramsAtTheirStepTimes) {
    std::vector<BusWrite> writes;
    {
        quendra::test::WindowRig env(quendra::test::WindowRig::quiet(), "[Port driver]\r\nTrace file=bus.trace\r\n");
        quendra::createWindows();
        env.clock->advance(1.0);  // the program's start (its safe state) lies well before the run
        MainWindow& form = *mainWindow;
        quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
        test::periodEdit(form)->setText(QStringLiteral("500"));
        test::cycleTimeEdit(form)->setText(QStringLiteral("4"));
        test::pumpProgramEdit(form)->setText(QStringLiteral("50(1),20"));
        test::valveProgramEdit(form)->setPlainText(QStringLiteral("V1=2,1,SA\nV2=0,PA"));  // V1 open 2..3 s, V2 always
        form.onFirstShown();
        form.run();
        const double start = env.clock->now();
        while (env.clock->now() - start < 9.0) form.acquisitionTick();
        form.pause();
        form.stop();
        quendra::setBurstWallClockForTesting({});
        quendra::destroyWindows();
        CloseTVicPort();  // writes out the trace
        writes = busWrites(env.folder.readFile(QStringLiteral("bus.trace")));
    }
    ASSERT_FALSE(writes.empty());

    // The galvanostat goes on (29 to 116) right after the timer reset of Run; every later timer
    // reset (0 to 134) is a cycle wrap.
    std::size_t on = 0;
    while (on < writes.size() && !(writes[on].address == 116 && writes[on].value == 29)) ++on;
    ASSERT_LT(on, writes.size());
    std::vector<double> resets;
    for (std::size_t i = on; i-- > 0;) {
        if (writes[i].address == 134) {
            resets.push_back(writes[i].time);  // Run's reset (the device test's come earlier)
            break;
        }
    }
    for (std::size_t i = on; i < writes.size(); ++i)
        if (writes[i].address == 134) resets.push_back(writes[i].time);
    ASSERT_EQ(resets.size(), 3u);  // Run, then the wraps after 4 and 8 s
    EXPECT_NEAR(resets[1] - resets[0], 4.0, 0.002);
    EXPECT_NEAR(resets[2] - resets[1], 4.0, 0.002);

    const double pass = 0.002;  // one pass of the burst is well under this
    auto writesTo = [&](int address, double from, double to) {
        std::vector<BusWrite> out;
        for (const BusWrite& w : writes)
            if (w.address == address && w.time >= from && w.time < to) out.push_back(w);
        return out;
    };

    // Valves 1 to 4 live in register 112: V2 alone is 0x0C, V1 and V2 0x0F, V1 alone 0x03.
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const std::vector<BusWrite> valves = writesTo(112, resets[c] - pass, resets[c + 1] - pass);
        std::vector<std::pair<double, int>> changes;
        for (const BusWrite& w : valves) changes.push_back({w.time - resets[c], w.value});
        const std::vector<std::pair<double, int>> expected{{0, 0x0C}, {2, 0x0F}, {3, 0x0C}};
        ASSERT_EQ(changes.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(changes[k].first, expected[k].first, pass);
            EXPECT_EQ(changes[k].second, expected[k].second);
        }

        // Speed 50 % (byte 128) from the cycle start, 20 % (byte 51) after 1 s.
        // The speed is sent in every pass; count its changes from what the cycle before left.
        const std::vector<BusWrite> before = writesTo(128, 0.0, resets[c] - pass);
        int current = before.empty() ? -1 : before.back().value;
        std::vector<std::pair<double, int>> speeds;
        for (const BusWrite& w : writesTo(128, resets[c] - pass, resets[c + 1] - pass)) {
            if (w.value != current) speeds.push_back({w.time - resets[c], w.value});
            current = w.value;
        }
        ASSERT_EQ(speeds.size(), 2u);
        EXPECT_NEAR(speeds[0].first, 0.0, pass);
        EXPECT_EQ(speeds[0].second, 128);
        EXPECT_NEAR(speeds[1].first, 1.0, pass);
        EXPECT_EQ(speeds[1].second, 51);
    }

    // Pause sends the pause mask (V2) and stops the pump; Stop switches the galvanostat off
    // (the most sensitive current range, 6 × 32) and sends the stop mask (V1).
    std::size_t last = writes.size();
    while (last > 0 && !(writes[last - 1].address == 116 && writes[last - 1].value == 192)) --last;
    ASSERT_GT(last, 0u);
    const std::vector<BusWrite> tail(writes.begin() + static_cast<long>(last) - 1, writes.end());
    const std::vector<BusWrite> pause(writes.begin() + static_cast<long>(on),
                                      writes.begin() + static_cast<long>(last) - 1);
    ASSERT_GE(pause.size(), 6u);
    bool pauseMask = false, pumpStopped = false;
    for (std::size_t i = pause.size() - 6; i < pause.size(); ++i) {  // valves (3 writes), pump, timer
        pauseMask = pauseMask || (pause[i].address == 112 && pause[i].value == 0x0C);
        pumpStopped = pumpStopped || (pause[i].address == 129 && pause[i].value == 0);
    }
    EXPECT_TRUE(pauseMask);
    EXPECT_TRUE(pumpStopped);
    bool stopMask = false;
    for (const BusWrite& w : tail) stopMask = stopMask || (w.address == 112 && w.value == 0x03);
    EXPECT_TRUE(stopMask);
}
