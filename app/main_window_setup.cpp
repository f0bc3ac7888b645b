// The measurement's setup model, kept on what the main window's controls show.
#include "app/main_window.h"

#include "app/graph_panel.h"
#include "app/main_actions.h"
#include "app/parameter_panel.h"

#include <QAction>

namespace quendra {

void MainWindow::followSetupControls() {
    const auto update = [this] { setupModel_->setSetup(setupOfControls()); };
    update();
    connect(parameters_, &ParameterPanel::setupEdited, this, update);
    for (QAction* option : {actions_->stopAtMaxTimeAction, actions_->stopOnGapAction, actions_->changeRangeAction,
                            actions_->detectorOffAction})
        connect(option, &QAction::toggled, this, update);
    connect(graph_, &GraphPanel::infoEdited, this, update);
}

}  // namespace quendra
