//===- tests/formula/token_verifier_test.cpp - Formulas from outside ---------===//
#include "values/compiled_formula.h"
#include "formula/token_verifier.h"
#include "foundation/files.h"

#include "excel95_fixture.h"
#include "formula_token_builder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

using namespace formula_test;

namespace {

// Function numbers as they stand in the call tokens, for functions called below through ptgFunc,
// the token that carries no argument count.
constexpr uint16_t kFunctionAbs = 24;
constexpr uint16_t kFunctionRound = 27;
constexpr uint16_t kFunctionNow = 74;

// Code byte and eight bytes of little-endian double, nine in all. The value is stored without any
// check, so the refusal tests can build NaN and infinity with it.
Bytes Num(double v) {
    Bytes out(9, 0);
    out[0] = ptgNum;
    WriteLEDouble(&out[1], v);
    return out;
}

// A name token of 15 bytes: code, 16-bit index and 12 zero bytes. Indexes start at 1; the refusal
// table uses 0 as a bad one.
Bytes Name(uint16_t index) {
    return Cat({{ptgName}, Word(index), Bytes(12, 0)});
}

// The link is signed and the cast keeps its bit pattern, so -3 is stored as FFFD. The index of the
// name starts at 1, as in Name.
Bytes NameX(int16_t link, uint16_t index) {
    return Cat({{ptgNameX}, Word(static_cast<uint16_t>(link)), Bytes(8, 0), Word(index), Bytes(12, 0)});
}

// The area is fixed at A1:B2, since the tests vary just the link and the sheets. The row words
// C000 and C001 are rows 0 and 1 with both relative bits set, and the last two bytes are the
// columns. With a negative link, first and last are sheet indexes of this workbook.
Bytes Area3d(int16_t link, uint16_t first, uint16_t last) {
    return Cat({{ptgArea3d},
                Word(static_cast<uint16_t>(link)),
                Bytes(8, 0),
                Word(first),
                Word(last),
                Word(0xC000),
                Word(0xC001),
                {0, 1}});
}

// A stream and the text that names it in failure messages, where the bytes alone would say little.
struct Formula {
    const char* what;
    Bytes tokens;
};

/// Good formulas, each a shape the system or another program writes.
std::vector<Formula> GoodFormulas() {
    // Used twice: as streams that must be accepted and as the starting points of the mutation
    // test, so a formula added here is also mutated there. The nested IF and CHOOSE put jumps
    // inside jumps, which the flat ones do not.
    return {
        {"IF(A1,1,2)", If(Ref(0, 0), Int(1), Int(2))},
        {"IF(A2,A3)", If(Ref(1, 0), Ref(2, 0))},
        {"CHOOSE(A2,\"one\",A3*2,7)",
         Choose(Ref(1, 0), {Str("one"), Binary(Ref(2, 0), Int(2), ptgMul), Int(7)})},
        {"IF(A1,CHOOSE(A2,1,IF(A3,2)),IF(A4,3,4))+A5",
         Binary(
             If(Ref(0, 0), Choose(Ref(1, 0), {Int(1), If(Ref(2, 0), Int(2))}), If(Ref(3, 0), Int(3), Int(4))),
             Ref(4, 0), ptgAdd)},
        {"SUM(A1:B2) as attr-sum", Cat({Area(0, 0, 1, 1), Attr(kAttrSum, 0)})},
        {"SUM(A1:A3,Sheet2!A1:B2,7)", Sum({Area(0, 0, 2, 0), Area3d(-1, 1, 1), Int(7)})},
        {"volatile NOW()", Cat({Attr(kAttrVolatile, 0), Func(kFunctionNow)})},
        {"ROUND(ABS(-A1),2)&\"\"",
         Binary(Cat({Ref(0, 0), {ptgUminus}, Func(kFunctionAbs), Int(2), Func(kFunctionRound)}), Str(""),
                ptgConcat)},
        {"(1.5%)<=Sheet2!A1", Binary(Cat({Num(1.5), {ptgPercent, ptgParen}}), Ref3d(1, 0, 0), ptgLE)},
        {"name and external name", Binary(Name(1), NameX(2, 3), ptgSub)},
    };
}

// ---- Accepted shapes --------------------------------------------------------------

TEST(TokenVerifier, AcceptsTheShapesFormulasComeIn) {
    // Bytes as a cell holds them: IF with its attributes, a 3-D reference.
    const Bytes ifBytes{0x44, 0x00, 0xC0, 0x00, 0x19, 0x02, 0x07, 0x00, 0x1E, 0x01, 0x00, 0x19, 0x08,
                        0x0A, 0x00, 0x1E, 0x02, 0x00, 0x19, 0x08, 0x03, 0x00, 0x42, 0x03, 0x01, 0x00};
    // Ties the builder to fixed bytes, as the other tests trust what it makes. In these 26 bytes
    // the IF attribute ends at 8 and its distance of 7 leads to 15, the second value. A goto's
    // distance is one less than what it skips: the first ends at 15 and holds 10, and 15 + 10 + 1
    // = 26, the end of the call.
    EXPECT_EQ(ifBytes, If(Ref(0, 0), Int(1), Int(2)));
    const Bytes sheet2A1{0x5A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x00};
    // Sheet index 1, counted from 0, is Sheet2. The link FFFF is -1, this workbook, and the index
    // stands twice, as first and last sheet.
    EXPECT_EQ(sheet2A1, Ref3d(1, 0, 0));

    std::vector<Formula> cases = GoodFormulas();
    const std::vector<Formula> more = {
        {"IF(A1,1,2) as bytes", ifBytes},
        {"Sheet2!A1 as bytes", sheet2A1},
        // IF and CHOOSE without attribute tokens, as other programs write them.
        {"IF(A1,1,2) plain", Cat({Ref(0, 0), Int(1), Int(2), FuncVar(kFunctionIf, 3)})},
        {"IF(A1,1) plain", Cat({Ref(0, 0), Int(1), FuncVar(kFunctionIf, 2)})},
        {"CHOOSE(2,1,2) plain", Cat({Int(2), Int(1), Int(2), FuncVar(kFunctionChoose, 3)})},
        {"array-class reference", Bytes{0x64, 0x00, 0xC0, 0x00}},
        {"empty text", Str("")},
        {"spacing attribute", Cat({Attr(0x40, 0x0101), Int(1)})},
        {"goto of option 0", Cat({Ref(0, 0), Attr(kAttrIf, 7), Int(1), Attr(0, 10), Int(2), Attr(0, 3),
                                  FuncVar(kFunctionIf, 3)})},
        {"every infix operator",
         [] {
             // Each round joins the result so far with one more number, so the loop covers the
             // codes from ptgAdd to ptgRange and still ends with a single value. The operator's
             // own code serves as the number.
             Bytes s = Int(1);
             for (uint8_t op = ptgAdd; op <= ptgRange; ++op) {
                 s = Binary(s, Int(op), op);
             }
             return s;
         }()},
        {"memory token before its expression", Cat({{ptgMemFunc}, Word(5), Ref(0, 0), Int(1), {ptgAdd}})},
        {"old sheet tokens",
         Cat({{ptgSheet}, Bytes(6, 0), Word(1), Bytes(2, 0), Ref(0, 0), {ptgEndSheet}, Bytes(4, 0)})},
        // Tokens that evaluate to #FORMULA! are kept as they are.
        {"shared-formula pointer", Cat({{ptgExp}, Word(0), Word(0)})},
        {"array constant", Cat({{ptgArray}, Bytes(7, 0)})},
        // Deeper than the interpreter's stack: it stops there with #FORMULA!.
        {"101 values deep",
         [] {
             Bytes s;
             // 101 numbers followed by 100 additions, each turning two values into one, leave
             // exactly one. The stream is balanced, so its depth alone must not get it refused.
             for (int i = 0; i < 101; ++i) {
                 s = Cat({s, Int(1)});
             }
             return Cat({s, Bytes(100, ptgAdd)});
         }()},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const Formula& f : cases) {
        // The message gives the error and the byte offset where checking stopped, which is what
        // one needs to find the token at fault in a built stream.
        const TokenVerifyResult r = Verify(f.tokens);
        EXPECT_TRUE(r.Ok()) << f.what << ": " << TokenVerifyErrorName(r.error) << " at " << r.offset;
    }
}

// ---- Refusals -----------------------------------------------------------------------

TEST(TokenVerifier, RefusesDamagedAndHostileStreams) {
    const Bytes good = If(Ref(0, 0), Int(1), Int(2));
    // Gives a copy of the good IF with one byte changed. Bytes 4 to 7 are the IF attribute, with
    // its kind at 5 and its distance at 6, and the first goto is at 11 to 14, with its distance at
    // 13. So a distance of 6 at byte 6 leads to 8 + 6 = 14, inside the goto, and 0B at byte 13
    // leads to 15 + 11 + 1 = 27, past the 26 bytes.
    auto with = [&](size_t at, uint8_t value) {
        Bytes s = good;
        s[at] = value;
        return s;
    };
    // The false path of this IF starts its third argument with one value too few:
    // read in order it balances, evaluated it would pop an empty stack.
    const Bytes falsePathUnderflow =
        Cat({Int(1), Ref(0, 0), Attr(kAttrIf, 7), Int(3), Attr(kAttrGoto, 0), {ptgAdd}, {ptgAdd}});
    // A choose offset that leads to the CHOOSE call with the index popped.
    Bytes chooseToCall = Choose(Int(1), {Int(5)});
    // The index takes 3 bytes, the attribute code and kind 2 and the count 2, so the offsets start
    // at byte 7 and the last one is at 9. Copying the low byte is enough because both offsets are
    // below 256.
    chooseToCall[3 + 4] = chooseToCall[3 + 6]; // offset 0 := the last offset

    // Each entry names the exact error it expects. A stream refused for another reason would hide
    // that the check it is meant for no longer works.
    struct Case {
        const char* what;
        Bytes tokens;
        TokenVerifyError error;
    } cases[] = {
        {"no tokens", {}, TokenVerifyError::Empty},
        {"code 0x00", {0x00}, TokenVerifyError::UnknownToken},
        {"code 0x18", Cat({{0x18}, Attr(0, 0)}), TokenVerifyError::UnknownToken},
        {"code 0x30", {0x30}, TokenVerifyError::UnknownToken},
        {"code 0x7F", {0x7F}, TokenVerifyError::UnknownToken},
        {"code 0x80", {0x80}, TokenVerifyError::UnknownToken},
        {"reference cut short", {0x44, 0x00, 0xC0}, TokenVerifyError::Truncated},
        {"text longer than the buffer", {ptgStr, 3, 'a', 'b'}, TokenVerifyError::Truncated},
        {"attribute cut short", Cat({Int(1), {ptgAttr, kAttrSum, 0}}), TokenVerifyError::Truncated},
        {"choose table past the end", Cat({Int(1), {ptgAttr, kAttrChoose}, Word(0x7FFF), Word(6)}),
         TokenVerifyError::Truncated},
        {"if and goto mixed", with(5, kAttrIf | kAttrGoto), TokenVerifyError::BadAttribute},
        {"choose with another bit", Cat({Int(1), Attr(kAttrChoose | kAttrVolatile, 0), Word(2)}),
         TokenVerifyError::BadAttribute},
        {"if into the middle of a token", with(6, 6), TokenVerifyError::BadJump},
        {"if of less than 4 bytes", with(6, 3), TokenVerifyError::BadJump},
        {"if whose error path is no boundary",
         Cat({Ref(0, 0), Attr(kAttrIf, 4), Num(1), Attr(0x40, 0), FuncVar(kFunctionIf, 2)}),
         TokenVerifyError::BadJump},
        {"goto past the end", with(13, 0x0B), TokenVerifyError::BadJump},
        {"goto of 0xFFFF", with(14, 0xFF), TokenVerifyError::BadJump},
        {"choose offset backwards",
         Cat({Int(1),
              {ptgAttr, kAttrChoose},
              Word(1),
              Word(0),
              Word(4),
              Int(2),
              FuncVar(kFunctionChoose, 2)}),
         TokenVerifyError::BadJump},
        {"operator without operands", Cat({Int(1), {ptgAdd}}), TokenVerifyError::StackUnderflow},
        {"call with more arguments than values", Cat({Int(1), FuncVar(kFunctionSum, 2)}),
         TokenVerifyError::StackUnderflow},
        {"sum attribute on nothing", Attr(kAttrSum, 0), TokenVerifyError::StackUnderflow},
        {"false path underflow", falsePathUnderflow, TokenVerifyError::StackUnderflow},
        {"choose offset onto the call", chooseToCall, TokenVerifyError::StackUnderflow},
        {"two values left", Cat({Int(1), Int(2)}), TokenVerifyError::BadResultDepth},
        {"no value left", Attr(kAttrVolatile, 0), TokenVerifyError::BadResultDepth},
        {"unknown function", Cat({Int(1), FuncVar(300, 1)}), TokenVerifyError::UnknownFunction},
        {"number 347 and up", Cat({Int(1), FuncVar(347, 1)}), TokenVerifyError::UnknownFunction},
        {"command-equivalent bit", Cat({Int(1), FuncVar(0x8000 | kFunctionSum, 1)}),
         TokenVerifyError::UnknownFunction},
        {"IF with 4 arguments", Cat({Int(1), Int(1), Int(1), Int(1), FuncVar(kFunctionIf, 4)}),
         TokenVerifyError::BadArgumentCount},
        {"SUM of no arguments", Cat({FuncVar(kFunctionSum, 0), Int(1), {ptgAdd}}),
         TokenVerifyError::BadArgumentCount},
        {"variable-arity function by ptgFunc", Cat({Int(1), Func(kFunctionSum)}),
         TokenVerifyError::BadArgumentCount},
        {"prompt bit in the count", Cat({Int(1), FuncVar(kFunctionSum, 0x81)}),
         TokenVerifyError::BadArgumentCount},
        {"name index 0", Name(0), TokenVerifyError::BadIndex},
        {"external name index 0", NameX(1, 0), TokenVerifyError::BadIndex},
        {"NaN", Num(std::numeric_limits<double>::quiet_NaN()), TokenVerifyError::BadNumber},
        {"infinity", Num(-std::numeric_limits<double>::infinity()), TokenVerifyError::BadNumber},
    };
    for (const Case& c : cases) {
        const TokenVerifyResult r = Verify(c.tokens);
        // The names of the errors are compared so that a failure shows words and not enum numbers.
        // Making one side a std::string compares the text instead of the pointers.
        EXPECT_EQ(TokenVerifyErrorName(c.error), std::string(TokenVerifyErrorName(r.error))) << c.what;
    }
    // 0x10000 is one more than a 16-bit length can hold. The stream would also fail as an operator
    // without an operand, so this shows that the length is judged first. The temporary vector
    // lives until the call has returned.
    EXPECT_EQ(TokenVerifyError::TooLong, VerifyFormulaTokens(Bytes(0x10000, ptgParen).data(), 0x10000).error);
}

TEST(TokenVerifier, IndexesAgainstTheCallersTables) {
    // Names count from 1 to nameCount, so 2 passes and 3 does not. Links run from 1 to linkCount
    // in either sign, and 0 is refused. For link -1 the sheets count from 0, so with two sheets 1
    // is the highest index.
    TokenVerifyLimits limits = TestLimits();
    limits.nameCount = 2;
    limits.linkCount = 3;
    limits.sheetCount = 2;
    struct Case {
        Bytes tokens;
        bool ok;
    } cases[] = {
        {Name(2), true},          {Name(3), false},          {NameX(3, 1), true},
        {NameX(-3, 1), true},     {NameX(4, 1), false},      {NameX(0, 1), false},
        {Area3d(-1, 0, 1), true}, {Area3d(-1, 0, 2), false}, {Area3d(-4, 0, 0), false},
        {Area3d(2, 0, 2), true},  {Ref3d(2, 0, 0), false},   {Ref3d(1, 0, 0), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].ok, Verify(cases[i].tokens, limits).Ok()) << "case " << i;
        // The same stream must pass without the tables, including those refused above. That shows
        // the refusal came from the table sizes and not from the form of the tokens.
        EXPECT_TRUE(Verify(cases[i].tokens).Ok()) << "case " << i << " unchecked without tables";
    }
}

// ---- Calls against the function registry -----------------------------------------

TEST(TokenVerifier, ChecksCallsAgainstTheFunctionRegistry) {
    // WEEKDAY is accepted through the fixed-call token with one argument and through the counted
    // one with one or two, but not three. IF and SUM have no fixed-call form, so Func is refused
    // for them even when enough values are on the stack.
    constexpr uint16_t kWeekday = 70, kTrue = 34, kCall = 150, kNoSuchFunction = 83;
    struct Case {
        const char* what;
        Bytes tokens;
        TokenVerifyError error;
    } cases[] = {
        {"WEEKDAY(A1) as older formulas call it", Cat({Ref(0, 0), Func(kWeekday)}), TokenVerifyError::None},
        {"WEEKDAY(A1)", Cat({Ref(0, 0), FuncVar(kWeekday, 1)}), TokenVerifyError::None},
        {"WEEKDAY(A1,2) as other programs write it", Cat({Ref(0, 0), Int(2), FuncVar(kWeekday, 2)}),
         TokenVerifyError::None},
        {"WEEKDAY with three arguments", Cat({Ref(0, 0), Int(2), Int(3), FuncVar(kWeekday, 3)}),
         TokenVerifyError::BadArgumentCount},
        {"TRUE()", Func(kTrue), TokenVerifyError::None},
        {"CALL with four arguments", Cat({Str("a"), Str("b"), Str("c"), Int(1), FuncVar(kCall, 4)}),
         TokenVerifyError::None},
        {"IF by the fixed-call token", Cat({Int(1), Int(2), Int(3), Func(kFunctionIf)}),
         TokenVerifyError::BadArgumentCount},
        {"SUM of nothing", Cat({Int(1), FuncVar(kFunctionSum, 0)}), TokenVerifyError::BadArgumentCount},
        {"a number without a built-in function", Cat({Int(1), Func(kNoSuchFunction)}),
         TokenVerifyError::UnknownFunction},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TokenVerifyErrorName(c.error), TokenVerifyErrorName(Verify(c.tokens).error)) << c.what;
    }
}

// ---- Mutations at the very end of a committed page ----------------------------------

/// One committed page followed by a PAGE_NOACCESS page: bytes placed at the end of
/// the first page fault on any read past them.
class GuardedPage {
public:
    // Both pages are reserved and committed as one block, so they are neighbours, and then access
    // to the second is taken away. m_guardSet stays false if either step fails, so Ready covers
    // both. The page size is asked from the system because VirtualProtect works on whole pages.
    GuardedPage() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_pageSize = info.dwPageSize;
        m_base = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, 2 * m_pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        m_guardSet =
            m_base != nullptr && VirtualProtect(m_base + m_pageSize, m_pageSize, PAGE_NOACCESS, &old);
    }
    ~GuardedPage() {
        if (m_base != nullptr) {
            // MEM_RELEASE needs a size of 0 and gives back the whole reservation, the guard page
            // included.
            VirtualFree(m_base, 0, MEM_RELEASE);
        }
    }
    bool Ready() const { return m_guardSet; }
    /// Copies `bytes` so that their last byte is the last byte of the readable page.
    const uint8_t* Place(const Bytes& bytes) {
        // Needs Ready() and no more bytes than PageSize(). For an empty stream the result is the
        // first address of the guard page, which must not be read. A later call writes over the
        // same place, so the pointer is good for one stream at a time.
        uint8_t* at = m_base + m_pageSize - bytes.size();
        if (!bytes.empty()) {
            std::memcpy(at, bytes.data(), bytes.size());
        }
        return at;
    }
    size_t PageSize() const { return m_pageSize; }

private:
    uint8_t* m_base = nullptr;
    size_t m_pageSize = 0;
    bool m_guardSet = false;
};

/// While alive, turns an access violation into a prompt exit that names the case
/// being checked, instead of Wine's debugger waiting on a crashed process.
class FaultReporter {
public:
    // The 1 puts the handler first in the list. Vectored handlers also run before any frame-based
    // one, so the report is made before the test framework could catch the exception.
    FaultReporter() { m_handler = AddVectoredExceptionHandler(1, &FaultReporter::OnException); }
    ~FaultReporter() { RemoveVectoredExceptionHandler(m_handler); }
    // Not copyable: the destructor removes the handler, and a copy would remove the same one a
    // second time.
    FaultReporter(const FaultReporter&) = delete;
    FaultReporter& operator=(const FaultReporter&) = delete;
    // Static because the system calls OnException with nothing but the exception, so the handler
    // has no object to ask for the current case. It must be called before the check it names.
    static void SetCase(const std::string& what) { s_case = what; }

private:
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
        // Other exceptions are passed on, so C++ exceptions and the like work as usual while the
        // reporter is alive.
        if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        // The pieces are written one after the other so that no string has to be built inside the
        // handler, after memory has been misused.
        std::fputs("read outside the buffer: ", stderr);
        std::fputs(s_case.c_str(), stderr);
        std::fputs("\n", stderr);
        // TerminateProcess ends the process without running destructors or flushing streams, so
        // the message has to be out before it. The exit code 3 makes the run count as failed.
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline std::string s_case;
    void* m_handler = nullptr;
};

TEST(TokenVerifier, GuardPageFaultsOnAReadPastTheEnd) {
    // The check below is only worth something if the guard really faults.
    GuardedPage page;
    ASSERT_TRUE(page.Ready());
    // Placing nothing gives the end of the readable page. VirtualQuery reads the protection on
    // both sides of that border without touching the memory, so the test needs no real fault.
    const uint8_t* end = page.Place({});
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(0u, VirtualQuery(end, &info, sizeof info));
    EXPECT_EQ(static_cast<DWORD>(PAGE_NOACCESS), info.Protect);
    ASSERT_NE(0u, VirtualQuery(end - 1, &info, sizeof info));
    EXPECT_EQ(static_cast<DWORD>(PAGE_READWRITE), info.Protect);
}

/// Walks an accepted stream with the unchecked size rule, as every later reader
/// does: it must end exactly at the end (a read past it faults on the guard page).
void ExpectWalkable(const uint8_t* p, size_t length, const std::string& what) {
    // Each step is one code byte plus the operand length, which for texts and CHOOSE tables is
    // itself read from the stream. MapTokenClass first folds the class variants of a token into
    // one code, since 0x44 and 0x64 are the same reference as far as size goes.
    size_t pos = 0;
    while (pos < length) {
        const uint8_t mapped = MapTokenClass(p[pos]);
        pos += 1 + TokenOperandLength(mapped, p + pos + 1);
    }
    EXPECT_EQ(length, pos) << what;
}

TEST(TokenVerifier, NoMutationOfAGoodFormulaIsAcceptedThatReadsOutsideItsBuffer) {
    GuardedPage page;
    ASSERT_TRUE(page.Ready());
    FaultReporter reporter;
    // The seed is fixed and the standard defines the output of mt19937, so a failing random round
    // is the same one on the next run.
    std::mt19937 random(20261226);
    size_t accepted = 0;
    size_t refused = 0;
    auto check = [&](const Bytes& mutated, const std::string& what) {
        // This runs inside a lambda, so a failed ASSERT leaves the lambda alone and the loops go
        // on with the next mutation. It guards Place, which would otherwise start writing before
        // the page.
        ASSERT_LE(mutated.size(), page.PageSize());
        const uint8_t* at = page.Place(mutated);
        // Set before the verifier runs, since a fault ends the process and this name is then the
        // only clue to the mutation.
        FaultReporter::SetCase(what);
        const TokenVerifyResult r = VerifyFormulaTokens(at, mutated.size(), TestLimits());
        if (r.Ok()) {
            // Being accepted is not a failure in itself, as some mutations are good formulas. What
            // counts is that the plain size rule can then walk the stream to its exact end.
            ++accepted;
            ExpectWalkable(at, mutated.size(), what);
        } else {
            ++refused;
            // A refusal may point at the end of the stream, as for a result missing there, but not
            // beyond it.
            EXPECT_LE(r.offset, mutated.size()) << what;
        }
    };

    for (const Formula& f : GoodFormulas()) {
        const Bytes& good = f.tokens;
        // If the starting formula were refused, its mutations would mostly be refused for the same
        // reason and prove nothing.
        ASSERT_TRUE(Verify(good).Ok()) << f.what;
        const std::string name = f.what;
        // Every truncation.
        for (size_t n = 0; n < good.size(); ++n) {
            // From the empty stream up to one byte short. Some prefixes are formulas themselves:
            // IF(A1,1,2) cut to 4 bytes is the reference A1 alone and is accepted.
            check(Bytes(good.begin(), good.begin() + n), name + " cut to " + std::to_string(n));
        }
        // Every byte changed in the ways that move lengths, counts and jumps.
        for (size_t i = 0; i < good.size(); ++i) {
            const uint8_t b = good[i];
            // Flips of all bits, the lowest and the highest, steps of one that wrap around at 0
            // and 255, and extreme values. Where the byte already has the value, as 0 set to 0,
            // the stream is unchanged and counts as accepted.
            for (uint8_t v : {uint8_t(b ^ 0xFF), uint8_t(b ^ 0x01), uint8_t(b ^ 0x80), uint8_t(b + 1),
                              uint8_t(b - 1), uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
                Bytes m = good;
                m[i] = v;
                check(m, name + " byte " + std::to_string(i) + " = " + std::to_string(v));
            }
            // A byte dropped or doubled: every later token and jump shifts.
            Bytes dropped = good;
            dropped.erase(dropped.begin() + static_cast<long>(i));
            check(dropped, name + " without byte " + std::to_string(i));
            Bytes doubled = good;
            doubled.insert(doubled.begin() + static_cast<long>(i), b);
            check(doubled, name + " with byte " + std::to_string(i) + " doubled");
        }
        // Random bursts of changes, and trailing garbage.
        for (int round = 0; round < 300; ++round) {
            Bytes m = good;
            // One to four changes. They may hit the same byte twice, so the number is an upper
            // limit. The modulo needs a stream that is not empty, which every formula of the list
            // is.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k) {
                m[random() % m.size()] = static_cast<uint8_t>(random());
            }
            // Every third round also gets one byte at the end, which shifts nothing but leaves
            // something after the last token.
            if (round % 3 == 0) {
                m.push_back(static_cast<uint8_t>(random()));
            }
            check(m, name + " random round " + std::to_string(round));
        }
    }
    // Guards the test itself: a verifier that accepts everything fails here, and one that refuses
    // everything fails the next check.
    EXPECT_GT(refused, accepted) << "the mutations must mostly break the formulas";
    EXPECT_GT(accepted, 0u) << "and some (a prefix that is itself a formula) stay good";
}

// ---- The formulas of an Excel 95 file written by Gnumeric ----------------------------

std::string FixturePath(const char* name) {
    return std::string(ZT_FIXTURE_DIR "/") + name;
}


TEST(TokenVerifier, AcceptsTheFormulasOfAnExcel95FileFromGnumeric) {
    const Bytes book = ReadBookStream(FixturePath("excel95_formulas.xls"));
    ASSERT_GT(book.size(), 4u);

    // Walk the records (type, length), every length checked against the stream.
    struct Record {
        uint16_t type;
        size_t at, length;
    };
    std::vector<Record> records;
    size_t at = 0;
    // Each record has a header of two 16-bit words. The loop condition covers reading the header
    // and the ASSERT covers the body, so neither reads past the stream.
    while (at + 4 <= book.size()) {
        const uint16_t type = ReadLE16(&book[at]);
        const size_t length = ReadLE16(&book[at + 2]);
        ASSERT_LE(at + 4 + length, book.size()) << "record " << type << " at " << at;
        // Keeps the start of the body, past the header, so later offsets are relative to the
        // record's data.
        records.push_back({type, at + 4, length});
        at += 4 + length;
    }
    // The records must fill the stream exactly; one to three bytes left over would end the loop
    // without being noticed.
    ASSERT_EQ(book.size(), at);

    TokenVerifyLimits limits = TestLimits();
    limits.sheetCount = 2;
    uint16_t links = 0;
    // Counting the links takes a pass of its own, so that the limits are complete before the first
    // formula is verified.
    for (const Record& r : records) {
        links += r.type == 0x0017 ? 1 : 0; // EXTERNSHEET
    }
    limits.linkCount = links;

    // A FORMULA record: row, column, format, value (8), flags, chain (4), token count.
    constexpr size_t kTokensAt = 22;
    size_t formulas = 0;
    int ifs = 0, chooses = 0, lazy = 0, refs3d = 0, calls = 0;
    for (const Record& r : records) {
        if (r.type != 0x0006) {
            continue;
        }
        // The fixed part is 2 + 2 + 2 + 8 + 2 + 4 + 2 = 22 bytes, with the token count in the last
        // two, at 20. This check makes that count readable, and the one after it makes sure the
        // tokens it promises lie inside the record.
        ASSERT_GE(r.length, kTokensAt);
        const uint8_t* rec = &book[r.at];
        const size_t count = ReadLE16(rec + 20);
        ASSERT_LE(kTokensAt + count, r.length) << "formula at row " << ReadLE16(rec);
        const uint8_t* tokens = rec + kTokensAt;
        const TokenVerifyResult verdict = VerifyFormulaTokens(tokens, count, limits);
        EXPECT_TRUE(verdict.Ok()) << "row " << ReadLE16(rec) << ": " << TokenVerifyErrorName(verdict.error)
                                  << " at " << verdict.offset;
        ++formulas;
        // Runs for accepted formulas alone, because stepping by token size checks no bounds and
        // relies on the verdict.
        for (size_t pos = 0; verdict.Ok() && pos < count;) {
            const uint8_t mapped = MapTokenClass(tokens[pos]);
            const bool call = mapped == ptgFuncVar;
            // In a ptgFuncVar token the argument count is the byte after the code and the function
            // number the two bytes after that, hence the 2. IF and CHOOSE calls are counted in
            // calls as well.
            ifs += call && ReadLE16(tokens + pos + 2) == kFunctionIf;
            chooses += call && ReadLE16(tokens + pos + 2) == kFunctionChoose;
            lazy += mapped == ptgAttr && (tokens[pos + 1] == kAttrIf || tokens[pos + 1] == kAttrChoose);
            refs3d += mapped == ptgRef3d || mapped == ptgArea3d;
            calls += mapped == ptgFunc || mapped == ptgFuncVar;
            pos += 1 + TokenOperandLength(mapped, tokens + pos + 1);
        }
    }
    // An exact number, so a formula record that is missed or counted twice shows up at once.
    EXPECT_EQ(11u, formulas);
    // The fixture holds what it is meant to: IF and CHOOSE (which Gnumeric writes
    // without their attribute tokens), other sheets, calls.
    EXPECT_GE(ifs, 4);
    // Zero shows that this file covers the plain form of IF and CHOOSE. The form with attributes
    // is covered by the formulas from GoodFormulas.
    EXPECT_EQ(0, lazy);
    EXPECT_GE(chooses, 2);
    EXPECT_GE(refs3d, 4);
    EXPECT_GE(calls, 8);
}

} // namespace
