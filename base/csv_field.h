#pragma once

#include <string>
#include <string_view>

namespace quendra {

/// `text` as one field of a CSV file (RFC 4180): as it is, or in double quotes with every quote
/// inside doubled when it holds a comma, a quote, a carriage return or a line feed. Nothing else is
/// changed: a cell that a spreadsheet could take for a formula is the caller's to neutralize.
std::string quotedCsvField(std::string_view text);

}  // namespace quendra
