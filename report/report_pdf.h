#pragma once

#include "report/page_setup.h"
#include "report/report_page.h"

#include <QByteArray>
#include <QString>

namespace quendra {

struct MeasurementRecord;

/// The report as a one-page PDF document, as the program prints it to a PDF file: 600 pixels per
/// inch, no unprintable border, A4 or, where the system measures in US units, Letter, in the
/// stored orientation. `title` becomes the document's title. `furtherPages`, when given, draws
/// pages after the report's own, in its font and colour, inside its margins. Needs a GUI
/// application (fonts).
QByteArray reportPdf(const PageSetup& setup, const MeasurementRecord& record, const ReportTexts& texts,
                     const QString& title, const ReportPageDrawer& furtherPages = {});

}  // namespace quendra
