// The help window: shows the program's help file.

#pragma once

#include <QDialog>

class QTextBrowser;

namespace quendra {

/// The program's help viewer: shows the HTML help file at its default topic, and says so when the
/// file is missing.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /// Opens the help file at its start; a missing or unreadable file is reported in the viewer.
    void openHelpFile(const QString& path);

private:
    QTextBrowser* browser_ = nullptr;  // "Browser"
};

}  // namespace quendra
