//===- tests/formula/peer_agreement_test.cpp - One count over the peers' tables -===//
//
// Every table of function cases that Gnumeric and LibreOffice computed
// (tests/fixtures/functions), evaluated here over the same data cells and at the
// same places as its group's test evaluates it. Each case either agrees with both
// peers or follows the rule of this system that its row states; the test fails on
// a case that does neither, and on a registered function that no table calls. It
// prints how many cases there are and how they divide, per group and in all.
//
//===----------------------------------------------------------------------===//
#include "formula/worksheet_function.h"
#include "model/intl_settings.h"

#include "formula_sheet_test.h"
#include "peer_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

/// How a table's lines are laid out (tab-separated; comment lines start with the
/// table's comment character).
enum class Layout {
    /// cell, formula with "=", Gnumeric, LibreOffice[, own value, rule].
    kCellFormulaPeersOwnRule,
    /// formula, Gnumeric, LibreOffice, expected[, rule]: the expected value is the
    /// peers' agreed one where no rule is given.
    kFormulaPeersExpectedRule,
    /// formula, Gnumeric, LibreOffice ("-" when it was not run), own value, rule.
    kFormulaPeersOwnRule,
};

/// Where a group's formulas were evaluated when the table has no cell column.
enum class Place {
    kTableCell, ///< the table's own cell column
    kFixedCell, ///< one cell for all
    kRowPerCase ///< column J, one row per case from row 1
};

struct Group {
    const char* name;
    const char* table;
    Layout layout;
    char comment;
    const char* const (*data)[2];
    size_t dataCount;
    Place place;
    const char* cell;     ///< for kFixedCell
    const char* wrapHead; ///< text put around each formula, as the group's test does
    const char* wrapTail;
    const char* formattedBlank = nullptr; ///< a blank cell with a format of its own, which no entry makes
};

template <size_t N>
constexpr size_t CountOf(const char* const (&)[N][2]) {
    return N;
}

#define ZT_DATA(cells) cells, CountOf(cells)

const Group kGroups[] = {
    {"logical", "logical.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kLogicalDataCells),
     Place::kTableCell, nullptr, "", ""},
    {"text", "text.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kTextDataCells), Place::kTableCell,
     nullptr, "", ""},
    {"financial", "financial.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kFinancialDataCells),
     Place::kTableCell, nullptr, "", ""},
    {"lookup", "lookup.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kLookupDataCells),
     Place::kTableCell, nullptr, "", ""},
    {"math", "math.tsv", Layout::kFormulaPeersExpectedRule, '%', ZT_DATA(kMathDataCells), Place::kFixedCell,
     "C10", "=", ""},
    // The dates sheet evaluated each case as 1*(case), so that a date shows as its serial.
    {"dates", "dates.tsv", Layout::kFormulaPeersExpectedRule, '%', ZT_DATA(kDateDataCells), Place::kFixedCell,
     "C10", "=1*(", ")"},
    {"statistical", "statistical.txt", Layout::kFormulaPeersExpectedRule, '#', ZT_DATA(kStatisticalDataCells),
     Place::kRowPerCase, nullptr, "=", ""},
    {"sums", "sums.txt", Layout::kFormulaPeersOwnRule, '#', ZT_DATA(kSumsDataCells), Place::kFixedCell, "Z1",
     "=", "", "A13"},
    {"operators", "operators.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kOperatorDataCells),
     Place::kTableCell, nullptr, "", ""},
    {"rounding", "rounding.txt", Layout::kCellFormulaPeersOwnRule, '#', ZT_DATA(kRoundingDataCells),
     Place::kTableCell, nullptr, "", ""},
};

/// One case of any table, in one form: what the peers agreed on (when they did),
/// and this system's own value and rule where its row states one.
struct Case {
    std::string cell, formula;
    bool peersAgree;
    std::string agreed, own, rule;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t'))
        fields.push_back(field);
    fields.resize(std::max<size_t>(fields.size(), 6));
    return fields;
}

std::string CellOf(const Group& group, size_t index) {
    switch (group.place) {
    case Place::kFixedCell:
        return group.cell;
    case Place::kRowPerCase:
        return "J" + std::to_string(index + 1);
    default:
        return "";
    }
}

std::vector<Case> ReadCases(const Group& group) {
    std::ifstream in(std::string(ZT_FIXTURE_DIR) + "/functions/" + group.table);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == group.comment)
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        Case c;
        switch (group.layout) {
        case Layout::kCellFormulaPeersOwnRule:
            c = {f[0], f[1], PeersAgree(f[2], f[3]), f[2], f[4], f[5]};
            break;
        case Layout::kFormulaPeersExpectedRule:
            if (f[4].empty())
                c = {"", f[0], true, f[3], "", ""};
            else
                c = {"", f[0], PeersAgree(f[1], f[2]), f[1], f[3], f[4]};
            break;
        case Layout::kFormulaPeersOwnRule:
            c = {"", f[0], f[2] == "-" || PeersAgree(f[1], f[2]), f[1], f[3], f[4]};
            break;
        }
        if (group.place != Place::kTableCell) {
            c.cell = CellOf(group, cases.size());
            c.formula = group.wrapHead + c.formula + group.wrapTail;
        }
        cases.push_back(c);
    }
    return cases;
}

/// The names of the functions `formula` calls: each name written before "(".
void CollectCalls(const std::string& formula, std::set<std::string>& calls) {
    bool inText = false;
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == '"')
            inText = !inText;
        if (inText || formula[i] != '(')
            continue;
        size_t start = i;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(formula[start - 1])) || formula[start - 1] == '.'))
            --start;
        if (start < i)
            calls.insert(formula.substr(start, i - start));
    }
}

struct Tally {
    int cases = 0, agreeing = 0, ownRule = 0, failing = 0;
    void Add(const Tally& other) {
        cases += other.cases;
        agreeing += other.agreeing;
        ownRule += other.ownRule;
        failing += other.failing;
    }
};

class PeerAgreementTest : public FormulaSheetTest {
protected:
    void Fill(const Group& group) {
        for (size_t i = 0; i < group.dataCount; ++i)
            ASSERT_EQ(0, Enter(ParseCellName(group.data[i][0]), group.data[i][1])) << group.data[i][0];
        if (group.formattedBlank != nullptr) {
            const CellRef blank = ParseCellName(group.formattedBlank);
            Sheet().FillBlankCells(CSSRange(blank.GetRow(), blank.GetCol(), blank.GetRow(), blank.GetCol()), 15);
        }
    }

    /// Evaluates every case of `group` in a fresh book, counting how each ends.
    Tally Run(const Group& group, std::set<std::string>& calls) {
        Tally tally;
        const std::vector<Case> cases = ReadCases(group);
        EXPECT_FALSE(cases.empty()) << group.table << " is read";
        Fill(group);
        for (const Case& c : cases) {
            CollectCalls(c.formula, calls);
            const std::string actual = Compute(c.formula, c.cell, 17);
            ++tally.cases;
            if (c.peersAgree && SameValue(c.agreed, actual))
                ++tally.agreeing;
            else if (!c.own.empty() && SameValue(c.own, actual))
                ++tally.ownRule;
            else {
                ++tally.failing;
                ADD_FAILURE() << group.name << " " << c.cell << " " << c.formula << ": got " << actual
                              << (c.peersAgree ? ", the peers agree on " + c.agreed : ", the peers disagree")
                              << (c.own.empty() ? ", no rule of this system" : "; own rule " + c.own + ": " + c.rule);
            }
        }
        return tally;
    }
};

std::string Line(const char* name, const Tally& tally) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d cases, %d agree with both peers, %d follow a stated rule", name,
                  tally.cases, tally.agreeing, tally.ownRule);
    std::string line = text;
    if (tally.failing)
        line += ", " + std::to_string(tally.failing) + " agree with neither";
    return line;
}

TEST_F(PeerAgreementTest, EveryCaseAgreesWithThePeersOrFollowsItsStatedRule) {
    // The criteria texts of the sums table are typed as an en_US user types them.
    const bool englishEntries = g_intlSettings.decimalSeparator == '.';
    std::set<std::string> calls;
    Tally total;
    std::string report;
    for (const Group& group : kGroups) {
        if (std::string(group.name) == "sums" && !englishEntries) {
            report += std::string(group.name) + " skipped (not en_US entries); ";
            continue;
        }
        // Each group over its own data only, as its test has it: a fresh book.
        TearDown();
        SetUp();
        const Tally tally = Run(group, calls);
        total.Add(tally);
        report += Line(group.name, tally) + "; ";
    }
    std::printf("[ peers    ] %s%s\n", report.c_str(), Line("in total", total).c_str());

    // Every registered function is called by some case, but the two that load code
    // from libraries, which the peers do not have.
    std::string missing;
    for (const WorksheetFunction* f = BuiltinFunctions().FirstInNameList(); f; f = f->NextInNameList()) {
        const std::string name = f->EnglishName();
        if (name.empty() || name == "CALL" || name == "REGISTER.ID")
            continue;
        if (!calls.count(name))
            missing += " " + name;
    }
    EXPECT_EQ("", missing) << "registered functions that no table calls";
}

} // namespace
