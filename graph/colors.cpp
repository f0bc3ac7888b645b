#include "colors.h"

#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
#include "graph/pixel_path.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kColors = QStringLiteral("Colors");
const QString kValvesKey = QStringLiteral("Valves");
const QString kValveBkgKey = QStringLiteral("Valve Bkg");
const QString kSignalKey = QStringLiteral("Capacitance");
const QString kCurrentKey = QStringLiteral("Potential");
const QString kPumpKey = QStringLiteral("Pump");
const QString kBkgKey = QStringLiteral("Bkg");

template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace

ColorShape::ColorShape(QWidget* parent, bool filled) : QWidget(parent), filled_(filled) {}

void ColorShape::setPenColor(const QColor& color) {
    if (pen_ == color) return;
    pen_ = color;
    update();
}

void ColorShape::setBrushColor(const QColor& color) {
    if (brush_ == color) return;
    brush_ = color;
    update();
}

void ColorShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (filled_) painter.fillRect(rect(), brush_);
    painter.setPen(quendra::pixelPen(pen_));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

TGColor::TGColor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GColor"));
    setWindowTitle(QStringLiteral("Graph colors"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(381, 324);

    auto button = [](QWidget* parent, const QString& name, const QString& caption, int x, int y) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return place(b, x, y, 105, 25);
    };
    auto shape = [](QWidget* parent, const QString& name, bool filled, int x, int y, int w, int h) {
        auto* s = new ColorShape(parent, filled);
        s->setObjectName(name);
        return place(s, x, y, w, h);
    };

    GroupBox1 = place(new QGroupBox(QStringLiteral("Valve graph"), this), 8, 8, 281, 97);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Shape1 = shape(GroupBox1, QStringLiteral("Shape1"), true, 8, 32, 145, 33);
    Shape3 = shape(GroupBox1, QStringLiteral("Shape3"), false, 8, 56, 145, 1);
    Shape4 = shape(GroupBox1, QStringLiteral("Shape4"), false, 32, 41, 17, 16);
    Button2 = button(GroupBox1, QStringLiteral("Button2"), QStringLiteral("Valve line color"), 168, 24);
    Button3 = button(GroupBox1, QStringLiteral("Button3"), QStringLiteral("Background color"), 168, 56);

    GroupBox2 = place(new QGroupBox(QStringLiteral("Main graph"), this), 8, 120, 281, 193);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Shape2 = shape(GroupBox2, QStringLiteral("Shape2"), true, 8, 24, 145, 153);
    Shape5 = shape(GroupBox2, QStringLiteral("Shape5"), false, 8, 160, 145, 2);
    Shape6 = shape(GroupBox2, QStringLiteral("Shape6"), false, 112, 56, 2, 105);
    Shape7 = shape(GroupBox2, QStringLiteral("Shape7"), false, 8, 104, 145, 1);
    Shape9 = shape(GroupBox2, QStringLiteral("Shape9"), false, 8, 136, 145, 1);
    Button8 = button(GroupBox2, QStringLiteral("Button8"), QStringLiteral("Background color"), 168, 32);
    Button5 = button(GroupBox2, QStringLiteral("Button5"), QStringLiteral("Current line color"), 168, 88);
    Button7 = button(GroupBox2, QStringLiteral("Button7"), QStringLiteral("Pump line color"), 168, 120);
    Button4 = button(GroupBox2, QStringLiteral("Button4"), QStringLiteral("Signal line color"), 168, 152);

    Button1 = place(new QPushButton(QStringLiteral("&Close"), this), 296, 288, 75, 25);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, &TGColor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TGColor::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TGColor::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TGColor::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TGColor::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &TGColor::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TGColor::Button8Click);

    FormCreate();
    FormPaint();
}

quendra::GraphColors TGColor::colors() const {
    quendra::GraphColors c;
    c.ValveLine = ValveLineColor;
    c.ValveBkg = ValveBkgColor;
    c.SignalLine = SignalLineColor;
    c.CurrentLine = CurrentLineColor;
    c.PumpLine = PumpLineColor;
    c.Bkg = BkgColor;
    return c;
}

void TGColor::FormCreate() {
    const quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    auto read = [&](const QString& key, std::uint32_t fallback) {
        // A colour is 0xBBGGRR; anything outside that reads as the default.
        return static_cast<std::uint32_t>(ini.readInteger(kColors, key, static_cast<int>(fallback), 0, 0xFFFFFF));
    };
    const quendra::GraphColors defaults;
    ValveLineColor = read(kValvesKey, defaults.ValveLine);
    ValveBkgColor = read(kValveBkgKey, defaults.ValveBkg);
    SignalLineColor = read(kSignalKey, defaults.SignalLine);
    CurrentLineColor = read(kCurrentKey, defaults.CurrentLine);
    PumpLineColor = read(kPumpKey, defaults.PumpLine);
    BkgColor = read(kBkgKey, defaults.Bkg);
}

void TGColor::FormPaint() {
    using quendra::colorFromValue;
    Shape1->setBrushColor(colorFromValue(ValveBkgColor));
    Shape3->setPenColor(colorFromValue(ValveLineColor));
    Shape4->setPenColor(colorFromValue(ValveLineColor));
    Shape2->setBrushColor(colorFromValue(BkgColor));
    Shape5->setPenColor(colorFromValue(SignalLineColor));
    Shape6->setPenColor(colorFromValue(SignalLineColor));
    Shape7->setPenColor(colorFromValue(CurrentLineColor));
    Shape9->setPenColor(colorFromValue(PumpLineColor));
}

void TGColor::paintEvent(QPaintEvent* event) {
    FormPaint();
    QDialog::paintEvent(event);
}

void TGColor::chooseColor(std::uint32_t& field) {
    field = quendra::colorValue(quendra::dialogs().getColor(this, quendra::colorFromValue(field)));
    FormPaint();
}

void TGColor::Button2Click() { chooseColor(ValveLineColor); }
void TGColor::Button3Click() { chooseColor(ValveBkgColor); }
void TGColor::Button4Click() { chooseColor(SignalLineColor); }
void TGColor::Button5Click() { chooseColor(CurrentLineColor); }
void TGColor::Button7Click() { chooseColor(PumpLineColor); }
void TGColor::Button8Click() { chooseColor(BkgColor); }

void TGColor::Button1Click() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        ini.writeInteger(kColors, kValvesKey, static_cast<int>(ValveLineColor));
        ini.writeInteger(kColors, kValveBkgKey, static_cast<int>(ValveBkgColor));
        ini.writeInteger(kColors, kSignalKey, static_cast<int>(SignalLineColor));
        ini.writeInteger(kColors, kCurrentKey, static_cast<int>(CurrentLineColor));
        ini.writeInteger(kColors, kPumpKey, static_cast<int>(PumpLineColor));
        ini.writeInteger(kColors, kBkgKey, static_cast<int>(BkgColor));
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        // The command ends at the failed write; the dialog stays open with the colours chosen.
        quendra::dialogs().showError(this, error.text());
        return;
    }
    accept();
}
