//===- tests/formula/formula_sheet_test.h - Formulas entered into a sheet -*- C++ -*-===//
//
// The function tables enter each formula into a cell of a real workbook, as a host
// would, and read what the real parser and interpreter made of it; the value is
// written as the peers' fixtures write theirs, so the two can be compared as text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/engine_value_services.h"
#include "foundation/cell_ranges.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "formula_token_builder.h"
#include "peer_fixture.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace formula_test {

/// A value as the fixture writes it: numbers with 15 significant digits (or `digits`),
/// logicals as TRUE and FALSE, errors as their texts, texts as they are, blank as the
/// empty text.
inline std::string Show(const FormulaValue& value, int digits = 15) {
    switch (value.GetTag()) {
    case kTagNumber: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value.GetNumber());
        return buffer;
    }
    case kTagLogical:
        return value.GetLogical() ? "TRUE" : "FALSE";
    case kTagError:
        return ErrorText(value.GetErrorCode());
    case kTagShortText:
    case kTagPooledText:
        return value.TextPtr();
    case kTagBlank:
        return "";
    default:
        return "<reference>";
    }
}

/// "D12" as a cell.
inline CellRef ParseCellName(const std::string& name) {
    const int col = name[0] - 'A';
    const int row = std::stoi(name.substr(1)) - 1;
    return CellRef(row, col);
}

/// A workbook of one sheet, English formula text, the engine installed; each test
/// fills its own data cells (FillCells) and enters formulas (Compute, Evaluate).
class FormulaSheetTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // English formula text only: the locale's settings stay as other suites left them.
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
    }
    void TearDown() override {
        m_book->Release(false);
        EXPECT_EQ(nullptr, EvalContext::Innermost());
        EXPECT_EQ(-1, EvalValueStack::Instance().Top());
    }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// Enters each (cell name, text) pair of `cells` as Enter does.
    template <size_t N>
    void FillCells(const char* const (&cells)[N][2]) {
        for (const auto& cell : cells)
            ASSERT_EQ(0, Enter(ParseCellName(cell[0]), cell[1])) << cell[0];
    }

    /// Stores `text` at `cell` the same under every locale: a formula (after its "=")
    /// as English formula text, TRUE and FALSE as logicals, digits as a number, a text
    /// after a leading apostrophe (so "'5" is the text 5) or anything else as a text;
    /// the formula evaluated. 0 or the entry's error code.
    int Enter(CellRef cell, const std::string& text) {
        if (!text.empty() && text[0] == '=') {
            const int code = Sheet().SetCellFormula(cell, text.c_str() + 1, false);
            if (code == 0)
                Sheet().ReadCellNumber(cell, true);
            return code;
        }
        ValueCell* constant = Sheet().GetConstantCell(cell.GetRow(), cell.GetCol());
        if (!text.empty() && text[0] == '\'')
            constant->SetText(text.c_str() + 1);
        else if (text == "TRUE" || text == "FALSE")
            constant->SetLogical(text == "TRUE");
        else if (text.find_first_not_of("0123456789") == std::string::npos)
            constant->SetNumber(std::stod(text));
        else
            constant->SetText(text.c_str());
        return 0;
    }

    /// Enters `formula` (with its "=") at `cell` and answers the value it computes,
    /// a number with `digits` significant digits.
    std::string Compute(const std::string& formula, const std::string& cell = "D12", int digits = 15) {
        const CellRef at = ParseCellName(cell);
        const int code = Enter(at, formula);
        if (code != 0)
            return "entry refused " + std::to_string(code);
        const ValueCell* stored = Sheet().GetCellAt(at);
        return stored ? Show(stored->Value().Wide(), digits) : "no cell";
    }

    /// The value of English formula `text` (without its "=") evaluated as if it stood
    /// at `cell`, which keeps what it held: numbers with 17 significant digits, as Show
    /// writes the rest; "refused" when the text does not compile.
    std::string EvaluateText(const std::string& text, CellRef cell) {
        ExternLinkTable links(Sheet().ExternLinks());
        FormulaParser parser(m_book, &Sheet(), &links, cell.GetRow(), cell.GetCol(), 0, 0, false, true);
        uint16_t length = 0;
        if (parser.Run(text.c_str(), length, 0) != 0)
            return "refused";
        CompiledFormulaPtr formula(CompiledFormula::Allocate(length));
        parser.CopyTokens(*formula);
        EvalContextScope scope;
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, cell.GetRow(), cell.GetCol());
        FormulaValue& result = EvaluateFormula(scope.Context(), *formula);
        const std::string shown = Show(result, 17);
        result.Release();
        return shown;
    }

    /// Computes every row of the peers' table `name` in the cell it stood in and
    /// expects the peers' agreed value to 15 digits, or this system's own value where
    /// a row states the rule it follows instead; `atLeast` rows show the table was read.
    void ExpectPeerTable(const std::string& name, size_t atLeast) {
        const std::vector<PeerRow> rows = ReadPeerRows(name);
        ASSERT_GT(rows.size(), atLeast) << "the fixture is read";
        for (const PeerRow& row : rows) {
            SCOPED_TRACE(row.cell + " " + row.formula);
            if (row.own.empty())
                EXPECT_TRUE(PeersAgree(row.gnumeric, row.libreOffice))
                    << "peers that disagree need this system's rule";
            else
                EXPECT_FALSE(row.rule.empty()) << "a deliberate difference says why";
            const std::string actual = Compute(row.formula, row.cell, 17);
            EXPECT_TRUE(SameValue(row.Expected(), actual))
                << "expected " << row.Expected() << ", got " << actual
                << (row.rule.empty() ? "" : " (" + row.rule + ")");
        }
    }

    /// Evaluates `tokens` as a formula standing at D12; a reference result gives the
    /// value it designates.
    std::string Evaluate(const Bytes& tokens) {
        EvalContextScope scope;
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, 11, 3);
        FormulaValue& result = EvaluateTokens(scope.Context(), tokens.data(), tokens.size());
        // A reference result is read as the cell formula holding it would read it.
        result.Deref();
        const std::string text = Show(result);
        result.Release();
        return text;
    }

    CSSBook* m_book = nullptr;
};

} // namespace formula_test
