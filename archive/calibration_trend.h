#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace quendra {

class ArchiveDatabase;

/// One measurement's calibration on an electrode's trend: what the archive keeps of it.
struct CalibrationTrendPoint {
    QDateTime measuredAt;  ///< invalid when unknown
    QString label;         ///< the data file (with its version after the first)
    QString rig;
    QString method;  ///< the method's name
    QString model;   ///< "Linear", "Nernstian", …; empty without a calibration
    std::optional<double> slope, intercept, rSquared, lod;
    /// The Nernstian slope in mV per decade times the ion's charge, as the acceptance limits take it.
    std::optional<double> slopePerCharge;
    /// Whether the calibration met the method's acceptance limits, and why not.
    bool accepted = false;
    QString reasons;
};

/// The point of one archived measurement: its calibration and limits as `peaks --json` writes
/// them and its method's keys (for the ion's charge).
CalibrationTrendPoint calibrationTrendPoint(const QJsonObject& calibration, const QJsonObject& limits,
                                            const QJsonObject& method);

/// The calibrations of a method's measurements (of every method when `method` is empty; each
/// file's newest version), on one rig when `rig` is not empty, in the order measured. Throws
/// ArchiveError.
std::vector<CalibrationTrendPoint> archivedCalibrationTrend(ArchiveDatabase& archive, const QString& method,
                                                            const QString& rig = QString());

/// The trend as CSV ("," separated, RFC 4180 quoting, CRLF line ends): a line per calibration,
/// "warning" in its last column where it left the acceptance limits.
QByteArray calibrationTrendCsv(const std::vector<CalibrationTrendPoint>& points);

}  // namespace quendra
