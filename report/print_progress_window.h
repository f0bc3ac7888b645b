// The printing progress window: shown while a report page is drawn.
//
// A line saying which block is being drawn, and a progress bar for the signal line.

#pragma once

#include "report/report_page.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace quendra {

/// The printing progress window: which block of the report is being drawn, and how far the
/// signal line has come. Shown without being modal while a page is drawn.
class PrintProgressWindow : public QDialog, public ReportProgress {
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget* parent = nullptr);

    /// Shows the text beside "Printing: " at once.
    void status(const QString& text) override;
    /// Shows the position on the progress bar at once.
    void position(int percent) override;

private:
    QLabel* printingLabel_ = nullptr;      // "Printing: "
    QLabel* status_ = nullptr;             // "Status": the block being drawn
    QProgressBar* progressBar_ = nullptr;  // "ProgressBar1": how far the signal line has come
};

}  // namespace quendra
