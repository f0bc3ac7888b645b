#pragma once

#include <QString>
#include <QStringList>

namespace quendra {

class IniFile;

/// The parameters of a measurement as the operator typed them in the main window: edit texts as
/// typed (valid or not), unit names as the unit lists show them (empty: nothing selected), the
/// time programs and the info text. The values are the ones a first start without settings shows.
struct MeasurementSetup {
    QString period = QStringLiteral("100");
    QString periodUnits = QStringLiteral("ms");
    QString damping = QStringLiteral("0");
    QString dampingUnits = QStringLiteral("%");
    QString cycleTime = QStringLiteral("30");  ///< s
    QString zero = QStringLiteral("0");        ///< in the signal unit
    QString yMin = QStringLiteral("0");
    QString yMax = QStringLiteral("100");
    QString yUnits = QStringLiteral("mV");
    QString xMin = QStringLiteral("0");
    QString xMax = QStringLiteral("100");
    QString xUnits = QStringLiteral("s");
    bool showCurrent = false;
    QString current;  ///< the current program
    QString currentUnits = QStringLiteral("uA");
    bool usingPump = true;
    bool showPump = false;
    bool runPumpIfStop = false;
    bool runPumpIfPause = false;
    QString pump = QStringLiteral("50");  ///< the pump program
    bool usingValves = true;
    bool showValves = false;
    bool maxTimeStop = false;   ///< Options "Stop if max time"
    bool stopOnGap = false;     ///< Options "Stop at a gap"
    bool changeRange = false;   ///< Options "Change range during working"
    bool detectorOff = false;   ///< Options "Detector off during Pause"
    int electrodes = 2;         ///< 2..4
    QStringList valveLines;     ///< the valve program, one entry per line
    QStringList infoLines;      ///< the info text, one entry per line
};

/// The main window's parameters from the settings file: section [Setup] (a missing key gives the
/// value of a first start, an unreadable number or flag likewise, "Electrodes" is brought into
/// 2..4), the valve program from [Valves] and the info text from [Info], each stored line as it
/// was written. "Window maximized" and "Initial directory" are not parameters and are not read.
MeasurementSetup readMeasurementSetup(const IniFile& ini);

}  // namespace quendra
