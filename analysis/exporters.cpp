/*
 * Encodes a measurement as CSV, PNG or PDF in memory and offers the three formats as one table. An
 * option's function checks its value and stores it in ExportOptions, which the encoder of the same
 * table entry then reads. Encoders return the complete file contents and leave the writing to
 * their caller; `target` serves only for error messages.
 */
#include "analysis/exporters.h"

#include "analysis/saved_values.h"
#include "base/io_error.h"
#include "datafile/points_csv.h"
#include "graph/setup_state.h"
#include "measurement/start_time.h"
#include "report/report_pdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

#include <array>
#include <cerrno>

namespace quendra {
namespace {

std::string bytesOf(const QByteArray& bytes) {
    // The size is passed along because PNG and PDF data contain zero bytes, at which a string
    // built from the pointer alone would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string encodeCsv(ExportSource& s, const ExportOptions&, const QString&) {
    return encodePointsCsv(s.record->Points.times(), s.fileValues, s.setup->yUnits);
}

std::string encodePng(ExportSource& s, const ExportOptions& options, const QString& target) {
    const QImage picture = drawGraphPicture(*s.record, *s.setup, s.colors, options.size);
    if (picture.isNull())
        throw IoError(ENOMEM, QStringLiteral("cannot write %1: not enough memory for a picture of %2x%3 pixels")
                                  .arg(target)
                                  .arg(options.size.width())
                                  .arg(options.size.height())
                                  .toStdString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result counts as a failure too, so no empty picture file is passed on as a success.
    if (!picture.save(&buffer, "PNG") || bytes.isEmpty())
        throw IoError(EIO,
                      QStringLiteral("cannot write %1: the picture could not be encoded").arg(target).toStdString());
    return bytesOf(bytes);
}

std::string encodePdf(ExportSource& s, const ExportOptions& options, const QString&) {
    ReportPageDrawer peaksPages;
    // Peaks are evaluated only when the option asks for them and the source can supply them. The
    // address of the result is kept, so that object has to live until reportPdf is done.
    const MeasurementPeaks* peaks = options.peaks && s.peaks ? &s.peaks() : nullptr;
    if (peaks) {
        // Captures by reference, so it may be called only while this function runs, as it is by
        // reportPdf below. Without peaks the drawer stays default-constructed and is passed on
        // like that.
        peaksPages = [&](QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                         const PageNumbers& numbers) {
            drawPeaksAndResultsPages(painter, area, newPage, peaks->results, peaks->summary, peaks->samples,
                                     peaks->method, s.laboratory, s.fileName,
                                     measurementStart(s.startMoment, s.startText), peaks->record, numbers);
        };
    }
    const QString title =
        s.fileName.isEmpty() ? QStringLiteral("Quendra") : QStringLiteral("Quendra [") + s.fileName + u']';
    return bytesOf(reportPdf(s.page, *s.record,
                             reportTexts(*s.setup, s.fileName, startShown(s.startMoment, s.startText)), title,
                             peaksPages));
}

QString takeSize(const QString& value, ExportOptions& options) {
    // At most five digits a side keeps toInt from overflowing. Text that does not match leaves w
    // and h at 0, so it meets the same range check as "0x100".
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = form.match(value);
    const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (w < 1 || h < 1 || w > kLargestPictureSide || h > kLargestPictureSide)
        return QStringLiteral("--size wants WxH, 1 to %1 pixels each, not \"%2\"").arg(kLargestPictureSide).arg(value);
    // Reached only with both sides in range; a refused value leaves the earlier size in place. The
    // empty string returned means success, any other text is the error message.
    options.size = QSize(w, h);
    return {};
}

// The value is ignored: this option is a plain switch, listed below with a null value form.
QString takePeaks(const QString&, ExportOptions& options) {
    options.peaks = true;
    return {};
}

const ExportOption kPictureOptions[] = {
    {"size", "WxH", "Size of the picture in pixels (default 485x340).", takeSize},
};

const ExportOption kReportOptions[] = {
    {"peaks", nullptr,
     "With --pdf: the peaks pages after the report, every row, evaluated as quendra-cli peaks does (by the method "
     "saved with the file), then the results pages: calibration, acceptance, detection limits, every sample's "
     "result, exclusions; laboratory and operator from section [Laboratory] of the settings.",
     takePeaks},
};

// QT_TRANSLATE_NOOP only marks a text for translation, so code that shows one has to translate it
// itself, in the context "quendra::Exporters".
const std::array<Exporter, 3> kExporters{{
    {"csv",
     ".csv",
     "Every point as CSV: time_s,potential_<signal unit>.",
     QT_TRANSLATE_NOOP("quendra::Exporters", "Points as &CSV..."),
     "CSV files (*.csv)",
     {},
     encodeCsv},
    {"png", ".png",
     "A picture of the signal graph (with the valve graph when the file shows valves), drawn as the window draws "
     "it.",
     QT_TRANSLATE_NOOP("quendra::Exporters", "Graph as &PNG picture..."), "PNG pictures (*.png)", kPictureOptions,
     encodePng},
    {"pdf", ".pdf", "The printed report as a one-page PDF.",
     QT_TRANSLATE_NOOP("quendra::Exporters", "Report as P&DF..."), "PDF files (*.pdf)", kReportOptions, encodePdf},
}};

}  // namespace

// The view stays valid for the whole run, as the table has static storage.
std::span<const Exporter> exporters() { return kExporters; }

std::vector<double> fileValuesOf(const MeasurementRecord& r) {
    return unitValuesAsSaved(r.Points.values(), r.YUnitFactor, r.SignalDecimals + 2);
}

}  // namespace quendra
