// Cells of exported tables as a spreadsheet opens them.
#include "analysis/table_text.h"

#include <gtest/gtest.h>

using namespace quendra;

TEST(TableText, CellsThatWouldRunAsFormulasAreNeutralized) {
    const std::pair<const char*, const char*> cases[] = {
        {"=1+1", "'=1+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"-0.5", "-0.5"},
        {"+3e-4", "+3e-4"},
        {"-", "'-"},
        {"River", "River"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(neutralizedCell(in), out) << in;
    EXPECT_EQ(csvField("=HYPERLINK(\"x\",\"y\")"), "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"");
    EXPECT_EQ(tabField("\t=1"), "' =1");
    EXPECT_EQ(tableText({{"a", "-1"}, {"=b"}}, TableFormat::Csv), "a,-1\r\n'=b\r\n");
}
