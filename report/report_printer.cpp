#include "report_printer.h"

#include "report/print_progress_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace quendra {
namespace {

std::unique_ptr<QPrinter>& printerHolder() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

}  // namespace

QPrinter& reportPrinter() {
    std::unique_ptr<QPrinter>& printer = printerHolder();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty() || !printer->isValid()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setResolution(600);
            const bool us = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
            printer->setPageSize(QPageSize(us ? QPageSize::Letter : QPageSize::A4));
            printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        }
        // The printer goes with the application, before the print system below it shuts down.
        qAddPostRoutine([] { printerHolder().reset(); });
    }
    return *printer;
}

QString printerDisplayName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return QStringLiteral("PDF file");
    return printer.printerName();
}

PageDevice pageDevice(const QPrinter& printer) {
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    PageDevice d;
    d.pageWidth = page.width();
    d.pageHeight = page.height();
    d.physicalWidth = paper.width();
    d.physicalHeight = paper.height();
    d.offsetLeft = page.left() - paper.left();
    d.offsetTop = page.top() - paper.top();
    d.dpiX = printer.logicalDpiX();
    d.dpiY = printer.logicalDpiY();
    return d;
}

QString proposedPdfName(const QString& dataFileName) {
    if (dataFileName.isEmpty()) return QStringLiteral("report.pdf");
    const QFileInfo info(dataFileName);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".pdf");
}

QString printReport(QPrinter& printer, const QString& title, const ReportSettings& settings,
                    const MeasurementRecord& record, const ReportTexts& texts, PrintProgressWindow& progressWindow,
                    const ReportPageDrawer& secondPage) {
    progressWindow.status(QString());
    progressWindow.position(0);
    progressWindow.show();
    progressWindow.repaint();

    const PageDevice device = pageDevice(printer);
    printer.setDocName(title);
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    const QString failure = QStringLiteral("Unable to print to %1").arg(target);

    QPainter painter;
    if (!painter.begin(&printer)) {
        progressWindow.hide();
        return failure;
    }
    drawReportPage(painter, device, settings, record, texts, &progressWindow);
    if (settings.peaksPage && secondPage) {
        // Every page is numbered over the whole document, so the further pages are counted first.
        const QRectF area = marginArea(device, settings.margins);
        const int total =
            1 + countReportPages(secondPage, printer.pageLayout(), printer.resolution(), settings.font, area);
        painter.setFont(settings.font);
        painter.setPen(settings.fontColor);
        drawFooterBelow(painter, area, PageNumbers{1, total}.text(0));
        if (printer.newPage())
            secondPage(
                painter, area, [&printer] { return printer.newPage(); }, PageNumbers{2, total});
    }
    const bool ended = painter.end();
    progressWindow.hide();
    if (!ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return failure;
    return {};
}

}  // namespace quendra
