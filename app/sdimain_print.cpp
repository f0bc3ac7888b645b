// Report printing from the main window: the setup dialog, the PDF name when printing to a file,
// and the texts of the controls the report prints.
#include "app/sdimain.h"

#include "analysis/peaks_page.h"
#include "analysis/peaks_window.h"
#include "app/forms.h"
#include "app/operator_dialogs.h"
#include "report/printbox.h"
#include "report/printwn.h"
#include "report/report_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>

namespace {

// The lines of a multi-line text; a final line break does not open another line.
quendra::ReportTexts reportTexts(const TSDIAppForm& f) {
    quendra::ReportTexts t;
    t.yMin = f.Edit2->text();
    t.yMax = f.Edit3->text();
    t.yUnit = f.ComboBox1->currentText();
    t.xMin = f.Edit4->text();
    t.xMax = f.Edit5->text();
    t.xUnit = f.ComboBox2->currentText();
    t.period = f.Edit6->text();
    t.periodUnit = f.ComboBox3->currentText();
    t.damping = f.Edit7->text();
    t.dampingUnit = f.ComboBox4->currentText();
    t.zero = f.Edit8->text();
    t.zeroUnit = f.Label11->text();
    t.cycleTime = f.Edit10->text();
    t.cycleTimeUnit = f.Label19->text();
    t.current = f.CurrentEdit->text();
    t.currentUnit = f.ComboBox5->currentText();
    t.electrodes = f.Electrodes->value();
    t.usingPump = f.UsingPump->isChecked();
    t.pump = f.PumpEdit->text();
    t.info = TSDIAppForm::MemoLines(f.Memo1);
    t.valveProgram = TSDIAppForm::MemoLines(f.Memo2);
    t.fileName = f.DataFileName.isEmpty() ? QString() : QFileInfo(f.DataFileName).fileName();
    t.startText = f.Record.StartText;
    return t;
}

}  // namespace

void TSDIAppForm::Print1Click() {
    if (quendra::dialogs().execModal(*PrintRep) != QDialog::Accepted) return;
    QPrinter& printer = quendra::reportPrinter();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString name = quendra::dialogs().getSaveFileName(this, QStringLiteral("PDF files (*.pdf)"),
                                                                QStringLiteral("pdf"),
                                                                quendra::proposedPdfName(DataFileName), true);
        if (name.isEmpty()) return;
        printer.setOutputFileName(name);
    }
    const auto peaksPage = [](QPainter& painter, const QRectF& area) {
        const quendra::PeaksSession& peaks = peaksWindow->session();
        quendra::drawPeaksPage(painter, area, peaks.results(), peaks.summary(), peaks.samples().unit,
                               peaks.settings().calibration);
    };
    if (peaksWindow) peaksWindow->refresh();
    const QString failure = quendra::printReport(printer, windowTitle(), PrintRep->reportSettings(), Record,
                                                 reportTexts(*this), *PrintBox1,
                                                 peaksWindow ? quendra::ReportPageDrawer(peaksPage) : quendra::ReportPageDrawer());
    if (!failure.isEmpty()) quendra::dialogs().showError(this, failure);
}

void TSDIAppForm::Printersetup1Click() { quendra::dialogs().printerSetup(this, quendra::reportPrinter()); }
