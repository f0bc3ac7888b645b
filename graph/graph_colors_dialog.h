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
    Q_OBJECT
public:
    explicit ColorShape(QWidget* parent, bool filled);
    void setPenColor(const QColor& color);
    void setBrushColor(const QColor& color);
    QColor penColor() const { return pen_; }
    QColor brushColor() const { return brush_; }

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
    /// Reads the colours of section [Colors].
    explicit GraphColorsDialog(QWidget* parent = nullptr);

    /// The six colours as the drawing code takes them: as read, or as chosen since.
    GraphColors colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showColors();
    /// Runs the colour chooser preset with `field`; the chooser's colour becomes the field.
    void chooseColor(std::uint32_t& field);
    /// Writes the colours and closes the dialog; a failed write leaves it open.
    void onCloseClicked();

    GraphColors colors_;

    QGroupBox* valveGraphGroup_ = nullptr;                // "GroupBox1": "Valve graph"
    ColorShape* valveBackgroundShape_ = nullptr;          // "Shape1": valve graph background
    ColorShape* valveLineShape_ = nullptr;                // "Shape3": valve line
    ColorShape* valvePulseShape_ = nullptr;               // "Shape4": valve pulse
    QPushButton* valveLineColorButton_ = nullptr;         // "Button2": "Valve line color"
    QPushButton* valveBackgroundColorButton_ = nullptr;   // "Button3": "Background color" (valve graph)
    QGroupBox* mainGraphGroup_ = nullptr;                 // "GroupBox2": "Main graph"
    ColorShape* signalBackgroundShape_ = nullptr;         // "Shape2": signal graph background
    ColorShape* signalLineShape_ = nullptr;               // "Shape5": signal line
    ColorShape* secondSignalLineShape_ = nullptr;         // "Shape6": second signal line
    ColorShape* currentLineShape_ = nullptr;              // "Shape7": current line
    ColorShape* pumpLineShape_ = nullptr;                 // "Shape9": pump line
    QPushButton* signalBackgroundColorButton_ = nullptr;  // "Button8": "Background color" (signal graph)
    QPushButton* currentLineColorButton_ = nullptr;       // "Button5": "Current line color"
    QPushButton* pumpLineColorButton_ = nullptr;          // "Button7": "Pump line color"
    QPushButton* signalLineColorButton_ = nullptr;        // "Button4": "Signal line color"
    QPushButton* closeButton_ = nullptr;                  // "Button1": "&Close"
};

}  // namespace quendra
