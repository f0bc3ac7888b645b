#include "datafile/measurement_files.h"

#include "base/file_reading.h"
#include "base/io_error.h"
#include "base/log_categories.h"
#include "datafile/data_file.h"

#include <cerrno>

namespace quendra {

namespace {

// The identity is the last section of the companion, which readers of the samples pass over as a
// section they do not know. It names the measurement and the save of it: the start of its run and
// the number of its points. A copy or a move of the pair keeps it, and so does a data file changed
// by hand (which the digests of the record tell); a data file of another run, or of another save
// of the same run with more points, shows.
constexpr std::string_view kIdentityHeader = "[Data file]";
constexpr std::string_view kStartKey = "Date time=";
constexpr std::string_view kPointsKey = "Points=";

/// One line of `bytes` from `at`, without its line end; `next` is where the next one starts, and
/// `ended` whether a line end closed it.
std::string_view lineAt(std::string_view bytes, std::size_t at, std::size_t& next, bool& ended) {
    std::size_t end = bytes.find('\n', at);
    ended = end != std::string_view::npos;
    if (!ended) end = bytes.size();
    next = end + 1;
    std::string_view line = bytes.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

/// The start and the point count of the data file `dataBytes`, read as the data file reader reads
/// them: the first "Date time=" line of [Setup], and the whole lines after "[Data]".
std::string identityOf(std::string_view dataBytes) {
    if (dataBytes.starts_with("\xEF\xBB\xBF")) dataBytes.remove_prefix(3);
    std::string start;
    std::int64_t points = 0;
    enum { Before, Setup, Other, Data } section = Before;
    bool started = false;
    for (std::size_t at = 0; at < dataBytes.size();) {
        bool ended = false;
        const std::string_view line = lineAt(dataBytes, at, at, ended);
        if (section == Data) {
            points += ended ? 1 : 0;
        } else if (line == "[Data]") {
            section = Data;
        } else if (line == "[Setup]" && section == Before) {
            section = Setup;
        } else if (line == "[Valves]" || line == "[Info]") {
            section = Other;
        } else if (section == Setup && !started && ended && line.starts_with(kStartKey)) {
            start = std::string(line.substr(kStartKey.size()));
            started = true;
        }
    }
    return std::string(kStartKey) + start + "\r\n" + std::string(kPointsKey) + std::to_string(points) + "\r\n";
}

/// Where the identity section starts (at the start of its header line); npos when there is none.
std::size_t identityStart(std::string_view companion) {
    for (std::size_t at = 0; at < companion.size();) {
        std::size_t end = companion.find('\n', at);
        if (end == std::string_view::npos) end = companion.size();
        std::string_view line = companion.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line == kIdentityHeader) return at;
        at = end + 1;
    }
    return std::string_view::npos;
}

/// The identity the companion carries: the lines of its identity section.
std::optional<std::string> carriedIdentity(std::string_view companion) {
    const std::size_t start = identityStart(companion);
    if (start == std::string_view::npos) return std::nullopt;
    std::string identity;
    std::size_t at = start;
    bool ended = false;
    lineAt(companion, at, at, ended);  // the header
    while (at < companion.size()) {
        const std::string_view line = lineAt(companion, at, at, ended);
        if (line.starts_with('[') && line.ends_with(']')) break;
        if (!line.empty()) identity += std::string(line) + "\r\n";
    }
    return identity;
}

IoError named(const QString& path, const IoError& error) {
    return IoError(error.errorNumber(), (path + QStringLiteral(": ") + error.text()).toStdString());
}

}  // namespace

QString companionFileName(const QString& dataPath) { return dataPath + QStringLiteral(".samples"); }

std::string tiedCompanion(std::string_view companion, std::string_view dataBytes) {
    std::string out(companion.substr(0, identityStart(companion)));
    if (!out.empty() && !out.ends_with('\n')) out += "\r\n";
    out += kIdentityHeader;
    out += "\r\n";
    out += identityOf(dataBytes);
    return out;
}

CompanionTie companionTie(std::string_view companion, std::string_view dataBytes) {
    const std::optional<std::string> carried = carriedIdentity(companion);
    if (!carried) return CompanionTie::Unmarked;
    return *carried == identityOf(dataBytes) ? CompanionTie::Belongs : CompanionTie::Foreign;
}

void saveMeasurementFiles(const QString& dataPath, std::string_view dataBytes,
                          std::optional<std::string_view> companion, ExistingFirstFile existing) {
    std::string tied;
    if (companion) tied = tiedCompanion(*companion, dataBytes);
    const RecordFile files[] = {
        {dataPath, dataBytes},
        {companionFileName(dataPath), companion ? std::optional<std::string_view>(tied) : std::nullopt},
    };
    try {
        writeRecordFiles(files, existing);
    } catch (const IoError& error) {
        qCWarning(lcDatafile).noquote() << "measurement not saved:" << error.text();
        throw;
    }
    qCDebug(lcDatafile).noquote() << dataPath << (companion ? "saved with its companion" : "saved");
}

std::string saveMeasurement(const QString& dataPath, const DataFileContents& contents,
                            std::optional<std::string_view> companion, ExistingFirstFile existing) {
    std::string bytes = encodeDataFile(contents);
    saveMeasurementFiles(dataPath, bytes, companion, existing);
    return bytes;
}

void saveCompanion(const QString& dataPath, std::string_view companion) {
    completeInterruptedRecord(dataPath);
    std::string dataBytes;
    try {
        dataBytes = readFileLimited(dataPath, kMaxDataFileBytes);
    } catch (const IoError& error) {
        throw named(dataPath, error);
    }
    const std::string tied = tiedCompanion(companion, dataBytes);
    // Through the record, so that the lock of the data file is honoured and a crash leaves the
    // old companion or the new one.
    const RecordFile files[] = {{companionFileName(dataPath), std::string_view(tied)}};
    writeRecordFiles(files);
}

CompanionFile readCompanion(const QString& dataPath, std::int64_t maxBytes) {
    completeInterruptedRecord(dataPath);
    const QString path = companionFileName(dataPath);
    CompanionFile file;
    try {
        file.bytes = readFileLimited(path, maxBytes);
    } catch (const IoError& error) {
        if (error.errorNumber() == ENOENT) return file;
        throw named(path, error);
    }
    file.tie = CompanionTie::Unmarked;
    if (!carriedIdentity(file.bytes)) return file;
    try {
        file.tie = companionTie(file.bytes, readFileLimited(dataPath, kMaxDataFileBytes));
    } catch (const IoError& error) {
        throw named(dataPath, error);
    }
    if (file.tie == CompanionTie::Foreign)
        qCWarning(lcDatafile).noquote() << path << "was saved with another data file than" << dataPath;
    return file;
}

QString foreignCompanionMessage(const QString& dataPath) {
    return QStringLiteral(
               "%1: belongs to another data file than %2 (another run, or another save of it), so its "
               "sequence, rows and method are not used.")
        .arg(companionFileName(dataPath), dataPath);
}

}  // namespace quendra
