#pragma once

#include "report/page_geometry.h"

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

namespace quendra {

struct MeasurementRecord;

/// How the report is to look: the choices of the print report dialog.
struct ReportSettings {
    ReportMargins margins;
    int lineWidth = 1;                      ///< signal line width in device pixels (< 1 draws 1 pixel)
    QColor lineColor = QColor(255, 0, 0);   ///< signal line
    QColor valveColor = QColor(0, 0, 255);  ///< valve traces
    QColor frameColor = QColor(0, 0, 0);    ///< valve graph frame, row and cycle lines
    QFont font;                             ///< every printed text; its size in points
    QColor fontColor = QColor(0, 0, 0);
    bool dataGraph = true;
    bool valveGraph = true;
    bool infoText = true;
    bool valveText = true;
    bool drawGrid = true;
    bool peaksPage =
        false;  ///< pages after the report with the method, the calibration and every row of the peak table
};

/// The main window's texts that the report prints, as they stand.
struct ReportTexts {
    QString yMin, yMax, yUnit;  ///< signal axis
    QString xMin, xMax, xUnit;  ///< time axis
    QString period, periodUnit;
    QString damping, dampingUnit;
    QString zero, zeroUnit;
    QString cycleTime, cycleTimeUnit;
    QString current, currentUnit;
    int electrodes = 0;
    bool usingPump = false;
    QString pump;
    QStringList info;          ///< lines of the experiment description
    QStringList valveProgram;  ///< lines of the valve program
    QString fileName;          ///< data file name without its folder; empty for an unsaved measurement
    QString startText;
};

/// Told what is being drawn while a report page is drawn.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    /// "signal graph", "valve graph", "info text", "valve text", "ready".
    virtual void status(const QString& text) = 0;
    /// Progress through the signal's points, 0..100; called only when the value changes.
    virtual void position(int percent) = 0;
};

/// Character height of a font on a device of dpiY pixels per inch: its size in points × dpiY / 72,
/// rounded.
int textHeight(const QFont& font, int dpiY);

/// The texts of the report and where they stand: the header (a larger "Quendra" with a rule
/// under it) and the lines in the page font, from the top margin down.
struct ReportTextLayout {
    struct Line {
        int y = 0;  ///< top of the line
        QString text;
    };
    bool header = false;  ///< the info block is printed
    int headerY = 0;
    int ruleY = 0;
    std::vector<Line> lines;
    int valveTextFirst = 0;  ///< index of the first line of the valve text or legend
};

/// Lays out the info text (description and parameters) and below it the valve text or, when the
/// valve graph is printed without its text, the one-line valve legend. headerHeight and
/// lineHeight are the text heights of the enlarged header font and of the page font.
ReportTextLayout layoutReportTexts(const PageGeometry& g, const ReportSettings& settings, const ReportTexts& texts,
                                   const MeasurementRecord& record, int headerHeight, int lineHeight);

/// "Valves:" followed by "  V" and the number of each used valve, top row first.
QString valveLegend(const MeasurementRecord& record);

/// Draws the one-page report on a painter whose origin is the printable area's corner of
/// `device`: the data graph, the valve graph, the info text and the valve text, as chosen in
/// `settings`. The record is only read (the damped line is computed on the side).
void drawReportPage(QPainter& painter, const PageDevice& device, const ReportSettings& settings,
                    const MeasurementRecord& record, const ReportTexts& texts, ReportProgress* progress = nullptr);

/// Where pages stand in their document: the number of the first of them and of all the
/// document's pages; `total` 0 while the pages are only being counted.
struct PageNumbers {
    int first = 1;
    int total = 0;

    /// "Page n of m" of the page `index` (0-based) of these; "Page n" while counting.
    QString text(int index) const;
};

/// Draws `text` right-aligned in the last line of `area` (device pixels of the painter), in the
/// painter's font and pen: where every further page of a report is numbered. Pages keep
/// kFooterLines lines at their foot free for it.
void drawPageFooter(QPainter& painter, const QRectF& area, const QString& text);
/// Lines at the foot of a further page kept for its number.
inline constexpr double kFooterLines = 1.5;
/// drawPageFooter in the bottom margin, just below `area`: the number of the report's own page,
/// whose graph reaches down to the margin.
void drawFooterBelow(QPainter& painter, const QRectF& area, const QString& text);

/// Draws further pages into the area inside the margins (device pixels of the painter), the first
/// of them already begun, each numbered with drawPageFooter from `numbers`; `newPage` begins
/// another and returns false when none can be had. A drawer is called twice: once to count its
/// pages into a discarded document of the same layout (`numbers.total` 0), then to draw them.
using ReportPageDrawer = std::function<void(QPainter& painter, const QRectF& area, const std::function<bool()>& newPage,
                                            const PageNumbers& numbers)>;

/// The pages `drawer` takes on paper of `layout` at `resolution` dots per inch, in `font`, inside
/// the margins `area`: it is drawn into a PDF that is thrown away.
int countReportPages(const ReportPageDrawer& drawer, const QPageLayout& layout, int resolution, const QFont& font,
                     const QRectF& area);

}  // namespace quendra
