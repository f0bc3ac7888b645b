#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace quendra {

/// Everything that asks the operator through a modal system dialog goes through here, so that
/// the windows can be driven offscreen by tests with scripted answers.
class OperatorDialogs {
public:
    enum Answer { Yes, No, Cancel };

    virtual ~OperatorDialogs() = default;

    /// Warning box with Yes, No and Cancel; closing it without an answer is Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text);
    /// Question box with Yes and No, its text shown as plain text; closing it without an answer
    /// (or Esc) is Cancel.
    virtual Answer askYesNo(QWidget* parent, const QString& text);
    /// Message box showing an error text.
    virtual void showError(QWidget* parent, const QString& text);
    /// Warning box that does not wait for the operator: it stays until closed while the program
    /// goes on (a measurement keeps running).
    virtual void showNotice(QWidget* parent, const QString& text);
    /// Open dialog; the empty text when cancelled. `filter` in Qt form ("Data Files (*.qnd);;...").
    virtual QString getOpenFileName(QWidget* parent, const QString& filter, const QString& proposed);
    /// Open dialog choosing any number of files; none when cancelled.
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& filter, const QString& proposed);
    /// Save dialog; the empty text when cancelled. A name without suffix gets `defaultSuffix`.
    virtual QString getSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                                    const QString& proposed, bool confirmOverwrite);
    /// Colour chooser preset with `initial`; returns the preset when cancelled.
    virtual QColor getColor(QWidget* parent, const QColor& initial);
    /// Font chooser preset with `initial`; returns the preset when cancelled.
    virtual QFont getFont(QWidget* parent, const QFont& initial);
    /// The system's printer setup dialog for `printer`, or the page setup (paper size,
    /// orientation) when it writes PDF files; true when confirmed.
    virtual bool printerSetup(QWidget* parent, QPrinter& printer);
    /// Shows a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int execModal(QDialog& dialog);
};

/// The dialogs in use (the real system dialogs unless replaced).
OperatorDialogs& dialogs();

/// Replaces the dialogs in use; nullptr returns to the real ones.
void setDialogs(std::unique_ptr<OperatorDialogs> replacement);

}  // namespace quendra
