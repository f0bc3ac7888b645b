// The yardstick of a command's start: a program of Qt Core alone that reads its command line and
// ends, as a command that does nothing would.
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.process(app);
    return 0;
}
