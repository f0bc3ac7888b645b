/*
 * Reduces two recorded traces of port accesses to bus cycles and reports where they disagree.
 * readTraceSummary feeds a file line by line into a short queue, from which decode takes whole
 * write and read cycles, keeping only counts, addresses, identification bytes and the writes that
 * change a held value. compareTraces checks two such summaries, collapses repeated blocks of
 * writes into single keys, and lists the differences left by a longest common subsequence. Both
 * traces are folded together, because a block learned from one must also fold in the other.
 */
#include "instrument/trace_comparison.h"

#include "instrument/bus.h"
#include "instrument/port_backend.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <unordered_set>

namespace quendra {

namespace {

struct Access {
    char kind;  ///< 'W' or 'R'
    int port;
    int value;
    std::int64_t line;
};

/// One port access of a cycle's shape; a value below 0 matches any.
struct Step {
    char kind;
    int port;
    int value;
};

// A write cycle puts the address on the data register and strobes it, then does the same with the
// value. In a match, element 0 is therefore the address and element 3 the value, which decode
// relies on.
constexpr std::array<Step, 6> kWrite{{{'W', kDataRegister, -1},
                                      {'W', kControlRegister, control::kAddressStrobe},
                                      {'W', kControlRegister, control::kIdle},
                                      {'W', kDataRegister, -1},
                                      {'W', kControlRegister, control::kWriteStrobe},
                                      {'W', kControlRegister, control::kIdle}}};
// Shares its first three accesses with a write and parts from it at the fourth. The byte read is
// element 5.
constexpr std::array<Step, 7> kRead{{{'W', kDataRegister, -1},
                                     {'W', kControlRegister, control::kAddressStrobe},
                                     {'W', kControlRegister, control::kIdle},
                                     {'W', kControlRegister, control::kReadSelect},
                                     {'W', kControlRegister, control::kReadStrobe},
                                     {'R', kDataRegister, -1},
                                     {'W', kControlRegister, control::kIdle}}};

// `good` only feeds the hint in the report; it does not decide whether two traces agree.
struct Identity {
    int address;
    const char* module;
    std::set<int> good;
};
const std::array<Identity, 4> kIdentities{{{bus::kValves1to4, "valve controller", {212}},
                                           {bus::kKrvSwitch, "potentiostat KRV-530", {216, 217}},
                                           {bus::kHobRange, "potentiostat HOB-371", {226}},
                                           {bus::kPumpSpeed, "pump controller", {28}}}};

template <std::size_t N>
bool fits(const std::deque<Access>& a, const std::array<Step, N>& shape) {
    if (a.size() < N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (a[i].kind != shape[i].kind || a[i].port != shape[i].port ||
            (shape[i].value >= 0 && a[i].value != shape[i].value))
            return false;
    return true;
}

/// Decodes the accesses at the front of `pending` into cycles, as long as enough of them are
/// there to tell (all of them at the end of the trace).
void decode(std::deque<Access>& pending, bool atEnd, TraceSummary& s, std::map<int, int>& held) {
    // Seven accesses, the longer shape, are awaited so that a read is not judged by an incomplete
    // front. A write of six stays queued until one more access arrives or the trace ends.
    while (!pending.empty() && (atEnd || pending.size() >= kRead.size())) {
        if (fits(pending, kWrite)) {
            ++s.cycles;
            const int address = pending[0].value;
            const int value = pending[3].value;
            // Counted before the test for a change, since a reset that writes the same value again
            // leaves no entry in `changes`.
            if (address == bus::kTimerReset) ++s.timerResets;
            const auto h = held.find(address);
            // The first write to an address counts as a change. For example, 70=0C, 70=0C, 70=0D
            // records two changes, the first and the third.
            if (h == held.end() || h->second != value) {
                held[address] = value;
                s.changes.push_back({address, value, pending[0].line});
            }
            pending.erase(pending.begin(), pending.begin() + kWrite.size());
        } else if (fits(pending, kRead)) {
            ++s.cycles;
            const int address = pending[0].value;
            s.addressesRead.insert(address);
            // For other addresses only the address is kept, so readings that vary from run to run
            // do not make traces differ.
            if (std::ranges::any_of(kIdentities, [&](const Identity& i) { return i.address == address; }))
                s.identities[address].insert(pending[5].value);
            pending.erase(pending.begin(), pending.begin() + kRead.size());
        } else {
            // Only the front access is dropped, so decoding can find its footing at the next one:
            // a stray access before a whole write costs one broken access, and the write still
            // counts as a cycle.
            if (s.brokenAccesses++ == 0) s.firstBrokenLine = pending.front().line;
            pending.pop_front();
        }
    }
}

/// A key of the folded commands: a change ("W70=0C") or a block of keys that repeats, "( ... )".
using Key = std::string;

/// Keys joined, as a block is known by.
std::string blockText(const std::vector<Key>& keys, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t j = from; j < from + count; ++j) {
        if (j > from) text += ' ';
        text += keys[j];
    }
    return text;
}

// `keys` and `starts` run in parallel. `found` holds the blocks that repeated back to back, as
// plain text without brackets, the form in which `known` is searched.
struct Folded {
    std::vector<Key> keys;
    std::vector<std::size_t> starts;  ///< index of each key's first key in the keys folded
    std::unordered_set<std::string> found;
};

/// Repeated blocks up to this many keys long count as repeats (a measurement pass is about twenty).
constexpr std::size_t kLongestBlock = 40;

/// One level of folding: every run of a block that repeats, and every occurrence of a block in
/// `known`, becomes one key.
Folded fold(const std::vector<Key>& keys, const std::unordered_set<std::string>& known) {
    Folded out;
    const std::size_t n = keys.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t bestLength = 0, bestReps = 0;
        // Tries each block length at i and takes the one that covers the most keys; on a tie the
        // shorter stays, as the test is strict. With nothing known, A A A A becomes ( A ) and not
        // ( A A ), while A B A B A B becomes ( A B ), from k = 2 with three repeats.
        for (std::size_t k = 1; k <= std::min(kLongestBlock, n - i); ++k) {
            std::size_t reps = 1;
            while (i + (reps + 1) * k <= n &&
                   std::equal(keys.begin() + i, keys.begin() + i + k, keys.begin() + i + reps * k))
                ++reps;
            const bool usable = reps > 1 || known.contains(blockText(keys, i, k));
            if (usable && (bestLength == 0 || reps * k > bestLength * bestReps)) {
                bestLength = k;
                bestReps = reps;
            }
        }
        out.starts.push_back(i);
        if (bestLength == 0) {
            out.keys.push_back(keys[i]);
            ++i;
            continue;
        }
        const std::string block = blockText(keys, i, bestLength);
        if (bestReps > 1) out.found.insert(block);
        // The number of repeats is left out of the key, so three passes and three hundred give the
        // same one.
        out.keys.push_back("( " + block + " )");
        i += bestLength * bestReps;
    }
    return out;
}

// `lines[j]` is the trace line of the first write that went into `keys[j]`, however deeply it is
// folded.
struct Commands {
    std::vector<Key> keys;
    std::vector<std::int64_t> lines;
};

/// The changing bus writes of both traces, folded level by level until no repeat is left. A block
/// that repeats in either trace folds wherever it occurs, once included, so both fold alike.
std::array<Commands, 2> commands(const TraceSummary& a, const TraceSummary& b) {
    std::array<Commands, 2> c;
    const TraceSummary* traces[] = {&a, &b};
    for (int t = 0; t < 2; ++t) {
        for (const TraceSummary::Change& ch : traces[t]->changes) {
            char key[16];
            std::snprintf(key, sizeof key, "W%02X=%02X", ch.address, ch.value);
            c[t].keys.emplace_back(key);
            c[t].lines.push_back(ch.line);
        }
    }
    for (;;) {
        std::unordered_set<std::string> known;
        // This first fold only gathers blocks; the next folds both traces with the union. If one
        // has A B A B and the other A B once, both end up as ( A B ).
        for (const Commands& x : c) known.merge(fold(x.keys, {}).found);
        std::array<Folded, 2> f{fold(c[0].keys, known), fold(c[1].keys, known)};
        // Folding never lengthens a list, so each further round has shortened at least one of them
        // and the loop must end.
        if (f[0].keys.size() == c[0].keys.size() && f[1].keys.size() == c[1].keys.size()) return c;
        for (int t = 0; t < 2; ++t) {
            std::vector<std::int64_t> lines;
            for (std::size_t j : f[t].starts) lines.push_back(c[t].lines[j]);
            c[t].lines = std::move(lines);
            c[t].keys = std::move(f[t].keys);
        }
    }
}

/// Runs of keys that differ between the two: [a0, a1) of the first against [b0, b1) of the second.
struct Difference {
    std::size_t a0, a1, b0, b1;
};

/// The differences of a longest common subsequence; for lists too long for that, the one from the
/// first key that differs to the end.
std::vector<Difference> differences(const std::vector<Key>& a, const std::vector<Key>& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<Difference> out;
    // Bounds the table: two lists of 2000 keys are still compared in full, with about 16 MB of
    // cells.
    if (n * m > 4'000'000) {
        std::size_t i = 0;
        while (i < n && i < m && a[i] == b[i]) ++i;
        if (i < n || i < m) out.push_back({i, n, i, m});
        return out;
    }
    std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
    // at(i, j) is the length of the longest common subsequence of `a` from i and `b` from j. The
    // spare last row and column stay 0 as the base, and filling from the back lets the walk below
    // go forward.
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    std::optional<Difference> open;
    const auto close = [&] {
        if (open) out.push_back({open->a0, i, open->b0, j});
        open.reset();
    };
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            close();
            ++i;
            ++j;
            continue;
        }
        if (!open) open = Difference{i, i, j, j};
        // Skips the key whose loss keeps the longer common rest, the first list's on a tie. X Y Z
        // against X Q Z passes Y, then Q, and meets at Z, giving one difference, [1, 2) against
        // [1, 2).
        if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1)))
            ++i;
        else
            ++j;
    }
    close();
    return out;
}

QString listText(const std::set<int>& values) {
    if (values.empty()) return QStringLiteral("not read");
    QStringList items;
    for (int v : values) items << QString::number(v);
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

QString hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

bool readTraceSummary(const QString& path, TraceSummary& s, QString& error) {
    s = TraceSummary{};
    s.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    std::deque<Access> pending;
    std::map<int, int> held;
    std::int64_t number = 0;
    char buffer[256];
    for (;;) {
        const qint64 length = file.readLine(buffer, sizeof buffer);
        if (length < 0) break;
        ++number;
        // "<seconds> <W|R> <port hex> <value hex>"
        char kind = 0;
        unsigned port = 0, value = 0;
        char seconds[64];
        char rest = 0;
        // The last conversion is meant to find nothing: a count of 4 means four fields with only
        // blanks or the line end after them. Other lines are passed over but still numbered, and
        // they do not interrupt a cycle around them.
        if (std::sscanf(buffer, "%63s %c %x %x %c", seconds, &kind, &port, &value, &rest) != 4 ||
            (kind != 'W' && kind != 'R'))
            continue;
        pending.push_back({kind, static_cast<int>(port), static_cast<int>(value), number});
        decode(pending, false, s, held);
    }
    // Takes what decode was holding back: a final write of six accesses, or the remains of a
    // cut-off cycle, which count as broken.
    decode(pending, true, s, held);
    return true;
}

QStringList compareTraces(const TraceSummary& a, const TraceSummary& b, int shownMost, bool& same) {
    QStringList out;
    same = true;
    // A trace without cycles or with broken accesses clears `same` even when the other trace is
    // just alike.
    for (const TraceSummary* t : {&a, &b}) {
        out << QStringLiteral("%1: %2 bus cycles").arg(t->path).arg(t->cycles);
        if (t->cycles == 0) {
            out << QStringLiteral("  no bus cycle at all");
            same = false;
        }
        if (t->brokenAccesses > 0) {
            same = false;
            out << QStringLiteral("  %1 port accesses form no bus cycle, first in line %2")
                       .arg(t->brokenAccesses)
                       .arg(t->firstBrokenLine);
        }
    }

    // Identification bytes: what answered.
    for (const Identity& id : kIdentities) {
        const auto seen = [&](const TraceSummary& t) {
            const auto found = t.identities.find(id.address);
            return found == t.identities.end() ? std::set<int>{} : found->second;
        };
        const std::set<int> expected = seen(a), actual = seen(b);
        if (expected == actual) continue;
        same = false;
        QString line = QStringLiteral("identification of the %1 (read %2): %3 against %4")
                           .arg(QString::fromLatin1(id.module), hex2(id.address), listText(expected), listText(actual));
        // Only the second trace is held against the known bytes. The empty set is included in
        // every set, so a module that was not read gets no hint.
        if (!std::ranges::includes(id.good, actual)) line += QStringLiteral(" (it answers %1)").arg(listText(id.good));
        out << line;
    }

    if (a.addressesRead != b.addressesRead) {
        same = false;
        const auto addresses = [](const std::set<int>& s) {
            QStringList items;
            for (int v : s) items << hex2(v);
            return items.join(u' ');
        };
        out << QStringLiteral("bus addresses read: %1 against %2")
                   .arg(addresses(a.addressesRead), addresses(b.addressesRead));
    }

    // Repeats fold away, so a run that stopped after its first whole cycle shows its commands
    // alike: the program cycles it ran tell it apart.
    if (a.timerResets != b.timerResets) {
        same = false;
        out << QStringLiteral(
                   "program cycles: %1 timer resets against %2 (one run ended early or ran longer; the message of "
                   "quendra-cli run says why it ended)")
                   .arg(a.timerResets)
                   .arg(b.timerResets);
    }

    const std::array<Commands, 2> c = commands(a, b);
    const std::vector<Difference> diffs = differences(c[0].keys, c[1].keys);
    int shown = 0;
    for (const Difference& d : diffs) {
        same = false;
        if (shown < shownMost) {
            const auto where = [](const Commands& x, std::size_t j) {
                // An index equal to the size means this list ran out first, as when the other
                // trace has extra commands at its end.
                return j < x.lines.size() ? QStringLiteral("line %1").arg(x.lines[j]) : QStringLiteral("the end");
            };
            out << QStringLiteral("difference %1 in the commands: %2 at %3, %4 at %5")
                       .arg(shown + 1)
                       .arg(a.path, where(c[0], d.a0), b.path, where(c[1], d.b0));
            for (std::size_t j = d.a0; j < std::min(d.a1, d.a0 + 3); ++j)
                out << QStringLiteral("  - ") + QString::fromStdString(c[0].keys[j]);
            for (std::size_t j = d.b0; j < std::min(d.b1, d.b0 + 3); ++j)
                out << QStringLiteral("  + ") + QString::fromStdString(c[1].keys[j]);
        }
        // Counts the differences left unprinted as well, so with 8 found and 5 allowed the report
        // mentions 3 more.
        ++shown;
    }
    if (shown > shownMost) out << QStringLiteral("... and %1 more differences").arg(shown - shownMost);

    if (same)
        out << QStringLiteral("the cycle patterns agree (%1 command patterns)").arg(c[0].keys.size());
    else
        out << QStringLiteral("the cycle patterns differ");
    return out;
}

}  // namespace quendra
