// The fast number reader and writer of [Data] lines against the general number conversion: for
// any text and any value they must give exactly what the general one gives.

#include "base/numbers.h"
#include "datafile/bulk_numbers.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// The fast reader accepts exactly the finite numbers that fill the whole text, with their value,
/// once the text's end blanks are off and a lone decimal comma (no "." beside it) is a point; a
/// text of blanks only is 0.
void checkReader(std::string_view text) {
    std::string normal(text);
    normal.erase(normal.find_last_not_of(" \t") + 1);
    const std::size_t comma = normal.find(',');
    bool readable = true;
    double expected = 0.0;
    if (comma != std::string::npos &&
        (normal.find(',', comma + 1) != std::string::npos || normal.find('.') != std::string::npos)) {
        readable = false;
    } else if (!normal.empty()) {
        if (comma != std::string::npos) normal[comma] = '.';
        const quendra::ParsedNumber general = quendra::parseNumber(std::string_view(normal));
        readable = general.errorPos == 0 && std::isfinite(general.value);
        expected = general.value;
    }
    double value = 12345.0;
    const bool read = quendra::readNumberLine(text, value);
    FUZZ_CHECK(read == readable);
    if (read) FUZZ_CHECK(sameDouble(value, expected));
}

/// The fast writer gives the general formatter's text, and that text reads back as it should.
void checkWriter(double value, int decimals) {
    std::string fast;
    quendra::appendFixedBulk(fast, value, decimals);
    const std::string general = quendra::formatFixed(value, decimals);
    FUZZ_CHECK(fast == general);
    if (!std::isfinite(value)) return;
    checkReader(fast);
    double back = 0.0;
    FUZZ_CHECK(quendra::readNumberLine(fast, back));
    // Fixed-point text keeps the value to half a unit of its last digit (and to the double's own
    // precision for values whose digits reach beyond it).
    const int written = std::clamp(decimals, 0, 30);
    const double allowed = 0.5 * std::pow(10.0, -written) + std::fabs(value) * 1e-15;
    FUZZ_CHECK(std::fabs(back - value) <= allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = quendra::fuzz::bytesOf(data, size);
    // The whole input as one [Data] line, and each of its lines.
    checkReader(bytes);
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        checkReader(line);
        // The value a line reads as, written back with as many decimals as the line is long.
        const double value = quendra::parseNumber(line).value;
        checkWriter(value, static_cast<int>(line.size() % 19));
        start = end + 1;
    }
    // Raw bits as a value, so that every double (subnormals, huge, negative zero) is tried.
    if (size >= 9) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        checkWriter(value, data[8] % 32);
    }
    return 0;
}
