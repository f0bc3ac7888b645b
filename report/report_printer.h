#pragma once

#include "report/report_page.h"

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace quendra {
class PrintProgressWindow;

/// The one printer of the program, shared by the print report dialog, the printer setup and the
/// printing. It starts on the system's default printer; on a system without printers it writes
/// PDF files (600 pixels per inch, no unprintable border, A4 or, where the system measures in US
/// units, Letter). It lives until the application ends.
QPrinter& reportPrinter();

/// "PDF file" for PDF output, otherwise the printer's name.
QString printerDisplayName(const QPrinter& printer);

/// The printer's page in its current settings: printable and paper size, the unprintable border
/// and the resolution.
PageDevice pageDevice(const QPrinter& printer);

/// The PDF name proposed for a data file: its name with the extension pdf, or "report.pdf" for
/// an unsaved measurement.
QString proposedPdfName(const QString& dataFileName);

/// Prints the report on `printer` with the job title `title`, showing the progress window while
/// the page is drawn: one page, and the pages drawn by `secondPage` when the settings ask for
/// the peaks pages and a drawer is given. Returns the empty text, or the text to show when the printer
/// refused the job; the job is then ended and the progress window hidden.
QString printReport(QPrinter& printer, const QString& title, const ReportSettings& settings,
                    const MeasurementRecord& record, const ReportTexts& texts, PrintProgressWindow& progressWindow,
                    const ReportPageDrawer& secondPage = {});

}  // namespace quendra
