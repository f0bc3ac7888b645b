#pragma once

#include "instrument/device_ops.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_record.h"
#include "measurement/step_program.h"
#include "measurement/valve_program.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

/// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

/// A scripted instrument for the measurement tests. Every potential reading takes one pass of
/// instrument time (`passLength`, unless `frozen`), and reads the clock as it stood before the
/// pass, so pass k of a run reads time k × passLength and potential k × passLength volts.
/// Every operation but the clock reading is written to `log` in the order it came.
class FakeRig : public quendra::DeviceOps {
public:
    double clock = 0.0;
    double passLength = 1.0 / 64;
    bool frozen = false;
    bool testPasses = true;
    QStringList log;
    /// What the timer reads while the rig's clock stands at a time (empty: that time): a test makes
    /// the timer stop, jump or go back with it, unseen by the computer's clock.
    std::function<double(double)> timerReads;

    void GalvanostatOn(std::uint8_t electrodes, double maxCurrent, double maxPotential, double current) override {
        log << QStringLiteral("GalvanostatOn %1 %2 %3 %4")
                   .arg(electrodes)
                   .arg(maxCurrent)
                   .arg(maxPotential)
                   .arg(current);
    }
    void GalvanostatOff() override { log << QStringLiteral("GalvanostatOff"); }
    void GalvanostatSetCurrent(double current) override { log << QStringLiteral("SetCurrent %1").arg(current); }
    double GalvanostatGetPotential() override {
        const double v = clock;
        if (!frozen) clock += passLength;
        log << QStringLiteral("Sample");
        return v;
    }
    bool GalvanostatTest() override { return testPasses; }
    void TimerStart() override { log << QStringLiteral("TimerStart"); }
    void TimerStop() override { log << QStringLiteral("TimerStop"); }
    void TimerReset() override {
        clock = 0.0;
        log << QStringLiteral("TimerReset");
    }
    double GetTime() override { return timerReads ? timerReads(clock) : clock; }
    bool TimerTest() override { return testPasses; }
    void ValvesSet(std::uint16_t mask) override { log << QStringLiteral("ValvesSet %1").arg(mask); }
    void ValveSet(std::uint8_t valve, bool open) override {
        log << QStringLiteral("ValveSet %1 %2").arg(valve).arg(open ? 1 : 0);
    }
    bool ValveTest() override { return testPasses; }
    void PumpRun(double speed) override { log << QStringLiteral("PumpRun %1").arg(speed); }
    void PumpStop() override { log << QStringLiteral("PumpStop"); }
    bool PumpTest() override { return testPasses; }
    bool DeviceTest() override {
        log << QStringLiteral("DeviceTest");
        return testPasses;
    }

    /// The computer's monotonic clock beside the rig: it moves on as far as the rig's clock moves
    /// forward (by passes, or by a test holding the computer up), and stands still while the
    /// clock is reset.
    double computerClock() {
        if (clock > seen_) elapsed_ += clock - seen_;
        seen_ = clock;
        return elapsed_;
    }
    quendra::WallClock computerClockFunction() {
        return [this] { return computerClock(); };
    }

    /// The log without the samples, which are many and follow from the pass count.
    QStringList commands() const {
        QStringList out;
        for (const QString& line : log)
            if (line != QStringLiteral("Sample")) out << line;
        return out;
    }

private:
    double seen_ = 0.0;
    double elapsed_ = 0.0;
};

/// The scripted rig without its log: an instrument that allocates nothing.
class QuietRig : public FakeRig {
public:
    double GalvanostatGetPotential() override {
        const double v = clock;
        clock += passLength;
        return v;
    }
    void GalvanostatOn(std::uint8_t, double, double, double) override {}
    void GalvanostatOff() override {}
    void GalvanostatSetCurrent(double) override {}
    void TimerStart() override {}
    void TimerStop() override {}
    void TimerReset() override { clock = 0.0; }
    void ValvesSet(std::uint16_t) override {}
    void ValveSet(std::uint8_t, bool) override {}
    void PumpRun(double) override {}
    void PumpStop() override {}
    bool DeviceTest() override { return testPasses; }
};

/// A record of `period` s and `cycleTime` s cycles, shown up to `xMax` s, with its pump, current
/// and valve programs compiled.
inline quendra::MeasurementRecord programmedRecord(double period, double xMax, double cycleTime, const QString& pump,
                                                   const QString& current, const QStringList& valves) {
    quendra::MeasurementRecord r;
    r.Period = period;
    r.XMax = xMax;
    r.CycleTime = cycleTime;
    quendra::compilePumpProgram(pump, r);
    quendra::compileCurrentProgram(current, r);
    quendra::compileValveProgram(valves, r);
    return r;
}
