#pragma once

#include <QObject>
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
    bool maxTimeStop = false;  ///< Options "Stop if max time"
    bool stopOnGap = false;    ///< Options "Stop at a gap"
    bool changeRange = false;  ///< Options "Change range during working"
    bool detectorOff = false;  ///< Options "Detector off during Pause"
    int electrodes = 2;        ///< 2..4
    QStringList valveLines;    ///< the valve program, one entry per line
    QStringList infoLines;     ///< the info text, one entry per line

    bool operator==(const MeasurementSetup&) const = default;
};

/// The main window's parameters from the settings file: section [Setup] (a missing key gives the
/// value of a first start, an unreadable number or flag likewise, "Electrodes" is brought into
/// 2..4), the valve program from [Valves] and the info text from [Info], each stored line as it
/// was written. "Window maximized" and "Initial directory" are not parameters and are not read.
MeasurementSetup readMeasurementSetup(const IniFile& ini);

/// Writes what readMeasurementSetup reads: the [Setup] keys, then [Valves] and [Info] line by line.
/// Throws SettingsWriteError.
void writeMeasurementSetup(IniFile& ini, const MeasurementSetup& setup);

/// The measurement's setup as the program's windows share it. The window the operator types it
/// in sets it; the others follow changed() instead of reading that window's controls. Lives on
/// the window thread.
class MeasurementSetupModel : public QObject {
    Q_OBJECT
public:
    explicit MeasurementSetupModel(QObject* parent = nullptr) : QObject(parent) {}

    const MeasurementSetup& setup() const { return setup_; }
    /// Takes `setup`; emits changed() when it differs from the one held.
    void setSetup(const MeasurementSetup& setup);

signals:
    void changed();

private:
    MeasurementSetup setup_;
};

}  // namespace quendra
