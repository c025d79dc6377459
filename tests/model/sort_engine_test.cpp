//===- tests/model/sort_engine_test.cpp - Sorting rows and columns ---------===//
//
// Sorts of constant cells: the order of every kind of value, stability, several keys
// in both directions, sorts by columns, the keys refused, whole-axis ranges cut to the
// data, and a sort that runs out of memory before anything moves.
//
//===----------------------------------------------------------------------===//
#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Grid = std::vector<std::vector<std::string>>;

class SortEngineTest : public testing::Test {
protected:
    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// Writes `grid` from A1: digits a number, TRUE/FALSE a logical, "#" and a file
    /// error byte an error, "" no cell, "blank" a cell without a value (as a cell that
    /// holds only a format), "<empty>" the empty text, anything else a text.
    void Fill(const Grid& grid) {
        for (size_t r = 0; r < grid.size(); ++r)
            for (size_t c = 0; c < grid[r].size(); ++c)
                Put(int(r), int(c), grid[r][c]);
    }

    void Put(int row, int column, const std::string& text) {
        if (text.empty())
            return;
        ValueCell* cell = Sheet().GetConstantCell(row, column);
        if (text == "blank")
            return;
        if (text == "<empty>")
            cell->SetText("");
        else if (text == "TRUE" || text == "FALSE")
            cell->SetLogical(text == "TRUE");
        else if (text[0] == '#')
            cell->SetError(uint8_t(std::stoi(text.substr(1))));
        else if (text.find_first_not_of("-.0123456789") == std::string::npos)
            cell->SetNumber(std::stod(text));
        else
            cell->SetText(text.c_str());
    }

    /// The cells of rows 0..rows-1, columns 0..columns-1 as Fill writes them.
    Grid Read(int rows, int columns) {
        Grid grid(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid[size_t(r)][size_t(c)] = Show(Sheet().CellAt(r, c));
        return grid;
    }

    static std::string Show(const ValueCell* cell) {
        if (cell == nullptr)
            return "";
        const CellValue& v = cell->Value();
        if (v.IsLogical())
            return v.GetLogical() ? "TRUE" : "FALSE";
        if (v.IsError())
            return "#" + std::to_string(v.ErrorToCode());
        if (v.IsText())
            return v.TextPtr()[0] ? v.TextPtr() : "<empty>";
        if (v.IsBlank())
            return "blank";
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v.GetNumber());
        return buffer;
    }

    /// Two cells written as Fill writes them, compared as their values compare, a
    /// missing cell before any other.
    int CompareTexts(const std::string& a, const std::string& b) {
        if (a.empty() || b.empty())
            return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
        Put(kMaxRow, 0, a);
        Put(kMaxRow, 1, b);
        const int order = Sheet().CellAt(kMaxRow, 0)->Value().Compare(Sheet().CellAt(kMaxRow, 1)->Value());
        Sheet().SetAt(kMaxRow, nullptr);
        return order;
    }

    int Sort(const char* first, const char* last, bool byRows, std::vector<int32_t> keys) {
        return Sheet().SortRange(Cell(first), Cell(last), byRows, keys.data(), int(keys.size()));
    }
    static CellRef Cell(const char* name) {
        return CellRef(int16_t(std::stoi(name + 1) - 1), int16_t(name[0] - 'A'));
    }

    CSSBook* m_book = nullptr;
};

TEST_F(SortEngineTest, RowsSortStablyInTheValueOrder) {
    // Blank cells, numbers, texts (case ignored), logicals and errors, with a missing
    // key cell in row 8; column B tells the rows apart.
    Fill({{"3", "r1"}, {"b", "r2"}, {"TRUE", "r3"}, {"1", "r4"}, {"#7", "r5"}, {"A", "r6"}, {"3", "r7"}, {"", "r8"},
          {"FALSE", "r9"}});
    ASSERT_EQ(0, Sort("A1", "B9", true, {1}));
    EXPECT_EQ((Grid{{"", "r8"}, {"1", "r4"}, {"3", "r1"}, {"3", "r7"}, {"A", "r6"}, {"b", "r2"}, {"FALSE", "r9"},
                    {"TRUE", "r3"}, {"#7", "r5"}}),
              Read(9, 2));
    // Descending reverses the order, the missing cell last; equal rows keep theirs.
    ASSERT_EQ(0, Sort("A1", "B9", true, {-1}));
    EXPECT_EQ((Grid{{"#7", "r5"}, {"TRUE", "r3"}, {"FALSE", "r9"}, {"b", "r2"}, {"A", "r6"}, {"3", "r1"}, {"3", "r7"},
                    {"1", "r4"}, {"", "r8"}}),
              Read(9, 2));
}

TEST_F(SortEngineTest, BlankCellsSortAsMissingKeys) {
    // A blank counts as 0 against a number and as "" against a text when formulas
    // compare, which is no order: the sort takes a blank key cell for a missing one.
    Fill({{"1", "r1"},
          {"blank", "r2"},
          {"<empty>", "r3"},
          {"", "r4"},
          {"blank", "r5"},
          {"0", "r6"},
          {"a", "r7"}});
    ASSERT_EQ(0, Sort("A1", "B7", true, {1}));
    EXPECT_EQ((Grid{{"blank", "r2"},
                    {"", "r4"},
                    {"blank", "r5"},
                    {"0", "r6"},
                    {"1", "r1"},
                    {"<empty>", "r3"},
                    {"a", "r7"}}),
              Read(7, 2));
    ASSERT_EQ(0, Sort("A1", "B7", true, {-1}));
    EXPECT_EQ((Grid{{"a", "r7"},
                    {"<empty>", "r3"},
                    {"1", "r1"},
                    {"0", "r6"},
                    {"blank", "r2"},
                    {"", "r4"},
                    {"blank", "r5"}}),
              Read(7, 2));
}

TEST_F(SortEngineTest, LaterKeysDecideOnlyAmongRowsEqualInTheEarlierOnes) {
    Fill({{"1", "b", "r1"}, {"2", "a", "r2"}, {"1", "a", "r3"}, {"2", "b", "r4"}, {"1", "b", "r5"}});
    ASSERT_EQ(0, Sort("A1", "C5", true, {-1, 2}));
    EXPECT_EQ((Grid{{"2", "a", "r2"}, {"2", "b", "r4"}, {"1", "a", "r3"}, {"1", "b", "r1"}, {"1", "b", "r5"}}),
              Read(5, 3));
    // Three keys: the third orders the rows equal in the first two.
    ASSERT_EQ(0, Sort("A1", "C5", true, {1, 2, -3}));
    EXPECT_EQ((Grid{{"1", "a", "r3"}, {"1", "b", "r5"}, {"1", "b", "r1"}, {"2", "a", "r2"}, {"2", "b", "r4"}}),
              Read(5, 3));
}

TEST_F(SortEngineTest, ColumnsSortByARowAndCellsOutsideTheRangeStay) {
    Fill({{"3", "1", "2", "out"}, {"c", "a", "b", "out"}, {"", "x", "", "out"}});
    Put(3, 0, "below");
    ASSERT_EQ(0, Sort("A1", "C3", false, {1}));
    EXPECT_EQ((Grid{{"1", "2", "3", "out"}, {"a", "b", "c", "out"}, {"x", "", "", "out"}, {"below", "", "", ""}}),
              Read(4, 4));
}

TEST_F(SortEngineTest, FormatsTravelWithTheirCells) {
    Fill({{"2"}, {"1"}});
    Sheet().CellAt(0, 0)->SetFormatIndex(16);
    ASSERT_EQ(0, Sort("A1", "A2", true, {1}));
    EXPECT_EQ(16, Sheet().CellAt(1, 0)->GetFormatIndex());
    EXPECT_EQ(15, Sheet().CellAt(0, 0)->GetFormatIndex());
}

TEST_F(SortEngineTest, BadKeysAreRefusedAndNothingMoves) {
    Fill({{"2", "x"}, {"1", "y"}});
    const Grid before = Read(2, 2);
    EXPECT_EQ(SSErrorBadArgument, Sort("A1", "B2", true, {0}));
    EXPECT_EQ(SSErrorBadArgument, Sort("A1", "B2", true, {3}));
    EXPECT_EQ(SSErrorBadArgument, Sort("A1", "B2", true, {-3}));
    EXPECT_EQ(SSErrorBadArgument, Sort("A1", "B2", true, {1, INT32_MIN}));
    EXPECT_EQ(SSErrorBadArgument, Sort("A1", "B2", false, {3}));
    const int32_t key = 1;
    EXPECT_EQ(SSErrorBadArgument, Sheet().SortRange(Cell("A1"), Cell("B2"), true, &key, -1));
    EXPECT_EQ(before, Read(2, 2));
    // No keys: every row compares equal and keeps its place.
    EXPECT_EQ(0, Sort("A1", "B2", true, {}));
    EXPECT_EQ(before, Read(2, 2));
}

TEST_F(SortEngineTest, WholeAxisRangesAreCutToTheData) {
    // An empty sheet sorted by whole columns has nothing to sort, and makes no rows.
    EXPECT_EQ(0, Sheet().SortRange(CellRef(0, 0), CellRef(kMaxRow, 1), true, std::vector<int32_t>{1}.data(), 1));
    EXPECT_EQ(0, Sheet().GetSize());
    // Whole rows, whole columns: only the used part moves, and no row is left behind
    // that holds nothing.
    Fill({{"2", "b"}, {"1", "a"}});
    const int32_t key = 1;
    ASSERT_EQ(0, Sheet().SortRange(CellRef(0, 0), CellRef(kMaxRow, kMaxCol), true, &key, 1));
    EXPECT_EQ((Grid{{"1", "a"}, {"2", "b"}}), Read(2, 2));
    EXPECT_EQ(2, Sheet().GetSize());
    EXPECT_LE(Sheet().RowAt(0)->GetSize(), 2);
}

TEST_F(SortEngineTest, ASortThatRunsOutOfMemoryMovesNothing) {
    // Row 2 is missing, so the sort must make it before any cell moves.
    Fill({{"3", "x"}, {"", ""}, {"1", "y"}, {"2", "z"}});
    const Grid before = Read(4, 2);
    UntilAllocationsSuffice([&] { return Sort("A1", "B4", true, {-2}) == 0; },
                            [&] { EXPECT_EQ(before, Read(4, 2)); });
    EXPECT_EQ((Grid{{"2", "z"}, {"1", "y"}, {"3", "x"}, {"", ""}}), Read(4, 2));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

TEST_F(SortEngineTest, SortsAsLibreOfficeSortsNumbersAndTexts) {
    // Tables of numbers and texts (differing in case) that LibreOffice sorted by one to
    // three keys, by rows and by columns (tests/fixtures/sort/make_sort.py): its order
    // is this system's for these values.
    std::ifstream in(ZT_FIXTURE_DIR "/sort/libreoffice_sorts.txt");
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = Split(line, '\t');
        ASSERT_EQ(4u, fields.size()) << line;
        std::vector<int32_t> keys;
        for (const std::string& key : Split(fields[0], ','))
            keys.push_back(std::stoi(key));
        const bool byRows = fields[1] == "rows";
        Grid table;
        for (const std::string& row : Split(fields[2], ';'))
            table.push_back(Split(row, ','));
        Sheet().RemoveAll();
        Fill(table);
        const int rows = int(table.size());
        const int columns = int(table[0].size());
        ASSERT_EQ(0, Sheet().SortRange(CellRef(0, 0), CellRef(int16_t(rows - 1), int16_t(columns - 1)), byRows,
                                       keys.data(), int(keys.size())));
        Grid expected(table.size(), std::vector<std::string>(table[0].size()));
        const std::vector<std::string> order = Split(fields[3], ',');
        for (size_t i = 0; i < order.size(); ++i) {
            const size_t from = size_t(std::stoi(order[i]));
            for (size_t j = 0; j < (byRows ? size_t(columns) : size_t(rows)); ++j) {
                if (byRows)
                    expected[i][j] = table[from][j];
                else
                    expected[j][i] = table[j][from];
            }
        }
        EXPECT_EQ(expected, Read(rows, columns)) << line;
        ++cases;
    }
    EXPECT_EQ(36, cases) << "the table is read";
}

TEST_F(SortEngineTest, RandomSortsEqualAStableSortOfAPlainCopy) {
    // Few distinct values, so most rows tie in some key and stability shows.
    const char* const pool[] = {"", "1", "2", "a", "B", "TRUE", "#7"};
    std::mt19937 random(17);
    constexpr int kRows = 30;
    constexpr int kColumns = 4;
    for (int round = 0; round < 60; ++round) {
        Sheet().RemoveAll();
        Grid grid(kRows, std::vector<std::string>(kColumns));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns - 1; ++c)
                grid[size_t(r)][size_t(c)] = pool[random() % std::size(pool)];
            grid[size_t(r)][kColumns - 1] = "row" + std::to_string(r); // tells equal rows apart
        }
        Fill(grid);
        std::vector<int32_t> keys(1 + random() % 3);
        for (int32_t& key : keys)
            key = int32_t(1 + random() % (kColumns - 1)) * (random() % 2 ? -1 : 1);

        // The plain copy: the same cell comparison, missing cells first, in a stable sort.
        Grid expected = Read(kRows, kColumns);
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            for (int32_t key : keys) {
                const size_t c = size_t(std::abs(key) - 1);
                int order = CompareTexts(a[c], b[c]);
                if (key < 0)
                    order = -order;
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
        ASSERT_EQ(0, Sort("A1", "D30", true, keys));
        ASSERT_EQ(expected, Read(kRows, kColumns)) << "round " << round;
    }
}

/// A key cell as the plain model of the sort sees it: its kind's place in the order
/// (a missing or blank cell first) and what orders it within its kind.
struct ModelKey {
    int rank = 0; ///< 0 missing or blank, 1 number, 2 text, 3 logical, 4 error
    double number = 0;
    std::string text;

    static ModelKey Of(const std::string& cell) {
        if (cell.empty() || cell == "blank")
            return {};
        if (cell == "FALSE" || cell == "TRUE")
            return {3, cell == "TRUE" ? 1.0 : 0.0, {}};
        if (cell[0] == '#')
            return {4, std::stod(cell.substr(1)), {}};
        if (cell.find_first_not_of("-.0123456789") == std::string::npos)
            return {1, std::stod(cell), {}};
        return {2, 0, cell == "<empty>" ? std::string() : cell};
    }

    /// Negative, 0 or positive, ascending.
    friend int Order(const ModelKey& a, const ModelKey& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.rank == 2) // texts in the locale's order, case ignored
            return lstrcmpiA(a.text.c_str(), b.text.c_str());
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    }
};

TEST_F(SortEngineTest, RandomSortsOfEveryKindEqualAStableSortOfAPlainModel) {
    // Missing and blank key cells, empty texts, numbers, texts (one long enough to be
    // pooled), logicals and errors (file bytes of #DIV/0!, #REF! and #N/A), few of
    // each, so that most rows tie in some key; the last column tells the rows apart.
    const char* const pool[] = {
        "",     "blank", "<empty>", "0",   "1",  "-2.5", "a", "A", "b", "ab", "a longer text, pooled",
        "TRUE", "FALSE", "#7",      "#23", "#42"};
    std::mt19937 random(25);
    constexpr int kColumns = 3;
    const int sizes[] = {1, 2, 3, 7, 64, 500, 1000, 2500, 5000};
    for (int round = 0; round < 24; ++round) {
        const int rows = round < int(std::size(sizes)) ? sizes[round] : 1 + int(random() % 5000);
        Sheet().RemoveAll();
        Grid grid(size_t(rows), std::vector<std::string>(size_t{kColumns}));
        for (auto& row : grid) {
            for (int c = 0; c < kColumns - 1; ++c)
                row[size_t(c)] = pool[random() % std::size(pool)];
        }
        for (size_t r = 0; r < grid.size(); ++r)
            grid[r][kColumns - 1] = "row" + std::to_string(r);
        Fill(grid);
        std::vector<int32_t> keys(1 + random() % 2);
        for (int32_t& key : keys)
            key = int32_t(1 + random() % (kColumns - 1)) * (random() % 2 ? -1 : 1);

        Grid expected = grid;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            for (int32_t key : keys) {
                const size_t c = size_t(std::abs(key) - 1);
                const int order = Order(ModelKey::Of(a[c]), ModelKey::Of(b[c]));
                if (order != 0)
                    return key < 0 ? order > 0 : order < 0;
            }
            return false;
        });
        const CellRef last(int16_t(rows - 1), int16_t(kColumns - 1));
        ASSERT_EQ(0, Sheet().SortRange(CellRef(0, 0), last, true, keys.data(), int(keys.size())));
        ASSERT_EQ(expected, Read(rows, kColumns)) << "round " << round << ", " << rows << " rows";
    }
}

} // namespace
