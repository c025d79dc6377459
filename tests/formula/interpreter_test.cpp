//===- tests/formula/interpreter_test.cpp - Formulas evaluated on the stack ===//
#include "values/compiled_formula.h"
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_translator.h"
#include "values/formula_value.h"
#include "formula/token_verifier.h"
#include "formula/worksheet_function.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/model_value_services.h"
#include "model/rows.h"
#include "model/sheet.h"

#include "excel95_fixture.h"
#include "formula_token_builder.h"
#include "three_d_offsets.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

//===-- Tokens the builder has no helper for -----------------------------------===//

Bytes Num(double v) {
    // One token byte and then the eight bytes of the double, low byte first, starting at offset 1
    // and so not aligned for a direct store.
    Bytes out(9, 0);
    out[0] = ptgNum;
    WriteLEDouble(out.data() + 1, v);
    return out;
}
// Takes the byte used in files, not the internal code that Describe prints. Err(42) is #N/A and
// shows as "#7", while Err(7) is #DIV/0! and shows as "#2".
Bytes Err(uint8_t fileByte) {
    return {ptgErr, fileByte};
}
Bytes Bool(bool v) {
    return {ptgBool, static_cast<uint8_t>(v ? 1 : 0)};
}
// The index is 1-based, as AddName returns it. The 12 zero bytes fill up the operand, since the
// interpreter steps over it by its fixed length.
Bytes Name(uint16_t index) {
    return Cat({{ptgName}, Word(index), Bytes(12, 0)});
}
/// A reference relative to the base: rows and columns as offsets.
Bytes RefN(int16_t rowOffset, int8_t colOffset) {
    // A negative offset is stored in as many bits as the row word has for rows: -1 becomes all
    // ones there. Without the mask its upper bits would run into the two flags that mark row and
    // column as relative.
    return Cat({{ptgRefN},
                Word(MakeRowWord(static_cast<uint16_t>(rowOffset) & kRowWordRowMask, true, true)),
                {static_cast<uint8_t>(colOffset)}});
}
/// Sheet1:Sheet3!A1 style: this book's sheets `first` to `last`, absolute cell.
Bytes Ref3dSpan(uint16_t first, uint16_t last, uint16_t row, uint8_t col) {
    // 0xFFFF in the link field stands for this book. The operand has 2 + 8 + 2 + 2 + 2 + 1 = 17
    // bytes, and the sheet numbers are 0-based, so 0 and 2 mean Sheet1 to Sheet3.
    return Cat({{ptgRef3d},
                Word(0xFFFF),
                Bytes(8, 0),
                Word(first),
                Word(last),
                Word(MakeRowWord(row, false, false)),
                {col}});
}
// Both rows come first and then both columns, not corner by corner. The row words carry no flag
// bits, which makes the corners absolute.
Bytes AbsArea(uint16_t r1, uint8_t c1, uint16_t r2, uint8_t c2) {
    return Cat({{ptgArea}, Word(r1), Word(r2), {c1, c2}});
}
/// The operator tokens, unary ones included.
Bytes Op(uint8_t op) {
    return {op};
}
/// IF and CHOOSE as other programs write them: plain calls, every argument computed.
Bytes EagerIf(std::initializer_list<Bytes> args) {
    Bytes out;
    for (const Bytes& a : args) {
        out = Cat({out, a});
    }
    // The arguments are already on the stack when the call token is reached, and the count in the
    // token tells how many of them belong to it. A wrong count would make the call take too few
    // values or reach below its own.
    return Cat({out, FuncVar(kFunctionIf, static_cast<uint8_t>(args.size()))});
}
Bytes EagerChoose(std::initializer_list<Bytes> args) {
    Bytes out;
    for (const Bytes& a : args) {
        out = Cat({out, a});
    }
    return Cat({out, FuncVar(kFunctionChoose, static_cast<uint8_t>(args.size()))});
}

//===-- What a value is, as text -----------------------------------------------===//

std::string Describe(const FormulaValue& v, const CSSBook* book) {
    // Gives each kind its own spelling so that tests can compare strings: a text starts with a
    // quote, so '5 is not 5, an error shows its code, and references show the sheet index with
    // 0-based rows and columns. References are not followed, so "cell 0:0,0" says nothing about
    // the cell's contents.
    std::ostringstream out;
    auto sheetNo = [&](const CSSSheet* s) { return s ? std::to_string(s->GetIndex()) : std::string("null"); };
    CSSRange r;
    switch (v.GetTag()) {
    case kTagBlank:
        return "blank";
    case kTagNumber:
        // A stream prints six significant digits by default, so close numbers can look the same.
        // The test with random arithmetic therefore compares the bits.
        out << v.GetNumber();
        return out.str();
    case kTagShortText:
    case kTagPooledText:
        return std::string("'") + v.TextPtr();
    case kTagLogical:
        return v.GetLogical() ? "TRUE" : "FALSE";
    case kTagError:
        return "#" + std::to_string(v.GetErrorCode());
    case kTagCellRef:
        v.GetRange(r);
        out << "cell " << sheetNo(v.GetSheet()) << ":" << r.firstRow << "," << r.firstCol;
        return out.str();
    case kTagAreaRef:
        v.GetRange(r);
        out << "area " << sheetNo(v.GetSheet()) << ":" << r.firstRow << "," << r.firstCol << ".." << r.lastRow
            << "," << r.lastCol;
        return out.str();
    case kTagAreaList:
        out << "list " << sheetNo(v.GetSheet()) << " of " << v.GetAreaList()->GetCount();
        return out.str();
    case kTagRef3D: {
        CSSBook* b = nullptr;
        CSSRange3D r3;
        v.GetRef3D(b, r3);
        out << "3d " << (b == book ? "book" : "other") << " " << r3.firstSheet << ".." << r3.lastSheet << ":"
            << r3.firstRow << "," << r3.firstCol;
        return out.str();
    }
    }
    return "?";
}

//===-- Names for the tests ----------------------------------------------------===//

/// A defined name as far as evaluation sees it: a definition, or none.
class TestName final : public PooledRecord {
public:
    explicit TestName(const Bytes& tokens) {
        // Empty tokens leave the formula null, which is how the tests make a name that exists but
        // has no definition.
        if (!tokens.empty()) {
            m_formula.reset(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
            m_formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
        }
    }
    CompiledFormula* Formula() const { return m_formula.get(); }

private:
    CompiledFormulaPtr m_formula;
};

/// Definitions read so far, and the name whose read throws (0: none).
int g_namesRead = 0;
// Compared by address and not followed. It has to be cleared again before the same name can be
// evaluated normally.
const PooledRecord* g_throwingName = nullptr;

CompiledFormula* ReadTestName(PooledRecord& name) {
    // Counted before the throw, so a read that fails is counted too. The tests of IF and CHOOSE
    // use the counter to see which branches ran.
    ++g_namesRead;
    if (&name == g_throwingName) {
        ThrowMemoryException();
    }
    // The cast relies on the name being a TestName, which holds for the records that AddName puts
    // into the book.
    return static_cast<TestName&>(name).Formula();
}

// Gives each test a book of three sheets and a reader for names made from tokens. Stack and
// contexts are shared by the whole program, so TearDown checks that a test left no context open
// and no value on the stack; a leftover would otherwise disturb a later test.
class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgramServices();
        // The reader must be in place before a formula uses a name, and TearDown takes it out
        // again before the book is released.
        SetNameDefinitionReader(ReadTestName);
        g_namesRead = 0;
        g_throwingName = nullptr;
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        ASSERT_EQ(0, m_book->SetSheetCount(3));
        // Starts with the links marked as resolved, so that a test sees the flag set only when it
        // has set it itself.
        linksDirty = false;
    }
    void TearDown() override {
        SetNameDefinitionReader(nullptr);
        m_book->Release(false);
        EXPECT_EQ(nullptr, EvalContext::Innermost());
        // -1 is the top of an empty stack. The same value serves as the starting level in the
        // tests that evaluate without an outer formula.
        EXPECT_EQ(-1, EvalValueStack::Instance().Top());
    }

    CSSSheet& Sheet(int i = 0) { return *m_book->GetSheet(i); }
    void SetNumber(int row, int col, double v, int sheet = 0) {
        // GetConstantCell creates the cell if it is not there yet. Calling it and setting nothing
        // therefore makes an existing cell without a value, which some tests need.
        Sheet(sheet).GetConstantCell(row, col)->SetNumber(v);
    }
    void SetText(int row, int col, const char* t, int sheet = 0) {
        Sheet(sheet).GetConstantCell(row, col)->SetText(t);
    }
    /// Adds a name; its 1-based index.
    uint16_t AddName(const Bytes& definition) {
        *m_book->Names().Append() = new TestName(definition);
        // The size after appending is the 1-based index of the new name. Tests that write an index
        // as a plain number depend on the order in which they add their names.
        return static_cast<uint16_t>(m_book->Names().GetSize());
    }

    /// Evaluates `tokens` as a formula of Sheet1 standing at (row, col), checking that
    /// the stack top is back where it was.
    std::string Eval(const Bytes& tokens, int row = 0, int col = 0) {
        EvalValueStack& stack = EvalValueStack::Instance();
        const int top = stack.Top();
        EvalContextScope scope;
        // Row and column set the position of the formula. Relative references are measured from it
        // and areas are met with it, so the same tokens can give different values at another
        // position.
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, row, col);
        FormulaValue& result = EvaluateTokens(scope.Context(), tokens.data(), tokens.size());
        EXPECT_EQ(top, stack.Top());
        EXPECT_EQ(&stack.At(top + 1), &result) << "the result lies just above the top";
        // The result lies in a slot above the stack top, which the next evaluation may use again.
        // It has to be turned into text first and then released by hand, because the stack no
        // longer counts it.
        const std::string text = Describe(result, m_book);
        result.Release();
        return text;
    }

    CSSBook* m_book = nullptr;
};

//===-- The evaluation table ---------------------------------------------------===//

TEST_F(InterpreterTest, EvaluatesTheTokensOfEachKind) {
    SetNumber(0, 2, 5);    // C1
    SetText(0, 3, "3");    // D1
    SetText(0, 4, "x");    // E1
    // The one number in an A1 cell: "=Sheet2!A1+1" gives 8 from it, and the sum over Sheet1 to
    // Sheet3 finds this 7 and two missing cells.
    SetNumber(0, 0, 7, 1); // Sheet2!A1
    // Two of these joined would have 400 characters, and the result is cut to the 255 a value can
    // hold.
    const std::string a200(200, 'a');
    struct Case {
        const char* what;
        Bytes tokens;
        std::string expected;
    } const cases[] = {
        {"=1/0", Binary(Int(1), Int(0), ptgDiv), "#2"},
        {"=(-8)^(1/3)", Binary(Cat({Int(8), Op(ptgUminus)}), Binary(Int(1), Int(3), ptgDiv), ptgPower), "#6"},
        {"=2^-1", Binary(Int(2), Cat({Int(1), Op(ptgUminus)}), ptgPower), "0.5"},
        {"=-2^2", Binary(Cat({Int(2), Op(ptgUminus)}), Int(2), ptgPower), "4"},
        {"=10^-400 underflows to 0", Binary(Int(10), Cat({Int(400), Op(ptgUminus)}), ptgPower), "0"},
        {"=10^400 overflows", Binary(Int(10), Int(400), ptgPower), "#6"},
        {"=50%", Cat({Int(50), Op(ptgPercent)}), "0.5"},
        {"=\"a\"&\"b\"", Binary(Str("a"), Str("b"), ptgConcat), "'ab"},
        {"=text200&text200", Binary(Str(a200.c_str()), Str(a200.c_str()), ptgConcat),
         "'" + std::string(255, 'a')},
        {"=A1+B1 empty", Binary(Ref(0, 0), Ref(0, 1), ptgAdd), "0"},
        {"=D1+C1 text 3", Binary(Ref(0, 3), Ref(0, 2), ptgAdd), "8"},
        {"=C1*2 fast path", Binary(Ref(0, 2), Int(2), ptgMul), "10"},
        {"=E1-1 text x", Binary(Ref(0, 4), Int(1), ptgSub), "#3"},
        {"=#N/A+#DIV/0!", Binary(Err(42), Err(7), ptgAdd), "#7"},
        {"=\"a\"<\"B\"", Binary(Str("a"), Str("B"), ptgLT), "TRUE"},
        {"=2>=3", Binary(Int(2), Int(3), ptgGE), "FALSE"},
        {"=1<>#REF!", Binary(Int(1), Err(23), ptgNE), "#4"},
        {"=TRUE", Bool(true), "TRUE"},
        {"=1.5", Num(1.5), "1.5"},
        {"missing argument", Cat({Int(1), {ptgMissArg}, FuncVar(kFunctionSum, 2)}), "#3"},
        {"=(A1)", Cat({Ref(0, 0), Op(ptgParen)}), "cell 0:0,0"},
        {"=A1:B2 B2:C3", Binary(AbsArea(0, 0, 1, 1), AbsArea(1, 1, 2, 2), ptgIsect), "area 0:1,1..1,1"},
        {"=A1:B2 D4:E5", Binary(AbsArea(0, 0, 1, 1), AbsArea(3, 3, 4, 4), ptgIsect), "#1"},
        {"=1 A1:B2", Binary(Int(1), AbsArea(0, 0, 1, 1), ptgIsect), "#3"},
        {"=#N/A A1:B2", Binary(Err(42), AbsArea(0, 0, 1, 1), ptgIsect), "#7"},
        {"=A1:B2:C3", Binary(AbsArea(0, 0, 1, 1), Ref(2, 2), ptgRange), "area 0:0,0..2,2"},
        {"=(A1,C3)", Binary(Ref(0, 0), Ref(2, 2), ptgUnion), "list 0 of 2"},
        {"=(1,C3)", Binary(Int(1), Ref(2, 2), ptgUnion), "#3"},
        {"=Sheet1:Sheet3!A1", Ref3dSpan(0, 2, 0, 0), "3d book 0..2:0,0"},
        {"=Sheet2:Sheet2!A1", Ref3dSpan(1, 1, 0, 0), "cell 1:0,0"},
        {"=Sheet2!A1+1", Binary(Ref3dSpan(1, 1, 0, 0), Int(1), ptgAdd), "8"},
        {"a sheet past the book", Ref3dSpan(1, 300, 0, 0), "#4"},
        {"a link that resolves to nothing",
         Cat({{ptgRef3d}, Word(1), Bytes(8, 0), Word(1), Word(1), Word(0), {0}}), "#4"},
        {"=#REF!A1", Cat({{ptgRefErr}, Bytes(3, 0)}), "#4"},
        {"=SUM(A1:C1,1,TRUE)", Sum({AbsArea(0, 0, 0, 2), Int(1), Bool(true)}), "7"},
        {"=SUM(Sheet1:Sheet3!A1)", Sum({Ref3dSpan(0, 2, 0, 0)}), "7"},
        {"attribute sum", Cat({AbsArea(0, 0, 0, 2), Attr(kAttrSum, 0)}), "5"},
        {"volatile attribute", Cat({Attr(kAttrVolatile, 0), Int(3)}), "3"},
        {"=TRUE()", Func(kFunctionTrue), "TRUE"},
        {"array token", Cat({{ptgArray}, Bytes(7, 0)}), "#8"},
        {"expression token", Cat({{ptgExp}, Bytes(4, 0)}), "#8"},
        {"function 347", Cat({{ptgFuncVar, 1}, Word(347)}), "#8"},
        {"SUM with 31 arguments", FuncVar(kFunctionSum, 31), "#8"},
        {"an operator without operands", Op(ptgAdd), "#8"},
        {"two values left", Cat({Int(1), Int(2)}), "#8"},
    };
    // The tokens fix the order of the steps: "=-2^2" negates first and gives (-2)^2 = 4. An
    // operand text is converted, so D1+C1 is 3 + 5 = 8, and SUM(A1:C1,1,TRUE) is 5 + 1 + 1 = 7
    // with A1 and B1 empty. Streams that are malformed or cannot be evaluated end in "#8", the
    // code of #FORMULA!, and still leave one value.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Eval(c.tokens)) << c.what;
    }
}

TEST_F(InterpreterTest, ArithmeticOfNumbersAndCellsGivesWhatTheFullRunGives) {
    // Arithmetic of cells and constants runs on doubles unless the tokens' references
    // are heard, which the full run alone reports: random formulas over cells of
    // every kind must give the same value, to the bit, both ways.
    const double numbers[] = {0.0, -0.0, 1.0, -2.5, 3.0, 1e308, -1e308, 4.9e-324, 1e-300, 0.1, 7.0};
    // Fills A1 to K1 with numbers on which two ways of calculating could differ: both zeros, the
    // smallest denormal, and plus and minus 1e308, where adding one to itself overflows.
    for (int column = 0; column < 11; ++column)
        SetNumber(0, column, numbers[column]);
    SetText(1, 0, "3");
    SetText(1, 1, "x");
    Sheet().GetConstantCell(1, 2); // a cell without value; D2 has no cell at all
    Sheet().GetConstantCell(1, 4)->SetLogical(true);
    // A cell takes the file byte of the error, so 7 is #DIV/0! and not #N/A, whose internal code
    // is 7.
    Sheet().GetConstantCell(1, 5)->SetError(7);
    // The fixed seed repeats the same formulas on each run of one build, so a reported formula
    // number can be looked up again. Another compiler may build others, since C++ leaves open
    // which of the two operand calls inside Binary runs first.
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::function<Bytes(int)> operand = [&](int depth) -> Bytes {
        // Below depth 3 just the four kinds without operands are left, which ends the recursion.
        // Kinds 6 and 7 both fall into the default case, so a binary operator is as likely as the
        // two unary cases together.
        const int kind = pick(depth > 3 ? 4 : 8);
        switch (kind) {
        case 0:
            return Ref(0, static_cast<uint8_t>(pick(11)));
        case 1:
            // Six columns of row 2 cover the other kinds, among them a blank cell and D2, which
            // does not exist.
            return Ref(1, static_cast<uint8_t>(pick(6)));
        case 2:
            return Int(static_cast<uint16_t>(pick(3)));
        case 3:
            return Num(numbers[pick(11)]);
        case 4:
            return Cat({operand(depth + 1), Op(pick(2) ? ptgUminus : ptgPercent)});
        case 5:
            return Cat({operand(depth + 1), Op(ptgParen)});
        default: {
            const uint8_t ops[] = {ptgAdd, ptgSub, ptgMul, ptgDiv};
            return Binary(operand(depth + 1), operand(depth + 1), ops[pick(4)]);
        }
        }
    };
    auto evaluate = [&](const Bytes& tokens, bool heard) {
        // The setting is shared by the whole program, so the previous state is put back once the
        // value has been taken.
        const bool previous = SetTokenReferencesHeard(heard);
        EvalContextScope scope;
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, 0, 0);
        FormulaValue& slot = EvaluateTokens(scope.Context(), tokens.data(), tokens.size());
        FormulaValue result;
        // The value has to leave its stack slot before the scope closes, because the second
        // evaluation uses the same slot and would overwrite the first result.
        result.MoveFrom(slot);
        SetTokenReferencesHeard(previous);
        return result;
    };
    for (int formula = 0; formula < 3000; ++formula) {
        const Bytes tokens = operand(0);
        // With nobody listening to references the short way on doubles may be taken, while the
        // second call forces the full run. The full run is the measure for both kind and value.
        const FormulaValue alone = evaluate(tokens, false);
        const FormulaValue full = evaluate(tokens, true);
        ASSERT_EQ(full.GetTag(), alone.GetTag()) << formula;
        if (full.IsNumber()) {
            const double a = alone.GetNumber();
            const double b = full.GetNumber();
            // Comparing bytes tells -0.0 from 0.0, which == would call equal, and shows a
            // difference in the last bit that the printed numbers would hide.
            ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << formula << ": " << a << " against " << b;
        } else {
            ASSERT_EQ(Describe(full, m_book), Describe(alone, m_book)) << formula;
        }
    }
}

TEST_F(InterpreterTest, OffsetReferencesAreMeasuredFromTheContextsBase) {
    // One row up and one column left of the evaluation position, wrapping at the edges.
    EXPECT_EQ("cell 0:3,1", Eval(RefN(-1, -1), 4, 2));
    // Row 0 minus 1 becomes 16383 and column 0 minus 1 becomes 255: offsets wrap around within 14
    // bits for rows and 8 bits for columns and do not give an error.
    EXPECT_EQ("cell 0:16383,255", Eval(RefN(-1, -1), 0, 0));
    // Plain references ignore their relative bits.
    EXPECT_EQ("cell 0:2,1", Eval(Ref(2, 1), 9, 9));
}

TEST_F(InterpreterTest, AnAreaMeetsTheCellBeingEvaluated) {
    SetNumber(2, 0, 9); // A3
    // Addition needs a single value, so the area is narrowed to the cell in the formula's own row.
    // At row 2 that is A3, and 9 + 0 = 9; row 7 lies outside rows 0 to 4, so no cell is left and
    // the result is #VALUE!.
    const Bytes areaPlusZero = Binary(AbsArea(0, 0, 4, 0), Int(0), ptgAdd);
    EXPECT_EQ("9", Eval(areaPlusZero, 2, 3)) << "=A1:A5+0 in row 3";
    EXPECT_EQ("#3", Eval(areaPlusZero, 7, 3)) << "below the area";
    // After Eval its context is gone, and the position reads as (-1,-1). Code that asks for the
    // current cell must expect this answer outside an evaluation.
    EXPECT_EQ(CellRef(-1, -1).GetWord(), GetContextCell().GetWord()) << "nothing is being evaluated";
}

TEST_F(InterpreterTest, SheetTokensPointReferencesElsewhereUntilTheEndSheetToken) {
    SetNumber(0, 0, 3);
    // Redirects the references that follow it through link 1, which this book does not have. The
    // zero bytes fill the operand up to its fixed length of ten.
    const Bytes sheet = Cat({{ptgSheet}, Bytes(6, 0), Word(1), Bytes(2, 0)});
    const Bytes endSheet = Cat({{ptgEndSheet}, Bytes(4, 0)});
    // A link that resolves to no sheet: its references have none.
    EXPECT_EQ("#4", Eval(Cat({sheet, Binary(Ref(0, 0), Int(1), ptgAdd), endSheet})));
    // Here the end token comes before the reference, so A1 is read from the formula's own sheet
    // again and 3 + 1 gives 4.
    EXPECT_EQ("4", Eval(Cat({sheet, endSheet, Binary(Ref(0, 0), Int(1), ptgAdd)})));
}

TEST_F(InterpreterTest, SumAddsTheNumbersOfExistingCellsAndStopsAtAnError) {
    SetNumber(0, 0, 1);
    SetText(1, 0, "2");            // a text cell in a range is passed over
    Sheet().GetConstantCell(2, 0); // so is a blank one
    SetNumber(3, 0, 4);
    Sheet().GetConstantCell(0, 1)->SetError(42); // B1 #N/A
    // The range reaches to row 10, though cells exist in four rows only: 1 + 4 = 5, with the text,
    // the blank cell and the missing cells left out.
    EXPECT_EQ("5", Eval(Sum({AbsArea(0, 0, 9, 0)})));
    EXPECT_EQ("5", Eval(Sum({Binary(Ref(0, 0), Ref(3, 0), ptgUnion)})));
    // The wider range also takes in B1, and a single error there decides the whole sum, unlike a
    // text, which is passed over.
    EXPECT_EQ("#7", Eval(Sum({AbsArea(0, 0, 3, 1)})));
    // A text written as an argument is an error even when it looks like a number, while the same
    // "2" in a cell of a range is skipped.
    EXPECT_EQ("#3", Eval(Sum({Int(1), Str("2")}))) << "a typed text";
    EXPECT_EQ("#2", Eval(Sum({Err(7), Err(42)}))) << "the leftmost error";
}

//===-- IF and CHOOSE ----------------------------------------------------------===//

TEST_F(InterpreterTest, AttributeTokensEvaluateOnlyTheChosenBranch) {
    // Names count how often they are evaluated.
    const uint16_t one = AddName(Int(1));
    // The names serve as probes: each evaluation of one raises g_namesRead, so a branch that was
    // computed and thrown away can be seen even if the final value is right.
    const uint16_t two = AddName(Int(2));
    struct Case {
        const char* what;
        Bytes tokens;
        std::string expected;
        int namesRead;
    } const cases[] = {
        {"=IF(1>2,one)", If(Binary(Int(1), Int(2), ptgGT), Name(one)), "FALSE", 0},
        {"=IF(2>1,one)", If(Binary(Int(2), Int(1), ptgGT), Name(one)), "1", 1},
        {"=IF(FALSE,one,two)", If(Bool(false), Name(one), Name(two)), "2", 1},
        {"=IF(#N/A,one,two)", If(Err(42), Name(one), Name(two)), "#7", 0},
        {"=IF(\"x\",one,two)", If(Str("x"), Name(one), Name(two)), "#3", 0},
        {"=CHOOSE(2,one,two,one)", Choose(Int(2), {Name(one), Name(two), Name(one)}), "2", 1},
        {"=CHOOSE(3,one,two)", Choose(Int(3), {Name(one), Name(two)}), "#3", 0},
        {"=CHOOSE(0,one,two)", Choose(Int(0), {Name(one), Name(two)}), "#3", 0},
        {"=CHOOSE(#DIV/0!,one)", Choose(Err(7), {Name(one)}), "#2", 0},
        {"=IF(TRUE,CHOOSE(1,IF(FALSE,one)),two)",
         If(Bool(true), Choose(Int(1), {If(Bool(false), Name(one))}), Name(two)), "FALSE", 0},
        {"=1+IF(FALSE,one,two)*3",
         Binary(Int(1), Binary(If(Bool(false), Name(one), Name(two)), Int(3), ptgMul), ptgAdd), "7", 1},
    };
    for (const Case& c : cases) {
        // The tokens have to pass the verifier first, so that a wrong value points at the
        // evaluation and not at a badly built stream.
        ASSERT_TRUE(Verify(c.tokens).Ok()) << c.what;
        // Reset per case, so the count belongs to one formula: "=1+IF(FALSE,one,two)*3" reads one
        // name and gives 1 + 2 * 3 = 7. A condition that is an error, or an index outside the
        // choices, reads none.
        g_namesRead = 0;
        EXPECT_EQ(c.expected, Eval(c.tokens)) << c.what;
        EXPECT_EQ(c.namesRead, g_namesRead) << c.what;
    }
}

TEST_F(InterpreterTest, IfAndChooseWithoutAttributeTokensChooseAmongTheirArguments) {
    SetNumber(0, 0, 4); // A1
    struct Case {
        const char* what;
        Bytes tokens;
        std::string expected;
    } const cases[] = {
        {"=IF(1>2,1)", EagerIf({Binary(Int(1), Int(2), ptgGT), Int(1)}), "FALSE"},
        {"=IF(2>1,1)", EagerIf({Binary(Int(2), Int(1), ptgGT), Int(1)}), "1"},
        {"=IF(0,1,2)", EagerIf({Int(0), Int(1), Int(2)}), "2"},
        {"=IF(#N/A,1,2)", EagerIf({Err(42), Int(1), Int(2)}), "#7"},
        {"=IF(1,A1)", EagerIf({Int(1), Ref(0, 0)}), "cell 0:0,0"},
        {"=IF(A1,2,3)+1", Binary(EagerIf({Ref(0, 0), Int(2), Int(3)}), Int(1), ptgAdd), "3"},
        {"=CHOOSE(2,\"a\",\"b\")", EagerChoose({Int(2), Str("a"), Str("b")}), "'b"},
        {"=CHOOSE(3,1,2)", EagerChoose({Int(3), Int(1), Int(2)}), "#3"},
        {"=CHOOSE(0,1,2)", EagerChoose({Int(0), Int(1), Int(2)}), "#3"},
        {"=CHOOSE(\"x\",1)", EagerChoose({Str("x"), Int(1)}), "#3"},
        {"=10+CHOOSE(1,5,6)", Binary(Int(10), EagerChoose({Int(1), Int(5), Int(6)}), ptgAdd), "15"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Verify(c.tokens).Ok()) << c.what;
        // The unused arguments must disappear from the stack and leave the values below untouched:
        // in "=10+CHOOSE(1,5,6)" the 10 waits under three arguments and meets the chosen 5. A
        // chosen reference stays a reference, so IF(1,A1) gives the cell and not its 4.
        EXPECT_EQ(c.expected, Eval(c.tokens)) << c.what;
    }
}

//===-- Depths and the stack's bounds -----------------------------------------===//

/// 1+(1+(1+...)) with `depth` values on the stack at its deepest.
Bytes Nested(int depth) {
    Bytes out;
    // Pushes all ones before the first addition, so the stack really reaches `depth` values. The
    // additions then number one fewer, and the result equals `depth`.
    for (int i = 0; i < depth; ++i) {
        out = Cat({out, Int(1)});
    }
    for (int i = 1; i < depth; ++i) {
        out = Cat({out, Op(ptgAdd)});
    }
    return out;
}

TEST_F(InterpreterTest, AFormulaMayFillTheStackButNotPassIt) {
    // 100 values is exactly what the stack takes; one more is refused with #FORMULA!. A change of
    // that limit has to be followed here and in the test of nested names.
    EXPECT_EQ("100", Eval(Nested(100)));
    EXPECT_EQ("#8", Eval(Nested(101)));
    EXPECT_EQ("3", Eval(Binary(Int(1), Int(2), ptgAdd))) << "nothing of the failed formula stays";
}

TEST_F(InterpreterTest, ACallAtTheBottomOfTheStackFindsNoSlotBelowIt) {
    // An unusable index on an empty stack: the lazy CHOOSE keeps the one value there,
    // and a CHOOSE call reached plainly with too few values is refused, not run on
    // slots below the formula.
    EXPECT_EQ("#3", Eval(Choose(Int(3), {Int(1), Int(2)})));
    EXPECT_EQ("#8", Eval(FuncVar(kFunctionChoose, 3)));
    // One value is there, but the call claims two. Counting from the top without a check would
    // reach a slot that does not belong to this formula.
    EXPECT_EQ("#8", Eval(Cat({Int(1), FuncVar(kFunctionIf, 2)})));
}

TEST_F(InterpreterTest, NestedEvaluationsAreCappedInsteadOfOverflowing) {
    // A chain of names, each naming the next: far deeper than any stack of values.
    const int chain = 400;
    // Name i refers to name i + 1, and the last one, number 400, holds the 5. The plain indexes
    // work because no other names have been added to this book.
    for (int i = 1; i < chain; ++i) {
        AddName(Name(static_cast<uint16_t>(i + 1)));
    }
    AddName(Int(5));
    // Following all 400 names would nest as many evaluations, so the limit answers with #FORMULA!
    // and the program's own stack does not run out. Starting at name 350 needs 51 nested names and
    // still reaches the 5.
    EXPECT_EQ("#8", Eval(Name(1)));
    EXPECT_EQ("5", Eval(Name(static_cast<uint16_t>(chain - 50))));
    // A stack full of values, then a name: refused before the name runs; one slot
    // fewer and its result has a slot.
    const uint16_t five = static_cast<uint16_t>(chain);
    auto values = [](int n) {
        Bytes out;
        for (int i = 0; i < n; ++i) {
            out = Cat({out, Int(1)});
        }
        return out;
    };
    // Round brackets matter here: they make n bytes that each hold ptgAdd, while braces would make
    // a list of two bytes.
    auto adds = [](int n) { return Bytes(static_cast<size_t>(n), ptgAdd); };
    EXPECT_EQ("#8", Eval(Cat({values(100), Name(five), adds(100)})));
    // 99 ones and the name's 5 make 104. The name's result takes the last slot, number 100, which
    // in the line before was already filled.
    EXPECT_EQ("104", Eval(Cat({values(99), Name(five), adds(99)})));
}

TEST_F(InterpreterTest, ANameReferringToItselfGivesNameError) {
    // The first name added has index 1, so it names itself. The next two use 3 and 2 for each
    // other in the same way; adding a name before them would break both cycles.
    const uint16_t self = AddName(Name(1));
    const uint16_t a = AddName(Binary(Int(1), Name(3), ptgAdd)); // a = 1 + b
    const uint16_t b = AddName(Binary(Int(1), Name(2), ptgAdd)); // b = 1 + a
    // A name without a definition, one that refers to itself and an index past the last name all
    // end in the same #NAME? error, "#5".
    const uint16_t undefined = AddName({});
    EXPECT_EQ("#5", Eval(Name(self)));
    EXPECT_EQ("#5", Eval(Name(a)));
    EXPECT_EQ("#5", Eval(Name(b)));
    EXPECT_EQ("#5", Eval(Name(undefined)));
    EXPECT_EQ("#5", Eval(Name(99))) << "no such name";
    // The same name twice side by side is no cycle.
    const uint16_t two = AddName(Int(2));
    // The mark that detects cycles must be taken off as soon as the name's value is known; if it
    // stayed until the end of the formula, the second use would give #NAME? and not 2 + 2 = 4.
    EXPECT_EQ("4", Eval(Binary(Name(two), Name(two), ptgAdd)));
}

TEST_F(InterpreterTest, ARelativeNameEvaluatesAgainstTheCellThatUsesIt) {
    SetNumber(4, 1, 42); // B5
    // "The cell to the left", as a name defined relative to its owner's cell.
    const uint16_t left = AddName(RefN(0, -1));
    const Bytes uses = Name(left);
    FormulaCell* cell = FormulaCell::New(uses.data(), static_cast<uint16_t>(uses.size()), false, false);
    // The position must be set before the evaluation: the name's offset of one column to the left
    // is measured from the cell that uses it, so (4,2) leads to (4,1).
    cell->SetPosition(&Sheet(), 4, 2); // C5
    {
        // As recalculation does: a context for the book, pointed at the cell.
        EvalContextScope scope;
        scope.PushForBook(m_book);
        FormulaValue& result = EvalContext::EvaluateCell(scope.Context(), *cell);
        EXPECT_EQ("cell 0:4,1", Describe(result, m_book));
        // The result is still a reference to B5; Deref replaces it in the same slot by the cell's
        // value, so the second description reads 42.
        EXPECT_TRUE(result.Deref());
        EXPECT_EQ("42", Describe(result, m_book));
        result.Release();
        // The cell's own position is what areas meet while it is evaluated.
        EXPECT_EQ(CellRef(4, 2).GetWord(), scope.Context().EvaluationCell().GetWord());
    }
    // Deleted after the scope has closed, because until then the context is still pointed at this
    // cell.
    delete cell;
}

//===-- Links, exceptions ------------------------------------------------------===//

TEST_F(InterpreterTest, TheOutermostEvaluationResolvesDirtyLinksFirst) {
    linksDirty = true;
    // The formula is a plain number and uses no link, so a cleared flag shows that the outermost
    // evaluation resolves links whatever its tokens are.
    EXPECT_EQ("1", Eval(Int(1)));
    EXPECT_FALSE(linksDirty);
}

TEST_F(InterpreterTest, AnExceptionLeavesStackContextsAndBusyNamesAsTheyWere) {
    const uint16_t outer = AddName(Binary(Int(1), Name(2), ptgAdd)); // outer = 1 + inner
    const uint16_t inner = AddName(Int(2));
    g_throwingName = DefinedNameAt(*m_book, inner);
    EvalValueStack& stack = EvalValueStack::Instance();
    // At the moment of the throw the 7 is on the stack, `outer` is being evaluated and its own 1
    // is pushed as well, so there is something to undo at each level.
    const Bytes tokens = Cat({Int(7), Name(outer), Op(ptgAdd)});
    {
        EvalContextScope scope;
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, 0, 0);
        EvalContext* const innermost = EvalContext::Innermost();
        // Calls EvaluateTokens directly, because Eval would have closed its own context before the
        // innermost context could be compared with the one from before.
        EXPECT_THROW(EvaluateTokens(scope.Context(), tokens.data(), tokens.size()), CSSMemoryException);
        EXPECT_EQ(-1, stack.Top());
        EXPECT_EQ(innermost, EvalContext::Innermost());
        EXPECT_TRUE(stack.At(0).IsBlank()) << "the pushed 7 is released";
    }
    g_throwingName = nullptr;
    // 7 + (1 + 2) = 10. Had the throw left `outer` marked as being evaluated, the name would look
    // like a cycle and the result would be "#5".
    EXPECT_EQ("10", Eval(tokens)) << "outer is no longer marked busy";
}

TEST_F(InterpreterTest, AFailedCopyOfACellsTextLosesNothing) {
    // 40 characters do not fit into a short text, so copying the cell's value and joining the
    // texts need memory from the pool.
    const std::string longText(40, 'q');
    SetText(0, 0, longText.c_str());
    const Bytes tokens = Binary(Ref(0, 0), Str("!"), ptgConcat);
    EvalValueStack& stack = EvalValueStack::Instance();
    for (long allowed = 0;; ++allowed) {
        // Each round lets one more allocation through until the formula succeeds. The limit of 20
        // ends the test if a failure repeats for another reason, which would otherwise keep the
        // loop running for ever.
        ASSERT_LT(allowed, 20) << "the evaluation never succeeded";
        bool threw = false;
        std::string result;
        {
            // The failure ends with this block, so the checks after it run with a pool that works
            // again.
            ScopedPoolFailure failure(allowed);
            try {
                result = Eval(tokens);
            } catch (const CSSMemoryException&) {
                threw = true;
            }
        }
        EXPECT_EQ(-1, stack.Top());
        EXPECT_EQ(nullptr, EvalContext::Innermost());
        // The evaluation has to work on a copy: after a failure at whichever step, the cell must
        // still own its full text.
        EXPECT_EQ(longText, Sheet().CellAt(0, 0)->Value().TextPtr());
        // A lack of memory may come out as an exception or as an error value "#7"; both count as a
        // failed round. Another result must be the complete text, so a shortened one is caught.
        if (!threw && result != "#7") {
            EXPECT_EQ("'" + longText + "!", result);
            break;
        }
    }
}

//===-- Robustness -------------------------------------------------------------===//

/// Readable memory that ends where an inaccessible page begins.
class GuardedPage {
public:
    // Takes two pages in one block and shuts the second, so that the first byte behind the first
    // page cannot be read. If either step fails, m_ready stays false and the test must stop before
    // it calls Place.
    GuardedPage() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_pageSize = info.dwPageSize;
        m_base = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, 2 * m_pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        m_ready = m_base != nullptr && VirtualProtect(m_base + m_pageSize, m_pageSize, PAGE_NOACCESS, &old);
    }
    ~GuardedPage() {
        if (m_base != nullptr) {
            // With MEM_RELEASE Windows requires the size 0 and the address that VirtualAlloc
            // returned; both pages go together.
            VirtualFree(m_base, 0, MEM_RELEASE);
        }
    }
    bool Ready() const { return m_ready; }
    const uint8_t* Place(const Bytes& bytes) {
        // Puts the last byte directly before the closed page, so reading even one byte too many
        // faults. The bytes must fit in one page, and the returned pointer serves just until the
        // next Place writes over them.
        uint8_t* at = m_base + m_pageSize - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    uint8_t* m_base = nullptr;
    size_t m_pageSize = 0;
    bool m_ready = false;
};

/// True when a verified stream holds a token that ends evaluation with #FORMULA!
/// (ptgExp, ptgTbl, ptgArray: formulas of other cells and arrays).
bool EndsEvaluation(const uint8_t* p, size_t length) {
    // Goes from token to token and does not search the bytes, because an operand may contain the
    // same value as one of these tokens. It reads operands without a check of its own, so the
    // stream must have been verified first.
    for (size_t pos = 0; pos < length;) {
        const uint8_t mapped = MapTokenClass(p[pos]);
        if (mapped == ptgExp || mapped == ptgTbl || mapped == ptgArray) {
            return true;
        }
        pos += 1 + TokenOperandLength(mapped, p + pos + 1);
    }
    return false;
}

TEST_F(InterpreterTest, DamagedTokenStreamsAreRefusedOrEvaluateToAValue) {
    SetNumber(0, 0, 2);
    const uint16_t name = AddName(Int(3));
    const std::vector<Bytes> good = {
        If(Binary(Ref(0, 0), Int(1), ptgGT), Str("big"), Str("small")),
        Choose(Ref(0, 0), {Int(1), Binary(Name(name), Int(2), ptgMul), Ref3dSpan(1, 1, 0, 0)}),
        Sum({AbsArea(0, 0, 2, 0), Ref3dSpan(0, 2, 0, 0), Num(7.5)}),
        EagerIf(
            {Binary(Sum({Ref(0, 0)}), Int(2), ptgGT), EagerChoose({Ref(0, 0), Int(10), Int(20)}), Int(0)}),
        Binary(Binary(AbsArea(0, 0, 1, 1), AbsArea(1, 1, 2, 2), ptgIsect), Str("u"), ptgConcat),
    };
    GuardedPage page;
    ASSERT_TRUE(page.Ready());
    std::mt19937 random(20261227);
    int accepted = 0;
    int refused = 0;
    auto run = [&](const Bytes& tokens) {
        // An empty stream would start on the closed page itself, so there is nothing to place or
        // to read.
        if (tokens.empty()) {
            return;
        }
        const uint8_t* at = page.Place(tokens);
        // The verifier is given the guarded copy as well, so it too faults if it looks past the
        // last token.
        const bool ok = VerifyFormulaTokens(at, tokens.size(), TestLimits()).Ok();
        (ok ? accepted : refused) += 1;
        // Verified or not, the interpreter reads nothing past the tokens (the guard
        // page would fault) and leaves one value with the stack as it was.
        EvalContextScope scope;
        scope.Push(m_book, &Sheet(), &Sheet().ExternLinks(), nullptr, 0, 0);
        FormulaValue& result = EvaluateTokens(scope.Context(), at, tokens.size());
        EXPECT_EQ(-1, EvalValueStack::Instance().Top());
        // The stronger promise holds for verified streams alone: they must not end in #FORMULA!,
        // except where a token for another cell's formula or an array asks for it. Refused streams
        // may give any value.
        if (ok && !EndsEvaluation(at, tokens.size())) {
            std::string bytes;
            for (uint8_t b : tokens) {
                bytes += std::to_string(b) + " ";
            }
            EXPECT_NE(kErrorFormula, result.GetErrorCode())
                << "a verified formula runs to its end: " << bytes;
        }
        result.Release();
    };
    for (const Bytes& formula : good) {
        ASSERT_TRUE(Verify(formula).Ok());
        // Cuts the formula after each byte, which mostly ends inside an operand. The last round is
        // the whole formula, so at least that one must be accepted.
        for (size_t n = 1; n <= formula.size(); ++n) {
            run(Bytes(formula.begin(), formula.begin() + static_cast<long>(n)));
        }
        for (size_t i = 0; i < formula.size(); ++i) {
            // Changes one byte at a time: all bits flipped, one up, one down, and zero. The
            // neighbours turn a count, length or token into the next possible one, where an error
            // by one would show.
            for (uint8_t v :
                 {uint8_t(formula[i] ^ 0xFF), uint8_t(formula[i] + 1), uint8_t(formula[i] - 1), uint8_t(0)}) {
                Bytes m = formula;
                m[i] = v;
                run(m);
            }
        }
        for (int round = 0; round < 300; ++round) {
            Bytes m = formula;
            // random() % 4 gives 0 to 3, so between one and four bytes change. The same position
            // may be hit twice, or a byte may get its old value back.
            for (int k = 0, changes = 1 + static_cast<int>(random() % 4); k < changes; ++k) {
                m[random() % m.size()] = static_cast<uint8_t>(random());
            }
            run(m);
        }
    }
    // Both counts must be above zero: if the verifier refused everything or accepted everything,
    // the checks in `run` would cover one side only.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

//===-- Formulas of an Excel 95 file written by Gnumeric -----------------------===//


/// The IEEE value of an RK number.
double RkValue(uint32_t rk) {
    // Unlike the numbers written by ToRK, those in a file may use the hundredths flag: 110 * 4 + 3
    // = 443 has both flags set and means 110 / 100 = 1.1.
    double v = 0.0;
    if (rk & 2) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

TEST_F(InterpreterTest, FormulasGnumericWroteWithoutAttributeTokensEvaluateRight) {
    const Bytes stream = ReadBookStream(std::string(ZT_FIXTURE_DIR "/") + "excel95_formulas.xls");
    ASSERT_GT(stream.size(), 4u);
    struct Formula {
        int sheet, row, col;
        Bytes tokens;
    };
    std::vector<Formula> formulas;
    int sheet = -1; // the worksheet whose records follow (the first BOF is the book's)
    // A record is a two-byte type, a two-byte length and then that many bytes. The loop goes on
    // while there is room for a whole header; a shorter rest at the end is ignored.
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = ReadLE16(&stream[at]);
        const size_t length = ReadLE16(&stream[at + 2]);
        // Checked before the contents are touched, so a damaged length stops the test and no later
        // read leaves the stream.
        ASSERT_LE(at + 4 + length, stream.size());
        const uint8_t* r = stream.data() + at + 4;
        // Moves on to the next record before the `continue` lines below can skip the rest of the
        // loop; done later, a skipped record would be read again without end.
        at += 4 + length;
        if (type == 0x0809) { // BOF
            ++sheet;
            continue;
        }
        // Skips what comes before the first worksheet and records too short for row, column and
        // format, which take six bytes. Sheet 0 is the book's own part, so worksheet n is stored
        // as sheet n - 1.
        if (sheet < 1 || length < 6) {
            continue;
        }
        const int row = ReadLE16(r);
        const int col = ReadLE16(r + 2);
        if (type == 0x027E && length >= 10) { // RK
            SetNumber(row, col, RkValue(ReadLE32(r + 6)), sheet - 1);
        } else if (type == 0x00BD) { // MULRK: xf and RK per column
            // Entries of six bytes start at offset 4, and the last two bytes of the record are not
            // an entry, hence the limit length - 2. k = 4 belongs to the first column and k = 10
            // to the next. The length is at least 6 here, so the subtraction cannot wrap.
            for (size_t k = 4; k + 6 <= length - 2; k += 6) {
                SetNumber(row, col + static_cast<int>((k - 4) / 6), RkValue(ReadLE32(r + k + 2)), sheet - 1);
            }
        } else if (type == 0x0203 && length >= 14) { // NUMBER
            SetNumber(row, col, ReadLEDouble(r + 6), sheet - 1);
        } else if (type == 0x0006 && length >= 22) { // FORMULA
            // The token count stands at offset 20 and the tokens follow at 22. The count comes
            // from the file, so it is compared with the record's length before the bytes are
            // copied.
            const size_t count = ReadLE16(r + 20);
            ASSERT_LE(22 + count, length);
            formulas.push_back({sheet - 1, row, col, Bytes(r + 22, r + 22 + count)});
        }
    }
    ASSERT_EQ(11u, formulas.size());

    // What Gnumeric itself computes for them (the functions written so far).
    struct Expected {
        int row;
        const char* formula;
        std::string value;
    } const expected[] = {
        {0, "=IF(A1>1,\"big\",\"small\")", "'small"},
        {1, "=IF(A2,A3)", "cell 0:2,0"},
        {2, "=CHOOSE(A2,\"one\",A3*2,Other!A1)", "6"},
        {3, "=SUM(A1:A3)", "6"},
        {4, "=SUM(A1:A3,Other!A1:B2,7)", "24"},
        {5, "=Other!B2+Other!$A$1", "11"},
        {7, "=IF(SUM(A1:A2)>2,CHOOSE(A1,10,20),IF(A3,1,0))", "10"},
    };
    TokenVerifyLimits limits = TestLimits();
    // The book in the file has two worksheets, the formulas' own and Other, so a reference to a
    // third one would be refused.
    limits.sheetCount = 2;
    for (const Expected& e : expected) {
        const Formula* f = nullptr;
        for (const Formula& each : formulas) {
            // The expected formulas stand in column B of the first worksheet, so row and column 1
            // identify them. Formulas found in the file but not listed above are counted and not
            // evaluated.
            f = each.sheet == 0 && each.row == e.row && each.col == 1 ? &each : f;
        }
        ASSERT_NE(nullptr, f) << e.formula;
        ASSERT_TRUE(VerifyFormulaTokens(f->tokens.data(), f->tokens.size(), limits).Ok()) << e.formula;
        ThreeDOffsetTranslator translator(f->row, f->col);
        ASSERT_EQ(FormulaTranslator::JumpFixResult::SameLength,
                  translator.FixAttrJumps(f->tokens.data(), f->tokens.size()));
        // The output buffer belongs to the translator, so the bytes are copied before they are
        // used. SameLength means that the jumps needed no change in size.
        const Bytes kept(translator.Output(), translator.Output() + translator.OutputLength());
        // Evaluated at its own place, over the cells loaded above: with A1 = 1, A2 = 2 and A3 = 3,
        // "=CHOOSE(A2,\"one\",A3*2,Other!A1)" takes the second choice and gives 3 * 2 = 6.
        EXPECT_EQ(e.value, Eval(kept, f->row, f->col)) << e.formula;
    }
}

} // namespace
