#include "report/print_report_dialog.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "graph/graph_colors.h"
#include "report/page_setup.h"
#include "report/preview_shape.h"
#include "report/report_printer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <optional>

namespace quendra {

namespace {

const QString kPageSetup = QStringLiteral("Page setup");

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Preview parts whose sizes come out negative (margins beyond the paper) are shown empty.
void place(QWidget* w, const QRect& r) {
    w->setGeometry(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height()));
}

// A label at least `w` wide, and as wide as its text needs in the font it is shown in.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 40) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), 16);
    return l;
}

// The right end of the widest of `labels`, plus a small gap: where a control beside them may start.
int besideLabels(std::initializer_list<const QLabel*> labels, int atLeast) {
    int x = atLeast;
    for (const QLabel* l : labels) x = std::max(x, l->geometry().right() + 5);
    return x;
}

QLineEdit* marginEdit(QWidget* parent, const QString& name, int x, int y) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, 41, 21);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, int y) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(8, y, 92, 17);
    return c;
}

PreviewShape* shape(QWidget* parent, const QString& name) {
    auto* s = new PreviewShape(parent);
    s->setObjectName(name);
    return s;
}

QLabel* textSample(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(arial(9));
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("Change text color"));
    return l;
}

void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

QFrame* whitePanel(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

// The style names the settings keep for a font; empty for a style they cannot hold.
std::optional<QString> fontStyleText(const QFont& font) {
    if (font.underline() || font.strikeOut()) return std::nullopt;
    if (font.bold() && font.italic()) return QStringLiteral("Bold, Italic");
    if (font.bold()) return QStringLiteral("Bold");
    if (font.italic()) return QStringLiteral("Italic");
    return QString();
}

}  // namespace

PrintReportDialog::PrintReportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintRep"));
    setWindowTitle(QStringLiteral("Print report"));
    setFixedSize(451, 301);

    printerCaptionLabel = label(this, QStringLiteral("Printer:"), 8, 8);
    printerCaptionLabel->setObjectName(QStringLiteral("Label1"));
    printerCaptionLabel->setFont(arial(11));
    printerNameLabel = label(this, QString(), 48, 8, 395);
    printerNameLabel->setObjectName(QStringLiteral("Label2"));
    printerNameLabel->setFont(arial(11));

    pageGroup = new QGroupBox(QStringLiteral("Page"), this);
    pageGroup->setObjectName(QStringLiteral("GroupBox2"));
    pageGroup->setGeometry(8, 32, 209, 193);
    Page = whitePanel(pageGroup, QStringLiteral("Page"));
    Page->setFrameShape(QFrame::Box);
    Page->setToolTip(QStringLiteral("View of printed page"));
    PageArea = whitePanel(Page, QStringLiteral("PageArea"));

    // Created from the back to the front: the clickable samples lie over the frames.
    dataGraphFrame = shape(PageArea, QStringLiteral("Frame"));
    gridHorizontalBand = shape(PageArea, QStringLiteral("Shape1"));
    gridVerticalBand = shape(PageArea, QStringLiteral("Shape2"));
    for (PreviewShape* grid : {gridHorizontalBand, gridVerticalBand}) grid->setPenColor(QColor(128, 128, 128));
    signalLineSample = shape(PageArea, QStringLiteral("Line"));
    signalLineSample->setPenWidth(3);
    signalLineSample->setFilled(true);
    signalLineSample->setCursor(Qt::PointingHandCursor);
    signalLineSample->setToolTip(QStringLiteral("Signal line color change"));
    valveGraphFrame = shape(PageArea, QStringLiteral("Frame1"));
    valveLineSample = shape(PageArea, QStringLiteral("Valve"));
    valveLineSample->setFilled(true);
    valveLineSample->setCursor(Qt::PointingHandCursor);
    valveLineSample->setToolTip(QStringLiteral("Valve line color change"));
    pageTitleLabel = new QLabel(QStringLiteral("Quendra"), PageArea);
    pageTitleLabel->setFont(arial(9));
    headerRule = new QFrame(PageArea);
    headerRule->setFrameShape(QFrame::HLine);
    headerRule->setFrameShadow(QFrame::Sunken);
    InfoText = textSample(PageArea, QStringLiteral("InfoText"), QStringLiteral("Info text"));
    ValveText = textSample(PageArea, QStringLiteral("ValveText"), QStringLiteral("Valve text"));
    InfoText->installEventFilter(this);
    ValveText->installEventFilter(this);

    marginsGroup = new QGroupBox(QStringLiteral(" Margins [cm] "), this);
    marginsGroup->setObjectName(QStringLiteral("GroupBox3"));
    marginsGroup->setGeometry(232, 32, 105, 129);
    const QLabel* marginLabels[] = {
        label(marginsGroup, QStringLiteral("Left"), 8, 26), label(marginsGroup, QStringLiteral("Right"), 8, 50),
        label(marginsGroup, QStringLiteral("Top"), 8, 74), label(marginsGroup, QStringLiteral("Bottom"), 8, 98)};
    // The edits stand at 48 unless a label's text needs more room in the font at hand.
    const int editX = besideLabels({marginLabels[0], marginLabels[1], marginLabels[2], marginLabels[3]}, 48);
    leftMarginEdit = marginEdit(marginsGroup, QStringLiteral("Edit1"), editX, 24);
    rightMarginEdit = marginEdit(marginsGroup, QStringLiteral("Edit2"), editX, 48);
    topMarginEdit = marginEdit(marginsGroup, QStringLiteral("Edit3"), editX, 72);
    bottomMarginEdit = marginEdit(marginsGroup, QStringLiteral("Edit4"), editX, 96);

    printRangeGroup = new QGroupBox(QStringLiteral(" Print range "), this);
    printRangeGroup->setObjectName(QStringLiteral("GroupBox1"));
    printRangeGroup->setGeometry(232, 168, 105, 121);
    infoTextCheck = checkBox(printRangeGroup, QStringLiteral("CheckBox3"), QStringLiteral("Info text"), 24);
    valveTextCheck = checkBox(printRangeGroup, QStringLiteral("CheckBox4"), QStringLiteral("Valve text"), 40);
    valveGraphCheck = checkBox(printRangeGroup, QStringLiteral("CheckBox2"), QStringLiteral("Valve graph"), 56);
    dataGraphCheck = checkBox(printRangeGroup, QStringLiteral("CheckBox1"), QStringLiteral("Data graph"), 72);
    drawGridCheck = checkBox(printRangeGroup, QStringLiteral("CheckBox5"), QStringLiteral("Draw grid"), 96);

    peaksPageCheck = new QCheckBox(QStringLiteral("Peaks page"), this);
    peaksPageCheck->setObjectName(QStringLiteral("peaksPageCheck"));
    peaksPageCheck->setGeometry(352, 176, 95, 17);
    peaksPageCheck->setToolTip(
        QStringLiteral("Pages after the report with the method, the calibration and every row of the peak table"));

    PageOrientation = new QGroupBox(QStringLiteral(" Page orientation "), this);
    PageOrientation->setGeometry(8, 232, 113, 57);
    PageOrientationItems = new QButtonGroup(PageOrientation);
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), PageOrientation);
    portrait->setObjectName(QStringLiteral("portraitButton"));
    portrait->setGeometry(8, 16, 100, 17);
    auto* landscape = new QRadioButton(QStringLiteral("Landscape"), PageOrientation);
    landscape->setObjectName(QStringLiteral("landscapeButton"));
    landscape->setGeometry(8, 34, 100, 17);
    PageOrientationItems->addButton(portrait, 0);
    PageOrientationItems->addButton(landscape, 1);
    portrait->setChecked(true);

    lineWidthLabel = label(this, QStringLiteral("Line width"), 128, 236, 56);
    lineWidthLabel->setObjectName(QStringLiteral("Label6"));
    LineWidth = new QSpinBox(this);
    LineWidth->setObjectName(QStringLiteral("LineWidth"));
    LineWidth->setGeometry(besideLabels({lineWidthLabel}, 184), 232, 33, 22);
    LineWidth->setRange(INT_MIN, INT_MAX);

    PageFont = new QLabel(QStringLiteral("Printer font"), this);
    PageFont->setObjectName(QStringLiteral("PageFont"));
    PageFont->setGeometry(352, 40, 89, 41);
    PageFont->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PageFont->setAlignment(Qt::AlignCenter);

    changeFontButton = new QPushButton(QStringLiteral("Change &font"), this);
    changeFontButton->setObjectName(QStringLiteral("Button1"));
    changeFontButton->setGeometry(352, 88, 89, 25);
    printerSetupButton = new QPushButton(QStringLiteral("Printer setup"), this);
    printerSetupButton->setObjectName(QStringLiteral("Button4"));
    printerSetupButton->setGeometry(352, 136, 91, 25);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Button3"));
    cancelButton->setGeometry(352, 232, 89, 25);
    printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setObjectName(QStringLiteral("Button2"));
    printButton->setGeometry(352, 264, 89, 25);
    printButton->setDefault(true);

    readSettings();

    for (QCheckBox* c : {dataGraphCheck, valveGraphCheck, infoTextCheck, valveTextCheck, drawGridCheck})
        connect(c, &QCheckBox::clicked, this, &PrintReportDialog::Refresh);
    connect(PageOrientationItems, &QButtonGroup::idClicked, this, &PrintReportDialog::Refresh);
    for (QLineEdit* e : {leftMarginEdit, rightMarginEdit, topMarginEdit, bottomMarginEdit})
        connect(e, &QLineEdit::textChanged, this, &PrintReportDialog::Refresh);
    connect(signalLineSample, &PreviewShape::mousePressed, this, &PrintReportDialog::onSignalLineSampleClicked);
    connect(valveLineSample, &PreviewShape::mousePressed, this, &PrintReportDialog::onValveLineSampleClicked);
    for (PreviewShape* s : {dataGraphFrame, gridHorizontalBand, gridVerticalBand})
        connect(s, &PreviewShape::mousePressed, this, &PrintReportDialog::onFrameSampleClicked);
    connect(changeFontButton, &QPushButton::clicked, this, &PrintReportDialog::onChangeFontClicked);
    connect(printerSetupButton, &QPushButton::clicked, this, &PrintReportDialog::onPrinterSetupClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &QDialog::accept);

    // The printer takes the stored orientation at once, before anything is printed.
    Refresh();
}

int PrintReportDialog::pageOrientationIndex() const { return std::max(0, PageOrientationItems->checkedId()); }

void PrintReportDialog::setPageOrientationIndex(int index) {
    PageOrientationItems->button(index == 1 ? 1 : 0)->setChecked(true);
}

QColor PrintReportDialog::pageFontColor() const { return PageFont->palette().color(QPalette::WindowText); }

void PrintReportDialog::setPageFontColor(const QColor& color) { setTextColor(PageFont, color); }

void PrintReportDialog::setTextSampleColor(const QColor& color) {
    setTextColor(InfoText, color);
    setTextColor(ValveText, color);
}

void PrintReportDialog::readSettings() {
    const quendra::PageSetup p =
        quendra::readPageSetup(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini"))));
    leftMarginEdit->setText(p.left);
    rightMarginEdit->setText(p.right);
    topMarginEdit->setText(p.top);
    bottomMarginEdit->setText(p.bottom);
    // Only 1 means landscape; anything else is the first item, portrait.
    setPageOrientationIndex(p.orientation);
    LineWidth->setValue(p.report.lineWidth);
    signalLineSample->setPenColor(p.report.lineColor);
    signalLineSample->setBrushColor(p.report.lineColor);
    valveLineSample->setPenColor(p.report.valveColor);
    valveLineSample->setBrushColor(p.report.valveColor);
    PageFont->setFont(p.report.font);
    setPageFontColor(p.report.fontColor);
    dataGraphCheck->setChecked(p.report.dataGraph);
    valveGraphCheck->setChecked(p.report.valveGraph);
    infoTextCheck->setChecked(p.report.infoText);
    valveTextCheck->setChecked(p.report.valveText);
    drawGridCheck->setChecked(p.report.drawGrid);
    peaksPageCheck->setChecked(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini")))
                                   .readBool(kPageSetup, QStringLiteral("Print peaks"), false));
}

void PrintReportDialog::Refresh() {
    QPrinter& printer = quendra::reportPrinter();
    printerNameLabel->setText(quendra::printerDisplayName(printer));
    const bool landscape = pageOrientationIndex() != 0;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    PageWidthCm = paper.width() * 2.54 / printer.logicalDpiX();
    PageHeightCm = paper.height() * 2.54 / printer.logicalDpiY();
    pageGroup->setTitle(QStringLiteral(" Page size: ") + quendra::formatFixedQ(PageWidthCm, 1) + QStringLiteral(" x ") +
                        quendra::formatFixedQ(PageHeightCm, 1) + QStringLiteral(" cm "));

    LeftMarginCm = quendra::numberValue(leftMarginEdit->text());
    RightMarginCm = quendra::numberValue(rightMarginEdit->text());
    TopMarginCm = quendra::numberValue(topMarginEdit->text());
    BottomMarginCm = quendra::numberValue(bottomMarginEdit->text());

    const quendra::PreviewLayout layout =
        quendra::previewLayout(PageWidthCm, PageHeightCm, landscape,
                               {LeftMarginCm, RightMarginCm, TopMarginCm, BottomMarginCm}, pageGroup->size());
    place(Page, layout.page);
    place(PageArea, layout.area);
    const int w = std::max(0, layout.area.width());
    place(pageTitleLabel, QRect(0, 0, w, 11));
    place(headerRule, QRect(0, 12, w, 2));
    place(dataGraphFrame, layout.frame);
    place(signalLineSample, layout.line);
    place(valveGraphFrame, layout.frame1);
    place(valveLineSample, layout.valve);
    place(gridHorizontalBand, layout.shape1);
    place(gridVerticalBand, layout.shape2);
    place(InfoText, QRect(0, layout.infoTextTop, w, 11));
    place(ValveText, QRect(0, layout.valveTextTop, w, 11));

    InfoText->setVisible(infoTextCheck->isChecked());
    ValveText->setVisible(valveTextCheck->isChecked());
    valveGraphFrame->setVisible(valveGraphCheck->isChecked());
    valveLineSample->setVisible(valveGraphCheck->isChecked());
    gridHorizontalBand->setVisible(drawGridCheck->isChecked() && dataGraphCheck->isChecked());
    gridVerticalBand->setVisible(drawGridCheck->isChecked() && dataGraphCheck->isChecked());
    dataGraphFrame->setVisible(dataGraphCheck->isChecked());
    signalLineSample->setVisible(dataGraphCheck->isChecked());
}

void PrintReportDialog::writeSettings(quendra::IniFile& ini) {
    ini.writeBool(kPageSetup, QStringLiteral("Print graph"), dataGraphCheck->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valves"), valveGraphCheck->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print info"), infoTextCheck->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valve text"), valveTextCheck->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print grid"), drawGridCheck->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print peaks"), peaksPageCheck->isChecked());
    ini.writeInteger(kPageSetup, QStringLiteral("Line color"),
                     static_cast<int>(quendra::colorValue(signalLineSample->penColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Valve color"),
                     static_cast<int>(quendra::colorValue(valveLineSample->penColor())));
    const QFont font = PageFont->font();
    ini.writeString(kPageSetup, QStringLiteral("Font name"), font.family());
    ini.writeInteger(kPageSetup, QStringLiteral("Font size"), font.pointSize());
    ini.writeInteger(kPageSetup, QStringLiteral("Font color"), static_cast<int>(quendra::colorValue(pageFontColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Orientation"), pageOrientationIndex());
    ini.writeInteger(kPageSetup, QStringLiteral("Line width"), LineWidth->value());
    // An underlined or struck-out font has no name in the settings: the stored style stays.
    if (const std::optional<QString> style = fontStyleText(font))
        ini.writeString(kPageSetup, QStringLiteral("Font style"), *style);
    ini.writeString(kPageSetup, QStringLiteral("Left"), leftMarginEdit->text());
    ini.writeString(kPageSetup, QStringLiteral("Right"), rightMarginEdit->text());
    ini.writeString(kPageSetup, QStringLiteral("Top"), topMarginEdit->text());
    ini.writeString(kPageSetup, QStringLiteral("Bottom"), bottomMarginEdit->text());
}

void PrintReportDialog::saveSettings() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        writeSettings(ini);
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
}

quendra::ReportSettings PrintReportDialog::reportSettings() const {
    quendra::ReportSettings s;
    s.margins = {LeftMarginCm, RightMarginCm, TopMarginCm, BottomMarginCm};
    s.lineWidth = LineWidth->value();
    s.lineColor = signalLineSample->penColor();
    s.valveColor = valveLineSample->penColor();
    s.frameColor = dataGraphFrame->penColor();
    s.font = PageFont->font();
    s.fontColor = pageFontColor();
    s.dataGraph = dataGraphCheck->isChecked();
    s.valveGraph = valveGraphCheck->isChecked();
    s.infoText = infoTextCheck->isChecked();
    s.valveText = valveTextCheck->isChecked();
    s.drawGrid = drawGridCheck->isChecked();
    s.peaksPage = peaksPageCheck->isChecked();
    return s;
}

void PrintReportDialog::onSignalLineSampleClicked() {
    const QColor c = quendra::dialogs().getColor(this, signalLineSample->penColor());
    signalLineSample->setPenColor(c);
    signalLineSample->setBrushColor(c);
}

void PrintReportDialog::onValveLineSampleClicked() {
    const QColor c = quendra::dialogs().getColor(this, valveLineSample->penColor());
    valveLineSample->setPenColor(c);
    valveLineSample->setBrushColor(c);
}

void PrintReportDialog::onFrameSampleClicked() {
    const QColor c = quendra::dialogs().getColor(this, dataGraphFrame->penColor());
    dataGraphFrame->setPenColor(c);
    valveGraphFrame->setPenColor(c);
}

void PrintReportDialog::onTextSampleClicked() {
    const QColor c = quendra::dialogs().getColor(this, InfoText->palette().color(QPalette::WindowText));
    setTextSampleColor(c);
    setPageFontColor(c);
}

void PrintReportDialog::onChangeFontClicked() {
    PageFont->setFont(quendra::dialogs().getFont(this, PageFont->font()));
    setTextSampleColor(pageFontColor());
}

void PrintReportDialog::onPrinterSetupClicked() {
    QPrinter& printer = quendra::reportPrinter();
    quendra::dialogs().printerSetup(this, printer);
    setPageOrientationIndex(printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    Refresh();
}

void PrintReportDialog::done(int result) {
    // Print, Cancel and the close box all keep what was changed in the dialog.
    saveSettings();
    QDialog::done(result);
}

void PrintReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
}

void PrintReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow())
        Refresh();
    else
        saveSettings();
}

bool PrintReportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == InfoText || watched == ValveText)) {
        onTextSampleClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quendra
