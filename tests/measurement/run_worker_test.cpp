// The worker's relay: two threads that take the steps in turn, never at the same time, in order,
// and a run driven by a relay under real-time scheduling stores what bursts taken by the caller
// store.
#include "measurement/run_worker.h"
#include "measurement/measurement_run.h"
#include "measurement/real_time.h"
#include "tests/measurement/fake_rig.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

using quendra::RunWorker;

namespace {

/// Steps that note who took them and whether another step was in progress meanwhile.
struct StepLog {
    std::atomic<int> inProgress{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;  // step numbers as taken; only ever touched by the step in progress
    std::set<std::thread::id> threads;
    std::atomic<int> next{0};  // also read by the test while a step runs

    RunWorker::Step step(RunWorker::Pause pause, int last) {
        return [this, pause, last]() -> std::optional<RunWorker::Pause> {
            if (inProgress.fetch_add(1) != 0) overlapped = true;
            order.push_back(next++);
            threads.insert(std::this_thread::get_id());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            inProgress.fetch_sub(1);
            if (next > last) return std::nullopt;
            return pause;
        };
    }
};

void waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

// Partners that take every offer in time, and partners that are always too late (no wait at all
// for them): either way one step at a time, each once, in order; halted, no step follows.
TEST(RunWorkerRelay, StepsFollowOneAnotherInOrderWhicheverThreadTakesThem) {
    for (const auto limit : {std::chrono::microseconds(50000), std::chrono::microseconds(0)}) {
        SCOPED_TRACE(limit.count());
        StepLog log;
        std::atomic<bool> ended{false};
        auto step = log.step({limit, true}, 59);
        RunWorker worker(
            [&] {
                auto pause = step();
                if (!pause) ended = true;
                return pause;
            },
            RunWorker::Mode::RelayForTesting);
        worker.activate();
        waitUntil([&] { return ended.load(); });
        worker.halt();
        ASSERT_TRUE(ended);
        EXPECT_TRUE(worker.relaying());
        EXPECT_FALSE(log.overlapped);
        ASSERT_EQ(log.order.size(), 60u);
        for (std::size_t i = 0; i < log.order.size(); ++i) ASSERT_EQ(log.order[i], static_cast<int>(i));
        if (limit.count() > 0) EXPECT_EQ(log.threads.size(), 2u);  // the partner took its turns

        // Active again and halted in the middle: the step in progress ends, no other follows.
        StepLog endless;
        step = endless.step({limit, true}, 1 << 30);
        worker.activate();
        waitUntil([&] { return endless.next >= 20; });
        worker.halt();
        const std::size_t atHalt = endless.order.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(endless.order.size(), atHalt);
        EXPECT_EQ(endless.inProgress, 0);
        EXPECT_FALSE(endless.overlapped);
    }
}

// Under real-time scheduling with two processors the run's worker is a relay: the points it stores
// are those of the same run taken burst by burst by the caller, with the bursts of a real-time
// worker (one pass each here) handed from one thread to the other.
TEST(RunWorkerRelay, ARealTimeRelayStoresWhatTheCallerStores) {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    if (!quendra::realTimeAllowed() || CPU_COUNT(&set) < 2)
        GTEST_SKIP() << "needs real-time scheduling and two processors";
    const quendra::MeasurementRecord r =
        programmedRecord(0.1, 20, 4, QStringLiteral("50(1),20"), QString(), {"V1=2,1,SA", "V2=0,PA"});
    quendra::RunSwitches switches;
    switches.usingValves = true;
    switches.usingPump = true;
    switches.stopIfMaxTime = true;

    const auto points = [&](quendra::RunDrive drive) {
        FakeRig rig;
        rig.passLength = 0.01;
        quendra::MeasurementRun run(nullptr, rig.computerClockFunction());
        std::vector<std::pair<double, double>> got;
        QObject::connect(&run, &quendra::MeasurementRun::pointStored,
                         [&](qint32, double t, double v) { got.emplace_back(t, v); });
        EXPECT_TRUE(run.start(rig, r, switches, drive));
        for (int i = 0; i < 100000 && run.state() != quendra::kStopped; ++i) {
            if (drive == quendra::RunDrive::Caller)
                run.tick();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(run.relaying(), drive == quendra::RunDrive::Worker);
        run.stop();
        return got;
    };
    const auto byCaller = points(quendra::RunDrive::Caller);
    setenv("QUENDRA_NO_REALTIME", "0", 1);
    const auto byRelay = points(quendra::RunDrive::Worker);
    setenv("QUENDRA_NO_REALTIME", "1", 1);
    EXPECT_EQ(byCaller.size(), 200u);
    EXPECT_EQ(byRelay, byCaller);
}
