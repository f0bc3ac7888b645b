// quendra-cli compare-traces: two bus traces compared cycle pattern by cycle pattern.
#include "cli/cli_status.h"
#include "cli/commands.h"

#include "instrument/trace_comparison.h"

#include <QCommandLineParser>

namespace quendra::cli {

// Usage mistakes and unreadable traces both end in kUsageError, so 1 is left to mean that two
// readable traces were compared and do not agree. A script can then tell a difference from a trace
// that was not there.
int compareTracesCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("compare-traces");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares two bus traces ([Port driver] \"Trace file\") cycle pattern by cycle pattern: the port accesses "
        "that form no bus cycle, the identification bytes the modules gave, the bus addresses read, the program "
        "cycles run (timer resets) and the commands written, in their order and with their values. Repeats "
        "(the passes of a measurement, the polls of the converter) count once, since a real rig makes more or "
        "fewer passes than the simulated one. The traces are read line by line, so their size does not matter.\n\n"
        "Exit status: 0 the patterns agree, 1 they differ (or a trace breaks a cycle), 2 wrong usage or a trace "
        "that cannot be read."));
    parser.addHelpOption();
    parser.addPositionalArgument(command, QStringLiteral("The command."),
                                 QStringLiteral("compare-traces EXPECTED.trace ACTUAL.trace"));
    const QCommandLineOption shown(QStringLiteral("differences"),
                                   QStringLiteral("How many differences of the commands to show (5)."),
                                   QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(shown);
    // parse() only records errors and the help request, where process() would print and exit the
    // program itself; the command thus keeps its own messages and exit statuses.
    if (!parser.parse(arguments)) return usageError(parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText());
        return kSuccess;
    }
    // The first positional argument is the command's own name, so mid(1) leaves the traces.
    const QStringList files = parser.positionalArguments().mid(1);
    if (files.size() != 2)
        return usageError(QStringLiteral("compare-traces: name two traces, the simulated rig's first"), command);
    // Text such as "abc" leaves ok false, while "-1" converts well and needs the second test; 0 is
    // allowed.
    bool ok = false;
    const int differences = parser.value(shown).toInt(&ok);
    if (!ok || differences < 0)
        return usageError(QStringLiteral("compare-traces: --differences needs a whole number from 0 on"), command);

    // The order is kept from the command line: traces[0] is the expected one, traces[1] the
    // actual. The first trace that fails ends the command before anything is compared.
    TraceSummary traces[2];
    for (int i = 0; i < 2; ++i) {
        QString error;
        if (!readTraceSummary(files[i], traces[i], error)) {
            reportMessage(error);
            return kUsageError;
        }
    }
    bool same = false;
    writeOut(compareTraces(traces[0], traces[1], differences, same).join(u'\n') + u'\n');
    return same ? kSuccess : kWorkFailed;
}

}  // namespace quendra::cli
