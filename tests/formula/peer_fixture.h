//===- tests/formula/peer_fixture.h - The peers' tables of function cases -*- C++ -*-===//
//
// Gnumeric and LibreOffice computed each function group's cases from a generated
// sheet (tests/fixtures/functions/make_*.py). This header holds what the group
// tests and the agreement count share: how two values are compared, how the tables
// written as "cell, formula, Gnumeric, LibreOffice[, own value, rule]" are read,
// and the data cells those sheets held, which the tests enter in the same cells.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace formula_test {

/// True when `actual` is `expected`: the same text or error text, or numbers that
/// agree to 15 significant digits (to `tolerance` of their size).
inline bool SameValue(const std::string& expected, const std::string& actual, double tolerance = 5e-15) {
    char* end = nullptr;
    const double want = std::strtod(expected.c_str(), &end);
    if (expected.empty() || *end != '\0' || expected[0] == '#')
        return expected == actual;
    const double got = std::strtod(actual.c_str(), &end);
    if (actual.empty() || *end != '\0')
        return false;
    return std::fabs(want - got) <= tolerance * std::fmax(std::fabs(want), std::fabs(got));
}

/// LibreOffice writes 15 significant digits and Gnumeric up to 20: the two agree
/// when they are the same to LibreOffice's last digit.
inline bool PeersAgree(const std::string& gnumeric, const std::string& libreOffice) {
    return SameValue(gnumeric, libreOffice, 1e-14);
}

/// One line of a table: the cell the formula stood in, the formula (with its "="),
/// both peers' values and, where this system does not give their agreed value, its
/// own value and the rule it follows.
struct PeerRow {
    std::string cell, formula, gnumeric, libreOffice, own, rule;

    /// The value this system must give.
    const std::string& Expected() const { return own.empty() ? gnumeric : own; }
};

/// The rows of the table `name` in the fixtures' functions folder; none when it
/// cannot be read.
inline std::vector<PeerRow> ReadPeerRows(const std::string& name) {
    std::ifstream in(std::string(ZT_FIXTURE_DIR) + "/functions/" + name);
    std::vector<PeerRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        fields.resize(6);
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

// The data of each generator's sheet, as FormulaSheetTest::Enter reads entries. The
// groups whose tests fill their cells with their own code (math, dates, statistical,
// sums) are written the same way here for the agreement count; their generators and
// their tests' SetUp hold the same cells.

/// make_logical.py: column C and A6 stay empty.
constexpr const char* kLogicalDataCells[][2] = {
    {"A1", "TRUE"},   {"A2", "5"},     {"A3", "x"},    {"A4", "=1/0"}, {"A5", "=\"\""}, {"A7", "FALSE"},
    {"A8", "=\"7\""}, {"A9", "=NA()"}, {"B1", "TRUE"}, {"B2", "TRUE"}, {"B3", "0"},
};

/// make_text.py: column C and A5 stay empty.
constexpr const char* kTextDataCells[][2] = {
    {"A1", "abc"}, {"A2", "5"}, {"A3", "=1/0"}, {"A4", "TRUE"}, {"B1", "xyz"},
};

/// make_math.py: A1 4, A2 the text 4, A3 TRUE, A4 empty, A5 the text x, A6 #DIV/0!.
constexpr const char* kMathDataCells[][2] = {
    {"A1", "4"}, {"A2", "'4"}, {"A3", "TRUE"}, {"A5", "x"}, {"A6", "=1/0"},
};

/// make_dates.py: A1 1 January 2000, A2 the text 3/1/1900, A3 TRUE, A4 empty, A5 the
/// text x, A6 #DIV/0!, A7 the text 6:00.
constexpr const char* kDateDataCells[][2] = {
    {"A1", "36526"}, {"A2", "3/1/1900"}, {"A3", "TRUE"}, {"A5", "x"}, {"A6", "=1/0"}, {"A7", "6:00"},
};

/// make_statistical.py: A1:A4 1..4; B1 the text x, B2 TRUE, B3 5, B4 the text 7; C1
/// #DIV/0!, C2 10; column D never filled; E1:E3 1000000001..3; F1:F3 0.1; G1:G3 -1,
/// -5, 2.5.
constexpr const char* kStatisticalDataCells[][2] = {
    {"A1", "1"},          {"A2", "2"},          {"A3", "3"},          {"A4", "4"},    {"B1", "x"},
    {"B2", "TRUE"},       {"B3", "5"},          {"B4", "'7"},         {"C1", "=1/0"}, {"C2", "10"},
    {"E1", "1000000001"}, {"E2", "1000000002"}, {"E3", "1000000003"}, {"F1", "=0.1"}, {"F2", "=0.1"},
    {"F3", "=0.1"},       {"G1", "=-1"},        {"G2", "=-5"},        {"G3", "=2.5"},
};

/// make_sums.py: A1:A17 one value of each kind (A13 a formatted blank cell, which
/// an entry cannot make: the agreement count adds it), B1:B17 the powers of two.
constexpr const char* kSumsDataCells[][2] = {
    {"A1", "5"},      {"A2", "10"},     {"A3", "=-3"},       {"A4", "'5"},    {"A5", "apple"},
    {"A6", "APPLE"},  {"A7", "apples"}, {"A8", "a*"},        {"A9", "TRUE"},  {"A10", "FALSE"},
    {"A11", "=#N/A"}, {"A12", "=1/0"},  {"A14", "=\"\""},    {"A15", "36526"}, {"A16", "500%"},
    {"A17", "60"},    {"B1", "1"},      {"B2", "2"},         {"B3", "4"},     {"B4", "8"},
    {"B5", "16"},     {"B6", "32"},     {"B7", "64"},        {"B8", "128"},   {"B9", "256"},
    {"B10", "512"},   {"B11", "1024"},  {"B12", "2048"},     {"B13", "4096"}, {"B14", "8192"},
    {"B15", "16384"}, {"B16", "32768"}, {"B17", "65536"},
};

/// make_financial.py: D4 and G4 stay empty; I1:I11 is a loan repaid at a rate near 0.
constexpr const char* kFinancialDataCells[][2] = {
    {"A1", "=-100"},   {"A2", "110"},      {"B1", "=-100"},    {"B2", "60"},      {"B3", "60"},
    {"C1", "100"},     {"C2", "100"},      {"D1", "x"},        {"D2", "TRUE"},    {"D3", "=1/0"},
    {"E1", "=\"10\""}, {"F1", "100"},      {"F2", "0"},        {"F3", "100"},     {"G1", "=-1000"},
    {"G2", "300"},     {"G3", "TRUE"},     {"G5", "abc"},      {"G6", "400"},     {"G7", "500"},
    {"H1", "=0.1"},    {"H2", "=\"0.1\""}, {"I1", "=-10000"},  {"I2", "=1000.5"}, {"I3", "=1000.5"},
    {"I4", "=1000.5"}, {"I5", "=1000.5"},  {"I6", "=1000.5"},  {"I7", "=1000.5"}, {"I8", "=1000.5"},
    {"I9", "=1000.5"}, {"I10", "=1000.5"}, {"I11", "=1000.5"},
};

/// make_lookup.py: A1:A5 sorted numbers with B1:B5 their names; C1:C5 sorted texts,
/// C6 a text with a star; D1:D9 one value of every kind, unsorted (D5 empty), E1:E9
/// beside them; F1:H3 a table laid out along rows, F5:H5 descending numbers; I1:I6
/// sorted across kinds.
constexpr const char* kLookupDataCells[][2] = {
    {"A1", "1"},     {"A2", "2"},      {"A3", "3"},      {"A4", "5"},      {"A5", "8"},      {"B1", "one"},
    {"B2", "two"},   {"B3", "three"},  {"B4", "five"},   {"B5", "eight"},  {"C1", "apple"},  {"C2", "banana"},
    {"C3", "cherry"}, {"C4", "date"},  {"C5", "fig"},    {"C6", "a*b"},    {"D1", "3"},      {"D2", "b"},
    {"D3", "TRUE"},  {"D4", "=1/0"},   {"D6", "1"},      {"D7", "a"},      {"D8", "FALSE"},  {"D9", "2"},
    {"E1", "10"},    {"E2", "20"},     {"E3", "30"},     {"E4", "40"},     {"E5", "50"},     {"E6", "60"},
    {"E7", "70"},    {"E8", "80"},     {"E9", "90"},     {"F1", "1"},      {"G1", "2"},      {"H1", "3"},
    {"F2", "x"},     {"G2", "y"},      {"H2", "z"},      {"F3", "10"},     {"G3", "20"},     {"H3", "30"},
    {"F5", "8"},     {"G5", "5"},      {"H5", "3"},
    {"I1", "1"},     {"I2", "5"},      {"I3", "b"},      {"I4", "d"},      {"I5", "FALSE"},  {"I6", "TRUE"},
};

/// make_operators.py: A1:A2 numbers, A3:A4 texts, B3 A3 in capitals, A5:A6 logicals,
/// A7 an error, A8 a text of digits; column C stays empty.
constexpr const char* kOperatorDataCells[][2] = {
    {"A1", "1"},     {"A2", "2"},    {"A3", "a"},      {"A4", "b"}, {"A5", "TRUE"},
    {"A6", "FALSE"}, {"A7", "=1/0"}, {"A8", "=\"2\""}, {"B3", "A"},
};

/// make_rounding.py: its cases read no cell.
constexpr const char* kRoundingDataCells[][2] = {
    {"A1", "1"},
};

} // namespace formula_test
