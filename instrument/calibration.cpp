#include "instrument/calibration.h"

#include "base/ini_file.h"

namespace quendra {

namespace {

const QString kPotentialZero = QStringLiteral("Galvanostat potential zero");
const QString kPotentialFactor = QStringLiteral("Galvanostat potential factor");
const QString kCurrentZero = QStringLiteral("Galvanostat current zero");
const QString kCurrentFactor = QStringLiteral("Galvanostat current factor");

QString rangeKey(std::size_t index) { return QStringLiteral("Range ") + QString::number(index); }

template <std::size_t N>
void loadSection(const IniFile& file, const QString& section, std::array<QString, N>& texts, const QString& fallback) {
    for (std::size_t i = 0; i < N; ++i) texts[i] = file.readString(section, rangeKey(i), fallback);
}

template <std::size_t N>
void saveSection(IniFile& file, const QString& section, const std::array<QString, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) file.writeString(section, rangeKey(i), texts[i]);
}

}  // namespace

CalibrationTexts::CalibrationTexts() {
    PotentialZeroText.fill(QStringLiteral("0"));
    PotentialFactorText.fill(QStringLiteral("1"));
    CurrentZeroText.fill(QStringLiteral("0"));
    CurrentFactorText.fill(QStringLiteral("1"));
}

void CalibrationTexts::load(const IniFile& file) {
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    loadSection(file, kPotentialZero, PotentialZeroText, zero);
    loadSection(file, kPotentialFactor, PotentialFactorText, one);
    loadSection(file, kCurrentZero, CurrentZeroText, zero);
    loadSection(file, kCurrentFactor, CurrentFactorText, one);
}

void CalibrationTexts::save(IniFile& file) const {
    saveSection(file, kPotentialZero, PotentialZeroText);
    saveSection(file, kPotentialFactor, PotentialFactorText);
    saveSection(file, kCurrentZero, CurrentZeroText);
    saveSection(file, kCurrentFactor, CurrentFactorText);
}

}  // namespace quendra
