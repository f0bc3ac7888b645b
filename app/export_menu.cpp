#include "app/export_menu.h"

#include "analysis/exporters.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "graph/graph_colors_dialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace quendra {
namespace {

/// Writes the measurement in hand as `format` to a file the operator chooses.
void exportAs(MainWindow& window, const Exporter& format) {
    // Each format offers the file name it was last given.
    static std::map<const Exporter*, QString> lastNames;
    const QString path = dialogs().getSaveFileName(&window, QLatin1String(format.filter),
                                                   QLatin1String(format.extension + 1), lastNames[&format], true);
    if (path.isEmpty()) return;
    lastNames[&format] = path;

    // Drawing takes the setup into the record: a copy keeps the window's own as it is.
    MeasurementRecord record = window.record();
    const MeasurementSetup setup = window.setupOfControls();
    const std::vector<double> values = fileValuesOf(record);
    ExportSource source;
    source.record = &record;
    source.setup = &setup;
    source.startText = record.StartText;
    source.startMoment = record.StartMoment;
    source.fileName = window.dataFileName().isEmpty() ? QString() : QFileInfo(window.dataFileName()).fileName();
    source.fileValues = values;
    if (graphColorsDialog) source.colors = graphColorsDialog->colors();
    source.page = readPageSetup(IniFile(settingsFilePath(QStringLiteral("quendra.ini"))));
    try {
        writeFileAtomically(path, format.encode(source, ExportOptions{}, path));
    } catch (const IoError& error) {
        dialogs().showError(&window, fileErrorText(path, error));
    }
}

}  // namespace

void addExportMenu(MainWindow& window) {
    auto* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
    if (!file) return;
    QAction* before = nullptr;
    for (QAction* a : file->actions())
        if (a->objectName() == QStringLiteral("Printersetup1")) before = a;
    auto* menu = new QMenu(QCoreApplication::translate("quendra::Exporters", "&Export"), file);
    menu->setObjectName(QStringLiteral("Export1"));
    for (const Exporter& format : exporters()) {
        QAction* item = menu->addAction(QCoreApplication::translate("quendra::Exporters", format.menuText));
        item->setObjectName(QStringLiteral("Export_") + QLatin1String(format.name));
        QObject::connect(item, &QAction::triggered, &window, [&window, &format] { exportAs(window, format); });
    }
    file->insertMenu(before, menu);
    file->insertSeparator(before);
}

}  // namespace quendra
