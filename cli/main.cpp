// quendra-cli: measurements, exports and file information without any window.
#include "base/log_categories.h"
#include "base/logging.h"
#include "cli/cli_status.h"
#include "cli/commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
    bool draws;  ///< draws text and pictures, so it needs the GUI application (offscreen)
};

const Command kCommands[] = {
    {"run", "a measurement on the rig the settings name, written to a data file", quendra::cli::runCommand, false},
    {"info", "the setup, programs, info text, points and duration of data files", quendra::cli::infoCommand, false},
    {"export", "CSV, a picture of the graphs and the printed report of data files", quendra::cli::exportCommand, true},
    {"peaks", "the peak table of every cycle of data files", quendra::cli::peaksCommand, false},
    {"archive", "the lab's archive of evaluated measurements: import, query, export", quendra::cli::archiveCommand,
     false},
    {"compare-traces", "two bus traces compared cycle pattern by cycle pattern", quendra::cli::compareTracesCommand,
     false},
};

const Command* findCommand(const QString& name) {
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name)) return &command;
    return nullptr;
}

/// The first argument that is not an option: the command's name, if any.
QString commandName(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (!argument.startsWith(u'-')) return argument;
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    // Standard error carries this program's own messages, which scripts read; Qt's notes about its
    // environment (a missing runtime folder on a machine without a desktop) are left out.
    quendra::startLogging(quendra::OtherMessages::CriticalOnly);
    const Command* command = findCommand(commandName(argc, argv));
    std::unique_ptr<QCoreApplication> application;
    if (command && command->draws) {
        // Fonts and pictures need the GUI application; it never needs a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quendra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUENDRA_VERSION));

    QCommandLineParser parser;
    QString description = QStringLiteral("Quendra without a window.\n\nCommands:\n");
    for (const Command& c : kCommands)
        description += QStringLiteral("  %1  %2\n").arg(QLatin1String(c.name), -8).arg(QLatin1String(c.summary));
    description += QStringLiteral(
        "\n'quendra-cli COMMAND --help' tells the options of a command.\n"
        "Exit status: 0 done, 1 a file, the rig or a measurement failed, 2 wrong usage, 128 + N a run stopped by "
        "signal N (130 Ctrl+C), its file written.");
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption verbose = quendra::verboseOption();
    parser.addOption(verbose);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."),
                                 QStringLiteral("COMMAND [options]"));
    // Everything from the command on belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    const QStringList arguments = QCoreApplication::arguments();
    if (!parser.parse(arguments)) return quendra::cli::usageError(parser.errorText(), QString());
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        if (parser.isSet(QStringLiteral("help"))) parser.showHelp(quendra::cli::kSuccess);
        return quendra::cli::usageError(QStringLiteral("no command given"), QString());
    }
    if (!command || positional.first() != QLatin1String(command->name))
        return quendra::cli::usageError(QStringLiteral("unknown command \"%1\"").arg(positional.first()), QString());
    QStringList forCommand = QStringList{arguments.first()} + positional;
    // The switch is the program's, wherever it stands: "quendra-cli run --verbose ..." as well.
    const bool verboseAfterCommand = forCommand.removeAll(QStringLiteral("--verbose")) > 0;
    quendra::setVerboseLogging(parser.isSet(verbose) || verboseAfterCommand);
    qCDebug(quendra::lcCli).noquote() << "quendra-cli" << QUENDRA_VERSION << forCommand.mid(1).join(u' ');
    if (parser.isSet(QStringLiteral("help"))) forCommand << QStringLiteral("--help");
    return command->run(forCommand);
}
