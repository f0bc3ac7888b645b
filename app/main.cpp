#include "app/application_name.h"
#include "app/forms.h"
#include "app/sdimain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    quendra::nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Quendra"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDRA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the flow-analysis rig and records what it measures."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A data file (*.qnd) to open at start."),
                                 QStringLiteral("[file.qnd]"));
    parser.process(application);

    quendra::createForms();
    SDIAppForm->show();
    // Asked once the window stands, so that a recovered measurement shows in it. A file named on
    // the command line opens after that, and a recovered measurement is offered for saving first.
    const QStringList files = parser.positionalArguments();
    QTimer::singleShot(0, SDIAppForm, [files] {
        SDIAppForm->OfferJournalRecovery();
        if (!files.isEmpty() && SDIAppForm->AskDataNotSaved()) SDIAppForm->OpenDataFile(files.first());
    });
    const int result = application.exec();
    quendra::destroyForms();
    return result;
}
