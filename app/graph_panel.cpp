// The controls of the graph panel at the positions and sizes the operator knows, and how they
// follow the panel's size.
#include "app/graph_panel.h"

#include "app/anchors.h"
#include "app/panel_controls.h"
#include "app/status_panel.h"
#include "graph/paint_box.h"
#include "graph/pixel_path.h"
#include "graph/valve_graph.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace quendra {

using panel::arial;
using panel::place;

namespace {

void setTop(QWidget* widget, int top) {
    if (widget->y() != top) widget->move(widget->x(), top);
}

}  // namespace

GraphPanel::GraphPanel(QWidget* client) : QFrame(client) {
    setObjectName(QStringLiteral("Panel2"));
    place(this, 206, 8, 572, 484);
    buildStatusFields();
    buildGraphs();
    buildAxisLabels();
    infoTextEdit_ = panel::memo(this, QStringLiteral("Memo1"), tr("Description of the experiment"));
    infoTextEdit_->setAccessibleName(tr("Info text"));
    infoTextEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(infoTextEdit_, 8, 419, 557, 57);

    connect(statusZeroLinePanel_, &StatusPanel::doubleClicked, this, &GraphPanel::zeroLineDoubleClicked);
    graphFrameBox_->onPaint = [this] { paintFrame(); };
    connect(graphFrameBox_, &PaintBox::mouseReleased, this, &GraphPanel::graphReleased);
    connect(signalGraphBox_, &PaintBox::mousePressed, this, &GraphPanel::graphPressed);
    connect(signalGraphBox_, &PaintBox::mouseMoved, this, &GraphPanel::graphMoved);
    connect(signalGraphBox_, &PaintBox::mouseReleased, this, &GraphPanel::graphReleased);
    connect(signalGraphBox_, &PaintBox::doubleClicked, this, &GraphPanel::graphDoubleClicked);
    for (int v = 0; v < kValveCount; ++v)
        connect(valveBoxes_[static_cast<std::size_t>(v)], &ValveCheckBox::mouseChanged, this,
                [this, v] { emit valveClicked(v); });
    connect(infoTextEdit_, &QPlainTextEdit::textChanged, this, &GraphPanel::infoEdited);

    auto* anchors = new Anchors(this);
    anchors->add(runTimePanel_, Anchors::Left | Anchors::Top | Anchors::Right);
    anchors->add(graphFrameBox_, Anchors::All);
    // The graph layout places the two graphs vertically (it knows how many valves are shown).
    anchors->add(valveGraphBox_, Anchors::Left | Anchors::Right);
    anchors->add(signalGraphBox_, Anchors::Left | Anchors::Right);
    anchors->add(signalMinLabel_, Anchors::Left | Anchors::Bottom);
    anchors->add(timeMinLabel_, Anchors::Left | Anchors::Bottom);
    anchors->add(timeMaxLabel_, Anchors::Right | Anchors::Bottom);
    anchors->add(infoTextEdit_, Anchors::Left | Anchors::Right | Anchors::Bottom);
}

void GraphPanel::buildStatusFields() {
    // Along the top, 22 pixels high: the field, its object name, left and width, status tip.
    const struct {
        StatusPanel** field;
        const char* name;
        int x, w;
        const char* hint;
    } fields[] = {
        {&statusStatePanel_, "Panel5", 8, 113,
         QT_TRANSLATE_NOOP("quendra::GraphPanel", "Current status of the program")},
        {&statusTimePanel_, "Panel6", 121, 89, QT_TRANSLATE_NOOP("quendra::GraphPanel", "Current value of time axis")},
        {&statusZeroLinePanel_, "Panel7", 210, 81,
         QT_TRANSLATE_NOOP("quendra::GraphPanel", "Current value of signal axis")},
        {&statusSignalPanel_, "Panel8", 291, 81, QT_TRANSLATE_NOOP("quendra::GraphPanel", "Number of current point")},
        {&statusPointPanel_, "Panel9", 372, 65, QT_TRANSLATE_NOOP("quendra::GraphPanel", "Additional information")},
        {&runTimePanel_, "Panel3", 437, 127, ""},
    };
    for (const auto& f : fields) {
        auto* p = new StatusPanel(this);
        p->setObjectName(QString::fromLatin1(f.name));
        p->setFont(arial(12));
        p->setStatusTip(tr(f.hint));
        *f.field = place(p, f.x, 8, f.w, 22);
    }
}

void GraphPanel::buildGraphs() {
    const struct {
        PaintBox** box;
        const char* name;
        int x, y, w, h;
        const char* hint;
    } graphs[] = {
        {&graphFrameBox_, "PaintBox1", 8, 36, 556, 372, nullptr},
        {&valveGraphBox_, "PaintBox3", 64, 48, 485, 169,
         QT_TRANSLATE_NOOP("quendra::GraphPanel", "Graphic presentation of valve states during measurement")},
        {&signalGraphBox_, "PaintBox2", 64, 224, 485, 164,
         QT_TRANSLATE_NOOP("quendra::GraphPanel", "Graphic presentation of the signal")},
    };
    for (const auto& g : graphs) {
        *g.box = place(new PaintBox(this), g.x, g.y, g.w, g.h);
        (*g.box)->setObjectName(QString::fromLatin1(g.name));
        if (g.hint) (*g.box)->setStatusTip(tr(g.hint));
    }

    for (int v = 0; v < kValveCount; ++v) {
        auto* box = new ValveCheckBox(tr("V%1").arg(v + 1), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(v + 3));
        box->setFont(arial(11));
        box->setStatusTip(tr("Valve %1 on/off").arg(v + 1));
        box->setAccessibleName(tr("Valve %1").arg(v + 1));
        place(box, 14, 48 + 14 * v, 46, 14);
        box->hide();
        valveBoxes_[static_cast<std::size_t>(v)] = box;
    }
}

void GraphPanel::buildAxisLabels() {
    // 16 pixels high: the label, its object name, alignment, position and width.
    const struct {
        QLabel** label;
        const char* name;
        Qt::Alignment align;
        int x, y, w;
    } labels[] = {
        {&signalMaxLabel_, "Label5", Qt::AlignRight, 8, 220, 52},
        {&signalMinLabel_, "Label6", Qt::AlignRight, 8, 378, 52},
        {&timeMinLabel_, "Label7", Qt::AlignLeft, 64, 390, 120},
        {&timeMaxLabel_, "Label8", Qt::AlignRight, 429, 390, 120},
        {&zeroMarkLabel_, "Label9", Qt::AlignRight, 8, 300, 52},
    };
    for (const auto& l : labels) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        label->setFont(arial(12));
        label->setAlignment(l.align | Qt::AlignVCenter);
        *l.label = place(label, l.x, l.y, l.w, 16);
    }
    zeroMarkLabel_->setText(QStringLiteral("0"));
}

void GraphPanel::paintFrame() {
    QImage& canvas = graphFrameBox_->canvas();
    canvas.fill(palette().color(QPalette::Button));
    {
        QPainter painter(&canvas);
        painter.setPen(pixelPen(Qt::black));
        painter.drawRect(0, 0, canvas.width() - 1, canvas.height() - 1);
    }
    emit frameRepainted();
}

QString GraphPanel::status() const { return statusStatePanel_->text(); }
void GraphPanel::setStatus(const QString& text) { statusStatePanel_->setText(text); }

void GraphPanel::showStatusAtOnce(const QString& text) {
    statusStatePanel_->setText(text);
    statusStatePanel_->repaint();
}

void GraphPanel::setTimeReadout(const QString& text) { statusTimePanel_->setText(text); }
void GraphPanel::setSignalReadout(const QString& text) { statusSignalPanel_->setText(text); }
void GraphPanel::setPointReadout(const QString& text) { statusPointPanel_->setText(text); }

void GraphPanel::clearReadouts() {
    for (StatusPanel* panel : {statusTimePanel_, statusZeroLinePanel_, statusSignalPanel_, statusPointPanel_})
        panel->clear();
}

QString GraphPanel::runTime() const { return runTimePanel_->text(); }
void GraphPanel::setRunTime(const QString& text) { runTimePanel_->setText(text); }

PaintBox& GraphPanel::signalGraph() { return *signalGraphBox_; }
PaintBox& GraphPanel::valveGraph() { return *valveGraphBox_; }
int GraphPanel::frameHeight() const { return graphFrameBox_->height(); }

void GraphPanel::placeGraphs(const GraphAreaLayout& layout) {
    QRect signal = signalGraphBox_->geometry();
    signal.moveTop(layout.signalTop);
    signal.setHeight(layout.signalHeight);
    if (signal != signalGraphBox_->geometry()) signalGraphBox_->setGeometry(signal);
    setTop(signalMaxLabel_, layout.maxLabelTop);
    if (valveGraphBox_->isHidden() == layout.valvesShown) valveGraphBox_->setVisible(layout.valvesShown);
    if (layout.valvesShown && valveGraphBox_->height() != layout.valveHeight)
        valveGraphBox_->resize(valveGraphBox_->width(), layout.valveHeight);
}

void GraphPanel::placeValveRows(const std::array<bool, kValveCount>& used,
                                const std::array<std::int32_t, kValveCount>& tops) {
    for (std::size_t v = 0; v < valveBoxes_.size(); ++v) {
        if (valveBoxes_[v]->isHidden() == used[v]) valveBoxes_[v]->setVisible(used[v]);
        setTop(valveBoxes_[v], tops[v]);
    }
}

void GraphPanel::showValveMask(std::uint16_t mask) {
    // Set from here, a box switches no valve: the valves follow the mouse only.
    for (int v = 0; v < kValveCount; ++v) valveBoxes_[static_cast<std::size_t>(v)]->setChecked((mask >> v) & 1u);
}

bool GraphPanel::valveChecked(int index) const { return valveBoxes_[static_cast<std::size_t>(index)]->isChecked(); }

void GraphPanel::showTimeLabels(const QString& min, const QString& max) {
    timeMinLabel_->setText(min);
    timeMaxLabel_->setText(max);
}

void GraphPanel::showSignalLabels(const QString& min, const QString& max) {
    signalMinLabel_->setText(min);
    signalMaxLabel_->setText(max);
}

void GraphPanel::showZeroMark(bool shown, int top) {
    if (zeroMarkLabel_->isHidden() == shown) zeroMarkLabel_->setVisible(shown);
    if (shown) setTop(zeroMarkLabel_, top);
}

QStringList GraphPanel::infoLines() const { return panel::textLines(infoTextEdit_); }
void GraphPanel::setInfoLines(const QStringList& lines) { infoTextEdit_->setPlainText(lines.join(u'\n')); }

}  // namespace quendra
