#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quendra {

/// What a sequence row presents to the rig, and so how its cycles are evaluated.
enum class SampleType : std::uint8_t {
    Standard,  ///< known concentration: a point of the calibration
    Unknown,   ///< read off the calibration
    Blank,     ///< no analyte: read off like an unknown; its injections give the detection limits
    QcCheck,   ///< known (nominal) concentration read off like an unknown, never fitted: the recovery
    Skip,      ///< a cycle evaluated into no result (a rinse)
};

/// The key of a type in files and in the results table: "standard", "unknown", "blank", "qc",
/// "skip".
QString sampleTypeKey(SampleType type);

/// The type of a key, any letter case; nothing for another text.
std::optional<SampleType> sampleTypeFromKey(const QString& key);

/// The caption on screen: "Standard", "Unknown", "Blank", "QC check", "Skip".
QString sampleTypeCaption(SampleType type);

/// The type of a caption, any letter case; nothing for another text.
std::optional<SampleType> sampleTypeFromCaption(const QString& caption);

/// The type a row has: `type`, or without one a standard when it has a concentration and an
/// unknown when not.
inline SampleType effectiveSampleType(std::optional<SampleType> type, bool hasConcentration) {
    if (type) return *type;
    return hasConcentration ? SampleType::Standard : SampleType::Unknown;
}

}  // namespace quendra
