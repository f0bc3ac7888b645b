#pragma once

#include "analysis/calibration.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <span>

namespace quendra {

/// How the detection and quantification limits were obtained.
enum class DetectionLimitSource : std::uint8_t {
    None,         ///< neither way was possible; `why` says what was missing
    Blanks,       ///< blank mean + 3 SD and + 10 SD, read off the calibration
    Calibration,  ///< 3.3 and 10 × s(y/x) / |slope|
};

/// Limit of detection and of quantification, in the concentration unit of the calibration.
struct DetectionLimits {
    DetectionLimitSource source = DetectionLimitSource::None;
    std::int64_t blankCount = 0;  ///< blank injections used (Blanks)
    double lod = std::numeric_limits<double>::quiet_NaN();
    double loq = std::numeric_limits<double>::quiet_NaN();
    QString why;  ///< for None: what the limits need

    /// How they were obtained, as printed beside them.
    QString description() const;
};

/// Fewest blank injections from which the limits are taken.
inline constexpr std::int64_t kMinBlankInjections = 3;

/// The limits of `fit`. With at least kMinBlankInjections `blankResponses`, the responses
/// mean + 3 SD and mean + 10 SD (the SD taken in the direction of the calibration's slope, so that
/// falling responses work as well) are read off the calibration. Otherwise 3.3 and
/// 10 × s(y/x) / |slope|, which needs s(y/x) and a concentration abscissa: the Nernstian model's
/// abscissa is a logarithm, so it has limits from blanks only.
DetectionLimits detectionLimits(const CalibrationFit& fit, std::span<const double> blankResponses);

}  // namespace quendra
