//===- tests/formula/library_call_functions_test.cpp - CALL and REGISTER.ID ===//
//
// CALL and REGISTER.ID against the functions of a DLL built beside this program
// (tests/calltarget): every argument and result letter, arguments in registers and
// on the stack, type texts that do not fit, null pointers, non-finite answers, the
// floating-point state kept across a call, and the registry's identifiers.
//
//===----------------------------------------------------------------------===//
#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/library_call_functions.h"
#include "formula/registered_function.h"
#include "formula/worksheet_function.h"
#include "formula_sheet_test.h"

#include <gtest/gtest.h>

#include <float.h>

#include <cstddef>
#include <utility>

#include <string>
#include <vector>

using namespace formula_test;

namespace {

struct Case {
    const char* formula;
    const char* expected;
};

class LibraryCallTest : public FormulaSheetTest {
protected:
    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, Compute(c.formula)) << c.formula;
    }

    /// CALL of `procedure` of the test DLL by name, with `type` and the arguments.
    static std::string Call(const std::string& procedure, const std::string& type, const std::string& arguments = "") {
        return "=CALL(\"zt_call_target.dll\",\"" + procedure + "\",\"" + type + "\"" +
               (arguments.empty() ? "" : "," + arguments) + ")";
    }
};

TEST_F(LibraryCallTest, EachArgumentLetterReachesTheCallee) {
    const char* const cells[][2] = {{"A1", "hello"}, {"A2", "4"}, {"A3", "TRUE"}};
    FillCells(cells);
    ExpectAll({
        {Call("NotLogical", "AA", "TRUE").c_str(), "FALSE"},
        {Call("NotLogical", "AA", "0").c_str(), "TRUE"},
        {Call("Subtract", "BBB", "5,3.5").c_str(), "1.5"},
        {Call("Subtract", "BBB", "A2,\"1\"").c_str(), "3"},
        {Call("Mixed", "BJBJBJBJ", "1,2,3,4,5,6,7").c_str(), "7654321"},
        {Call("Weighted12", "BBBBBBBBBBBBB", "1,1,1,1,1,1,1,1,1,1,1,1").c_str(), "78"},
        {Call("Weighted12", "BBBBBBBBBBBBB", "0,0,0,0,0,0,0,0,0,0,0,1").c_str(), "12"},
        {Call("TwiceUnsigned", "HH", "300").c_str(), "600"},
        {Call("TwiceUnsigned", "HH", "-1").c_str(), "#VALUE!"},
        {Call("NegateShort", "II", "-32768").c_str(), "-32768"},
        {Call("NegateShort", "II", "32768").c_str(), "#VALUE!"},
        {Call("SumLongs", "JJJJJJJ", "1,-2,3,-4,5,2147483000").c_str(), "2147483003"},
        {Call("TextLength", "JC", "A1").c_str(), "5"},
        {Call("TextLength", "JC", "12.5").c_str(), "4"},
        {Call("CountedLength", "JD", "\"abcdefghijklmno\"").c_str(), "15"},
        {Call("HalfThrough", "BE", "A2").c_str(), "2"},
    });
}

TEST_F(LibraryCallTest, EachResultLetterReadsWhatTheCalleeAnswered) {
    ExpectAll({
        {Call("Greeting", "C").c_str(), "hello"},
        {Call("CountedText", "D").c_str(), "abc"},
        {Call("PointerToHalf", "E").c_str(), "0.5"},
        {Call("PointerToTrue", "L").c_str(), "TRUE"},
        {Call("PointerToShort", "M").c_str(), "-7"},
        {Call("PointerToLong", "N").c_str(), "123456789"},
        // Null where a value is to be read, and answers that are no finite number.
        {Call("NullText", "C").c_str(), "#NUM!"},
        {Call("NullText", "E").c_str(), "#NUM!"},
        {Call("NotANumber", "B").c_str(), "#NUM!"},
        {Call("Infinite", "B").c_str(), "#NUM!"},
        // By-reference arguments as the callee left them.
        {Call("UpperInPlace", "FF", "\"abc\"").c_str(), "ABC"},
        {Call("AppendCounted", "GG", "\"abc\"").c_str(), "abc!"},
        {Call("DoubleThrough", "1E", "2.5").c_str(), "5"},
        {Call("FlipLogical", "1L", "TRUE").c_str(), "FALSE"},
        {Call("IncrementShort", "1M", "41").c_str(), "42"},
        {Call("IncrementLong", "1N", "-1").c_str(), "0"},
        {Call("ScaleBoth", "2NN", "1,2").c_str(), "200"},
        {Call("UpperInPlace", "1F", "\"mixed Case\"").c_str(), "MIXED CASE"},
    });
}

TEST_F(LibraryCallTest, TextsFromTheCalleeStayWithinTheLongestText) {
    // A returned text is read at most 255 bytes far; a block the callee filled to its
    // end is terminated again.
    EXPECT_EQ(std::string(255, 'x'), Compute(Call("LongText", "C")));
    EXPECT_EQ(std::string(255, 'z'), Compute(Call("FillWholeBlock", "FF", "\"a\"")));
}

TEST_F(LibraryCallTest, TypeTextsThatDoNotFitTheArgumentsCallNothing) {
    ExpectAll({
        // A final "!" adds no argument: the text decides what is passed, the unused
        // slots are zero.
        {Call("NotLogical", "AA!", "1").c_str(), "FALSE"},
        {Call("Subtract", "BB!", "5").c_str(), "5"},
        {Call("Subtract", "BB!B", "5,3").c_str(), "#VALUE!"},
        {Call("Subtract", "BBB", "5").c_str(), "#VALUE!"},
        {Call("Subtract", "BB", "5,3").c_str(), "#VALUE!"},
        {Call("Subtract", "BKB", "5,3").c_str(), "#VALUE!"},
        {Call("Subtract", "", "5,3").c_str(), "#VALUE!"},
        {Call("ScaleBoth", "3NN", "1,2").c_str(), "#VALUE!"},
        {Call("UpperInPlace", "GF", "\"a\"").c_str(), "#VALUE!"},
        {Call("Subtract", "bbb", "5,3").c_str(), "2"}, // letters are upper-cased
        {Call("NoSuchFunction", "BB", "1").c_str(), "#VALUE!"},
        {"=CALL(\"no_such_library.dll\",\"Subtract\",\"BBB\",5,3)", "#VALUE!"},
        {Call("Subtract", "BBB", "1/0,3").c_str(), "#DIV/0!"}, // the leftmost error
        {"=CALL(1,2)", "#VALUE!"},
    });
}

TEST_F(LibraryCallTest, TheFloatingPointStateSurvivesTheCallee) {
    const unsigned int before = _controlfp(0, 0);
    EXPECT_EQ("1", Compute(Call("SpoilFloatingPoint", "B")));
    EXPECT_EQ(before, _controlfp(0, 0));
    EXPECT_EQ("0.666666666666667", Compute("=2/3"));
}

TEST_F(LibraryCallTest, RegisteredFunctionsAreCalledByTheirIdentifier) {
    const std::string subtract = "REGISTER.ID(\"zt_call_target.dll\",\"Subtract\",\"BBB\")";
    const std::string first = Compute("=" + subtract);
    ASSERT_NE("#VALUE!", first);
    const int count = GetFunctionRegistry().GetSize();
    // The same function again: the same identifier and one entry; a later type text
    // replaces the earlier one.
    EXPECT_EQ(first, Compute("=" + subtract));
    EXPECT_EQ(count, GetFunctionRegistry().GetSize());
    EXPECT_EQ("7", Compute("=CALL(" + subtract + ",10,3)"));
    EXPECT_EQ("7", Compute("=CALL(\"" + first + "\",10,3)")); // a text holding the identifier
    const std::string index = std::to_string(count - 1);
    EXPECT_EQ(std::to_string(RegisteredFunctionId(count - 1)), first);
    Compute("=REGISTER.ID(\"zt_call_target.dll\",\"Subtract\",\"BB!\")");
    EXPECT_EQ("#VALUE!", Compute("=CALL(" + first + ",10,3)"));
    EXPECT_EQ("10", Compute("=CALL(" + first + ",10)")) << "with one argument the second is 0";

    ExpectAll({
        {"=REGISTER.ID(\"zt_call_target.dll\",\"Subtract\",\"BBB\",1)", "#VALUE!"},
        {"=REGISTER.ID(\"zt_call_target.dll\",\"NoSuchFunction\")", "#VALUE!"},
        {"=REGISTER.ID(\"zt_call_target.dll\",\"Subtract\",\"BKB\")", "#VALUE!"},
        {"=REGISTER.ID(\"zt_call_target.dll\",\"Subtract\",\"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\")", "#VALUE!"},
        {"=REGISTER.ID(1/0,\"Subtract\")", "#VALUE!"},
        // Identifiers that name no entry, or no identifier at all, call nothing.
        {"=CALL(-65536+65535*65536)", "#VALUE!"},
        {"=CALL(-16711681,1)", "#VALUE!"},
        {"=CALL(1E+300,1)", "#VALUE!"},
        {"=CALL(-1E+300,1)", "#VALUE!"},
    });
}

TEST(LibraryCallSlots, RefusalsReleaseEveryArgument) {
    // REGISTER.ID with one argument (the parser never compiles that) and CALL with an
    // unknown identifier leave their error and blank slots behind.
    const std::string longText(200, 'x');
    struct Refusal {
        uint16_t number;
        uint32_t count;
        int32_t error;
    } const refusals[] = {{267, 1, kErrorValue}, {267, 4, kErrorValue}, {150, 3, kErrorValue}};
    for (const Refusal& r : refusals) {
        FormulaValue slots[4];
        slots[0].SetNumber(1);
        for (uint32_t i = 1; i < 4; ++i)
            slots[i].SetText(longText.c_str());
        BuiltinFunctions().Find(r.number)->Evaluate(slots, r.count);
        EXPECT_EQ(r.error, slots[0].GetErrorCode()) << r.number << " with " << r.count;
        for (uint32_t i = 1; i < r.count; ++i)
            EXPECT_TRUE(slots[i].IsBlank()) << r.number << " slot " << i;
    }
}

TEST(LibraryCallModules, OnlyModulesBuiltForThisProcessorAreCalled) {
    // The headers of a loaded module as the loader maps them, for each machine.
    struct Image {
        IMAGE_DOS_HEADER dos;
        IMAGE_NT_HEADERS nt;
    };
    for (const auto& [machine, native] : {std::pair{IMAGE_FILE_MACHINE_AMD64, true},
                                          std::pair{IMAGE_FILE_MACHINE_I386, false},
                                          std::pair{IMAGE_FILE_MACHINE_ARM64, false}}) {
        Image image = {};
        image.dos.e_magic = IMAGE_DOS_SIGNATURE;
        image.dos.e_lfanew = offsetof(Image, nt);
        image.nt.Signature = IMAGE_NT_SIGNATURE;
        image.nt.FileHeader.Machine = WORD(machine);
        EXPECT_EQ(native, IsNativeModule(reinterpret_cast<HMODULE>(&image))) << machine;
    }
    EXPECT_TRUE(IsNativeModule(GetModuleHandleA(nullptr)));
    EXPECT_FALSE(IsNativeModule(nullptr));
}

TEST(LibraryCallIds, IdentifiersPairTheIndexWithItsComplement) {
    EXPECT_EQ(-65536, RegisteredFunctionId(0));
    EXPECT_EQ(-131071, RegisteredFunctionId(1));
    EXPECT_EQ(int32_t(0xFF0100FE), RegisteredFunctionId(254));
}

} // namespace
