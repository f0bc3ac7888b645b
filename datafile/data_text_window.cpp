#include "datafile/data_text_window.h"

#include "base/atomic_file.h"
#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "datafile/data_table.h"
#include "dialogs/operator_dialogs.h"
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

QCheckBox* columnBox(QWidget* parent, const QString& name, const QString& caption, int y) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(8, y, 104, 17);
    return box;
}

QPushButton* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint, int x) {
    auto* button = new QPushButton(icon, QString(), parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setGeometry(x, 196, 34, 28);
    return button;
}

}  // namespace

DataTextWindow::DataTextWindow(QWidget* parent, const quendra::MeasurementRecord& record,
                               const quendra::MeasurementSetupModel& setup)
    : QDialog(parent), record_(record), setup_(setup) {
    setObjectName(QStringLiteral("Viewdata"));
    setWindowTitle(QStringLiteral("View data text"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(218, 280);

    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPixelSize(11);
    // Four columns side by side fit the narrow window.
    const qreal tabStop = 46;

    headerEdit = new QPlainTextEdit(this);
    headerEdit->setObjectName(QStringLiteral("Memo2"));
    headerEdit->setFont(small);
    headerEdit->setEnabled(false);
    headerEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    headerEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerEdit->setTabStopDistance(tabStop);
    headerEdit->setGeometry(8, 8, 202, 22);

    Table = new quendra::DataTextModel(this);
    tableView = new QListView(this);
    tableView->setObjectName(QStringLiteral("Memo1"));
    tableView->setFont(small);
    // Every line is as high as the next: the view places ten million of them without asking each.
    tableView->setUniformItemSizes(true);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tableView->setItemDelegate(new TabbedLineDelegate(tabStop, tableView));
    tableView->setModel(Table);
    tableView->setGeometry(8, 32, 202, 150);

    columnsGroup = new QGroupBox(QStringLiteral(" Show data "), this);
    columnsGroup->setObjectName(QStringLiteral("GroupBox1"));
    columnsGroup->setGeometry(8, 186, 120, 88);
    pointNumberCheck = columnBox(columnsGroup, QStringLiteral("CheckBox1"), QStringLiteral("Point number"), 16);
    timeCheck = columnBox(columnsGroup, QStringLiteral("CheckBox2"), QStringLiteral("Time"), 33);
    currentCheck = columnBox(columnsGroup, QStringLiteral("CheckBox3"), QStringLiteral("Current"), 50);
    potentialCheck = columnBox(columnsGroup, QStringLiteral("CheckBox4"), QStringLiteral("Potential"), 67);

    copyButton = pictureButton(
        this, QStringLiteral("BitBtn1"),
        QIcon::fromTheme(QStringLiteral("edit-copy"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
        QStringLiteral("Copy data to clipboard"), 136);
    writeFileButton = pictureButton(
        this, QStringLiteral("BitBtn2"),
        QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)),
        QStringLiteral("Write data to text file"), 176);
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->setDefault(true);
    closeButton->setGeometry(136, 246, 74, 26);

    for (QCheckBox* box : {pointNumberCheck, timeCheck, currentCheck, potentialCheck})
        connect(box, &QCheckBox::clicked, this, &DataTextWindow::Refresh);
    connect(copyButton, &QPushButton::clicked, this, &DataTextWindow::onCopyClicked);
    connect(writeFileButton, &QPushButton::clicked, this, &DataTextWindow::onWriteFileClicked);
    connect(closeButton, &QPushButton::clicked, this, &DataTextWindow::onCloseClicked);

    readSettings();
}

DataTextWindow::~DataTextWindow() { writeSettings(); }

void DataTextWindow::readSettings() {
    const quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    InitialDirectory = ini.readString(kSetup, kInitialDirectory, QString());
    pointNumberCheck->setChecked(ini.readBool(kViewData, QStringLiteral("Point number"), true));
    timeCheck->setChecked(ini.readBool(kViewData, QStringLiteral("Time"), true));
    currentCheck->setChecked(ini.readBool(kViewData, QStringLiteral("Current"), true));
    potentialCheck->setChecked(ini.readBool(kViewData, QStringLiteral("Potential"), true));
    Refresh();
}

void DataTextWindow::writeSettings() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        ini.writeString(kSetup, kInitialDirectory, InitialDirectory);
        ini.writeBool(kViewData, QStringLiteral("Point number"), pointNumberCheck->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Time"), timeCheck->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Current"), currentCheck->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Potential"), potentialCheck->isChecked());
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(parentWidget(), error.text());
    }
}

void DataTextWindow::Refresh() {
    quendra::DataTableColumns columns;
    columns.pointNumber = pointNumberCheck->isChecked();
    columns.time = timeCheck->isChecked();
    columns.current = currentCheck->isChecked();
    columns.potential = potentialCheck->isChecked();

    quendra::DataTableSource source;
    source.values = record_.Points.values();
    source.period = record_.Period;
    source.timeUnitFactor = record_.XUnitFactor;
    source.timeDecimals = record_.TimeDecimals;
    source.signalUnitFactor = record_.YUnitFactor;
    source.signalDecimals = record_.SignalDecimals;
    const quendra::MeasurementSetup& setup = setup_.setup();
    source.timeUnit = setup.xUnits;
    source.currentUnit = setup.currentUnits;
    source.signalUnit = setup.yUnits;

    Table->setTable(columns, source);
    headerEdit->setPlainText(Table->lines().header());
}

std::optional<std::string> DataTextWindow::tableText(std::string_view lineEnd, bool endAfterLast, const QString& what) {
    const auto lines = static_cast<std::size_t>(Table->rowCount());
    if (lines <= kProgressLines) return Table->text(lineEnd, endAfterLast);
    QProgressDialog progress(what, QStringLiteral("Cancel"), 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const auto report = [&progress](std::size_t done, std::size_t total) {
        progress.setValue(static_cast<int>(done * 1000 / std::max<std::size_t>(total, 1)));
        return !progress.wasCanceled();
    };
    return Table->text(lineEnd, endAfterLast, report);
}

void DataTextWindow::onCopyClicked() {
    const std::optional<std::string> text = tableText("\n", false, QStringLiteral("Copying data to the clipboard"));
    if (!text) return;
    QApplication::clipboard()->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
}

void DataTextWindow::onWriteFileClicked() {
    const QString path = quendra::dialogs().getSaveFileName(this, QStringLiteral("Data text file (*.txt)"),
                                                            QStringLiteral("txt"), InitialDirectory, false);
    if (path.isEmpty()) return;
    std::optional<std::string> bytes = tableText("\r\n", true, QStringLiteral("Writing data to the text file"));
    if (!bytes) return;
    const QByteArray header = headerEdit->toPlainText().toUtf8();
    bytes->insert(0, std::string(header.constData(), static_cast<std::size_t>(header.size())) + "\r\n");
    try {
        quendra::writeFileAtomically(path, *bytes);
    } catch (const quendra::IoError& error) {
        quendra::dialogs().showError(this, error.text());
    }
}

void DataTextWindow::onCloseClicked() { accept(); }

void DataTextWindow::showEvent(QShowEvent* event) {
    Refresh();
    QDialog::showEvent(event);
}

}  // namespace quendra
