#include "report_printer.h"

#include "report/print_progress_window.h"

#include "base/atomic_file.h"
#include "base/io_error.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace quendra {
namespace {

std::unique_ptr<QPrinter>& printerHolder() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

/// The file a PDF is printed into before it replaces the one the operator chose.
class PdfTemporary {
public:
    /// A new temporary in the folder of `target` (its final target, when it is a link); none when
    /// that folder takes no file.
    static std::optional<PdfTemporary> beside(const QString& target) {
        try {
            const QFileInfo info(resolveWriteTarget(target));
            const QString pattern = info.absolutePath() + u'/' + QString::fromLatin1(kAtomicTemporaryPrefix.data()) +
                                    QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
            QByteArray name = QFile::encodeName(pattern);
            const int fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) return std::nullopt;
            ::close(fd);
            return PdfTemporary(QFile::decodeName(name));
        } catch (const IoError&) {
            return std::nullopt;
        }
    }
    PdfTemporary(PdfTemporary&& other) noexcept : path_(std::exchange(other.path_, QString())) {}
    PdfTemporary(const PdfTemporary&) = delete;
    PdfTemporary& operator=(const PdfTemporary&) = delete;
    PdfTemporary& operator=(PdfTemporary&&) = delete;
    ~PdfTemporary() {
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    const QString& path() const { return path_; }

    /// Puts what was printed in place of `target` when it is a whole PDF (it ends with the PDF's
    /// end mark: a write that failed part-way does not); the reason when not.
    QString replace(const QString& target) {
        try {
            const std::string bytes = readWholeFile(path_);
            const std::size_t end = bytes.find_last_not_of(" \r\n");
            if (end == std::string::npos || end < 4 || bytes.compare(end - 4, 5, "%%EOF") != 0)
                return QStringLiteral("the PDF was not written whole (is the disk full?)");
            writeFileAtomically(target, bytes);
        } catch (const IoError& error) {
            return error.text();
        }
        return {};
    }

private:
    explicit PdfTemporary(QString path) : path_(std::move(path)) {}
    QString path_;
};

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
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QCoreApplication::translate("quendra::PrintReportDialog", "PDF file");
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
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = toFile ? printer.outputFileName() : printer.printerName();
    const QString failure = QStringLiteral("Unable to print to %1").arg(target);

    // A PDF is written as a data file is: into a temporary beside it, checked whole, then put in
    // place at once, so that a full disk never leaves a torn or empty PDF where the last one was.
    std::optional<PdfTemporary> temporary = toFile ? PdfTemporary::beside(target) : std::nullopt;
    if (toFile) {
        if (!temporary) {
            progressWindow.hide();
            return failure;
        }
        printer.setOutputFileName(temporary->path());
    }
    // The printer names the PDF the operator chose again, whatever happens below.
    const auto restoreName = qScopeGuard([&] {
        if (toFile) printer.setOutputFileName(target);
    });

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
    if (temporary) {
        const QString reason = temporary->replace(target);
        if (!reason.isEmpty()) return failure + QStringLiteral(": ") + reason;
    }
    return {};
}

}  // namespace quendra
