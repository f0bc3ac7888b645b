// The data text window: the stored points as a table of text, to read, copy and write to a file.
//
// The header line, the table below it, and under them the column choice (point number, time,
// current, potential), the copy and write buttons and the Close button.

#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QGroupBox;
class QListView;
class QPlainTextEdit;
class QPushButton;

namespace quendra {
class DataTextModel;
struct MeasurementRecord;
class MeasurementSetupModel;

/// The data text window ("View data text"): the stored points as a tab-separated table with a
/// header line, the choice of columns, copying to the clipboard and writing to a text file.
/// It reads the measurement record and the measurement's setup (its units) and changes neither.
/// The table's lines are formatted only when they come into view, so ten million points open at
/// once; a line can be edited (double click or F2) and is copied and written as edited.
class DataTextWindow : public QDialog {
    Q_OBJECT
public:
    /// Tables of more lines than this show a cancellable progress window while they are copied
    /// or written.
    static constexpr std::size_t kProgressLines = 200000;

    /// The record and the setup's time, current and signal units are read, never changed; both
    /// must outlive the window. Reads the window's settings (section [View data]).
    DataTextWindow(QWidget* parent, const MeasurementRecord& record, const MeasurementSetupModel& setup);
    /// Writes the window's settings.
    ~DataTextWindow() override;

    /// Builds the header and the table again from the record as it is now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    void onCopyClicked();
    void onWriteFileClicked();
    /// The table's text with `lineEnd` between the lines (and after the last when `endAfterLast`),
    /// or nothing when the operator cancelled the progress window titled `what`.
    std::optional<std::string> tableText(std::string_view lineEnd, bool endAfterLast, const QString& what);

    const MeasurementRecord& record_;
    const MeasurementSetupModel& setup_;

    QPlainTextEdit* headerEdit_ = nullptr;    // "Memo2": the header line
    QListView* tableView_ = nullptr;          // "Memo1": the table, one line per row
    DataTextModel* table_ = nullptr;          // the lines tableView_ shows
    QGroupBox* columnsGroup_ = nullptr;       // "GroupBox1": " Show data "
    QCheckBox* pointNumberCheck_ = nullptr;   // "CheckBox1": "Point number"
    QCheckBox* timeCheck_ = nullptr;          // "CheckBox2": "Time"
    QCheckBox* currentCheck_ = nullptr;       // "CheckBox3": "Current"
    QCheckBox* potentialCheck_ = nullptr;     // "CheckBox4": "Potential"
    QPushButton* copyButton_ = nullptr;       // "BitBtn1": copy to the clipboard
    QPushButton* writeFileButton_ = nullptr;  // "BitBtn2": write to a text file
    QPushButton* closeButton_ = nullptr;      // "Button1": "&Close"

    /// The folder the text file dialog opens in (empty: the system chooses); kept as read.
    QString initialDirectory_;
};

}  // namespace quendra
