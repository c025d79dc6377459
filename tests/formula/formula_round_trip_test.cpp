// Parse, write, parse: every formula of a corpus of a few hundred compiles, is written
// back as English and as local text, and each text compiles to the same tokens again,
// in both reference modes. The program runs under en_US and de_DE, so the local form is
// checked with "," and with ";" and a decimal comma.
#include "formula/formula_parser.h"
#include "formula/formula_text.h"

#include "values/compiled_formula.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

/// Where the corpus's formulas stand: D5 of Sheet1, measured from there in offset form.
constexpr int kRow = 4;
constexpr int kColumn = 3;

class FormulaRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        LoadIntlSettings(g_intlSettings);
        LoadLocalFormatSymbols(); // what start-up loads: the local number text
    }
    static void TearDownTestSuite() {
        g_intlSettings = IntlSettings();
        LoadLocalFormatSymbols();
    }

    void SetUp() override {
        book.EnsureSize(3);
        for (int i = 0; i < 3; ++i) {
            book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
            const std::string name = "Sheet" + std::to_string(i + 1);
            ASSERT_EQ(0, book.GetSheet(i)->SetName(name.c_str(), false, false));
        }
        int index = 0;
        ASSERT_EQ(0, book.AddNameWithoutDefinition("Total", index));
    }

    CSSSheet* Sheet() { return book.GetSheet(0); }

    /// The tokens of `text` (English or local) in `mode`; empty when refused.
    Bytes Compile(const std::string& text, bool english, int mode) {
        ExternLinkTable links(Sheet()->ExternLinks());
        FormulaParser parser(&book, Sheet(), &links, kRow, kColumn, kRow, kColumn, false, english);
        uint16_t length = 0;
        if (parser.Run(text.c_str(), length, mode) != 0)
            return {};
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        parser.CopyTokens(*formula);
        return Bytes(formula->Tokens(), formula->Tokens() + formula->Length());
    }

    /// `tokens` written back as English or local text.
    std::string Text(const Bytes& tokens, bool english) {
        CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
        formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
        FormulaToText writer(&book, Sheet(), &Sheet()->ExternLinks(), *formula, kRow, kColumn, kRow, kColumn);
        writer.SetEnglish(english);
        char buffer[kFormulaTextBufferSize];
        return writer.Write(buffer, sizeof buffer) ? std::string(buffer) : std::string("(unwritten) ") + buffer;
    }

    CSSBook book;
};

std::vector<std::string> Corpus() {
    std::ifstream fixture(ZT_FIXTURE_DIR "/formula_corpus.txt");
    std::vector<std::string> corpus;
    for (std::string line; std::getline(fixture, line);)
        if (!line.empty())
            corpus.push_back(line);
    return corpus;
}

} // namespace

TEST_F(FormulaRoundTrip, EveryFormulaReadsBackAsTheSameTokens) {
    const std::vector<std::string> corpus = Corpus();
    ASSERT_GE(corpus.size(), 300u);
    for (int mode : {0, 1}) {
        for (const std::string& formula : corpus) {
            SCOPED_TRACE(formula + " in reference mode " + std::to_string(mode));
            const Bytes tokens = Compile(formula, true, mode);
            ASSERT_FALSE(tokens.empty()) << "the corpus holds formulas that compile";
            const std::string english = Text(tokens, true);
            EXPECT_EQ(tokens, Compile(english, true, mode)) << "English text: " << english;
            const std::string local = Text(tokens, false);
            EXPECT_EQ(tokens, Compile(local, false, mode)) << "local text: " << local;
        }
    }
}

// The parser reads TRUE and FALSE as constants before it looks for a sheet, so sheets
// of those names must come back quoted to read back as sheets.
TEST_F(FormulaRoundTrip, SheetsNamedLikeLogicalConstantsReadBack) {
    for (const char* name : {"TRUE", "False"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(0, book.GetSheet(1)->SetName(name, false, false));
        const Bytes tokens = Compile("'" + std::string(name) + "'!A1+1", true, 0);
        ASSERT_FALSE(tokens.empty());
        const std::string english = Text(tokens, true);
        EXPECT_EQ("'" + std::string(name) + "'!A1+1", english);
        EXPECT_EQ(tokens, Compile(english, true, 0));
        EXPECT_EQ(tokens, Compile(Text(tokens, false), false, 0));
    }
}
