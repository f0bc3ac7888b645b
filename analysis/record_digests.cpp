/*
 * Hashes the sections of a samples file and the numbers of its data file with SHA-256, and tells
 * later whether either has changed. On saving, sealSampleFile digests the bytes, adds the data
 * file's digests and appends them all as a last section. On opening, checkRecord reads the kept
 * digests back, computes those of the sections anew and lists where the two sides differ. Saving
 * and opening must digest alike, so a change to walkSections or addDouble can make records sealed
 * before it look changed.
 */
#include "analysis/record_digests.h"

#include "analysis/sample_table.h"
#include "base/file_reading.h"
#include "base/io_error.h"
#include "base/numbers.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

namespace quendra {

namespace {

const QString kDigestsSection = QStringLiteral("Digests");
/// The identity of the data file the samples file was saved with, added after the seal when the
/// two are saved as one record (datafile/measurement_files.h): no section of the record itself.
const QString kIdentitySection = QStringLiteral("Data file");

// A digest section that covered itself could not match, as writing the digest would change the
// bytes it was taken from.
bool digested(const QString& section) { return section != kDigestsSection && section != kIdentitySection; }

/// A double as eight bytes, lowest first; every NaN one pattern and -0 as 0, so that a digest
/// does not hang on how a missing point or a zero came about.
void addDouble(QByteArray& out, double value) {
    // A NaN is the one value unequal to itself, so the first test catches every NaN; the second
    // holds for -0.0 as well as 0.0. 1.0 has the bits 0x3FF0000000000000 and goes out as six zero
    // bytes, then F0, then 3F, whatever the byte order of the machine.
    std::uint64_t bits = value != value ? 0x7FF8000000000000ULL
                         : value == 0.0 ? 0
                                        : std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) out.append(static_cast<char>(bits & 0xFF));
}

// Feeds the values to the hash in pieces of 8192 doubles, 65536 bytes. The size of the pieces does
// not affect the digest, only the order of the values does. With `count` 0 the result is the
// digest of empty input, not an empty string.
template <typename ValueOf>
QString digestOfValues(std::size_t count, ValueOf valueOf) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    constexpr std::size_t kChunk = 8192;
    chunk.reserve(static_cast<qsizetype>(kChunk * 8));
    for (std::size_t i = 0; i < count; ++i) {
        addDouble(chunk, valueOf(i));
        if (chunk.size() >= static_cast<qsizetype>(kChunk * 8)) {
            hash.addData(chunk);
            chunk.clear();
        }
    }
    hash.addData(chunk);
    return QString::fromLatin1(hash.result().toHex());
}

/// Calls `line(section, text)` for every non-empty line of a section, and `header(section)` for
/// every header; lines before the first header belong to none and are passed over.
template <typename Header, typename Line>
void walkSections(std::string_view bytes, Header header, Line line) {
    QString section;
    bool inSection = false;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(at, end - at);
        // Without a final line feed `end` is the size of the bytes, so this steps past it and ends
        // the loop.
        at = end + 1;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty()) continue;
        // A line in brackets that isSampleFileHeader does not accept stays an ordinary line of the
        // section it stands in.
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']' &&
            isSampleFileHeader(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))) {
            section = QString::fromUtf8(text.data() + 1, static_cast<qsizetype>(text.size() - 2));
            inSection = true;
            header(section);
            continue;
        }
        if (inSection) line(section, text);
    }
}

/// The digests a samples file keeps in its [Digests] section.
RecordDigests keptDigests(std::string_view bytes, bool* found) {
    RecordDigests kept;
    *found = false;
    // `found` turns true on the header alone, so a [Digests] section without entries still counts
    // as a seal.
    walkSections(
        bytes, [&](const QString& section) { *found = *found || section == kDigestsSection; },
        [&](const QString& section, std::string_view text) {
            if (section != kDigestsSection) return;
            const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            const qsizetype eq = line.indexOf(u'=');
            // Lines without '=' or with nothing before it are skipped; when a name comes twice,
            // the later value stands.
            if (eq > 0) kept.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        });
    return kept;
}

}  // namespace

QString dataPointsDigest(std::span<const double> fileValues) {
    return digestOfValues(fileValues.size(), [&](std::size_t i) { return fileValues[i]; });
}

// The file keeps only `decimals` digits, so the raw volts would give another digest than the saved
// points. With `unitFactor` 0.001 and 2 decimals, 0.0012345 V becomes 1.2345, is written as "1.23"
// and is hashed as the double 1.23.
QString dataPointsDigestOfVolts(std::span<const double> volts, double unitFactor, int decimals) {
    std::string text;
    return digestOfValues(volts.size(), [&](std::size_t i) {
        const double v = volts[i];
        if (v != v) return v;
        text.clear();
        appendFixed(text, v / unitFactor, decimals);
        return parseNumber(text).value;
    });
}

// The order of the three values is part of the digest: swapping two of them here would make the
// setup of files sealed before look changed.
QString setupDigest(double period, double cycleTime, double unitFactor) {
    const std::array<double, 3> values{period, cycleTime, unitFactor};
    return digestOfValues(values.size(), [&](std::size_t i) { return values[i]; });
}

RecordDigests readDataFileDigests(std::span<const double> fileValues, double period, double cycleTime,
                                  double unitFactor) {
    return {{kSetupDigest, setupDigest(period, cycleTime, unitFactor)}, {kDataDigest, dataPointsDigest(fileValues)}};
}

RecordDigests writtenDataFileDigests(std::span<const double> volts, double period, double cycleTime, double unitFactor,
                                     int decimals) {
    return {{kSetupDigest, setupDigest(period, cycleTime, unitFactor)},
            {kDataDigest, dataPointsDigestOfVolts(volts, unitFactor, decimals)}};
}

RecordDigests sampleFileSectionDigests(std::string_view bytes) {
    // QCryptographicHash cannot be copied, so the map holds plain pointers and `owned` keeps the
    // objects. Growth of the vector moves only the unique_ptrs, and the hashes stay where the map
    // points.
    QMap<QString, QCryptographicHash*> hashes;
    std::vector<std::unique_ptr<QCryptographicHash>> owned;
    const auto hashOf = [&](const QString& section) {
        QCryptographicHash*& h = hashes[section];
        if (!h) {
            owned.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256));
            h = owned.back().get();
        }
        return h;
    };
    walkSections(
        bytes,
        [&](const QString& section) {
            // Starting the hash at the header gives a section without lines a digest too, so that
            // its removal or a line added to it shows.
            if (digested(section)) hashOf(section);
        },
        [&](const QString& section, std::string_view text) {
            if (!digested(section)) return;
            QCryptographicHash* h = hashOf(section);
            h->addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
            // The line feed keeps the lines apart: without it "ab", "c" and "a", "bc" would hash
            // alike.
            h->addData(QByteArrayView("\n", 1));
        });
    RecordDigests digests;
    for (auto i = hashes.cbegin(); i != hashes.cend(); ++i)
        digests.insert(i.key(), QString::fromLatin1(i.value()->result().toHex()));
    return digests;
}

std::string sealSampleFile(std::string bytes, const RecordDigests& dataFile) {
    // Taken before anything is appended. The line end added below does not disturb them, as
    // walkSections leaves line ends out.
    RecordDigests digests = sampleFileSectionDigests(bytes);
    for (auto i = dataFile.cbegin(); i != dataFile.cend(); ++i) digests.insert(i.key(), i.value());
    // The header must begin a line of its own, or it would be read as the tail of the last one.
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    bytes += "[Digests]\r\n";
    for (auto i = digests.cbegin(); i != digests.cend(); ++i)
        bytes += (i.key() + u'=' + i.value() + QStringLiteral("\r\n")).toStdString();
    return bytes;
}

RecordCheck checkRecord(std::string_view samplesBytes, const QString& dataFile, const RecordDigests& foundDataFile) {
    RecordCheck check;
    const QString dataName = QFileInfo(dataFile).fileName();
    check.samplesFile = QFileInfo(sampleFileName(dataFile)).fileName();
    bool sealed = false;
    const RecordDigests kept = keptDigests(samplesBytes, &sealed);
    if (!sealed) {
        check.state = RecordCheck::State::Unbound;
        return check;
    }
    RecordDigests found = sampleFileSectionDigests(samplesBytes);
    for (auto i = foundDataFile.cbegin(); i != foundDataFile.cend(); ++i) found.insert(i.key(), i.value());
    // Names from both sides, so that a section removed since the seal and one added to it are both
    // compared; the missing side reads as an empty string.
    QStringList sections = kept.keys() + found.keys();
    sections.removeDuplicates();
    // The data file's first, as a reader of the record meets them.
    std::stable_sort(sections.begin(), sections.end(), [](const QString& a, const QString& b) {
        const auto rank = [](const QString& s) { return s == kSetupDigest ? 0 : s == kDataDigest ? 1 : 2; };
        return rank(a) < rank(b);
    });
    for (const QString& section : sections) {
        const QString k = kept.value(section), f = found.value(section);
        if (k == f) continue;
        const bool ofDataFile = section == kSetupDigest || section == kDataDigest;
        // A data file the caller did not look at cannot be said to differ.
        if (ofDataFile && !foundDataFile.contains(section)) continue;
        check.mismatches.push_back({ofDataFile ? dataName : check.samplesFile, section, k, f});
    }
    check.state = check.mismatches.empty() ? RecordCheck::State::Bound : RecordCheck::State::Changed;
    return check;
}

// An IoError from the reading gives a default RecordCheck, with the state NoSamplesFile and an
// empty samplesFile; other exceptions pass through.
RecordCheck checkRecordBeside(const QString& dataFile, const RecordDigests& foundDataFile) {
    try {
        return checkRecord(readFileLimited(sampleFileName(dataFile), kMaxSampleFileBytes), dataFile, foundDataFile);
    } catch (const IoError&) {
        return {};
    }
}

QString RecordCheck::stateKey() const {
    switch (state) {
    case State::Unbound: return QStringLiteral("unbound");
    case State::Bound: return QStringLiteral("bound");
    case State::Changed: return QStringLiteral("changed");
    case State::NoSamplesFile: break;
    }
    return QStringLiteral("none");
}

QStringList RecordCheck::lines() const {
    QStringList out;
    if (state == State::Unbound)
        out << QStringLiteral(
                   "%1 keeps no digests (saved by an older copy of the program): its results are not "
                   "bound to its history")
                   .arg(samplesFile);
    for (const Mismatch& m : mismatches) {
        const QString what = m.section == kSetupDigest ? QStringLiteral("[Setup] (period, cycle time or signal unit)")
                                                       : u'[' + m.section + u']';
        // File and section go into one arg() call, which fills %1 and %2 together, so a "%2"
        // within a file name stays as it is.
        if (m.found.isEmpty())
            out << QStringLiteral("%1 %2 was removed outside the program").arg(m.file, what);
        else if (m.kept.isEmpty())
            out << QStringLiteral("%1 %2 was added outside the program").arg(m.file, what);
        else
            out << QStringLiteral(
                       "%1 %2 was changed outside the program: it does not match the digest kept with "
                       "the measurement")
                       .arg(m.file, what);
    }
    return out;
}

QStringList RecordCheck::reportLines() const {
    if (state == State::Bound)
        return {QStringLiteral("Bound: the points, rows, method and sequence match the digests kept in %1")
                    .arg(samplesFile)};
    if (state == State::NoSamplesFile) return {QStringLiteral("Not bound: no samples file is kept with the data file")};
    return lines();
}

}  // namespace quendra
