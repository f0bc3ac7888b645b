// The measurement's setup model, kept on what the main window's controls show.
#include "app/main_window.h"

#include "app/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace quendra {

void MainWindow::followSetupControls() {
    const auto update = [this] { setupModel_->setSetup(setupOfControls()); };
    update();
    for (QLineEdit* edit : {periodEdit, dampingEdit, cycleTimeEdit, zeroEdit, signalMinEdit, signalMaxEdit, timeMinEdit,
                            timeMaxEdit, CurrentEdit, PumpEdit})
        connect(edit, &QLineEdit::textChanged, this, update);
    for (QComboBox* list : {periodUnitCombo, dampingUnitCombo, signalUnitCombo, timeUnitCombo, currentUnitCombo})
        connect(list, &QComboBox::currentIndexChanged, this, update);
    for (QCheckBox* box : {ShowCurrent, UsingPump, ShowPump, RunPumpIfStop, RunPumpIfPause, UsingValves, ShowValves})
        connect(box, &QCheckBox::toggled, this, update);
    for (QAction* option : {actions_->stopAtMaxTimeAction, actions_->stopOnGapAction, actions_->changeRangeAction,
                            actions_->detectorOffAction})
        connect(option, &QAction::toggled, this, update);
    connect(Electrodes, &QSpinBox::valueChanged, this, update);
    for (QPlainTextEdit* text : {valveProgramEdit, infoTextEdit})
        connect(text, &QPlainTextEdit::textChanged, this, update);
}

}  // namespace quendra
