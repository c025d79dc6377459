// Defined names: the text rules, built-in names, defining, renaming and deleting
// with the renumbering of every formula that names a later name, compaction before
// a save, copies into another book, and the print ranges that the built-in names
// Print_Area and Print_Titles give a sheet.
#include "model/defined_names.h"

#include "foundation/error_codes.h"
#include "foundation/memory_pools.h"
#include "foundation/range_list.h"
#include "values/compiled_formula.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/name_references.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<uint8_t>;

// The left operand is taken by value, so appending to it leaves the caller's tokens alone.
// Formulas are in postfix order and read left to right: NameToken(1) + IntToken(1) + kAdd is name
// 1 plus 1.
Tokens operator+(Tokens a, const Tokens& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds 15 bytes: the token id, the name's 16-bit index at byte 1, and zeros. The index counts
// from 1, as NameAt does.
Tokens NameToken(int index) {
    Tokens t(15, 0);
    t[0] = ptgName;
    WriteLE16(&t[1], static_cast<uint16_t>(index));
    return t;
}

/// An external-name token: a negative link names this book.
Tokens NameXToken(int link, int index) {
    // The link sits at byte 1 and the index at byte 11, inside 25 bytes. The cast turns link -1
    // into 0xFFFF, which a signed 16-bit read gives back as -1.
    Tokens t(25, 0);
    t[0] = ptgNameX;
    WriteLE16(&t[1], static_cast<uint16_t>(link));
    WriteLE16(&t[11], static_cast<uint16_t>(index));
    return t;
}

Tokens IntToken(int n) {
    // The value follows the id low byte first, so the token is three bytes long. Tests that pass a
    // literal size of 3 rely on this.
    return {ptgInt, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
}

/// A 3-D area of this book on sheets first..last, both corners absolute.
Tokens Area3dToken(int first, int last, int r1, int r2, int c1, int c2) {
    // Sheets, rows and columns count from 0. Columns take a single byte, so 255 is the highest
    // that fits. The corners are stored as given, unsorted, which lets a test pass them in reverse
    // order.
    Tokens t(21, 0);
    t[0] = ptgArea3d;
    WriteLE16(&t[1], 0xFFFF);
    WriteLE16(&t[11], static_cast<uint16_t>(first));
    WriteLE16(&t[13], static_cast<uint16_t>(last));
    WriteLE16(&t[15], static_cast<uint16_t>(r1));
    WriteLE16(&t[17], static_cast<uint16_t>(r2));
    t[19] = static_cast<uint8_t>(c1);
    t[20] = static_cast<uint8_t>(c2);
    return t;
}

// Unlike the 3-D form, this token carries no link and no sheet, so it does not say which sheet it
// lies on.
Tokens AreaToken(int r1, int r2, int c1, int c2) {
    Tokens t(7, 0);
    t[0] = ptgArea;
    WriteLE16(&t[1], static_cast<uint16_t>(r1));
    WriteLE16(&t[3], static_cast<uint16_t>(r2));
    t[5] = static_cast<uint8_t>(c1);
    t[6] = static_cast<uint8_t>(c2);
    return t;
}

const Tokens kUnion = {ptgUnion};
const Tokens kAdd = {ptgAdd};

/// A free-standing buffer holding `tokens`.
CompiledFormula* MakeFormula(const Tokens& tokens) {
    // Allocation only makes room for the length; Construct then fills in the tokens. The caller
    // receives a raw pointer and must hand it to an owner, such as FormulaObject, whose destructor
    // frees it. Lengths are cast to 16 bits, so `tokens` must stay below 65536 bytes.
    CompiledFormula* formula = CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size()));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    return formula;
}

// Returns a copy, so the result can be compared by value and does not follow later changes to the
// formula.
Tokens TokensOf(const CompiledFormula& formula) {
    return Tokens(formula.Tokens(), formula.Tokens() + formula.Length());
}

/// The index field of every own-name token of a formula, as the book names them.
std::vector<std::string> NamedTexts(CSSBook& book, const CompiledFormula& formula) {
    // Turning indexes into texts lets a test check which name a formula means, even after a
    // deletion has changed the number. The offset from the reader points at the index field
    // itself, so the same read serves both token kinds: byte 1 of a ptgName, byte 11 of a
    // ptgNameX.
    std::vector<std::string> texts;
    OwnNameIndexReader reader(formula);
    for (size_t offset = 0; reader.Next(offset);) {
        const CSSName* name = book.NameAt(ReadLE16(formula.Tokens() + offset));
        texts.push_back(name ? name->GetText() : "<none>");
    }
    // The loop also ends when the reader meets a token it cannot read. Without this check a list
    // cut short would look like a formula with fewer names.
    EXPECT_FALSE(reader.Failed());
    return texts;
}

/// A drawing object with a formula of its own, as charts have.
class FormulaObject : public GraphicObject {
public:
    explicit FormulaObject(CSSSheet* sheet) : GraphicObject(sheet) {}
    ~FormulaObject() override { CompiledFormula::Free(formula); }
    // The clone starts with a null formula; the tokens are not copied.
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new FormulaObject(sheet); }
    int32_t GetType() const override { return 0; }
    // Hands out the address of the pointer, so a caller can replace the buffer as well as read it.
    CompiledFormula** GetFormula() override { return &formula; }
    // Owned by the object and freed in its destructor; null until a test sets it.
    CompiledFormula* formula = nullptr;
};

/// A book of two sheets with names N1..Nn, each without a definition.
class NamesTest : public ::testing::Test {
public:
    // Also called directly by ANameInUseIsNotDeleted, to refill the book after a Clear. This and
    // the helpers are public because that test's lambdas reach them through a NamesTest&, which
    // protected access would not allow.
    void SetUp() override {
        book.EnsureSize(2);
        for (int i = 0; i < 2; ++i)
            book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
    }

    // Starting from an empty table, name i lands at index i, so tests can write token indexes as
    // plain numbers. A failed ASSERT here leaves only this helper, not the test that called it.
    void DefineNames(int count) {
        for (int i = 1; i <= count; ++i)
            ASSERT_EQ(book.SetDefinedName(0, 0, ("Name" + std::to_string(i)).c_str(), nullptr, false), 0);
    }

    // Stores raw tokens without going through the formula compiler, so a definition can refer to
    // names by index and need not be a complete expression.
    void SetNameTokens(int number, const Tokens& tokens) {
        ASSERT_EQ(book.NameAt(number)->SetFormulaTokens(tokens.data(), tokens.size()), 0);
    }

    // The row is grown to column + 1 first because columns count from 0. The tokens are not
    // checked here, which lets tests plant formulas that cannot be read. Callers keep the returned
    // reference across a deletion and read the renumbered tokens through it.
    FormulaCell& PutFormula(int sheet, int row, int column, const Tokens& tokens) {
        CSSRow* r = book.GetSheet(sheet)->GetRow(row);
        r->EnsureSize(column + 1);
        auto* cell = FormulaCell::New(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
        r->SetAt(column, cell);
        return *cell;
    }

    // The rule goes into the book's own table; the reference serves to read its formula after
    // names have moved.
    ValidationRule& AddRule(const Tokens& tokens) {
        auto* rule = new ValidationRule();
        rule->SetFormula(MakeFormula(tokens));
        *book.ValidationRules().Append() = rule;
        return *rule;
    }

    FormulaObject& AddObject(int sheet, const Tokens& tokens) {
        auto* object = new FormulaObject(book.GetSheet(sheet));
        object->formula = MakeFormula(tokens);
        book.GetSheet(sheet)->Objects().Append(object);
        return *object;
    }

    // Lists the names in index order from 1. An empty slot shows up as "<hole>", so a comparison
    // of the whole list also proves that the table has no gaps.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 1; i <= book.GetNameCount(); ++i)
            texts.push_back(book.NameAt(i) ? book.NameAt(i)->GetText() : "<hole>");
        return texts;
    }

    CSSBook book;
};

//===-- Texts ------------------------------------------------------------------===//

TEST(NameTextTest, ValidNames) {
    // A text that reads as a cell reference is refused in either case: iv16384 is the last cell,
    // while IV16385 lies one row past the end and is free to use. A1.x fails although only its
    // start is a reference. Digits, dots and question marks are accepted later in a text but not
    // as its first character.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"Total", true},    {"Sales.Q1", true}, {"_x", true},      {"\\x", true},    {"x?", true},
        {"A1B", true},      {"R1C1", true},     {"IV16385", true}, {"A1", false},    {"$A$1", false},
        {"iv16384", false}, {"A1.x", false},    {"1x", false},     {"?x", false},    {".x", false},
        {"a b", false},     {"a-b", false},     {"", false},       {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidName(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// A built-in name is held as a one-byte code, hence the length of 1. GetText gives the standard
// spelling, whatever case was typed.
TEST(NameTextTest, BuiltinTextsBecomeCodes) {
    CSSName name;
    ASSERT_EQ(name.SetText("print_area"), 0);
    EXPECT_TRUE(name.IsBuiltin());
    EXPECT_EQ(name.BuiltinCode(), kBuiltinPrintArea);
    EXPECT_EQ(name.TextLength(), 1);
    EXPECT_STREQ(name.GetText(), "Print_Area");
    EXPECT_TRUE(name.MatchesText("PRINT_AREA"));

    // Setting an ordinary text must also drop the built-in state, or the text would be read as a
    // code.
    ASSERT_EQ(name.SetText("Total"), 0);
    EXPECT_FALSE(name.IsBuiltin());
    EXPECT_STREQ(name.GetText(), "Total");

    // A code without a known text gets a placeholder instead of a failure.
    name.SetBuiltinCode(13);
    EXPECT_STREQ(name.GetText(), "UnsupportedBuiltinName");
    name.SetBuiltinCode(kBuiltinConsolidateArea);
    EXPECT_STREQ(name.GetText(), "Consolidate_Area");

    // "Consolidate_Area" needs 17 bytes with its terminator, so 6 are too few and 32 are enough.
    char small[6];
    EXPECT_EQ(name.GetText(small, sizeof small), SSErrorBufTooShort);
    char room[32];
    EXPECT_EQ(name.GetText(room, sizeof room), 0);
    EXPECT_STREQ(room, "Consolidate_Area");
}

// The limit is inclusive: 255 bytes replace "Keep", 256 are refused. The last check therefore
// expects the 255 letters, not the first text.
TEST(NameTextTest, TextsLongerThan255BytesAreRefused) {
    CSSName name;
    ASSERT_EQ(name.SetText("Keep"), 0);
    EXPECT_EQ(name.SetText(std::string(255, 'a').c_str()), 0);
    EXPECT_EQ(name.TextLength(), 255);
    EXPECT_EQ(name.SetText(std::string(256, 'b').c_str()), SSErrorInvalidName);
    EXPECT_EQ(std::string(name.GetText()), std::string(255, 'a')) << "a refused text changes nothing";
}

TEST(NameTextTest, BuiltinNamesCompareByTheirCode) {
    // Code 0 has no text to compare: it must still differ from other built-in names.
    CSSName consolidate;
    CSSName autoOpen;
    consolidate.SetBuiltinCode(kBuiltinConsolidateArea);
    autoOpen.SetBuiltinCode(kBuiltinAutoOpen);
    // Both directions are checked, since a comparison led by the side without text could give a
    // different answer from one led by the other side.
    EXPECT_NE(consolidate.Differs(autoOpen), 0);
    EXPECT_NE(autoOpen.Differs(consolidate), 0);

    // FindOrAdd returns the position counted from 0. A second result of 0 would mean that the two
    // names had been taken for one, and formulas using either would then share a definition.
    CSSObTable names(kNameHighestIndex, 0);
    auto* first = new CSSName();
    first->SetBuiltinCode(kBuiltinAutoOpen);
    EXPECT_EQ(names.FindOrAdd(first), 0);
    auto* second = new CSSName();
    second->SetBuiltinCode(kBuiltinConsolidateArea);
    EXPECT_EQ(names.FindOrAdd(second), 1) << "Consolidate_Area is not merged into Auto_Open";

    CSSName again;
    again.SetBuiltinCode(kBuiltinConsolidateArea);
    EXPECT_EQ(again.Differs(consolidate), 0);
    CSSName upper;
    CSSName lower;
    upper.SetText("TOTAL");
    lower.SetText("total");
    EXPECT_EQ(upper.Differs(lower), 0) << "texts compare ignoring case";
}

//===-- Defining -----------------------------------------------------------------===//

TEST_F(NamesTest, DefiningAndFinding) {
    // Three refusals for different reasons: a cell reference, a leading digit, and 256 bytes. The
    // count afterwards shows that none left an entry behind.
    EXPECT_EQ(book.SetDefinedName(0, 0, "A1", nullptr, false), SSErrorInvalidName);
    EXPECT_EQ(book.SetDefinedName(0, 0, "1st", nullptr, false), SSErrorInvalidName);
    EXPECT_EQ(book.SetDefinedName(0, 0, std::string(256, 'n').c_str(), nullptr, false), SSErrorInvalidName);
    EXPECT_EQ(book.GetNameCount(), 0);

    ASSERT_EQ(book.SetDefinedName(0, 0, "Sales.Q1", nullptr, false), 0);
    ASSERT_EQ(book.SetDefinedName(0, 0, "print_titles", nullptr, false), 0);
    int index = 0;
    // FindName ignores case and gives the index counted from 1, the same number that NameAt takes.
    ASSERT_NE(book.FindName("SALES.q1", index), nullptr);
    EXPECT_EQ(index, 1);
    ASSERT_NE(book.FindName("Print_Titles", index), nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(book.NameAt(2)->IsBuiltin());
    EXPECT_EQ(book.FindName("Other"), nullptr);

    // Redefining an existing name asks for a new chain and a recalculation.
    book.ClearFlags(kBookChainDirty | kBookRecalcPending);
    // The text differs from the stored one only in case, so the existing entry is redefined and
    // the count stays at 2. Both flags were cleared just before, so finding them set proves that
    // this call raised them.
    ASSERT_EQ(book.SetDefinedName(0, 0, "sales.q1", "", false), 0);
    EXPECT_EQ(book.GetNameCount(), 2);
    EXPECT_EQ(book.GetFlags() & (kBookChainDirty | kBookRecalcPending), kBookChainDirty | kBookRecalcPending);
}

// "1+" lacks its right operand. For a new name the failure must leave no entry; for an existing
// one the old tokens must survive, which is why Name1 gets a definition first.
TEST_F(NamesTest, AFormulaThatDoesNotCompileLeavesNoNewName) {
    DefineNames(2);
    SetNameTokens(1, IntToken(7));
    EXPECT_EQ(book.SetDefinedName(0, 0, "Fresh", "1+", false), SSErrorBadFormula);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2"}));
    EXPECT_EQ(book.SetDefinedName(0, 0, "Name1", "1+", false), SSErrorBadFormula);
    EXPECT_EQ(TokensOf(*book.NameAt(1)->Formula()), IntToken(7)) << "an existing name keeps its definition";
}

TEST_F(NamesTest, DefinitionsFromTokens) {
    DefineNames(1);
    CSSName& name = *book.NameAt(1);
    // The name refers to itself, and storing the tokens accepts that.
    const Tokens good = NameToken(1) + IntToken(1) + kAdd;
    // Reset first, so that the check after the call proves that setting a definition raises the
    // flag.
    linksDirty = false;
    ASSERT_EQ(name.SetFormulaTokens(good.data(), good.size()), 0);
    EXPECT_TRUE(linksDirty);
    EXPECT_EQ(TokensOf(*name.Formula()), good);

    // `good` has 15 + 3 + 1 = 19 bytes. Without the last three, 16 remain: the whole name token
    // and the id of the integer token without its value.
    const Tokens cut(good.begin(), good.end() - 3);
    const Tokens unknown = {0x30};
    const Tokens extended = {ptgExtended, 0, 0, 0};
    for (const Tokens& bad : {cut, unknown, extended})
        EXPECT_EQ(name.SetFormulaTokens(bad.data(), bad.size()), SSErrorBadFormula);
    // 70000 bytes exceed what a 16-bit length can hold. This has an error code of its own, apart
    // from malformed tokens.
    const Tokens huge(70000, ptgAdd);
    EXPECT_EQ(name.SetFormulaTokens(huge.data(), huge.size()), SSErrorFormulaTooLong);
    EXPECT_EQ(TokensOf(*name.Formula()), good) << "a refused definition changes nothing";

    // Null with length 0 is not an error: it removes the definition and keeps the name.
    ASSERT_EQ(name.SetFormulaTokens(nullptr, 0), 0);
    EXPECT_EQ(name.Formula(), nullptr);
}

TEST_F(NamesTest, AFailedAllocationLeavesTheNamesAsTheyWere) {
    DefineNames(2);
    // Each round lets one more allocation succeed before the pool fails, so every point of failure
    // on the way is tried until the call gets through.
    for (long allowed = 0;; ++allowed) {
        int code = 0;
        {
            // The inner block ends the simulated failure before the checks below, which need
            // memory themselves.
            ScopedPoolFailure failure(allowed);
            code = book.SetDefinedName(0, 0, "Fresh", nullptr, false);
        }
        if (code == 0)
            break;
        ASSERT_EQ(code, SSErrorNoMemory);
        ASSERT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2"})) << "after " << allowed;
        // Stops the loop if the call never succeeds.
        ASSERT_LT(allowed, 50);
    }
    // Exactly one "Fresh" may appear; an entry left over from a failed round would show up here.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2", "Fresh"}));
}

TEST_F(NamesTest, Renaming) {
    DefineNames(2);
    // The cell stores the index 2, not a text, so a rename reaches it without any change to its
    // tokens.
    PutFormula(0, 0, 0, NameToken(2));
    EXPECT_EQ(book.RenameName("Missing", "X"), SSErrorUnableToFindName);
    EXPECT_EQ(book.RenameName("Name2", "name1"), SSErrorInvalidName) << "another name bears the text";
    EXPECT_EQ(book.RenameName("Name2", "B7"), SSErrorInvalidName);
    // The entry being renamed does not count as a clash with itself. The next call still finds it
    // as "Name2" because lookups ignore case.
    EXPECT_EQ(book.RenameName("Name2", "NAME2"), 0) << "a name may change its own case";
    ASSERT_EQ(book.RenameName("Name2", "Total"), 0);
    EXPECT_EQ(NamedTexts(book, static_cast<FormulaCell*>(book.GetSheet(0)->CellAt(0, 0))->Formula()),
              (std::vector<std::string>{"Total"}));
}

//===-- Deleting -----------------------------------------------------------------===//

TEST_F(NamesTest, DeletingRenumbersEveryUserOfTheLaterNames) {
    // Removing name 3 moves Name4 to index 3 and Name5 to index 4. Each kind of user gets a
    // reference to a later name, so one that is skipped would end up on the wrong name or on none.
    DefineNames(5);
    SetNameTokens(3, IntToken(3));
    SetNameTokens(5, NameToken(4) + IntToken(1) + kAdd); // N5 = N4 + 1
    SetNameTokens(1, NameToken(5));                      // an earlier name using a later one
    // The indexes 4, 5 and 2 must become 3, 4 and 2: only those above the deleted one move.
    FormulaCell& cell = PutFormula(1, 4, 2, NameToken(4) + NameToken(5) + kAdd + NameToken(2) + kAdd);
    ValidationRule& rule = AddRule(NameToken(5) + IntToken(0) + Tokens{ptgGT});
    FormulaObject& object = AddObject(0, NameXToken(-1, 4));
    // A name of another book (a link of its own) keeps its index.
    FormulaCell& external = PutFormula(0, 0, 0, NameXToken(2, 5));

    ASSERT_EQ(book.DeleteName("name3"), 0);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2", "Name4", "Name5"}));
    EXPECT_EQ(NamedTexts(book, cell.Formula()), (std::vector<std::string>{"Name4", "Name5", "Name2"}));
    // Index 4 now holds the former Name5, whose own reference to Name4 must have gone from 4 to 3.
    EXPECT_EQ(NamedTexts(book, *book.NameAt(4)->Formula()), (std::vector<std::string>{"Name4"}));
    EXPECT_EQ(NamedTexts(book, *book.NameAt(1)->Formula()), (std::vector<std::string>{"Name5"}));
    EXPECT_EQ(NamedTexts(book, *rule.Formula()), (std::vector<std::string>{"Name5"}));
    EXPECT_EQ(NamedTexts(book, *object.formula), (std::vector<std::string>{"Name4"}));
    // Compared as raw bytes, because index 5 counts in the table of link 2 and must not be looked
    // up in this book.
    EXPECT_EQ(TokensOf(external.Formula()), NameXToken(2, 5));
}

TEST_F(NamesTest, ANameInUseIsNotDeleted) {
    const struct {
        const char* user;
        void (*add)(NamesTest&);
    } cases[] = {
        {"cell formula", [](NamesTest& t) { t.PutFormula(1, 9, 9, NameToken(2)); }},
        {"another name", [](NamesTest& t) { t.SetNameTokens(3, NameToken(2)); }},
        {"validation rule", [](NamesTest& t) { t.AddRule(NameToken(2)); }},
        {"object formula", [](NamesTest& t) { t.AddObject(1, NameToken(2)); }},
        {"external name of this book", [](NamesTest& t) { t.PutFormula(0, 1, 1, NameXToken(-3, 2)); }},
        // What cannot be read may use any name.
        {"unreadable formula",
         [](NamesTest& t) {
             // An integer token needs two value bytes, and only one follows the id.
             t.PutFormula(0, 1, 1, Tokens{ptgInt, 1});
         }},
        {"name under a sheet token",
         [](NamesTest& t) {
             // The nested token names Name1, not the Name2 to be deleted, yet the deletion is
             // still refused.
             Tokens sheet(11, 0);
             sheet[0] = ptgSheet;
             t.PutFormula(0, 1, 1, sheet + NameToken(1) + Tokens{ptgEndSheet, 0, 0, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The fixture is set up once per test, not once per case. Without emptying and refilling
        // the book, a user left by an earlier case would block the deletion and hide a kind of
        // user that goes unnoticed.
        book.Clear();
        SetUp();
        DefineNames(3);
        c.add(*this);
        EXPECT_EQ(book.DeleteName("Name2"), SSErrorCannotDeleteNameInUse);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2", "Name3"}));
    }
}

TEST_F(NamesTest, WhatDoesNotUseTheNameLetsItGo) {
    DefineNames(3);
    // A name's own definition does not count as a use; otherwise a name that refers to itself
    // could not be deleted.
    SetNameTokens(2, NameToken(2));        // its own definition
    PutFormula(0, 0, 0, NameXToken(4, 2)); // another book's name 2
    PutFormula(0, 0, 1, NameToken(1));
    EXPECT_EQ(book.DeleteName("Missing"), SSErrorUnableToFindName);
    // Valid indexes run from 1 to the count, here 3, so 0 and 4 lie just outside on either side.
    EXPECT_EQ(book.DeleteNameAt(0), SSErrorUnableToFindName);
    EXPECT_EQ(book.DeleteNameAt(4), SSErrorUnableToFindName);
    ASSERT_EQ(book.DeleteName("Name2"), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name3"}));
}

//===-- Compaction before a save ---------------------------------------------------===//

TEST_F(NamesTest, CompactionDropsUnusedNamesAndKeepsEveryUserOnItsName) {
    // Name1 and Name3 have neither a definition nor a user and are dropped. The others move up: 2
    // to 1, 4 to 2, 5 to 3, 6 to 4, and Print_Area from 7 to 5.
    DefineNames(6);
    SetNameTokens(2, IntToken(2));
    SetNameTokens(5, NameToken(4)); // N4 has no definition but N5 uses it
    ASSERT_EQ(book.SetDefinedName(0, 0, "Print_Area", nullptr, false), 0); // built in: stays
    FormulaCell& cell = PutFormula(0, 3, 3, NameToken(6) + NameToken(5) + kAdd);
    ValidationRule& rule = AddRule(NameXToken(-1, 6));

    CompactBookTables(book);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name2", "Name4", "Name5", "Name6", "Print_Area"}));
    EXPECT_EQ(NamedTexts(book, cell.Formula()), (std::vector<std::string>{"Name6", "Name5"}));
    // Index 3 now holds Name5, whose reference to Name4 must have changed from 4 to 2.
    EXPECT_EQ(NamedTexts(book, *book.NameAt(3)->Formula()), (std::vector<std::string>{"Name4"}));
    EXPECT_EQ(NamedTexts(book, *rule.Formula()), (std::vector<std::string>{"Name6"}));
}

// None of the three names has a definition or a readable user, so all would be dropped if the
// formula were simply passed over.
TEST_F(NamesTest, CompactionKeepsEveryNameWhileAFormulaCannotBeRead) {
    DefineNames(3);
    PutFormula(0, 0, 0, Tokens{0x30});
    CompactBookTables(book);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name1", "Name2", "Name3"}));
}

//===-- Copies into another book -----------------------------------------------------===//

class NameCopyTest : public NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        other.EnsureSize(1);
        other.SetAt(0, new CSSSheet(&other, 0));
    }
    // CopyIn leaves the copy context set on sheets of this fixture. Clearing it here also covers
    // the test in which the copy throws.
    void TearDown() override { ClearCopyContext(); }

    /// Copies name `number` of `other` into `book` as a copied formula would.
    int CopyIn(int number) {
        // The context takes the target sheet first, then the source. MapIndex counts from 0, hence
        // the - 1 and + 1 around it. The maps are cleared afterwards so that the next call for the
        // same number makes a fresh copy.
        other.SetCopyContext(book.GetSheet(0), other.GetSheet(0));
        const int index = book.Names().MapIndex(other.Names(), number - 1, false);
        other.ClearCopyMaps();
        return index + 1;
    }

    CSSBook other;
};

TEST_F(NameCopyTest, ACopiedNameGetsATextOfItsOwn) {
    ASSERT_EQ(book.SetDefinedName(0, 0, "Total", nullptr, false), 0);
    ASSERT_EQ(other.SetDefinedName(0, 0, "TOTAL", nullptr, false), 0);
    // The token vector is a temporary that dies at the end of the statement, so its bytes must be
    // taken over during the call. Each round uses a different number, so the source never matches
    // a definition already in `book`.
    other.NameAt(1)->SetFormulaTokens(IntToken(1).data(), 3);
    EXPECT_STREQ(book.NameAt(CopyIn(1))->GetText(), "TOTAL_2");

    other.NameAt(1)->SetFormulaTokens(IntToken(2).data(), 3);
    EXPECT_STREQ(book.NameAt(CopyIn(1))->GetText(), "TOTAL_3") << "Total_2 exists too";

    // With Total_2 gone but TOTAL_3 still there, the search must begin again at 2 rather than go
    // on from the highest number.
    ASSERT_EQ(book.DeleteName("Total_2"), 0);
    other.NameAt(1)->SetFormulaTokens(IntToken(4).data(), 3);
    EXPECT_STREQ(book.NameAt(CopyIn(1))->GetText(), "TOTAL_2") << "the first free number";

    // A built-in name keeps its code whatever the book holds.
    ASSERT_EQ(book.SetDefinedName(0, 0, "Print_Area", nullptr, false), 0);
    ASSERT_EQ(other.SetDefinedName(0, 0, "Print_Area", nullptr, false), 0);
    other.NameAt(2)->SetFormulaTokens(IntToken(5).data(), 3);
    const CSSName& copied = *book.NameAt(CopyIn(2));
    EXPECT_TRUE(copied.IsBuiltin());
    EXPECT_EQ(copied.BuiltinCode(), kBuiltinPrintArea);
}

// The text is taken, so the copy would need "_2" added: 254 + 2 = 256 bytes, one too many. This
// path reports by exception, and the count shows that no half-made entry stays behind.
TEST_F(NameCopyTest, ACopiedNameThatWouldPass255BytesIsRefused) {
    const std::string text(254, 'x');
    ASSERT_EQ(book.SetDefinedName(0, 0, text.c_str(), nullptr, false), 0);
    ASSERT_EQ(other.SetDefinedName(0, 0, text.c_str(), nullptr, false), 0);
    other.NameAt(1)->SetFormulaTokens(IntToken(1).data(), 3);
    EXPECT_THROW(CopyIn(1), CSSInvalidNameException);
    EXPECT_EQ(book.GetNameCount(), 1);
}

// Both books hold the same texts in opposite order. If the numbering of single copies applied
// here, a clash would produce texts such as "Rate_2", and a rollback would not bring back the
// original names.
TEST_F(NameCopyTest, WholeBookCopiesKeepEveryText) {
    // A rollback copies a snapshot over a book whose names are still there.
    ASSERT_EQ(other.SetDefinedName(0, 0, "Total", nullptr, false), 0);
    ASSERT_EQ(other.SetDefinedName(0, 0, "Rate", nullptr, false), 0);
    ASSERT_EQ(book.SetDefinedName(0, 0, "Rate", nullptr, false), 0);
    ASSERT_EQ(book.SetDefinedName(0, 0, "Total", nullptr, false), 0);
    book.NameAt(2)->SetFormulaTokens(IntToken(9).data(), 3);
    // An earlier copy from `book` into `other` left its context set.
    book.SetCopyContext(other.GetSheet(0), book.GetSheet(0));
    other.CopyFrom(book);
    EXPECT_EQ(std::string(other.NameAt(1)->GetText()), "Rate");
    EXPECT_EQ(std::string(other.NameAt(2)->GetText()), "Total");
    EXPECT_EQ(TokensOf(*other.NameAt(2)->Formula()), IntToken(9));

    // Starting a transaction makes the snapshot, which must keep the texts too.
    ASSERT_EQ(book.TransactStart(), 0);
    EXPECT_EQ(std::string(book.GetSnapshot()->NameAt(1)->GetText()), "Rate");
    EXPECT_EQ(book.TransactCommit(), 0);
}

// Text and definition must change together. Both are checked after each failure, since one could
// have been replaced before the allocation for the other failed.
TEST_F(NameCopyTest, AFailedCopyLeavesTheNameAsItWas) {
    ASSERT_EQ(other.SetDefinedName(0, 0, "Rate", nullptr, false), 0);
    other.NameAt(1)->SetFormulaTokens(IntToken(9).data(), 3);
    ASSERT_EQ(book.SetDefinedName(0, 0, "Total", nullptr, false), 0);
    book.NameAt(1)->SetFormulaTokens(IntToken(1).data(), 3);
    CSSName& target = *book.NameAt(1);
    for (long allowed = 0;; ++allowed) {
        bool copied = false;
        try {
            // Leaving the try block ends the simulated failure, so the checks below run with
            // memory available.
            ScopedPoolFailure failure(allowed);
            target.CopyFrom(*other.NameAt(1));
            copied = true;
        } catch (const CSSMemoryException&) {
        }
        if (copied)
            break;
        ASSERT_STREQ(target.GetText(), "Total") << "after " << allowed;
        ASSERT_EQ(TokensOf(*target.Formula()), IntToken(1));
        ASSERT_LT(allowed, 20);
    }
    EXPECT_STREQ(target.GetText(), "Rate");
    EXPECT_EQ(TokensOf(*target.Formula()), IntToken(9));
}

//===-- Print ranges ------------------------------------------------------------------===//

TEST_F(NamesTest, PrintAreaAndTitlesComeFromTheBuiltinNames) {
    CSSSheet& first = *book.GetSheet(0);
    CSSSheet& second = *book.GetSheet(1);
    // The same list is passed to every call. Finding it empty after an earlier call filled it
    // shows that each call replaces the old contents.
    CSSRangeList list;
    first.GetPrintArea(list);
    EXPECT_TRUE(list.IsEmpty()) << "no print area without the name";

    ASSERT_EQ(book.SetDefinedName(0, 0, "Print_Area", nullptr, false), 0);
    // Rows 9 and 2 and columns 3 and 1 on sheet 1 must come back sorted, as rows 2 to 9 and
    // columns 1 to 3.
    SetNameTokens(1, Area3dToken(1, 1, 9, 2, 3, 1)); // corners in any order
    second.GetPrintArea(list);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].firstRow, 2);
    EXPECT_EQ(list[0].firstCol, 1);
    EXPECT_EQ(list[0].lastRow, 9);
    EXPECT_EQ(list[0].lastCol, 3);
    first.GetPrintArea(list);
    EXPECT_TRUE(list.IsEmpty()) << "the area lies on the other sheet";
    second.GetPrintRange(list);
    ASSERT_EQ(list.GetCount(), 1u) << "printing takes the print area";
    EXPECT_EQ(list[0].lastRow, 9);

    // Titles of rows and columns are two areas joined by a union.
    ASSERT_EQ(book.SetDefinedName(0, 0, "Print_Titles", nullptr, false), 0);
    // The first area is rows 0 and 1 across all 256 columns, the second is column 0 down all 16384
    // rows. The ranges come back in the order of the operands.
    SetNameTokens(2, Area3dToken(1, 1, 0, 1, 0, 255) + Area3dToken(1, 1, 0, 16383, 0, 0) + kUnion);
    second.GetPrintTitles(list);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].lastRow, 1);
    EXPECT_EQ(list[0].lastCol, 255);
    EXPECT_EQ(list[1].lastRow, 16383);
    EXPECT_EQ(list[1].lastCol, 0);
    first.GetPrintTitles(list);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(NamesTest, DefinitionsThatAreNotAreasGiveNoRanges) {
    ASSERT_EQ(book.SetDefinedName(0, 0, "Print_Area", nullptr, false), 0);
    CSSSheet& sheet = *book.GetSheet(0);
    // The counts are those for sheet 0. A definition counts as a whole or not at all: a union with
    // one area on another sheet gives 0, not 1. Two areas without a union leave two operands and
    // no single result, so they give nothing either.
    const struct {
        const char* what;
        Tokens tokens;
        uint32_t count;
    } cases[] = {
        {"a plain area is on every sheet", AreaToken(0, 4, 0, 2), 1},
        {"a union of plain and 3-D areas", AreaToken(0, 0, 0, 0) + Area3dToken(0, 0, 5, 6, 1, 1) + kUnion, 2},
        {"a number", IntToken(3), 0},
        {"an area plus one", AreaToken(0, 0, 0, 0) + IntToken(1) + kAdd, 0},
        {"two areas without a union", AreaToken(0, 0, 0, 0) + AreaToken(1, 1, 1, 1), 0},
        {"a union with another sheet", AreaToken(0, 0, 0, 0) + Area3dToken(1, 1, 5, 6, 1, 1) + kUnion, 0},
        {"several sheets", Area3dToken(0, 1, 0, 0, 0, 0), 0},
        {"a union without operands", kUnion, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Storing must succeed even for the lone union, since tokens are checked for being
        // readable, not for forming a complete expression. Reading the ranges therefore has to
        // cope with missing operands itself.
        SetNameTokens(1, c.tokens);
        CSSRangeList list;
        sheet.GetPrintArea(list);
        EXPECT_EQ(list.GetCount(), c.count);
    }
}

} // namespace
