// The hand-off of the run's news from the worker to the owner: in order, none lost however long
// the owner keeps away, and nothing allocated by the producer while the ring has room.
#include "measurement/hand_off.h"
#include "measurement/measurement_run.h"
#include "tests/measurement/fake_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {
/// Allocations made by the calling thread.
thread_local std::size_t t_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

/// Waits until the worker has ended `run` by itself, then stops it, which hands its news over.
void waitForTheEnd(quendra::MeasurementRun& run) {
    for (int i = 0; i < 6000 && run.state() != quendra::kStopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(run.state(), quendra::kStopped);
    run.stop();
}

struct Item {
    std::int64_t number = 0;
    double payload[3] = {};
};

}  // namespace

// A consumer much slower than its producer (which only ever waits for nothing): every value
// arrives once and in order, through the ring and through the spill; a consumer woken once takes
// all there is.
TEST(HandOff, KeepsOrderAndLosesNothingWhenTheConsumerIsSlow) {
    quendra::HandOff<Item> handOff(64);
    constexpr std::int64_t kCount = 20000;
    std::size_t wakes = 0;
    std::thread producer([&] {
        for (std::int64_t i = 0; i < kCount; ++i) wakes += handOff.push({i, {0.5, 1.5, 2.5}}) ? 1 : 0;
    });
    std::vector<std::int64_t> got;
    for (int round = 0; round < 100000 && static_cast<std::int64_t>(got.size()) < kCount; ++round) {
        handOff.take([&](const Item& item) { got.push_back(item.number); });
        std::this_thread::sleep_for(std::chrono::microseconds(round % 3 == 0 ? 2000 : 10));
    }
    producer.join();
    handOff.take([&](const Item& item) { got.push_back(item.number); });
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kCount));
    for (std::int64_t i = 0; i < kCount; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], i);
    EXPECT_GT(handOff.spilled(), 0u);  // the slow consumer let the ring fill up
    EXPECT_GE(wakes, 1u);
    EXPECT_LE(wakes, 100000u);
}

// The producer allocates nothing until the ring is full; it asks to wake the consumer once for
// all it hands over until the consumer has taken it; a value handed over from within the
// consumer's `take` (a command called by a receiver) comes after the ones before it.
TEST(HandOff, AllocatesNothingUntilFullWakesOnceAndKeepsOrderWhenReentered) {
    quendra::HandOff<Item> handOff(16);
    std::size_t allocations = 0;
    std::vector<bool> wakes;
    wakes.reserve(16);
    std::thread producer([&] {
        const std::size_t before = t_allocations;
        for (std::int64_t i = 0; i < 16; ++i) wakes.push_back(handOff.push({i, {}}));
        allocations = t_allocations - before;
    });
    producer.join();
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(wakes.size(), 16u);
    EXPECT_TRUE(wakes[0]);
    for (std::size_t i = 1; i < wakes.size(); ++i) EXPECT_FALSE(wakes[i]) << i;

    EXPECT_FALSE(handOff.push({16, {}}));  // a 17th: put aside
    std::vector<std::int64_t> got;
    handOff.take([&](const Item& item) {
        got.push_back(item.number);
        if (item.number == 3) {
            EXPECT_TRUE(handOff.push({17, {}}));  // taken: the next push wakes again
            handOff.take([&](const Item& inner) { got.push_back(inner.number); });
        }
    });
    handOff.take([&](const Item& item) { got.push_back(item.number); });
    std::vector<std::int64_t> expected(18);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(handOff.spilled(), 1u);
}

// A run whose owner does not look until the run has ended, with far more news than the ring
// holds: every point reaches the owner, in order, at its time.
TEST(HandOff, ARunHandsOverEveryPointWhenItsOwnerLooksOnlyAtTheEnd) {
    const quendra::MeasurementRecord r = programmedRecord(0.01, 300, 30, QStringLiteral("50"), QString(), {"V1=2,1"});
    quendra::RunSwitches switches;
    switches.stopIfMaxTime = true;
    FakeRig rig;
    rig.passLength = 0.01;
    quendra::MeasurementRun run(nullptr, rig.computerClockFunction());
    std::vector<std::pair<qint32, double>> points;
    std::vector<quint32> cycles;
    QObject::connect(&run, &quendra::MeasurementRun::pointStored,
                     [&](qint32 i, double t, double) { points.emplace_back(i, t); });
    QObject::connect(&run, &quendra::MeasurementRun::cycleCompleted, [&](quint32 c) { cycles.push_back(c); });
    ASSERT_TRUE(run.start(rig, r, switches, quendra::RunDrive::Worker));
    waitForTheEnd(run);
    ASSERT_EQ(points.size(), 30000u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(points[i].first, static_cast<qint32>(i));
        ASSERT_EQ(points[i].second, static_cast<double>(i) * 0.01) << i;
    }
    EXPECT_EQ(cycles.size(), 9u);
}

// Steady running, valves, pump and current programs stepping, cycles wrapping: the worker
// allocates nothing from one point to the next (the owner looks only at the end; the news fits
// the ring).
TEST(HandOff, ARunsWorkerAllocatesNothingFromPointToPoint) {
    const quendra::MeasurementRecord r =
        programmedRecord(0.01, 30, 5, QStringLiteral("50(1),20"), QStringLiteral("1(2),2"), {"V1=2,1", "V2=0,3"});
    quendra::RunSwitches switches;
    switches.usingValves = true;
    switches.usingPump = true;
    switches.stopIfMaxTime = true;
    QuietRig rig;
    rig.passLength = 0.005;
    quendra::MeasurementRun run(nullptr, rig.computerClockFunction());
    std::vector<std::size_t> allocationsAt(3000, 0);  // the worker's count as it stores each point
    run.setPointObserver([&](const quendra::StoredPoint& p) {
        if (p.index < 3000) allocationsAt[static_cast<std::size_t>(p.index)] = t_allocations;
    });
    std::size_t points = 0;
    QObject::connect(&run, &quendra::MeasurementRun::pointStored, [&] { ++points; });
    ASSERT_TRUE(run.start(rig, r, switches, quendra::RunDrive::Worker));
    waitForTheEnd(run);
    ASSERT_EQ(points, 3000u);
    EXPECT_EQ(allocationsAt[2999] - allocationsAt[10], 0u);
}
