//===- tests/fileio/excel4_formulas_test.cpp - Excel 4 tokens and ours ---------===//
//
// Every operand kind translated both ways: a token string in Excel 4 tokens reads as
// ours and writes back as the same bytes; the jumps of IF follow a name reference
// that grows; what Excel 4 cannot express is marked on writing; a translation that
// would not fit the buffer is refused.
#include "fileio/excel4_formulas.h"

#include "model/book.h"
#include "model/extern_links.h"
#include "model/sheet.h"
#include "support/record_bytes.h"
#include "support/test_books.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Direction = Excel4FormulaTranslator::Direction;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes kRefA1 = {0x44, 0x00, 0xC0, 0x00};
const Bytes kInt2 = {0x1E, 0x02, 0x00};
const Bytes kInt0 = {0x1E, 0x00, 0x00};
const Bytes kMultiply = {0x05};
const Bytes kGreater = {0x0D};
const Bytes kAreaA1B2 = {0x25, 0x00, 0xC0, 0x01, 0xC0, 0x00, 0x01};
/// A name reference of each token set: Excel 4's operand is 4 bytes shorter.
const Bytes kName4 = {0x43, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kName5 = {0x43, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes Attr(uint8_t option, uint16_t data) {
    return {0x19, option, static_cast<uint8_t>(data), static_cast<uint8_t>(data >> 8)};
}

/// A token of `code` with a zero operand of its size.
Bytes Token(uint8_t code) {
    Bytes token(1 + kTokenOperandSizes[code], 0);
    token[0] = code;
    return token;
}

/// IF(A1>2, name, 0) with the jumps sized for the given name token.
Bytes IfOverName(const Bytes& name) {
    const Bytes ifFunction = {0x42, 0x03, 0x01, 0x00};
    // Each branch ends with a goto to the call's last byte, as the parser writes it.
    const Bytes lastGoto = Attr(0x08, static_cast<uint16_t>(ifFunction.size() - 1));
    const Bytes firstGoto = Attr(0x08, static_cast<uint16_t>(kInt0.size() + 4 + ifFunction.size() - 1));
    const Bytes jumpToFalse = Attr(0x02, static_cast<uint16_t>(name.size() + 4));
    return Cat({kRefA1, kInt2, kGreater, jumpToFalse, name, firstGoto, kInt0, lastGoto, ifFunction});
}

struct TranslationCase {
    const char* what;
    Bytes excel4;
    Bytes ours;
};

class Excel4FormulaTest : public testing::Test {
protected:
    void SetUp() override { book.reset(NewReadyBook()); }
    void TearDown() override { book.reset(); }

    CSSObTable& BookLinks() { return book->ExternLinks(); }
    CSSObTable& SheetLinks() { return book->GetSheet(0)->ExternLinks(); }
    void AddBookLink(const char* text) {
        auto* link = new ExternLink(BookLinks().ScopeFlag());
        link->ParseBookSheet(text, 1);
        *BookLinks().Append() = link;
    }
    Bytes Translate(Direction direction, const Bytes& tokens, bool cell = true) {
        const auto result =
            translator.Translate(direction, cell, BookLinks(), SheetLinks(), tokens.data(), tokens.size());
        EXPECT_NE(FormulaTranslator::JumpFixResult::Unreadable, result);
        return Bytes(translator.Output(), translator.Output() + translator.OutputLength());
    }

    struct BookDeleter {
        void operator()(CSSBook* b) const { delete b; }
    };
    std::unique_ptr<CSSBook, BookDeleter> book;
    Excel4FormulaTranslator translator;
};

TEST_F(Excel4FormulaTest, EveryOperandKindTranslatesBothWays) {
    const Bytes number = {0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    const TranslationCase cases[] = {
        {"a reference times an integer", Cat({kRefA1, kInt2, kMultiply}), Cat({kRefA1, kInt2, kMultiply})},
        {"an area in SUM", Cat({kAreaA1B2, {0x42, 0x01, 0x04, 0x00}}),
         Cat({kAreaA1B2, {0x42, 0x01, 0x04, 0x00}})},
        {"a number, a text, a logical and an error",
         Cat({number, {0x17, 0x02, 'a', 'b'}, {0x1D, 0x01}, {0x1C, 0x07}}),
         Cat({number, {0x17, 0x02, 'a', 'b'}, {0x1D, 0x01}, {0x1C, 0x07}})},
        {"a missing argument and parentheses", Cat({{0x16}, {0x15}}), Cat({{0x16}, {0x15}})},
        {"a name reference", kName4, kName5},
        {"a value-class name reference", Cat({{0x43}, Bytes(kName4.begin() + 1, kName4.end())}), kName5},
        {"VLOOKUP of three arguments", Cat({kInt2, kAreaA1B2, kInt2, {0x41, 102, 0x00}}),
         Cat({kInt2, kAreaA1B2, kInt2, {0x42, 0x03, 102, 0x00}})},
        {"HLOOKUP of the reference class", Cat({kInt2, kAreaA1B2, kInt2, {0x21, 101, 0x00}}),
         Cat({kInt2, kAreaA1B2, kInt2, {0x22, 0x03, 101, 0x00}})},
        {"another fixed function", Cat({kRefA1, {0x41, 0x18, 0x00}}), Cat({kRefA1, {0x41, 0x18, 0x00}})},
        {"an IF whose true branch names a name: its jump grows by 4", IfOverName(kName4), IfOverName(kName5)},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ours, Translate(Direction::Reading, c.excel4));
        EXPECT_EQ(c.excel4, Translate(Direction::Writing, c.ours));
        EXPECT_FALSE(translator.Unsupported());
    }
    // The IF's own jump: four bytes further than the file's.
    const Bytes read = Translate(Direction::Reading, IfOverName(kName4));
    EXPECT_EQ(IfOverName(kName4)[10] + 4, read[10]);
}

TEST_F(Excel4FormulaTest, SheetTokensOfCellsCountInTheSheetsLinksAndOfNamesInTheBooks) {
    AddBookLink("[first.xls]One");
    AddBookLink("[second.xls]Two");
    auto sheetToken = [](uint16_t link) {
        return Bytes{0x1A, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(link), static_cast<uint8_t>(link >> 8),
                     0,    0};
    };
    // The book's second link is the sheet's first once a cell formula uses it.
    EXPECT_EQ(sheetToken(1), Translate(Direction::Reading, sheetToken(2)));
    ASSERT_EQ(1, SheetLinks().GetSize());
    EXPECT_EQ(0, static_cast<ExternLink*>(SheetLinks().RecordAt(0))->Differs(*BookLinks().RecordAt(1)));
    EXPECT_EQ(sheetToken(2), Translate(Direction::Writing, sheetToken(1)));
    // A name's formula keeps the book's numbering; a link the file lacks is refused.
    constexpr bool kName = false;
    EXPECT_EQ(sheetToken(2), Translate(Direction::Reading, sheetToken(2), kName));
    const Bytes missing = sheetToken(9);
    EXPECT_EQ(FormulaTranslator::JumpFixResult::Unreadable,
              translator.Translate(Direction::Reading, true, BookLinks(), SheetLinks(), missing.data(),
                                   missing.size()));
}

TEST_F(Excel4FormulaTest, WhatExcel4CannotExpressIsMarkedOnWriting) {
    const TranslationCase cases[] = {
        {"a 3-D reference", Token(ptgRef3d), {}},
        {"a 3-D area", Token(ptgArea3d), {}},
        {"an external name", Token(ptgNameX), {}},
        {"VLOOKUP of four arguments",
         Cat({kInt2, kAreaA1B2, kInt2, {0x1D, 0x00}, {0x42, 0x04, 102, 0x00}}),
         {}},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        translator.Translate(Direction::Writing, true, BookLinks(), SheetLinks(), c.excel4.data(),
                             c.excel4.size());
        EXPECT_TRUE(translator.Unsupported());
        // Reading never looks at the mark.
        translator.Translate(Direction::Reading, true, BookLinks(), SheetLinks(), c.excel4.data(),
                             c.excel4.size());
        EXPECT_FALSE(translator.Unsupported());
    }
}

TEST_F(Excel4FormulaTest, ATranslationLongerThanTheBufferOrCutShortIsRefused) {
    // 190 names of 11 bytes fit a record; as ours they take 2850 bytes.
    Bytes names;
    for (int i = 0; i < 190; ++i)
        names.insert(names.end(), kName4.begin(), kName4.end());
    EXPECT_EQ(FormulaTranslator::JumpFixResult::Unreadable,
              translator.Translate(Direction::Reading, true, BookLinks(), SheetLinks(), names.data(),
                                   names.size()));
    // A name reference cut inside its Excel 4 operand.
    const Bytes cut(kName4.begin(), kName4.end() - 1);
    EXPECT_EQ(
        FormulaTranslator::JumpFixResult::Unreadable,
        translator.Translate(Direction::Reading, true, BookLinks(), SheetLinks(), cut.data(), cut.size()));
}

} // namespace
