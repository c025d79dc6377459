//===- tests/formula/worksheet_function_test.cpp - Function descriptors ------===//
//
// The registry of built-in functions against a golden table and against the Excel
// function table of python3-xlrd; registration, name localisation and the stand-in
// of functions without body; and the argument walks of the aggregate families over
// a real workbook.
//
//===----------------------------------------------------------------------===//
#include "formula/worksheet_function.h"

#include "english_language_library.h"

#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "values/formula_value.h"
#include "values/value_services.h"
#include "foundation/resource_strings.h"
#include "foundation/cell_ranges.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These two only fill the variable column of the golden rows, where a bare true or false would be
// hard to read. The column is compared with IsVariableArity().
constexpr bool kFixed = false;
constexpr bool kVar = true;

/// One registered function as its group's table gives it.
struct GoldenFunction {
    // The key for everything else in the row: the test looks the descriptor up by it. The numbers
    // have gaps, 39 being followed by 46 for example, and those gaps are checked to be empty as
    // well.
    uint16_t number;
    const char* name;
    // String id under which a language library holds the local name. LoadLocalNames hands this id
    // to its callback, so a wrong id here means a wrong or absent local name, not a failed lookup
    // by number.
    UINT nameId;
    // Inclusive bounds. In the rows below they differ exactly where variable is set, so a new row
    // has to keep the two in step; the comparison with the xlrd table relies on the same rule.
    uint8_t minArgs, maxArgs;
    bool variable;
    uint16_t flags; ///< without kFunctionVariableArity and kFunctionNameFromStrings
    // Compared for equality with ReferenceMask(), so a single differing bit fails the row.
    uint8_t referenceMask;
};

// Every built-in function, by number. WEEKDAY takes its optional return type (1..2,
// variable), as other programs write it.
constexpr GoldenFunction kGolden[] = {
    {0, "COUNT", 12233, 1, 30, kVar, kFunctionReferenceQuery, 0xFF},
    {1, "IF", 12255, 2, 3, kVar, kFunctionReferenceResult, 0x06},
    {2, "ISNA", 12265, 1, 1, kFixed, 0, 0x00},
    {3, "ISERROR", 12263, 1, 1, kFixed, 0, 0x00},
    {4, "SUM", 12326, 1, 30, kVar, 0, 0xFF},
    {5, "AVERAGE", 12221, 1, 30, kVar, 0, 0xFF},
    {6, "MIN", 12284, 1, 30, kVar, 0, 0xFF},
    {7, "MAX", 12281, 1, 30, kVar, 0, 0xFF},
    {8, "ROW", 12313, 0, 1, kVar, 0, 0x01},
    {9, "COLUMN", 12228, 0, 1, kVar, 0, 0x01},
    {10, "NA", 12290, 0, 0, kFixed, 0, 0x00},
    {11, "NPV", 12294, 1, 30, kVar, 0, 0xFE},
    {12, "STDEV", 12323, 1, 30, kVar, 0, 0xFF},
    {13, "DOLLAR", 12241, 1, 2, kVar, 0, 0x00},
    {14, "FIXED", 12250, 1, 3, kVar, 0, 0x00},
    {15, "SIN", 12319, 1, 1, kFixed, 0, 0x00},
    {16, "COS", 12231, 1, 1, kFixed, 0, 0x00},
    {17, "TAN", 12331, 1, 1, kFixed, 0, 0x00},
    {18, "ATAN", 12218, 1, 1, kFixed, 0, 0x00},
    {19, "PI", 12297, 0, 0, kFixed, 0, 0x00},
    {20, "SQRT", 12322, 1, 1, kFixed, 0, 0x00},
    {21, "EXP", 12245, 1, 1, kFixed, 0, 0x00},
    {22, "LN", 12275, 1, 1, kFixed, 0, 0x00},
    {23, "LOG10", 12277, 1, 1, kFixed, 0, 0x00},
    {24, "ABS", 12211, 1, 1, kFixed, 0, 0x00},
    {25, "INT", 12258, 1, 1, kFixed, 0, 0x00},
    {26, "SIGN", 12318, 1, 1, kFixed, 0, 0x00},
    {27, "ROUND", 12310, 2, 2, kFixed, 0, 0x00},
    {28, "LOOKUP", 12278, 2, 3, kVar, 0, 0x06},
    {29, "INDEX", 12256, 1, 4, kVar, kFunctionVolatile, 0x01},
    {30, "REPT", 12307, 2, 2, kFixed, 0, 0x00},
    {31, "MID", 12282, 3, 3, kFixed, 0, 0x00},
    {32, "LEN", 12273, 1, 1, kFixed, 0, 0x00},
    {33, "VALUE", 12342, 1, 1, kFixed, 0, 0x00},
    {34, "TRUE", 12337, 0, 0, kFixed, 0, 0x00},
    {35, "FALSE", 12247, 0, 0, kFixed, 0, 0x00},
    {36, "AND", 12349, 1, 30, kVar, 0, 0xFF},
    {37, "OR", 12350, 1, 30, kVar, 0, 0xFF},
    {38, "NOT", 12291, 1, 1, kFixed, 0, 0x00},
    {39, "MOD", 12287, 2, 2, kFixed, 0, 0x00},
    {46, "VAR", 12343, 1, 30, kVar, 0, 0xFF},
    {48, "TEXT", 12351, 2, 2, kFixed, 0, 0x00},
    {56, "PV", 12302, 3, 5, kVar, 0, 0x00},
    {57, "FV", 12252, 3, 5, kVar, 0, 0x00},
    {58, "NPER", 12293, 3, 5, kVar, 0, 0x00},
    {59, "PMT", 12298, 3, 5, kVar, 0, 0x00},
    {60, "RATE", 12304, 3, 6, kVar, 0, 0x00},
    {61, "MIRR", 12286, 3, 3, kFixed, 0, 0x01},
    {62, "IRR", 12260, 1, 2, kVar, 0, 0x01},
    {63, "RAND", 12303, 0, 0, kFixed, kFunctionVolatile, 0x00},
    {64, "MATCH", 12280, 2, 3, kVar, 0, 0x06},
    {65, "DATE", 12236, 3, 3, kFixed, 0, 0x00},
    {66, "TIME", 12333, 3, 3, kFixed, 0, 0x00},
    {67, "DAY", 12238, 1, 1, kFixed, 0, 0x00},
    {68, "MONTH", 12288, 1, 1, kFixed, 0, 0x00},
    {69, "YEAR", 12348, 1, 1, kFixed, 0, 0x00},
    {70, "WEEKDAY", 12347, 1, 2, kVar, 0, 0x00},
    {71, "HOUR", 12254, 1, 1, kFixed, 0, 0x00},
    {72, "MINUTE", 12285, 1, 1, kFixed, 0, 0x00},
    {73, "SECOND", 12317, 1, 1, kFixed, 0, 0x00},
    {74, "NOW", 12292, 0, 0, kFixed, kFunctionVolatile, 0x00},
    {76, "ROWS", 12314, 1, 1, kFixed, kFunctionVolatile, 0x01},
    {77, "COLUMNS", 12229, 1, 1, kFixed, kFunctionVolatile, 0x01},
    {78, "OFFSET", 12296, 3, 5, kVar, kFunctionVolatile | kFunctionReferenceResult, 0x01},
    {82, "SEARCH", 12315, 2, 3, kVar, 0, 0x00},
    {86, "TYPE", 12339, 1, 1, kFixed, 0, 0x00},
    {97, "ATAN2", 12219, 2, 2, kFixed, 0, 0x00},
    {98, "ASIN", 12216, 1, 1, kFixed, 0, 0x00},
    {99, "ACOS", 12212, 1, 1, kFixed, 0, 0x00},
    {100, "CHOOSE", 12225, 2, 30, kVar, kFunctionReferenceResult, 0xFE},
    {101, "HLOOKUP", 12253, 3, 4, kVar, 0, 0x02},
    {102, "VLOOKUP", 12346, 3, 4, kVar, 0, 0x02},
    {105, "ISREF", 12268, 1, 1, kFixed, kFunctionReferenceQuery, 0x01},
    {109, "LOG", 12276, 1, 2, kVar, 0, 0x00},
    {111, "CHAR", 12224, 1, 1, kFixed, 0, 0x00},
    {112, "LOWER", 12279, 1, 1, kFixed, 0, 0x00},
    {113, "UPPER", 12340, 1, 1, kFixed, 0, 0x00},
    {114, "PROPER", 12301, 1, 1, kFixed, 0, 0x00},
    {115, "LEFT", 12271, 1, 2, kVar, 0, 0x00},
    {116, "RIGHT", 12308, 1, 2, kVar, 0, 0x00},
    {117, "EXACT", 12244, 2, 2, kFixed, 0, 0x00},
    {118, "TRIM", 12336, 1, 1, kFixed, 0, 0x00},
    {119, "REPLACE", 12305, 4, 4, kFixed, 0, 0x00},
    {120, "SUBSTITUTE", 12325, 3, 4, kVar, 0, 0x00},
    {121, "CODE", 12227, 1, 1, kFixed, 0, 0x00},
    {124, "FIND", 12248, 2, 3, kVar, 0, 0x00},
    {126, "ISERR", 12262, 1, 1, kFixed, 0, 0x00},
    {127, "ISTEXT", 12269, 1, 1, kFixed, 0, 0x00},
    {128, "ISNUMBER", 12267, 1, 1, kFixed, 0, 0x00},
    {129, "ISBLANK", 12261, 1, 1, kFixed, 0, 0x00},
    {130, "T", 12330, 1, 1, kFixed, 0, 0x01},
    {131, "N", 12289, 1, 1, kFixed, 0, 0x01},
    {140, "DATEVALUE", 12237, 1, 1, kFixed, 0, 0x00},
    {141, "TIMEVALUE", 12334, 1, 1, kFixed, 0, 0x00},
    {142, "SLN", 12321, 3, 3, kFixed, 0, 0x00},
    {143, "SYD", 12329, 4, 4, kFixed, 0, 0x00},
    {144, "DDB", 12240, 4, 5, kVar, 0, 0x00},
    {148, "INDIRECT", 12257, 1, 2, kVar, kFunctionVolatile | kFunctionReferenceResult, 0x00},
    {150, "CALL", 12222, 1, 50, kVar, kFunctionVolatile, 0x00},
    {162, "CLEAN", 12226, 1, 1, kFixed, 0, 0x00},
    {167, "IPMT", 12259, 4, 6, kVar, 0, 0x00},
    {168, "PPMT", 12299, 4, 6, kVar, 0, 0x00},
    {169, "COUNTA", 12234, 1, 30, kVar, kFunctionReferenceQuery, 0xFF},
    {183, "PRODUCT", 12300, 1, 30, kVar, 0, 0xFF},
    {184, "FACT", 12246, 1, 1, kFixed, 0, 0x00},
    {190, "ISNONTEXT", 12266, 1, 1, kFixed, 0, 0x00},
    {193, "STDEVP", 12324, 1, 30, kVar, 0, 0xFF},
    {194, "VARP", 12344, 1, 30, kVar, 0, 0xFF},
    {197, "TRUNC", 12338, 1, 2, kVar, 0, 0x00},
    {198, "ISLOGICAL", 12264, 1, 1, kFixed, 0, 0x00},
    {204, "USDOLLAR", 12341, 1, 2, kVar, 0, 0x00},
    {205, "FINDB", 12249, 2, 3, kVar, 0, 0x00},
    {206, "SEARCHB", 12316, 2, 3, kVar, 0, 0x00},
    {207, "REPLACEB", 12306, 4, 4, kFixed, 0, 0x00},
    {208, "LEFTB", 12272, 1, 2, kVar, 0, 0x00},
    {209, "RIGHTB", 12309, 1, 2, kVar, 0, 0x00},
    {210, "MIDB", 12283, 3, 3, kFixed, 0, 0x00},
    {211, "LENB", 12274, 1, 1, kFixed, 0, 0x00},
    {212, "ROUNDUP", 12312, 2, 2, kFixed, 0, 0x00},
    {213, "ROUNDDOWN", 12311, 2, 2, kFixed, 0, 0x00},
    {214, "ASC", 12215, 1, 1, kFixed, 0, 0x00},
    {215, "DBCS", 12270, 1, 1, kFixed, 0, 0x00},
    {219, "ADDRESS", 12214, 2, 5, kVar, 0, 0x00},
    {220, "DAYS360", 12352, 2, 3, kVar, 0, 0x00},
    {221, "TODAY", 12335, 0, 0, kFixed, kFunctionVolatile, 0x00},
    {222, "VDB", 12345, 5, 7, kVar, 0, 0x00},
    {229, "SINH", 12320, 1, 1, kFixed, 0, 0x00},
    {230, "COSH", 12232, 1, 1, kFixed, 0, 0x00},
    {231, "TANH", 12332, 1, 1, kFixed, 0, 0x00},
    {232, "ASINH", 12217, 1, 1, kFixed, 0, 0x00},
    {233, "ACOSH", 12213, 1, 1, kFixed, 0, 0x00},
    {234, "ATANH", 12220, 1, 1, kFixed, 0, 0x00},
    {247, "DB", 12239, 4, 5, kVar, 0, 0x00},
    {261, "ERROR.TYPE", 12242, 1, 1, kFixed, 0, 0x00},
    {267, "REGISTER.ID", 12421, 2, 50, kVar, 0, 0x00},
    {279, "EVEN", 12243, 1, 1, kFixed, 0, 0x00},
    {285, "FLOOR", 12251, 2, 2, kFixed, 0, 0x00},
    {288, "CEILING", 12223, 2, 2, kFixed, 0, 0x00},
    {298, "ODD", 12295, 1, 1, kFixed, 0, 0x00},
    {321, "SUMSQ", 12328, 1, 30, kVar, 0, 0xFF},
    {336, "CONCATENATE", 12230, 2, 30, kVar, 0, 0x00},
    {345, "SUMIF", 12327, 2, 3, kVar, 0, 0x05},
    {346, "COUNTIF", 12235, 2, 2, kFixed, 0, 0x00},
};

/// Flags that the golden table leaves out: arity is its own column, and where the
/// local name came from depends on the language library loaded.
constexpr uint16_t kGoldenFlagMask =
    static_cast<uint16_t>(~(kFunctionVariableArity | kFunctionNameFromStrings));

// Checks both directions: each golden row must be registered with the same properties, and no
// other number may be. The shared built-in table is used, not a fresh one, so what earlier tests
// did to its local names must not matter here.
TEST(FunctionRegistry, HoldsExactlyTheGoldenTable) {
    const FunctionTable& table = BuiltinFunctions();
    // The count catches a surplus descriptor even when its number lies beyond the range probed at
    // the end of the test.
    EXPECT_EQ(std::size(kGolden), table.Count());
    std::set<uint16_t> golden;
    for (const GoldenFunction& g : kGolden) {
        golden.insert(g.number);
        const WorksheetFunction* f = table.Find(g.number);
        // An assertion and not an expectation, because the following lines dereference f.
        ASSERT_NE(nullptr, f) << g.name;
        EXPECT_STREQ(g.name, f->EnglishName());
        EXPECT_EQ(g.nameId, f->NameId()) << g.name;
        EXPECT_EQ(g.minArgs, f->MinArgs()) << g.name;
        EXPECT_EQ(g.maxArgs, f->MaxArgs()) << g.name;
        EXPECT_EQ(g.variable, f->IsVariableArity()) << g.name;
        // The registered flags are masked before the comparison. Without the mask, variable
        // functions would differ by their arity bit, and the result would depend on which names
        // were loaded last.
        EXPECT_EQ(g.flags, f->Flags() & kGoldenFlagMask) << g.name;
        EXPECT_EQ(g.referenceMask, f->ReferenceMask()) << g.name;
        // A fixed call is found from its last argument's slot: offsets count slots.
        EXPECT_EQ(g.variable ? 0 : (g.minArgs ? g.minArgs - 1 : 0), f->ArgumentOffset()) << g.name;
        // A call written without an argument count can only be used where the number of arguments
        // is known. ROUND reports 2 and PI 0, while variable functions report -1. WEEKDAY, number
        // 70, is the exception: it is registered as variable with 1 to 2 arguments, yet reports 1
        // for such a call.
        EXPECT_EQ(g.variable ? (g.number == 70 ? 1 : -1) : g.minArgs, f->FixedCallArgs()) << g.name;
    }
    // Names a stray number directly, where the count would only show that something is off. The
    // bound of 400 lies above the highest golden number, 346.
    for (uint32_t number = 0; number < 400; ++number) {
        if (!golden.count(static_cast<uint16_t>(number))) {
            EXPECT_EQ(nullptr, table.Find(static_cast<uint16_t>(number))) << number;
        }
    }
}

// Walks the linked list that runs through the descriptors themselves and compares it with the
// lookup by number, so a function that is in one but not in the other is noticed.
TEST(FunctionRegistry, NameListHoldsEveryFunctionOnceNewestFirst) {
    const FunctionTable& table = BuiltinFunctions();
    std::vector<const WorksheetFunction*> list;
    // The size test lets the loop collect at most one entry more than Count(). A list that runs in
    // a circle therefore ends and fails the next assertion instead of looping forever.
    for (const WorksheetFunction* f = table.FirstInNameList(); f && list.size() <= table.Count();
         f = f->NextInNameList())
        list.push_back(f);
    ASSERT_EQ(table.Count(), list.size());
    // The set drops repeated pointers, so equal sizes prove that no descriptor is linked twice.
    EXPECT_EQ(table.Count(), std::set<const WorksheetFunction*>(list.begin(), list.end()).size());
    // Lookup and reference come first in the library's order, number conversion last.
    EXPECT_STREQ("VALUE", list.front()->EnglishName());
    // New descriptors go to the front, so the back of the list is the one registered first.
    // Reordering the registration of the groups changes both of these names.
    EXPECT_STREQ("ADDRESS", list.back()->EnglishName());
    for (const WorksheetFunction* f : list) {
        EXPECT_EQ(f, table.Find(f->Number()));
        // The second argument selects the names that are searched: true means the English ones,
        // false the local ones. A hit must be the same object, which would fail if two functions
        // shared an English name.
        EXPECT_EQ(f, table.FindByName(f->EnglishName(), true));
    }
    // Lookup ignores case, and both an unknown name and a null pointer give null.
    EXPECT_EQ(table.Find(4), table.FindByName("sum", true));
    EXPECT_EQ(nullptr, table.FindByName("SUMX", true));
    EXPECT_EQ(nullptr, table.FindByName(nullptr, true));
}

/// Where the library's table differs from Excel's as python3-xlrd lists it, on purpose.
struct Deviation {
    // Number of the function whose arity may differ; the test matches deviations by it.
    uint16_t number;
    const char* reason;
};
constexpr Deviation kDeviations[] = {
    {0, "COUNT: the visiting aggregate takes 1 to 30 arguments"},
    {4, "SUM: like the aggregates, 1 to 30 arguments"},
    {11, "NPV: the numeric aggregate takes 1 to 30 arguments"},
    {14, "FIXED: the decimals are optional (2 by default)"},
    {29, "INDEX: row and column are optional (1 by default)"},
    {169, "COUNTA: the visiting aggregate takes 1 to 30 arguments"},
    {183, "PRODUCT: the numeric aggregate takes 1 to 30 arguments"},
    {321, "SUMSQ: the numeric aggregate takes 1 to 30 arguments"},
    {336, "CONCATENATE: joins 2 to 30 texts"},
};

// Each fixture line holds a number, a name and the smallest and largest argument count. Functions
// known to both sides must have the same name, and also the same arity unless they are listed
// above. A listed function that does agree fails too, so the list can't go stale.
TEST(FunctionRegistry, AgreesWithTheExcelTableOfXlrd) {
    std::ifstream fixture(ZT_FIXTURE_DIR "/xlrd_function_table.txt");
    ASSERT_TRUE(fixture.is_open());
    // A working copy from which each deviation is struck off once it is met, so that whatever is
    // left at the end was never compared.
    std::map<uint16_t, const char*> deviations;
    for (const Deviation& d : kDeviations)
        deviations[d.number] = d.reason;
    size_t common = 0, lines = 0;
    std::string line;
    while (std::getline(fixture, line)) {
        std::istringstream fields(line);
        unsigned number = 0, minArgs = 0, maxArgs = 0;
        std::string name;
        // Fields are split at white space, which works because the function names contain none, as
        // in ERROR.TYPE. An empty or damaged line stops the test instead of being skipped.
        ASSERT_TRUE(fields >> number >> name >> minArgs >> maxArgs) << line;
        ++lines;
        const WorksheetFunction* f = BuiltinFunctions().Find(static_cast<uint16_t>(number));
        // Excel has functions that the registry does not hold. They count as lines of the fixture
        // but not as common ones.
        if (!f)
            continue;
        ++common;
        EXPECT_EQ(name, f->EnglishName()) << number;
        // Excel calls a function of one arity with ptgFunc, every other with ptgFuncVar.
        const bool agrees = minArgs == f->MinArgs() && maxArgs == f->MaxArgs() &&
                            (minArgs != maxArgs) == f->IsVariableArity();
        const auto deviation = deviations.find(static_cast<uint16_t>(number));
        if (deviation == deviations.end()) {
            EXPECT_TRUE(agrees) << name << ": xlrd " << minArgs << ".." << maxArgs << ", here "
                                << int(f->MinArgs()) << ".." << int(f->MaxArgs());
        } else {
            // Reached only for a listed number. FIXED, for instance, is registered with 1 to 3
            // arguments, and as soon as the fixture said the same its entry would have to go.
            EXPECT_FALSE(agrees) << name << " is listed as a deviation but agrees";
            deviations.erase(deviation);
        }
    }
    // Pins the size of the fixture, so a truncated file can't pass by simply comparing fewer
    // functions.
    EXPECT_EQ(260u, lines);
    // CALL and REGISTER.ID are macro-sheet functions xlrd's worksheet table lacks.
    EXPECT_EQ(std::size(kGolden) - 2, common);
    // An entry survives when its number never reached the comparison, either because the fixture
    // lacks it or because the registry does.
    EXPECT_TRUE(deviations.empty()) << "a listed deviation is not in xlrd's table";
}

// ---- Registration ----------------------------------------------------------------

class Probe final : public VarArityFunction {
public:
    // Mind the order: the base takes the string id first and the number last, the reverse of this
    // constructor. The arity of 1 to 2 is arbitrary, since probes are only registered and looked
    // up, not evaluated.
    Probe(uint16_t number, const char* name, UINT nameId = 0) : VarArityFunction(nameId, name, number, 1, 2) {}
};

// Uses a table of its own, so loading names here leaves the built-in functions untouched.
TEST(FunctionRegistry, KeepsTheStringIdBesideTheLocalName) {
    FunctionTable table;
    ASSERT_TRUE(table.Register(std::make_unique<Probe>(4, "PROBE", 12326)));
    // The reference is kept across both loads, which change the local name in place and do not
    // replace the descriptor.
    const WorksheetFunction& probe = *table.Find(4);
    // Before any name is loaded the English name serves.
    EXPECT_STREQ("PROBE", probe.LocalName());
    // The text comes back in lower case and is stored in upper case, "sonde" becoming "SONDE".
    // Only the probe's own id yields a name, so the check also shows that the right id is passed.
    table.LoadLocalNames([](UINT id, std::string& text) {
        text = id == 12326 ? "sonde" : "";
        return true;
    });
    EXPECT_STREQ("SONDE", probe.LocalName());
    // The id stays, so a later library's names load as well.
    EXPECT_EQ(12326u, probe.NameId());
    table.LoadLocalNames([](UINT id, std::string& text) {
        text = id == 12326 ? "essai" : "";
        return true;
    });
    EXPECT_STREQ("ESSAI", probe.LocalName());
}

// Upper-casing and comparing must treat a lead byte and its trail byte as one character. The
// outcome depends on the system code page, so the test is skipped under any other.
TEST(FunctionRegistry, FindsDoubleByteLocalNamesWhoseTrailBytesLookLikeLetters) {
    if (GetACP() != 932u)
        GTEST_SKIP() << "needs code page 932";
    // Full-width B and C: trail bytes 0x61 and 0x62, an ASCII "a" and "b". Only the
    // system upper-cases such a name, whole; full-width b is found as B.
    FunctionTable table;
    ASSERT_TRUE(table.Register(std::make_unique<Probe>(4, "PROBE", 12326)));
    table.LoadLocalNames([](UINT, std::string& text) {
        text = "\x82\x61\x82\x62";
        return true;
    });
    const WorksheetFunction* probe = table.Find(4);
    EXPECT_EQ(probe, table.FindByName("\x82\x61\x82\x62", false));
    // The bytes 0x82 0x82 are the full-width lower-case b. Upper-casing turns the pair into 0x82
    // 0x61, the stored B, so the name is found although its bytes differ.
    EXPECT_EQ(probe, table.FindByName("\x82\x82\x82\x62", false));
    // Upper-casing byte by byte would change the trail bytes 0x61 and 0x62 to 0x41 and 0x42. This
    // name would then match the stored one, so finding nothing here rules that out.
    EXPECT_EQ(nullptr, table.FindByName("\x82\x41\x82\x42", false));
}

// Register takes over the descriptor and answers false when it does not keep it. The valid numbers
// run from 0 to kFunctionTableSize - 1, and the first descriptor of a number stays.
TEST(FunctionRegistry, RefusesASecondDescriptorOfOneNumberAndNumbersBeyondTheTable) {
    FunctionTable table;
    ASSERT_TRUE(table.Register(std::make_unique<Probe>(4, "FIRST")));
    EXPECT_FALSE(table.Register(std::make_unique<Probe>(4, "SECOND")));
    EXPECT_FALSE(table.Register(std::make_unique<Probe>(kFunctionTableSize, "BEYOND")));
    EXPECT_FALSE(table.Register(std::make_unique<Probe>(65535, "COLLECTOR")));
    EXPECT_FALSE(table.Register(nullptr));
    EXPECT_TRUE(table.Register(std::make_unique<Probe>(kFunctionTableSize - 1, "LAST")));

    // Of the six attempts only FIRST and LAST count. A refused descriptor must not stay linked in
    // the name list either, which the search for SECOND and the walk to the end of the list
    // confirm.
    EXPECT_EQ(2u, table.Count());
    EXPECT_STREQ("FIRST", table.Find(4)->EnglishName());
    EXPECT_EQ(nullptr, table.Find(5));
    EXPECT_EQ(nullptr, table.Find(65535));
    EXPECT_EQ(nullptr, table.FindByName("SECOND", true));
    EXPECT_STREQ("LAST", table.FirstInNameList()->EnglishName());
    EXPECT_STREQ("FIRST", table.FirstInNameList()->NextInNameList()->EnglishName());
    EXPECT_EQ(nullptr, table.FirstInNameList()->NextInNameList()->NextInNameList());
}

// ---- Names ------------------------------------------------------------------------

/// Loads a few German names (in lower case, as a translator may write them); every
/// other id has no text.
bool GermanNames(UINT id, std::string& text) {
    // The ids belong to TRUE, FALSE, SUM and IF. The empty text for IF is deliberate: it makes the
    // function answer true without a usable name, a different case from an id that is absent.
    static const std::map<UINT, std::string> kNames = {
        {12337, "wahr"}, {12247, "falsch"}, {12326, "summe"}, {12255, ""}};
    const auto found = kNames.find(id);
    if (found == kNames.end())
        return false;
    text = found->second;
    return true;
}

// Changes the shared built-in table and the installed services, so it has to put both back before
// it ends; later tests read the same table.
TEST(FunctionNames, LocalNamesComeFromTheStringsElseTheEnglishNameServes) {
    FunctionTable& table = BuiltinFunctions();
    // The logicals formatted further down need the engine services. With none installed a true
    // value shows as "TRUE" whatever names are loaded.
    InstallProgramServices();
    table.LoadLocalNames(GermanNames);
    const WorksheetFunction* sum = table.Find(4);
    EXPECT_STREQ("SUMME", sum->LocalName());
    EXPECT_STREQ("SUM", sum->EnglishName());
    EXPECT_NE(0, sum->Flags() & kFunctionNameFromStrings);
    // The two name spaces are separate. Once SUM has a local name, a local search finds it only by
    // that name, in any case, and an English search only by the English one.
    EXPECT_EQ(sum, table.FindByName("Summe", false));
    EXPECT_EQ(nullptr, table.FindByName("SUM", false));
    EXPECT_EQ(sum, table.FindByName("SUM", true));
    // No entry, and an empty one, leave the English name in use.
    for (uint16_t number : {1, 24}) {
        // Number 1 is IF, whose string is empty, and 24 is ABS, whose id 12211 has no entry. Both
        // must behave alike: English name in use, flag clear, and the English name found by a
        // local search.
        const WorksheetFunction* f = table.Find(number);
        EXPECT_STREQ(f->EnglishName(), f->LocalName());
        EXPECT_EQ(0, f->Flags() & kFunctionNameFromStrings);
        EXPECT_EQ(f, table.FindByName(f->EnglishName(), false));
    }
    // Values show logicals by the local names of TRUE and FALSE.
    EXPECT_STREQ("WAHR", GetFunctionLocalName(kFunctionTrue));
    FormulaValue truth;
    truth.SetLogical(1);
    char text[FormulaValue::kFormatBufferSize];
    truth.FormatText(text);
    EXPECT_STREQ("WAHR", text);
    truth.SetLogical(0);
    truth.FormatText(text);
    EXPECT_STREQ("FALSCH", text);
    // No function is registered under 83, so there is no name to return, not even an English one.
    EXPECT_EQ(nullptr, GetFunctionLocalName(83));

    // A library without the names puts the English ones back.
    table.LoadLocalNames([](UINT, std::string&) { return false; });
    // The pointer fetched before the first load is still good, and its name has gone back from
    // SUMME to SUM.
    EXPECT_STREQ("SUM", sum->LocalName());
    EXPECT_STREQ("TRUE", GetFunctionLocalName(kFunctionTrue));
    InstallProgramServices();
}

/// The English language library, built beside zentab.dll, as the resource module
/// while it lives.

TEST(FunctionNames, TheHookLoadsTheStringTableAndFallsBackWithoutIt) {
    const FunctionTable& table = BuiltinFunctions();
    {
        // The inner scope matters: the library serves as the resource module only while this
        // object lives, and the second half of the test needs it gone.
        EnglishLibrary english;
        ASSERT_TRUE(english.Loaded());
        EXPECT_EQ(TRUE, ReloadFunctionNames());
        for (const WorksheetFunction* f = table.FirstInNameList(); f; f = f->NextInNameList()) {
            EXPECT_STREQ(f->EnglishName(), f->LocalName()) << "string " << f->NameId();
            // The local names equal the English ones with or without the library, so the name
            // comparison alone can't tell whether a string was loaded. This flag can.
            EXPECT_NE(0, f->Flags() & kFunctionNameFromStrings) << f->EnglishName() << " has no string";
        }
    }
    // This program's own module has no string table.
    EXPECT_EQ(TRUE, ReloadFunctionNames());
    for (const WorksheetFunction* f = table.FirstInNameList(); f; f = f->NextInNameList()) {
        EXPECT_STREQ(f->EnglishName(), f->LocalName());
        EXPECT_EQ(0, f->Flags() & kFunctionNameFromStrings) << f->EnglishName();
    }
}

// ---- Argument walks ----------------------------------------------------------------

/// A short text of a value for the walk tables: n5, tabc, l1, b, e7.
std::string Describe(const FormulaValue& v) {
    switch (v.GetTag()) {
    case kTagNumber: {
        std::ostringstream out;
        // Streaming gives the short form, 5 as "n5". std::to_string would write "5.000000" and
        // match no entry of the walk table.
        out << "n" << v.GetNumber();
        return out.str();
    }
    case kTagShortText:
    case kTagPooledText:
        return std::string("t") + v.TextPtr();
    case kTagLogical:
        return "l" + std::to_string(v.GetLogical());
    case kTagBlank:
        return "b";
    case kTagError:
        // The code is written as a plain number, so the walk table reads e2 for kErrorDiv0 and e6
        // for kErrorNum.
        return "e" + std::to_string(v.GetErrorCode());
    default:
        // The remaining tags are taken as references. No expected trace contains this word, so a
        // visitor that is handed an unresolved reference fails its case.
        return "ref";
    }
}

/// A visiting aggregate that writes down what it is shown; its result is the count of
/// visits. Number 400 keeps it out of every table.
class VisitRecorder final : public AggregateFunction {
public:
    // The two switches decide what ends the walk before a visit: false for errors lets an error
    // become the result, and false for texts does the same for a text given directly.
    VisitRecorder(bool acceptErrors, bool acceptTexts)
        : AggregateFunction(0, "VISITS", 400, acceptErrors, acceptTexts) {}
    std::string trace;
    // Not cleared by Begin, unlike the trace; Walk sets it to zero before each evaluation.
    int finished = 0;

protected:
    void Begin() override { trace.clear(); }
    // The prefix records the way a value arrived: c: for one read from a cell through a reference,
    // v: for one given directly as an argument.
    void VisitCell(const FormulaValue& v) override { Note("c:" + Describe(v)); }
    void VisitValue(const FormulaValue& v) override { Note("v:" + Describe(v)); }
    void Finish(FormulaValue& result) override {
        ++finished;
        // A fixed value, whatever was visited, which lets Walk recognise that the result of Finish
        // really ended up in the first slot.
        result.SetNumber(42);
    }

private:
    // Puts a blank between entries but none before the first, so a walk without visits leaves an
    // empty string.
    void Note(const std::string& what) { trace += (trace.empty() ? "" : " ") + what; }
};

/// A numeric aggregate that writes down every number it is fed.
class NumberRecorder final : public NumericAggregateFunction {
public:
    NumberRecorder() : NumericAggregateFunction(0, "NUMBERS", 401) {}
    std::string trace;
    int finished = 0;

protected:
    void Begin() override { trace.clear(); }
    void Accumulate(double number) override {
        std::ostringstream out;
        out << number;
        trace += (trace.empty() ? "" : " ") + out.str();
    }
    void Finish(FormulaValue& result) override {
        ++finished;
        result.SetNumber(42);
    }
};

/// A workbook of two sheets. Sheet 1: A1 1, A2 the text "abc", A3 TRUE, A4 an existing
/// blank cell, A5 missing, A6 #DIV/0!, B1 2. Sheet 2: A1 10, A2 the text "xyz".
class ArgumentWalk : public testing::Test {
protected:
    // Rows and columns count from 0 and the row comes first, so (5, 0) is A6 and (0, 1) is B1. The
    // expected traces depend on exactly these cells.
    void SetUp() override {
        book.EnsureSize(2);
        for (int i = 0; i < 2; ++i)
            book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
        CSSSheet& one = *book.GetSheet(0);
        one.GetConstantCell(0, 0)->Value().SetNumber(1);
        one.GetConstantCell(1, 0)->Value().SetText("abc");
        one.GetConstantCell(2, 0)->Value().SetLogical(1);
        // Asking for the cell creates it, and leaving its value alone makes it blank. A5 is never
        // asked for and so stays missing. The walks tell the two apart: A4 is visited as c:b, A5
        // not at all.
        one.GetConstantCell(3, 0);
        one.GetConstantCell(5, 0)->Value().SetError(kErrorDiv0);
        one.GetConstantCell(0, 1)->Value().SetNumber(2);
        CSSSheet& two = *book.GetSheet(1);
        two.GetConstantCell(0, 0)->Value().SetNumber(10);
        two.GetConstantCell(1, 0)->Value().SetText("xyz");
    }
    CSSSheet* One() { return book.GetSheet(0); }

    CSSBook book;
};

/// How one argument is made.
enum class Arg { Number5, Text, True, Blank, ErrorNum, RefNumber, RefText, RefLogical, RefBlank, RefMissing,
                 RefError, AreaColumn, AreaSquare, AreaList, Ref3DBoth, Ref3DBeyond, RefNoSheet, AreaNoSheet };

struct WalkCase {
    const char* what;
    std::vector<Arg> args;
    // A direct text ends this walk, but a text in a cell is still visited: "q" gives e3, A2 gives
    // c:tabc. Errors end it either way.
    const char* strict;   ///< AND and OR: neither errors nor texts visited
    const char* lenient;  ///< COUNT and COUNTA: both visited
    // Conversion depends on the source. A direct logical is fed as 1 and a direct text or blank
    // ends in e3, while texts, logicals and blanks in cells are passed over. A single reference to
    // a missing cell feeds 0, yet missing cells inside an area feed nothing: A1:B2 gives "1 2"
    // although B2 is missing.
    const char* numeric;  ///< the numbers fed, or the ending error
};

// An expectation starting with e means that the walk ended in that error; otherwise it is the
// trace. The two can't be confused, since traces start with c:, v: or a number. Arguments are
// walked from left to right: 5, "q", #NUM! stops at the text with e3 when errors and texts are
// refused, but gives "v:n5 v:tq v:e6" when both are visited.
const WalkCase kWalkCases[] = {
    {"number", {Arg::Number5}, "v:n5", "v:n5", "5"},
    {"text", {Arg::Text}, "e3", "v:tq", "e3"},
    {"logical", {Arg::True}, "v:l1", "v:l1", "1"},
    {"blank (missing argument)", {Arg::Blank}, "v:b", "v:b", "e3"},
    {"error", {Arg::ErrorNum}, "e6", "v:e6", "e6"},
    {"reference to a number", {Arg::RefNumber}, "c:n1", "c:n1", "1"},
    {"reference to a text", {Arg::RefText}, "c:tabc", "c:tabc", ""},
    {"reference to a logical", {Arg::RefLogical}, "c:l1", "c:l1", ""},
    {"reference to a blank cell", {Arg::RefBlank}, "c:b", "c:b", ""},
    {"reference to a missing cell", {Arg::RefMissing}, "", "", "0"},
    {"reference to an error", {Arg::RefError}, "e2", "c:e2", "e2"},
    {"area A1:A6", {Arg::AreaColumn}, "e2", "c:n1 c:tabc c:l1 c:b c:e2", "e2"},
    {"area A1:B2 row by row", {Arg::AreaSquare}, "c:n1 c:n2 c:tabc", "c:n1 c:n2 c:tabc", "1 2"},
    {"list of areas A1,A3:A5", {Arg::AreaList}, "c:n1 c:l1 c:b", "c:n1 c:l1 c:b", "1"},
    {"3-D A1:A2 of both sheets", {Arg::Ref3DBoth}, "c:n1 c:tabc c:n10 c:txyz", "c:n1 c:tabc c:n10 c:txyz",
     "1 10"},
    {"3-D past the last sheet", {Arg::Ref3DBeyond}, "e4", "e4", "e4"},
    {"reference without sheet", {Arg::RefNoSheet}, "e4", "e4", "e4"},
    {"area without sheet", {Arg::AreaNoSheet}, "e4", "e4", "e4"},
    {"values and references in turn", {Arg::Number5, Arg::RefNumber, Arg::True, Arg::AreaSquare},
     "v:n5 c:n1 v:l1 c:n1 c:n2 c:tabc", "v:n5 c:n1 v:l1 c:n1 c:n2 c:tabc", "5 1 1 1 2"},
    {"the leftmost error wins", {Arg::Number5, Arg::Text, Arg::ErrorNum}, "e3", "v:n5 v:tq v:e6", "e3"},
    {"a referenced error is the result", {Arg::ErrorNum, Arg::RefError}, "e6", "v:e6 c:e2", "e6"},
    {"a referenced error before a direct one", {Arg::RefError, Arg::ErrorNum}, "e2", "c:e2 v:e6", "e2"},
};

// Returns nothing because ASSERT_TRUE, used for the area list, leaves the function with a plain
// return.
void MakeArg(FormulaValue& v, Arg arg, CSSBook& book) {
    CSSSheet* one = book.GetSheet(0);
    CSSRange3D span;
    switch (arg) {
    case Arg::Number5: v.SetNumber(5); break;
    case Arg::Text: v.SetText("q"); break;
    case Arg::True: v.SetLogical(1); break;
    case Arg::Blank: v.Release(); break;
    case Arg::ErrorNum: v.SetError(kErrorNum); break;
    case Arg::RefNumber: v.SetCellRef(one, CellRef(0, 0)); break;
    case Arg::RefText: v.SetCellRef(one, CellRef(1, 0)); break;
    case Arg::RefLogical: v.SetCellRef(one, CellRef(2, 0)); break;
    case Arg::RefBlank: v.SetCellRef(one, CellRef(3, 0)); break;
    case Arg::RefMissing: v.SetCellRef(one, CellRef(4, 0)); break;
    case Arg::RefError: v.SetCellRef(one, CellRef(5, 0)); break;
    case Arg::AreaColumn: v.SetAreaRef(one, CellRef(0, 0), CellRef(5, 0)); break;
    // The corners are given as B2 and A1, yet the expected trace starts with A1 and goes on to B1,
    // so the reversed order must not change the walk.
    case Arg::AreaSquare: v.SetAreaRef(one, CellRef(1, 1), CellRef(0, 0)); break; // corners as given
    case Arg::AreaList: {
        // Rows 2 to 4 of column 0, which is A3:A5. It is added to the reference to A1, and the
        // walk then visits A1, A3 and A4, with the missing A5 left out.
        const CSSRange more(2, 0, 4, 0);
        v.SetCellRef(one, CellRef(0, 0));
        ASSERT_TRUE(v.AddAreas(one, 1, &more));
        break;
    }
    // The arguments are sheet, row and column of the first corner, then of the last: sheets 0 to
    // 1, A1 to A2. One sheet is finished before the next begins, hence n1, tabc, n10, xyz.
    case Arg::Ref3DBoth: span.Set(0, 0, 0, 1, 1, 0); v.SetRef3D(&book, span); break;
    // Sheets 1 to 3 of a book that has only 0 and 1. The reference fails as a whole with e4, even
    // for the recorder that visits errors, and nothing of the existing sheet is kept.
    case Arg::Ref3DBeyond: span.Set(1, 0, 0, 3, 0, 0); v.SetRef3D(&book, span); break;
    case Arg::RefNoSheet: v.SetCellRef(nullptr, CellRef(0, 0)); break;
    case Arg::AreaNoSheet: v.SetAreaRef(nullptr, CellRef(0, 0), CellRef(1, 1)); break;
    }
}

/// Runs `function` over a case's arguments; the trace when it finished (checking the
/// result and that no argument is left behind), else "e" and the error code.
template <class Recorder>
std::string Walk(Recorder& function, const WalkCase& c, CSSBook& book) {
    // Evaluate works in place, leaving its result in the first slot and clearing the others, so
    // each recorder gets freshly made arguments. Each case needs at least one, as slot 0 is read
    // afterwards.
    std::vector<FormulaValue> slots(c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i)
        MakeArg(slots[i], c.args[i], book);
    function.finished = 0;
    function.Evaluate(slots.data(), static_cast<uint32_t>(slots.size()));
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_TRUE(slots[i].IsBlank()) << c.what << ": slot " << i << " left behind";
    if (slots[0].IsError()) {
        // Finish must be skipped here; otherwise its 42 would have replaced the error.
        EXPECT_EQ(0, function.finished) << c.what << ": Finish after an ending error";
        return "e" + std::to_string(slots[0].GetErrorCode());
    }
    EXPECT_EQ(1, function.finished) << c.what;
    EXPECT_EQ(42, slots[0].GetNumber()) << c.what;
    return function.trace;
}

TEST_F(ArgumentWalk, EachFamilySeesDirectValuesReferencesAreasAnd3DReferences) {
    // The same three recorders run through all cases, which also shows that Begin clears what an
    // earlier case left behind, including one that ended in an error.
    VisitRecorder strict(false, false), lenient(true, true);
    NumberRecorder numeric;
    for (const WalkCase& c : kWalkCases) {
        EXPECT_EQ(c.strict, Walk(strict, c, book)) << c.what << " (errors and texts end the walk)";
        EXPECT_EQ(c.lenient, Walk(lenient, c, book)) << c.what << " (errors and texts visited)";
        EXPECT_EQ(c.numeric, Walk(numeric, c, book)) << c.what << " (numeric)";
    }
}

/// A fixed or variable function that notes the kinds of the arguments it is handed.
class TagRecorder final : public VarArityFunction {
public:
    TagRecorder() : VarArityFunction(0, "TAGS", 402, 1, 30) {}
    void Evaluate(FormulaValue* first, uint32_t count) override {
        // The tags are noted before the base class runs, so they show what the caller handed over.
        tags.clear();
        for (uint32_t i = 0; i < count; ++i)
            tags.push_back(first[i].GetTag());
        WorksheetFunction::Evaluate(first, count);
    }
    // Leaves the slots alone and only notes the pointer, which shows that the base Evaluate passes
    // the first slot on unchanged.
    void Compute(FormulaValue* first) override { computedFrom = first; }
    std::vector<FormulaValueTag> tags;
    FormulaValue* computedFrom = nullptr;
};

TEST_F(ArgumentWalk, TheFixedAndVariableFamiliesGetTheirArgumentsAsTheyAre) {
    // No walk: references stay references and errors stay in their slots, for the
    // function to convert; the base evaluation computes from the first slot.
    TagRecorder function;
    for (const WalkCase& c : kWalkCases) {
        std::vector<FormulaValue> slots(c.args.size());
        std::vector<FormulaValueTag> made;
        for (size_t i = 0; i < c.args.size(); ++i) {
            MakeArg(slots[i], c.args[i], book);
            // Taken before the evaluation, as a call may change its slots. Comparing tags is
            // enough to notice a reference that was resolved or an error that was moved.
            made.push_back(slots[i].GetTag());
        }
        function.Evaluate(slots.data(), static_cast<uint32_t>(slots.size()));
        EXPECT_EQ(made, function.tags) << c.what;
        EXPECT_EQ(slots.data(), function.computedFrom) << c.what;
    }
}

// Area bounds are inclusive up to kMaxRow and kMaxCol. The very last cell of the sheet is filled,
// so a walk that stops one row or column short loses the 7.
TEST_F(ArgumentWalk, WholeColumnsAndTheWholeSheetReachTheirLastCell) {
    One()->GetConstantCell(kMaxRow, kMaxCol)->Value().SetNumber(7);
    NumberRecorder numeric;
    FormulaValue slots[2];
    slots[0].SetAreaRef(One(), CellRef(0, 1), CellRef(kMaxRow, 1));            // column B
    // Starts at row 6, just below the #DIV/0! in A6, which would otherwise end the walk. Only the
    // last cell holds a value in this area, and only B1 in the column before it, so the trace is
    // "2 7".
    slots[1].SetAreaRef(One(), CellRef(6, 0), CellRef(kMaxRow, kMaxCol));       // below column A's cells
    numeric.Evaluate(slots, 2);
    EXPECT_EQ(42, slots[0].GetNumber());
    EXPECT_EQ("2 7", numeric.trace);
}

} // namespace
