// The crash journal as the main window shows it: its health in the status bar, and the
// measurements that ended programs left, offered for recovery at the start. The session keeps
// the journal itself.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "app/program_windows.h"
#include "dialogs/operator_dialogs.h"
#include "journal/journal_store.h"
#include "journal/measurement_journal.h"
#include "journal/recovery_question.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>

namespace quendra {

void MainWindow::showJournalHealth(const QString& error) {
    if (error.isEmpty()) {
        if (journalWarningLabel_->isHidden()) return;
        journalWarningLabel_->hide();
        statusBar_->showMessage(QStringLiteral("The crash journal is written again"), 10000);
        return;
    }
    const QString status = QStringLiteral("Crash journal not written: ") + error;
    if (journalWarningLabel_->isHidden()) {
        // Told once when the failure begins; the status bar shows it for as long as it lasts.
        dialogs().showNotice(
            this,
            QStringLiteral("The crash journal could not be written at %1 (%2); its folder is %3.\n\n"
                           "The measurement goes on, but until the journal can be written again, a crash "
                           "of the program loses the points that no file holds. The status bar shows "
                           "this while it lasts.")
                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), error, session_.journal().directory()));
        journalWarningLabel_->show();
    }
    if (journalWarningLabel_->text() != status) {
        journalWarningLabel_->setText(status);
        journalWarningLabel_->setToolTip(QStringLiteral("The measurement is not protected against a crash of the "
                                                        "program. Journal folder: ") +
                                         session_.journal().directory());
    }
}

void MainWindow::offerJournalRecovery() {
    std::vector<LeftJournal> offered;
    for (LeftJournal& left : findLeftJournals(session_.journal().directory())) {
        if (left.unsavedPoints) {
            offered.push_back(std::move(left));
        } else if (left.intact() || (left.allSaved && left.endsReadable)) {
            // Nothing measured, or all of it saved; damage before a saved record hit saved points only.
            removeLeftJournal(left);
        } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
            // Nothing readable is left unsaved, but the damage may have held points: it stays for a
            // closer look, where no later start asks about it again.
            const QString aside = keepJournalAside(orphan->file);
            if (!aside.isEmpty())
                statusBar_->showMessage(QStringLiteral("A damaged crash journal was kept as ") + aside, 30000);
        }
    }
    if (offered.empty()) return;

    const OperatorDialogs::Answer answer = dialogs().askYesNo(this, recoveryQuestion(offered));
    // Closed without an answer: every journal waits for the next start.
    if (answer != OperatorDialogs::Yes && answer != OperatorDialogs::No) return;
    if (answer == OperatorDialogs::No) {
        for (const LeftJournal& left : offered) {
            if (left.intact()) {
                removeLeftJournal(left);
            } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
                keepJournalAside(orphan->file);
            }
        }
        return;
    }
    // Yes recovers the newest; the others are asked about at the next start.
    std::optional<OrphanJournal> orphan = takeLeftJournal(offered.back());
    if (!orphan) {
        dialogs().showError(
            this, QStringLiteral("The measurement could not be recovered: another program has taken up its journal %1.")
                      .arg(shownInQuestion(offered.back().path, 200)));
        return;
    }
    session_.recover(std::move(*orphan));
    // The samples the journal kept: its sequence, unit, rows, method and edit history.
    if (peaksWindow) peaksWindow->setSamples(session_.peaks().samples());
    drawGraph();
    showStartText();
}

}  // namespace quendra
