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
class PreviewShape;

namespace quendra {
class IniFile;
}

/// The print report dialog ("Print report"): the blocks of the report, the margins, the page
/// orientation, the line width, the printer font and the colours, with a preview of the page that
/// follows every change. Its settings live in section "Page setup" of the settings file; they
/// are read once at creation and written at every deactivation, Cancel included.
class TPrintRep : public QDialog {
    Q_OBJECT
public:
    explicit TPrintRep(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // "Printer:"
    QLabel* Label2 = nullptr;  // the printer's name
    QGroupBox* GroupBox2 = nullptr;  // the page size
    QFrame* Page = nullptr;          // the paper
    QFrame* PageArea = nullptr;      // the printable area inside the margins
    QLabel* Label3 = nullptr;        // "Quendra"
    QFrame* Bevel1 = nullptr;        // the rule under the header
    QLabel* InfoText = nullptr;
    QLabel* ValveText = nullptr;
    PreviewShape* Frame1 = nullptr;  // valve graph frame
    PreviewShape* Valve = nullptr;   // valve trace: its pen colour is printed
    PreviewShape* Frame = nullptr;   // data graph frame: its pen colour is the valve graph frame's
    PreviewShape* Shape1 = nullptr;  // grid, horizontal band
    PreviewShape* Shape2 = nullptr;  // grid, vertical band
    PreviewShape* Line = nullptr;    // signal line: its pen colour is printed
    QGroupBox* GroupBox3 = nullptr;  // " Margins [cm] "
    QLineEdit* Edit1 = nullptr;      // left
    QLineEdit* Edit2 = nullptr;      // right
    QLineEdit* Edit3 = nullptr;      // top
    QLineEdit* Edit4 = nullptr;      // bottom
    QGroupBox* GroupBox1 = nullptr;  // " Print range "
    QCheckBox* CheckBox1 = nullptr;  // "Data graph"
    QCheckBox* CheckBox2 = nullptr;  // "Valve graph"
    QCheckBox* CheckBox3 = nullptr;  // "Info text"
    QCheckBox* CheckBox4 = nullptr;  // "Valve text"
    QCheckBox* CheckBox5 = nullptr;  // "Draw grid"
    QCheckBox* peaksPageCheck = nullptr;  // "Peaks page": a second page with the peak table
    QGroupBox* PageOrientation = nullptr;  // " Page orientation ": item 0 portrait, 1 landscape
    QButtonGroup* PageOrientationItems = nullptr;
    QLabel* Label6 = nullptr;        // "Line width"
    QSpinBox* LineWidth = nullptr;
    QLabel* PageFont = nullptr;      // "Printer font", shown in the printer font
    QPushButton* Button1 = nullptr;  // "Change &font"
    QPushButton* Button4 = nullptr;  // "Printer setup"
    QPushButton* Button3 = nullptr;  // "&Cancel"
    QPushButton* Button2 = nullptr;  // "&Print"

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

    void FormCreate();
    /// Rebuilds the preview and puts the printer into the chosen orientation.
    void Refresh();
    /// Writes the settings.
    void FormDeactivate();
    void LineMouseDown();
    void ValveMouseDown();
    void FrameMouseDown();
    void InfoTextClick();
    void Button1Click();
    void Button4Click();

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
