// The graph colours dialog: the colours the graphs are drawn in.
//
// Two groups, each with sample shapes and the buttons that choose their colours: the valve graph
// (background, line) and the main graph (background, signal, current and pump lines); the Close
// button stores the colours.

#pragma once

#include "graph/graph_colors.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>

class QGroupBox;
class QPushButton;

namespace quendra {

/// A sample shape of the colours dialog: a rectangle with a 1-pixel outline in its pen colour,
/// filled with its brush colour when it has a fill.
class ColorShape : public QWidget {
public:
    explicit ColorShape(QWidget* parent, bool filled);
    void setPenColor(const QColor& color);
    void setBrushColor(const QColor& color);
    QColor penColor() const { return pen_; }
    QColor brushColor() const { return brush_; }
    bool filled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_;
    QColor pen_ = Qt::black;
    QColor brush_ = Qt::white;
};

/// The graph colours dialog ("Graph colors"). Colours are 32-bit integers with red in the lowest
/// byte, green in the next and blue in the third. The colours are read from section [Colors] of
/// the settings when the dialog is created and written back only by its Close button.
class GraphColorsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GraphColorsDialog(QWidget* parent = nullptr);

    std::uint32_t ValveLineColor = 0;
    std::uint32_t ValveBkgColor = 16777215;
    std::uint32_t SignalLineColor = 16711680;
    std::uint32_t CurrentLineColor = 65280;
    std::uint32_t PumpLineColor = 8421504;
    std::uint32_t BkgColor = 16777215;

    /// The six colours as the drawing code takes them.
    quendra::GraphColors colors() const;

    QGroupBox* valveGraphGroup = nullptr;                // "Valve graph"
    ColorShape* valveBackgroundShape = nullptr;          // valve graph background
    ColorShape* valveLineShape = nullptr;                // valve line
    ColorShape* valvePulseShape = nullptr;               // valve pulse
    QPushButton* valveLineColorButton = nullptr;         // "Valve line color"
    QPushButton* valveBackgroundColorButton = nullptr;   // "Background color" (valve graph)
    QGroupBox* mainGraphGroup = nullptr;                 // "Main graph"
    ColorShape* signalBackgroundShape = nullptr;         // signal graph background
    ColorShape* signalLineShape = nullptr;               // signal line
    ColorShape* secondSignalLineShape = nullptr;         // second signal line
    ColorShape* currentLineShape = nullptr;              // current line
    ColorShape* pumpLineShape = nullptr;                 // pump line
    QPushButton* signalBackgroundColorButton = nullptr;  // "Background color" (signal graph)
    QPushButton* currentLineColorButton = nullptr;       // "Current line color"
    QPushButton* pumpLineColorButton = nullptr;          // "Pump line color"
    QPushButton* signalLineColorButton = nullptr;        // "Signal line color"
    QPushButton* closeButton = nullptr;                  // "&Close"

    void readColors();
    void showColors();
    void onCloseClicked();
    void onValveLineColorClicked();
    void onValveBackgroundColorClicked();
    void onSignalLineColorClicked();
    void onCurrentLineColorClicked();
    void onPumpLineColorClicked();
    void onSignalBackgroundColorClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Runs the colour chooser preset with `field`; the chooser's colour becomes the field.
    void chooseColor(std::uint32_t& field);
};

}  // namespace quendra
