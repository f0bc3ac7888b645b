#include "graph/graph_colors_dialog.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "graph/pixel_path.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

namespace quendra {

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

GraphColorsDialog::GraphColorsDialog(QWidget* parent) : QDialog(parent) {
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

    valveGraphGroup = place(new QGroupBox(QStringLiteral("Valve graph"), this), 8, 8, 281, 97);
    valveGraphGroup->setObjectName(QStringLiteral("GroupBox1"));
    valveBackgroundShape = shape(valveGraphGroup, QStringLiteral("Shape1"), true, 8, 32, 145, 33);
    valveLineShape = shape(valveGraphGroup, QStringLiteral("Shape3"), false, 8, 56, 145, 1);
    valvePulseShape = shape(valveGraphGroup, QStringLiteral("Shape4"), false, 32, 41, 17, 16);
    valveLineColorButton =
        button(valveGraphGroup, QStringLiteral("Button2"), QStringLiteral("Valve line color"), 168, 24);
    valveBackgroundColorButton =
        button(valveGraphGroup, QStringLiteral("Button3"), QStringLiteral("Background color"), 168, 56);

    mainGraphGroup = place(new QGroupBox(QStringLiteral("Main graph"), this), 8, 120, 281, 193);
    mainGraphGroup->setObjectName(QStringLiteral("GroupBox2"));
    signalBackgroundShape = shape(mainGraphGroup, QStringLiteral("Shape2"), true, 8, 24, 145, 153);
    signalLineShape = shape(mainGraphGroup, QStringLiteral("Shape5"), false, 8, 160, 145, 2);
    secondSignalLineShape = shape(mainGraphGroup, QStringLiteral("Shape6"), false, 112, 56, 2, 105);
    currentLineShape = shape(mainGraphGroup, QStringLiteral("Shape7"), false, 8, 104, 145, 1);
    pumpLineShape = shape(mainGraphGroup, QStringLiteral("Shape9"), false, 8, 136, 145, 1);
    signalBackgroundColorButton =
        button(mainGraphGroup, QStringLiteral("Button8"), QStringLiteral("Background color"), 168, 32);
    currentLineColorButton =
        button(mainGraphGroup, QStringLiteral("Button5"), QStringLiteral("Current line color"), 168, 88);
    pumpLineColorButton =
        button(mainGraphGroup, QStringLiteral("Button7"), QStringLiteral("Pump line color"), 168, 120);
    signalLineColorButton =
        button(mainGraphGroup, QStringLiteral("Button4"), QStringLiteral("Signal line color"), 168, 152);

    closeButton = place(new QPushButton(QStringLiteral("&Close"), this), 296, 288, 75, 25);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->setDefault(true);

    connect(closeButton, &QPushButton::clicked, this, &GraphColorsDialog::onCloseClicked);
    connect(valveLineColorButton, &QPushButton::clicked, this, &GraphColorsDialog::onValveLineColorClicked);
    connect(valveBackgroundColorButton, &QPushButton::clicked, this, &GraphColorsDialog::onValveBackgroundColorClicked);
    connect(signalLineColorButton, &QPushButton::clicked, this, &GraphColorsDialog::onSignalLineColorClicked);
    connect(currentLineColorButton, &QPushButton::clicked, this, &GraphColorsDialog::onCurrentLineColorClicked);
    connect(pumpLineColorButton, &QPushButton::clicked, this, &GraphColorsDialog::onPumpLineColorClicked);
    connect(signalBackgroundColorButton, &QPushButton::clicked, this,
            &GraphColorsDialog::onSignalBackgroundColorClicked);

    readColors();
    showColors();
}

quendra::GraphColors GraphColorsDialog::colors() const {
    quendra::GraphColors c;
    c.ValveLine = ValveLineColor;
    c.ValveBkg = ValveBkgColor;
    c.SignalLine = SignalLineColor;
    c.CurrentLine = CurrentLineColor;
    c.PumpLine = PumpLineColor;
    c.Bkg = BkgColor;
    return c;
}

void GraphColorsDialog::readColors() {
    const quendra::GraphColors c =
        quendra::readGraphColors(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini"))));
    ValveLineColor = c.ValveLine;
    ValveBkgColor = c.ValveBkg;
    SignalLineColor = c.SignalLine;
    CurrentLineColor = c.CurrentLine;
    PumpLineColor = c.PumpLine;
    BkgColor = c.Bkg;
}

void GraphColorsDialog::showColors() {
    using quendra::colorFromValue;
    valveBackgroundShape->setBrushColor(colorFromValue(ValveBkgColor));
    valveLineShape->setPenColor(colorFromValue(ValveLineColor));
    valvePulseShape->setPenColor(colorFromValue(ValveLineColor));
    signalBackgroundShape->setBrushColor(colorFromValue(BkgColor));
    signalLineShape->setPenColor(colorFromValue(SignalLineColor));
    secondSignalLineShape->setPenColor(colorFromValue(SignalLineColor));
    currentLineShape->setPenColor(colorFromValue(CurrentLineColor));
    pumpLineShape->setPenColor(colorFromValue(PumpLineColor));
}

void GraphColorsDialog::paintEvent(QPaintEvent* event) {
    showColors();
    QDialog::paintEvent(event);
}

void GraphColorsDialog::chooseColor(std::uint32_t& field) {
    field = quendra::colorValue(quendra::dialogs().getColor(this, quendra::colorFromValue(field)));
    showColors();
}

void GraphColorsDialog::onValveLineColorClicked() { chooseColor(ValveLineColor); }
void GraphColorsDialog::onValveBackgroundColorClicked() { chooseColor(ValveBkgColor); }
void GraphColorsDialog::onSignalLineColorClicked() { chooseColor(SignalLineColor); }
void GraphColorsDialog::onCurrentLineColorClicked() { chooseColor(CurrentLineColor); }
void GraphColorsDialog::onPumpLineColorClicked() { chooseColor(PumpLineColor); }
void GraphColorsDialog::onSignalBackgroundColorClicked() { chooseColor(BkgColor); }

void GraphColorsDialog::onCloseClicked() {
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

}  // namespace quendra
