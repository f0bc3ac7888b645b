// How numbers and wide tables are set on the results sheet.
#include "analysis/column_numbers.h"
#include "analysis/table_bands.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cmath>

using namespace quendra;

// Checks the rules that set numbers and wide tables, on plain values without drawing a page.
// columnNumbers turns a column into texts of one notation, columnBands shares columns out over
// bands, and tableFont shrinks the type within limits. The expected results are worked out by
// hand.
TEST(ColumnNumbers, OneNotationPerColumnAndTheDigitsTheUncertaintySupports) {
    const double none = std::nan("");
    struct Case {
        const char* what;
        std::vector<double> values, uncertainties;
        int digits;
        QStringList expected;
    };
    // An uncertainty is taken to two digits and the value ends at the same place: 12.3456 with
    // 0.0123 gives 12.346. Without one, the digit count decides: 0.5 at 4 digits gives 0.5000. NaN
    // values become empty cells.
    const Case cases[] = {
        // A column holding a value below 0.001 is scientific throughout; the zero a digit supports stays.
        {"trace concentrations", {2.9876e-4, 3.1e-3, none}, {1.23e-5, 2e-4}, 4, {"2.99e-4", "3.10e-3", ""}},
        {"fixed, by the interval or by the digits", {12.3456, 0.5}, {0.0123, none}, 4, {"12.346", "0.5000"}},
        {"an interval wider than the value keeps its first digit",
         {1.0, 2.4, -0.42},
         {34, 340, 0.05},
         4,
         {"1", "2", "-0.420"}},
        {"zero", {0.0}, {}, 3, {"0.00"}},
        {"large", {123456.0, 5.0}, {1200, 0.5}, 4, {"1.235e5", "5.00e0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(columnNumbers(c.values, c.uncertainties, c.digits), c.expected);
    }
}

TEST(TableBands, AWideTableIsSplitIntoBandsThatKeepItsKeyColumnsAndItsTypeAtSevenPoints) {
    const std::vector<double> widths = {10, 50, 50, 50};
    // 10 + 50 + 50 = 110 fits into 120, a third 50 does not, so column 3 follows in a second band
    // behind key column 0.
    EXPECT_EQ(columnBands(widths, 0, 120, 1), (std::vector<std::vector<std::size_t>>{{0, 1, 2}, {0, 3}}));
    EXPECT_EQ(columnBands(widths, 0, 500, 1), (std::vector<std::vector<std::size_t>>{{0, 1, 2, 3}}));
    // A column too wide for any band still gets one.
    EXPECT_EQ(columnBands(widths, 0, 40, 1), (std::vector<std::vector<std::size_t>>{{0, 1}, {0, 2}, {0, 3}}));

    QFont font;
    font.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(tableFont(font, nullptr, 100, 200).pointSizeF(), 10) << "a table that fits keeps its type";
    EXPECT_NEAR(tableFont(font, nullptr, 120, 100).pointSizeF(), 10 / 1.2 * 0.97, 1e-9);
    EXPECT_DOUBLE_EQ(tableFont(font, nullptr, 300, 100).pointSizeF(), 8) << "no smaller than 80 % of the page's";
    font.setPointSizeF(8);
    // 80 % of 8 would be 6.4, so the fixed lower limit takes over.
    EXPECT_DOUBLE_EQ(tableFont(font, nullptr, 300, 100).pointSizeF(), kSmallestTablePoints);
    font.setPointSizeF(6);
    EXPECT_DOUBLE_EQ(tableFont(font, nullptr, 300, 100).pointSizeF(), 6) << "never larger than it was";
}
