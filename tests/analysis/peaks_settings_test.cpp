// The [Peaks] section of the settings file.
#include "analysis/peaks_settings.h"
#include "base/ini_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendra;

// Writes peak settings to an ini file in a temporary folder and reads them back, then spoils
// single keys in the same file to check the fallback to defaults.
TEST(PeaksSettings, RoundTripAndDefaults) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("quendra.ini")));
    // Nothing has been written to the file yet.
    EXPECT_EQ(readPeaksSettings(ini), PeaksSettings{});

    PeaksSettings s;
    s.evaluation.startBaseline = {0.5, 3.25};
    s.evaluation.endBaseline = {40.0, 45.0};
    s.evaluation.peakWindow = TimeWindow{5.0, 20.0};
    s.evaluation.polarity = PeakPolarity::Negative;
    s.evaluation.noPeakFactor = 5.0;
    s.calibration = {PeakQuantity::Area, CalibrationModel::Nernstian, -2.0, 37.5};
    s.showMarks = true;
    s.unit = QStringLiteral("µg/L");
    writePeaksSettings(ini, s);
    EXPECT_EQ(readPeaksSettings(ini), s);
    // Read by its literal key, as the round trip alone would still pass if writer and reader
    // changed the key together.
    EXPECT_EQ(ini.readString("Peaks", "Concentration unit", QString()), QStringLiteral("µg/L"));

    // Unreadable or contradictory values keep the defaults.
    ini.writeString("Peaks", "Start baseline from", "9");  // after its own end
    ini.writeString("Peaks", "Peak window to", "x");
    ini.writeString("Peaks", "Polarity", "sideways");
    ini.writeString("Peaks", "Charge", "0");
    const PeaksSettings back = readPeaksSettings(ini);
    // 9 lies past the stored end of 3.25, so both ends go back to the default.
    EXPECT_EQ(back.evaluation.startBaseline, PeaksSettings{}.evaluation.startBaseline);
    // The stored start of 5 is still readable, but one bad end drops the whole window.
    EXPECT_FALSE(back.evaluation.peakWindow);
    EXPECT_EQ(back.evaluation.polarity, PeakPolarity::Automatic);
    EXPECT_EQ(back.calibration.charge, 1.0);
    // Keys left alone keep their stored values, here 40 to 45.
    EXPECT_EQ(back.evaluation.endBaseline, s.evaluation.endBaseline);
}
