#pragma once

// Drawings that follow the graph rules literally, one drawLine per segment and one pass per
// cycle, to compare the fast drawing against.

#include <QImage>

#include <cstdint>
#include <vector>

namespace quendra::test {

struct GraphedRecord;

/// A white image of the given size.
QImage blankCanvas(int width, int height);

/// Every segment of the damped signal line.
void referenceSignalLine(QImage& canvas, const GraphedRecord& record, std::uint32_t color);

/// Every segment of the pump line (speeds) or, with `current`, of the current line.
void referenceStepLine(QImage& canvas, const GraphedRecord& record, bool current, std::uint32_t color);

/// Every segment of every used valve's line, cycle by cycle.
void referenceValveLines(QImage& canvas, const GraphedRecord& record, std::uint32_t color);

/// Every dotted cycle line from t = CycleTime on, until the first at or beyond XMax.
void referenceCycleLines(QImage& canvas, const GraphedRecord& record);

/// Number of pixels in which two images of the same size differ.
int differingPixels(const QImage& a, const QImage& b);

}  // namespace quendra::test
