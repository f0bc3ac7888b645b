#pragma once

#include <QString>

#include <cstdint>

namespace quendra {

/// A pixel rectangle of the signal graph (left/top fixed at the press of a zoom drag).
struct ZoomRectangle {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// What the signal graph keeps of its own between drawings, apart from the measurement it shows:
/// its pixel scales, where the live line goes on from, the zoom, the cursor and the axis texts
/// that a zoom put aside.
struct GraphView {
    double XScale = 0.0;  ///< pixels per s
    double YScale = 0.0;  ///< pixels per V
    /// The current line's own axis (stored current unit) and its pixels per unit.
    double CurrentLineMin = -2.0, CurrentLineMax = 2.0, CurrentLineScale = 0.0;

    // Where the live line goes on from: the last point as drawn (pixels, y up from the bottom)
    // and the damped value there (V less the zero line).
    double LastPointX = 0.0;
    double LastPointY = 0.0;
    double DampedValue = 0.0;

    // Zoom: a drag in progress, a zoom in force with the axis texts it replaced, and the status
    // text shown before the drag.
    bool Zooming = false;
    bool Zoomed = false;
    ZoomRectangle ZoomRect;
    QString SavedXMinText, SavedXMaxText, SavedYMinText, SavedYMaxText;
    QString SavedStatus;

    // Cursor: its cross (pixels) and the damped value of the point it marks (V as stored).
    bool CursorShown = false;
    std::int32_t CursorX = 0;
    std::int32_t CursorY = 0;
    double CursorValue = 0.0;

    /// Whatever a fresh run must not continue from: the live line starts afresh.
    void restartLiveLine() {
        LastPointX = 0.0;
        LastPointY = 0.0;
        DampedValue = 0.0;
    }
};

}  // namespace quendra
