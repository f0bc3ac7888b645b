// The measurement's setup: the session's follows the main window's controls, and the controls show
// a setup the session took up.
#include "app/main_window.h"

#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/parameter_panel.h"

#include <QAction>

namespace quendra {

void MainWindow::followSetupControls() {
    const auto update = [this] {
        if (!showingSetup_) session_.setup().setSetup(setupOfControls());
    };
    update();
    connect(parameters_, &ParameterPanel::setupEdited, this, update);
    for (QAction* option : {actions_->stopAtMaxTimeAction, actions_->stopOnGapAction, actions_->changeRangeAction,
                            actions_->detectorOffAction})
        connect(option, &QAction::toggled, this, update);
    connect(graph_, &GraphPanel::infoEdited, this, update);
    // An opened file's or a recovered measurement's setup: set into the controls as typing it
    // would, then taken as the controls hold it (a unit name no list offers leaves the list).
    connect(&session_.setup(), &MeasurementSetupModel::changed, this, [this, update] {
        if (showingSetup_ || session_.setup().setup() == setupOfControls()) return;
        showingSetup_ = true;
        showSetup(session_.setup().setup());
        showingSetup_ = false;
        update();
    });
}

}  // namespace quendra
