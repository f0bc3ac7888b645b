// The Peaks window's part in binding a measurement's results to its history: the digests of the
// measurement in hand and what opening found of the ones kept with it.
#include "analysis/peaks_window.h"

#include <QLabel>

namespace quendra {

RecordDigests PeaksWindow::dataFileDigestsInHand() const {
    if (!source_) return {};
    const MeasurementView view = source_();
    return writtenDataFileDigests(view.values, view.period, view.cycleTime, view.unitFactor, view.decimals);
}

void PeaksWindow::showRecordCheck() {
    const RecordCheck& check = session_.recordCheck();
    const QStringList lines = check.lines();
    recordLabel_->setText(lines.join(u'\n'));
    recordLabel_->setStyleSheet(check.changed() ? QStringLiteral("color: #c00000") : QString());
    recordLabel_->setVisible(!lines.isEmpty());
}

}  // namespace quendra
