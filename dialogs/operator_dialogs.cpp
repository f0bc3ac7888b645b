#include "operator_dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace quendra {
namespace {

std::unique_ptr<OperatorDialogs>& current() {
    static std::unique_ptr<OperatorDialogs> dialogs = std::make_unique<OperatorDialogs>();
    return dialogs;
}

}  // namespace

void OperatorDialogs::showNotice(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quendra"), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

OperatorDialogs::Answer OperatorDialogs::askYesNoCancel(QWidget* parent, const QString& text) {
    const auto button =
        QMessageBox::warning(parent, QStringLiteral("Quendra"), text,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Yes;
    if (button == QMessageBox::No) return No;
    return Cancel;
}

OperatorDialogs::Answer OperatorDialogs::askYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quendra"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // The text may quote what a file holds: markup in it is shown, never obeyed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // A hidden Cancel takes Esc and the close box, which would otherwise count as No.
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Cancel)->hide();
    const int button = box.exec();
    if (button == QMessageBox::Yes) return Yes;
    if (button == QMessageBox::No) return No;
    return Cancel;
}

void OperatorDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Quendra"), text);
}

QString OperatorDialogs::getOpenFileName(QWidget* parent, const QString& filter, const QString& proposed) {
    return QFileDialog::getOpenFileName(parent, QString(), proposed, filter);
}

QStringList OperatorDialogs::getOpenFileNames(QWidget* parent, const QString& filter, const QString& proposed) {
    return QFileDialog::getOpenFileNames(parent, QString(), proposed, filter);
}

QString OperatorDialogs::getSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                                         const QString& proposed, bool confirmOverwrite) {
    QFileDialog dialog(parent, QString(), proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QColor OperatorDialogs::getColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? chosen : initial;
}

QFont OperatorDialogs::getFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    return ok ? chosen : initial;
}

bool OperatorDialogs::printerSetup(QWidget* parent, QPrinter& printer) {
    // Output to a PDF file has no printer to choose and nothing is printed from here: what can
    // be set up is the page. The print dialog would offer a Print button that prints nothing.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

int OperatorDialogs::execModal(QDialog& dialog) { return dialog.exec(); }

OperatorDialogs& dialogs() { return *current(); }

void setDialogs(std::unique_ptr<OperatorDialogs> replacement) {
    current() = replacement ? std::move(replacement) : std::make_unique<OperatorDialogs>();
}

}  // namespace quendra
