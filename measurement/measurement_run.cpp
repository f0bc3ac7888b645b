#include "measurement/measurement_run.h"

#include "base/log_categories.h"
#include "instrument/bus_lock.h"
#include "instrument/device_ops.h"
#include "measurement/real_time.h"
#include "measurement/run_control.h"
#include "measurement/stop_messages.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

// How a run ended, in the news of its end.
constexpr std::int32_t kStoppedByOwner = 1;
constexpr std::int32_t kStopNotConfirmed = 2;

/// A resume: the timer was held, so neither the spacing of the passes nor the count before the
/// pause says anything about the next pass.
void forgetPassSpacing(MeasurementRecord& r) {
    r.LastPassTime = kNaN;
    r.LastPassGap = kNaN;
    r.Timer.forget();
    r.TimerNoReadings = 0;
}

/// News the owner has not taken yet before the worker puts news aside (allocating): at a 1 ms period
/// several seconds of it.
constexpr std::size_t kNewsRoom = 8192;

/// How a record shows a point's time and signal.
struct ShownAs {
    double xUnitFactor = 1.0;
    double yUnitFactor = 1.0;
    double zeroLine = 0.0;
    std::uint8_t timeDecimals = 0;
    std::uint8_t signalDecimals = 0;

    static ShownAs of(const MeasurementRecord& r) {
        return {r.XUnitFactor, r.YUnitFactor, r.ZeroLine, r.TimeDecimals, r.SignalDecimals};
    }
    void applyTo(MeasurementRecord& r) const {
        r.XUnitFactor = xUnitFactor;
        r.YUnitFactor = yUnitFactor;
        r.ZeroLine = zeroLine;
        r.TimeDecimals = timeDecimals;
        r.SignalDecimals = signalDecimals;
    }
};

}  // namespace

/// One piece of the run's news as it travels to the owner: numbers only, so that handing it over
/// allocates nothing; the owner makes the texts (in the units in force when the point was stored).
struct MeasurementRun::News {
    enum class Kind : std::uint8_t {
        State,              ///< number: the state
        Point,              ///< number: index; time; value; count: the readings behind it
        PointShown,         ///< number: index; time; value; shownAs
        Valves,             ///< number: the mask
        LivePotential,      ///< value; withText: shownAs
        ClockNotCounting,   ///<
        ConverterTimeouts,  ///< number: in the burst; count: in all; time: the last pass
        Gap,                ///< time: the first missing point; count: points missing; value: the length (s)
        CycleCompleted,     ///< number: the cycle
        Progress,           ///< progress
        Stopped,            ///< number: kStoppedByOwner, kStopNotConfirmed; count: points; time: the last
                            ///< point; withText: the message waits in endMessages_
        GapsAtEnd,          ///< count: gaps; number: points missing
        UnitsApplied,       ///< count: the generation of the units
    };
    Kind kind = Kind::State;
    bool withText = false;
    std::int32_t number = 0;
    std::int64_t count = 0;
    double time = 0.0;
    double value = 0.0;
    ShownAs shownAs;
    RunProgress progress;

    static News of(Kind kind, std::int32_t number = 0) {
        News news;
        news.kind = kind;
        news.number = number;
        return news;
    }
};

/// The run as the tick sees it: instrument commands go out at once, on the tick's thread; what
/// the owner shows is queued for it; the points are counted, not kept.
class MeasurementRun::Sink final : public TickSink {
public:
    explicit Sink(MeasurementRun& run) : run_(run) {}
    bool ended = false;
    QString message;

    void setValves(std::uint16_t mask) override { run_.setValves(mask); }
    void drawPoint(double, double) override {}
    // The texts are made by the owner (showStoredPoint, showLiveReading): no tick calls these with
    // a text.
    void showPoint(const QString&, const QString&, const QString&) override {}
    void showStoredPoint(const MeasurementRecord& record, double time, double value, std::int32_t number,
                         const TickOptions&) override {
        News news = News::of(News::Kind::PointShown, number);
        news.time = time;
        news.value = value;
        news.shownAs = ShownAs::of(record);
        run_.post(news);
    }
    void showLivePotential(double volts, const QString&) override {
        News news = News::of(News::Kind::LivePotential);
        news.value = volts;
        run_.post(news);
    }
    void showLiveReading(const MeasurementRecord& record, double volts, const TickOptions&) override {
        News news = News::of(News::Kind::LivePotential);
        news.value = volts;
        news.withText = true;
        news.shownAs = ShownAs::of(record);
        run_.post(news);
    }
    void showClockNotCounting() override { run_.post(News::of(News::Kind::ClockNotCounting)); }
    void stop() override { ended = true; }
    void abort(const QString& why) override {
        ended = true;
        message = why;
    }
    void storePoint(MeasurementRecord& record, double time, double value) override {
        const StoredPoint point{record.PointsTaken, time, value};
        if (run_.observer_) run_.observer_(point);
        News news = News::of(News::Kind::Point, point.index);
        news.time = time;
        news.value = value;
        // The readings the point was formed from (a missing point has none).
        news.count = std::isnan(value) ? 0 : record.SampleCount;
        run_.post(news);
    }
    void cycleCompleted(std::uint32_t cycle) override {
        // The pump controller is asked once a cycle whether it still answers (its steps are sent
        // every pass, and a read every pass would slow the acquisition).
        if (run_.switches_.usingPump) run_.device_->checkPumpController();
        run_.post(News::of(News::Kind::CycleCompleted, static_cast<std::int32_t>(cycle)));
    }
    void gap(double firstTime, std::int64_t count) override {
        ++run_.gaps_;
        run_.missingPoints_ += count;
        News news = News::of(News::Kind::Gap);
        news.time = firstTime;
        news.count = count;
        news.value = static_cast<double>(count) * run_.work_.Period;
        run_.post(news);
    }
    void showConverterTimeouts(int count) override {
        if (count == run_.lastTimeouts_) return;
        run_.lastTimeouts_ = count;
        News news = News::of(News::Kind::ConverterTimeouts, count);
        news.count = run_.work_.ConverterTimeouts;
        news.time = run_.work_.LastPassTime;
        run_.post(news);
    }

private:
    MeasurementRun& run_;
};

MeasurementRun::MeasurementRun(QObject* parent, WallClock computerClock)
    : QObject(parent),
      wallClockSeam_(std::move(computerClock)),
      news_(std::make_unique<HandOff<News>>(kNewsRoom)),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      worker_([this] { return step(); }, realTimeWanted() ? RunWorker::Mode::RealTime : RunWorker::Mode::Normal) {}

MeasurementRun::~MeasurementRun() {
    worker_.halt();
    delete wakeNotifier_;
    if (wakeFd_ >= 0) close(wakeFd_);
}

void MeasurementRun::setPointObserver(PointObserver observer) { observer_ = std::move(observer); }

void MeasurementRun::setPointLimit(std::int64_t limit) { pointLimit_ = limit; }

bool MeasurementRun::start(DeviceOps& device, const MeasurementRecord& record, const RunSwitches& switches,
                           RunDrive drive) {
    if (state_ != kStopped) return false;
    worker_.halt();  // a run that has ended by itself: its worker may still be handing over its last news
    listenForNews();
    device_ = &device;
    drive_ = drive;
    wallClock_ = wallClockSeam_ ? wallClockSeam_ : burstWallClock();
    dropPending();
    switches_ = switches;
    post(unitsApplied(registerUnits(switches)));
    RunParameters::of(record, switches).applyTo(work_);
    work_.freshStart(record.StartText, record.StartMoment);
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
        const double beforeReset = wallClock_();
        device.TimerReset();
        work_.Timer.reset(beforeReset, wallClock_());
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
    applyPending(true);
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
    dropPending();
    switches_ = switches;
    post(unitsApplied(registerUnits(switches)));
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
    applyPending(true);
    const bool confirmed = stopSequence();
    logGaps();
    postStopped(QString(), true, confirmed);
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
    const std::uint64_t generation = registerUnits(switches);
    {
        std::lock_guard guard(pendingMutex_);
        std::swap(pending_, parameters);
        pendingNew_ = true;
        pendingUnits_ = generation;
    }
    // `parameters` holds what the worker handed back, or parameters it never took: freed here, on
    // the owner's thread, outside the lock.
}

void MeasurementRun::dropPending() {
    RunParameters dropped;
    std::lock_guard guard(pendingMutex_);
    std::swap(pending_, dropped);
    pendingNew_ = false;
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
    news_->take([this](const News& news) { tell(news); });
}

void MeasurementRun::tell(const News& news) {
    switch (news.kind) {
    case News::Kind::State: announce(static_cast<RunStates>(news.number)); break;
    case News::Kind::Point:
        emit pointStored(news.number, news.time, news.value, static_cast<qint32>(news.count));
        break;
    case News::Kind::PointShown:
        news.shownAs.applyTo(shownAs_);
        emit pointShown(pointTimeText(shownAs_, news.time, timeUnit_), signalText(shownAs_, news.value, signalUnit_),
                        QString::number(news.number));
        break;
    case News::Kind::Valves: emit valvesApplied(static_cast<quint16>(news.number)); break;
    case News::Kind::LivePotential:
        news.shownAs.applyTo(shownAs_);
        emit livePotential(news.value, news.withText ? signalText(shownAs_, news.value, signalUnit_) : QString());
        break;
    case News::Kind::ClockNotCounting: emit clockNotCounting(); break;
    case News::Kind::ConverterTimeouts:
        if (news.number > 0)
            qCWarning(lcMeasurement) << "converter timed out" << news.number << "times in a burst, at" << news.time
                                     << "s of the run;" << news.count << "timeouts in all";
        emit converterTimeouts(news.number);
        break;
    case News::Kind::Gap:
        // Logged here: writing to standard error could hold up the worker.
        qCWarning(lcMeasurement).noquote() << gapStatusText(news.value, news.time) << "of the run:" << news.count
                                           << (news.count == 1 ? "point missing" : "points missing");
        emit gapStored(news.time, news.count);
        break;
    case News::Kind::CycleCompleted: emit cycleCompleted(static_cast<quint32>(news.number)); break;
    case News::Kind::Progress: emit progressed(news.progress); break;
    case News::Kind::Stopped: {
        QString message;
        if (news.withText) {
            std::lock_guard guard(endMessagesMutex_);
            if (!endMessages_.empty()) {
                message = std::move(endMessages_.front());
                endMessages_.pop_front();
            }
        }
        // Logged here, as the gaps are: the worker neither formats nor writes to standard error.
        if (news.number & kStoppedByOwner)
            qCDebug(lcMeasurement) << "run stopped by its owner at" << news.time << "s," << news.count << "points";
        else if (message.isEmpty())
            qCDebug(lcMeasurement) << "run ended at its limit at" << news.time << "s," << news.count << "points";
        else
            qCWarning(lcMeasurement).noquote() << "run stopped:" << message;
        if (news.number & kStopNotConfirmed) {
            qCWarning(lcMeasurement).noquote() << "the stop sequence was not confirmed by the rig";
            message = message.isEmpty() ? stopNotConfirmedMessage() : message + u'\n' + stopNotConfirmedMessage();
        }
        emit stopped(message);
        break;
    }
    case News::Kind::GapsAtEnd:
        qCWarning(lcMeasurement).noquote() << "run ended with" << news.count << (news.count == 1 ? "gap," : "gaps,")
                                           << news.number << "points missing";
        break;
    case News::Kind::UnitsApplied:
        while (!units_.empty() && units_.front().generation < static_cast<std::uint64_t>(news.count))
            units_.pop_front();
        if (!units_.empty() && units_.front().generation == static_cast<std::uint64_t>(news.count)) {
            timeUnit_ = units_.front().time;
            signalUnit_ = units_.front().signal;
            units_.pop_front();
        }
        break;
    }
}

std::uint64_t MeasurementRun::registerUnits(const RunSwitches& switches) {
    units_.push_back({++unitGenerations_, switches.timeUnitName, switches.signalUnitName});
    return unitGenerations_;
}

MeasurementRun::News MeasurementRun::unitsApplied(std::uint64_t generation) {
    News news = News::of(News::Kind::UnitsApplied);
    news.count = static_cast<std::int64_t>(generation);
    return news;
}

void MeasurementRun::listenForNews() {
    if (wakeNotifier_ || wakeFd_ < 0 || !QAbstractEventDispatcher::instance(thread())) return;
    wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &wakes, sizeof wakes);
        deliver();
    });
}

std::optional<RunWorker::Pause> MeasurementRun::step() {
    applyPending(false);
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
    // No unit names: the sink makes no texts (the owner does).
    options.maxPoints = pointLimit_;
    if (drive_ == RunDrive::Worker && worker_.realTime()) options.burstLength = kRealTimeBurstLength;
    if (drive_ == RunDrive::Worker) options.cancel = &worker_.cancelFlag();
    const bool running = work_.RunState == kRunning;
    runAcquisitionTick(work_, *device_, options, sink, wallClock_);
    if (running) {
        News news = News::of(News::Kind::Progress);
        news.progress = RunProgress::of(work_);
        post(news);
    }
    if (sink.ended) {
        const bool confirmed = stopSequence();
        logGaps();
        postStopped(sink.message, false, confirmed);
    }
}

void MeasurementRun::logGaps() {
    if (gaps_ == 0) return;
    News news = News::of(News::Kind::GapsAtEnd, static_cast<std::int32_t>(missingPoints_));
    news.count = gaps_;
    post(news);
}

void MeasurementRun::applyPending(bool mayWait) {
    std::unique_lock guard(pendingMutex_, std::defer_lock);
    if (mayWait)
        guard.lock();
    else if (!guard.try_lock())
        return;
    if (!pendingNew_) return;
    // The tables change hands: the worker allocates nothing, and the ones it leaves in pending_
    // are freed by the owner.
    pending_.exchangeWith(work_);
    std::swap(switches_, pending_.switches);
    pendingNew_ = false;
    const std::uint64_t units = pendingUnits_;
    guard.unlock();
    post(unitsApplied(units));
}

bool MeasurementRun::stopSequence() {
    const SequenceGuard bus(*device_);
    device_->GalvanostatOff();
    galvanostatOn_ = false;
    detectorOffForPause_ = false;
    SafeState safe;
    safe.valves = switches_.usingValves;
    safe.valveMask = work_.StopValves;
    safe.pump = switches_.usingPump && !switches_.runPumpIfStop;
    // The confirmation reads the controllers' identifications: no check of its own here.
    if (safe.valves) setValves(safe.valveMask, false);
    if (safe.pump) device_->PumpStop();
    const bool confirmed = device_->confirmSafeState(safe);
    setState(kStopped);
    return confirmed;
}

void MeasurementRun::setValves(std::uint16_t mask, bool check) {
    device_->ValvesSet(mask);
    // One read of the controller's identification with every valve step: a controller that fell
    // silent ends the run at the next pass instead of leaving a valve as it stood.
    if (check) device_->checkValveController();
    post(News::of(News::Kind::Valves, mask));
}

void MeasurementRun::setState(RunStates state) {
    work_.RunState = state;
    state_ = state;
    post(News::of(News::Kind::State, state));
}

void MeasurementRun::announce(RunStates state) {
    if (announced_ == state) return;
    announced_ = state;
    emit stateChanged(state);
}

void MeasurementRun::postStopped(const QString& message, bool byOwner, bool confirmed) {
    News news = News::of(News::Kind::Stopped, (byOwner ? kStoppedByOwner : 0) | (confirmed ? 0 : kStopNotConfirmed));
    news.count = work_.PointsTaken;
    news.time = work_.LastPointTime;
    // An ordinary end leaves the queue alone: nothing is allocated for it.
    if (!message.isEmpty()) {
        news.withText = true;
        std::lock_guard guard(endMessagesMutex_);
        endMessages_.push_back(message);
    }
    post(news);
}

void MeasurementRun::post(const News& news) {
    // No lock and no allocation on the way (unless the owner has fallen a whole ring behind), and
    // the owner is woken by a write to an eventfd, which takes no lock a thread of the owner holds.
    if (!news_->push(news) || wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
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
