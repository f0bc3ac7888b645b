// Report printing from the main window: the setup dialog, the PDF name when printing to a file,
// and the texts of the controls the report prints.
#include "app/main_window.h"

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

#include <QFileInfo>
#include <QPrinter>

namespace quendra {

quendra::ReportTexts MainWindow::reportTexts() const {
    // The qualified name reaches the free function; unqualified, the call would find this member,
    // which takes no arguments. The file name goes in without its folder, or empty when the
    // measurement has no file.
    quendra::ReportTexts t = quendra::reportTexts(
        setupOfControls(), session_.fileName().isEmpty() ? QString() : QFileInfo(session_.fileName()).fileName(),
        quendra::startShown(record().StartMoment, record().StartText));
    // The labels beside the zero offset and the cycle time, as they stand.
    t.zeroUnit = parameters_->zeroUnitText();
    t.cycleTimeUnit = parameters_->cycleTimeUnitText();
    return t;
}

// Ends without printing if the setup dialog is not accepted or no PDF name is chosen. Otherwise
// the measurement report is printed, with the peaks pages added when the peaks window exists.
void MainWindow::print() {
    if (quendra::dialogs().execModal(*printReportDialog) != QDialog::Accepted) return;
    QPrinter& printer = quendra::reportPrinter();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString name =
            quendra::dialogs().getSaveFileName(this, QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"),
                                               quendra::proposedPdfName(session_.fileName()), true);
        // A closed dialog must end here: Qt takes an empty output file name as a wish not to print
        // to a file.
        if (name.isEmpty()) return;
        printer.setOutputFileName(name);
    }
    const quendra::Laboratory laboratory = quendra::readLaboratory(quendra::IniFile(settingsPath_));
    const QString file = session_.fileName().isEmpty() ? QString() : QFileInfo(session_.fileName()).fileName();
    const quendra::MeasurementStart start = quendra::measurementStart(record().StartMoment, record().StartText);
    // Captures by reference and dereferences peaksWindow, so it may run only while this function
    // does and is handed over below only when that window exists.
    const auto peaksPage = [&](QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                               const quendra::PageNumbers& numbers) {
        const quendra::PeaksSession& peaks = peaksWindow->session();
        quendra::drawPeaksAndResultsPages(painter, area, newPage, peaks.results(), peaks.summary(), peaks.samples(),
                                          peaks.settings().method(), laboratory, file, start, peaks.recordCheck(),
                                          numbers);
    };
    // The drawer reads results and summary from the session, so the refresh has to come before
    // printing starts.
    if (peaksWindow) peaksWindow->refresh();
    const QString failure = quendra::printReport(
        printer, windowTitle(), printReportDialog->reportSettings(), record(), reportTexts(), *printProgressWindow,
        peaksWindow ? quendra::ReportPageDrawer(peaksPage) : quendra::ReportPageDrawer());
    // An empty text means that there is nothing to report to the operator.
    if (!failure.isEmpty()) quendra::dialogs().showError(this, failure);
}

// Works on the printer object that print() uses, so what is set here applies to the next report.
void MainWindow::onPrinterSetup() { quendra::dialogs().printerSetup(this, quendra::reportPrinter()); }

}  // namespace quendra
