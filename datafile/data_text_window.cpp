#include "datafile/data_text_window.h"

#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "datafile/data_table.h"
#include "dialogs/operator_dialogs.h"
#include "dialogs/placement.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

#include "datafile/data_text_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <algorithm>
#include <string>

namespace quendra {

namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kViewData = QStringLiteral("View data");
const QString kInitialDirectory = QStringLiteral("Initial directory");

/// Draws a line of the table with its tabs at the window's tab stops, as a text control would.
class TabbedLineDelegate : public QStyledItemDelegate {
public:
    TabbedLineDelegate(qreal tabStop, QObject* parent) : QStyledItemDelegate(parent), tabStop_(tabStop) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setTabStopDistance(tabStop_);
        layout.setWrapMode(QTextOption::NoWrap);
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(option.rect).adjusted(2, 0, 0, 0), text, layout);
        painter->restore();
    }

private:
    qreal tabStop_;
};

QCheckBox* columnBox(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QPushButton* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint) {
    auto* button = new QPushButton(icon, QString(), parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

}  // namespace

DataTextWindow::DataTextWindow(QWidget* parent, const MeasurementRecord& record, const MeasurementSetupModel& setup)
    : QDialog(parent), record_(record), setup_(setup) {
    setObjectName(QStringLiteral("Viewdata"));
    setWindowTitle(tr("View data text"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(218, 280);

    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPixelSize(11);
    // Four columns side by side fit the narrow window.
    const qreal tabStop = 46;

    headerEdit_ = new QPlainTextEdit(this);
    headerEdit_->setObjectName(QStringLiteral("Memo2"));
    headerEdit_->setEnabled(false);
    headerEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    headerEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerEdit_->setTabStopDistance(tabStop);

    table_ = new DataTextModel(this);
    tableView_ = new QListView(this);
    tableView_->setObjectName(QStringLiteral("Memo1"));
    // Every line is as high as the next: the view places ten million of them without asking each.
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tableView_->setItemDelegate(new TabbedLineDelegate(tabStop, tableView_));
    tableView_->setModel(table_);

    columnsGroup_ = new QGroupBox(tr(" Show data "), this);
    columnsGroup_->setObjectName(QStringLiteral("GroupBox1"));
    pointNumberCheck_ = columnBox(columnsGroup_, QStringLiteral("CheckBox1"), tr("Point number"));
    timeCheck_ = columnBox(columnsGroup_, QStringLiteral("CheckBox2"), tr("Time"));
    currentCheck_ = columnBox(columnsGroup_, QStringLiteral("CheckBox3"), tr("Current"));
    potentialCheck_ = columnBox(columnsGroup_, QStringLiteral("CheckBox4"), tr("Potential"));

    copyButton_ = pictureButton(
        this, QStringLiteral("BitBtn1"),
        QIcon::fromTheme(QStringLiteral("edit-copy"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
        tr("Copy data to clipboard"));
    writeFileButton_ = pictureButton(
        this, QStringLiteral("BitBtn2"),
        QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)),
        tr("Write data to text file"));
    // What a screen reader calls the controls whose caption alone does not say it.
    headerEdit_->setAccessibleName(tr("Column headings"));
    tableView_->setAccessibleName(tr("Data text"));
    timeCheck_->setAccessibleName(tr("Time column"));
    currentCheck_->setAccessibleName(tr("Current column"));
    potentialCheck_->setAccessibleName(tr("Potential column"));
    copyButton_->setAccessibleName(tr("Copy data to clipboard"));
    writeFileButton_->setAccessibleName(tr("Write data to text file"));
    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setDefault(true);

    place({
        {headerEdit_, 8, 8, 202, 22, small},
        {tableView_, 8, 32, 202, 150, small},
        {columnsGroup_, 8, 186, 120, 88},
        {pointNumberCheck_, 8, 16, 104, 17},
        {timeCheck_, 8, 33, 104, 17},
        {currentCheck_, 8, 50, 104, 17},
        {potentialCheck_, 8, 67, 104, 17},
        {copyButton_, 136, 196, 34, 28},
        {writeFileButton_, 176, 196, 34, 28},
        {closeButton_, 136, 246, 74, 26},
    });

    for (QCheckBox* box : {pointNumberCheck_, timeCheck_, currentCheck_, potentialCheck_})
        connect(box, &QCheckBox::clicked, this, &DataTextWindow::refresh);
    connect(copyButton_, &QPushButton::clicked, this, &DataTextWindow::onCopyClicked);
    connect(writeFileButton_, &QPushButton::clicked, this, &DataTextWindow::onWriteFileClicked);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    readSettings();
}

DataTextWindow::~DataTextWindow() { writeSettings(); }

void DataTextWindow::readSettings() {
    const IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    initialDirectory_ = ini.readString(kSetup, kInitialDirectory, QString());
    pointNumberCheck_->setChecked(ini.readBool(kViewData, QStringLiteral("Point number"), true));
    timeCheck_->setChecked(ini.readBool(kViewData, QStringLiteral("Time"), true));
    currentCheck_->setChecked(ini.readBool(kViewData, QStringLiteral("Current"), true));
    potentialCheck_->setChecked(ini.readBool(kViewData, QStringLiteral("Potential"), true));
    refresh();
}

void DataTextWindow::writeSettings() {
    IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        ini.writeString(kSetup, kInitialDirectory, initialDirectory_);
        ini.writeBool(kViewData, QStringLiteral("Point number"), pointNumberCheck_->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Time"), timeCheck_->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Current"), currentCheck_->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Potential"), potentialCheck_->isChecked());
        ini.close();
    } catch (const SettingsWriteError& error) {
        dialogs().showError(parentWidget(), error.text());
    }
}

void DataTextWindow::refresh() {
    DataTableColumns columns;
    columns.pointNumber = pointNumberCheck_->isChecked();
    columns.time = timeCheck_->isChecked();
    columns.current = currentCheck_->isChecked();
    columns.potential = potentialCheck_->isChecked();

    DataTableSource source;
    source.values = record_.Points.values();
    source.period = record_.Period;
    source.timeUnitFactor = record_.XUnitFactor;
    source.timeDecimals = record_.TimeDecimals;
    source.signalUnitFactor = record_.YUnitFactor;
    source.signalDecimals = record_.SignalDecimals;
    const MeasurementSetup& setup = setup_.setup();
    source.timeUnit = setup.xUnits;
    source.currentUnit = setup.currentUnits;
    source.signalUnit = setup.yUnits;

    table_->setTable(columns, source);
    headerEdit_->setPlainText(table_->lines().header());
}

std::optional<std::string> DataTextWindow::tableText(std::string_view lineEnd, bool endAfterLast, const QString& what) {
    const auto lines = static_cast<std::size_t>(table_->rowCount());
    if (lines <= kProgressLines) return table_->text(lineEnd, endAfterLast);
    QProgressDialog progress(what, tr("Cancel"), 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const auto report = [&progress](std::size_t done, std::size_t total) {
        progress.setValue(static_cast<int>(done * 1000 / std::max<std::size_t>(total, 1)));
        return !progress.wasCanceled();
    };
    return table_->text(lineEnd, endAfterLast, report);
}

void DataTextWindow::onCopyClicked() {
    const std::optional<std::string> text = tableText("\n", false, tr("Copying data to the clipboard"));
    if (!text) return;
    QApplication::clipboard()->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
}

void DataTextWindow::onWriteFileClicked() {
    const QString path =
        dialogs().getSaveFileName(this, tr("Data text file (*.txt)"), QStringLiteral("txt"), initialDirectory_, false);
    if (path.isEmpty()) return;
    std::optional<std::string> bytes = tableText("\r\n", true, tr("Writing data to the text file"));
    if (!bytes) return;
    const QByteArray header = headerEdit_->toPlainText().toUtf8();
    bytes->insert(0, std::string(header.constData(), static_cast<std::size_t>(header.size())) + "\r\n");
    try {
        writeFileAtomically(path, *bytes);
    } catch (const IoError& error) {
        dialogs().showError(this, fileErrorText(path, error));
    }
}

void DataTextWindow::showEvent(QShowEvent* event) {
    refresh();
    QDialog::showEvent(event);
}

}  // namespace quendra
