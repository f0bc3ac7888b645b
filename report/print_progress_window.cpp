#include "report/print_progress_window.h"

#include <QLabel>
#include <QProgressBar>

namespace quendra {

PrintProgressWindow::PrintProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintBox1"));
    setWindowTitle(QStringLiteral("Printing"));
    setFixedSize(170, 58);
    setModal(false);

    printingLabel = new QLabel(QStringLiteral("Printing: "), this);
    printingLabel->setGeometry(8, 8, 48, 16);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setGeometry(56, 8, 106, 16);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setGeometry(8, 32, 150, 16);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
}

// The page is drawn in one go on the interface thread; the window is repainted on the spot
// rather than through the event loop, which would let other handlers run in the middle of a page.
void PrintProgressWindow::status(const QString& text) {
    Status->setText(text);
    if (isVisible()) Status->repaint();
}

void PrintProgressWindow::position(int percent) {
    progressBar->setValue(percent);
    if (isVisible()) progressBar->repaint();
}

}  // namespace quendra
