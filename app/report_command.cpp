// Report printing from the main window: the setup dialog, the PDF name when printing to a file,
// and the texts of the controls the report prints.
#include "app/report_command.h"

#include "analysis/peaks_window.h"
#include "analysis/results_report.h"
#include "app/parameter_panel.h"
#include "app/program_windows.h"
#include "base/ini_file.h"
#include "dialogs/operator_dialogs.h"
#include "report/page_setup.h"
#include "report/print_progress_window.h"
#include "report/print_report_dialog.h"
#include "report/report_printer.h"
#include "session/measurement_session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

namespace quendra {

namespace {

/// The texts of the printed report: the setup as the controls hold it, the file, the start.
ReportTexts reportTextsOf(const MeasurementSession& session, const MeasurementSetup& setup,
                          const ParameterPanel& parameters) {
    ReportTexts t =
        reportTexts(setup, session.fileName().isEmpty() ? QString() : QFileInfo(session.fileName()).fileName(),
                    startShown(session.record().StartMoment, session.record().StartText));
    // The labels beside the zero offset and the cycle time, as they stand.
    t.zeroUnit = parameters.zeroUnitText();
    t.cycleTimeUnit = parameters.cycleTimeUnitText();
    return t;
}

}  // namespace

void printMeasurement(QWidget& window, const MeasurementSession& session, const MeasurementSetup& setup,
                      const ParameterPanel& parameters, const QString& settingsPath) {
    if (dialogs().execModal(*printReportDialog) != QDialog::Accepted) return;
    QPrinter& printer = reportPrinter();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString name =
            dialogs().getSaveFileName(&window, QCoreApplication::translate("quendra::MainWindow", "PDF files (*.pdf)"),
                                      QStringLiteral("pdf"), proposedPdfName(session.fileName()), true);
        if (name.isEmpty()) return;
        printer.setOutputFileName(name);
    }
    const Laboratory laboratory = readLaboratory(IniFile(settingsPath));
    const QString file = session.fileName().isEmpty() ? QString() : QFileInfo(session.fileName()).fileName();
    const MeasurementStart start = measurementStart(session.record().StartMoment, session.record().StartText);
    const auto peaksPage = [&](QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                               const PageNumbers& numbers) {
        const PeaksSession& peaks = peaksWindow->session();
        drawPeaksAndResultsPages(painter, area, newPage, peaks.results(), peaks.summary(), peaks.samples(),
                                 peaks.settings().method(), laboratory, file, start, peaks.recordCheck(), numbers);
    };
    if (peaksWindow) peaksWindow->refresh();
    const QString failure =
        printReport(printer, window.windowTitle(), printReportDialog->reportSettings(), session.record(),
                    reportTextsOf(session, setup, parameters), *printProgressWindow,
                    peaksWindow ? ReportPageDrawer(peaksPage) : ReportPageDrawer());
    if (!failure.isEmpty()) dialogs().showError(&window, failure);
}

}  // namespace quendra
