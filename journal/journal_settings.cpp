#include "journal/journal_settings.h"

#include "datafile/data_file.h"

namespace quendra {

JournalSettings journalSettingsOf(DataFileContents contents, double period) {
    contents.values = {};
    JournalSettings settings;
    settings.startText = contents.startText;
    settings.period = period;
    const std::string text = encodeDataFile(contents);
    settings.parameters = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return settings;
}

}  // namespace quendra
