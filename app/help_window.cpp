#include "help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quendra {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quendra Help"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    layout->addWidget(Browser);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void HelpWindow::openHelpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Browser->setHtml(QStringLiteral("<h2>Help file not found</h2><p>Cannot open the help file <tt>%1</tt>.</p>")
                             .arg(path.toHtmlEscaped()));
        return;
    }
    Browser->setSearchPaths({QFileInfo(path).absolutePath()});
    Browser->setHtml(QString::fromUtf8(file.readAll()));
    Browser->moveCursor(QTextCursor::Start);
}

}  // namespace quendra
