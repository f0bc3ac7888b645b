#include "printwn.h"

#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/numbers.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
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

namespace {

const QString kPageSetup = QStringLiteral("Page setup");

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Preview parts whose sizes come out negative (margins beyond the paper) are shown empty.
void place(QWidget* w, const QRect& r) { w->setGeometry(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height())); }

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

TPrintRep::TPrintRep(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintRep"));
    setWindowTitle(QStringLiteral("Print report"));
    setFixedSize(451, 301);

    Label1 = label(this, QStringLiteral("Printer:"), 8, 8);
    Label1->setFont(arial(11));
    Label2 = label(this, QString(), 48, 8, 395);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(arial(11));

    GroupBox2 = new QGroupBox(QStringLiteral("Page"), this);
    GroupBox2->setGeometry(8, 32, 209, 193);
    Page = whitePanel(GroupBox2, QStringLiteral("Page"));
    Page->setFrameShape(QFrame::Box);
    Page->setToolTip(QStringLiteral("View of printed page"));
    PageArea = whitePanel(Page, QStringLiteral("PageArea"));

    // Created from the back to the front: the clickable samples lie over the frames.
    Frame = shape(PageArea, QStringLiteral("Frame"));
    Shape1 = shape(PageArea, QStringLiteral("Shape1"));
    Shape2 = shape(PageArea, QStringLiteral("Shape2"));
    for (PreviewShape* grid : {Shape1, Shape2}) grid->setPenColor(QColor(128, 128, 128));
    Line = shape(PageArea, QStringLiteral("Line"));
    Line->setPenWidth(3);
    Line->setFilled(true);
    Line->setCursor(Qt::PointingHandCursor);
    Line->setToolTip(QStringLiteral("Signal line color change"));
    Frame1 = shape(PageArea, QStringLiteral("Frame1"));
    Valve = shape(PageArea, QStringLiteral("Valve"));
    Valve->setFilled(true);
    Valve->setCursor(Qt::PointingHandCursor);
    Valve->setToolTip(QStringLiteral("Valve line color change"));
    Label3 = new QLabel(QStringLiteral("Quendra"), PageArea);
    Label3->setFont(arial(9));
    Bevel1 = new QFrame(PageArea);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    InfoText = textSample(PageArea, QStringLiteral("InfoText"), QStringLiteral("Info text"));
    ValveText = textSample(PageArea, QStringLiteral("ValveText"), QStringLiteral("Valve text"));
    InfoText->installEventFilter(this);
    ValveText->installEventFilter(this);

    GroupBox3 = new QGroupBox(QStringLiteral(" Margins [cm] "), this);
    GroupBox3->setGeometry(232, 32, 105, 129);
    const QLabel* marginLabels[] = {label(GroupBox3, QStringLiteral("Left"), 8, 26),
                                    label(GroupBox3, QStringLiteral("Right"), 8, 50),
                                    label(GroupBox3, QStringLiteral("Top"), 8, 74),
                                    label(GroupBox3, QStringLiteral("Bottom"), 8, 98)};
    // The edits stand at 48 unless a label's text needs more room in the font at hand.
    const int editX = besideLabels({marginLabels[0], marginLabels[1], marginLabels[2], marginLabels[3]}, 48);
    Edit1 = marginEdit(GroupBox3, QStringLiteral("Edit1"), editX, 24);
    Edit2 = marginEdit(GroupBox3, QStringLiteral("Edit2"), editX, 48);
    Edit3 = marginEdit(GroupBox3, QStringLiteral("Edit3"), editX, 72);
    Edit4 = marginEdit(GroupBox3, QStringLiteral("Edit4"), editX, 96);

    GroupBox1 = new QGroupBox(QStringLiteral(" Print range "), this);
    GroupBox1->setGeometry(232, 168, 105, 121);
    CheckBox3 = checkBox(GroupBox1, QStringLiteral("CheckBox3"), QStringLiteral("Info text"), 24);
    CheckBox4 = checkBox(GroupBox1, QStringLiteral("CheckBox4"), QStringLiteral("Valve text"), 40);
    CheckBox2 = checkBox(GroupBox1, QStringLiteral("CheckBox2"), QStringLiteral("Valve graph"), 56);
    CheckBox1 = checkBox(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("Data graph"), 72);
    CheckBox5 = checkBox(GroupBox1, QStringLiteral("CheckBox5"), QStringLiteral("Draw grid"), 96);

    peaksPageCheck = new QCheckBox(QStringLiteral("Peaks page"), this);
    peaksPageCheck->setObjectName(QStringLiteral("peaksPageCheck"));
    peaksPageCheck->setGeometry(352, 176, 95, 17);
    peaksPageCheck->setToolTip(QStringLiteral("A second page with the peak table and the calibration"));

    PageOrientation = new QGroupBox(QStringLiteral(" Page orientation "), this);
    PageOrientation->setGeometry(8, 232, 113, 57);
    PageOrientationItems = new QButtonGroup(PageOrientation);
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), PageOrientation);
    portrait->setGeometry(8, 16, 100, 17);
    auto* landscape = new QRadioButton(QStringLiteral("Landscape"), PageOrientation);
    landscape->setGeometry(8, 34, 100, 17);
    PageOrientationItems->addButton(portrait, 0);
    PageOrientationItems->addButton(landscape, 1);
    portrait->setChecked(true);

    Label6 = label(this, QStringLiteral("Line width"), 128, 236, 56);
    LineWidth = new QSpinBox(this);
    LineWidth->setObjectName(QStringLiteral("LineWidth"));
    LineWidth->setGeometry(besideLabels({Label6}, 184), 232, 33, 22);
    LineWidth->setRange(INT_MIN, INT_MAX);

    PageFont = new QLabel(QStringLiteral("Printer font"), this);
    PageFont->setObjectName(QStringLiteral("PageFont"));
    PageFont->setGeometry(352, 40, 89, 41);
    PageFont->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PageFont->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton(QStringLiteral("Change &font"), this);
    Button1->setGeometry(352, 88, 89, 25);
    Button4 = new QPushButton(QStringLiteral("Printer setup"), this);
    Button4->setGeometry(352, 136, 91, 25);
    Button3 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button3->setGeometry(352, 232, 89, 25);
    Button2 = new QPushButton(QStringLiteral("&Print"), this);
    Button2->setGeometry(352, 264, 89, 25);
    Button2->setDefault(true);

    FormCreate();

    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        connect(c, &QCheckBox::clicked, this, &TPrintRep::Refresh);
    connect(PageOrientationItems, &QButtonGroup::idClicked, this, &TPrintRep::Refresh);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) connect(e, &QLineEdit::textChanged, this, &TPrintRep::Refresh);
    connect(Line, &PreviewShape::mousePressed, this, &TPrintRep::LineMouseDown);
    connect(Valve, &PreviewShape::mousePressed, this, &TPrintRep::ValveMouseDown);
    for (PreviewShape* s : {Frame, Shape1, Shape2}) connect(s, &PreviewShape::mousePressed, this, &TPrintRep::FrameMouseDown);
    connect(Button1, &QPushButton::clicked, this, &TPrintRep::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TPrintRep::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);

    // The printer takes the stored orientation at once, before anything is printed.
    Refresh();
}

int TPrintRep::pageOrientationIndex() const { return std::max(0, PageOrientationItems->checkedId()); }

void TPrintRep::setPageOrientationIndex(int index) { PageOrientationItems->button(index == 1 ? 1 : 0)->setChecked(true); }

QColor TPrintRep::pageFontColor() const { return PageFont->palette().color(QPalette::WindowText); }

void TPrintRep::setPageFontColor(const QColor& color) { setTextColor(PageFont, color); }

void TPrintRep::setTextSampleColor(const QColor& color) {
    setTextColor(InfoText, color);
    setTextColor(ValveText, color);
}

void TPrintRep::FormCreate() {
    const quendra::PageSetup p =
        quendra::readPageSetup(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini"))));
    Edit1->setText(p.left);
    Edit2->setText(p.right);
    Edit3->setText(p.top);
    Edit4->setText(p.bottom);
    // Only 1 means landscape; anything else is the first item, portrait.
    setPageOrientationIndex(p.orientation);
    LineWidth->setValue(p.report.lineWidth);
    Line->setPenColor(p.report.lineColor);
    Line->setBrushColor(p.report.lineColor);
    Valve->setPenColor(p.report.valveColor);
    Valve->setBrushColor(p.report.valveColor);
    PageFont->setFont(p.report.font);
    setPageFontColor(p.report.fontColor);
    CheckBox1->setChecked(p.report.dataGraph);
    CheckBox2->setChecked(p.report.valveGraph);
    CheckBox3->setChecked(p.report.infoText);
    CheckBox4->setChecked(p.report.valveText);
    CheckBox5->setChecked(p.report.drawGrid);
    peaksPageCheck->setChecked(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini")))
                                   .readBool(kPageSetup, QStringLiteral("Print peaks"), false));
}

void TPrintRep::Refresh() {
    QPrinter& printer = quendra::reportPrinter();
    Label2->setText(quendra::printerDisplayName(printer));
    const bool landscape = pageOrientationIndex() != 0;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    PageWidthCm = paper.width() * 2.54 / printer.logicalDpiX();
    PageHeightCm = paper.height() * 2.54 / printer.logicalDpiY();
    GroupBox2->setTitle(QStringLiteral(" Page size: ") + quendra::formatFixedQ(PageWidthCm, 1) + QStringLiteral(" x ") +
                        quendra::formatFixedQ(PageHeightCm, 1) + QStringLiteral(" cm "));

    LeftMarginCm = quendra::numberValue(Edit1->text());
    RightMarginCm = quendra::numberValue(Edit2->text());
    TopMarginCm = quendra::numberValue(Edit3->text());
    BottomMarginCm = quendra::numberValue(Edit4->text());

    const quendra::PreviewLayout layout =
        quendra::previewLayout(PageWidthCm, PageHeightCm, landscape,
                               {LeftMarginCm, RightMarginCm, TopMarginCm, BottomMarginCm}, GroupBox2->size());
    place(Page, layout.page);
    place(PageArea, layout.area);
    const int w = std::max(0, layout.area.width());
    place(Label3, QRect(0, 0, w, 11));
    place(Bevel1, QRect(0, 12, w, 2));
    place(Frame, layout.frame);
    place(Line, layout.line);
    place(Frame1, layout.frame1);
    place(Valve, layout.valve);
    place(Shape1, layout.shape1);
    place(Shape2, layout.shape2);
    place(InfoText, QRect(0, layout.infoTextTop, w, 11));
    place(ValveText, QRect(0, layout.valveTextTop, w, 11));

    InfoText->setVisible(CheckBox3->isChecked());
    ValveText->setVisible(CheckBox4->isChecked());
    Frame1->setVisible(CheckBox2->isChecked());
    Valve->setVisible(CheckBox2->isChecked());
    Shape1->setVisible(CheckBox5->isChecked() && CheckBox1->isChecked());
    Shape2->setVisible(CheckBox5->isChecked() && CheckBox1->isChecked());
    Frame->setVisible(CheckBox1->isChecked());
    Line->setVisible(CheckBox1->isChecked());
}

void TPrintRep::writeSettings(quendra::IniFile& ini) {
    ini.writeBool(kPageSetup, QStringLiteral("Print graph"), CheckBox1->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valves"), CheckBox2->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print info"), CheckBox3->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print valve text"), CheckBox4->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print grid"), CheckBox5->isChecked());
    ini.writeBool(kPageSetup, QStringLiteral("Print peaks"), peaksPageCheck->isChecked());
    ini.writeInteger(kPageSetup, QStringLiteral("Line color"), static_cast<int>(quendra::colorValue(Line->penColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Valve color"), static_cast<int>(quendra::colorValue(Valve->penColor())));
    const QFont font = PageFont->font();
    ini.writeString(kPageSetup, QStringLiteral("Font name"), font.family());
    ini.writeInteger(kPageSetup, QStringLiteral("Font size"), font.pointSize());
    ini.writeInteger(kPageSetup, QStringLiteral("Font color"), static_cast<int>(quendra::colorValue(pageFontColor())));
    ini.writeInteger(kPageSetup, QStringLiteral("Orientation"), pageOrientationIndex());
    ini.writeInteger(kPageSetup, QStringLiteral("Line width"), LineWidth->value());
    // An underlined or struck-out font has no name in the settings: the stored style stays.
    if (const std::optional<QString> style = fontStyleText(font))
        ini.writeString(kPageSetup, QStringLiteral("Font style"), *style);
    ini.writeString(kPageSetup, QStringLiteral("Left"), Edit1->text());
    ini.writeString(kPageSetup, QStringLiteral("Right"), Edit2->text());
    ini.writeString(kPageSetup, QStringLiteral("Top"), Edit3->text());
    ini.writeString(kPageSetup, QStringLiteral("Bottom"), Edit4->text());
}

void TPrintRep::FormDeactivate() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        writeSettings(ini);
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
}

quendra::ReportSettings TPrintRep::reportSettings() const {
    quendra::ReportSettings s;
    s.margins = {LeftMarginCm, RightMarginCm, TopMarginCm, BottomMarginCm};
    s.lineWidth = LineWidth->value();
    s.lineColor = Line->penColor();
    s.valveColor = Valve->penColor();
    s.frameColor = Frame->penColor();
    s.font = PageFont->font();
    s.fontColor = pageFontColor();
    s.dataGraph = CheckBox1->isChecked();
    s.valveGraph = CheckBox2->isChecked();
    s.infoText = CheckBox3->isChecked();
    s.valveText = CheckBox4->isChecked();
    s.drawGrid = CheckBox5->isChecked();
    s.peaksPage = peaksPageCheck->isChecked();
    return s;
}

void TPrintRep::LineMouseDown() {
    const QColor c = quendra::dialogs().getColor(this, Line->penColor());
    Line->setPenColor(c);
    Line->setBrushColor(c);
}

void TPrintRep::ValveMouseDown() {
    const QColor c = quendra::dialogs().getColor(this, Valve->penColor());
    Valve->setPenColor(c);
    Valve->setBrushColor(c);
}

void TPrintRep::FrameMouseDown() {
    const QColor c = quendra::dialogs().getColor(this, Frame->penColor());
    Frame->setPenColor(c);
    Frame1->setPenColor(c);
}

void TPrintRep::InfoTextClick() {
    const QColor c = quendra::dialogs().getColor(this, InfoText->palette().color(QPalette::WindowText));
    setTextSampleColor(c);
    setPageFontColor(c);
}

void TPrintRep::Button1Click() {
    PageFont->setFont(quendra::dialogs().getFont(this, PageFont->font()));
    setTextSampleColor(pageFontColor());
}

void TPrintRep::Button4Click() {
    QPrinter& printer = quendra::reportPrinter();
    quendra::dialogs().printerSetup(this, printer);
    setPageOrientationIndex(printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    Refresh();
}

void TPrintRep::done(int result) {
    // Print, Cancel and the close box all keep what was changed in the dialog.
    FormDeactivate();
    QDialog::done(result);
}

void TPrintRep::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
}

void TPrintRep::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow())
        Refresh();
    else
        FormDeactivate();
}

bool TPrintRep::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == InfoText || watched == ValveText)) {
        InfoTextClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
