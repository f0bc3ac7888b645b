#include "report/print_report_dialog.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/settings_location.h"
#include "dialogs/named_widgets.h"
#include "dialogs/operator_dialogs.h"
#include "dialogs/placement.h"
#include "graph/graph_colors.h"
#include "report/page_setup.h"
#include "report/preview_shape.h"
#include "report/report_printer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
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
void placeInPreview(QWidget* w, const QRect& r) {
    w->setGeometry(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height()));
}

// A label at least `w` wide, and as wide as its text needs in the font it is shown in.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 40) {
    QLabel* l = namedLabel(parent, QString(), text);
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), 16);
    return l;
}

// The right end of the widest of `labels`, plus a small gap: where a control beside them may start.
int besideLabels(std::initializer_list<const QLabel*> labels, int atLeast) {
    int x = atLeast;
    for (const QLabel* l : labels) x = std::max(x, l->geometry().right() + 5);
    return x;
}

QLineEdit* marginEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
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
    l->setToolTip(QCoreApplication::translate("quendra::PrintReportDialog", "Change text color"));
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
    setWindowTitle(tr("Print report"));
    setFixedSize(451, 301);
    buildControls();
    readSettings();
    connectControls();
    // The printer takes the stored orientation at once, before anything is printed.
    refresh();
}

void PrintReportDialog::buildControls() {
    // The labels are as wide as their texts need in the font at hand (at least as designed), and
    // the controls beside them start where the widest ends.
    printerCaptionLabel_ = label(this, tr("Printer:"), 8, 8);
    printerCaptionLabel_->setObjectName(QStringLiteral("Label1"));
    printerCaptionLabel_->setFont(arial(11));
    printerNameLabel_ = label(this, QString(), 48, 8, 395);
    printerNameLabel_->setObjectName(QStringLiteral("Label2"));
    printerNameLabel_->setFont(arial(11));

    pageGroup_ = new QGroupBox(tr("Page"), this);
    pageGroup_->setObjectName(QStringLiteral("GroupBox2"));
    page_ = whitePanel(pageGroup_, QStringLiteral("Page"));
    page_->setFrameShape(QFrame::Box);
    page_->setToolTip(tr("View of printed page"));
    pageArea_ = whitePanel(page_, QStringLiteral("PageArea"));

    // Created from the back to the front: the clickable samples lie over the frames.
    dataGraphFrame_ = shape(pageArea_, QStringLiteral("Frame"));
    gridHorizontalBand_ = shape(pageArea_, QStringLiteral("Shape1"));
    gridVerticalBand_ = shape(pageArea_, QStringLiteral("Shape2"));
    for (PreviewShape* grid : {gridHorizontalBand_, gridVerticalBand_}) grid->setPenColor(QColor(128, 128, 128));
    signalLineSample_ = shape(pageArea_, QStringLiteral("Line"));
    signalLineSample_->setPenWidth(3);
    signalLineSample_->setFilled(true);
    signalLineSample_->setCursor(Qt::PointingHandCursor);
    signalLineSample_->setToolTip(tr("Signal line color change"));
    valveGraphFrame_ = shape(pageArea_, QStringLiteral("Frame1"));
    valveLineSample_ = shape(pageArea_, QStringLiteral("Valve"));
    valveLineSample_->setFilled(true);
    valveLineSample_->setCursor(Qt::PointingHandCursor);
    valveLineSample_->setToolTip(tr("Valve line color change"));
    pageTitleLabel_ = new QLabel(QStringLiteral("Quendra"), pageArea_);
    pageTitleLabel_->setObjectName(QStringLiteral("PageTitle"));
    pageTitleLabel_->setFont(arial(9));
    headerRule_ = new QFrame(pageArea_);
    headerRule_->setFrameShape(QFrame::HLine);
    headerRule_->setFrameShadow(QFrame::Sunken);
    infoTextSample_ = textSample(pageArea_, QStringLiteral("InfoText"), tr("Info text"));
    valveTextSample_ = textSample(pageArea_, QStringLiteral("ValveText"), tr("Valve text"));
    infoTextSample_->installEventFilter(this);
    valveTextSample_->installEventFilter(this);

    marginsGroup_ = new QGroupBox(tr(" Margins [cm] "), this);
    marginsGroup_->setObjectName(QStringLiteral("GroupBox3"));
    const QLabel* marginLabels[] = {label(marginsGroup_, tr("Left"), 8, 26), label(marginsGroup_, tr("Right"), 8, 50),
                                    label(marginsGroup_, tr("Top"), 8, 74), label(marginsGroup_, tr("Bottom"), 8, 98)};
    leftMarginEdit_ = marginEdit(marginsGroup_, QStringLiteral("Edit1"));
    rightMarginEdit_ = marginEdit(marginsGroup_, QStringLiteral("Edit2"));
    topMarginEdit_ = marginEdit(marginsGroup_, QStringLiteral("Edit3"));
    bottomMarginEdit_ = marginEdit(marginsGroup_, QStringLiteral("Edit4"));

    printRangeGroup_ = new QGroupBox(tr(" Print range "), this);
    printRangeGroup_->setObjectName(QStringLiteral("GroupBox1"));
    infoTextCheck_ = checkBox(printRangeGroup_, QStringLiteral("CheckBox3"), tr("Info text"));
    valveTextCheck_ = checkBox(printRangeGroup_, QStringLiteral("CheckBox4"), tr("Valve text"));
    valveGraphCheck_ = checkBox(printRangeGroup_, QStringLiteral("CheckBox2"), tr("Valve graph"));
    dataGraphCheck_ = checkBox(printRangeGroup_, QStringLiteral("CheckBox1"), tr("Data graph"));
    drawGridCheck_ = checkBox(printRangeGroup_, QStringLiteral("CheckBox5"), tr("Draw grid"));

    peaksPageCheck_ = checkBox(this, QStringLiteral("peaksPageCheck"), tr("Peaks page"));
    peaksPageCheck_->setToolTip(
        tr("Pages after the report with the method, the calibration and every row of the peak table"));

    orientationGroup_ = new QGroupBox(tr(" Page orientation "), this);
    orientationGroup_->setObjectName(QStringLiteral("PageOrientation"));
    orientationButtons_ = new QButtonGroup(orientationGroup_);
    auto* portrait = new QRadioButton(tr("Portrait"), orientationGroup_);
    portrait->setObjectName(QStringLiteral("portraitButton"));
    auto* landscape = new QRadioButton(tr("Landscape"), orientationGroup_);
    landscape->setObjectName(QStringLiteral("landscapeButton"));
    orientationButtons_->addButton(portrait, 0);
    orientationButtons_->addButton(landscape, 1);
    portrait->setChecked(true);

    lineWidthLabel_ = label(this, tr("Line width"), 128, 236, 56);
    lineWidthLabel_->setObjectName(QStringLiteral("Label6"));
    lineWidthSpin_ = new QSpinBox(this);
    lineWidthSpin_->setObjectName(QStringLiteral("LineWidth"));
    lineWidthLabel_->setBuddy(lineWidthSpin_);
    lineWidthSpin_->setRange(INT_MIN, INT_MAX);

    printerFontSample_ = new QLabel(tr("Printer font"), this);
    printerFontSample_->setObjectName(QStringLiteral("PageFont"));
    printerFontSample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    printerFontSample_->setAlignment(Qt::AlignCenter);

    changeFontButton_ = button(this, QStringLiteral("Button1"), tr("Change &font"));
    printerSetupButton_ = button(this, QStringLiteral("Button4"), tr("Printer setup"));
    cancelButton_ = button(this, QStringLiteral("Button3"), tr("&Cancel"));
    printButton_ = button(this, QStringLiteral("Button2"), tr("&Print"));
    printButton_->setDefault(true);

    // The edits stand at 48 unless a label's text needs more room in the font at hand; the line
    // width at 184 likewise. The preview inside the page group follows the paper (refresh).
    const int marginEditX = besideLabels({marginLabels[0], marginLabels[1], marginLabels[2], marginLabels[3]}, 48);
    place({
        {pageGroup_, 8, 32, 209, 193},
        {marginsGroup_, 232, 32, 105, 129},
        {leftMarginEdit_, marginEditX, 24, 41, 21},
        {rightMarginEdit_, marginEditX, 48, 41, 21},
        {topMarginEdit_, marginEditX, 72, 41, 21},
        {bottomMarginEdit_, marginEditX, 96, 41, 21},
        {printRangeGroup_, 232, 168, 105, 121},
        {infoTextCheck_, 8, 24, 92, 17},
        {valveTextCheck_, 8, 40, 92, 17},
        {valveGraphCheck_, 8, 56, 92, 17},
        {dataGraphCheck_, 8, 72, 92, 17},
        {drawGridCheck_, 8, 96, 92, 17},
        {peaksPageCheck_, 352, 176, 95, 17},
        {orientationGroup_, 8, 232, 113, 57},
        {portrait, 8, 16, 100, 17},
        {landscape, 8, 34, 100, 17},
        {lineWidthSpin_, besideLabels({lineWidthLabel_}, 184), 232, 33, 22},
        {printerFontSample_, 352, 40, 89, 41},
        {changeFontButton_, 352, 88, 89, 25},
        {printerSetupButton_, 352, 136, 91, 25},
        {cancelButton_, 352, 232, 89, 25},
        {printButton_, 352, 264, 89, 25},
    });
}

void PrintReportDialog::connectControls() {
    for (QCheckBox* c : {dataGraphCheck_, valveGraphCheck_, infoTextCheck_, valveTextCheck_, drawGridCheck_})
        connect(c, &QCheckBox::clicked, this, &PrintReportDialog::refresh);
    connect(orientationButtons_, &QButtonGroup::idClicked, this, &PrintReportDialog::refresh);
    for (QLineEdit* e : {leftMarginEdit_, rightMarginEdit_, topMarginEdit_, bottomMarginEdit_})
        connect(e, &QLineEdit::textChanged, this, &PrintReportDialog::refresh);
    connect(signalLineSample_, &PreviewShape::mousePressed, this, &PrintReportDialog::onSignalLineSampleClicked);
    connect(valveLineSample_, &PreviewShape::mousePressed, this, &PrintReportDialog::onValveLineSampleClicked);
    for (PreviewShape* s : {dataGraphFrame_, gridHorizontalBand_, gridVerticalBand_})
        connect(s, &PreviewShape::mousePressed, this, &PrintReportDialog::onFrameSampleClicked);
    connect(changeFontButton_, &QPushButton::clicked, this, &PrintReportDialog::onChangeFontClicked);
    connect(printerSetupButton_, &QPushButton::clicked, this, &PrintReportDialog::onPrinterSetupClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton_, &QPushButton::clicked, this, &QDialog::accept);
}

int PrintReportDialog::pageOrientationIndex() const { return std::max(0, orientationButtons_->checkedId()); }

void PrintReportDialog::setPageOrientationIndex(int index) {
    orientationButtons_->button(index == 1 ? 1 : 0)->setChecked(true);
}

QColor PrintReportDialog::pageFontColor() const { return printerFontSample_->palette().color(QPalette::WindowText); }

void PrintReportDialog::setPageFontColor(const QColor& color) { setTextColor(printerFontSample_, color); }

void PrintReportDialog::setTextSampleColor(const QColor& color) {
    setTextColor(infoTextSample_, color);
    setTextColor(valveTextSample_, color);
}

void PrintReportDialog::readSettings() {
    const PageSetup p = readPageSetup(IniFile(settingsFilePath(QStringLiteral("quendra.ini"))));
    leftMarginEdit_->setText(p.left);
    rightMarginEdit_->setText(p.right);
    topMarginEdit_->setText(p.top);
    bottomMarginEdit_->setText(p.bottom);
    // Only 1 means landscape; anything else is the first item, portrait.
    setPageOrientationIndex(p.orientation);
    lineWidthSpin_->setValue(p.report.lineWidth);
    signalLineSample_->setPenColor(p.report.lineColor);
    signalLineSample_->setBrushColor(p.report.lineColor);
    valveLineSample_->setPenColor(p.report.valveColor);
    valveLineSample_->setBrushColor(p.report.valveColor);
    printerFontSample_->setFont(p.report.font);
    setPageFontColor(p.report.fontColor);
    dataGraphCheck_->setChecked(p.report.dataGraph);
    valveGraphCheck_->setChecked(p.report.valveGraph);
    infoTextCheck_->setChecked(p.report.infoText);
    valveTextCheck_->setChecked(p.report.valveText);
    drawGridCheck_->setChecked(p.report.drawGrid);
    peaksPageCheck_->setChecked(IniFile(settingsFilePath(QStringLiteral("quendra.ini")))
                                    .readBool(kPageSetup, QStringLiteral("Print peaks"), false));
}

void PrintReportDialog::refresh() {
    QPrinter& printer = reportPrinter();
    printerNameLabel_->setText(printerDisplayName(printer));
    const bool landscape = pageOrientationIndex() != 0;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    pageWidthCm_ = paper.width() * 2.54 / printer.logicalDpiX();
    pageHeightCm_ = paper.height() * 2.54 / printer.logicalDpiY();
    pageGroup_->setTitle(
        tr(" Page size: %1 x %2 cm ").arg(formatFixedQ(pageWidthCm_, 1), formatFixedQ(pageHeightCm_, 1)));

    margins_.left = numberValue(leftMarginEdit_->text());
    margins_.right = numberValue(rightMarginEdit_->text());
    margins_.top = numberValue(topMarginEdit_->text());
    margins_.bottom = numberValue(bottomMarginEdit_->text());

    const PreviewLayout layout = previewLayout(pageWidthCm_, pageHeightCm_, landscape, margins_, pageGroup_->size());
    placeInPreview(page_, layout.page);
    placeInPreview(pageArea_, layout.area);
    const int w = std::max(0, layout.area.width());
    placeInPreview(pageTitleLabel_, QRect(0, 0, w, 11));
    placeInPreview(headerRule_, QRect(0, 12, w, 2));
    placeInPreview(dataGraphFrame_, layout.frame);
    placeInPreview(signalLineSample_, layout.line);
    placeInPreview(valveGraphFrame_, layout.frame1);
    placeInPreview(valveLineSample_, layout.valve);
    placeInPreview(gridHorizontalBand_, layout.shape1);
    placeInPreview(gridVerticalBand_, layout.shape2);
    placeInPreview(infoTextSample_, QRect(0, layout.infoTextTop, w, 11));
    placeInPreview(valveTextSample_, QRect(0, layout.valveTextTop, w, 11));

    infoTextSample_->setVisible(infoTextCheck_->isChecked());
    valveTextSample_->setVisible(valveTextCheck_->isChecked());
    valveGraphFrame_->setVisible(valveGraphCheck_->isChecked());
    valveLineSample_->setVisible(valveGraphCheck_->isChecked());
    gridHorizontalBand_->setVisible(drawGridCheck_->isChecked() && dataGraphCheck_->isChecked());
    gridVerticalBand_->setVisible(drawGridCheck_->isChecked() && dataGraphCheck_->isChecked());
    dataGraphFrame_->setVisible(dataGraphCheck_->isChecked());
    signalLineSample_->setVisible(dataGraphCheck_->isChecked());
}

void PrintReportDialog::writeSettings(IniFile& ini) {
    ini.writeBool(kPageSetup, QStringLiteral("Print graph"), dataGraphCheck_->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valves"), valveGraphCheck_->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print info"), infoTextCheck_->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valve text"), valveTextCheck_->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print grid"), drawGridCheck_->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print peaks"), peaksPageCheck_->isChecked());
    ini.writeInteger(kPageSetup, QStringLiteral("Line color"),
                     static_cast<int>(colorValue(signalLineSample_->penColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Valve color"),
                     static_cast<int>(colorValue(valveLineSample_->penColor())));
    const QFont font = printerFontSample_->font();
    ini.writeString(kPageSetup, QStringLiteral("Font name"), font.family());
    ini.writeInteger(kPageSetup, QStringLiteral("Font size"), font.pointSize());
    ini.writeInteger(kPageSetup, QStringLiteral("Font color"), static_cast<int>(colorValue(pageFontColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Orientation"), pageOrientationIndex());
    ini.writeInteger(kPageSetup, QStringLiteral("Line width"), lineWidthSpin_->value());
    // An underlined or struck-out font has no name in the settings: the stored style stays.
    if (const std::optional<QString> style = fontStyleText(font))
        ini.writeString(kPageSetup, QStringLiteral("Font style"), *style);
    ini.writeString(kPageSetup, QStringLiteral("Left"), leftMarginEdit_->text());
    ini.writeString(kPageSetup, QStringLiteral("Right"), rightMarginEdit_->text());
    ini.writeString(kPageSetup, QStringLiteral("Top"), topMarginEdit_->text());
    ini.writeString(kPageSetup, QStringLiteral("Bottom"), bottomMarginEdit_->text());
}

void PrintReportDialog::saveSettings() {
    IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        writeSettings(ini);
        ini.close();
    } catch (const SettingsWriteError& error) {
        dialogs().showError(this, error.text());
    }
}

ReportSettings PrintReportDialog::reportSettings() const {
    ReportSettings s;
    s.margins = margins_;
    s.lineWidth = lineWidthSpin_->value();
    s.lineColor = signalLineSample_->penColor();
    s.valveColor = valveLineSample_->penColor();
    s.frameColor = dataGraphFrame_->penColor();
    s.font = printerFontSample_->font();
    s.fontColor = pageFontColor();
    s.dataGraph = dataGraphCheck_->isChecked();
    s.valveGraph = valveGraphCheck_->isChecked();
    s.infoText = infoTextCheck_->isChecked();
    s.valveText = valveTextCheck_->isChecked();
    s.drawGrid = drawGridCheck_->isChecked();
    s.peaksPage = peaksPageCheck_->isChecked();
    return s;
}

void PrintReportDialog::onSignalLineSampleClicked() {
    const QColor c = dialogs().getColor(this, signalLineSample_->penColor());
    signalLineSample_->setPenColor(c);
    signalLineSample_->setBrushColor(c);
}

void PrintReportDialog::onValveLineSampleClicked() {
    const QColor c = dialogs().getColor(this, valveLineSample_->penColor());
    valveLineSample_->setPenColor(c);
    valveLineSample_->setBrushColor(c);
}

void PrintReportDialog::onFrameSampleClicked() {
    const QColor c = dialogs().getColor(this, dataGraphFrame_->penColor());
    dataGraphFrame_->setPenColor(c);
    valveGraphFrame_->setPenColor(c);
}

void PrintReportDialog::onTextSampleClicked() {
    const QColor c = dialogs().getColor(this, infoTextSample_->palette().color(QPalette::WindowText));
    setTextSampleColor(c);
    setPageFontColor(c);
}

void PrintReportDialog::onChangeFontClicked() {
    printerFontSample_->setFont(dialogs().getFont(this, printerFontSample_->font()));
    setTextSampleColor(pageFontColor());
}

void PrintReportDialog::onPrinterSetupClicked() {
    QPrinter& printer = reportPrinter();
    dialogs().printerSetup(this, printer);
    setPageOrientationIndex(printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    refresh();
}

void PrintReportDialog::done(int result) {
    // Print, Cancel and the close box all keep what was changed in the dialog.
    saveSettings();
    QDialog::done(result);
}

void PrintReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

void PrintReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow())
        refresh();
    else
        saveSettings();
}

bool PrintReportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == infoTextSample_ || watched == valveTextSample_)) {
        onTextSampleClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quendra
