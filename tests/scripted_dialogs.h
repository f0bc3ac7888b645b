#pragma once

#include "dialogs/operator_dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace quendra::test {

/// Operator dialogs with answers given in advance, recording what was asked. An unscripted
/// question is answered Cancel, an unscripted file dialog is cancelled, and modal windows are not
/// shown (their result is Rejected unless `modalResult` says otherwise).
class ScriptedDialogs : public OperatorDialogs {
public:
    std::deque<Answer> answers;
    std::deque<QString> openNames;
    std::deque<QStringList> openNameLists;  ///< answers of getOpenFileNames, in turn
    std::deque<QString> saveNames;
    QStringList questions;
    QStringList errors;
    QStringList notices;
    QStringList proposedNames;
    int modalsShown = 0;
    std::function<int(QDialog&)> modalResult;

    Answer askYesNoCancel(QWidget*, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text) override { return askYesNoCancel(parent, text); }
    void showError(QWidget*, const QString& text) override;
    void showNotice(QWidget*, const QString& text) override { notices << text; }
    QString getOpenFileName(QWidget*, const QString&, const QString& proposed) override;
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&) override {
        if (openNameLists.empty()) return {};
        QStringList names = openNameLists.front();
        openNameLists.pop_front();
        return names;
    }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString& proposed, bool) override;
    QColor getColor(QWidget*, const QColor& initial) override { return nextColor.isValid() ? nextColor : initial; }
    QFont getFont(QWidget*, const QFont& initial) override { return nextFont ? *nextFont : initial; }
    bool printerSetup(QWidget*, QPrinter&) override { return false; }
    int execModal(QDialog& dialog) override;

    QColor nextColor;
    std::optional<QFont> nextFont;
};

/// Installs a ScriptedDialogs for the object's lifetime and gives access to it.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    ScriptedDialogs* dialogs_;
};

}  // namespace quendra::test
