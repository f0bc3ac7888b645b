#include "analysis/table_text.h"

#include "base/csv_field.h"
#include "base/numbers.h"

namespace quendra {

std::string neutralizedCell(const std::string& text) {
    if (text.empty() || text.find_first_of("=+-@\t\r", 0) != 0) return text;
    const ParsedNumber n = parseNumber(std::string_view(text));
    // A number a spreadsheet reads as one; anything else leading with these characters could be
    // taken for a formula.
    if (n.errorPos == 0) return text;
    return '\'' + text;
}

std::string csvField(const std::string& text) { return quotedCsvField(neutralizedCell(text)); }

std::string tabField(const std::string& text) {
    std::string cell = neutralizedCell(text);
    for (char& c : cell)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return cell;
}

std::string tableText(const std::vector<std::vector<std::string>>& rows, TableFormat format) {
    const bool csv = format == TableFormat::Csv;
    std::string out;
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += csv ? ',' : '\t';
            out += csv ? csvField(row[i]) : tabField(row[i]);
        }
        out += csv ? "\r\n" : "\n";
    }
    return out;
}

}  // namespace quendra
