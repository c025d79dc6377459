//===- tests/formula/formula_text_test.cpp - Compiled formulas as text -----===//
#include "values/compiled_formula.h"
#include "formula/engine_value_services.h"
#include "formula/formula_text.h"
#include "formula/formula_text_sources.h"
#include "formula/formula_translator.h"
#include "formula/operator_table.h"
#include "formula/worksheet_function.h"
#include "foundation/files.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/book_records.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "excel95_fixture.h"
#include "formula_token_builder.h"
#include "three_d_offsets.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

//===-- Tokens the builder has no helper for -----------------------------------===//

Bytes Num(double v) {
    Bytes out(9, 0);
    out[0] = ptgNum;
    WriteLEDouble(out.data() + 1, v);
    return out;
}
Bytes Bool(bool v) {
    return {ptgBool, static_cast<uint8_t>(v ? 1 : 0)};
}
Bytes Name(uint16_t index) {
    return Cat({{ptgName}, Word(index), Bytes(12, 0)});
}
Bytes RefN(int16_t rowOffset, int8_t colOffset) {
    return Cat({{ptgRefN},
                Word(MakeRowWord(static_cast<uint16_t>(rowOffset) & kRowWordRowMask, true, true)),
                {static_cast<uint8_t>(colOffset)}});
}
Bytes AbsRef(uint16_t row, uint8_t col) {
    return Cat({{ptgRef}, Word(MakeRowWord(row, false, false)), {col}});
}
/// This book's sheets `first` to `last`, cell relative to the base.
Bytes Ref3dSpan(uint16_t first, uint16_t last, uint16_t row, uint8_t col) {
    return Cat({{ptgRef3d},
                Word(0xFFFF),
                Bytes(8, 0),
                Word(first),
                Word(last),
                Word(MakeRowWord(row, true, true)),
                {col}});
}
Bytes Op(uint8_t op) {
    return {op};
}

//===-- Names for the tests ----------------------------------------------------===//

class TextName final : public PooledRecord {
public:
    explicit TextName(const char* text) : m_text(text) {}
    std::string m_text;
};

bool ReadTextName(const PooledRecord& name, NameTextInfo& info) {
    info.text = static_cast<const TextName&>(name).m_text.c_str();
    return true;
}

/// The user's separators and the functions' local names for one scope.
class ScopedLocalForm {
public:
    ScopedLocalForm(const char* listSeparator, uint16_t decimal) : m_saved(g_intlSettings) {
        std::strncpy(g_intlSettings.listSeparatorText, listSeparator,
                     sizeof g_intlSettings.listSeparatorText - 1);
        g_intlSettings.decimalSeparator = decimal;
        const UINT sumId = BuiltinFunctions().Find(kFunctionSum)->NameId();
        const UINT trueId = BuiltinFunctions().Find(kFunctionTrue)->NameId();
        BuiltinFunctions().LoadLocalNames([=](UINT id, std::string& text) {
            text = id == sumId ? "SUMME" : id == trueId ? "WAHR" : "";
            return !text.empty();
        });
    }
    ~ScopedLocalForm() {
        g_intlSettings = m_saved;
        BuiltinFunctions().LoadLocalNames([](UINT, std::string&) { return false; });
    }

private:
    IntlSettings m_saved;
};

class FormulaTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgramServices();
        SetDefinedNameInfoReader(ReadTextName);
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        ASSERT_EQ(0, m_book->SetSheetCount(3));
    }
    void TearDown() override {
        SetDefinedNameInfoReader(nullptr);
        m_book->Release(false);
    }

    /// The text of `tokens` as a formula of Sheet1 at (row, col), written into a
    /// buffer of `size` bytes whose bytes past `size` must stay untouched.
    std::string Text(const Bytes& tokens, bool english = true, uint16_t row = 0, uint16_t col = 0,
                     size_t size = kFormulaTextBufferSize) {
        CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
        formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
        FormulaToText writer(m_book, m_book->GetSheet(0), &m_book->ExternLinks(), *formula, row, col, row,
                             col);
        writer.SetEnglish(english);
        std::vector<char> buffer(size + 16, '\x7f');
        writer.Write(buffer.data(), size);
        m_didNotFit = writer.TextDidNotFit();
        for (size_t k = size; k < buffer.size(); ++k) {
            EXPECT_EQ('\x7f', buffer[k]) << "written past a buffer of " << size << " bytes";
        }
        return size ? std::string(buffer.data()) : std::string();
    }
    uint16_t AddName(const char* text) {
        *m_book->Names().Append() = new TextName(text);
        return static_cast<uint16_t>(m_book->Names().GetSize());
    }

    CSSBook* m_book = nullptr;
    bool m_didNotFit = false; ///< whether the last Text did not fit its buffer
};

//===-- Operands, operators and calls in English form -------------------------===//

TEST_F(FormulaTextTest, WritesOperatorsCallsAndConstantsAsTheyWereTyped) {
    struct Case {
        const char* expected;
        Bytes tokens;
    } cases[] = {
        {"1+2*3", Cat({Int(1), Int(2), Int(3), Op(ptgMul), Op(ptgAdd)})},
        {"(1+2)*3", Cat({Int(1), Int(2), Op(ptgAdd), Op(ptgParen), Int(3), Op(ptgMul)})},
        {"-A1%", Cat({Ref(0, 0), Op(ptgUminus), Op(ptgPercent)})},
        {"A1^2&\"x\"", Cat({Ref(0, 0), Int(2), Op(ptgPower), Str("x"), Op(ptgConcat)})},
        {"A1<>B1", Cat({Ref(0, 0), Ref(0, 1), Op(ptgNE)})},
        {"SUM(A1)", Cat({Ref(0, 0), Attr(kAttrSum, 0)})},
        {"SUM(A1,B1)", Sum({Ref(0, 0), Ref(0, 1)})},
        {"SUM(A1:B2 B1:C3)", Sum({Cat({Area(0, 0, 1, 1), Area(0, 1, 2, 2), Op(ptgIsect)})})},
        {"IF(A1,1,2)", If(Ref(0, 0), Int(1), Int(2))},
        {"IF(A1,,2)", Cat({Ref(0, 0), {ptgMissArg}, Int(2), FuncVar(kFunctionIf, 3)})},
        {"CHOOSE(2,\"a\",\"b\")", Choose(Int(2), {Str("a"), Str("b")})},
        {"PI()", Func(19)},
        {"TRUE", Bool(true)},
        {"FALSE", Bool(false)},
        {"1.5", Num(1.5)},
        {"0.1", Num(0.1)},
        {"1E+100", Num(1e100)},
        {"#DIV/0!", {ptgErr, 7}},
        {"\"say \"\"hi\"\"\"", Str("say \"hi\"")},
        {"\"\"", Str("")},
        {"#REF!+1", Cat({{ptgRefErr, 0, 0, 0}, Int(1), Op(ptgAdd)})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Text(c.tokens)) << c.expected;
    }
}

TEST_F(FormulaTextTest, ReferencesInOffsetFormAreMeasuredFromTheBase) {
    // Row offset 0, column offset -1 (stored as 255).
    EXPECT_EQ("A1", Text(RefN(0, -1), true, 0, 1));
    EXPECT_EQ("B1", Text(RefN(0, -1), true, 0, 2));
    // Offsets wrap at the sheet's edge.
    EXPECT_EQ("IV16384", Text(RefN(-1, -1), true, 0, 0));
    // A cell formula's references are where they are, whatever cell holds it.
    for (uint16_t row : {0, 7, 16383}) {
        EXPECT_EQ("A1+$B$2", Text(Cat({Ref(0, 0), AbsRef(1, 1), Op(ptgAdd)}), true, row, 5));
    }
}

TEST_F(FormulaTextTest, SheetNamesAreQuotedWhenTheyWouldNotReadBackAsOne) {
    EXPECT_EQ("Sheet1:Sheet3!A1", Text(Ref3dSpan(0, 2, 0, 0)));
    EXPECT_EQ("Sheet2!B3", Text(Ref3dSpan(1, 1, 2, 1)));
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"My Sheet", "'My Sheet'!A1"},   {"Bob's", "'Bob''s'!A1"},
        {"2024", "'2024'!A1"},           {"AB12", "'AB12'!A1"}, // reads as a cell
        {"Data_2.old", "Data_2.old!A1"}, {"TRUE", "'TRUE'!A1"},
        {"false", "'false'!A1"}, // read as constants
        {"TRUE1", "TRUE1!A1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, m_book->GetSheet(1)->SetName(c.name, false, false)) << c.name;
        EXPECT_EQ(c.expected, Text(Ref3dSpan(1, 1, 0, 0))) << c.name;
    }
    ASSERT_EQ(0, m_book->GetSheet(1)->SetName("My Sheet", false, false));
    EXPECT_EQ("'Sheet1:My Sheet'!A1", Text(Ref3dSpan(0, 1, 0, 0)));
    // The local name of TRUE reads as the constant in local text, and so in English.
    ASSERT_EQ(0, m_book->GetSheet(1)->SetName("Wahr", false, false));
    ScopedLocalForm local(";", ',');
    EXPECT_EQ("'Wahr'!A1", Text(Ref3dSpan(1, 1, 0, 0), false));
    EXPECT_EQ("'Wahr'!A1", Text(Ref3dSpan(1, 1, 0, 0), true));
}

TEST_F(FormulaTextTest, AMissingSheetOrNameWritesItsErrorValue) {
    EXPECT_EQ("#REF!", Text(Ref3dSpan(0, 5, 0, 0)));
    EXPECT_EQ("#REF!+1", Text(Cat({Ref3dSpan(7, 7, 0, 0), Int(1), Op(ptgAdd)})));
    EXPECT_EQ("#NAME?*2", Text(Cat({Name(9), Int(2), Op(ptgMul)})));
    const uint16_t rate = AddName("Rate");
    EXPECT_EQ("Rate*2", Text(Cat({Name(rate), Int(2), Op(ptgMul)})));
    // Without the test's reader the record is no defined name: an unknown name.
    SetDefinedNameInfoReader(nullptr);
    EXPECT_EQ("#NAME?", Text(Name(rate)));
}

//===-- Failure texts ----------------------------------------------------------===//

TEST_F(FormulaTextTest, TokensThatCannotBeWrittenReplaceTheWholeText) {
    struct Case {
        const char* expected;
        Bytes tokens;
    } cases[] = {
        {"#FUNC 1ff!", Cat({Int(1), Int(2), Op(ptgAdd), Int(1), FuncVar(0x1FF, 1), Op(ptgAdd)})},
        {"#FUNC 15b!", Cat({Int(1), Func(347)})},
        {"#FUNC 4!", FuncVar(kFunctionSum, 0)}, // fewer arguments than SUM takes
        {
            "#FUNC 1!",
            Cat({Int(1), FuncVar(kFunctionIf, 2)}),
        }, // more pieces asked for than there are
        {"#UNPRS 20!", Cat({Int(1), {ptgArray}, Bytes(7, 0), Op(ptgAdd)})},
        {"#UNPRS 60!", Cat({{ptgArray + kTokenClassArray}, Bytes(7, 0)})},
        {"#UNPRS 3!", Cat({Int(1), Op(ptgAdd)})}, // an operator short of an operand
        {"#UNPRS 0!", Cat({Int(1), Int(2)})},     // two results
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Text(c.tokens)) << c.expected;
    }
}

TEST_F(FormulaTextTest, FiftyPendingPiecesFitAndTheFiftyFirstIsUnparsable) {
    auto pending = [](int count) {
        Bytes tokens;
        for (int k = 0; k < count; ++k) {
            tokens = Cat({tokens, Int(static_cast<uint16_t>(k % 10))});
        }
        for (int k = 1; k < count; ++k) {
            tokens = Cat({tokens, Op(ptgAdd)});
        }
        return tokens;
    };
    const std::string fifty = Text(pending(FormulaToText::kMaxPieces));
    EXPECT_EQ(99u, fifty.size());
    EXPECT_EQ(0u, fifty.rfind("0+1+2+3", 0)) << fifty;
    EXPECT_EQ("#UNPRS 1e!", Text(pending(FormulaToText::kMaxPieces + 1)));
}

TEST_F(FormulaTextTest, ATextThatDoesNotFitIsNeverCut) {
    const Bytes tokens = Cat({Sum({Ref(0, 0), Str("a \"b\""), Num(2.5)}), Ref3dSpan(0, 2, 3, 3), Op(ptgAdd)});
    const std::string full = Text(tokens);
    ASSERT_EQ("SUM(A1,\"a \"\"b\"\"\",2.5)+Sheet1:Sheet3!D4", full);
    // Every size either holds the whole text or, said to be too small, nothing: no
    // failure text names a token that is well formed.
    for (size_t size = 1; size <= full.size() + 1; ++size) {
        const std::string text = Text(tokens, true, 0, 0, size);
        if (size > full.size()) {
            EXPECT_EQ(full, text) << size;
            EXPECT_FALSE(m_didNotFit) << size;
        } else {
            EXPECT_EQ("", text) << size;
            EXPECT_TRUE(m_didNotFit) << size;
        }
    }
    // A text that does not fit is told from one that cannot be written.
    EXPECT_EQ("#UNPRS 20!", Text(Cat({Int(1), {ptgArray}, Bytes(7, 0), Op(ptgAdd)})));
    EXPECT_FALSE(m_didNotFit);
}

//===-- Local form ---------------------------------------------------------------===//

TEST_F(FormulaTextTest, LocalFormUsesTheUsersSeparatorsAndLocalNames) {
    ScopedLocalForm local(";", ',');
    EXPECT_EQ("SUMME(A1;B1)", Text(Sum({Ref(0, 0), Ref(0, 1)}), false));
    EXPECT_EQ("SUMME(A1)", Text(Cat({Ref(0, 0), Attr(kAttrSum, 0)}), false));
    EXPECT_EQ("WAHR", Text(Bool(true), false));
    EXPECT_EQ("1,5+IF(A1;1;2)", Text(Cat({Num(1.5), If(Ref(0, 0), Int(1), Int(2)), Op(ptgAdd)}), false));
    // English text is the same whatever the user's settings and names.
    EXPECT_EQ("SUM(A1,B1)", Text(Sum({Ref(0, 0), Ref(0, 1)}), true));
    EXPECT_EQ("TRUE+1.5", Text(Cat({Bool(true), Num(1.5), Op(ptgAdd)}), true));
}

TEST_F(FormulaTextTest, ATwoByteSeparatorMovesTheLaterArgumentsUp) {
    ScopedLocalForm local("\x81\x40", 0x4081);
    EXPECT_EQ("SUMME(A1\x81\x40"
              "B1\x81\x40"
              "C1)",
              Text(Sum({Ref(0, 0), Ref(0, 1), Ref(0, 2)}), false));
    EXPECT_EQ("1\x81\x40"
              "5",
              Text(Num(1.5), false));
    // No room for the moved bytes: refused, never written over the next argument.
    const Bytes tokens = Sum({Ref(0, 0), Ref(0, 1), Ref(0, 2)});
    const std::string full = Text(tokens, false);
    for (size_t size = 1; size <= full.size(); ++size) {
        const std::string text = Text(tokens, false, 0, 0, size);
        EXPECT_EQ("", text) << size;
        EXPECT_TRUE(m_didNotFit) << size;
    }
}

//===-- Texts the model shows through the writer --------------------------------===//

TEST_F(FormulaTextTest, AValidationRuleShowsItsFormulaMeasuredFromTheCellItGuards) {
    const Bytes tokens = Cat({RefN(0, 0), Num(0.5), Op(ptgGT)});
    ValidationRule rule;
    CompiledFormula* formula = CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size()));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    rule.SetFormula(formula);
    SetValidationTextWriter(nullptr);
    EXPECT_STREQ("", rule.GetFormulaText(*m_book, 3, 2));
    InstallProgramServices();
    {
        ScopedLocalForm local(";", ',');
        EXPECT_STREQ("C4>0,5", rule.GetFormulaText(*m_book, 3, 2));
    }
    EXPECT_STREQ("A1>0.5", rule.GetFormulaText(*m_book, 0, 0));
    EXPECT_STREQ("", rule.GetFormulaText(*m_book, 16384, 0));
}

//===-- The formulas of an Excel 95 file, as Gnumeric reads them --------------===//


std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST_F(FormulaTextTest, WritesTheFormulasOfAnExcel95FileAsGnumericShowsThem) {
    // "row column text" lines; Gnumeric shows function names in lower case.
    std::map<std::pair<int, int>, std::string> expected;
    std::ifstream lines(ZT_FIXTURE_DIR "/gnumeric_formula_texts.txt");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        int row = 0, col = 0;
        std::string text;
        in >> row >> col >> std::ws;
        std::getline(in, text);
        expected[{row, col}] = text;
    }
    ASSERT_EQ(11u, expected.size());

    ASSERT_EQ(0, m_book->GetSheet(0)->SetName("Data", false, false));
    ASSERT_EQ(0, m_book->GetSheet(1)->SetName("Other", false, false));
    const Bytes book = ReadBookStream(ZT_FIXTURE_DIR "/excel95_formulas.xls");
    // The first sheet's records run from its BOF, the second in the stream, to its EOF.
    int bofs = 0;
    size_t written = 0;
    for (size_t at = 0; at + 4 <= book.size();) {
        const uint16_t type = ReadLE16(&book[at]);
        const size_t length = ReadLE16(&book[at + 2]);
        ASSERT_LE(at + 4 + length, book.size());
        const uint8_t* rec = book.data() + at + 4;
        at += 4 + length;
        bofs += type == 0x0809;
        if (type != 0x0006 || bofs != 2) {
            continue;
        }
        // A FORMULA record: row, column, format, value (8), flags, chain (4), token count.
        ASSERT_GE(length, 22u);
        const uint16_t row = ReadLE16(rec);
        const uint16_t col = ReadLE16(rec + 2);
        const uint16_t count = ReadLE16(rec + 20);
        ASSERT_LE(22u + count, length);
        ThreeDOffsetTranslator translator(row, col);
        ASSERT_EQ(FormulaTranslator::JumpFixResult::SameLength, translator.FixAttrJumps(rec + 22, count));
        const Bytes tokens(translator.Output(), translator.Output() + translator.OutputLength());
        const auto want = expected.find({row, col});
        ASSERT_NE(expected.end(), want) << row << "," << col;
        EXPECT_EQ(Lower(want->second), Lower(Text(tokens, true, row, col))) << row << "," << col;
        ++written;
    }
    EXPECT_EQ(expected.size(), written);
}

} // namespace

// The book's own defined names give their texts: an ordinary one as it was defined,
// a built-in one by its built-in text.
TEST(FormulaTextOfNames, DefinedNamesAreWrittenByTheirTexts) {
    CSSBook book;
    book.SetDefaults();
    book.EnsureBuiltinTables();
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "Rate", nullptr, false));
    ASSERT_EQ(0, book.SetDefinedName(0, 0, "print_area", nullptr, false));
    const Bytes tokens = Cat({Name(1), Name(2), Op(ptgAdd)});
    CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    EXPECT_STREQ("Rate+Print_Area", FormulaTextOf(&book, book.GetSheet(0), *formula, 0, 0, true));
}

// References and names through the links of another book: the link's display text
// as the prefix, and #REF! for a link the table does not have.
TEST_F(FormulaTextTest, ReferencesThroughLinksOfAnotherBook) {
    ExternLinkTable links(m_book->ExternLinks()); // the table the fixture's writer reads
    int index = 0;
    ExternLink* link = links.FindOrAddLink("SALES.XLS", "Data", index, kLinkOtherBook);
    ASSERT_NE(nullptr, link);
    const int nameIndex = link->FindOrAddName("Rate");
    const auto through = [](uint16_t linkIndex, uint16_t lastLink) {
        return Cat({{ptgRef3d}, Word(linkIndex), Bytes(8, 0), Word(0), Word(lastLink),
                    Word(MakeRowWord(0, false, false)), {0}});
    };
    const Bytes nameX = Cat({{ptgNameX}, Word(static_cast<uint16_t>(index)), Bytes(8, 0),
                             Word(static_cast<uint16_t>(nameIndex)), Bytes(12, 0)});
    const std::string reference = Text(through(static_cast<uint16_t>(index), static_cast<uint16_t>(index)));
    EXPECT_NE(std::string::npos, reference.find("SALES.XLS")) << reference;
    EXPECT_NE(std::string::npos, reference.find("Data")) << reference;
    EXPECT_EQ(reference.size() - 5, reference.rfind("!$A$1")) << reference;
    const std::string name = Text(nameX);
    EXPECT_NE(std::string::npos, name.find("SALES.XLS")) << name;
    EXPECT_EQ(name.size() - 5, name.rfind("!Rate")) << name;
    EXPECT_EQ("#REF!", Text(through(7, 7))) << "no link 7";
}
