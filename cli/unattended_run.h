#pragma once

#include "datafile/data_file.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_run.h"
#include "measurement/measurement_setup.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace quendra {
class DeviceOps;
class MeasurementJournal;
}  // namespace quendra

namespace quendra::cli {

/// What ends a measurement besides a stop. Either bound replaces the settings' "Max time stop";
/// without both, that option ends the run as it does in the window.
struct RunLimits {
    std::optional<double> duration;       ///< s: the points due before it are stored (> 0)
    std::optional<std::uint32_t> cycles;  ///< program cycles to complete (>= 1)
    /// End at the first gap (a worker held up for whole periods) instead of leaving missing
    /// points, whatever the settings say.
    bool stopOnGap = false;
};

/// A measurement without any window: the parameters of a settings file, run on an instrument as
/// the main window's Run runs them (the same sequences, bursts and points), its points kept in
/// a record of its own and in the crash journal until they are in a data file.
class UnattendedRun : public QObject {
    Q_OBJECT
public:
    /// `journal` may be null (no journal). `device` and `journal` must outlive the run.
    UnattendedRun(const MeasurementSetup& setup, DeviceOps& device, MeasurementJournal* journal,
                  QObject* parent = nullptr);
    ~UnattendedRun() override;

    /// Fresh start: stamps the start time, computes the axes and the programs, begins the
    /// journal, and starts the run; `drive` says who takes the bursts.
    void start(const RunLimits& limits, RunDrive drive = RunDrive::Worker);
    /// Stop: the stop sequence on the instrument now. Nothing when it has ended already.
    void stop();
    /// One burst now (RunDrive::Caller).
    void tick() { run_.tick(); }
    /// True from start() until the run has ended and told so.
    bool running() const { return running_; }

    /// The run, for what it shows while measuring (pointShown, ...).
    MeasurementRun& run() { return run_; }
    const MeasurementRecord& record() const { return record_; }
    const MeasurementSetup& setup() const { return setup_; }
    /// What the data file of the measurement holds now (the values are viewed in record()).
    DataFileContents fileContents() const;
    /// The measurement is in its data file: its journal goes.
    void saved();

signals:
    /// The run has ended and the stop sequence has been applied; `message` says why when it
    /// ended by itself for a reason other than its bounds (empty otherwise).
    void finished(const QString& message);

private:
    void onPointStored(qint32 index, double time, double value);

    MeasurementSetup setup_;
    DeviceOps& device_;
    MeasurementJournal* journal_;
    MeasurementRecord record_;
    MeasurementRun run_;
    bool running_ = false;
    QString failure_;
};

}  // namespace quendra::cli
