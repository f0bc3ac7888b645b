// Axis scaling of the main window: the axis texts become bounds, scales and decimals.
#include "app/main_window.h"

#include "graph/axis_scaling.h"
#include "graph/paint_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quendra {

void MainWindow::applyAxes() {
    quendra::AxisTexts texts;
    texts.timeMin = timeMinEdit->text();
    texts.timeMax = timeMaxEdit->text();
    texts.timeUnit = timeUnitCombo->currentIndex();
    texts.signalMin = signalMinEdit->text();
    texts.signalMax = signalMaxEdit->text();
    texts.signalUnit = signalUnitCombo->currentIndex();
    texts.zero = zeroEdit->text();
    texts.width = signalGraphBox->width();
    texts.height = signalGraphBox->height();
    const quendra::AxisLabelsChanged changed = quendra::scaleAxes(texts, Record, View);
    if (changed.time) {
        timeMinLabel->setText(texts.timeMin);
        timeMaxLabel->setText(texts.timeMax);
    }
    if (changed.signal) {
        signalMinLabel->setText(texts.signalMin);
        signalMaxLabel->setText(texts.signalMax);
    }
    applyPeriod();
    followPotentialRange();
}

}  // namespace quendra
