// The main window's right panel: the status fields, the valve and signal graphs, the valve check
// boxes, the axis labels and the info text.
#pragma once

#include "measurement/measurement_record.h"

#include <QFrame>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;

namespace quendra {

class PaintBox;
class StatusPanel;
class ValveCheckBox;
struct GraphAreaLayout;

/// The graph panel ("Panel2"): along its top the status fields (state, time, signal, zero line,
/// point, run time); below them the frame with the valve graph, one check box per valve and the
/// signal graph, and the labels of the axes; at the bottom the info text.
///
/// It owns its controls; each keeps the Qt object name older notes know it by (the signal graph is
/// "PaintBox2"). The window draws on the graphs' canvases, sets the texts through the functions
/// below and follows the operator through the signals.
class GraphPanel : public QFrame {
    Q_OBJECT
public:
    explicit GraphPanel(QWidget* client);

    // ---- Status fields ---------------------------------------------------------------------
    /// The state field: "Measuring", "Pause", "Zoom", "Loading", "Saving", a gap's news.
    QString status() const;
    void setStatus(const QString& text);
    /// Shows `text` in the state field at once, before a long piece of work.
    void showStatusAtOnce(const QString& text);
    /// The read-outs of a point or a position: its time, its signal and its number.
    void setTimeReadout(const QString& text);
    void setSignalReadout(const QString& text);
    void setPointReadout(const QString& text);
    /// Empties the time, zero line, signal and point fields.
    void clearReadouts();
    /// The run time field: "Run time: " and the start, or empty.
    QString runTime() const;
    void setRunTime(const QString& text);

    // ---- Graphs ------------------------------------------------------------------------------
    PaintBox& signalGraph();
    PaintBox& valveGraph();
    /// The height of the frame behind both graphs.
    int frameHeight() const;
    /// Places the two graphs and the label of the signal maximum; hides the valve graph when the
    /// layout shows no valves.
    void placeGraphs(const GraphAreaLayout& layout);
    /// The check box of each valve shown or hidden as the valve graph uses its row, at its row's
    /// top.
    void placeValveRows(const std::array<bool, kValveCount>& used, const std::array<std::int32_t, kValveCount>& tops);
    /// The check boxes show `mask` (bit v for valve v + 1); no valve is switched.
    void showValveMask(std::uint16_t mask);
    bool valveChecked(int index) const;
    void showTimeLabels(const QString& min, const QString& max);
    void showSignalLabels(const QString& min, const QString& max);
    /// The "0" beside the signal graph, shown at `top` or hidden.
    void showZeroMark(bool shown, int top);

    // ---- Info text -----------------------------------------------------------------------------
    QStringList infoLines() const;
    void setInfoLines(const QStringList& lines);

signals:
    /// The operator double-clicked the zero line field.
    void zeroLineDoubleClicked();
    /// The mouse on the signal graph (a release on the frame around it too), in its pixels.
    void graphPressed(Qt::MouseButton button, int x, int y);
    void graphMoved(int x, int y);
    void graphReleased(Qt::MouseButton button, int x, int y);
    void graphDoubleClicked();
    /// The window system repainted the frame behind the graphs: the graphs are to be drawn again.
    void frameRepainted();
    /// The operator switched valve `index` (0-based) by the mouse.
    void valveClicked(int index);
    void infoEdited();

private:
    void buildStatusFields();
    void buildGraphs();
    void buildAxisLabels();
    void paintFrame();

    StatusPanel* statusStatePanel_ = nullptr;     // "Panel5"
    StatusPanel* statusTimePanel_ = nullptr;      // "Panel6"
    StatusPanel* statusZeroLinePanel_ = nullptr;  // "Panel7", a double click sets the zero line
    StatusPanel* statusSignalPanel_ = nullptr;    // "Panel8"
    StatusPanel* statusPointPanel_ = nullptr;     // "Panel9", the number of the point
    StatusPanel* runTimePanel_ = nullptr;         // "Panel3"
    PaintBox* graphFrameBox_ = nullptr;           // "PaintBox1", the frame behind the graphs
    PaintBox* valveGraphBox_ = nullptr;           // "PaintBox3"
    PaintBox* signalGraphBox_ = nullptr;          // "PaintBox2"
    /// The check box of valve v is valveBoxes_[v - 1] ("CheckBox3" .. "CheckBox14").
    std::array<ValveCheckBox*, kValveCount> valveBoxes_{};
    QLabel* signalMaxLabel_ = nullptr;        // "Label5"
    QLabel* signalMinLabel_ = nullptr;        // "Label6"
    QLabel* timeMinLabel_ = nullptr;          // "Label7"
    QLabel* timeMaxLabel_ = nullptr;          // "Label8"
    QLabel* zeroMarkLabel_ = nullptr;         // "Label9", "0"
    QPlainTextEdit* infoTextEdit_ = nullptr;  // "Memo1"
};

}  // namespace quendra
