#pragma once

#include <QString>

#include <cstdint>

namespace quendra {

/// What the operator reads when a run ends by itself before its time. Times in seconds.

/// The worker was held up for `gap` and the last point stored is the one at `lastPoint`.
QString interruptedMessage(double gap, double lastPoint);
/// The converter has given no reading since `since`.
QString converterStoppedMessage(double since);
/// The run holds `limit` points, the most a measurement may have; the last is at `lastPoint`.
QString pointLimitMessage(std::int64_t limit, double lastPoint);
/// The rig could not be reached after the pass at `lastAnswer`; `why` is what failed.
QString rigStoppedMessage(double lastAnswer, const QString& why);
/// Memory for the next point could not be had; the last point stored is at `lastPoint`.
QString outOfMemoryMessage(double lastPoint);

}  // namespace quendra
