#include "app/app_log.h"
#include "app/application_name.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "base/logging.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "instrument/port_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char* argv[]) {
    quendra::startLogging(quendra::OtherMessages::All);
    QApplication application(argc, argv);
    quendra::nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Quendra"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDRA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the flow-analysis rig and records what it measures."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption verbose = quendra::verboseOption();
    parser.addOption(verbose);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A data file (*.qnd) to open at start."),
                                 QStringLiteral("[file.qnd]"));
    parser.process(application);
    quendra::setVerboseLogging(parser.isSet(verbose));
    qCDebug(quendra::lcApp) << "Quendra" << QUENDRA_VERSION << "started, settings"
                            << quendra::settingsFilePath(QStringLiteral("quendra.ini"));

    quendra::createWindows();
    quendra::mainWindow->show();
    // Asked once the window stands, so that a recovered measurement shows in it. A file named on
    // the command line opens after that, and a recovered measurement is offered for saving first.
    const QStringList files = parser.positionalArguments();
    QTimer::singleShot(0, quendra::mainWindow, [files] {
        quendra::mainWindow->offerJournalRecovery();
        if (const QString traceError = quendra::portDriverStatus().traceError; !traceError.isEmpty())
            quendra::dialogs().showError(quendra::mainWindow,
                                         QStringLiteral("The bus trace is not written: ") + traceError);
        if (files.isEmpty()) return;
        // The window stands drawn while a large file is read, not a blank frame.
        QApplication::processEvents();
        quendra::mainWindow->repaint();
        if (quendra::mainWindow->askDataNotSaved()) quendra::mainWindow->openDataFile(files.first());
    });
    const int result = application.exec();
    quendra::destroyWindows();
    return result;
}
