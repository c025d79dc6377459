// External links and names: their texts, lookups and copies, resolution against the
// open books and the order it gives them, renaming, the values of external names
// with their checks and depth cap, and functions loaded from other DLLs.
#include "model/extern_links.h"

#include "values/compiled_formula.h"
#include "values/error_values.h"
#include "formula/extern_names.h"
#include "values/formula_value.h"
#include "formula/registered_function.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/defined_names.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a book that is ready for sheets and links: defaults first, then the built-in tables, then
// the sheet count and name. A null `tableName` leaves the book unnamed. The checks are EXPECT
// rather than ASSERT because a gtest ASSERT returns without a value, which a function returning a
// pointer cannot do.
std::unique_ptr<CSSBook> NewBook(const char* tableName, int sheets = 1) {
    auto book = std::make_unique<CSSBook>();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    if (sheets > 1) {
        EXPECT_EQ(0, book->SetSheetCount(sheets));
    }
    if (tableName) {
        EXPECT_EQ(0, book->SetTableName(tableName, false));
    }
    return book;
}

// Copies into a std::string so that EXPECT_EQ compares characters; two bare `const char*` would be
// compared as addresses.
std::string Text(const CSSString& s) {
    return s.GetText();
}

// The wrapper is returned by value and usually dies at the end of the calling expression. The
// links it hands out stay usable after that, because they live in the sheet's own table and not in
// the wrapper.
ExternLinkTable Links(CSSSheet& sheet) {
    return ExternLinkTable(sheet.ExternLinks());
}

/// The open books in list order, by table name.
std::vector<std::string> OpenBookNames() {
    std::vector<std::string> names;
    // An unnamed book is listed as an empty string, since building a std::string from a null
    // pointer is undefined.
    for (CSSBook* book = CSSBook::FirstOpenBook(); book; book = book->NextOpenBook())
        names.push_back(book->GetTableNameText() ? book->GetTableNameText() : "");
    return names;
}

//===-- Texts ------------------------------------------------------------------===//

TEST(ExternLinkTexts, SetNamesMakesTheDisplayText) {
    // The brackets appear only when a book and a sheet are both present: BOOK.XLS with Sheet1
    // gives [BOOK.XLS]Sheet1, while BOOK.XLS alone stays bare. Null names count as empty ones.
    struct {
        const char* book;
        const char* sheet;
        uint32_t kind;
        const char* display;
    } const cases[] = {
        {"BOOK.XLS", "Sheet1", kLinkOtherBook, "[BOOK.XLS]Sheet1"},
        {"", "Sheet2", kLinkThisBookSheet, "Sheet2"},
        {"BOOK.XLS", "", kLinkOtherBook, "BOOK.XLS"},
        {nullptr, nullptr, kLinkOwnSheet, ""},
    };
    for (const auto& c : cases) {
        ExternLink link(1);
        link.SetNames(c.book, c.sheet, c.kind);
        EXPECT_EQ(c.display, Text(link.DisplayText())) << c.display;
        EXPECT_EQ(c.kind, link.Kind());
    }
}

TEST(ExternLinkTexts, ParseBookSheetSplitsWhatFilesWrite) {
    // Without brackets the text alone does not tell a book from a sheet, so the kind decides:
    // A.XLS becomes a book and Data a sheet. A path before the bracket is joined to the book, so
    // C:\DIR\[A.XLS]Data yields the book C:\DIR\A.XLS.
    struct {
        const char* text;
        uint32_t kind;
        const char* book;
        const char* sheet;
    } const cases[] = {
        {"[A.XLS]Data", kLinkOtherBook, "A.XLS", "Data"},
        {"A.XLS", kLinkOtherBook, "A.XLS", ""},
        {"Data", kLinkThisBookSheet, "", "Data"},
        {"C:\\DIR\\[A.XLS]Data", kLinkOtherBook, "C:\\DIR\\A.XLS", "Data"},
        {"[A.XLS", kLinkOtherBook, "", ""},       // the scan ends at the open bracket
        {"Old[A.XLS", kLinkOtherBook, "Old", ""}, // what stood before it is a sheet, then a book
        {"[A.XLS]", kLinkOtherBook, "A.XLS", ""},
        {"", kLinkThisBookSheet, "", ""},
    };
    for (const auto& c : cases) {
        ExternLink link(0);
        link.ParseBookSheet(c.text, c.kind);
        EXPECT_EQ(c.book, Text(link.BookName())) << c.text;
        EXPECT_EQ(c.sheet, Text(link.SheetName())) << c.text;
        // The display text is the input as it was read, not one put together again from the parts.
        // For "[A.XLS" both parts come out empty, yet the display text is still "[A.XLS".
        EXPECT_EQ(c.text, Text(link.DisplayText())) << c.text;
    }
}

//===-- Lookups ----------------------------------------------------------------===//

TEST(ExternLinkLookups, FindLinkIgnoresCaseButNotKind) {
    // The kind is part of the key: the same book and sheet under another kind make a second link.
    // Indexes handed back count from 1, so the first link is 1 and the one of the other kind is 2.
    CSSObTable table(kExternLinkHighestIndex, 1);
    ExternLinkTable links(table);
    int first = 0;
    int again = 0;
    int otherKind = 0;
    ExternLink* link = links.FindOrAddLink("book.xls", "Sheet1", first, kLinkOtherBook);
    EXPECT_EQ(link, links.FindOrAddLink("BOOK.XLS", "SHEET1", again, kLinkOtherBook));
    EXPECT_EQ(1, first);
    EXPECT_EQ(1, again);
    EXPECT_NE(link, links.FindOrAddLink("book.xls", "Sheet1", otherKind, kLinkThisBookSheet));
    EXPECT_EQ(2, otherKind);
    EXPECT_EQ(2, table.GetSize());

    // Interning compares display texts with case: these are two links.
    ExternLink upper(1);
    upper.SetNames("BOOK.XLS", "Sheet1", kLinkOtherBook);
    EXPECT_NE(0, link->Differs(upper));

    // Starting at -1 shows that a failed lookup writes the index: it must come back as 0, which no
    // link has.
    int none = -1;
    EXPECT_EQ(nullptr, links.FindLink("other.xls", "Sheet1", kLinkOtherBook, none));
    EXPECT_EQ(0, none);
}

TEST(ExternLinkLookups, NamesDifferingOnlyInCaseAreOneName) {
    ExternLink link(0);
    // The return value is the name's one-based index. Asking for TOTAL after Total gives 1 again
    // and leaves two names in the list.
    EXPECT_EQ(1, link.FindOrAddName("Total"));
    EXPECT_EQ(2, link.FindOrAddName("Rate"));
    EXPECT_EQ(1, link.FindOrAddName("TOTAL"));
    EXPECT_EQ(2, link.Names().GetSize());
    int index = 0;
    ASSERT_NE(nullptr, link.FindName("rate", index));
    EXPECT_EQ(2, index);

    // Unlike two links, two external names that differ in case alone compare as equal, in
    // agreement with the lookup above. The second argument of Init still sets them apart.
    ExternName a;
    ExternName b;
    a.Init("Total", 0);
    b.Init("tOTAL", 0);
    EXPECT_EQ(0, a.Differs(b));
    b.Init("tOTAL", 1);
    EXPECT_NE(0, a.Differs(b)) << "builtIn counts";
}

TEST(ExternLinkLookups, IndexesFromTokensAreChecked) {
    CSSObTable table(kExternLinkHighestIndex, 1);
    ExternLinkTable links(table);
    int index = 0;
    ExternLink* link = links.FindOrAddLink("A.XLS", "Data", index, kLinkOtherBook);
    link->FindOrAddName("Total");
    // The table holds one link, so 1 is the sole valid index and 0 and 2 are its nearest wrong
    // neighbours. A bad index must give null, since callers use the result as a pointer.
    for (int bad : {-32768, -1, 0, 2, 16384, 65535})
        EXPECT_EQ(nullptr, links.LinkAt(bad)) << bad;
    for (int bad : {-1, 0, 2, 40000})
        EXPECT_EQ(nullptr, link->NameAt(bad)) << bad;
    EXPECT_EQ(link, links.LinkAt(1));
    EXPECT_NE(nullptr, link->NameAt(1));
}

TEST(ExternLinkLookups, AddLinkToNamesTheBookAndSheetOfTheKind) {
    auto book = NewBook("C:\\books\\A.XLS", 2);
    CSSObTable table(kExternLinkHighestIndex, 1);
    ExternLinkTable links(table);
    int index = 0;
    // The sheet number counts from 0 while the returned link index counts from 1. The book's name
    // goes into the text with its full path, inside the brackets.
    ExternLink* other = links.AddLinkTo(*book, 1, index, kLinkOtherBook);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ("[C:\\books\\A.XLS]" + Text(book->GetSheet(1)->GetName()), Text(other->DisplayText()));
    ExternLink* own = links.AddLinkTo(*book, 1, index, kLinkThisBookSheet);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(Text(book->GetSheet(1)->GetName()), Text(own->DisplayText()));
    EXPECT_EQ(2, index);
    // Sheet 99 does not exist in this two-sheet book, but the number is not checked for a kind
    // that names no sheet.
    ExternLink* whole = links.AddLinkTo(*book, 99, index, kLinkOwnSheet);
    ASSERT_NE(nullptr, whole) << "kind 4 names no sheet";
    EXPECT_EQ("", Text(whole->DisplayText()));
    // The book has sheets 0 and 1, so 2 is the first number past the end. Refused calls must leave
    // the table alone, which the final size of 3 confirms.
    for (int bad : {-1, 2, 300})
        EXPECT_EQ(nullptr, links.AddLinkTo(*book, bad, index, kLinkOtherBook)) << bad;
    EXPECT_EQ(nullptr, links.AddLinkTo(*book, 0, index, 7)) << "no such kind";
    EXPECT_EQ(3, table.GetSize());
}

TEST(ExternLinkLookups, AFailedAllocationAddsNothing) {
    CSSObTable table(kExternLinkHighestIndex, 1);
    ExternLinkTable links(table);
    int index = 0;
    links.FindOrAddLink("A.XLS", "One", index, kLinkOtherBook);
    // Each round raises the allowance by one until both calls get through, so the failure strikes
    // at one allocation after another. The table is kept between rounds: a link Two added before a
    // failure is found again in the next round. The limit of 1000 ends the test if the calls never
    // succeed.
    for (long allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 1000);
        bool done = false;
        try {
            // Declared inside the try block, so unwinding destroys it before the handler runs. The
            // clean-up and the checks after it then work with normal allocation.
            ScopedPoolFailure failure(allowed);
            links.FindOrAddLink("A.XLS", "Two", index, kLinkOtherBook)->FindOrAddName("Total");
            done = true;
        } catch (const CSSMemoryException&) {
            DeleteDeferredObjects();
        }
        if (done)
            break;
        // A link may stand without its name; never half a link.
        ASSERT_LE(table.GetSize(), 2) << allowed;
        // Link 2 exists here when an earlier step added it and the failure came afterwards, while
        // its name was being added. It must then have its full text and an empty name list.
        if (ExternLink* two = links.LinkAt(2)) {
            EXPECT_EQ("[A.XLS]Two", Text(two->DisplayText())) << allowed;
            EXPECT_EQ(0, two->Names().GetSize()) << allowed;
        }
        EXPECT_EQ("[A.XLS]One", Text(links.LinkAt(1)->DisplayText())) << allowed;
    }
    EXPECT_EQ(1, links.LinkAt(2)->Names().GetSize());
}

TEST(ExternLinkLookups, InvalidateAllMarksLinksAndNamesUnused) {
    CSSObTable table(kExternLinkHighestIndex, 1);
    ExternLinkTable links(table);
    int index = 0;
    ExternLink* link = links.FindOrAddLink("A.XLS", "Data", index, kLinkOtherBook);
    link->FindOrAddName("Total");
    // Link and name are both marked used first, so the checks show that InvalidateAll goes down
    // from each link to its names and does not stop at the links.
    link->SetMapSlot(kRecordUsed);
    link->NameAt(1)->SetMapSlot(kRecordUsed);
    links.InvalidateAll();
    EXPECT_EQ(kRecordUnmapped, link->MapSlot());
    EXPECT_EQ(kRecordUnmapped, link->NameAt(1)->MapSlot());
}

TEST(ExternLinkLookups, RecordsMarkTheLinksDirty) {
    // The record is both built and destroyed inside the braces before the flag is read. The test
    // therefore holds for the pair and does not say which of the two sets the flag.
    linksDirty = false;
    { ExternLink link(0); }
    EXPECT_TRUE(linksDirty);
    linksDirty = false;
    { ExternName name; }
    EXPECT_TRUE(linksDirty);
}

//===-- Copies -----------------------------------------------------------------===//

/// A book whose first sheet has a link to [A.XLS]Data with the names Total and Rate.
std::unique_ptr<CSSBook> BookWithNamedLink() {
    auto book = NewBook("B.XLS");
    int index = 0;
    ExternLink* link = Links(*book->GetSheet(0)).FindOrAddLink("A.XLS", "Data", index, kLinkOtherBook);
    link->FindOrAddName("Total");
    link->FindOrAddName("Rate");
    return book;
}

// Lists the names of the first sheet's link 1 in index order, so comparing the vectors checks the
// positions as well as the texts. A missing entry shows as "(none)" in its place, and a book
// without that link gives an empty list.
std::vector<std::string> LinkNames(CSSBook& book) {
    std::vector<std::string> names;
    if (ExternLink* link = Links(*book.GetSheet(0)).LinkAt(1))
        for (int i = 1; i <= link->Names().GetSize(); ++i)
            names.push_back(link->NameAt(i) ? link->NameAt(i)->Text() : "(none)");
    return names;
}

TEST(ExternLinkCopies, WholeBookCopiesKeepTheNamesFormulasIndex) {
    const std::vector<std::string> expected{"Total", "Rate"};
    auto source = BookWithNamedLink();
    // The target is a bare book without defaults or sheets of its own; the sheet read below comes
    // from CopyFrom.
    CSSBook copy;
    copy.CopyFrom(*source);
    EXPECT_EQ(expected, LinkNames(copy));
    EXPECT_EQ("[A.XLS]Data", Text(Links(*copy.GetSheet(0)).LinkAt(1)->DisplayText()));

    // Copying over a book that has links of its own replaces their names too.
    auto other = NewBook("C.XLS");
    int index = 0;
    // The same link already has Stale as name 1. If the copy merged the lists, Total would move
    // from 1 to 2 and a formula that refers to name 1 would get the wrong one.
    Links(*other->GetSheet(0)).FindOrAddLink("A.XLS", "Data", index, kLinkOtherBook)->FindOrAddName("Stale");
    other->CopyFrom(*source);
    EXPECT_EQ(expected, LinkNames(*other));
}

// Formulas refer to external names by index, so a rollback has to restore the order as well as the
// set. The name added inside the transaction gets index 3 and must be gone afterwards, with Total
// and Rate still at 1 and 2.
TEST(ExternLinkCopies, RollbackKeepsTheNamesFormulasIndex) {
    auto book = BookWithNamedLink();
    ASSERT_EQ(0, book->TransactStart());
    ASSERT_EQ(3, Links(*book->GetSheet(0)).LinkAt(1)->FindOrAddName("Added"));
    ASSERT_EQ(0, book->TransactRollback());
    EXPECT_EQ((std::vector<std::string>{"Total", "Rate"}), LinkNames(*book));
}

TEST(ExternLinkCopies, MappedCopiesTakeNamesOnlyIntoAnotherBook) {
    auto source = BookWithNamedLink();
    auto target = NewBook("T.XLS", 2);
    const ExternLink& link = *Links(*source->GetSheet(0)).LinkAt(1);

    // Into another book the copy brings the names with it.
    source->SetCopyContext(target->GetSheet(0), source->GetSheet(0));
    // MapIndex takes and returns positions counted from 0, whereas LinkAt counts from 1. Position
    // 0 is therefore the link LinkAt(1) finds, and the result needs + 1 before it is looked up.
    int mapped = target->GetSheet(0)->ExternLinks().MapIndex(source->GetSheet(0)->ExternLinks(), 0, false);
    source->ClearCopyMaps();
    EXPECT_EQ(2, Links(*target->GetSheet(0)).LinkAt(mapped + 1)->Names().GetSize());

    // Into another sheet of the same book it starts without: the copied formula's
    // names are mapped in one by one.
    auto* second = source->CreateSheet(false);
    source->SetCopyContext(second, source->GetSheet(0));
    mapped = second->ExternLinks().MapIndex(source->GetSheet(0)->ExternLinks(), 0, false);
    source->ClearCopyMaps();
    EXPECT_EQ(0, Links(*second).LinkAt(mapped + 1)->Names().GetSize());
    EXPECT_EQ("[A.XLS]Data", Text(Links(*second).LinkAt(mapped + 1)->DisplayText()));
    // Neither copy may take names away from the link it was made from.
    EXPECT_EQ(2, link.Names().GetSize());
}

TEST(ExternLinkCopies, EveryCopyMapsTheNamesOfLinksAfresh) {
    auto source = BookWithNamedLink();
    CSSSheet& from = *source->GetSheet(0);
    ExternLink& link = *Links(from).LinkAt(1);
    // Two targets are needed: a mapping remembered from the copy into T1.XLS would only do harm in
    // the second round, when the same source link is copied into T2.XLS.
    for (const char* target : {"T1.XLS", "T2.XLS"}) {
        auto book = NewBook(target);
        CSSSheet& to = *book->GetSheet(0);
        source->SetCopyContext(&to, &from);
        const int mapped = to.ExternLinks().MapIndex(from.ExternLinks(), 0, false);
        ExternLink& copy = *Links(to).LinkAt(mapped + 1);
        // The copy of the formula's second name, as the name mapping of the copy asks.
        EXPECT_EQ(1, copy.Names().MapIndex(link.Names(), 1, true)) << target;
        EXPECT_STREQ("Rate", copy.NameAt(2)->Text()) << target;
        source->ClearCopyMaps();
        // A memo of this copy would name an entry of a book that the next copy does
        // not write to.
        EXPECT_EQ(kRecordUnmapped, link.NameAt(2)->MapSlot()) << target;
    }
}

TEST(ExternLinkCopies, AFailedCopyLeavesTheLinkAsItWas) {
    auto source = BookWithNamedLink();
    const ExternLink& from = *Links(*source->GetSheet(0)).LinkAt(1);
    ExternLink to(1);
    to.SetNames("OLD.XLS", "Old", kLinkOtherBook);
    to.FindOrAddName("Old");
    // The copy is tried again with one more allocation allowed each time, always onto the same
    // target. Whatever step fails, the old text and the old name must both still be there, so
    // CopyFrom may not change the target before everything that can fail is done. The break leaves
    // the loop after the first full copy.
    for (long allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 1000);
        try {
            ScopedPoolFailure failure(allowed);
            to.CopyFrom(from);
            break;
        } catch (const CSSMemoryException&) {
            DeleteDeferredObjects();
        }
        ASSERT_EQ("[OLD.XLS]Old", Text(to.DisplayText())) << allowed;
        ASSERT_EQ(1, to.Names().GetSize()) << allowed;
        ASSERT_STREQ("Old", to.NameAt(1)->Text()) << allowed;
    }
    EXPECT_EQ("[A.XLS]Data", Text(to.DisplayText()));
    EXPECT_EQ(2, to.Names().GetSize());
}

//===-- Resolution -------------------------------------------------------------===//

class ExternLinkResolution : public ::testing::Test {
protected:
    // A is made before B, so B stands ahead of A in the list of open books. The rebuild resolves
    // the links once, so that each test starts from a state where they are not dirty.
    void SetUp() override {
        a = NewBook("A.XLS", 2);
        b = NewBook("B.XLS", 2);
        RebuildAllLinks();
    }

    std::unique_ptr<CSSBook> a;
    std::unique_ptr<CSSBook> b;
};

TEST_F(ExternLinkResolution, LinksPointAtWhatTheirNamesDesignate) {
    CSSSheet& home = *b->GetSheet(0);
    const char* sheetOfA = a->GetSheet(1)->GetName().GetText();
    const char* sheetOfB = b->GetSheet(1)->GetName().GetText();
    int i = 0;
    // The lower-case name must still find the open book A.XLS, as book names are matched without
    // regard to case.
    ExternLink* toA = Links(home).FindOrAddLink("a.xls", sheetOfA, i, kLinkOtherBook);
    ExternLink* wholeA = Links(home).FindOrAddLink("A.XLS", nullptr, i, kLinkOtherBook);
    ExternLink* missing = Links(home).FindOrAddLink("NONE.XLS", sheetOfA, i, kLinkOtherBook);
    // A link of the other-book kind that names its own book stays unresolved; the cases below
    // expect null for both its book and its sheet.
    ExternLink* toSelf = Links(home).FindOrAddLink("B.XLS", sheetOfB, i, kLinkOtherBook);
    ExternLink* ownSheet = Links(home).FindOrAddLink(nullptr, sheetOfB, i, kLinkThisBookSheet);
    ExternLink* self = Links(home).FindOrAddLink(nullptr, nullptr, i, kLinkOwnSheet);
    ExternLink* bookLink =
        ExternLinkTable(b->ExternLinks()).FindOrAddLink(nullptr, nullptr, i, kLinkThisBook);
    // Cleared just before the rebuild so that the check at the end proves the rebuild itself set
    // the flag.
    b->ClearFlags(kBookRecalcPending);
    RebuildAllLinks();
    EXPECT_FALSE(linksDirty);

    struct {
        const char* what;
        const ExternLink* link;
        const CSSBook* book;
        const CSSSheet* sheet;
    } const cases[] = {
        {"another book's sheet", toA, a.get(), a->GetSheet(1)},
        {"another book as a whole", wholeA, a.get(), nullptr},
        {"a book that is not open", missing, nullptr, nullptr},
        {"another book by this book's own name", toSelf, nullptr, nullptr},
        {"another sheet of this book", ownSheet, b.get(), b->GetSheet(1)},
        {"the formula's own sheet", self, b.get(), &home},
        {"this book from its own table", bookLink, b.get(), nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.book, c.link->Book()) << c.what;
        EXPECT_EQ(c.sheet, c.link->Sheet()) << c.what;
    }
    EXPECT_TRUE(b->GetFlags() & kBookRecalcPending) << "a link came to point at another book";
}

TEST_F(ExternLinkResolution, BooksAreOrderedAfterTheBooksTheyLinkTo) {
    // New books go to the head of the list: B stands before A.
    int i = 0;
    // B has to change places with A here. It was created later and so starts ahead of A, but a
    // book must come after the books it links to.
    Links(*b->GetSheet(0)).FindOrAddLink("A.XLS", a->GetSheet(0)->GetName().GetText(), i, kLinkOtherBook);
    RebuildAllLinks();
    std::vector<std::string> order = OpenBookNames();
    auto position = [&order](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(position("A.XLS"), position("B.XLS"));
    // No formula has been entered in either book. The resolved link in B's sheet is enough for the
    // answer to be true, and A has no link back yet.
    EXPECT_TRUE(b->AnyFormulaUses(*a));
    EXPECT_FALSE(a->AnyFormulaUses(*b));

    // A book linked both ways is queued once, and the walk ends.
    ExternLinkTable(a->ExternLinks()).FindOrAddLink("B.XLS", nullptr, i, kLinkOtherBook);
    RebuildAllLinks();
    order = OpenBookNames();
    EXPECT_EQ(1, std::count(order.begin(), order.end(), "A.XLS"));
    EXPECT_EQ(1, std::count(order.begin(), order.end(), "B.XLS"));
    EXPECT_TRUE(a->AnyFormulaUses(*b));
}

TEST_F(ExternLinkResolution, ClosedBooksAndDeletedSheetsAreNeverReadThroughALink) {
    int i = 0;
    CSSSheet& home = *b->GetSheet(0);
    Links(home).FindOrAddLink("A.XLS", a->GetSheet(1)->GetName().GetText(), i, kLinkOtherBook);
    Links(home).FindOrAddLink(nullptr, b->GetSheet(1)->GetName().GetText(), i, kLinkThisBookSheet);
    RebuildAllLinks();
    CSSBook* book = nullptr;
    uint8_t first = 0;
    uint8_t last = 0;
    // The link numbers count from 1, while the sheet numbers returned count from 0. Both links
    // point at the second sheet of their book, so the sheet number is 1 in each case.
    ASSERT_EQ(0, Links(home).LinkedSheetSpan(1, 1, book, first, last));
    EXPECT_EQ(a.get(), book);
    EXPECT_EQ(1, first);
    ASSERT_EQ(0, Links(home).LinkedSheetSpan(2, 2, book, first, last));
    EXPECT_EQ(1, last);

    // Deleting the sheet and closing the book mark the links dirty; the next reader
    // resolves them before it reads a pointer.
    ASSERT_EQ(0, b->DeleteSheets(1, 1));
    // Destroying the book closes it while link 1 still refers to it. The calls below must notice
    // the dirty flag and resolve again before they follow that pointer.
    a.reset();
    EXPECT_TRUE(linksDirty);
    EXPECT_EQ(kErrorRef, Links(home).LinkedSheetSpan(1, 1, book, first, last));
    EXPECT_EQ(nullptr, Links(home).LinkAt(1)->Book());
    EXPECT_EQ(kErrorRef, Links(home).LinkedSheetSpan(2, 2, book, first, last));
    EXPECT_EQ(nullptr, Links(home).LinkAt(2)->Sheet());
    // The book is cleared on failure even for link 2, whose own book B is still open and has
    // merely lost the sheet.
    EXPECT_EQ(nullptr, book);
}

TEST_F(ExternLinkResolution, SheetSpansNeedOneBookAndKnownLinks) {
    int i = 0;
    CSSSheet& home = *b->GetSheet(0);
    Links(home).FindOrAddLink("A.XLS", a->GetSheet(0)->GetName().GetText(), i, kLinkOtherBook);
    Links(home).FindOrAddLink("A.XLS", a->GetSheet(1)->GetName().GetText(), i, kLinkOtherBook);
    Links(home).FindOrAddLink(nullptr, b->GetSheet(1)->GetName().GetText(), i, kLinkThisBookSheet);
    Links(home).FindOrAddLink("A.XLS", nullptr, i, kLinkOtherBook);
    RebuildAllLinks();
    // The two ends may come in either order and are not sorted: links 2 to 1 give sheets 1 and 0.
    // The table has four links, so 0, -1 and 9 are all outside it.
    struct {
        int first;
        int last;
        int code;
        uint8_t firstSheet;
        uint8_t lastSheet;
    } const cases[] = {
        {1, 2, 0, 0, 1},          {2, 1, 0, 1, 0},
        {1, 3, kErrorRef, 0, 0}, // the last link is in another book
        {4, 4, kErrorRef, 0, 0}, // a whole book has no sheet
        {0, 0, kErrorRef, 0, 0},  {1, 9, kErrorRef, 0, 0},
        {-1, 1, kErrorRef, 0, 0},
    };
    for (const auto& c : cases) {
        CSSBook* book = nullptr;
        // The value 9 matches no expected result, so the checks show that the sheet numbers are
        // written in each case and are set to 0 when the span is refused.
        uint8_t first = 9;
        uint8_t last = 9;
        EXPECT_EQ(c.code, Links(home).LinkedSheetSpan(c.first, c.last, book, first, last))
            << c.first << c.last;
        EXPECT_EQ(c.firstSheet, first) << c.first << c.last;
        EXPECT_EQ(c.lastSheet, last) << c.first << c.last;
    }
}

TEST_F(ExternLinkResolution, RenamingFollowsEveryLinkThatResolvesToIt) {
    int i = 0;
    CSSSheet& target = *a->GetSheet(1);
    ExternLink* fromB =
        Links(*b->GetSheet(0)).FindOrAddLink("A.XLS", target.GetName().GetText(), i, kLinkOtherBook);
    ExternLink* fromBook = ExternLinkTable(b->ExternLinks())
                               .FindOrAddLink("A.XLS", target.GetName().GetText(), i, kLinkOtherBook);
    ExternLink* within =
        Links(*a->GetSheet(0)).FindOrAddLink(nullptr, target.GetName().GetText(), i, kLinkThisBookSheet);
    ExternLink* otherSheet =
        Links(*b->GetSheet(0)).FindOrAddLink("A.XLS", a->GetSheet(0)->GetName().GetText(), i, kLinkOtherBook);
    // Taken as a copy before the rename, so that the later check compares the old text with
    // whatever the link then holds.
    const std::string untouched = Text(otherSheet->DisplayText());
    // The links must be resolved before the rename, because it picks the links to rewrite by the
    // sheet they point at.
    RebuildAllLinks();

    ASSERT_EQ(0, target.SetName("Facts", true, true));
    EXPECT_EQ("[A.XLS]Facts", Text(fromB->DisplayText()));
    EXPECT_EQ("[A.XLS]Facts", Text(fromBook->DisplayText()));
    EXPECT_EQ("Facts", Text(within->DisplayText()));
    EXPECT_EQ(untouched, Text(otherSheet->DisplayText()));

    // NewBook passes false here for a first name. With true the links into the book take over the
    // new name, so fromB goes from [A.XLS]Facts to [NEW.XLS]Facts.
    ASSERT_EQ(0, a->SetTableName("NEW.XLS", true));
    EXPECT_EQ("[NEW.XLS]Facts", Text(fromB->DisplayText()));
    EXPECT_EQ("Facts", Text(within->DisplayText())) << "a link within one book names no book";
    RebuildAllLinks();
    EXPECT_EQ(a.get(), fromB->Book()) << "the renamed links still resolve";
    EXPECT_EQ(&target, fromB->Sheet());
}

TEST_F(ExternLinkResolution, UsesAreConservativeWhileLinksAreDirty) {
    int i = 0;
    Links(*b->GetSheet(0)).FindOrAddLink("NONE.XLS", nullptr, i, kLinkOtherBook);
    RebuildAllLinks();
    EXPECT_FALSE(b->AnyFormulaUses(*a));
    // Set by hand, since nothing has really changed. The same question that was just answered with
    // false must now be answered with true, because the stored pointers can no longer be relied
    // on.
    linksDirty = true;
    EXPECT_TRUE(b->AnyFormulaUses(*a)) << "any link may point anywhere until resolved";
    EXPECT_FALSE(a->AnyFormulaUses(*b)) << "a book without links uses none";
    RebuildAllLinks();
}

//===-- Values of external names ---------------------------------------------===//

/// Records what the interpreter was asked and answers with a marker value.
struct RecordingEvaluator {
    // The evaluator is a table of plain function pointers without a context argument, so the
    // record of calls has to be static. It outlives each test, and SetUp must reset it.
    static inline int names = 0;
    static inline int definitions = 0;
    // One value serves all three callbacks, so a returned pointer shows its result only until the
    // next callback writes over it.
    static inline FormulaValue slot;
    static inline CSSObTable* recurseInto = nullptr; ///< a definition that names itself
    static inline int deepest = 0;
    static inline int depth = 0;

    static FormulaValue* EvaluateName(CSSName&, CSSBook&, CSSSheet*) {
        ++names;
        // The markers tell the paths apart: 1 means an open book's defined name was evaluated, 2
        // means a stored definition was.
        slot.SetNumber(1);
        return &slot;
    }
    static FormulaValue* EvaluateDefinition(const CompiledFormula&, CSSObTable& table) {
        ++definitions;
        // Imitates a stored definition that refers to its own name: evaluating link 1, name 1
        // leads back here until EvaluateExternName refuses. `depth` counts the calls now open and
        // `deepest` keeps the highest count reached.
        if (recurseInto) {
            ++depth;
            deepest = std::max(deepest, depth);
            FormulaValue* result = EvaluateExternName(table, 1, 1);
            --depth;
            return result;
        }
        slot.SetNumber(2);
        return &slot;
    }
    static FormulaValue* PushError(int32_t code) {
        slot.SetError(code);
        return &slot;
    }
};

class ExternNameValues : public ::testing::Test {
protected:
    void SetUp() override {
        // Static because SetExternNameEvaluator is given its address, which must stay valid after
        // SetUp returns.
        static const ExternNameEvaluator evaluator = {RecordingEvaluator::EvaluateName,
                                                      RecordingEvaluator::EvaluateDefinition,
                                                      RecordingEvaluator::PushError};
        SetExternNameEvaluator(&evaluator);
        RecordingEvaluator::names = RecordingEvaluator::definitions = 0;
        RecordingEvaluator::recurseInto = nullptr;
        RecordingEvaluator::deepest = RecordingEvaluator::depth = 0;
        int i = 0;
        // The link names a book that is not open, and its two names cover both situations: Plain
        // has no stored definition, Stored gets one below.
        ExternLink* link = links.FindOrAddLink("NOT-OPEN.XLS", "Data", i, kLinkOtherBook);
        link->FindOrAddName("Plain");
        link->FindOrAddName("Stored");
        CompiledFormula* definition = CompiledFormula::Allocate(3);
        // The integer token is followed by its value in two bytes, low byte first, so 7, 0 means
        // 7. That makes three bytes, the size allocated above.
        const uint8_t tokens[] = {ptgInt, 7, 0};
        definition->Construct(tokens, 3, false, false);
        link->NameAt(2)->SetDefinition(definition);
    }
    // Null puts the engine's own evaluator back, so the recording one does not answer for tests
    // that run later.
    void TearDown() override { SetExternNameEvaluator(nullptr); }

    // The value -1 stands for a null result or one that is not a number; no case here expects -1,
    // so a missing value cannot pass as a right one.
    static double Number(const FormulaValue* value) {
        return value && value->IsNumber() ? value->GetNumber() : -1;
    }
    static int Error(const FormulaValue* value) { return value ? value->GetErrorCode() : -1; }

    // These members are initialised in the order they are declared: `table` refers into `home`,
    // and `links` wraps `table`. Moving one above the member it depends on would use that member
    // before it exists.
    std::unique_ptr<CSSBook> home = NewBook("HOME.XLS");
    CSSObTable& table = home->GetSheet(0)->ExternLinks();
    ExternLinkTable links{table};
};

TEST_F(ExternNameValues, IndexesAndResolutionDecideTheValue) {
    // A bad link index gives kErrorRef and a bad name index on a good link gives kErrorName. With
    // both indexes good and the book closed, the result depends on the stored definition: Plain
    // has none and gives kErrorRef, Stored is evaluated once and has error code 0.
    struct {
        int link;
        int name;
        int error;
        int definitions;
    } const cases[] = {
        {0, 1, kErrorRef, 0},  {2, 1, kErrorRef, 0},   {-1, 1, kErrorRef, 0}, {1, 0, kErrorName, 0},
        {1, 3, kErrorName, 0}, {1, -5, kErrorName, 0}, {1, 1, kErrorRef, 0}, // not open, nothing stored
        {1, 2, 0, 1}, // not open: the stored definition
    };
    for (const auto& c : cases) {
        RecordingEvaluator::definitions = 0;
        const FormulaValue* value = EvaluateExternName(table, c.link, c.name);
        EXPECT_EQ(c.error, Error(value)) << c.link << " " << c.name;
        EXPECT_EQ(c.definitions, RecordingEvaluator::definitions) << c.link << " " << c.name;
    }
    // The book is not open in any of these cases, so the path through a defined name must never be
    // taken.
    EXPECT_EQ(0, RecordingEvaluator::names);
}

TEST_F(ExternNameValues, SelfReferringStoredNamesStopAtTheDepthCap) {
    // The definition is allocated but never filled in. That is enough here, because the recording
    // evaluator does not look at its contents.
    links.LinkAt(1)->NameAt(1)->SetDefinition(CompiledFormula::Allocate(1));
    RecordingEvaluator::recurseInto = &table;
    const FormulaValue* value = EvaluateExternName(table, 1, 1);
    EXPECT_EQ(kErrorName, Error(value));
    // Both counts equal the cap: the evaluation beyond it is refused before the definition is
    // reached, and its error is passed back unchanged through all the levels.
    EXPECT_EQ(kMaxExternNameDepth, RecordingEvaluator::definitions);
    EXPECT_EQ(kMaxExternNameDepth, RecordingEvaluator::deepest);

    // The count is back at 0: the next evaluation is not refused.
    RecordingEvaluator::recurseInto = nullptr;
    EXPECT_EQ(2, Number(EvaluateExternName(table, 1, 2)));
}

// The evaluator the engine starts with runs the interpreter: the stored definition
// while the book is closed, the open book's own defined name once it is open.
TEST_F(ExternNameValues, TheEngineEvaluatesThroughTheInterpreter) {
    SetExternNameEvaluator(nullptr);
    EXPECT_EQ(7, Number(EvaluateExternName(table, 1, 2)));
    EXPECT_EQ(kErrorRef, Error(EvaluateExternName(table, 1, 1))) << "not open, nothing stored";

    auto open = NewBook("NOT-OPEN.XLS", 1);
    // The sheet has to be called Data, the name the link carries, for the link to resolve once the
    // book is open.
    open->GetSheet(0)->SetName("Data", false, false);
    ASSERT_EQ(0, open->SetDefinedName(0, 0, "Plain", nullptr, false));
    const uint8_t five[] = {ptgInt, 5, 0};
    ASSERT_EQ(0, open->FindName("Plain")->SetFormulaTokens(five, sizeof five));
    // Makes the next evaluation resolve the links again, so that link 1 finds the book that is now
    // open. Plain, which gave kErrorRef above for want of a stored definition, then takes the
    // value 5 from the book's own name.
    linksDirty = true;
    EXPECT_EQ(5, Number(EvaluateExternName(table, 1, 1)));
}

TEST_F(ExternNameValues, TheOutermostEvaluationResolvesDirtyLinks) {
    auto open = NewBook("NOT-OPEN.XLS", 1);
    open->GetSheet(0)->SetName("Data", false, false);
    linksDirty = true;
    // The value is ignored; the call is made for its side effect of resolving the links and
    // clearing the flag.
    EvaluateExternName(table, 1, 2);
    EXPECT_FALSE(linksDirty);
    EXPECT_EQ(open.get(), links.LinkAt(1)->Book());
    open.reset();
    EvaluateExternName(table, 1, 2);
    EXPECT_EQ(nullptr, links.LinkAt(1)->Book()) << "the closed book is forgotten before the link is read";
}

//===-- Registered functions ---------------------------------------------------===//

// A system library that nothing in the test program loads by itself, so that its
// module handle shows whether a record still holds it.
constexpr const char* kLibrary = "msacm32.dll";
constexpr const char* kProc = "acmGetVersion";

bool LibraryLoaded() {
    // GetModuleHandleA does not add a reference to the module, so asking does not itself keep the
    // library loaded.
    return GetModuleHandleA(kLibrary) != nullptr;
}

TEST(RegisteredFunctions, LoadRefusesWhatItCannotKeepAndKeepsNothingLoaded) {
    // If something else held the library, the later checks that it is unloaded would fail through
    // no fault of the records.
    ASSERT_FALSE(LibraryLoaded()) << "the test needs a library nobody else holds";
    struct {
        const char* module;
        const char* proc;
        const char* typeText;
    } const refused[] = {
        {"no-such-library.dll", kProc, "J"},
        {kLibrary, "NoSuchProcedure", "J"},
        {kLibrary, kProc, "JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ"}, // 32 characters
        {kLibrary, nullptr, "J"},
    };
    for (const auto& c : refused) {
        RegisteredFunction record;
        EXPECT_EQ(2, record.Load(c.module, c.proc, c.typeText)) << c.module;
        EXPECT_EQ(nullptr, record.Module());
        // Checked while the record still exists, so Load itself must have let go of the library
        // and not left that to the destructor. This matters most for the missing procedure, which
        // can be noticed only after the library is loaded.
        EXPECT_FALSE(LibraryLoaded()) << c.module;
    }
    {
        RegisteredFunction record;
        // The longest type text accepted is 31 characters. Its letters are stored in upper case
        // and the exclamation mark is kept as it is.
        ASSERT_EQ(0, record.Load(kLibrary, kProc, "jjjjjjjjjjjjjjjjjjjjjjjjjjjjjj!")); // 31 characters
        EXPECT_STREQ("JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ!", record.TypeText());
        EXPECT_EQ(reinterpret_cast<FARPROC>(GetProcAddress(GetModuleHandleA(kLibrary), kProc)),
                  record.Entry());
        EXPECT_TRUE(LibraryLoaded());
        RegisteredFunction same;
        ASSERT_EQ(0, same.Load(kLibrary, kProc, nullptr));
        // One record has a type text and the other an empty one, yet they compare as equal: the
        // type text does not count in the comparison.
        EXPECT_EQ(0, record.Differs(same));
        EXPECT_STREQ("", same.TypeText());
    }
    // Two records loaded the library, so Windows unloads it only after both destructors have given
    // back their reference.
    EXPECT_FALSE(LibraryLoaded()) << "each record frees its own reference";
}

TEST(RegisteredFunctions, TheRegistryFreesItsLibrariesWhenTheModuleShutsDown) {
    FreeFunctionRegistry(); // whatever other tests registered
    auto* record = new RegisteredFunction();
    ASSERT_EQ(0, record->Load(kLibrary, kProc, "J"));
    // The registry was just emptied, so the new record gets position 0. The test does not delete
    // it; the registry holds it from here on.
    EXPECT_EQ(0, GetFunctionRegistry().FindOrAdd(record));
    EXPECT_TRUE(LibraryLoaded());
    FreeFunctionRegistry();
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_EQ(0, GetFunctionRegistry().GetSize()) << "a fresh registry after shutdown";
    // The size check above created a new, empty registry; this frees it again so that nothing is
    // left over for other tests.
    FreeFunctionRegistry();
}

} // namespace
