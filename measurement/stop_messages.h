#pragma once

#include "measurement/timer_check.h"

#include <QString>

#include <cstdint>

namespace quendra {

class ModuleSelection;
struct RigFailure;

/// Why a measurement may not start with the modules `selection` names; empty when it may.
QString runRefusedMessage(const ModuleSelection& selection);

/// File > New while a measurement is running or paused.
QString newRefusedMessage();

/// A run ended by itself: `message` (may be empty) and, when the worker was held up meanwhile, how
/// many gaps of missing points the run holds.
QString runEndMessage(const QString& message, std::int64_t gaps, std::int64_t missingPoints);

/// Status text of a recent gap: "Gap of 0.3 s at 53.0 s" (`length` and `start` in s).
QString gapStatusText(double length, double start);

/// What the operator reads when a run ends by itself before its time. Times in seconds.

/// The worker was held up for `gap` and the last point stored is the one at `lastPoint`.
QString interruptedMessage(double gap, double lastPoint);
/// The converter has given no reading since `since`.
QString converterStoppedMessage(double since);
/// The run holds `limit` points, the most a measurement may have; the last is at `lastPoint`.
QString pointLimitMessage(std::int64_t limit, double lastPoint);
/// The rig could not be reached after the pass at `lastAnswer`; `why` is what failed: "The rig
/// stopped answering at 3.2 s: ...", or "The valve controller stopped answering at 3.2 s: ..."
/// when one module fell silent.
QString rigStoppedMessage(double lastAnswer, const RigFailure& why);
/// Added to the message of a run whose stop sequence the rig did not confirm.
QString stopNotConfirmedMessage();
/// The timer's count did not go on as the computer's clock did (`finding`, anything but Agrees)
/// after the pass at `lastGood`; `off` and `bit` as TimerCheck::off() and misreadBit() give them.
QString timerFaultMessage(TimerFinding finding, double lastGood, double off, int bit);
/// The bus corrupted what the rig said after the pass at `lastGood`; `why` says how it showed.
QString busUnreliableMessage(double lastGood, const QString& why);
/// Every pass of the acquisition takes `pass` (s), longer than the `period` (s): the port is too
/// slow to take the points at their times; the last pass is the one at `lastGood` (s).
QString portTooSlowMessage(double lastGood, double period, double pass);
/// Memory for the next point could not be had; the last point stored is at `lastPoint`.
QString outOfMemoryMessage(double lastPoint);

}  // namespace quendra
