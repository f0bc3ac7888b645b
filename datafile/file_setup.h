#pragma once

#include "datafile/data_file.h"
#include "measurement/measurement_setup.h"

namespace quendra {

/// Applies what a data file holds to the parameters it was loaded over: each [Setup] line in
/// file order (a unit name that the unit list does not offer and an "Electrodes" value outside
/// 2..4 leave the parameter as it was; "Date time" goes to `startText`), then the valve program
/// and the info text of the file. Keys that the file lacks keep their values. "Start" goes to
/// `startMoment`; a "Date time" without it (a file of before the moment was kept) empties it, so
/// that the moment of another measurement is never taken for this one's.
void applyDataFile(const LoadedDataFile& file, MeasurementSetup& setup, QString& startText, QString& startMoment);

/// What a data file of a measurement holds: the parameters, the record's start text, and its
/// points in the signal unit with two decimals more than the signal display. The values are
/// viewed in `record`, which must outlive the use of the result.
DataFileContents measurementFileContents(const MeasurementSetup& setup, const MeasurementRecord& record);

}  // namespace quendra
