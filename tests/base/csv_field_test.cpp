// CSV fields as spreadsheets and scripts read them back.
#include "base/csv_field.h"

#include <gtest/gtest.h>

TEST(CsvField, QuotedOnlyWhereASeparatorQuoteOrLineEndWouldSplitIt) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"potential_mV", "potential_mV"},
        {"", ""},
        {"=1+1", "=1+1"},  // neutralizing is the caller's
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"tab\there", "tab\there"},
        {std::string_view("nul\0,", 5), std::string_view("\"nul\0,\"", 7)},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(quendra::quotedCsvField(in), out) << in;
}
