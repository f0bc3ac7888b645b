// The point store: times and values stay paired, and a missing point is a point like any other.
#include "measurement/measurement_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using quendra::PointStore;

TEST(PointStore, AMissingPointIsHeldAtItsTimeLikeAnyOther) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PointStore points;
    EXPECT_TRUE(points.empty());
    points.append(0.0, 0.01);
    points.append(0.5, nan);
    points.append(1.0, 0.03);
    ASSERT_EQ(points.count(), 3);
    EXPECT_EQ(points.times(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_TRUE(std::isnan(points.values()[1]));
    EXPECT_EQ(points.values()[2], 0.03);

    // A loaded file: times are i × period exactly, NaN values included.
    points.assignValues({0.1, nan, 0.3, 0.4}, 0.1);
    ASSERT_EQ(points.count(), 4);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(points.times()[i], static_cast<double>(i) * 0.1) << i;
    EXPECT_TRUE(std::isnan(points.values()[1]));

    // Recovered pairs of unequal length keep the pairs they have.
    points.assign({0.0, 1.0, 2.0}, {5.0, 6.0});
    EXPECT_EQ(points.count(), 2);
    EXPECT_EQ(points.times(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(points.values(), (std::vector<double>{5.0, 6.0}));

    points.clear();
    EXPECT_EQ(points.count(), 0);
    EXPECT_TRUE(points.times().empty());
}

TEST(PointStore, AFreshStartEmptiesThePointsAndTheBookkeepingButKeepsTheRest) {
    quendra::MeasurementRecord r;
    r.Period = 0.25;
    r.PumpStepCount = 2;
    r.RunState = quendra::kRunning;
    r.Points.append(0.0, 1.0);
    r.PointsTaken = 1;
    r.CycleCount = 4;
    r.SampleSum = 2.0;
    r.freshStart(QStringLiteral("start"));
    EXPECT_TRUE(r.Points.empty());
    EXPECT_EQ(r.PointsTaken, 0);
    EXPECT_EQ(r.CycleCount, 0u);
    EXPECT_EQ(r.SampleSum, 0.0);
    EXPECT_EQ(r.ValveStepIndex, 1u);  // step 0 is applied by the start itself
    EXPECT_EQ(r.RunState, quendra::kRunning);
    EXPECT_EQ(r.Period, 0.25);
    EXPECT_EQ(r.PumpStepCount, 2);
    EXPECT_EQ(r.StartText, QStringLiteral("start"));
}
