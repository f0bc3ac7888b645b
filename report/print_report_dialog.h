// The print report dialog: what the printed report holds and how it looks.
//
// The printer's name at the top; the page preview on the left, whose samples are clicked to choose
// colours, with the page orientation and the line width below it; the margins and the print range
// in the middle; on the right the printer font and its button, printer setup, the peaks page
// choice, Cancel and Print.

#pragma once

#include "report/report_page.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quendra {
class IniFile;
class PreviewShape;

/// The print report dialog ("Print report"): the blocks of the report, the margins, the page
/// orientation, the line width, the printer font and the colours, with a preview of the page that
/// follows every change. Its settings live in section "Page setup" of the settings file; they
/// are read once at creation and written at every deactivation, Cancel included.
class PrintReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintReportDialog(QWidget* parent = nullptr);

    QLabel* printerCaptionLabel = nullptr;  // "Printer:"
    QLabel* printerNameLabel = nullptr;     // the printer's name
    QGroupBox* pageGroup = nullptr;         // the page size
    QFrame* Page = nullptr;                 // the paper
    QFrame* PageArea = nullptr;             // the printable area inside the margins
    QLabel* pageTitleLabel = nullptr;       // "Quendra"
    QFrame* headerRule = nullptr;           // the rule under the header
    QLabel* InfoText = nullptr;
    QLabel* ValveText = nullptr;
    PreviewShape* valveGraphFrame = nullptr;     // valve graph frame
    PreviewShape* valveLineSample = nullptr;     // valve trace: its pen colour is printed
    PreviewShape* dataGraphFrame = nullptr;      // data graph frame: its pen colour is the valve graph frame's
    PreviewShape* gridHorizontalBand = nullptr;  // grid, horizontal band
    PreviewShape* gridVerticalBand = nullptr;    // grid, vertical band
    PreviewShape* signalLineSample = nullptr;    // signal line: its pen colour is printed
    QGroupBox* marginsGroup = nullptr;           // " Margins [cm] "
    QLineEdit* leftMarginEdit = nullptr;         // left
    QLineEdit* rightMarginEdit = nullptr;        // right
    QLineEdit* topMarginEdit = nullptr;          // top
    QLineEdit* bottomMarginEdit = nullptr;       // bottom
    QGroupBox* printRangeGroup = nullptr;        // " Print range "
    QCheckBox* dataGraphCheck = nullptr;         // "Data graph"
    QCheckBox* valveGraphCheck = nullptr;        // "Valve graph"
    QCheckBox* infoTextCheck = nullptr;          // "Info text"
    QCheckBox* valveTextCheck = nullptr;         // "Valve text"
    QCheckBox* drawGridCheck = nullptr;          // "Draw grid"
    QCheckBox* peaksPageCheck = nullptr;         // "Peaks page": pages with the method, calibration and peak table
    QGroupBox* PageOrientation = nullptr;        // " Page orientation ": item 0 portrait, 1 landscape
    QButtonGroup* PageOrientationItems = nullptr;
    QLabel* lineWidthLabel = nullptr;  // "Line width"
    QSpinBox* LineWidth = nullptr;
    QLabel* PageFont = nullptr;                 // "Printer font", shown in the printer font
    QPushButton* changeFontButton = nullptr;    // "Change &font"
    QPushButton* printerSetupButton = nullptr;  // "Printer setup"
    QPushButton* cancelButton = nullptr;        // "&Cancel"
    QPushButton* printButton = nullptr;         // "&Print"

    /// Paper size of the printer in its current orientation, cm; set at every refresh.
    double PageWidthCm = 0.0;
    double PageHeightCm = 0.0;
    /// The margin edits as numbers, cm; set at every refresh.
    double LeftMarginCm = 0.0;
    double RightMarginCm = 0.0;
    double TopMarginCm = 0.0;
    double BottomMarginCm = 0.0;

    /// 0 portrait, 1 landscape.
    int pageOrientationIndex() const;
    void setPageOrientationIndex(int index);
    /// The colour of the printer font (shown on the PageFont panel).
    QColor pageFontColor() const;

    /// Everything the report needs from this dialog, as it stands after the last refresh.
    quendra::ReportSettings reportSettings() const;

    void readSettings();
    /// Rebuilds the preview and puts the printer into the chosen orientation.
    void Refresh();
    /// Writes the settings.
    void saveSettings();
    void onSignalLineSampleClicked();
    void onValveLineSampleClicked();
    void onFrameSampleClicked();
    void onTextSampleClicked();
    void onChangeFontClicked();
    void onPrinterSetupClicked();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeSettings(quendra::IniFile& ini);
    void setPageFontColor(const QColor& color);
    void setTextSampleColor(const QColor& color);
};

}  // namespace quendra
