#include "datafile/measurement_files.h"

#include "base/file_reading.h"
#include "base/io_error.h"
#include "datafile/data_file.h"
#include "datafile/datafile_log.h"

#include <QCryptographicHash>

#include <cerrno>

namespace quendra {

namespace {

// The identity is the last section of the companion, which readers of the samples pass over as a
// section they do not know. It is the digest of the whole data file, so that a copy or a move of
// the pair keeps it and any other data file (another run, another save of the same name) shows.
constexpr std::string_view kIdentityHeader = "[Data file]";
constexpr std::string_view kIdentityKey = "SHA-1=";

std::string identityOf(std::string_view dataBytes) {
    return QCryptographicHash::hash(QByteArrayView(dataBytes.data(), static_cast<qsizetype>(dataBytes.size())),
                                    QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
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

/// The identity the companion carries: the value of the key in its identity section.
std::optional<std::string> carriedIdentity(std::string_view companion) {
    const std::size_t start = identityStart(companion);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view rest = companion.substr(start);
    const std::size_t key = rest.find(kIdentityKey);
    if (key == std::string_view::npos) return std::string();
    rest.remove_prefix(key + kIdentityKey.size());
    const std::size_t end = rest.find_first_of("\r\n");
    return std::string(rest.substr(0, end));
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
    out += kIdentityKey;
    out += identityOf(dataBytes);
    out += "\r\n";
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
