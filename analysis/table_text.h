#pragma once

#include <string>
#include <vector>

namespace quendra {

/// How a table is written out.
enum class TableFormat : unsigned char {
    Csv,  ///< comma-separated, fields quoted where needed, CR LF line ends
    Tab,  ///< tab-separated, as the clipboard takes it, LF line ends
};

/// A cell as a spreadsheet can take it without running it: a text that starts with "=", "+",
/// "-", "@", a tab or a carriage return gets a leading "'", unless the whole text is a number
/// ("-0.5", "+3e-4" stay as they are).
std::string neutralizedCell(const std::string& text);

/// One CSV field: neutralized, then quoted when it holds a separator, a quote or a line end
/// (quotes inside doubled).
std::string csvField(const std::string& text);

/// One tab-separated field: neutralized, tabs and line ends turned into blanks.
std::string tabField(const std::string& text);

/// Rows of cells as text in `format`; rows may have fewer cells than others.
std::string tableText(const std::vector<std::vector<std::string>>& rows, TableFormat format);

}  // namespace quendra
