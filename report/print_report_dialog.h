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
    /// Reads section "Page setup" and puts the printer into the stored orientation.
    explicit PrintReportDialog(QWidget* parent = nullptr);

    /// Everything the report needs from this dialog, as it stands after the last refresh.
    ReportSettings reportSettings() const;

    /// Print, Cancel and the close box all write the settings.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void readSettings();
    /// Rebuilds the preview and puts the printer into the chosen orientation.
    void refresh();
    void saveSettings();
    void writeSettings(IniFile& ini);
    /// 0 portrait, 1 landscape.
    int pageOrientationIndex() const;
    void setPageOrientationIndex(int index);
    /// The colour of the printer font (shown on the printer font sample).
    QColor pageFontColor() const;
    void setPageFontColor(const QColor& color);
    void setTextSampleColor(const QColor& color);

    void onSignalLineSampleClicked();
    void onValveLineSampleClicked();
    void onFrameSampleClicked();
    void onTextSampleClicked();
    void onChangeFontClicked();
    void onPrinterSetupClicked();

    QLabel* printerCaptionLabel_ = nullptr;    // "Label1": "Printer:"
    QLabel* printerNameLabel_ = nullptr;       // "Label2": the printer's name
    QGroupBox* pageGroup_ = nullptr;           // "GroupBox2": the page size
    QFrame* page_ = nullptr;                   // "Page": the paper
    QFrame* pageArea_ = nullptr;               // "PageArea": the printable area inside the margins
    QLabel* pageTitleLabel_ = nullptr;         // "Quendra"
    QFrame* headerRule_ = nullptr;             // the rule under the header
    QLabel* infoTextSample_ = nullptr;         // "InfoText"
    QLabel* valveTextSample_ = nullptr;        // "ValveText"
    PreviewShape* valveGraphFrame_ = nullptr;  // "Frame1": valve graph frame
    PreviewShape* valveLineSample_ = nullptr;  // "Valve": valve trace, its pen colour is printed
    PreviewShape* dataGraphFrame_ = nullptr;   // "Frame": data graph frame, its pen colour is the valve graph frame's
    PreviewShape* gridHorizontalBand_ = nullptr;  // "Shape1": grid, horizontal band
    PreviewShape* gridVerticalBand_ = nullptr;    // "Shape2": grid, vertical band
    PreviewShape* signalLineSample_ = nullptr;    // "Line": signal line, its pen colour is printed
    QGroupBox* marginsGroup_ = nullptr;           // "GroupBox3": " Margins [cm] "
    QLineEdit* leftMarginEdit_ = nullptr;         // "Edit1"
    QLineEdit* rightMarginEdit_ = nullptr;        // "Edit2"
    QLineEdit* topMarginEdit_ = nullptr;          // "Edit3"
    QLineEdit* bottomMarginEdit_ = nullptr;       // "Edit4"
    QGroupBox* printRangeGroup_ = nullptr;        // "GroupBox1": " Print range "
    QCheckBox* dataGraphCheck_ = nullptr;         // "CheckBox1": "Data graph"
    QCheckBox* valveGraphCheck_ = nullptr;        // "CheckBox2": "Valve graph"
    QCheckBox* infoTextCheck_ = nullptr;          // "CheckBox3": "Info text"
    QCheckBox* valveTextCheck_ = nullptr;         // "CheckBox4": "Valve text"
    QCheckBox* drawGridCheck_ = nullptr;          // "CheckBox5": "Draw grid"
    QCheckBox* peaksPageCheck_ = nullptr;         // "peaksPageCheck": "Peaks page"
    QGroupBox* orientationGroup_ = nullptr;       // "PageOrientation": " Page orientation "
    QButtonGroup* orientationButtons_ = nullptr;  // "portraitButton" 0, "landscapeButton" 1
    QLabel* lineWidthLabel_ = nullptr;            // "Label6": "Line width"
    QSpinBox* lineWidthSpin_ = nullptr;           // "LineWidth"
    QLabel* printerFontSample_ = nullptr;         // "PageFont": "Printer font", shown in the printer font
    QPushButton* changeFontButton_ = nullptr;     // "Button1": "Change &font"
    QPushButton* printerSetupButton_ = nullptr;   // "Button4": "Printer setup"
    QPushButton* cancelButton_ = nullptr;         // "Button3": "&Cancel"
    QPushButton* printButton_ = nullptr;          // "Button2": "&Print"

    /// Paper size of the printer in its current orientation, cm; set at every refresh.
    double pageWidthCm_ = 0.0;
    double pageHeightCm_ = 0.0;
    /// The margin edits as numbers, cm; set at every refresh.
    ReportMargins margins_;
};

}  // namespace quendra
