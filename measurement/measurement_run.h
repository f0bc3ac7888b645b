#pragma once

#include "measurement/acquisition_tick.h"
#include "measurement/hand_off.h"
#include "measurement/measurement_record.h"
#include "measurement/run_parameters.h"
#include "measurement/run_worker.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;

namespace quendra {

class DeviceOps;

/// One point as the run stores it: 0-based index, nominal time (s) and value (V as read).
struct StoredPoint {
    std::int32_t index = 0;
    double time = 0.0;
    double value = 0.0;
};

/// Where the run stands after a burst: the bookkeeping a window keeps in its record.
struct RunProgress {
    std::uint32_t CycleCount = 0;
    std::uint32_t ValveStepIndex = 0;
    std::int32_t PumpStepIndex = 0;
    std::int32_t CurrentStepIndex = 0;
    double NextPointTime = 0.0;  ///< s
    double SampleSum = 0.0;      ///< V, the running sum of the point being formed
    std::int32_t SampleCount = 0;
    std::int64_t ConverterTimeouts = 0;

    /// The bookkeeping of `record`.
    static RunProgress of(const MeasurementRecord& record);
    /// Writes it into `record`, leaving everything else alone.
    void applyTo(MeasurementRecord& record) const;
};

/// Who takes the bursts of a running measurement.
enum class RunDrive {
    Worker,  ///< the run's own worker thread, burst after burst (the program, the command line)
    Caller,  ///< whoever calls tick(), on its own thread (tests in virtual time)
};

/// A measurement run without any window: the start, pause, resume and stop sequences on the
/// instrument, and the acquisition in bursts, on a worker thread that owns the bus while the
/// measurement runs. Its bookkeeping is its own; what it produces reaches its owner as signals
/// emitted on the thread the run lives on, in the order it happened, through that thread's event
/// loop (at the latest when the owner calls a command). A window, or the command line, only
/// shows and keeps what it receives, and nothing it does can shift, drop or invent a point.
///
/// Every instrument sequence holds the instrument's bus lock, so other users of the bus (the
/// valve boxes, the pump window, the device window) never interleave with it.
///
/// A worker held up past a period stores the points it could not take as missing (a quiet NaN at
/// their times) and goes on, unless the switches ask to stop at the first gap.
///
/// Commands are called on the thread the run lives on. A run ends by Stop, or by itself: at the
/// maximum time, when the worker was held up past a period (if so asked), when the converter stopped
/// answering, when it holds the most points a measurement may have. It then applies the stop
/// sequence itself and emits stopped() with the reason.
class MeasurementRun : public QObject {
    Q_OBJECT
public:
    /// `computerClock` is the computer's monotonic clock (s) that the rig's timer is held against
    /// and that bounds the bursts; empty: the burst clock (burstWallClock()) as each run starts.
    explicit MeasurementRun(QObject* parent = nullptr, WallClock computerClock = {});
    /// Ends the worker without touching the instrument.
    ~MeasurementRun() override;

    /// Receives every point as it is stored, on the thread that stores it (the worker). Must not
    /// block and must not call the run. Set it while no run is active.
    using PointObserver = std::function<void(const StoredPoint&)>;
    void setPointObserver(PointObserver observer);

    /// The computer's clock that bounds the bursts from the next start on; empty: the program's
    /// (burstWallClock()). Tests in virtual time give theirs here.
    void setWallClock(WallClock clock) { wallClockSeam_ = std::move(clock); }

    /// Most points a run may hold (kMaxMeasurementPoints unless lowered, as tests do).
    void setPointLimit(std::int64_t limit);

    /// Fresh start: takes the parameters of `record` (its step tables compiled, its axes set),
    /// resets the bookkeeping, applies valve step 0 and pump step 0, starts and resets the timer
    /// module, switches the galvanostat on, then takes bursts as `drive` says. The device must
    /// outlive the run (or its next halt()). False when a run is active already.
    bool start(DeviceOps& device, const MeasurementRecord& record, const RunSwitches& switches,
               RunDrive drive = RunDrive::Worker);
    /// Pause: the pause valves, the pump stopped unless it runs on, the timer module held, the
    /// electrodes off when asked. Live readings go on. False unless running.
    bool pause();
    /// Resume: takes the parameters and the step indexes of `record` (its bookkeeping, which the
    /// owner kept from progressed()), runs the pump step in force, restarts the timer module and
    /// applies the valve step in force. False unless paused.
    bool resume(const MeasurementRecord& record, const RunSwitches& switches);
    /// Stop: galvanostat off, the stop valves, the pump stopped unless it runs on. Every point
    /// stays. False (and nothing at all on the instrument) when no run is active.
    bool stop();
    /// Hands over the parameters in force now (a changed period, program, axis or switch); the
    /// run takes them at its next burst.
    void update(const MeasurementRecord& record, const RunSwitches& switches);
    /// One burst now, on the calling thread (RunDrive::Caller only).
    void tick();
    /// Ends the worker at once, without any instrument sequence: for the program's end, before
    /// the instrument goes away. The run counts as stopped afterwards.
    void halt();

    /// Switches the galvanostat on again with `electrodes` (2 to 4) for a largest potential of
    /// `maxPotential` volts and the current `current` (stored unit), as a changed signal axis asks
    /// while running.
    void switchGalvanostatOn(std::uint8_t electrodes, double maxPotential, double current);
    /// The galvanostat is on by this run, with the range chosen for rangeBound() volts.
    bool galvanostatOn() const { return galvanostatOn_; }
    double rangeBound() const { return rangeBound_; }

    /// True while the worker runs under real-time scheduling.
    bool realTime() const { return worker_.realTime(); }
    /// True while two worker threads under real-time scheduling take the bursts in turn.
    bool relaying() const { return worker_.relaying(); }

    /// Where the run stands: kStopped, kRunning or kPaused. A run that ends by itself is stopped
    /// here as soon as its worker has ended it; its owner learns it from stateChanged(), after the
    /// last points.
    std::int32_t state() const { return state_; }

    /// Emits what the worker has produced so far (called through the event loop as well).
    void deliver();

signals:
    /// The run has started, been paused, resumed or stopped: emitted in order with the other news
    /// (the points stored before a stop come first, stopped() follows). Whatever shows or depends
    /// on the run state follows this signal.
    void stateChanged(quendra::RunStates state);
    /// A point was stored: 0-based index, nominal time (s), value (V as read), and the converter
    /// readings it was formed from (0 for a missing point).
    void pointStored(qint32 index, double time, double value, qint32 readings);
    /// The texts of a stored point: its time and signal with units, and its number.
    void pointShown(const QString& time, const QString& signal, const QString& number);
    /// A valve mask was applied to the valves.
    void valvesApplied(quint16 mask);
    /// While paused: a live reading (V) and its text; NaN and an empty text without a reading.
    void livePotential(double volts, const QString& text);
    /// A burst ended on the real-time bound: the instrument clock does not count.
    void clockNotCounting();
    /// Converter readings that timed out in the last burst; 0 once they answer again.
    void converterTimeouts(int count);
    /// The worker was held up: `count` points from the one at `firstTime` (s) on are missing (their
    /// pointStored() with a missing value came before).
    void gapStored(double firstTime, qint64 count);
    /// Program cycle `cycle` (0-based) has been completed; its points have been emitted.
    void cycleCompleted(quint32 cycle);
    /// The bookkeeping after a burst.
    void progressed(const quendra::RunProgress& progress);
    /// The run has ended and the stop sequence has been applied; `message` says why when the run
    /// ended by itself for a reason other than the maximum time (empty otherwise).
    void stopped(const QString& message);

private:
    class Sink;
    struct News;

    std::optional<RunWorker::Pause> step();
    void burst();
    /// Takes the parameters update() handed over, if any, and hands the ones they replace back
    /// for the owner to free. `mayWait` false (the worker): only when the owner does not hold them
    /// this moment, else at the next burst.
    void applyPending(bool mayWait);
    /// Drops parameters handed over and not taken (on the owner's thread, the worker halted).
    void dropPending();
    /// Galvanostat off, the stop valves, the pump stopped; true when the rig confirmed it.
    bool stopSequence();
    /// Logs, with the run's other news, how many gaps the run that has just ended holds, if any.
    void logGaps();
    /// Hands `news` to the owner (from the worker, or from the owner while the worker is halted).
    void post(const News& news);
    /// Hands the news of the run's end over, with `message` for stopped(); `byOwner` for Stop; a
    /// stop the rig did not `confirm` adds that to the message.
    void postStopped(const QString& message, bool byOwner, bool confirmed);
    /// Emits what `news` says, on the owner's thread.
    void tell(const News& news);
    /// Keeps the unit names of `switches` until the news says they are in force; returns their number.
    std::uint64_t registerUnits(const RunSwitches& switches);
    static News unitsApplied(std::uint64_t generation);
    /// Lets the owner's event loop deliver the news as soon as the worker hands it over, where the
    /// owner's thread has an event loop.
    void listenForNews();
    /// Sends `mask` to the valves and, with `check`, asks the controller whether it still answers.
    void setValves(std::uint16_t mask, bool check = true);
    /// Sets the state of the run and its working record, and announces it through the news.
    void setState(RunStates state);
    /// Emits stateChanged() unless `state` is the one last announced.
    void announce(RunStates state);

    DeviceOps* device_ = nullptr;
    RunDrive drive_ = RunDrive::Worker;
    MeasurementRecord work_;  ///< parameters and bookkeeping; no point arrays
    RunSwitches switches_;
    WallClock wallClock_;      ///< the clock of the run in progress
    WallClock wallClockSeam_;  ///< as given; empty: the burst clock
    PointObserver observer_;
    std::int64_t pointLimit_ = kMaxMeasurementPoints;
    std::atomic<std::int32_t> state_{kStopped};
    std::atomic<bool> galvanostatOn_{false};
    double rangeBound_ = 0.0;
    bool detectorOffForPause_ = false;
    int lastTimeouts_ = 0;
    std::int64_t gaps_ = 0;           ///< gaps of this run so far (the worker counts them)
    std::int64_t missingPoints_ = 0;  ///< points missing in them
    RunStates announced_ = kStopped;  ///< the state last emitted by stateChanged()

    /// Shared with the owner, which holds it only for a moment; the worker never waits for it (it
    /// takes new parameters at the next burst instead).
    PriorityInheritingMutex pendingMutex_;
    /// Parameters handed over (pendingNew_), or the ones they replaced, which the worker handed
    /// back: the owner frees them at its next update(), start() or resume().
    RunParameters pending_;
    bool pendingNew_ = false;
    std::uint64_t pendingUnits_ = 0;  ///< the units' number for pending_

    // The news on its way from the worker (or the commands) to the owner.
    std::unique_ptr<HandOff<News>> news_;
    int wakeFd_ = -1;  ///< an eventfd: written when there is news, read by the owner's event loop
    QSocketNotifier* wakeNotifier_ = nullptr;
    /// Why each run that ended by itself for a reason ended, for the stopped() news in order (a run
    /// ended by Stop or at its limit puts nothing here). Taken once at such a run's end, under a
    /// priority-inheriting mutex: a run's end may be handed over while the owner still delivers the
    /// end of the run before.
    PriorityInheritingMutex endMessagesMutex_;
    std::deque<QString> endMessages_;

    // The owner's side: how the news' texts are made.
    struct Units {
        std::uint64_t generation = 0;
        QString time;
        QString signal;
    };
    std::deque<Units> units_;  ///< units handed to the worker, not yet in force
    std::uint64_t unitGenerations_ = 0;
    QString timeUnit_;
    QString signalUnit_;
    MeasurementRecord shownAs_;

    RunWorker worker_;
};

}  // namespace quendra
