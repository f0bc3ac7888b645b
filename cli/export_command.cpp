// quendra-cli export: CSV, a picture of the graphs and the printed report, for many data files.
#include "cli/cli_status.h"
#include "cli/commands.h"
#include "cli/measurement_peaks.h"
#include "cli/opened_measurement.h"
#include "cli/output_files.h"

#include "analysis/results_report.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "datafile/data_file.h"
#include "datafile/points_csv.h"
#include "graph/graph_colors.h"
#include "graph/setup_state.h"
#include "report/page_setup.h"
#include "report/report_pdf.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace quendra::cli {
namespace {

/// The graph area of the main window at its design size.
constexpr QSize kDefaultPictureSize(485, 340);
constexpr int kLargestPictureSide = 20000;

std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > kLargestPictureSide || h > kLargestPictureSide) return std::nullopt;
    return QSize(w, h);
}

/// The PNG of a picture drawn at `size`; IoError naming `path` when the picture could not be made
/// (no memory for it) or encoded, so that no empty file stands for it.
QByteArray pngBytes(const QImage& image, const QSize& size, const QString& path) {
    if (image.isNull())
        throw IoError(ENOMEM, QStringLiteral("cannot write %1: not enough memory for a picture of %2x%3 pixels")
                                  .arg(path)
                                  .arg(size.width())
                                  .arg(size.height())
                                  .toStdString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        throw IoError(EIO, QStringLiteral("cannot write %1: the picture could not be encoded").arg(path).toStdString());
    return bytes;
}

struct ExportChoice {
    bool csv = false;
    bool png = false;
    bool pdf = false;
    bool peaks = false;     ///< the peaks and results pages after the report
    Laboratory laboratory;  ///< who signs the results pages
    QSize size = kDefaultPictureSize;
    bool acceptCut = false;
};

/// Writes the chosen exports of one file; the first failure ends this file with IoError.
void exportFile(const QString& path, const ExportChoice& choice, const GraphColors& colors, const PageSetup& page,
                const MethodChoice& method, const QString& outputBase) {
    OpenedMeasurement m = openForCommand(path, choice.acceptCut);
    if (m.unreadableLines > 0) reportProblem(path, unreadableLinesMessage(m.unreadableLines, m.firstUnreadableLine));
    if (choice.csv) {
        const std::string csv = encodePointsCsv(m.record.Points.times(), m.fileValues, m.setup.yUnits);
        writeOutput(outputBase + QStringLiteral(".csv"), csv);
    }
    if (choice.png) {
        const QString pngPath = outputBase + QStringLiteral(".png");
        const QByteArray png = pngBytes(drawGraphPicture(m.record, m.setup, colors, choice.size), choice.size, pngPath);
        writeOutput(pngPath, std::string_view(png.constData(), png.size()));
    }
    if (choice.pdf) {
        const QString name = QFileInfo(path).fileName();
        ReportPageDrawer peaksPages;
        std::optional<MeasurementPeaks> peaks;
        if (choice.peaks) {
            peaks = evaluateForCommand(m, method);
            peaksPages = [&](QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                             const PageNumbers& numbers) {
                drawPeaksAndResultsPages(painter, area, newPage, peaks->results, peaks->summary, peaks->samples,
                                         peaks->method, choice.laboratory, name, m.startText, peaks->record, numbers);
            };
        }
        const QByteArray pdf = reportPdf(page, m.record, reportTexts(m.setup, name, m.startText),
                                         QStringLiteral("Quendra [") + name + u']', peaksPages);
        writeOutput(outputBase + QStringLiteral(".pdf"), std::string_view(pdf.constData(), pdf.size()));
    }
}

}  // namespace

int exportCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("export");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes, for each data file, the chosen exports beside it (or into --output-dir) under the file's name "
        "with the extension .csv, .png or .pdf. A file that fails is reported and the others are still done."));
    parser.addHelpOption();
    parser.addPositionalArgument(command, QStringLiteral("The command."), QStringLiteral("export FILE.qnd..."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Every point as CSV: time_s,potential_<signal unit>."));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("A picture of the signal graph (with the valve graph when the file "
                                                "shows valves), drawn as the window draws it."));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Size of the picture in pixels (default 485x340)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The printed report as a one-page PDF."));
    const QCommandLineOption peaks(QStringLiteral("peaks"),
                                   QStringLiteral("With --pdf: the peaks pages after the report, every row, evaluated "
                                                  "as quendra-cli peaks does (by the method saved with the file), "
                                                  "then the results pages: calibration, acceptance, detection "
                                                  "limits, every sample's result, exclusions; laboratory and "
                                                  "operator from section [Laboratory] of the settings."));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Folder for the exports (created when missing)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption settings = settingsOption(QStringLiteral("the graph colours and the report's page setup"));
    const QCommandLineOption acceptCut = acceptCutOption();
    parser.addOptions({csv, png, size, pdf, peaks, outputDir, settings, acceptCut});
    if (!parser.parse(arguments)) return usageError(parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }

    ExportChoice choice;
    choice.csv = parser.isSet(csv);
    choice.png = parser.isSet(png);
    choice.pdf = parser.isSet(pdf);
    choice.acceptCut = parser.isSet(acceptCut);
    choice.peaks = parser.isSet(peaks);
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.isEmpty()) return usageError(QStringLiteral("export: no data file named"), command);
    if (!choice.csv && !choice.png && !choice.pdf)
        return usageError(QStringLiteral("export: choose at least one of --csv, --png, --pdf"), command);
    if (parser.isSet(size)) {
        if (!choice.png) return usageError(QStringLiteral("export: --size needs --png"), command);
        const std::optional<QSize> parsed = parseSize(parser.value(size));
        if (!parsed)
            return usageError(QStringLiteral("export: --size wants WxH, 1 to %1 pixels each, not \"%2\"")
                                  .arg(kLargestPictureSide)
                                  .arg(parser.value(size)),
                              command);
        choice.size = *parsed;
    }
    if (choice.peaks && !choice.pdf) return usageError(QStringLiteral("export: --peaks needs --pdf"), command);
    const std::optional<QString> settingsPath = chosenSettingsFile(parser, settings);
    if (!settingsPath) return kWorkFailed;
    const IniFile ini(*settingsPath);
    choice.laboratory = readLaboratory(ini);
    const GraphColors colors = readGraphColors(ini);
    const PageSetup page = readPageSetup(ini);
    MethodChoice method;
    method.settingsPath = *settingsPath;
    method.defaults = readPeaksSettings(ini);

    OutputNames names(parser.value(outputDir));
    if (!names.prepare()) return kWorkFailed;
    int failed = 0;
    for (const QString& path : files) {
        const std::optional<QString> base = names.claim(path);
        if (!base) {
            ++failed;
            continue;
        }
        try {
            exportFile(path, choice, colors, page, method, *base);
        } catch (const IoError& error) {
            reportProblem(path, error.text());
            ++failed;
        }
    }
    return finish(failed, files.size());
}

}  // namespace quendra::cli
