#include "app/application_name.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/translations.h"
#include "base/log_categories.h"
#include "base/logging.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "instrument/port_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstring>

namespace {

void describeCommandLine(QCommandLineParser& parser, const QCommandLineOption& verbose) {
    parser.setApplicationDescription(QStringLiteral("Runs the flow-analysis rig and records what it measures."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(verbose);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A data file (*.qnd) to open at start."),
                                 QStringLiteral("[file.qnd]"));
}

// A window program cannot start without a display, but its help and version texts need none: they
// are answered by a program without windows, so that a terminal or a script without a display
// gets them (and exit status 0) instead of an abort.
bool asksOnlyForTexts(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    quendra::startLogging(quendra::OtherMessages::All);
    const QCommandLineOption verbose = quendra::verboseOption();
    if (asksOnlyForTexts(argc, argv)) {
        QCoreApplication texts(argc, argv);
        quendra::nameApplication();
        QCoreApplication::setApplicationVersion(QStringLiteral(QUENDRA_VERSION));
        QCommandLineParser parser;
        describeCommandLine(parser, verbose);
        parser.process(texts);  // prints the text asked for and ends the program
        return 0;
    }
    QApplication application(argc, argv);
    quendra::nameApplication();
    QApplication::setApplicationVersion(QStringLiteral(QUENDRA_VERSION));
    quendra::installTranslations();

    QCommandLineParser parser;
    describeCommandLine(parser, verbose);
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
