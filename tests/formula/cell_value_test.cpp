// The compact value a cell keeps: texts owned as the wide form owns them (a copy
// duplicates, a move takes over, release frees), loading into and storing from the
// wide form for every kind a cell holds, references refused as #VALUE!, failed copies
// that change nothing, and queries that answer what the wide form answers.

#include "values/cell_value.h"

#include "foundation/memory_pools.h"
#include "foundation/range_list.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Adds up capacity minus free bytes over the pool's chain of chunks. The tests take the figure
// before and after a scope: an equal count means that the blocks taken inside were given back, and
// a leaked text leaves it higher.
size_t BytesInUse(const MemoryPool& pool) {
    size_t used = 0;
    for (const PoolChunk* chunk = pool.firstChunk; chunk; chunk = chunk->next)
        used += chunk->capacity - chunk->freeBytes;
    return used;
}

/// A sheet pointer for references that are never read through.
CSSSheet* FakeSheet() {
    // Static, so the address is non-null and the same on each call. The 16 bytes stand for no real
    // sheet, so the pointer may be stored and compared but not dereferenced.
    alignas(16) static char bytes[16];
    return reinterpret_cast<CSSSheet*>(bytes);
}

// The letters run through the alphabet and start again after 26, so Letters(28) ends in "zab". A
// text that was cut or shifted therefore seldom matches by chance, as a run of one letter would.
std::string Letters(size_t length) {
    std::string text(length, 'a');
    for (size_t i = 0; i < length; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

/// Every kind a cell holds, made in the wide form.
struct WideCase {
    const char* name;
    std::function<void(FormulaValue&)> make;
};

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// 11 and 12 character texts sit on either side of the border between short and pooled storage.
const std::vector<WideCase>& CellKinds() {
    static const std::vector<WideCase> cases = {
        {"blank", [](FormulaValue&) {}},
        {"number", [](FormulaValue& v) { v.SetNumber(-1234.5625); }},
        {"largest number", [](FormulaValue& v) { v.SetNumber(std::numeric_limits<double>::max()); }},
        {"empty text", [](FormulaValue& v) { v.SetText(""); }},
        {"longest short text", [](FormulaValue& v) { v.SetText("abcdefghijk"); }},
        {"pooled text", [](FormulaValue& v) { v.SetText(Letters(12).c_str()); }},
        {"text of digits", [](FormulaValue& v) { v.SetText("10"); }},
        {"longest text", [](FormulaValue& v) { v.SetText(Letters(255).c_str()); }},
        {"true", [](FormulaValue& v) { v.SetLogical(1); }},
        {"false", [](FormulaValue& v) { v.SetLogical(0); }},
        {"error", [](FormulaValue& v) { v.SetError(kErrorDiv0); }},
    };
    return cases;
}

/// The kind, number, logical, error and text of a value, as one string.
template <typename Value>
std::string Describe(const Value& value) {
    // A template, so the wide form and the cell form go through the same getters and their strings
    // can be compared directly. Numbers print with six decimals, enough for -1234.5625. A null
    // text pointer adds nothing while an empty text adds a pair of quotes, which keeps the two
    // apart.
    std::string text = std::to_string(value.GetTag()) + " " + std::to_string(value.GetNumber()) + " " +
                       std::to_string(value.GetLogical()) + " " + std::to_string(value.GetErrorCode());
    if (value.TextPtr())
        text += " \"" + std::string(value.TextPtr()) + "\"";
    return text;
}

} // namespace

TEST(CellValueTexts, CopyMoveReleaseKeepNoBlocks) {
    struct Case {
        size_t length;
        FormulaValueTag tag;
        size_t stored;
    };
    // 11 characters is the longest text kept as short and 12 the first that goes to the pool. 300
    // characters are cut to 255, so the expected text is the first `stored` letters of the source.
    const Case cases[] = {
        {0, kTagShortText, 0},      {11, kTagShortText, 11},    {12, kTagPooledText, 12},
        {255, kTagPooledText, 255}, {300, kTagPooledText, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Read outside the inner scope, so the destructors of the values in it have run by the
        // time the count is compared.
        const size_t before = BytesInUse(StringPool);
        const std::string source = Letters(c.length);
        {
            CellValue original;
            original.SetText(source.c_str());
            EXPECT_EQ(c.tag, original.GetTag());
            EXPECT_EQ(source.substr(0, c.stored), original.TextPtr());

            CellValue copy;
            // The target starts as a number, so Assign has to replace a value of another kind as
            // well as fill it.
            copy.SetNumber(3);
            copy.Assign(original);
            EXPECT_EQ(c.tag, copy.GetTag());
            EXPECT_STREQ(original.TextPtr(), copy.TextPtr());
            EXPECT_NE(original.TextPtr(), copy.TextPtr()) << "a copy never shares storage";
            // Assigning a value to itself must not free the text before reading it; with a pooled
            // text that would copy from a released block.
            copy.Assign(copy);
            EXPECT_STREQ(original.TextPtr(), copy.TextPtr());
            // A text set from the value's own characters survives the release it causes.
            copy.SetText(copy.TextPtr());
            EXPECT_STREQ(original.TextPtr(), copy.TextPtr());

            CellValue moved;
            // The target owns a pooled text of its own. If MoveFrom overwrote it without freeing
            // it, the byte count after the scope would be too high.
            moved.SetText("some pooled text to drop");
            // Has to be read before the move, which leaves the original blank.
            const char* pointer = original.TextPtr();
            moved.MoveFrom(original);
            EXPECT_TRUE(original.IsBlank());
            EXPECT_EQ(c.tag, moved.GetTag());
            // Just a pooled block can change owner with its address intact. The short texts of the
            // first two cases are checked by content further down.
            if (c.tag == kTagPooledText) {
                EXPECT_EQ(pointer, moved.TextPtr()) << "a move takes the pooled block over";
            }
            CellValue constructed(std::move(moved));
            EXPECT_TRUE(moved.IsBlank());
            EXPECT_EQ(source.substr(0, c.stored), constructed.TextPtr());

            // Overwriting with a number and calling Release are two separate ways to drop a text;
            // both have to return the block to the pool.
            copy.SetNumber(1);
            constructed.Release();
            EXPECT_TRUE(constructed.IsBlank());
        }
        EXPECT_EQ(before, BytesInUse(StringPool));
    }
}

TEST(CellValueTexts, SetTextOrHandleTakesThePooledText) {
    const size_t before = BytesInUse(StringPool);
    {
        CellValue v;
        // The test never frees this block itself: SetTextOrHandle makes the value its owner, and
        // the final byte count shows that it is released exactly with it.
        char* pooled = PoolStrDup("a text that lives in the pool");
        v.SetTextOrHandle(nullptr, pooled);
        EXPECT_EQ(kTagPooledText, v.GetTag());
        EXPECT_EQ(pooled, v.TextPtr());
        v.SetTextOrHandle(nullptr, pooled); // already its own: kept, not freed
        EXPECT_STREQ("a text that lives in the pool", v.TextPtr());
        // With a null handle the characters are copied instead, and the pooled text held until now
        // has to be freed.
        v.SetTextOrHandle("short", nullptr);
        EXPECT_EQ(kTagShortText, v.GetTag());
        EXPECT_STREQ("short", v.TextPtr());
    }
    EXPECT_EQ(before, BytesInUse(StringPool));
}

TEST(CellValueSetters, KeepTheWideFormsRules) {
    CellValue v;
    v.SetNumber(std::numeric_limits<double>::infinity());
    EXPECT_EQ(kErrorNum, v.GetErrorCode()) << "no cell holds an infinity";
    v.SetNumber(std::nan(""));
    EXPECT_EQ(kErrorNum, v.GetErrorCode());
    // 99 is not an error the value keeps as given; it turns into kErrorNA.
    v.SetError(99);
    EXPECT_EQ(kErrorNA, v.GetErrorCode());
    // Codes are a second numbering of errors: 7 becomes kErrorDiv0 on the way in and must come out
    // as 7 again.
    v.SetErrorFromCode(7);
    EXPECT_EQ(kErrorDiv0, v.GetErrorCode());
    EXPECT_EQ(7, v.ErrorToCode());
    // Any nonzero input here stands for true and is stored as 1, so -5 reads back as 1.
    v.SetLogical(-5);
    EXPECT_EQ(1, v.GetLogical());
    EXPECT_EQ(0.0, v.GetNumber()) << "a logical has no number";
}

TEST(CellValueConversions, EveryCellKindGoesBothWays) {
    const size_t before = BytesInUse(StringPool);
    for (const WideCase& c : CellKinds()) {
        SCOPED_TRACE(c.name);
        FormulaValue wide;
        c.make(wide);
        // Described now because the move further down empties the wide value, and each later form
        // is held against this string.
        const std::string expected = Describe(wide);

        CellValue copied;
        copied.Assign(wide);
        EXPECT_EQ(expected, Describe(copied));
        if (wide.GetTag() == kTagPooledText) {
            EXPECT_NE(wide.TextPtr(), copied.TextPtr()) << "a copy duplicates the text";
        }

        FormulaValue slot;
        // The slot already owns a pooled text, so LoadInto must free it before or while taking the
        // new value.
        slot.SetText("the slot's old pooled text");
        copied.LoadInto(slot);
        EXPECT_EQ(expected, Describe(slot));
        EXPECT_EQ(0, slot.Compare(wide));
        if (wide.GetTag() == kTagPooledText) {
            EXPECT_NE(copied.TextPtr(), slot.TextPtr()) << "a stack slot owns its text";
        }

        // Kept from before the move, since afterwards the wide value is blank and has no text to
        // point at.
        const char* pointer = wide.TextPtr();
        CellValue moved;
        moved.SetText("the cell's old pooled text");
        moved.MoveFrom(wide);
        EXPECT_TRUE(wide.IsBlank());
        EXPECT_EQ(expected, Describe(moved));
        if (moved.GetTag() == kTagPooledText) {
            EXPECT_EQ(pointer, moved.TextPtr()) << "a move takes the pooled block over";
        }

        // The borrowed value is declared after the cell and so destroyed first, while the text it
        // points at still exists. Its destructor must leave that text alone, because the cell
        // frees it next.
        const BorrowedValue borrowed = moved.Wide();
        EXPECT_EQ(expected, Describe(borrowed.Get()));
        if (moved.GetTag() == kTagPooledText) {
            EXPECT_EQ(moved.TextPtr(), borrowed.Get().TextPtr()) << "a borrowed value reads the cell's text";
        }
    }
    EXPECT_EQ(before, BytesInUse(StringPool)) << "and a borrowed value frees nothing";
}

TEST(CellValueConversions, AReferenceIsStoredAsValueError) {
    const CSSRange areas[] = {CSSRange(4, 4, 5, 5)};
    const std::vector<std::function<void(FormulaValue&)>> references = {
        [](FormulaValue& v) { v.SetCellRef(FakeSheet(), CellRef(1, 2)); },
        [](FormulaValue& v) { v.SetAreaRef(FakeSheet(), CellRef(0, 0), CellRef(3, 3)); },
        [&](FormulaValue& v) {
            v.SetAreaRef(FakeSheet(), CellRef(0, 0), CellRef(1, 1));
            // A fatal assertion leaves just this lambda, not the test, and compiles here because
            // the lambda returns void.
            ASSERT_TRUE(v.AddAreas(FakeSheet(), 1, areas));
        },
        [](FormulaValue& v) { v.SetRef3D(nullptr, CSSRange3D()); },
    };
    // Counts with PoolBytesInUse rather than StringPool alone, because the third reference also
    // builds a list of areas.
    const size_t before = PoolBytesInUse();
    for (const auto& make : references) {
        FormulaValue reference;
        make(reference);
        // Remembered for the check that copying leaves the source as it was; the later move blanks
        // it.
        const FormulaValueTag tag = reference.GetTag();
        SCOPED_TRACE(tag);
        CellValue copied;
        copied.SetText(Letters(20).c_str());
        copied.Assign(reference);
        EXPECT_EQ(kErrorValue, copied.GetErrorCode());
        EXPECT_EQ(tag, reference.GetTag()) << "a copy leaves its source";

        CellValue moved;
        moved.MoveFrom(reference);
        EXPECT_EQ(kErrorValue, moved.GetErrorCode());
        EXPECT_TRUE(reference.IsBlank()) << "and a move releases it";
    }
    EXPECT_EQ(before, PoolBytesInUse()) << "a list of areas is freed";
}

TEST(CellValueConversions, AFailedCopyChangesNothing) {
    const std::string source = Letters(40);
    // Both sources get their texts before allocations are made to fail, so what fails inside the
    // loop is the copy itself.
    FormulaValue wideSource;
    wideSource.SetText(source.c_str());
    CellValue cellSource;
    cellSource.SetText(source.c_str());
    const std::string old = "the target's own pooled text";

    struct Copy {
        const char* name;
        std::function<void(CellValue& cell, FormulaValue& slot)> run;
        bool intoSlot;
    };
    const Copy copies[] = {
        {"cell from cell", [&](CellValue& cell, FormulaValue&) { cell.Assign(cellSource); }, false},
        {"cell from result", [&](CellValue& cell, FormulaValue&) { cell.Assign(wideSource); }, false},
        {"slot from cell", [&](CellValue&, FormulaValue& slot) { cellSource.LoadInto(slot); }, true},
    };
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.name);
        CellValue cell;
        cell.SetText(old.c_str());
        FormulaValue slot;
        slot.SetText(old.c_str());
        // Both targets already hold their old texts at this point, so a failed copy must neither
        // free one of them nor leave a half-made block behind.
        const size_t before = PoolBytesInUse();
        const long granted = UntilAllocationsSuffice(
            [&] {
                copy.run(cell, slot);
                return true;
            },
            [&] {
                // Both targets are checked although each copy writes to one, so a stray change to
                // the other shows up too.
                EXPECT_EQ(old, cell.TextPtr());
                EXPECT_EQ(old, slot.TextPtr());
                EXPECT_EQ(before, PoolBytesInUse());
            });
        // A copy that needed no allocation could not fail, and the checks above would prove
        // nothing; 40 letters are long enough to need a pooled block.
        EXPECT_GE(granted, 1);
        EXPECT_EQ(source, copy.intoSlot ? slot.TextPtr() : cell.TextPtr());
    }
}

TEST(CellValueQueries, AnswerAsTheWideFormDoes) {
    const std::vector<WideCase>& kinds = CellKinds();
    for (const WideCase& a : kinds) {
        FormulaValue wideA;
        a.make(wideA);
        CellValue cellA;
        cellA.Assign(wideA);
        SCOPED_TRACE(a.name);
        EXPECT_EQ(wideA.IsTrue(), cellA.IsTrue());
        EXPECT_EQ(wideA.NumberOrZero(), cellA.NumberOrZero());
        // Both start at 0, so the comparison below also holds for values where ToRK reports
        // failure and writes nothing.
        uint32_t wideRK = 0, cellRK = 0;
        EXPECT_EQ(wideA.ToRK(wideRK), cellA.ToRK(cellRK));
        EXPECT_EQ(wideRK, cellRK);
        char wideText[FormulaValue::kFormatBufferSize];
        char cellText[FormulaValue::kFormatBufferSize];
        wideA.FormatText(wideText);
        cellA.FormatText(cellText);
        EXPECT_STREQ(wideText, cellText);
        // Runs over each ordered pair of the 11 kinds, 121 in all, so both a against b and b
        // against a are compared, including the text "10" against numbers.
        for (const WideCase& b : kinds) {
            FormulaValue wideB;
            b.make(wideB);
            CellValue cellB;
            cellB.Assign(wideB);
            EXPECT_EQ(wideA.Compare(wideB), cellA.Compare(cellB)) << b.name;
            // The cell can also be compared straight with a wide value, and that overload must
            // give the same order.
            EXPECT_EQ(wideA.Compare(wideB), cellA.Compare(wideB)) << b.name;
        }
    }
}
