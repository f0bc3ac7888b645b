#pragma once

#include "analysis/calibration.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <span>

namespace quendra {

/// How the detection and quantification limits were obtained.
enum class DetectionLimitSource : std::uint8_t {
    None,         ///< neither way was possible, or the limits came out unsound; `why` says which
    Blanks,       ///< 3 and 10 blank SD above the blank's response, net of what the blank reads
    Calibration,  ///< 3.3 and 10 × s(y/x) / |slope|
};

/// Limit of detection and of quantification, in the concentration unit of the calibration (of the
/// injected solution). Both are positive and the LOQ lies above the LOD whenever `source` is not
/// None.
struct DetectionLimits {
    DetectionLimitSource source = DetectionLimitSource::None;
    std::int64_t blankCount = 0;  ///< blank injections used (Blanks)
    bool curve = false;           ///< Blanks read off a curve or a logarithmic axis, not a straight line
    double lod = std::numeric_limits<double>::quiet_NaN();
    double loq = std::numeric_limits<double>::quiet_NaN();
    /// What the blank's mean response reads off the calibration (Blanks; 0 for Calibration): the
    /// limits are measured from it.
    double blankReads = std::numeric_limits<double>::quiet_NaN();
    QString why;  ///< for None: what the limits need, or why they were refused

    bool valid() const { return source != DetectionLimitSource::None; }
    /// The found concentration below which a result is not detected: blankReads + lod (NaN when
    /// not valid).
    double detectionLevel() const;
    /// The found concentration below which a result cannot be quantified: blankReads + loq.
    double quantificationLevel() const;
    /// How they were obtained, as printed beside them.
    QString description() const;
};

/// Fewest blank injections from which the limits are taken.
inline constexpr std::int64_t kMinBlankInjections = 3;

/// The limits of `fit`. With at least kMinBlankInjections `blankResponses` of mean ȳB and SD sB:
/// for a straight line 3 sB/|b| and 10 sB/|b|; for the parabola and the Nernstian model the
/// concentrations whose responses lie 3 sB and 10 sB above ȳB (in the direction of the slope
/// there, so that falling responses work as well), less the concentration ȳB reads. Otherwise
/// 3.3 and 10 × s(y/x) / |slope|, which needs s(y/x) and a concentration abscissa: the Nernstian
/// model's abscissa is a logarithm, so it has limits from blanks only. Limits that are not
/// positive (blanks that do not scatter, a calibration without scatter) or an LOQ not above the
/// LOD are refused: the source is None and `why` gives the reason.
DetectionLimits detectionLimits(const CalibrationFit& fit, std::span<const double> blankResponses);

}  // namespace quendra
