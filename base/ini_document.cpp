#include "ini_document.h"

#include "text_encoding.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace quendra {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.mid(begin, end - begin).toString();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// The section name of a header line: the whole line, less blanks, is "[" name "]" and the
/// name holds no "]". A line such as "[Cu2+] = 10 uM" is no header.
std::optional<QString> headerName(const QString& text) {
    const QString t = trimBlanks(text);
    if (t.size() < 2 || t.front() != u'[' || t.back() != u']') return std::nullopt;
    if (t.indexOf(u']') != t.size() - 1) return std::nullopt;
    return trimBlanks(QStringView(t).mid(1, t.size() - 2));
}

/// The line of a multi-line text as it reads back from its file line.
QString textLineOf(const QString& text) {
    QString t = trimBlanks(text);
    if (t.endsWith(u'=')) t = trimBlanks(QStringView(t).chopped(1));
    return t;
}

QString singleLine(QString value) {
    for (QChar& c : value)
        if (c == u'\r' || c == u'\n') c = u' ';
    return value;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark && isValidUtf8(bytes)) {
        doc.byteOrderMark_ = std::string(kUtf8ByteOrderMark);
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    const TextDecoder decode(bytes);
    doc.utf8_ = decode.isUtf8();
    doc.blocks_.emplace_back();

    bool endSeen = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        Line line;
        const std::size_t stop = bytes.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos) {
            line.bytes = std::string(bytes.substr(pos));
            pos = bytes.size();
        } else {
            line.bytes = std::string(bytes.substr(pos, stop - pos));
            const bool crlf = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n';
            line.end = std::string(bytes.substr(stop, crlf ? 2 : 1));
            pos = stop + line.end.size();
            if (!endSeen) doc.newLineEnd_ = line.end;
            endSeen = true;
        }
        line.text = decode(line.bytes);
        if (auto name = headerName(line.text)) {
            Block block;
            block.hasHeader = true;
            block.name = *name;
            block.header = std::move(line);
            doc.blocks_.push_back(std::move(block));
        } else {
            doc.blocks_.back().lines.push_back(std::move(line));
        }
    }
    return doc;
}

std::string IniDocument::serialize() const {
    // A Windows-1252 file stays so unless a changed line holds a character that page lacks;
    // then the whole file becomes UTF-8, since a file of two encodings could not be read back.
    bool asUtf8 = utf8_;
    if (!utf8_) {
        for (const Block& block : blocks_) {
            if (block.header.changed && !fitsWindows1252(block.header.text)) asUtf8 = true;
            for (const Line& line : block.lines)
                if (line.changed && !fitsWindows1252(line.text)) asUtf8 = true;
        }
    }
    const bool reencodeAll = asUtf8 != utf8_;

    std::string out = reencodeAll ? std::string() : byteOrderMark_;
    std::size_t estimate = 0;
    for (const Block& block : blocks_) {
        estimate += block.header.bytes.size() + 2;
        for (const Line& line : block.lines) estimate += std::max<std::size_t>(line.bytes.size(), line.text.size()) + 2;
    }
    out.reserve(estimate + estimate / 8);
    bool endMissing = false;
    const auto put = [&](const Line& line) {
        // A last line without a line end that is no longer last gets one.
        if (endMissing) out += newLineEnd_;
        if (line.changed || reencodeAll) {
            if (asUtf8) {
                const QByteArray utf8 = line.text.toUtf8();
                out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            } else {
                out += toWindows1252(line.text);
            }
        } else {
            out += line.bytes;
        }
        out += line.end;
        endMissing = line.end.empty();
    };
    for (const Block& block : blocks_) {
        if (block.hasHeader) put(block.header);
        for (const Line& line : block.lines) put(line);
    }
    return out;
}

IniDocument::Line IniDocument::makeLine(const QString& text) const {
    Line line;
    line.text = text;
    line.end = newLineEnd_;
    line.changed = true;
    return line;
}

IniDocument::Block& IniDocument::appendSection(const QString& section) {
    Block block;
    block.hasHeader = true;
    block.name = section;
    block.header = makeLine(u'[' + section + u']');
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

std::vector<IniDocument::Block*> IniDocument::blocksOf(const QString& section) {
    std::vector<Block*> found;
    for (Block& block : blocks_)
        if (block.hasHeader && sameName(block.name, section)) found.push_back(&block);
    return found;
}

std::vector<const IniDocument::Block*> IniDocument::blocksOf(const QString& section) const {
    std::vector<const Block*> found;
    for (const Block& block : blocks_)
        if (block.hasHeader && sameName(block.name, section)) found.push_back(&block);
    return found;
}

const IniDocument::Line* IniDocument::findKey(const QString& section, const QString& key) const {
    const QString wanted = trimBlanks(key);
    for (const Block* block : blocksOf(section)) {
        for (const Line& line : block->lines) {
            const qsizetype eq = line.text.indexOf(u'=');
            if (eq >= 0 && sameName(trimBlanks(QStringView(line.text).left(eq)), wanted)) return &line;
        }
    }
    return nullptr;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const Line* line = findKey(section, key);
    if (!line) return std::nullopt;
    return trimBlanks(QStringView(line->text).mid(line->text.indexOf(u'=') + 1));
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QString newValue = singleLine(value);
    if (auto* line = const_cast<Line*>(findKey(section, key))) {
        const qsizetype eq = line->text.indexOf(u'=');
        const QString current = trimBlanks(QStringView(line->text).mid(eq + 1));
        // The same value keeps the line's bytes as they are.
        if (current == trimBlanks(newValue)) return;
        qsizetype start = eq + 1;
        if (!current.isEmpty())
            while (start < line->text.size() && isBlank(line->text[start])) ++start;
        line->text = line->text.left(start) + newValue;
        line->changed = true;
        modified_ = true;
        return;
    }
    modified_ = true;
    Line added = makeLine(trimBlanks(key) + u'=' + newValue);
    const std::vector<Block*> blocks = blocksOf(section);
    if (blocks.empty()) {
        appendSection(section).lines.push_back(std::move(added));
        return;
    }
    // After the section's last line that is not blank, ahead of any blank separator.
    std::vector<Line>& lines = blocks.front()->lines;
    auto at = lines.end();
    while (at != lines.begin() && trimBlanks((at - 1)->text).isEmpty()) --at;
    lines.insert(at, std::move(added));
}

void IniDocument::eraseSection(const QString& section) {
    const auto before = blocks_.size();
    std::erase_if(blocks_, [&](const Block& b) { return b.hasHeader && sameName(b.name, section); });
    if (blocks_.size() != before) modified_ = true;
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList result;
    for (const Block* block : blocksOf(section)) {
        for (const Line& line : block->lines) {
            const qsizetype eq = line.text.indexOf(u'=');
            if (eq >= 0) result << trimBlanks(QStringView(line.text).left(eq));
        }
    }
    return result;
}

QStringList IniDocument::keyValues(const QString& section) const {
    QStringList result;
    for (const QString& key : keys(section)) result << key + u'=' + value(section, key).value_or(QString());
    return result;
}

QStringList IniDocument::textLines(const QString& section) const {
    QStringList result;
    for (const Block* block : blocksOf(section)) {
        for (const Line& line : block->lines) {
            QString text = textLineOf(line.text);
            if (!text.isEmpty()) result << std::move(text);
        }
    }
    return result;
}

void IniDocument::setTextLines(const QString& section, const QStringList& lines) {
    QStringList wanted;
    for (const QString& line : lines) {
        QString text = trimBlanks(singleLine(line));
        if (!text.isEmpty()) wanted << std::move(text);
    }
    if (wanted.isEmpty()) {
        eraseSection(section);
        return;
    }
    const std::vector<Block*> blocks = blocksOf(section);
    if (blocks.empty()) {
        Block& block = appendSection(section);
        for (const QString& text : wanted) block.lines.push_back(makeLine(text + u'='));
        modified_ = true;
        return;
    }

    // Lines that read back as a wanted line are kept with their bytes, wherever they stood.
    std::vector<Line*> old;
    for (Block* block : blocks)
        for (Line& line : block->lines) old.push_back(&line);
    std::vector<Line>& firstLines = blocks.front()->lines;
    std::size_t closingBlanks = 0;
    while (closingBlanks < firstLines.size() &&
           trimBlanks(firstLines[firstLines.size() - 1 - closingBlanks].text).isEmpty())
        ++closingBlanks;

    // For each text, the unused old lines that read back as it, first to last, as a chain.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    QHash<QString, std::size_t> firstUnused;
    firstUnused.reserve(static_cast<qsizetype>(old.size()));
    std::vector<std::size_t> nextUnused(old.size(), kNone);
    for (std::size_t i = old.size(); i-- > 0;) {
        std::size_t& head = firstUnused[textLineOf(old[i]->text)];
        nextUnused[i] = head == 0 ? kNone : head - 1;
        head = i + 1;  // stored one up, so that 0 means none
    }
    std::vector<std::size_t> reused;
    reused.reserve(static_cast<std::size_t>(wanted.size()));
    for (const QString& text : wanted) {
        auto match = firstUnused.find(text);
        if (match == firstUnused.end() || *match == 0) {
            reused.push_back(kNone);
            continue;
        }
        const std::size_t i = *match - 1;
        reused.push_back(i);
        *match = nextUnused[i] == kNone ? 0 : nextUnused[i] + 1;
    }

    bool same = blocks.size() == 1 && reused.size() + closingBlanks == firstLines.size();
    for (std::size_t k = 0; same && k < reused.size(); ++k) same = reused[k] == k;
    if (same) return;

    std::vector<Line> body;
    body.reserve(reused.size() + closingBlanks);
    for (std::size_t k = 0; k < reused.size(); ++k)
        body.push_back(reused[k] == kNone ? makeLine(wanted[static_cast<qsizetype>(k)] + u'=')
                                          : std::move(*old[reused[k]]));
    for (std::size_t b = firstLines.size() - closingBlanks; b < firstLines.size(); ++b)
        body.push_back(std::move(firstLines[b]));
    firstLines = std::move(body);
    // Later headers of the same section go, their lines now being in the first one.
    const Block* keep = blocks.front();
    std::erase_if(blocks_, [&](const Block& b) { return &b != keep && b.hasHeader && sameName(b.name, section); });
    modified_ = true;
}

std::optional<int> parseSettingsInteger(const QString& text) {
    QStringView s(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty()) return std::nullopt;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (const QChar c : s) {
        int digit;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (base == 16 && u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (base == 16 && u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        } else {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit) return std::nullopt;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace quendra
