#include "analysis/method_reprocessing.h"

#include "analysis/peaks_session.h"
#include "datafile/measurement_files.h"

#include <QFileInfo>

namespace quendra {

std::int64_t saveMethodInto(const OpenedMeasurement& m, const AnalysisMethod& method, const QString& editor,
                            std::function<QDateTime()> clock) {
    const SampleTable& kept = m.samples.tableOrThrow();
    if (kept.method == method) return 0;
    PeaksSession session;
    session.setEditor(editor, std::move(clock));
    session.setSamples(kept);
    session.setRecordCheck(m.samples.record);
    // The measurement's points are stored: the change is an edit of it, with its records.
    MeasurementView view = measurementView(m.record, false);
    view.asSaved = true;
    session.update(view);
    const qsizetype before = session.samples().history.size();
    session.setMethod(method);
    session.recordChangesFoundOutside(QFileInfo(sampleFileName(m.path)).fileName());
    // Tied to the data file as the pair is saved, under the data file's lock.
    saveCompanion(m.path, sealSampleFile(encodeSampleFile(session.samples()),
                                         readDataFileDigests(m.fileValues, m.record.Period, m.record.CycleTime,
                                                             m.record.YUnitFactor)));
    return session.samples().history.size() - before;
}

}  // namespace quendra
