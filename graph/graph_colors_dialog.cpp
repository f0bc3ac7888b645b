#include "graph/graph_colors_dialog.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "dialogs/placement.h"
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

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

ColorShape* shape(QWidget* parent, const QString& name, bool filled) {
    auto* s = new ColorShape(parent, filled);
    s->setObjectName(name);
    return s;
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
    painter.setPen(pixelPen(pen_));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

GraphColorsDialog::GraphColorsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GColor"));
    setWindowTitle(tr("Graph colors"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(381, 324);

    valveGraphGroup_ = new QGroupBox(tr("Valve graph"), this);
    valveGraphGroup_->setObjectName(QStringLiteral("GroupBox1"));
    valveBackgroundShape_ = shape(valveGraphGroup_, QStringLiteral("Shape1"), true);
    valveLineShape_ = shape(valveGraphGroup_, QStringLiteral("Shape3"), false);
    valvePulseShape_ = shape(valveGraphGroup_, QStringLiteral("Shape4"), false);
    valveLineColorButton_ = button(valveGraphGroup_, QStringLiteral("Button2"), tr("Valve line color"));
    valveBackgroundColorButton_ = button(valveGraphGroup_, QStringLiteral("Button3"), tr("Background color"));

    mainGraphGroup_ = new QGroupBox(tr("Main graph"), this);
    mainGraphGroup_->setObjectName(QStringLiteral("GroupBox2"));
    signalBackgroundShape_ = shape(mainGraphGroup_, QStringLiteral("Shape2"), true);
    signalLineShape_ = shape(mainGraphGroup_, QStringLiteral("Shape5"), false);
    secondSignalLineShape_ = shape(mainGraphGroup_, QStringLiteral("Shape6"), false);
    currentLineShape_ = shape(mainGraphGroup_, QStringLiteral("Shape7"), false);
    pumpLineShape_ = shape(mainGraphGroup_, QStringLiteral("Shape9"), false);
    signalBackgroundColorButton_ = button(mainGraphGroup_, QStringLiteral("Button8"), tr("Background color"));
    currentLineColorButton_ = button(mainGraphGroup_, QStringLiteral("Button5"), tr("Current line color"));
    pumpLineColorButton_ = button(mainGraphGroup_, QStringLiteral("Button7"), tr("Pump line color"));
    signalLineColorButton_ = button(mainGraphGroup_, QStringLiteral("Button4"), tr("Signal line color"));

    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setDefault(true);

    place({
        {valveGraphGroup_, 8, 8, 281, 97},
        {valveBackgroundShape_, 8, 32, 145, 33},
        {valveLineShape_, 8, 56, 145, 1},
        {valvePulseShape_, 32, 41, 17, 16},
        {valveLineColorButton_, 168, 24, 105, 25},
        {valveBackgroundColorButton_, 168, 56, 105, 25},

        {mainGraphGroup_, 8, 120, 281, 193},
        {signalBackgroundShape_, 8, 24, 145, 153},
        {signalLineShape_, 8, 160, 145, 2},
        {secondSignalLineShape_, 112, 56, 2, 105},
        {currentLineShape_, 8, 104, 145, 1},
        {pumpLineShape_, 8, 136, 145, 1},
        {signalBackgroundColorButton_, 168, 32, 105, 25},
        {currentLineColorButton_, 168, 88, 105, 25},
        {pumpLineColorButton_, 168, 120, 105, 25},
        {signalLineColorButton_, 168, 152, 105, 25},

        {closeButton_, 296, 288, 75, 25},
    });

    struct ColorButton {
        QPushButton* button;
        std::uint32_t& field;
    };
    for (const ColorButton& b :
         {ColorButton{valveLineColorButton_, colors_.ValveLine},
          ColorButton{valveBackgroundColorButton_, colors_.ValveBkg},
          ColorButton{signalLineColorButton_, colors_.SignalLine},
          ColorButton{currentLineColorButton_, colors_.CurrentLine},
          ColorButton{pumpLineColorButton_, colors_.PumpLine}, ColorButton{signalBackgroundColorButton_, colors_.Bkg}})
        connect(b.button, &QPushButton::clicked, this, [this, &field = b.field] { chooseColor(field); });
    connect(closeButton_, &QPushButton::clicked, this, &GraphColorsDialog::onCloseClicked);

    colors_ = readGraphColors(IniFile(settingsFilePath(QStringLiteral("quendra.ini"))));
    showColors();
}

void GraphColorsDialog::showColors() {
    valveBackgroundShape_->setBrushColor(colorFromValue(colors_.ValveBkg));
    valveLineShape_->setPenColor(colorFromValue(colors_.ValveLine));
    valvePulseShape_->setPenColor(colorFromValue(colors_.ValveLine));
    signalBackgroundShape_->setBrushColor(colorFromValue(colors_.Bkg));
    signalLineShape_->setPenColor(colorFromValue(colors_.SignalLine));
    secondSignalLineShape_->setPenColor(colorFromValue(colors_.SignalLine));
    currentLineShape_->setPenColor(colorFromValue(colors_.CurrentLine));
    pumpLineShape_->setPenColor(colorFromValue(colors_.PumpLine));
}

void GraphColorsDialog::paintEvent(QPaintEvent* event) {
    showColors();
    QDialog::paintEvent(event);
}

void GraphColorsDialog::chooseColor(std::uint32_t& field) {
    field = colorValue(dialogs().getColor(this, colorFromValue(field)));
    showColors();
}

void GraphColorsDialog::onCloseClicked() {
    IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        ini.writeInteger(kColors, kValvesKey, static_cast<int>(colors_.ValveLine));
        ini.writeInteger(kColors, kValveBkgKey, static_cast<int>(colors_.ValveBkg));
        ini.writeInteger(kColors, kSignalKey, static_cast<int>(colors_.SignalLine));
        ini.writeInteger(kColors, kCurrentKey, static_cast<int>(colors_.CurrentLine));
        ini.writeInteger(kColors, kPumpKey, static_cast<int>(colors_.PumpLine));
        ini.writeInteger(kColors, kBkgKey, static_cast<int>(colors_.Bkg));
        ini.close();
    } catch (const SettingsWriteError& error) {
        // The command ends at the failed write; the dialog stays open with the colours chosen.
        dialogs().showError(this, error.text());
        return;
    }
    accept();
}

}  // namespace quendra
