// The exported link interface on real books, the real parser and interpreter:
// resolution and its callbacks, reading cells and text, refused arguments and
// handles, books that go away, callbacks that delete links and books, and what a
// resolution must leave alone in the book.
#include "api/link_interface.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "fileio/workbook_files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_link_hooks.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"
#include "support/engine_start_up.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

/// One call a link's owner received.
struct Call {
    int reason;
    // Copied out of the callback's info, so a test can compare the ranges after the callback has
    // returned.
    std::vector<SSLinkRange> ranges;
};

/// The owner of a link: records its calls and runs a test's action inside each.
struct Owner {
    // Callback compares this with the handle it is given, so it must hold the link's handle before
    // the first pass that resolves the link.
    HSSLINK link = 0;
    std::vector<Call> calls;
    // May delete links or release books; Callback runs it last.
    std::function<void(int reason)> onCall;

    // The interface takes a plain function and a user pointer, so `userData` carries the Owner
    // that was handed over when the link was made.
    static int Callback(void* userData, int reason, const SSLinkInfo* info) {
        auto* owner = static_cast<Owner*>(userData);
        // The call is copied and recorded before onCall runs. The action may delete this very
        // link, so `info` is not touched after it.
        Call call{reason, {}};
        EXPECT_EQ(info->link, owner->link);
        for (int i = 0; i < info->rangeList->count; ++i)
            call.ranges.push_back(info->rangeList->ranges[i]);
        owner->calls.push_back(call);
        if (owner->onCall)
            owner->onCall(reason);
        return 0;
    }
};

// First row and column count from 1 and the last two fields are sizes, in the order row, column,
// rows, columns: B2:C3 is {2, 2, 2, 2} and A1:A3 is {1, 1, 3, 1}.
bool operator==(const SSLinkRange& a, const SSLinkRange& b) {
    return a.firstRow == b.firstRow && a.firstCol == b.firstCol && a.rows == b.rows && a.cols == b.cols;
}

// Every test makes its books and links through the helpers below or lists them by hand, so that
// TearDown can give them back and compare the live link count with the one from before the test.
class LinkInterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallEngineStartUp(); }

    void SetUp() override { m_linksBefore = LiveLinkCount(); }

    // Links go first, then books. A test may have deleted some links already; SSLinkDelete answers
    // 0 for a handle it no longer knows, so deleting again does no harm.
    void TearDown() override {
        for (Owner* owner : m_owners)
            SSLinkDelete(owner->link);
        // The pointer may belong to a book the test released, so it is looked up among the open
        // books before it is used. If a later book took a freed address, the list holds that
        // address twice: the first entry releases the book and the second finds it closed.
        for (CSSBook* book : m_books)
            if (IsBookOpen(book))
                book->Release(false);
        EXPECT_EQ(LiveLinkCount(), m_linksBefore) << "a link outlived its test";
    }

    /// A ready book of two sheets, "Main" and "Data", with one reference (so that
    /// Release destroys it), closed with the test unless the test closed it.
    CSSBook* NewBook(const char* name) {
        auto* book = new CSSBook;
        book->SetDefaults();
        book->InsertSheets(1, 1);
        book->EnsureBuiltinTables();
        book->GetSheet(0)->SetName("Main", false, false);
        book->GetSheet(1)->SetName("Data", false, false);
        if (name) {
            EXPECT_EQ(book->SetTableName(name, false), 0);
        }
        book->AddRef();
        // Building the book sets flags of its own. They are cleared so that a flag seen later
        // comes from what the test does.
        book->ClearFlags(kBookModified | kBookRecalcPending);
        m_books.push_back(book);
        return book;
    }

    // Makes a link by book name and lists its owner for TearDown. No open book of that name is
    // needed: the link is still made with code 0 and waits for one.
    Owner& NewLink(const char* bookName, const char* reference) {
        // Held by pointer, because the link keeps the owner's address as user data and that
        // address must not move when the vector grows.
        auto& owner = *m_ownerStore.emplace_back(std::make_unique<Owner>());
        EXPECT_EQ(SSLinkNewEx(bookName, reference, Owner::Callback, &owner, &owner.link), 0);
        m_owners.push_back(&owner);
        return owner;
    }

    // Reads one cell by range, row and column, each counted from 1, the last two from the range's
    // top left cell: for A1:B2, (1, 2, 1) is A2. A known handle with indexes that address nothing
    // gives code 0 and an empty kind; an unknown handle gives 2.
    static SSLinkData Read(HSSLINK link, int range, int row, int col, int expectedCode = 0) {
        SSLinkData data;
        // Filled with a pattern, so that a field the call leaves alone can be told from one it
        // wrote.
        std::memset(&data, 0x5A, sizeof data);
        const int indexes[3] = {range, row, col};
        EXPECT_EQ(SSLinkGetData(link, indexes, &data), expectedCode);
        return data;
    }

    static std::string TabbedText(HSSLINK link, int raw, int expectedCode = 0) {
        void* memory = reinterpret_cast<void*>(1);
        EXPECT_EQ(SSLinkGetTabbedText(link, raw, &memory), expectedCode);
        if (memory == nullptr)
            return "<none>";
        // The text arrives in a global memory block that the caller must free, so it is copied
        // before the block is unlocked and freed.
        const char* text = static_cast<const char*>(GlobalLock(memory));
        std::string copy = text ? text : "";
        GlobalUnlock(memory);
        GlobalFree(memory);
        return copy;
    }

    size_t m_linksBefore = 0;
    // May hold pointers to books a test has already released; check IsBookOpen before using one.
    std::vector<CSSBook*> m_books;
    std::vector<std::unique_ptr<Owner>> m_ownerStore;
    // Owners whose links TearDown deletes. A test that keeps an Owner on its own stack must delete
    // that link itself.
    std::vector<Owner*> m_owners;
};

TEST_F(LinkInterfaceTest, ANewLinkResolvesAtTheNextPassThenOnlyWhenItsBookIsMarked) {
    CSSBook* book = NewBook("Prices");
    CSSSheet& main = *book->GetSheet(0);
    main.SetCellNumber(CellRef(0, 0), 7.0);
    main.SetCellText(CellRef(0, 1), "seven");
    main.SetCellLogical(CellRef(1, 0), true);
    main.SetCellFormula(CellRef(1, 1), "1/0", false);
    // Calculated here because the test runs no recalculation before it reads the cell, and a
    // resolution starts none.
    main.CalculateCellNow(1, 1);
    // A6 lies below A1:B2 and is read further down as row 6 of that range.
    main.SetCellNumber(CellRef(5, 0), 9.0);
    // Cleared so that the flag checked after NewLink can only come from making the link.
    book->ClearFlags(kBookRecalcPending);

    // Lower case on purpose: the link must find the book named "Prices" whatever the case of the
    // letters.
    Owner& owner = NewLink("prices", "A1:B2");
    EXPECT_TRUE(book->GetFlags() & kBookRecalcPending) << "a new link asks its open book for a recalculation";
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].reason, ZT_LINK_RANGES_CHANGED);
    ASSERT_EQ(owner.calls[0].ranges.size(), 1u);
    EXPECT_TRUE(owner.calls[0].ranges[0] == (SSLinkRange{1, 1, 2, 2}));
    EXPECT_EQ(owner.calls[1].reason, ZT_LINK_DATA_CHANGED);

    SSLinkData data = Read(owner.link, 1, 1, 1);
    EXPECT_EQ(data.kind, ZT_LINK_NUMBER);
    EXPECT_EQ(data.value.number, 7.0);
    data = Read(owner.link, 1, 1, 2);
    EXPECT_EQ(data.kind, ZT_LINK_TEXT);
    EXPECT_STREQ(data.value.text, "seven");
    data = Read(owner.link, 1, 2, 1);
    EXPECT_EQ(data.kind, ZT_LINK_LOGICAL);
    EXPECT_EQ(data.value.logical, 1);
    data = Read(owner.link, 1, 2, 2);
    EXPECT_EQ(data.kind, ZT_LINK_ERROR);
    EXPECT_EQ(static_cast<unsigned char>(data.value.text[0]), 0x5A) << "an error writes only its kind";
    data = Read(owner.link, 1, 6, 1);
    EXPECT_EQ(data.kind, ZT_LINK_NUMBER) << "rows beyond the range's size still address cells";
    EXPECT_EQ(data.value.number, 9.0);
    EXPECT_EQ(Read(owner.link, 1, 3, 3).kind, ZT_LINK_EMPTY);

    SSLinkFireDirty();
    EXPECT_EQ(owner.calls.size(), 2u) << "a link that is not dirty is not resolved";
    main.SetCellNumber(CellRef(0, 0), 8.0);
    SSLinkMarkBook(book);
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 3u) << "the same ranges again give only the data call";
    EXPECT_EQ(owner.calls[2].reason, ZT_LINK_DATA_CHANGED);
    EXPECT_EQ(Read(owner.link, 1, 1, 1).value.number, 8.0);
}

TEST_F(LinkInterfaceTest, ALongTextIsCopiedWholeWithItsTerminator) {
    CSSBook* book = NewBook("Texts");
    // 255 characters and their terminator take 256 of the 264 bytes of SSLinkData, which leaves 8
    // for everything else.
    const std::string text(255, 'x');
    book->GetSheet(0)->SetCellText(CellRef(0, 0), text.c_str());
    Owner& owner = NewLink("Texts", "A1");
    SSLinkFireDirty();
    const SSLinkData data = Read(owner.link, 1, 1, 1);
    EXPECT_EQ(data.kind, ZT_LINK_TEXT);
    EXPECT_EQ(std::string(data.value.text), text);
    // Callers supply this struct themselves, so its size is part of the exported interface.
    EXPECT_EQ(sizeof(SSLinkData), 264u);
}

TEST_F(LinkInterfaceTest, IndexesOutsideTheRangesOrTheSheetReadAsEmpty) {
    CSSBook* book = NewBook("Edges");
    CSSSheet& main = *book->GetSheet(0);
    // A1:D4 is filled all round the start of the range, so a wrong index that slipped through
    // would find a number. Row 0 of C3:D4, for one, would be C2, which holds 1.0.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            main.SetCellNumber(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(col)), 1.0);
    Owner& owner = NewLink("Edges", "C3:D4");
    SSLinkFireDirty();
    // One good read first shows that the link has resolved, so the empty answers below come from
    // the indexes alone.
    ASSERT_EQ(Read(owner.link, 1, 1, 1).kind, ZT_LINK_NUMBER);
    // The last two cases pass the far edges once the range's start is added: row 16383 from row 3
    // is sheet row 16385, and column 255 from column C is sheet column 257. With INT_MAX the same
    // sum would overflow an int.
    const struct {
        int range, row, col;
    } cases[] = {
        {0, 1, 1},       {2, 1, 1},       {-1, 1, 1},      {INT_MIN, 1, 1}, {INT_MAX, 1, 1},
        {1, 0, 1},       {1, 1, 0},       {1, -1, 1},      {1, 1, -1},      {1, INT_MIN, 1},
        {1, 1, INT_MIN}, {1, INT_MAX, 1}, {1, 1, INT_MAX}, {1, 16383, 1},   {1, 1, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.range << ", " << c.row << ", " << c.col);
        EXPECT_EQ(Read(owner.link, c.range, c.row, c.col).kind, ZT_LINK_EMPTY);
    }
}

TEST_F(LinkInterfaceTest, NullArgumentsAndUnknownHandlesAreRefused) {
    CSSBook* book = NewBook("Args");
    Owner owner;
    // Starts as 77 so that the 0 checked afterwards must have been written by the refused call.
    HSSLINK link = 77;
    EXPECT_EQ(SSLinkNewEx(nullptr, "A1", Owner::Callback, &owner, &link), 2);
    EXPECT_EQ(link, 0u);
    EXPECT_EQ(SSLinkNewEx("Args", nullptr, Owner::Callback, &owner, &link), 2);
    EXPECT_EQ(SSLinkNewEx("Args", "A1", nullptr, &owner, &link), 2);
    EXPECT_EQ(SSLinkNewEx("Args", "A1", Owner::Callback, &owner, nullptr), 2);
    EXPECT_EQ(SSLinkNewInternal(nullptr, "A1", Owner::Callback, &owner, &link), 2);
    EXPECT_EQ(SSLinkNewInternal(book, nullptr, Owner::Callback, &owner, &link), 2);
    EXPECT_EQ(SSLinkNewInternal(book, "A1", nullptr, &owner, &link), 2);
    EXPECT_EQ(SSLinkNewInternal(book, "A1", Owner::Callback, &owner, nullptr), 2);
    // A valid address that is no open book: it must be refused with 2, not read as a book.
    int notABook = 0;
    link = 77;
    EXPECT_EQ(SSLinkNewInternal(&notABook, "A1", Owner::Callback, &owner, &link), 2);
    EXPECT_EQ(link, 0u);
    EXPECT_EQ(LiveLinkCount(), m_linksBefore);

    Owner& real = NewLink("Args", "A1");
    SSLinkFireDirty();
    const int indexes[3] = {1, 1, 1};
    EXPECT_EQ(SSLinkGetData(real.link, indexes, nullptr), 2);
    // Indexes of 0 are no error: the code is 0 and the kind is empty, unlike the null arguments
    // around it.
    EXPECT_EQ(Read(real.link, 0, 0, 0, 0).kind, ZT_LINK_EMPTY);
    SSLinkData data;
    data.kind = 1;
    EXPECT_EQ(SSLinkGetData(real.link, nullptr, &data), 2);
    EXPECT_EQ(data.kind, ZT_LINK_EMPTY);
    EXPECT_EQ(SSLinkGetTabbedText(real.link, 0, nullptr), 2);

    HSSLINK deleted = 0;
    ASSERT_EQ(SSLinkNewEx("Args", "A1", Owner::Callback, &owner, &deleted), 0);
    // Deleted before any further pass, because this owner's `link` was never set and Callback
    // would report a mismatch.
    EXPECT_EQ(SSLinkDelete(deleted), 0);
    // Zero, a handle already deleted, a made-up number, and the live handle with one upper bit
    // flipped, which would reach the live link if only the lower bits were compared.
    for (HSSLINK unknown : {HSSLINK{0}, deleted, HSSLINK{0x12345678}, real.link ^ 0x10000u}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(SSLinkDelete(unknown), 0);
        EXPECT_EQ(Read(unknown, 1, 1, 1, 2).kind, ZT_LINK_EMPTY);
        EXPECT_EQ(TabbedText(unknown, 0, 2), "<none>");
    }
    EXPECT_EQ(LiveLinkCount(), m_linksBefore + 1) << "the live link survives the made-up handles";
}

TEST_F(LinkInterfaceTest, ALinkMadeByPointerResolvesAgainstThatBook) {
    // The book has no name given to it, so the link can find it only through the pointer.
    CSSBook* book = NewBook(nullptr);
    book->GetSheet(0)->SetCellNumber(CellRef(1, 1), 4.0);
    auto& owner = *m_ownerStore.emplace_back(std::make_unique<Owner>());
    ASSERT_EQ(SSLinkNewInternal(book, "B2", Owner::Callback, &owner, &owner.link), 0);
    m_owners.push_back(&owner);
    EXPECT_TRUE(book->GetFlags() & kBookRecalcPending);
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(Read(owner.link, 1, 1, 1).value.number, 4.0);
}

TEST_F(LinkInterfaceTest, ResolvingLeavesTheBooksNamesLinksAndFlagsAlone) {
    CSSBook* book = NewBook("Quiet");
    book->GetSheet(1)->SetCellNumber(CellRef(1, 1), 12.0);
    ASSERT_EQ(book->SetDefinedName(0, 0, "Block", "Data!$B$2:$C$3", false), 0);
    // Same sheet name and same cell but another value, so a read from the wrong book would show 99
    // and not 12.
    CSSBook* other = NewBook("Other");
    other->GetSheet(1)->SetCellNumber(CellRef(1, 1), 99.0);
    // Settles the links left by the set-up before they are counted, so that later differences
    // belong to the resolution.
    RebuildAllLinks();
    book->ClearFlags(kBookModified | kBookRecalcPending);
    const int names = book->GetNameCount();
    const int links = book->ExternLinks().GetSize();
    const int sheetLinks = book->GetSheet(0)->ExternLinks().GetSize();

    Owner& sheetRef = NewLink("Quiet", "Data!B2:C3");
    Owner& byName = NewLink("Quiet", "Block");
    Owner& undefined = NewLink("Quiet", "NoSuchName");
    Owner& otherBook = NewLink("Quiet", "[Other]Data!B2");
    Owner& span = NewLink("Quiet", "Main:Data!B2");
    // Making the links has just set this flag; it is cleared so that the check below sees the
    // resolution only.
    book->ClearFlags(kBookRecalcPending);
    SSLinkFireDirty();

    EXPECT_EQ(book->GetNameCount(), names) << "an undefined name is not made";
    EXPECT_EQ(book->ExternLinks().GetSize(), links);
    EXPECT_EQ(book->GetSheet(0)->ExternLinks().GetSize(), sheetLinks);
    EXPECT_FALSE(book->IsModified());
    EXPECT_FALSE(book->GetFlags() & kBookRecalcPending) << "a resolution must not start recalculations";
    EXPECT_FALSE(linksDirty) << "the books' links need no rebuilding for a resolution";
    EXPECT_TRUE(undefined.calls.empty()) << "a reference that does not compile calls nothing";
    for (Owner* owner : {&otherBook, &span}) {
        ASSERT_EQ(owner->calls.size(), 1u) << "another book's sheet and a span of sheets give no ranges";
        EXPECT_EQ(owner->calls[0].reason, ZT_LINK_DATA_CHANGED);
        EXPECT_EQ(Read(owner->link, 1, 1, 1).kind, ZT_LINK_EMPTY);
    }

    // Both references mean Data!B2:C3, so cell (1, 1) is B2 on Data, which holds 12; B2 on Main is
    // empty.
    for (Owner* owner : {&sheetRef, &byName}) {
        ASSERT_EQ(owner->calls.size(), 2u);
        ASSERT_EQ(owner->calls[0].ranges.size(), 1u);
        EXPECT_TRUE(owner->calls[0].ranges[0] == (SSLinkRange{2, 2, 2, 2}));
        const SSLinkData data = Read(owner->link, 1, 1, 1);
        EXPECT_EQ(data.kind, ZT_LINK_NUMBER) << "the cell is read on the referenced sheet";
        EXPECT_EQ(data.value.number, 12.0);
    }
}

TEST_F(LinkInterfaceTest, ANameThatGrowsReportsItsNewRangesThenItsData) {
    CSSBook* book = NewBook("Growing");
    ASSERT_EQ(book->SetDefinedName(0, 0, "Span", "$A$1:$A$2", false), 0);
    Owner& owner = NewLink("Growing", "Span");
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 2u);
    // The range goes from {1, 1, 2, 1} to {1, 1, 3, 1}. That difference is what brings a ranges
    // call ahead of the data call this time.
    ASSERT_EQ(book->SetDefinedName(0, 0, "Span", "$A$1:$A$3", false), 0);
    SSLinkMarkBook(book);
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 4u);
    EXPECT_EQ(owner.calls[2].reason, ZT_LINK_RANGES_CHANGED);
    ASSERT_EQ(owner.calls[2].ranges.size(), 1u);
    EXPECT_TRUE(owner.calls[2].ranges[0] == (SSLinkRange{1, 1, 3, 1}));
    EXPECT_EQ(owner.calls[3].reason, ZT_LINK_DATA_CHANGED);
}

TEST_F(LinkInterfaceTest, TabbedTextRendersTheFirstRangeOnly) {
    CSSBook* book = NewBook("Text");
    CSSSheet& main = *book->GetSheet(0);
    main.SetCellNumber(CellRef(0, 0), 1.5);
    main.SetCellText(CellRef(0, 1), "a");
    main.SetCellNumber(CellRef(4, 4), 99.0);
    // The union gives two ranges, A1:B1 and E5. The 99 in E5 must not appear in the text.
    Owner& owner = NewLink("Text", "(A1:B1,E5)");
    SSLinkFireDirty();
    ASSERT_FALSE(owner.calls.empty());
    ASSERT_EQ(owner.calls[0].ranges.size(), 2u);
    EXPECT_EQ(TabbedText(owner.link, 0), "1.5\ta\r\n");
    EXPECT_EQ(TabbedText(owner.link, 1), "1.5\t\"a\"\r\n");

    Owner& none = NewLink("Text", "1+1");
    SSLinkFireDirty();
    ASSERT_EQ(none.calls.size(), 1u) << "a value is no reference: no ranges, one data call";
    // Code 1 means that a known link has no range to render; an unknown handle gives 2.
    EXPECT_EQ(TabbedText(none.link, 0, 1), "<none>");
    EXPECT_EQ(Read(none.link, 1, 1, 1).kind, ZT_LINK_EMPTY);
}

TEST_F(LinkInterfaceTest, ANamedLinkWaitsForItsBookAndForgetsABookThatGoes) {
    Owner& owner = NewLink("Later", "A1");
    SSLinkFireDirty();
    EXPECT_TRUE(owner.calls.empty()) << "no open book of that name: no call";

    CSSBook* book = NewBook("Later");
    book->GetSheet(0)->SetCellNumber(CellRef(0, 0), 3.0);
    SSLinkMarkBook(book);
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(Read(owner.link, 1, 1, 1).value.number, 3.0);

    // NewBook took the only reference, so this destroys the book while the link lives on.
    book->Release(false);
    // A new book is likely to take the freed one's place in the pool: a link that still
    // held the old address would read it.
    CSSBook* unrelated = NewBook("Unrelated");
    unrelated->GetSheet(0)->SetCellNumber(CellRef(0, 0), 42.0);
    EXPECT_EQ(Read(owner.link, 1, 1, 1).kind, ZT_LINK_EMPTY) << "a destroyed book is never read";
    EXPECT_EQ(TabbedText(owner.link, 0, 1), "<none>");
    SSLinkFireDirty();
    EXPECT_EQ(owner.calls.size(), 2u);

    // The link kept its name and its last reported ranges when the first book went, so A1 in this
    // new book counts as unchanged.
    CSSBook* again = NewBook("Later");
    again->GetSheet(0)->SetCellNumber(CellRef(0, 0), 5.0);
    SSLinkMarkBook(again);
    SSLinkFireDirty();
    ASSERT_EQ(owner.calls.size(), 3u) << "the same ranges: only the data call";
    EXPECT_EQ(Read(owner.link, 1, 1, 1).value.number, 5.0);
}

TEST_F(LinkInterfaceTest, ARenamedBookMakesTheLinksOfItsNewNameResolve) {
    CSSBook* book = NewBook("Before");
    Owner& owner = NewLink("After", "A1");
    SSLinkFireDirty();
    EXPECT_TRUE(owner.calls.empty());
    // No SSLinkMarkBook follows: the rename alone must make the waiting link resolve at the next
    // pass.
    ASSERT_EQ(book->SetTableName("After", true), 0);
    SSLinkFireDirty();
    EXPECT_EQ(owner.calls.size(), 2u);
}

TEST_F(LinkInterfaceTest, CallbacksMayDeleteLinksAndTheirBook) {
    CSSBook* book = NewBook("Shaky");
    book->GetSheet(0)->SetCellNumber(CellRef(0, 0), 1.0);
    // The chain is newest first: `last` is walked first.
    Owner& second = NewLink("Shaky", "A1");
    Owner& self = NewLink("Shaky", "A1");
    Owner& first = NewLink("Shaky", "A1:A2");
    // Runs inside the pass, ahead of the other two links. It deletes a link still to be walked and
    // gives up the book's only reference, yet the data call for this link must still follow.
    first.onCall = [&](int reason) {
        if (reason != ZT_LINK_RANGES_CHANGED)
            return;
        SSLinkDelete(second.link);
        book->Release(false);
        // The book stays readable until this link's calls are over.
        EXPECT_EQ(Read(first.link, 1, 1, 1).value.number, 1.0);
    };
    // Does not run in the first pass, since the book is gone by then; it takes effect with the
    // second book.
    self.onCall = [&](int) { SSLinkDelete(self.link); };
    SSLinkFireDirty();

    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_FALSE(IsBookOpen(book)) << "the book goes once its link's calls are over";
    EXPECT_EQ(Read(first.link, 1, 1, 1).kind, ZT_LINK_EMPTY);
    EXPECT_TRUE(self.calls.empty()) << "the book was gone before this link's turn";
    EXPECT_TRUE(second.calls.empty()) << "a link deleted during a callback is not called";
    EXPECT_EQ(Read(second.link, 1, 1, 1, 2).kind, ZT_LINK_EMPTY);
    EXPECT_EQ(LiveLinkCount(), m_linksBefore + 2);

    // `first` has the same ranges in this book and so gets only a data call. Its action returns at
    // once and does not release the old `book` pointer again.
    CSSBook* other = NewBook("Shaky");
    SSLinkMarkBook(other);
    SSLinkFireDirty();
    ASSERT_EQ(self.calls.size(), 1u) << "a link deleted in its first call hears nothing more";
    EXPECT_EQ(self.calls[0].reason, ZT_LINK_RANGES_CHANGED);
    EXPECT_EQ(Read(self.link, 1, 1, 1, 2).kind, ZT_LINK_EMPTY);
    EXPECT_EQ(LiveLinkCount(), m_linksBefore + 1);
}

TEST_F(LinkInterfaceTest, AFailedAllocationMakesNoLink) {
    NewBook("Memory");
    HSSLINK link = 0;
    Owner owner;
    const size_t before = LiveLinkCount();
    // The first function makes an attempt and tells whether it succeeded; the second checks what a
    // failed attempt left behind.
    UntilAllocationsSuffice(
        [&] {
            // Set anew for each attempt, so that a 0 after a failure was written by that very
            // call.
            link = 77;
            const int code = SSLinkNewEx("Memory", "A1:B2", Owner::Callback, &owner, &link);
            // Code 3 is the answer when memory runs out; other failures would be wrong here.
            EXPECT_TRUE(code == 0 || code == 3) << code;
            return code == 0;
        },
        [&] {
            EXPECT_EQ(link, 0u);
            EXPECT_EQ(LiveLinkCount(), before);
        });
    // Must come before the pass, because Callback compares the owner's handle with the one it
    // receives.
    owner.link = link;
    SSLinkFireDirty();
    EXPECT_EQ(owner.calls.size(), 2u);
    // This owner is a local that TearDown does not know, so its link is deleted here.
    EXPECT_EQ(SSLinkDelete(link), 0);
}

TEST_F(LinkInterfaceTest, AResolutionThatRunsOutOfMemoryIsTriedAgain) {
    NewBook("Retry");
    Owner& owner = NewLink("Retry", "A1:B2");
    // Nothing marks the book between attempts, so a pass that fails must leave the link dirty for
    // the next one to try.
    UntilAllocationsSuffice(
        [&] {
            SSLinkFireDirty();
            return !owner.calls.empty();
        },
        [&] { EXPECT_EQ(Read(owner.link, 1, 1, 1).kind, ZT_LINK_EMPTY); });
    // Exactly one ranges call and one data call: the failed passes reported nothing, and the one
    // that succeeded reported both.
    EXPECT_EQ(owner.calls.size(), 2u);
}

} // namespace
