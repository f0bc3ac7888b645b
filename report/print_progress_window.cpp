#include "report/print_progress_window.h"

#include "dialogs/placement.h"

#include <QLabel>
#include <QProgressBar>

namespace quendra {

PrintProgressWindow::PrintProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintBox1"));
    setWindowTitle(tr("Printing"));
    setFixedSize(170, 58);
    setModal(false);

    printingLabel_ = new QLabel(tr("Printing: "), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    place({
        {printingLabel_, 8, 8, 48, 16},
        {status_, 56, 8, 106, 16},
        {progressBar_, 8, 32, 150, 16},
    });
}

// The page is drawn in one go on the interface thread; the window is repainted on the spot
// rather than through the event loop, which would let other handlers run in the middle of a page.
void PrintProgressWindow::status(const QString& text) {
    status_->setText(text);
    if (isVisible()) status_->repaint();
}

void PrintProgressWindow::position(int percent) {
    progressBar_->setValue(percent);
    if (isVisible()) progressBar_->repaint();
}

}  // namespace quendra
