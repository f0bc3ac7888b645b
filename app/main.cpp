#include "app/forms.h"
#include "app/sdimain.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendra"));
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
    // After the first activation, which starts every session with an empty, saved measurement.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) SDIAppForm->OpenDataFile(files.first());
    const int result = application.exec();
    quendra::destroyForms();
    return result;
}
