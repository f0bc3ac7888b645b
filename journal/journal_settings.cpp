#include "journal/journal_settings.h"

#include "datafile/data_file.h"

namespace quendra {

JournalSettings journalSettingsOf(DataFileContents contents, double period, const std::optional<std::string>& samples) {
    contents.values = {};
    JournalSettings settings;
    settings.startText = contents.startText;
    settings.period = period;
    const std::string text = encodeDataFile(contents);
    settings.parameters = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    if (samples) settings.samples = QByteArray(samples->data(), static_cast<qsizetype>(samples->size()));
    return settings;
}

}  // namespace quendra
