// Peaks of synthetic cycles with known answers.
#include "analysis/peak_evaluation.h"
#include "analysis/converter_range.h"
#include "analysis/peaks_session.h"
#include "analysis/saved_values.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "measurement/measurement_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

using namespace quendra;

namespace {

constexpr double kPeriod = 0.1;
constexpr double kCycle = 30.0;

/// A cycle's peak: Gaussian, or tailed (a wider Gaussian after the apex than before it).
struct Shape {
    double height = 0.06;  ///< V, signed
    double centre = 13.0;  ///< s from the cycle start
    double rise = 1.0;     ///< s, spread before the apex
    double tail = 1.0;     ///< s, spread after it

    double at(double t) const {
        const double s = t < centre ? rise : tail;
        return height * std::exp(-(t - centre) * (t - centre) / (2 * s * s));
    }
    double area() const { return height * std::sqrt(2 * std::numbers::pi) * (rise + tail) / 2; }
    double width() const { return std::sqrt(2 * std::log(2.0)) * (rise + tail); }
};

struct Signal {
    Shape peak;
    double offset = 0.2;  ///< V
    double slope = 1e-4;  ///< V/s, over the whole measurement
    double noise = 0.0;   ///< V RMS
    double clipAt = 1e9;  ///< V, the converter's top
    double seconds = 3 * kCycle;
};

std::vector<double> make(const Signal& s) {
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> v;
    for (std::int64_t i = 0; static_cast<double>(i) * kPeriod < s.seconds - 1e-9; ++i) {
        const double t = static_cast<double>(i) * kPeriod;
        const double inCycle = std::fmod(t, kCycle);
        v.push_back(std::min(s.clipAt, s.offset + s.slope * t + s.peak.at(inCycle) + s.noise * gauss(random)));
    }
    return v;
}

struct Case {
    const char* name;
    Signal signal;
    EvaluationSettings settings;
    std::uint32_t flagsLast;       ///< flags of the last cycle
    std::uint32_t flagsFirst;      ///< flags of the first
    double heightTolerance;        ///< V
    double apexTolerance = 0.005;  ///< s
    double shapeTolerance = 3e-3;  ///< relative, of area and width
};

EvaluationSettings clippedAt(double v) {
    EvaluationSettings s;
    s.highLimit = v;
    return s;
}

EvaluationSettings negativeOnly() {
    EvaluationSettings s;
    s.polarity = PeakPolarity::Negative;
    return s;
}

}  // namespace

TEST(PeakEvaluation, SyntheticCycles) {
    Signal gaussian;
    Signal tailed;
    tailed.peak = {0.05, 12.0, 0.8, 2.5};
    Signal negative;
    negative.peak.height = -0.04;
    Signal noisy;
    noisy.noise = 0.0002;
    Signal clipped;
    clipped.slope = 0.0;
    clipped.clipAt = 0.25;
    Signal missing;
    missing.peak.height = 0.0;
    missing.noise = 0.0002;  // drift is not judged without a peak
    // Pure noise reaches about 3 × noise somewhere among 250 points, so the factor is raised.
    EvaluationSettings fivefold;
    fivefold.noPeakFactor = 5.0;
    Signal drifting;
    drifting.slope = 5e-4;  // the windows 27 s apart differ by 13.5 mV, more than a tenth of 60 mV
    // A 3 mV peak on 0.2 mV of noise whose baseline moves 0.8 mV over the cycle: more than a tenth
    // of the height, but within ten times the noise.
    Signal faint;
    faint.peak.height = 0.003;
    faint.noise = 0.0002;
    faint.slope = 3e-5;
    Signal cutOff;
    cutOff.seconds = 2 * kCycle + 20.0;  // the third cycle stops before its end baseline
    Signal cutLate;
    cutLate.seconds = 2 * kCycle + 28.0;  // inside the end baseline: it has both baselines

    const Case cases[] = {
        {"gaussian on a sloped baseline", gaussian, {}, 0, 0, 1e-6},
        // The parabola through a tailed apex leans toward the tail.
        {"tailed", tailed, {}, 0, 0, 1e-4, 0.05},
        {"negative, found automatically", negative, {}, 0, 0, 1e-6},
        {"negative, asked for", negative, negativeOnly(), 0, 0, 1e-6},
        {"noise", noisy, {}, 0, 0, 3 * noisy.noise, 0.05, 1e-2},
        {"clipped", clipped, clippedAt(0.25), kClipped, kClipped, 1e9},
        {"missing peak", missing, fivefold, kNoPeak, kNoPeak, 5 * missing.noise},
        {"drift", drifting, {}, kDrift, kDrift, 1e-6},
        {"a faint peak on a noisy baseline does not drift", faint, {}, 0, 0, 1e9},
        {"cut off before the end baseline", cutOff, {}, kIncomplete | kNoBaseline, 0, 1e-6},
        {"cut off inside the end baseline", cutLate, {}, kIncomplete, 0, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> values = make(c.signal);
        const std::vector<PeakResult> peaks = evaluateMeasurement(values, kPeriod, kCycle, c.settings);
        ASSERT_EQ(peaks.size(), 3u);
        EXPECT_EQ(peaks.front().flags, c.flagsFirst) << peakFlagText(peaks.front().flags);
        EXPECT_EQ(peaks.back().flags, c.flagsLast) << peakFlagText(peaks.back().flags);
        const PeakResult& p = peaks[1];
        EXPECT_EQ(p.cycle, 1);
        EXPECT_DOUBLE_EQ(p.cycleStart, kCycle);
        if (c.heightTolerance > 1.0) continue;
        const Shape& shape = c.signal.peak;
        EXPECT_NEAR(p.height, shape.height, c.heightTolerance);
        if (shape.height == 0.0) continue;
        EXPECT_NEAR(p.apexTime, shape.centre, c.apexTolerance);
        EXPECT_NEAR(p.area / shape.area(), 1.0, c.shapeTolerance);
        EXPECT_NEAR(p.width / shape.width(), 1.0, c.shapeTolerance);
        if (c.signal.noise > 0) {
            EXPECT_NEAR(p.noise / c.signal.noise, 1.0, 0.25);
            EXPECT_NEAR(p.signalToNoise, std::fabs(p.height) / p.noise, 1e-9);
        } else {
            EXPECT_LT(p.noise, 1e-9);
        }
        // The baseline under the apex is the sloped line itself.
        EXPECT_NEAR(p.baselineAt(p.apexTime), c.signal.offset + c.signal.slope * (kCycle + p.apexTime),
                    1e-9 + c.signal.noise);
    }
}

TEST(PeakEvaluation, NoPeakFactorAndPolarityDecide) {
    Signal s;
    s.peak.height = 0.001;
    s.noise = 0.0002;  // a peak of about 5 × noise
    const std::vector<double> values = make(s);
    EvaluationSettings strict;
    strict.noPeakFactor = 10.0;
    EXPECT_FALSE(evaluateMeasurement(values, kPeriod, kCycle, {})[1].has(kNoPeak));
    EXPECT_TRUE(evaluateMeasurement(values, kPeriod, kCycle, strict)[1].has(kNoPeak));
    // Asked for a negative peak, a positive one is no peak.
    EXPECT_TRUE(evaluateMeasurement(values, kPeriod, kCycle, negativeOnly())[1].has(kNoPeak));
    // A peak window that leaves the peak out finds none.
    EvaluationSettings late;
    late.peakWindow = TimeWindow{20.0, 26.0};
    EXPECT_TRUE(evaluateMeasurement(values, kPeriod, kCycle, late)[1].has(kNoPeak));
}

TEST(PeakEvaluation, ATopThatNoPointReachesHalfOfHasNoWidth) {
    // A flat baseline, a steep flank and a one-point top: the parabola through the top overshoots
    // to more than twice the highest point, so no point lies above half its height.
    std::vector<double> values(40, 0.0);
    values[15] = -1.0;
    values[16] = 0.0004;
    values[17] = 0.0004;
    EvaluationSettings s;
    s.startBaseline = {0.0, 1.0};
    s.endBaseline = {3.0, 4.0};
    s.polarity = PeakPolarity::Positive;
    const PeakResult r = evaluateMeasurement(values, kPeriod, 4.0, s).at(0);
    EXPECT_GT(r.height, 2 * 0.0004);
    EXPECT_TRUE(std::isnan(r.width));
}

TEST(PeakEvaluation, CyclesFollowThePointTimes) {
    // 0.7 s does not divide 30 s: cycles hold 42 or 43 points, and point i lies at i × 0.7 s.
    EXPECT_EQ(cycleFirstPoint(1, 0.7, 30.0), 43);
    EXPECT_EQ(cycleFirstPoint(7, 0.7, 30.0), 300);  // 300 × 0.7 = 210 exactly on the boundary
    EXPECT_EQ(completeCycleCount(42, 0.7, 30.0), 0);
    EXPECT_EQ(completeCycleCount(43, 0.7, 30.0), 1);
    EXPECT_EQ(cyclesWithPoints(43, 0.7, 30.0), 1);
    EXPECT_EQ(cyclesWithPoints(44, 0.7, 30.0), 2);
    // A cycle shorter than the period leaves empty cycles, which give no row.
    const std::vector<double> few(5, 0.0);
    const std::vector<PeakResult> rows = evaluateMeasurement(few, 1.0, 0.4, {});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].cycle, 2);
    for (double bad : {0.0, -1.0, std::nan(""), double{INFINITY}}) {
        EXPECT_TRUE(evaluateMeasurement(few, bad, 30.0, {}).empty());
        EXPECT_TRUE(evaluateMeasurement(few, 1.0, bad, {}).empty());
    }
}

// The values as saved are found without writing every line: they must be, bit for bit, what
// writing the line and reading it back gives, ties, signs, zeros and large numbers included.
TEST(PeakEvaluation, ValuesAsSavedEqualTheLinesReadBack) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> wide(-5.0, 5.0);
    std::vector<double> volts = {0.0,    -0.0,  0.005,   -0.005, 0.0049999999, 0.125,  -0.125, 2.5,
                                 1e-300, -1e-9, 4.35e15, 1e300,  -3.0e17,      0.015,  1.0005, 123.455,
                                 1e22,   5e-5,  -5e-5,   0.3,    1.0 / 3.0,    -2.675, 9.995,  0.045};
    for (int i = 0; i < 20000; ++i) volts.push_back(wide(random) * std::pow(10.0, wide(random)));
    std::string text;
    for (const double unitFactor : {1.0, 0.001, 1e-6, 0.1, 3.0})
        for (const int decimals : {0, 1, 2, 3, 4, 6, 9, 15, 16, 20}) {
            const std::vector<double> saved = unitValuesAsSaved(volts, unitFactor, decimals);
            ASSERT_EQ(saved.size(), volts.size());
            for (std::size_t i = 0; i < volts.size(); ++i) {
                text.clear();
                appendFixed(text, volts[i] / unitFactor, decimals);
                const double line = parseNumber(text).value;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(saved[i]), std::bit_cast<std::uint64_t>(line))
                    << volts[i] << " in units of " << unitFactor << " at " << decimals << " decimals: " << text;
            }
        }
    const std::vector<double> missing = valuesAsSaved(std::vector<double>{std::nan("")}, 0.001, 3);
    EXPECT_TRUE(std::isnan(missing[0]));
}

TEST(PeakEvaluation, LiveEqualsReopened) {
    Signal s;
    s.noise = 0.0003;
    s.seconds = 10 * kCycle + 7.0;
    const double period = 0.07;
    std::vector<double> volts;
    {
        const std::vector<double> v = make(s);
        // Resampled at a period that does not divide the cycle.
        for (std::int64_t i = 0; static_cast<double>(i) * period < s.seconds; ++i)
            volts.push_back(v[static_cast<std::size_t>(static_cast<double>(i) * period / kPeriod)]);
    }
    // What the data file gives back: the signal in mV with 4 decimals.
    const double unitFactor = 0.001;
    const int decimals = 4;
    const std::vector<double> live = valuesAsSaved(volts, unitFactor, decimals);

    DataFileContents contents;
    contents.values = volts;
    contents.unitFactor = unitFactor;
    contents.decimals = decimals;
    std::vector<double> reopened = parseDataFile(encodeDataFile(contents)).values;
    for (double& v : reopened) v *= unitFactor;
    ASSERT_EQ(reopened, live);

    // Live: the points arrive one at a time and each cycle is evaluated once it is complete;
    // at the stop the cut-off cycle follows.
    std::vector<PeakResult> rows;
    for (std::size_t n = 1; n <= live.size(); ++n) {
        const std::span<const double> stored(live.data(), n);
        const auto done = static_cast<std::int64_t>(rows.size());
        for (const PeakResult& r : evaluateCycles(stored, period, kCycle, done,
                                                  completeCycleCount(static_cast<std::int64_t>(n), period, kCycle), {}))
            rows.push_back(r);
    }
    for (const PeakResult& r :
         evaluateCycles(live, period, kCycle, static_cast<std::int64_t>(rows.size()), INT64_MAX, {}))
        rows.push_back(r);

    const std::vector<PeakResult> after = evaluateMeasurement(reopened, period, kCycle, {});
    ASSERT_EQ(rows.size(), 11u);
    ASSERT_EQ(after.size(), rows.size());
    EXPECT_TRUE(after.back().has(kIncomplete));
    const auto bits = [](const PeakResult& r) {
        return std::vector<std::uint64_t>{static_cast<std::uint64_t>(r.cycle),
                                          std::bit_cast<std::uint64_t>(r.cycleStart),
                                          std::bit_cast<std::uint64_t>(r.apexTime),
                                          std::bit_cast<std::uint64_t>(r.height),
                                          std::bit_cast<std::uint64_t>(r.area),
                                          std::bit_cast<std::uint64_t>(r.width),
                                          std::bit_cast<std::uint64_t>(r.noise),
                                          std::bit_cast<std::uint64_t>(r.signalToNoise),
                                          std::bit_cast<std::uint64_t>(r.baselineTime1),
                                          std::bit_cast<std::uint64_t>(r.baselineLevel1),
                                          std::bit_cast<std::uint64_t>(r.baselineTime2),
                                          std::bit_cast<std::uint64_t>(r.baselineLevel2),
                                          r.flags};
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bits(rows[i]), bits(after[i]));
    }

    // The table of an opened file takes the file's values where they are, also while they grow,
    // and a point marked missing is evaluated as one.
    for (const bool withMissing : {false, true}) {
        SCOPED_TRACE(withMissing);
        std::vector<double> expectedValues = reopened;
        PeaksSession session;
        if (withMissing) {
            expectedValues[5] = std::numeric_limits<double>::quiet_NaN();
            session.setMissingPoints({5}, QStringLiteral("opened"));
        }
        const std::vector<PeakResult> expected = evaluateMeasurement(expectedValues, period, kCycle, {});
        MeasurementView view;
        view.period = period;
        view.cycleTime = kCycle;
        view.asSaved = true;
        view.startText = QStringLiteral("opened");
        view.running = true;
        for (const std::size_t n : {reopened.size() / 3, reopened.size() / 2, reopened.size()}) {
            view.values = std::span<const double>(reopened.data(), n);
            session.update(view);
        }
        view.running = false;
        session.update(view);
        ASSERT_EQ(session.results().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bits(session.results()[i]), bits(expected[i]));
    }
}

TEST(PeakEvaluation, PointsWithoutAValueMakeAGapNotAZero) {
    // A 350 mV baseline with one point that has no value, in the start baseline of the second cycle.
    Signal s;
    s.offset = 0.35;
    s.slope = 0.0;
    std::vector<double> v = make(s);
    v[static_cast<std::size_t>(kCycle / kPeriod) + 5] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PeakResult> r = evaluateMeasurement(v, kPeriod, kCycle, EvaluationSettings{});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].flags, kGap);
    EXPECT_EQ(peakFlagText(r[1].flags), "gap");
    EXPECT_NEAR(r[1].height, r[0].height, 1e-12);
    EXPECT_NEAR(r[1].baselineLevel1, 0.35, 1e-12);
    EXPECT_EQ(r[0].flags, 0u);

    // The table of the measurement in hand sees the same missing point while it runs: it is
    // written "NaN" and read back as missing, not as 0 V.
    PeaksSession session;
    MeasurementView view;
    view.values = v;
    view.period = kPeriod;
    view.cycleTime = kCycle;
    view.unitFactor = 0.001;
    view.decimals = 4;
    view.running = true;
    session.update(view);
    ASSERT_EQ(session.results().size(), 3u);
    EXPECT_EQ(session.results()[1].flags, kGap);
    EXPECT_NEAR(session.results()[1].baselineLevel1, 0.35, 1e-7);
}

TEST(PeakEvaluation, ConverterRangeFollowsTheSignalAxis) {
    // The ±0.2 V range: its top code reads 199.7872 mV, its bottom -199.8848 mV; a data file keeps
    // them rounded to its digits and they still count.
    const ConverterLimits r02 = converterLimitsFor(0.2);
    for (double top : {0.1997872, 0.19979}) EXPECT_GE(top, r02.high) << top;
    for (double bottom : {-0.1998848, -0.19988}) EXPECT_LE(bottom, r02.low) << bottom;
    EXPECT_LT(0.1995, r02.high);
    // Axes reaching beyond 0.2 V choose the wider ranges, as Run does.
    EXPECT_NEAR(converterLimitsFor(0.5).high, 2047 * 0.000244 - 0.000122, 1e-12);
    EXPECT_NEAR(converterLimitsFor(-3.0).high, 2047 * 0.00244 - 0.00122, 1e-12);

    MeasurementRecord record;
    record.YMin = -0.1;
    record.YMax = 0.15;
    record.ZeroLine = 0.05;
    EXPECT_DOUBLE_EQ(signalAxisBound(record), 0.2);

    // Ten points of a cycle at the top code: clipped, judged by the axis alone.
    Signal s;
    s.offset = 0.1;
    s.slope = 0.0;
    s.peak.height = 0.13;
    s.clipAt = 0.1997872;
    EvaluationSettings e;
    e.lowLimit = r02.low;
    e.highLimit = r02.high;
    const std::vector<double> values = make(s);
    for (const PeakResult& p : evaluateMeasurement(values, kPeriod, kCycle, e)) EXPECT_TRUE(p.has(kClipped));

    // The table of the measurement in hand judges by its signal axis, whatever ran before.
    PeaksSession session;
    MeasurementView view;
    view.values = values;
    view.period = kPeriod;
    view.cycleTime = kCycle;
    view.decimals = 6;
    view.axisBound = 0.2;
    session.update(view);
    ASSERT_EQ(session.results().size(), 3u);
    EXPECT_TRUE(session.results()[0].has(kClipped));
    view.axisBound = 0.5;  // the ±0.5 V range: the same readings are far from its ends
    session.update(view);
    EXPECT_FALSE(session.results()[0].has(kClipped));
}
