// The crash journal of the main window's measurement: started by a fresh Run, fed with every
// stored point, deleted when the measurement is saved, discarded or replaced, and offered for
// recovery at the next start when the program died.
#include "app/main_window.h"

#include "app/main_actions.h"
#include "app/status_panel.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "dialogs/operator_dialogs.h"
#include "journal/journal_settings.h"
#include "journal/measurement_journal.h"
#include "journal/recovery_question.h"
#include "measurement/measurement_setup.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace quendra {

quendra::JournalSettings MainWindow::journalSettingsNow() const {
    return quendra::journalSettingsOf(fileContents(), Record.Period);
}

void MainWindow::beginJournal() {
    journalFirstIndex = 0;
    Journal->begin(journalSettingsNow());
    journalTimer->start();
}

void MainWindow::journalEmptied() {
    if (runState() == quendra::kStopped) {
        discardJournal();
        return;
    }
    // The points that the run stores from now on (some may be on their way to the window
    // already) make up the measurement.
    journalFirstIndex += static_cast<std::uint32_t>(Record.Points.count());
    Journal->begin(journalSettingsNow(), journalFirstIndex);
    journalTimer->start();
}

void MainWindow::onJournalTick() {
    Journal->updateSettings(journalSettingsNow());
    showJournalHealth();
}

void MainWindow::showJournalHealth() {
    const QString error = Journal->lastError();
    if (error.isEmpty()) {
        if (journalWarningLabel->isHidden()) return;
        journalWarningLabel->hide();
        StatusBar->showMessage(QStringLiteral("The crash journal is written again"), 10000);
        return;
    }
    const QString status = QStringLiteral("Crash journal not written: ") + error;
    if (journalWarningLabel->isHidden()) {
        // Told once when the failure begins; the status bar shows it for as long as it lasts.
        quendra::dialogs().showNotice(
            this, QStringLiteral("The crash journal could not be written at %1 (%2); its folder is %3.\n\n"
                                 "The measurement goes on, but until the journal can be written again, a crash "
                                 "of the program loses the points that no file holds. The status bar shows "
                                 "this while it lasts.")
                      .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), error, Journal->directory()));
        journalWarningLabel->show();
    }
    if (journalWarningLabel->text() != status) {
        journalWarningLabel->setText(status);
        journalWarningLabel->setToolTip(QStringLiteral("The measurement is not protected against a crash of the "
                                                       "program. Journal folder: ") +
                                        Journal->directory());
    }
}

void MainWindow::journalSaved() {
    // A running measurement goes on storing points that no file holds yet: its journal stays.
    if (runState() == quendra::kStopped)
        discardJournal();
    else
        Journal->markSaved(static_cast<std::uint32_t>(Record.Points.count()));
}

void MainWindow::discardJournal() {
    Journal->discard();
    journalTimer->stop();
    // Nothing is left to guard: a failure of the journal no longer matters.
    journalWarningLabel->hide();
}

void MainWindow::offerJournalRecovery() {
    std::vector<quendra::LeftJournal> offered;
    for (quendra::LeftJournal& left : quendra::findLeftJournals(quendra::journalDirectory())) {
        if (left.unsavedPoints) {
            offered.push_back(std::move(left));
        } else if (left.intact() || (left.allSaved && left.endsReadable)) {
            // Nothing measured, or all of it saved; damage before a saved record hit saved points only.
            quendra::removeLeftJournal(left);
        } else if (std::optional<quendra::OrphanJournal> orphan = quendra::takeLeftJournal(left)) {
            // Nothing readable is left unsaved, but the damage may have held points: it stays for a
            // closer look, where no later start asks about it again.
            const QString aside = quendra::keepJournalAside(orphan->file);
            if (!aside.isEmpty())
                StatusBar->showMessage(QStringLiteral("A damaged crash journal was kept as ") + aside, 30000);
        }
    }
    if (offered.empty()) return;

    const quendra::OperatorDialogs::Answer answer =
        quendra::dialogs().askYesNo(this, quendra::recoveryQuestion(offered));
    // Closed without an answer: every journal waits for the next start.
    if (answer != quendra::OperatorDialogs::Yes && answer != quendra::OperatorDialogs::No) return;
    if (answer == quendra::OperatorDialogs::No) {
        for (const quendra::LeftJournal& left : offered) {
            if (left.intact()) {
                quendra::removeLeftJournal(left);
            } else if (std::optional<quendra::OrphanJournal> orphan = quendra::takeLeftJournal(left)) {
                quendra::keepJournalAside(orphan->file);
            }
        }
        return;
    }
    // Yes recovers the newest; the others are asked about at the next start.
    std::optional<quendra::OrphanJournal> orphan = quendra::takeLeftJournal(offered.back());
    if (!orphan) {
        quendra::dialogs().showError(
            this, QStringLiteral("The measurement could not be recovered: another program has taken up its journal %1.")
                      .arg(quendra::shownInQuestion(offered.back().path, 200)));
        return;
    }
    recoverMeasurement(std::move(*orphan));
}

void MainWindow::recoverMeasurement(quendra::OrphanJournal orphan) {
    const quendra::JournalContents& contents = orphan.contents;
    if (contents.settings) {
        const QByteArray& text = contents.settings->parameters;
        applyFileSettings(
            quendra::parseDataFile(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
        Record.StartText = contents.settings->startText;
    } else if (const std::optional<double> period = quendra::periodOfPoints(contents)) {
        // Without the settings the points' spacing is the period, so that a saved file keeps their
        // times; the other parameters stay as the window has them.
        quendra::MeasurementSetup setup = setupOfControls();
        std::string milliseconds;
        quendra::appendShortest(milliseconds, quendra::roundHalfEven(*period * 1e6) / 1e3);
        setup.period = QString::fromStdString(milliseconds);
        setup.periodUnits = QStringLiteral("ms");
        showSetup(setup);
        applyPeriod();
    }
    Record.Points.assign(contents.times, contents.values);
    DataSaved = false;
    DataFileName.clear();
    setCaption(QString());
    drawGraph();
    const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
    actions_->runButton->setToolTip(hint);
    actions_->runButton->setStatusTip(hint);
    runTimePanel->setText(QStringLiteral("Run time: ") + Record.StartText);
    // The recovered measurement is still unsaved: a journal keeps guarding it. An intact one goes
    // on as this program's journal; a damaged one stays aside as it is, and a fresh journal holds
    // what could be read of it.
    if (contents.intact()) {
        Journal->adopt(std::move(orphan));
    } else {
        quendra::keepJournalAside(orphan.file);
        orphan.file.close();
        beginJournal();
        for (std::size_t i = 0; i < Record.Points.times().size(); ++i)
            Journal->appendPoint(static_cast<std::uint32_t>(i), Record.Points.times()[i], Record.Points.values()[i]);
    }
    journalTimer->start();
}

}  // namespace quendra
