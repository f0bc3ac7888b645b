/*
 * Shows the peak table, calibration, sequence and edit history of a PeaksSession and turns what
 * the operator types into changes of that session. Data comes in through refresh, which asks
 * source_ for the measurement, updates the session and redraws the table when something changed.
 * Edits go the other way: a handler reads the controls, compares them with the session, stores a
 * real change and emits samplesEdited. While filling_ is set, the handlers ignore signals caused
 * by the window's own writing. defaults_ holds what new measurements start with and is what the
 * settings file receives, apart from the method in force in the session.
 */
#include "analysis/peaks_window.h"

#include "analysis/calibration_plot.h"
#include "analysis/edit_history_view.h"
#include "analysis/iso_time.h"
#include "analysis/measurement_peaks.h"
#include "analysis/number_text.h"
#include "analysis/results_csv.h"
#include "analysis/results_report.h"
#include "analysis/sample_cells.h"
#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace quendra {

namespace {

const QString kSettingsFile = QStringLiteral("quendra.ini");

QString numberText(double v) { return QString::fromStdString(shortestText(v)); }

// Gives no value for an empty, unreadable or infinite entry, so that callers can keep the value in
// force or fall back to automatic.
std::optional<double> numberOf(const QLineEdit* edit) {
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) return std::nullopt;
    const ParsedNumber n = parseNumber(t);
    if (n.errorPos != 0 || !std::isfinite(n.value)) return std::nullopt;
    return n.value;
}

QLineEdit* numberEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(70);
    return e;
}

}  // namespace

// Keeps a reference to the session, not a copy, so the session has to exist as long as the box is
// painted. Each repaint reads the results as they are then.
CalibrationPlotBox::CalibrationPlotBox(const PeaksSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("calibrationPlot"));
    setMinimumSize(200, 150);
}

void CalibrationPlotBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawCalibrationPlot(painter, QRectF(rect()), session_.summary(), session_.settings().calibration,
                        session_.samples().unit);
}

// The window owns its session here. The reference session_ is bound to the object ownSession_
// holds, so ownSession_ has to be initialized first, which the order of declaration in the class
// decides.
PeaksWindow::PeaksWindow(QWidget* parent, Source source)
    : QDialog(parent),
      source_(std::move(source)),
      ownSession_(std::make_unique<PeaksSession>()),
      session_(*ownSession_) {
    setUp();
}

// Works on a session of the caller, which has to outlive the window; ownSession_ stays empty.
PeaksWindow::PeaksWindow(QWidget* parent, Source source, PeaksSession& session)
    : QDialog(parent), source_(std::move(source)), session_(session) {
    setUp();
}

// The order matters: the controls must exist before showSettings fills them, and the session must
// have the unit by then, because showSettings takes the unit from the session's samples and not
// from the settings passed to it.
void PeaksWindow::setUp() {
    setObjectName(QStringLiteral("Peaks"));
    setWindowTitle(tr("Peaks"));
    buildControls();
    const IniFile ini(settingsFilePath(kSettingsFile));
    defaults_ = readPeaksSettings(ini);
    session_.setSettings(defaults_);
    session_.setUnit(defaults_.unit);
    editor_ = readLaboratory(ini).operatorName;
    session_.setEditor(editor_);
    showSettings(defaults_);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("refreshTimer"));
    refreshTimer_->setInterval(kRefreshInterval);
    // A hidden window evaluates nothing: the table follows the measurement while someone looks at
    // it or at its marks on the signal graph, and is brought up to date when it is shown, printed
    // or saved.
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        if (isVisible() || session_.settings().showMarks) refresh();
    });
    refreshTimer_->start();
}

PeaksWindow::~PeaksWindow() {
    // Taking a shown window down moves the focus out of its edits, which would report an edit
    // after this window's table and settings are gone: nothing of its controls reaches it now.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    // A destructor must not let an exception out, since that would end the program on the spot.
    try {
        writeSettings();
    } catch (const std::exception&) {
        // The settings file cannot be written while the program ends; nothing is left to tell.
    }
}

// Creates the controls, lays them out and connects their signals last. A combo box reports a
// change of index when its first items are added, so connecting earlier would run onSettingsEdited
// on half-built controls.
void PeaksWindow::buildControls() {
    auto* settingsBox = new QGroupBox(tr("Evaluation"), this);
    auto* grid = new QGridLayout(settingsBox);
    startFromEdit_ = numberEdit(settingsBox, QStringLiteral("startFromEdit"));
    startToEdit_ = numberEdit(settingsBox, QStringLiteral("startToEdit"));
    endFromEdit_ = numberEdit(settingsBox, QStringLiteral("endFromEdit"));
    endToEdit_ = numberEdit(settingsBox, QStringLiteral("endToEdit"));
    windowFromEdit_ = numberEdit(settingsBox, QStringLiteral("windowFromEdit"));
    windowToEdit_ = numberEdit(settingsBox, QStringLiteral("windowToEdit"));
    // An empty peak window means that the window is found automatically, and the placeholder says
    // so in the empty field.
    windowFromEdit_->setPlaceholderText(tr("auto"));
    windowToEdit_->setPlaceholderText(tr("auto"));
    int row = 0;
    // The labels are only marked for translation in the list; tr() looks them up inside the loop.
    for (auto [label, from, to] : {std::tuple{QT_TR_NOOP("Start baseline (s)"), startFromEdit_, startToEdit_},
                                   std::tuple{QT_TR_NOOP("End baseline (s)"), endFromEdit_, endToEdit_},
                                   std::tuple{QT_TR_NOOP("Peak window (s)"), windowFromEdit_, windowToEdit_}}) {
        auto* caption = new QLabel(tr(label), settingsBox);
        caption->setBuddy(from);
        to->setAccessibleName(tr("%1, to").arg(caption->text()));
        grid->addWidget(caption, row, 0);
        grid->addWidget(from, row, 1);
        grid->addWidget(new QLabel(tr("to"), settingsBox), row, 2);
        grid->addWidget(to, row, 3);
        ++row;
    }
    polarityList_ = new QComboBox(settingsBox);
    polarityList_->setObjectName(QStringLiteral("polarityList"));
    // The position in the list is cast to PeakPolarity and back, so the entries have to stay in
    // the order of the enum's values. The quantity and weighting lists depend on their order in
    // the same way.
    polarityList_->addItems({tr("Automatic"), tr("Positive"), tr("Negative")});
    noPeakFactorEdit_ = numberEdit(settingsBox, QStringLiteral("noPeakFactorEdit"));
    quantityList_ = new QComboBox(settingsBox);
    quantityList_->setObjectName(QStringLiteral("quantityList"));
    quantityList_->addItems({tr("Height"), tr("Area")});
    modelList_ = new QComboBox(settingsBox);
    modelList_->setObjectName(QStringLiteral("modelList"));
    // Each entry carries its model as item data, so this list may be ordered freely, unlike those
    // read by position.
    for (const CalibrationModelRow& row : calibrationModels())
        modelList_->addItem(tr(row.name), static_cast<int>(row.model));
    weightingList_ = new QComboBox(settingsBox);
    weightingList_->setObjectName(QStringLiteral("weightingList"));
    weightingList_->addItems({tr("None"), QStringLiteral("1/x"), QStringLiteral("1/x²")});
    chargeEdit_ = numberEdit(settingsBox, QStringLiteral("chargeEdit"));
    temperatureEdit_ = numberEdit(settingsBox, QStringLiteral("temperatureEdit"));
    unitEdit_ = numberEdit(settingsBox, QStringLiteral("unitEdit"));
    methodNameEdit_ = new QLineEdit(settingsBox);
    methodNameEdit_->setObjectName(QStringLiteral("methodNameEdit"));
    methodNameEdit_->setToolTip(tr("The laboratory's name for the method, as results name it"));
    marksCheck_ = new QCheckBox(tr("Mark peaks on the graph"), settingsBox);
    marksCheck_->setObjectName(QStringLiteral("marksCheck"));
    const std::pair<const char*, QWidget*> right[] = {
        {QT_TR_NOOP("Polarity"), polarityList_},       {QT_TR_NOOP("No peak below (× noise)"), noPeakFactorEdit_},
        {QT_TR_NOOP("Quantity"), quantityList_},       {QT_TR_NOOP("Calibration"), modelList_},
        {QT_TR_NOOP("Charge z"), chargeEdit_},         {QT_TR_NOOP("Temperature (°C)"), temperatureEdit_},
        {QT_TR_NOOP("Concentration unit"), unitEdit_}, {QT_TR_NOOP("Weighting"), weightingList_},
        {QT_TR_NOOP("Method name"), methodNameEdit_}};
    // The pairs fill three grid rows and then move two columns to the right, one for the caption
    // and one for the control. The fourth pair, the calibration, lands in row 0 at column 6, and
    // the ninth, the method name, in row 2 at column 8.
    int r = 0, c = 4;
    for (const auto& [label, widget] : right) {
        auto* caption = new QLabel(tr(label), settingsBox);
        caption->setBuddy(widget);
        grid->addWidget(caption, r, c);
        grid->addWidget(widget, r, c + 1);
        if (++r == 3) {
            r = 0;
            c += 2;
        }
    }
    // Row 3 is the first one below both blocks of three rows; the two check boxes share it, one
    // from column 0 and one from column 4, each four columns wide.
    grid->addWidget(marksCheck_, 3, 0, 1, 4);
    keepFlaggedCheck_ = new QCheckBox(tr("Calibrate with clipped, gap and drift rows"), settingsBox);
    keepFlaggedCheck_->setObjectName(QStringLiteral("keepFlaggedCheck"));
    grid->addWidget(keepFlaggedCheck_, 3, 4, 1, 4);
    addAcceptanceButton(settingsBox, grid, 4);

    auto* sequenceBox = new QGroupBox(tr("Sequence"), this);
    auto* sequenceLayout = new QVBoxLayout(sequenceBox);
    sequenceTable_ = new QTableWidget(0, kSequenceColumns, sequenceBox);
    sequenceTable_->setObjectName(QStringLiteral("sequenceTable"));
    sequenceTable_->setAccessibleName(tr("Sequence"));
    sequenceTable_->setHorizontalHeaderLabels(sequenceHeaders());
    sequenceTable_->horizontalHeader()->setStretchLastSection(true);
    fitHeaderTexts(*sequenceTable_);
    sequenceTable_->setItemDelegate(new SampleCellDelegate(sequenceTable_, {kSequenceType}));
    addSequenceButton_ = new QPushButton(tr("&Add"), sequenceBox);
    addSequenceButton_->setObjectName(QStringLiteral("addSequenceButton"));
    removeSequenceButton_ = new QPushButton(tr("&Remove"), sequenceBox);
    removeSequenceButton_->setObjectName(QStringLiteral("removeSequenceButton"));
    auto* sequenceButtons = new QHBoxLayout;
    sequenceButtons->addWidget(addSequenceButton_);
    sequenceButtons->addWidget(removeSequenceButton_);
    addSequenceFileButtons(sequenceBox, sequenceButtons);
    sequenceLayout->addWidget(sequenceTable_);
    addDayControls(sequenceBox, sequenceButtons, settingsBox, grid, 4);
    sequenceLayout->addLayout(sequenceButtons);

    resultTable_ = new QTableWidget(this);
    resultTable_->setObjectName(QStringLiteral("resultTable"));
    resultTable_->setAccessibleName(tr("Peak table"));
    resultTable_->verticalHeader()->hide();
    // The sample columns of the peak table are followed by those that edit the row's sample.
    rowEditColumn_ =
        static_cast<int>(peakTableCells({}, PeakSummary{}, QString(), CalibrationSettings{}).front().size());
    // rowEditColumn_ is the number of headings of a table without results. With 12 headings the
    // data columns are 0 to 11 and the row-edit columns start at 12. showTable appends them after
    // its own heading count, so the two counts have to agree.
    resultTable_->setItemDelegate(new SampleCellDelegate(resultTable_, {rowEditColumn_}));
    historyTable_ = new EditHistoryTable(this);

    methodWarningLabel_ = new QLabel(this);
    methodWarningLabel_->setObjectName(QStringLiteral("methodWarningLabel"));
    methodWarningLabel_->setStyleSheet(QStringLiteral("color: darkred"));
    methodWarningLabel_->setWordWrap(true);
    methodWarningLabel_->hide();
    recordLabel_ = new QLabel(this);
    recordLabel_->setObjectName(QStringLiteral("recordLabel"));
    recordLabel_->setWordWrap(true);
    recordLabel_->hide();

    calibrationLabel_ = new QLabel(this);
    calibrationLabel_->setObjectName(QStringLiteral("calibrationLabel"));
    calibrationLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    calibrationLabel_->setTextFormat(Qt::RichText);
    // The box gets the session by reference, so a redraw needs no data handed over, just a call of
    // update().
    plotBox_ = new CalibrationPlotBox(session_, this);

    copyButton_ = new QPushButton(tr("&Copy"), this);
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    saveCsvButton_ = new QPushButton(tr("&Save CSV..."), this);
    saveCsvButton_->setObjectName(QStringLiteral("saveCsvButton"));
    saveResultsButton_ = new QPushButton(tr("Save r&esults..."), this);
    saveResultsButton_->setObjectName(QStringLiteral("saveResultsButton"));
    closeButton_ = new QPushButton(tr("C&lose"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));

    // The window fits a small screen and keeps every part usable at any size: the evaluation
    // settings, the sequence and the edit history are pages of one tab box above the peak table
    // (each scrolls when the window is smaller than it), and the parts share the window's height
    // in a splitter the operator can move.
    auto* settingsScroll = new QScrollArea(this);
    settingsScroll->setObjectName(QStringLiteral("settingsScroll"));
    settingsScroll->setWidget(settingsBox);
    // The settings widen with the page, and scroll bars appear once the page is smaller than their
    // minimum size.
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    auto* historyBox = new QWidget(this);
    (new QVBoxLayout(historyBox))->addWidget(historyTable_);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    for (QGroupBox* box : {settingsBox, sequenceBox}) {
        // The tab already names the page, so the box's own title and frame would say it twice.
        box->setTitle(QString());
        box->setFlat(true);
    }
    pages->addTab(settingsScroll, tr("Eval&uation"));
    pages->addTab(sequenceBox, tr("Se&quence"));
    pages->addTab(historyBox, tr("Edit &history"));
    auto* bottom = new QSplitter(Qt::Horizontal, this);
    bottom->setObjectName(QStringLiteral("bottomSplitter"));
    auto* calibrationScroll = new QScrollArea(this);
    calibrationScroll->setWidget(calibrationLabel_);
    calibrationScroll->setWidgetResizable(true);
    calibrationScroll->setFrameShape(QFrame::NoFrame);
    bottom->addWidget(calibrationScroll);
    bottom->addWidget(plotBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton_);
    buttons->addWidget(saveCsvButton_);
    buttons->addWidget(saveResultsButton_);
    buttons->addWidget(closeButton_);
    addReprocessButton(this, buttons);
    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->setObjectName(QStringLiteral("partsSplitter"));
    // Dragging a splitter handle stops at a part's minimum size instead of folding the part away.
    parts->setChildrenCollapsible(false);
    // The notes on the measurement in hand stand right above the peak table they speak of.
    auto* tablePart = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tablePart);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(buildRunSampleLabel());
    tableLayout->addWidget(methodWarningLabel_);
    tableLayout->addWidget(recordLabel_);
    tableLayout->addWidget(resultTable_, 1);
    for (QWidget* part : std::initializer_list<QWidget*>{pages, tablePart, bottom}) parts->addWidget(part);
    // Replaces the larger minimum that the plot box sets in its constructor, so that the plot does
    // not keep the window from shrinking.
    plotBox_->setMinimumSize(120, 80);
    // However small the window, the peak table shows its headings and three rows above the
    // scroll bar that a narrow window gives it.
    resultTable_->setMinimumHeight(resultTable_->horizontalHeader()->sizeHint().height() +
                                   3 * resultTable_->verticalHeader()->defaultSectionSize() +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * resultTable_->frameWidth());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parts, 1);
    layout->addLayout(buttons);
    // At most nine tenths of the free screen: with 1366 by 728 available the limit is 1229 by 655,
    // and the window opens at 1000 by 655. Without a known screen it takes the full 1000 by 700.
    resize(QSize(1000, 700).boundedTo(screen() ? screen()->availableSize() * 0.9 : QSize(1000, 700)));
    // The settings at their full height, the calibration at a few lines, the peak table gets the
    // rest: it is what the operator reads.
    const int pagesHeight = pages->sizeHint().height();
    // With a window 700 high and pages of 250, the table is given 700 - 250 - 180 = 270. The floor
    // of 200 keeps the figure usable when the pages take most of the height. QSplitter treats the
    // numbers as proportions and scales them to the space it has.
    parts->setSizes({pagesHeight, std::max(200, height() - pagesHeight - 180), 130});
    bottom->setSizes({width() / 2, width() / 2});

    // Line edits report when the entry is finished and not at each key, so a half-typed number is
    // not evaluated.
    for (QLineEdit* e : {startFromEdit_, startToEdit_, endFromEdit_, endToEdit_, windowFromEdit_, windowToEdit_,
                         noPeakFactorEdit_, chargeEdit_, temperatureEdit_, unitEdit_, methodNameEdit_})
        connect(e, &QLineEdit::editingFinished, this, &PeaksWindow::onSettingsEdited);
    for (QComboBox* l : {polarityList_, quantityList_, modelList_, weightingList_})
        connect(l, &QComboBox::currentIndexChanged, this, &PeaksWindow::onSettingsEdited);
    connect(marksCheck_, &QCheckBox::toggled, this, &PeaksWindow::onSettingsEdited);
    connect(keepFlaggedCheck_, &QCheckBox::toggled, this, &PeaksWindow::onSettingsEdited);
    // The table reports cells filled by the program in the same way as typed ones; filling_ tells
    // them apart in the handler.
    connect(sequenceTable_, &QTableWidget::cellChanged, this, &PeaksWindow::onSequenceEdited);
    // An inserted row holds no items and reports no changed cell, so the sequence itself stays as
    // it is until something is typed into the new line.
    connect(addSequenceButton_, &QPushButton::clicked, this,
            [this] { sequenceTable_->insertRow(sequenceTable_->rowCount()); });
    connect(removeSequenceButton_, &QPushButton::clicked, this, [this] {
        const int row = sequenceTable_->currentRow();
        // There is no current row, reported as -1, when no cell has been chosen.
        if (row < 0) return;
        sequenceTable_->removeRow(row);
        // Removing a row reports no changed cell, so the handler has to be called directly for the
        // session to learn of it.
        onSequenceEdited();
    });
    connect(resultTable_, &QTableWidget::cellChanged, this, &PeaksWindow::onResultEdited);
    connect(copyButton_, &QPushButton::clicked, this, &PeaksWindow::onCopyClicked);
    connect(saveCsvButton_, &QPushButton::clicked, this, &PeaksWindow::onSaveCsvClicked);
    connect(saveResultsButton_, &QPushButton::clicked, this, &PeaksWindow::onSaveResultsClicked);
    // The button hides the window instead of destroying it: the table and session live on, and
    // hideEvent writes the settings.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::hide);
}

// Setting the controls emits the same signals as the operator's hand. Without filling_, the first
// field set would trigger a read of all the others while they still show old values.
void PeaksWindow::showSettings(const PeaksSettings& s) {
    filling_ = true;
    const EvaluationSettings& e = s.evaluation;
    startFromEdit_->setText(numberText(e.startBaseline.from));
    startToEdit_->setText(numberText(e.startBaseline.to));
    endFromEdit_->setText(numberText(e.endBaseline.from));
    endToEdit_->setText(numberText(e.endBaseline.to));
    windowFromEdit_->setText(e.peakWindow ? numberText(e.peakWindow->from) : QString());
    windowToEdit_->setText(e.peakWindow ? numberText(e.peakWindow->to) : QString());
    polarityList_->setCurrentIndex(static_cast<int>(e.polarity));
    noPeakFactorEdit_->setText(numberText(e.noPeakFactor));
    quantityList_->setCurrentIndex(static_cast<int>(s.calibration.quantity));
    // A model that is not in the list gives index -1, which is raised to 0, the first entry.
    modelList_->setCurrentIndex(std::max(0, modelList_->findData(static_cast<int>(s.calibration.model))));
    weightingList_->setCurrentIndex(static_cast<int>(s.calibration.weighting));
    chargeEdit_->setText(numberText(s.calibration.charge));
    temperatureEdit_->setText(numberText(s.calibration.celsius));
    marksCheck_->setChecked(s.showMarks);
    keepFlaggedCheck_->setChecked(s.calibration.keepFlaggedRows);
    methodNameEdit_->setText(s.methodName);
    // This is the unit of the measurement in hand; the unit in the settings is the one new
    // measurements start with, and the two may differ.
    unitEdit_->setText(session_.samples().unit);
    filling_ = false;
}

// Starts from the settings in force and replaces what could be read, so an empty or unreadable
// field leaves its old value standing. changeMethod then writes the values in force back into the
// fields.
void PeaksWindow::onSettingsEdited() {
    if (filling_) return;
    PeaksSettings s = session_.settings();
    EvaluationSettings& e = s.evaluation;
    // An end that cannot be read keeps its old value, and a window that would run backwards is
    // refused whole. From 0 to 10, typing 5 as the start gives 5 to 10, while typing 12 leaves 0
    // to 10.
    const auto window = [](const QLineEdit* from, const QLineEdit* to, TimeWindow& w) {
        const TimeWindow read{numberOf(from).value_or(w.from), numberOf(to).value_or(w.to)};
        if (read.from <= read.to) w = read;
    };
    window(startFromEdit_, startToEdit_, e.startBaseline);
    window(endFromEdit_, endToEdit_, e.endBaseline);
    const auto wFrom = numberOf(windowFromEdit_), wTo = numberOf(windowToEdit_);
    // Unlike the baselines, the peak window needs both ends in ascending order; with one end
    // empty, or with 8 to 3, it goes back to automatic.
    e.peakWindow = wFrom && wTo && *wFrom <= *wTo ? std::optional(TimeWindow{*wFrom, *wTo}) : std::nullopt;
    e.polarity = static_cast<PeakPolarity>(std::max(0, polarityList_->currentIndex()));
    // Zero is accepted as a factor, a negative number is not.
    if (const auto f = numberOf(noPeakFactorEdit_); f && *f >= 0) e.noPeakFactor = *f;
    s.calibration.quantity = static_cast<PeakQuantity>(std::max(0, quantityList_->currentIndex()));
    s.calibration.model = static_cast<CalibrationModel>(modelList_->currentData().toInt());
    s.calibration.weighting = static_cast<CalibrationWeighting>(std::max(0, weightingList_->currentIndex()));
    // A charge may be negative but not zero; a refused entry keeps the previous charge.
    if (const auto z = numberOf(chargeEdit_); z && *z != 0) s.calibration.charge = *z;
    // The temperature has to lie above absolute zero, which is -273.15 °C.
    if (const auto t = numberOf(temperatureEdit_); t && *t > -273.15) s.calibration.celsius = *t;
    s.calibration.keepFlaggedRows = keepFlaggedCheck_->isChecked();
    s.methodName = methodNameText(methodNameEdit_->text());
    // Compared before the next line overwrites the old value; the signal itself waits until the
    // session has the new settings.
    const bool marks = s.showMarks != marksCheck_->isChecked();
    s.showMarks = marksCheck_->isChecked();
    // Decided before the session is touched, since afterwards both sides would be equal. The peak
    // marks are not part of the method, so switching them is no edit of the measurement.
    const bool edited = s.method() != session_.settings().method() || unitEdit_->text() != session_.samples().unit;
    defaults_.showMarks = s.showMarks;
    // The default unit follows only a unit the operator changed. An opened file's unit, shown here
    // unchanged, does not become the default by an edit of another field.
    if (unitEdit_->text() != session_.samples().unit) defaults_.unit = unitEdit_->text();
    // The unit has to reach the session before changeMethod, which refills the fields from the
    // session and would otherwise put the old unit back over the typed one.
    session_.setUnit(unitEdit_->text());
    // changeMethod emits samplesEdited itself when the method changed, so a change of method and
    // unit together is reported once.
    if (!changeMethod(s) && edited) emit samplesEdited();  // the unit alone changed
    if (marks) emit marksChanged();
    // Checked after changeMethod, whose refresh has brought cycleTime_ up to date. The settings
    // are kept even when a window reaches beyond the cycle; the operator is just told.
    const std::vector<WindowProblem> beyond = windowsBeyondCycle(s.evaluation, cycleTime_);
    if (edited && !beyond.empty()) {
        QStringList lines;
        for (const WindowProblem& p : beyond) lines << p.text;
        dialogs().showError(this, lines.join(u'\n'));
    }
}

// Puts the settings in force, redraws, and returns whether the method differs from the one before.
// A caller that also changed something else uses the result to avoid reporting the edit twice.
bool PeaksWindow::changeMethod(const PeaksSettings& s) {
    // The measurement's method is part of it: a change is an edit to be saved. The operator's
    // latest choice is also what the next new measurement starts with.
    // Only what the operator changed follows into the defaults: the rest of an opened file's
    // method is that file's, and New starts with the [Peaks] method, not the last file's.
    const bool edited = s.method() != session_.settings().method();
    // Has to run before setSettings, because it needs the session's old method to tell which keys
    // the operator changed. If the file's method differs from the defaults in two keys and the
    // operator changes a third, only the third reaches the defaults.
    defaults_.setMethod(withChangedKeys(defaults_.method(), session_.settings().method(), s.method()));
    session_.setSettings(s);
    showSettings(s);  // what could not be read shows the value in force
    // The new settings make the session evaluate every cycle again at this update. The table is
    // then drawn in any case, also when there is no source to refresh from.
    refresh();
    showTable();
    if (edited) emit samplesEdited();
    return edited;
}

// Returns true when the session's table changed. Without a source nothing is evaluated and the
// table stays as it is.
bool PeaksWindow::refresh() {
    if (!source_) return false;
    const MeasurementView view = source_();
    showRunSample(view);
    const bool cycleChanged = view.cycleTime != cycleTime_;
    // The cycle time and start are kept from the view because the window warnings and the saved
    // results need them between refreshes.
    cycleTime_ = view.cycleTime;
    startText_ = view.startText;
    startMoment_ = view.startMoment;
    if (!session_.update(view)) {
        // The warning depends on the cycle time and is normally renewed by showTable, which does
        // not run when the session reports no change.
        if (cycleChanged) showMethodWarning();
        return false;
    }
    // A sample being typed is not overwritten: the table is shown once the edit is done.
    if (editingResult())
        QTimer::singleShot(kRefreshInterval, this, [this] { showTableAfterEdit(); });
    else
        showTable();
    // The marks on the graph follow the new results at once, even while the redraw of the table
    // waits for an open cell editor.
    if (session_.settings().showMarks) emit marksChanged();
    return true;
}

// Redraws all that follows from the session: the peak table, the history, the calibration text and
// plot, and the method warning. Existing cell items are reused and updated in place.
void PeaksWindow::showTable() {
    filling_ = true;
    const std::vector<std::vector<std::string>> cells = peakTableCells(
        session_.results(), session_.summary(), session_.samples().unit, session_.settings().calibration);
    const auto columns = static_cast<int>(cells.front().size());
    resultTable_->setColumnCount(columns + kRowEditColumns);  // the row-edit columns stay through a refresh
    // The first entry of cells holds the headings, so cells[r] belongs to table row r - 1 and 6
    // entries make 5 rows.
    resultTable_->setRowCount(static_cast<int>(cells.size()) - 1);
    for (int c = 0; c < columns; ++c)
        resultTable_->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromStdString(cells[0][static_cast<std::size_t>(c)])));
    for (std::size_t r = 1; r < cells.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = QString::fromStdString(cells[r][static_cast<std::size_t>(c)]);
            QTableWidgetItem* item = resultTable_->item(static_cast<int>(r) - 1, c);
            // Rows and columns the table has just gained have no items yet.
            if (!item) {
                item = new QTableWidgetItem;
                resultTable_->setItem(static_cast<int>(r) - 1, c, item);
            }
            if (item->text() != text) item->setText(text);
            const bool editable = c == kSampleColumn || c == kConcentrationColumn;
            // Of these columns, the sample and its concentration take typing; the flag is cleared
            // on the others because a new item is editable by default.
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            // The brush is reset for an empty text as well, since the item is reused and would
            // keep its red for the next text.
            if (c == 10) item->setForeground(text.isEmpty() ? QBrush() : QBrush(Qt::darkRed));
        }
    }
    showRowEditCells(*resultTable_, rowEditColumn_, session_);
    fitHeaderTexts(*resultTable_);
    historyTable_->showHistory(session_.samples().history);
    // The calibration, its acceptance and the detection limits; what fails is shown in red.
    const CalibrationSettings& calibration = session_.settings().calibration;
    const LabEvaluation lab = labEvaluation(session_.results(), session_.summary(), calibration);
    QStringList lines = calibrationText(session_.summary(), calibration, session_.samples().unit);
    // The label shows rich text, so a name or unit such as a<b has to be escaped or it would be
    // read as markup. The span and line-break tags are added afterwards, as escaping would turn
    // them into visible text.
    for (QString& l : lines) l = l.toHtmlEscaped();
    lines << acceptanceLine(lab.calibration).toHtmlEscaped();
    lines << detectionLimitText(lab.limits, session_.samples().unit).toHtmlEscaped();
    for (const LabResult& r : lab.results)
        if (!r.verdict.pass())
            lines << r.reading.name.toHtmlEscaped() + QStringLiteral(": fail: ") +
                         r.verdict.reasonText().toHtmlEscaped();
    for (QString& l : lines)
        if (l.contains(QStringLiteral("fail")))
            l = QStringLiteral("<span style=\"color:#c00000\">") + l + QStringLiteral("</span>");
    calibrationLabel_->setText(lines.join(QStringLiteral("<br>")));
    plotBox_->update();
    filling_ = false;
    showMethodWarning();
}

// Waits for the open editor by asking again after each refresh interval, then draws once. The
// timers are tied to this window, so none fires after it is gone.
void PeaksWindow::showTableAfterEdit() {
    if (editingResult())
        QTimer::singleShot(kRefreshInterval, this, [this] { showTableAfterEdit(); });
    else
        showTable();
}

// True while the table's delegate has at least one cell editor open.
bool PeaksWindow::editingResult() const {
    const auto* delegate = dynamic_cast<const SampleCellDelegate*>(resultTable_->itemDelegate());
    return delegate && delegate->open() > 0;
}

// The label is hidden when there is nothing to say, so it takes no room above the table.
void PeaksWindow::showMethodWarning() {
    QStringList lines;
    for (const WindowProblem& p : windowsBeyondCycle(session_.settings().evaluation, cycleTime_)) lines << p.text;
    methodWarningLabel_->setText(lines.join(u'\n'));
    methodWarningLabel_->setVisible(!lines.isEmpty());
}

void PeaksWindow::showSequence() {
    filling_ = true;
    showSequenceCells(*sequenceTable_, session_.samples().sequence);
    filling_ = false;
}

// Like the peak table, the sequence is not rewritten while one of its cells is being typed in.
void PeaksWindow::showSequenceAfterEdit() {
    const auto* delegate = dynamic_cast<const SampleCellDelegate*>(sequenceTable_->itemDelegate());
    if (delegate && delegate->open() > 0)
        QTimer::singleShot(kRefreshInterval, this, [this] { showSequenceAfterEdit(); });
    else
        showSequence();
}

// Reads the whole sequence table after any change of a cell or a removed row. A value that cannot
// be read leaves the session untouched, and so does a sequence equal to the one in force, which
// keeps a mere visit to a cell from counting as an edit.
void PeaksWindow::onSequenceEdited() {
    if (filling_) return;
    const TypedCells<std::vector<SequenceEntry>> typed =
        readSequenceCells(*sequenceTable_, session_.samples().sequence);
    // The cells show the sequence in force once the edit's handler is left: a refused value is
    // undone, and an untyped line shows the type its concentration gives it.
    QTimer::singleShot(0, this, [this] { showSequenceAfterEdit(); });
    if (!typed.problem.isEmpty()) {
        dialogs().showError(this, typed.problem);
        return;
    }
    if (typed.value == session_.samples().sequence) return;
    // Noted before the session takes the new sequence, because followSequence is told whether
    // there was one before the change.
    const bool hadOne = !session_.samples().sequence.empty();
    session_.setSequence(typed.value);
    followSequence(hadOne);
    // The peak table is not redrawn in this handler, so the history, which may have gained the
    // edit, is shown separately.
    historyTable_->showHistory(session_.samples().history);
    emit samplesEdited();
}

// Table row r stands for results()[r]. Rows beyond the results and columns that are neither sample
// nor row-edit columns are left alone, which also keeps the index below within range.
void PeaksWindow::onResultEdited(int row, int column) {
    const bool sampleColumn = column == kSampleColumn || column == kConcentrationColumn || column >= rowEditColumn_;
    if (filling_ || row < 0 || !sampleColumn || static_cast<std::size_t>(row) >= session_.results().size()) return;
    const SampleRow current =
        sampleForCycle(session_.samples(), session_.results()[static_cast<std::size_t>(row)].cycle);
    const TypedCells<SampleRow> typed =
        readRowCells(*resultTable_, row, kSampleColumn, kConcentrationColumn, rowEditColumn_, current);
    // Leave the edit's own handler before the items are rewritten; a refused value shows the one
    // in force again.
    QTimer::singleShot(0, this, [this] { showTableAfterEdit(); });
    if (!typed.problem.isEmpty()) {
        dialogs().showError(this, typed.problem);
        return;
    }
    // Entering the same value again is no edit and must not mark the measurement as changed.
    if (typed.value == current) return;
    session_.setRow(static_cast<std::size_t>(row), typed.value);
    emit samplesEdited();
}

void PeaksWindow::onCopyClicked() {
    // The text is built from the session and not from the cells, so an entry still being typed is
    // not part of it.
    const std::string text = peakTableText(session_.results(), session_.summary(), session_.samples().unit,
                                           session_.settings().calibration, TableFormat::Tab);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// Writes two files, the peak table under the chosen name and the method under a name derived from
// it, so that the numbers can be traced to how they were computed.
void PeaksWindow::onSaveCsvClicked() {
    const AnalysisMethod method = session_.settings().method();
    const QString path =
        dialogs().getSaveFileName(this, tr("CSV files (*.csv)"), QStringLiteral("csv"), csvFileName_, true);
    // An empty path means the dialog was cancelled; the name remembered from the last time stays.
    if (path.isEmpty()) return;
    csvFileName_ = path;
    try {
        writeFileAtomically(path, peakCsvText(session_.results(), session_.summary(), session_.samples().unit, method));
        writeFileAtomically(peakMethodFileName(path),
                            peakMethodCsvText(session_.summary(), method, session_.samples().unit));
    } catch (const IoError& error) {
        dialogs().showError(this, fileErrorText(path, error));
    }
}

// Saves the evaluated results together with where they come from: the data file's name without its
// folder, the start noted at the last refresh, the method, the unit, and the operator read from
// the settings file at this moment.
void PeaksWindow::onSaveResultsClicked() {
    const QString path =
        dialogs().getSaveFileName(this, tr("CSV files (*.csv)"), QStringLiteral("csv"), resultsFileName_, true);
    if (path.isEmpty()) return;
    resultsFileName_ = path;
    const AnalysisMethod method = session_.settings().method();
    const LabEvaluation lab = labEvaluation(session_.results(), session_.summary(), method.calibration);
    ResultsSource source =
        resultsSource(QFileInfo(dataFile_).fileName(), measurementStart(startMoment_, startText_), method,
                      session_.samples().unit, readLaboratory(IniFile(settingsFilePath(kSettingsFile))).operatorName);
    // The results state what the check of the record's digests found, as the session holds it now.
    source.record = session_.recordCheck().stateKey();
    try {
        // The byte-order mark lets spreadsheets that guess the encoding read names as UTF-8.
        writeFileAtomically(path, resultsCsv(lab, source, true));
    } catch (const IoError& error) {
        dialogs().showError(this, fileErrorText(path, error));
    }
}

void PeaksWindow::takeSamplesOf(const QString& dataFile, const CompanionSamples& samples) {
    // Set before setSamples, which passes the file name on when it chooses the method.
    dataFile_ = dataFile;
    // An error with the samples is told, but the table that came with it is still taken.
    if (samples.error) dialogs().showError(this, samples.error->text());
    setSamples(samples.table);
    // The record as opening checked it against the digests kept with it, before anything could
    // change it; a section changed outside the program is told with the file's other problems.
    session_.setRecordCheck(samples.record);
    showRecordCheck();
    // The remaining problems are gathered and told in one message instead of one dialog after
    // another.
    QStringList told;
    if (!samples.problems.empty()) told << sampleFileProblemText(sampleFileName(dataFile), samples.problems);
    if (samples.record.changed()) told << samples.record.lines();
    if (!told.isEmpty()) dialogs().showError(this, told.join(u'\n'));
}

void PeaksWindow::setSamples(const SampleTable& samples) {
    // A measurement that brings no method of its own (a new one, or one saved before the method
    // was kept with it) is evaluated by the defaults.
    SampleTable table = samples;
    table.method = chooseMethod(samples, MethodChoice{.defaults = defaults_}, dataFile_);
    // The default unit fills in only when the samples bring neither a method nor a unit. Samples
    // with a method and an empty unit keep it empty, since the unit belongs to the method they
    // were saved with.
    if (!samples.method && table.unit.isEmpty()) table.unit = defaults_.unit;
    const bool hadOne = !session_.samples().sequence.empty();
    session_.setSamples(table);
    followSequence(hadOne);
    // Comes after setSamples because the method and unit shown are the session's, which have just
    // changed.
    showSettings(session_.settings());
    showSequence();
    showTable();
    showRecordCheck();
}

// Returns the text to be saved with the data file; writing it is left to the caller. The steps
// depend on each other: the refresh completes the rows, then the changes found outside enter the
// history, and only then is the table encoded and sealed.
std::string PeaksWindow::samplesFileText(const QString& dataFile) {
    // What was found changed outside the program goes into the history before the new digests
    // are taken, so that they bind the record as it stands with the change told.
    // (A save that fails keeps those records for the next one.)
    refresh();  // the rows of every cycle stored so far, also while the window is hidden
    session_.recordChangesFoundOutside(QFileInfo(sampleFileName(dataFile)).fileName());
    // Always written: the method the measurement is evaluated by travels with it, and the digests
    // of what its results are computed from.
    return sealSampleFile(encodeSampleFile(session_.samples()), dataFileDigestsInHand());
}

// To be called once the save has succeeded. Preparing the text may have added records to the
// history and renewed the check, so both are shown again.
void PeaksWindow::samplesSavedWith(const QString& dataFile) {
    dataFile_ = dataFile;
    historyTable_->showHistory(session_.samples().history);
    showRecordCheck();
}

void PeaksWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Catches up on the cycles stored while the window was hidden, rather than waiting for the
    // next tick of the timer.
    refresh();
}

// Settings are written whenever the window is hidden, where a failure can still be shown to the
// operator; the destructor writes them again but stays silent.
void PeaksWindow::hideEvent(QHideEvent* event) {
    try {
        writeSettings();
    } catch (const SettingsWriteError& error) {
        dialogs().showError(this, error.text());
    }
    QDialog::hideEvent(event);
}

// Writes defaults_ and not the session's settings, so the method of an opened file does not become
// that of new measurements just because the file was looked at.
void PeaksWindow::writeSettings() {
    IniFile ini(settingsFilePath(kSettingsFile));
    writePeaksSettings(ini, defaults_);
    ini.close();  // one atomic write; a failure reaches the caller, which shows it
}

}  // namespace quendra
