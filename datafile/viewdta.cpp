#include "viewdta.h"

#include "app/atomic_file.h"
#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
#include "datafile/data_table.h"
#include "measurement/measurement_record.h"

#include "datafile/data_text_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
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

TViewdata::TViewdata(QWidget* parent, const quendra::MeasurementRecord& record, const QComboBox* timeUnits,
                     const QComboBox* currentUnits, const QComboBox* signalUnits)
    : QDialog(parent), record_(record), timeUnits_(timeUnits), currentUnits_(currentUnits), signalUnits_(signalUnits) {
    setObjectName(QStringLiteral("Viewdata"));
    setWindowTitle(QStringLiteral("View data text"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(218, 280);

    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPixelSize(11);
    // Four columns side by side fit the narrow window.
    const qreal tabStop = 46;

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFont(small);
    Memo2->setEnabled(false);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setTabStopDistance(tabStop);
    Memo2->setGeometry(8, 8, 202, 22);

    Table = new quendra::DataTextModel(this);
    Memo1 = new QListView(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(small);
    // Every line is as high as the next: the view places ten million of them without asking each.
    Memo1->setUniformItemSizes(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Memo1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Memo1->setItemDelegate(new TabbedLineDelegate(tabStop, Memo1));
    Memo1->setModel(Table);
    Memo1->setGeometry(8, 32, 202, 150);

    GroupBox1 = new QGroupBox(QStringLiteral(" Show data "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 186, 120, 88);
    CheckBox1 = columnBox(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("Point number"), 16);
    CheckBox2 = columnBox(GroupBox1, QStringLiteral("CheckBox2"), QStringLiteral("Time"), 33);
    CheckBox3 = columnBox(GroupBox1, QStringLiteral("CheckBox3"), QStringLiteral("Current"), 50);
    CheckBox4 = columnBox(GroupBox1, QStringLiteral("CheckBox4"), QStringLiteral("Potential"), 67);

    BitBtn1 = pictureButton(this, QStringLiteral("BitBtn1"),
                            QIcon::fromTheme(QStringLiteral("edit-copy"),
                                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                            QStringLiteral("Copy data to clipboard"), 136);
    BitBtn2 = pictureButton(this, QStringLiteral("BitBtn2"),
                            QIcon::fromTheme(QStringLiteral("document-save"),
                                             style()->standardIcon(QStyle::SP_DialogSaveButton)),
                            QStringLiteral("Write data to text file"), 176);
    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setGeometry(136, 246, 74, 26);

    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        connect(box, &QCheckBox::clicked, this, &TViewdata::Refresh);
    connect(BitBtn1, &QPushButton::clicked, this, &TViewdata::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TViewdata::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TViewdata::Button1Click);

    FormCreate();
}

TViewdata::~TViewdata() { FormDestroy(); }

void TViewdata::FormCreate() {
    const quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    InitialDirectory = ini.readString(kSetup, kInitialDirectory, QString());
    CheckBox1->setChecked(ini.readBool(kViewData, QStringLiteral("Point number"), true));
    CheckBox2->setChecked(ini.readBool(kViewData, QStringLiteral("Time"), true));
    CheckBox3->setChecked(ini.readBool(kViewData, QStringLiteral("Current"), true));
    CheckBox4->setChecked(ini.readBool(kViewData, QStringLiteral("Potential"), true));
    Refresh();
}

void TViewdata::FormDestroy() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    try {
        ini.writeString(kSetup, kInitialDirectory, InitialDirectory);
        ini.writeBool(kViewData, QStringLiteral("Point number"), CheckBox1->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Time"), CheckBox2->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Current"), CheckBox3->isChecked());
        ini.writeBool(kViewData, QStringLiteral("Potential"), CheckBox4->isChecked());
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(parentWidget(), error.text());
    }
}

void TViewdata::Refresh() {
    quendra::DataTableColumns columns;
    columns.pointNumber = CheckBox1->isChecked();
    columns.time = CheckBox2->isChecked();
    columns.current = CheckBox3->isChecked();
    columns.potential = CheckBox4->isChecked();

    quendra::DataTableSource source;
    const auto count = std::min(static_cast<std::size_t>(std::max(0, record_.PointCount)), record_.PointValues.size());
    source.values = std::span<const double>(record_.PointValues.data(), count);
    source.period = record_.Period;
    source.timeUnitFactor = record_.XUnitFactor;
    source.timeDecimals = record_.TimeDecimals;
    source.signalUnitFactor = record_.YUnitFactor;
    source.signalDecimals = record_.SignalDecimals;
    source.timeUnit = timeUnits_->currentText();
    source.currentUnit = currentUnits_->currentText();
    source.signalUnit = signalUnits_->currentText();

    Table->setTable(columns, source);
    Memo2->setPlainText(Table->lines().header());
}

std::optional<std::string> TViewdata::tableText(std::string_view lineEnd, bool endAfterLast, const QString& what) {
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

void TViewdata::BitBtn1Click() {
    const std::optional<std::string> text = tableText("\n", false, QStringLiteral("Copying data to the clipboard"));
    if (!text) return;
    QApplication::clipboard()->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
}

void TViewdata::BitBtn2Click() {
    const QString path = quendra::dialogs().getSaveFileName(this, QStringLiteral("Data text file (*.txt)"),
                                                            QStringLiteral("txt"), InitialDirectory, false);
    if (path.isEmpty()) return;
    std::optional<std::string> bytes = tableText("\r\n", true, QStringLiteral("Writing data to the text file"));
    if (!bytes) return;
    const QByteArray header = Memo2->toPlainText().toUtf8();
    bytes->insert(0, std::string(header.constData(), static_cast<std::size_t>(header.size())) + "\r\n");
    try {
        quendra::writeFileAtomically(path, *bytes);
    } catch (const quendra::IoError& error) {
        quendra::dialogs().showError(this, error.text());
    }
}

void TViewdata::Button1Click() { accept(); }

void TViewdata::showEvent(QShowEvent* event) {
    Refresh();
    QDialog::showEvent(event);
}
