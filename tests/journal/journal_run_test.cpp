// A run with its crash journal on, as the window and quendra-cli run it: from its start to its end
// the run's worker makes no heap call, also when the parameters change while it runs, and the
// journal holds every point the run stored, exactly. Heap calls are counted where a look from
// outside the program sees them, at malloc and free, on the threads named "quendra-run*".
#include "base/atomic_file.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_run.h"
#include "measurement/real_time.h"
#include "tests/measurement/fake_rig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_workerHeapCalls{0};

bool onRunWorker() {
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return std::strncmp(name, "quendra-run", 11) == 0;
}

void countHeapCall() {
    if (g_watching.load(std::memory_order_relaxed) && onRunWorker())
        g_workerHeapCalls.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDRA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUENDRA_TEST_ASAN 1
#endif

#ifdef QUENDRA_TEST_ASAN
// The address sanitizer owns malloc; it tells of every call through its hooks.
#include <sanitizer/allocator_interface.h>
namespace {
void mallocHook(const volatile void*, std::size_t) { countHeapCall(); }
void freeHook(const volatile void*) { countHeapCall(); }
[[maybe_unused]] const int g_hooks = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
}  // namespace
#else
// Every heap call of the program (operator new included, and Qt's) passes here on its way to the C
// library's allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    countHeapCall();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    countHeapCall();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    countHeapCall();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    countHeapCall();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    countHeapCall();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    countHeapCall();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    countHeapCall();
    __libc_free(p);
}
}
#endif

namespace {

/// Waits (up to a minute, on any machine) until `done` says so.
template <typename Done>
bool waitUntil(Done done) {
    for (int i = 0; i < 60000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

}  // namespace

// The counting itself: a heap call on a thread of that name is seen, one elsewhere is not.
TEST(JournalOfARun, HeapCallsAreCountedOnTheRunsThreadsOnly) {
    g_watching = true;
    const std::size_t before = g_workerHeapCalls;
    std::vector<int>* volatile kept = new std::vector<int>(100);  // volatile: the compiler keeps the call
    EXPECT_EQ(g_workerHeapCalls, before);
    std::size_t counted = 0;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "quendra-run-2");
        const std::size_t from = g_workerHeapCalls;
        int* volatile made = new int[100];
        delete[] made;
        counted = g_workerHeapCalls - from;
    });
    worker.join();
    g_watching = false;
    delete kept;
    EXPECT_EQ(counted, 2u);
}

namespace {

/// Valves, pump and current programs stepping, cycles wrapping, the programs and the period changed
/// while the run is on, the run ending by itself at its time: nothing on the worker touches the
/// heap, and the journal holds exactly the points the owner received.
void expectNoHeapCallOnTheWorker(bool relay) {
    const quendra::MeasurementRecord record =
        programmedRecord(0.01, 20, 5, QStringLiteral("50(1),20"), QStringLiteral("1(2),2"), {"V1=2,1", "V2=0,3"});
    // What the operator types while it runs: longer tables and a longer period.
    const quendra::MeasurementRecord changed =
        programmedRecord(0.02, 20, 5, QStringLiteral("50(1),20(1),70(1),30"), QStringLiteral("1(1),2(1),3(1),4"),
                         {"V1=1,1,1,1", "V2=0,1,1,1,1", "V3=0.5,0.5,2"});
    quendra::RunSwitches switches;
    switches.usingValves = true;
    switches.usingPump = true;
    switches.stopIfMaxTime = true;
    switches.timeUnitName = QStringLiteral("s");
    switches.signalUnitName = QStringLiteral("mV");
    QuietRig rig;
    rig.passLength = 0.005;

    QTemporaryDir temp;
    quendra::MeasurementJournal journal(temp.path());
    quendra::JournalSettings settings;
    settings.startText = QStringLiteral("05.01.2027 04:30:00");
    settings.period = record.Period;
    journal.begin(settings);
    journal.flush();

    quendra::MeasurementRun run(nullptr, rig.computerClockFunction());
    constexpr std::int32_t kChangeAt = 500;
    std::atomic<bool> atChange{false};
    std::atomic<bool> changeHandedOver{false};
    run.setPointObserver([&](const quendra::StoredPoint& point) {
        journal.appendPoint(static_cast<std::uint32_t>(point.index), point.time, point.value);
        if (point.index != kChangeAt) return;
        // The worker waits here (without the heap) until the owner has handed the change over.
        atChange = true;
        while (!changeHandedOver) std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    std::vector<double> times;
    std::vector<double> values;
    QObject::connect(&run, &quendra::MeasurementRun::pointStored, [&](qint32, double t, double v) {
        times.push_back(t);
        values.push_back(v);
    });

    g_workerHeapCalls = 0;
    g_watching = true;
    ASSERT_TRUE(run.start(rig, record, switches, quendra::RunDrive::Worker));
    ASSERT_TRUE(waitUntil([&] { return atChange.load(); }));
    EXPECT_EQ(run.relaying(), relay);
    run.update(changed, switches);
    changeHandedOver = true;
    EXPECT_TRUE(waitUntil([&] { return run.state() == quendra::kStopped; }));
    run.stop();  // waits for the worker's last step, then hands its news over
    g_watching = false;

    EXPECT_EQ(g_workerHeapCalls.load(), 0u);
    // The change reached the run: the points after it are a period of 20 ms apart.
    ASSERT_GT(times.size(), static_cast<std::size_t>(kChangeAt) + 10);
    EXPECT_LT(times.size(), 2000u);
    EXPECT_NEAR(times.back() - times[times.size() - 2], 0.02, 1e-9);
    EXPECT_NEAR(times[kChangeAt] - times[kChangeAt - 1], 0.01, 1e-9);

    journal.flush();
    const quendra::JournalContents contents = quendra::readJournal(quendra::readWholeFile(journal.path()));
    EXPECT_EQ(contents.times, times);
    EXPECT_EQ(contents.values, values);
}

}  // namespace

TEST(JournalOfARun, TheWorkerMakesNoHeapCallAndTheJournalHoldsEveryPoint) { expectNoHeapCallOnTheWorker(false); }

// As the program runs where it may: two threads under real-time scheduling taking the bursts in
// turn, with their short bursts and breathers.
TEST(JournalOfARun, ARealTimeRelayMakesNoHeapCallEither) {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    if (!quendra::realTimeAllowed() || CPU_COUNT(&set) < 2)
        GTEST_SKIP() << "needs real-time scheduling and two processors";
    setenv("QUENDRA_NO_REALTIME", "0", 1);
    expectNoHeapCallOnTheWorker(true);
    setenv("QUENDRA_NO_REALTIME", "1", 1);
}
