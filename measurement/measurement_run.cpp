#include "measurement/measurement_run.h"

#include "instrument/bus_lock.h"
#include "instrument/device_ops.h"
#include "measurement/measurement_log.h"
#include "measurement/real_time.h"
#include "measurement/run_control.h"
#include "measurement/stop_messages.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendra {

namespace {

/// How often a paused run shows the live potential.
constexpr std::chrono::milliseconds kLiveReadingInterval{110};

/// Instrument time of one burst of a worker under real-time scheduling (s): short, so that the
/// breather after it comes often.
constexpr double kRealTimeBurstLength = 0.01;

/// The breather a worker under real-time scheduling takes after each burst, in which every other
/// thread of the program and the system may have the processor (or, for a relay, the longest the
/// thread that took the burst waits for its partner to take the next): a quarter of the period at
/// most, so the pass after it is never held up for a period, and 1 ms at most.
RunWorker::Pause realTimeBreather(double period) {
    const double micros = std::clamp(period * 0.25e6, 20.0, 1000.0);
    return {std::chrono::microseconds(static_cast<std::int64_t>(micros)), true};
}

/// Holds the instrument's bus lock, when it has one, across a whole sequence.
class SequenceGuard {
public:
    explicit SequenceGuard(DeviceOps& device) : lock_(device.busLock()) {
        if (lock_) lock_->lock();
    }
    ~SequenceGuard() {
        if (lock_) lock_->unlock();
    }
    SequenceGuard(const SequenceGuard&) = delete;
    SequenceGuard& operator=(const SequenceGuard&) = delete;

private:
    BusLock* lock_;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void forgetPassSpacing(MeasurementRecord& r) {
    r.LastPassTime = kNaN;
    r.LastPassGap = kNaN;
}

}  // namespace

/// The run as the tick sees it: instrument commands go out at once, on the tick's thread; what
/// the owner shows is queued for it; the points are counted, not kept.
class MeasurementRun::Sink final : public TickSink {
public:
    explicit Sink(MeasurementRun& run) : run_(run) {}
    bool ended = false;
    QString message;

    void setValves(std::uint16_t mask) override { run_.setValves(mask); }
    void drawPoint(double, double) override {}
    void showPoint(const QString& time, const QString& signal, const QString& number) override {
        run_.post([&run = run_, time, signal, number] { emit run.pointShown(time, signal, number); });
    }
    void showLivePotential(double volts, const QString& signal) override {
        run_.post([&run = run_, volts, signal] { emit run.livePotential(volts, signal); });
    }
    void showClockNotCounting() override {
        run_.post([&run = run_] { emit run.clockNotCounting(); });
    }
    void stop() override { ended = true; }
    void abort(const QString& why) override {
        ended = true;
        message = why;
    }
    void storePoint(MeasurementRecord& record, double time, double value) override {
        const StoredPoint point{record.PointsTaken, time, value};
        if (run_.observer_) run_.observer_(point);
        run_.post([&run = run_, point] { emit run.pointStored(point.index, point.time, point.value); });
    }
    void cycleCompleted(std::uint32_t cycle) override {
        run_.post([&run = run_, cycle] { emit run.cycleCompleted(cycle); });
    }
    void gap(double firstTime, std::int64_t count) override {
        ++run_.gaps_;
        run_.missingPoints_ += count;
        // Logged where the news is delivered: writing to standard error could hold up the worker.
        const double length = static_cast<double>(count) * run_.work_.Period;
        run_.post([&run = run_, firstTime, count, length] {
            qCWarning(lcMeasurement).noquote() << gapStatusText(length, firstTime) << "of the run:" << count
                                               << (count == 1 ? "point missing" : "points missing");
            emit run.gapStored(firstTime, count);
        });
    }
    void showConverterTimeouts(int count) override {
        if (count == run_.lastTimeouts_) return;
        run_.lastTimeouts_ = count;
        if (count > 0)
            qCWarning(lcMeasurement) << "converter timed out" << count << "times in a burst, at"
                                     << run_.work_.LastPassTime << "s of the run;" << run_.work_.ConverterTimeouts
                                     << "timeouts in all";
        run_.post([&run = run_, count] { emit run.converterTimeouts(count); });
    }

private:
    MeasurementRun& run_;
};

MeasurementRun::MeasurementRun(QObject* parent)
    : QObject(parent),
      worker_([this] { return step(); }, realTimeWanted() ? RunWorker::Mode::RealTime : RunWorker::Mode::Normal) {}

MeasurementRun::~MeasurementRun() { worker_.halt(); }

void MeasurementRun::setPointObserver(PointObserver observer) { observer_ = std::move(observer); }

void MeasurementRun::setPointLimit(std::int64_t limit) { pointLimit_ = limit; }

bool MeasurementRun::start(DeviceOps& device, const MeasurementRecord& record, const RunSwitches& switches,
                           RunDrive drive) {
    if (state_ != kStopped) return false;
    device_ = &device;
    drive_ = drive;
    wallClock_ = burstWallClock();
    {
        std::lock_guard guard(pendingMutex_);
        pending_.reset();
    }
    switches_ = switches;
    RunParameters::of(record, switches).applyTo(work_);
    work_.freshStart(record.StartText);
    work_.ValveStepIndex = 1;  // step 0 is applied right here
    lastTimeouts_ = 0;
    gaps_ = 0;
    missingPoints_ = 0;
    {
        const SequenceGuard bus(device);
        if (switches_.usingValves) setValves(firstValveMask(work_));
        if (switches_.usingPump && work_.PumpStepCount > 0 && !work_.PumpStepSpeeds.empty())
            device.PumpRun(work_.PumpStepSpeeds[0]);
        device.TimerStart();
        device.TimerReset();
        device.GalvanostatOn(switches_.electrodes, 0.0, work_.YAbsMax, currentInForce(work_));
        galvanostatOn_ = true;
        rangeBound_ = work_.YAbsMax;
        detectorOffForPause_ = false;
        setState(kRunning);
    }
    qCDebug(lcMeasurement) << "run started: period" << work_.Period << "s, cycle" << work_.CycleTime << "s";
    if (drive_ == RunDrive::Worker) worker_.activate();
    deliver();
    return true;
}

bool MeasurementRun::pause() {
    if (state_ != kRunning) return false;
    worker_.halt();
    if (state_ != kRunning) {  // it ended by itself meanwhile
        deliver();
        return false;
    }
    applyPending();
    {
        const SequenceGuard bus(*device_);
        if (switches_.usingValves) setValves(work_.PauseValves);
        if (switches_.usingPump && !switches_.runPumpIfPause) device_->PumpStop();
        setState(kPaused);
        device_->TimerStop();
        if (switches_.detectorOffDuringPause) {
            device_->GalvanostatOff();
            galvanostatOn_ = false;
            detectorOffForPause_ = true;
        }
    }
    if (drive_ == RunDrive::Worker) worker_.activate();
    deliver();
    return true;
}

bool MeasurementRun::resume(const MeasurementRecord& record, const RunSwitches& switches) {
    if (state_ != kPaused) return false;
    worker_.halt();
    {
        std::lock_guard guard(pendingMutex_);
        pending_.reset();
    }
    switches_ = switches;
    RunParameters::of(record, switches).applyTo(work_);
    RunProgress::of(record).applyTo(work_);
    forgetPassSpacing(work_);
    {
        const SequenceGuard bus(*device_);
        if (switches_.usingPump && work_.PumpStepCount > 0) device_->PumpRun(pumpSpeedInForce(work_));
        device_->TimerStart();
        setState(kRunning);
        if (switches_.usingValves) setValves(resumeValveMask(work_));
        if (detectorOffForPause_) {
            detectorOffForPause_ = false;
            switchGalvanostatOn(switches_.electrodes, work_.YAbsMax, currentInForce(work_));
        }
    }
    if (drive_ == RunDrive::Worker) worker_.activate();
    deliver();
    return true;
}

bool MeasurementRun::stop() {
    worker_.halt();
    if (state_ == kStopped) {  // not started, or it has ended by itself: only its news is due
        deliver();
        return false;
    }
    applyPending();
    stopSequence();
    qCDebug(lcMeasurement) << "run stopped by its owner at" << work_.LastPointTime << "s," << work_.PointsTaken
                           << "points";
    logGaps();
    post([this] { emit stopped(QString()); });
    deliver();
    return true;
}

void MeasurementRun::halt() {
    worker_.halt();
    state_ = kStopped;
    work_.RunState = kStopped;
    // No event loop may run again before the end: whoever follows the state is told now.
    announce(kStopped);
}

void MeasurementRun::update(const MeasurementRecord& record, const RunSwitches& switches) {
    RunParameters parameters = RunParameters::of(record, switches);
    std::lock_guard guard(pendingMutex_);
    pending_ = std::move(parameters);
}

void MeasurementRun::tick() {
    if (drive_ != RunDrive::Caller || state_ == kStopped) return;
    step();
    deliver();
}

void MeasurementRun::switchGalvanostatOn(std::uint8_t electrodes, double maxPotential, double current) {
    if (!device_) return;
    device_->GalvanostatOn(electrodes, 0.0, maxPotential, current);
    galvanostatOn_ = true;
    rangeBound_ = maxPotential;
}

void MeasurementRun::deliver() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(eventsMutex_);
        batch.swap(events_);
        deliveryPosted_ = false;
    }
    for (const auto& event : batch) event();
}

std::optional<RunWorker::Pause> MeasurementRun::step() {
    applyPending();
    const bool paused = state_ == kPaused;
    burst();
    if (state_ == kStopped) return std::nullopt;
    if (paused) return RunWorker::Pause{kLiveReadingInterval};
    return worker_.realTime() && drive_ == RunDrive::Worker ? realTimeBreather(work_.Period) : RunWorker::Pause{};
}

void MeasurementRun::burst() {
    Sink sink(*this);
    TickOptions options;
    options.usingValves = switches_.usingValves;
    options.usingPump = switches_.usingPump;
    options.stopIfMaxTime = switches_.stopIfMaxTime;
    options.stopOnGap = switches_.stopOnGap;
    options.timeLimit = switches_.timeLimit;
    options.cycleLimit = switches_.cycleLimit;
    options.timeUnitName = switches_.timeUnitName;
    options.signalUnitName = switches_.signalUnitName;
    options.maxPoints = pointLimit_;
    if (drive_ == RunDrive::Worker && worker_.realTime()) options.burstLength = kRealTimeBurstLength;
    if (drive_ == RunDrive::Worker) options.cancel = &worker_.cancelFlag();
    const bool running = work_.RunState == kRunning;
    runAcquisitionTick(work_, *device_, options, sink, wallClock_);
    if (running) {
        const RunProgress now = RunProgress::of(work_);
        post([this, now] { emit progressed(now); });
    }
    if (sink.ended) {
        stopSequence();
        if (sink.message.isEmpty())
            qCDebug(lcMeasurement) << "run ended at its limit at" << work_.LastPointTime << "s," << work_.PointsTaken
                                   << "points";
        else
            qCWarning(lcMeasurement).noquote() << "run stopped:" << sink.message;
        logGaps();
        post([this, message = sink.message] { emit stopped(message); });
    }
}

void MeasurementRun::logGaps() {
    if (gaps_ == 0) return;
    post([gaps = gaps_, missing = missingPoints_] {
        qCWarning(lcMeasurement).noquote()
            << "run ended with" << gaps << (gaps == 1 ? "gap," : "gaps,") << missing << "points missing";
    });
}

void MeasurementRun::applyPending() {
    std::optional<RunParameters> parameters;
    {
        std::lock_guard guard(pendingMutex_);
        parameters.swap(pending_);
    }
    if (!parameters) return;
    switches_ = parameters->switches;
    parameters->applyTo(work_);
}

void MeasurementRun::stopSequence() {
    const SequenceGuard bus(*device_);
    device_->GalvanostatOff();
    galvanostatOn_ = false;
    detectorOffForPause_ = false;
    if (switches_.usingValves) setValves(work_.StopValves);
    if (switches_.usingPump && !switches_.runPumpIfStop) device_->PumpStop();
    setState(kStopped);
}

void MeasurementRun::setValves(std::uint16_t mask) {
    device_->ValvesSet(mask);
    post([this, mask] { emit valvesApplied(mask); });
}

void MeasurementRun::setState(RunStates state) {
    work_.RunState = state;
    state_ = state;
    post([this, state] { announce(state); });
}

void MeasurementRun::announce(RunStates state) {
    if (announced_ == state) return;
    announced_ = state;
    emit stateChanged(state);
}

void MeasurementRun::post(std::function<void()> event) {
    bool notify = false;
    {
        std::lock_guard guard(eventsMutex_);
        events_.push_back(std::move(event));
        notify = !deliveryPosted_;
        deliveryPosted_ = true;
    }
    if (notify)
        QMetaObject::invokeMethod(
            this, [this] { deliver(); }, Qt::QueuedConnection);
}

RunProgress RunProgress::of(const MeasurementRecord& r) {
    RunProgress p;
    p.CycleCount = r.CycleCount;
    p.ValveStepIndex = r.ValveStepIndex;
    p.PumpStepIndex = r.PumpStepIndex;
    p.CurrentStepIndex = r.CurrentStepIndex;
    p.NextPointTime = r.NextPointTime;
    p.SampleSum = r.SampleSum;
    p.SampleCount = r.SampleCount;
    p.ConverterTimeouts = r.ConverterTimeouts;
    return p;
}

void RunProgress::applyTo(MeasurementRecord& r) const {
    r.CycleCount = CycleCount;
    r.ValveStepIndex = ValveStepIndex;
    r.PumpStepIndex = PumpStepIndex;
    r.CurrentStepIndex = CurrentStepIndex;
    r.NextPointTime = NextPointTime;
    r.SampleSum = SampleSum;
    r.SampleCount = SampleCount;
    r.ConverterTimeouts = ConverterTimeouts;
}

}  // namespace quendra
