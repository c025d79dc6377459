// Workbooks: the invariants of a new book, the built-in entries a file's tables are
// completed with, the global list and its lookups, reference counting and copies.
#include "model/book.h"

#include "values/formula_value.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/font_record.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/number_rendering.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The defaults come first, then the built-in tables. The book starts with no references and
// belongs to the caller; tests dispose of it with AddRef followed by Release, whose last release
// deletes it.
CSSBook* NewDefaultBook() {
    auto* book = new CSSBook();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    return book;
}

// Goes from the cell format to its number format and renders the value with it. Neither lookup is
// tested for null, so both indexes must name records. The output sits in a shared render state,
// and returning it as a string copies it, so a later call can't change an earlier result.
std::string Rendered(const CSSBook& book, uint16_t cellFormat, double number) {
    const auto* format = static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(cellFormat));
    const auto* entry =
        static_cast<const NumberFormatRecord*>(book.NumberFormats().RecordAt(format->GetNumberFormatIndex()));
    FormulaValue value;
    value.SetNumber(number);
    EXPECT_TRUE(entry->FormatValue(value));
    return TheFormatRenderState().output;
}

TEST(BookTest, NewBookInvariants) {
    CSSBook* book = NewDefaultBook();
    // Read once, so all the flag checks below look at the same moment.
    const uint16_t flags = book->GetFlags();
    struct {
        const char* what;
        // Evaluated while the array is built, before anything later in the test touches the book.
        // The loop then reports each failed condition by its text and goes on with the rest.
        bool holds;
    } const cases[] = {
        {"one sheet", book->GetSheetCount() == 1 && book->GetSheet(0) != nullptr},
        // The 21 built-in cell formats, and the sheet's heading format after them.
        {"21 cell formats and the heading format",
         book->CellFormats().GetSize() == 22 && book->GetSheet(0)->GetTopLeftFormat() == 21},
        {"6 fonts", book->Fonts().GetSize() == 6},
        {"at least 64 number formats", book->NumberFormats().GetSize() >= 64},
        {"one empty validation rule", book->ValidationRules().GetSize() == 1},
        {"one empty format text", book->FormatTexts().GetSize() == 1},
        {"ready", (flags & kBookReady) != 0},
        {"not modified", (flags & kBookModified) == 0},
        {"automatic recalculation", (flags & kBookAutoRecalc) != 0},
        {"recalculate before save", (flags & kBookRecalcBeforeSave) != 0},
        {"iteration", (flags & kBookIteration) != 0},
        {"compressed files", (flags & kBookCompressedFiles) != 0},
        {"full precision", (flags & kBookFullPrecision) != 0},
        {"widths in characters", (flags & kBookWidthsInTwips) == 0},
        {"100 iterations", book->GetMaxIterations() == 100},
        {"maximum change 0.001", book->GetMaxChange() == 0.001},
        {"a palette", book->GetPalette() != nullptr},
        {"no references", book->GetReferences() == 0},
        {"open", IsBookOpen(book)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds) << c.what;
    // The size alone does not show this, since a table can have slots that hold no record.
    for (int i = 0; i < 21; ++i)
        EXPECT_NE(nullptr, book->CellFormats().RecordAt(i)) << i;

    // Fonts 0..3 and 5 as files know them; font 4, which files skip, is the heading font.
    struct {
        int index;
        bool bold;
        bool italic;
    } const fonts[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {5, false, false}};
    // The expected height depends on the character set in use: 220 for Shift-JIS and 200 for any
    // other, so the test passes under different locales.
    const uint16_t height = g_intlSettings.charSet == SHIFTJIS_CHARSET ? 220 : 200;
    for (const auto& f : fonts) {
        // Index 4 is missing from the list because that font belongs to the headings and is
        // checked through the heading format below.
        const auto* font = static_cast<const FontRecord*>(book->Fonts().RecordAt(f.index));
        ASSERT_NE(font, nullptr) << f.index;
        EXPECT_STREQ("Arial", font->GetFace()) << f.index;
        EXPECT_EQ(height, font->GetHeight()) << f.index;
        EXPECT_EQ(f.bold, font->IsBold()) << f.index;
        EXPECT_EQ(f.italic, font->IsItalic()) << f.index;
        EXPECT_EQ(g_intlSettings.charSet, font->GetCharSet()) << f.index;
    }
    const CSSSheet* sheet = book->GetSheet(0);
    const auto* heading =
        static_cast<const CellFormatRecord*>(book->CellFormats().RecordAt(sheet->GetTopLeftFormat()));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(4, heading->GetFontIndex());
    EXPECT_TRUE(static_cast<const FontRecord*>(book->Fonts().RecordAt(4))->IsBold());
    EXPECT_FALSE(heading->IsLocked());
    // One format serves the corner, the rows and the columns, which is why the table holds 22 cell
    // formats and not 24.
    EXPECT_EQ(sheet->GetTopLeftFormat(), sheet->GetRowHeadingFormat());
    EXPECT_EQ(sheet->GetTopLeftFormat(), sheet->GetColumnHeadingFormat());

    // Format 15 is the format of a new cell: no style, parent 0.
    const auto* cellDefault = static_cast<const CellFormatRecord*>(book->CellFormats().RecordAt(15));
    EXPECT_FALSE(cellDefault->IsStyle());
    EXPECT_EQ(0, cellDefault->GetParentIndex());
    // Its font index 5 skips font 4, so the format uses the plain font that comes after the gap.
    const auto* percent = static_cast<const CellFormatRecord*>(book->CellFormats().RecordAt(20));
    EXPECT_EQ(13, percent->GetNumberFormatIndex());
    EXPECT_EQ(5, percent->GetFontIndex());
    // Raises the count from 0 to 1, so that the release brings it back to 0 and deletes the book.
    // After that the pointer dangles, and only its address may be used, as in the IsBookOpen call.
    book->AddRef();
    book->Release(false);
    EXPECT_FALSE(IsBookOpen(book)) << "the last release deletes the book";
}

TEST(BookTest, ChangesOfABookThatIsNotReadyDoNotMarkItModified) {
    CSSBook book;
    book.SetDefaults();
    // Without its built-in tables the book is not ready, so changes made while it is being set up
    // do not count as changes by a user.
    book.InvalidateViews();
    EXPECT_FALSE(book.IsModified());
    book.EnsureBuiltinTables();
    // The same call now marks the book, because completing the tables made it ready.
    book.InvalidateViews();
    EXPECT_TRUE(book.IsModified());
    book.ClearModified();
    EXPECT_FALSE(book.IsModified());
}

// A file read before the built-ins are completed: its own format at slot 5 differs from
// the built-in one and a cell format uses it. The cells keep their look.
TEST(BookTest, FilesConflictingNumberFormatInAUsedSlotKeepsItsCellsRendering) {
    CSSBook book;
    book.SetDefaults();
    // Makes slots 0 to 5, enough for the file's own format at 5.
    book.NumberFormats().EnsureSize(6);
    auto* own = new NumberFormatEntry();
    ASSERT_TRUE(own->Parse("0.000", nullptr, FormatTextFile));
    book.NumberFormats().SetAt(5, own);
    auto* unusedOwn = new NumberFormatEntry();
    ASSERT_TRUE(unusedOwn->Parse("0.0000000", nullptr, FormatTextFile));
    // Conflicts with the built-in format at 3, but no cell format names it, so nothing would lose
    // its look if it went.
    book.NumberFormats().SetAt(3, unusedOwn);
    // Slots 0 to 20 stay empty for the built-in cell formats; the file's own one goes to 21, right
    // after them.
    book.CellFormats().EnsureSize(22);
    book.CellFormats().SetAt(21, new CellFormatRecord(0, 5, true, false, false, false, 15, 0, false, 2, 0,
                                                      true, false, false, false, false, false, 0, 0, 1));
    const std::string before = Rendered(book, 21, 1.5); // "1.500" with the locale's decimal
    ASSERT_EQ(5u, before.size());
    // Skips the first two characters, the digit and the decimal separator, so the check holds
    // whichever separator the locale uses.
    ASSERT_EQ("500", before.substr(2));

    book.EnsureBuiltinTables();
    EXPECT_EQ(before, Rendered(book, 21, 1.5)) << "the cell format follows the moved format";
    const auto* format = static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(21));
    // The built-in formats take slots 0 to 63, so a moved format can only come after them.
    EXPECT_GE(format->GetNumberFormatIndex(), 64);
    // The same object was moved, not copied, and the cell format's index was changed to match.
    EXPECT_EQ(own, book.NumberFormats().RecordAt(format->GetNumberFormatIndex()));
    EXPECT_NE(own, book.NumberFormats().RecordAt(5)) << "slot 5 holds the built-in format";
    // 64 built-in slots plus the single moved format; moving the unused one from slot 3 as well
    // would have made 66.
    EXPECT_EQ(65, book.NumberFormats().GetSize()) << "the unused conflicting format is replaced, not moved";
    // No mapping left from the renumbering may remain on the record, or a later mapping could take
    // it for a current one.
    EXPECT_EQ(kRecordUnmapped, book.NumberFormats().RecordAt(5)->MapSlot());
}

TEST(BookTest, CompletingTheBuiltinsUnderFailingAllocationsKeepsEveryCellFormatsLook) {
    CSSBook book;
    book.SetDefaults();
    book.NumberFormats().EnsureSize(10);
    auto* own = new NumberFormatEntry();
    ASSERT_TRUE(own->Parse("0.000", nullptr, FormatTextFile));
    book.NumberFormats().SetAt(5, own);
    auto* second = new NumberFormatEntry();
    ASSERT_TRUE(second->Parse("0.0000000", nullptr, FormatTextFile));
    book.NumberFormats().SetAt(9, second);
    book.CellFormats().EnsureSize(23);
    // Number format 5 goes with cell format 21 and 9 with 22, so two formats have to move and a
    // failure can strike between the moves.
    for (uint16_t numberFormat : {5, 9})
        book.CellFormats().SetAt(numberFormat == 5 ? 21 : 22,
                                 new CellFormatRecord(0, numberFormat, true, false, false, false, 15, 0,
                                                      false, 2, 0, true, false, false, false, false, false, 0,
                                                      0, 1));
    // Taken before the first attempt; every later state of the book is compared with it.
    const std::string looks = Rendered(book, 21, 1.5) + " " + Rendered(book, 22, 1.5);

    // Each round allows one allocation more and continues with the same book, so completion has to
    // pick up from whatever the failed attempt left behind.
    for (long allowed = 0;; ++allowed) {
        // Ends the test if completion never succeeds, where the loop would otherwise run on.
        ASSERT_LT(allowed, 100000);
        bool done = false;
        try {
            // Lives only inside the try block. Unwinding ends it before the handler and the checks
            // run, so these can allocate normally.
            ScopedPoolFailure failure(allowed);
            book.EnsureBuiltinTables();
            // Reached only if completion did not throw; the loop still runs the checks for this
            // last round before it stops.
            done = true;
        } catch (const CSSMemoryException&) {
            DeleteDeferredObjects(); // what the failure left half made, as the idle pass does
        }
        // Checked after failed rounds too: at no point may a cell format's index and the number
        // format it names be out of step.
        ASSERT_EQ(looks, Rendered(book, 21, 1.5) + " " + Rendered(book, 22, 1.5)) << allowed << " allowed";
        // Looked up anew each round, because its number format index may have changed from 5 to
        // the moved place.
        const auto* format = static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(21));
        ASSERT_EQ(own, book.NumberFormats().RecordAt(format->GetNumberFormatIndex()))
            << allowed << " allowed";
        if (done)
            break;
    }
    EXPECT_TRUE(book.IsReady());
    EXPECT_NE(own, book.NumberFormats().RecordAt(5)) << "slot 5 holds the built-in format";
}

TEST(BookTest, LookupsByTableName) {
    CSSBook first;
    CSSBook second;
    // One book is stored with a full path and the other with a bare name, so that both kinds of
    // stored name are searched.
    ASSERT_EQ(0, first.SetTableName("C:\\books\\Report.zt", false));
    ASSERT_EQ(0, second.SetTableName("Plan.zt", false));
    // Case is ignored throughout. A bare name matches the file part of a stored path, and a path
    // matches a book stored by bare name. Two full paths must agree as a whole, so
    // "D:\\other\\Report.zt" does not find the book in C:\\books.
    struct {
        const char* text;
        const CSSBook* found;
    } const cases[] = {
        {"c:\\BOOKS\\report.ZT", &first},  {"REPORT.zt", &first},
        {"D:\\other\\Report.zt", nullptr}, {"plan.zt", &second},
        {"C:\\any\\PLAN.ZT", &second},     {"", nullptr},
        {"Missing.zt", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindBookByName(c.text)) << c.text;

    char buffer[8];
    // Filled with a visible character, so an empty result can only come from a terminator the call
    // wrote.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(5, first.GetTableName(buffer, sizeof buffer));
    EXPECT_STREQ("", buffer) << "a name that does not fit leaves a terminated text";
    // Seven characters and the terminator fill the eight bytes exactly, which must still count as
    // fitting.
    EXPECT_EQ(0, second.GetTableName(buffer, sizeof buffer));
    EXPECT_STREQ("Plan.zt", buffer);
    // A null name takes the name away, and the book can no longer be found by it.
    EXPECT_EQ(0, second.SetTableName(nullptr, false));
    EXPECT_EQ(nullptr, FindBookByName("Plan.zt"));
}

TEST(BookTest, ExternalReferencePrefixes) {
    CSSBook* here = NewDefaultBook();
    CSSBook* other = NewDefaultBook();
    // Adds two sheets at position 1, so the other book has sheets 0 to 2 for the range below.
    ASSERT_EQ(0, other->InsertSheets(1, 2));
    ASSERT_EQ(0, other->SetTableName("Other.zt", false));
    here->AddRef();
    other->AddRef();

    int external = -1;
    CSSSheet* first = nullptr;
    CSSSheet* last = nullptr;
    // Sheet names match without regard to case. The bracketed book gives external 1, and the range
    // runs from sheet 0 to sheet 2.
    EXPECT_EQ(other, here->ParseExternalRef("[Other.zt]Sheet1:sheet3", external, first, last));
    EXPECT_EQ(1, external);
    EXPECT_EQ(other->GetSheet(0), first);
    EXPECT_EQ(other->GetSheet(2), last);

    // A book name without a sheet stands for that book's first sheet, given as both ends of the
    // range.
    EXPECT_EQ(other, here->ParseExternalRef("Other.zt", external, first, last));
    EXPECT_EQ(1, external);
    EXPECT_EQ(other->GetSheet(0), first);
    EXPECT_EQ(first, last);

    // A plain sheet name is looked for in the book itself, so external goes back to 0.
    EXPECT_EQ(here, here->ParseExternalRef("SHEET1", external, first, last));
    EXPECT_EQ(0, external);
    EXPECT_EQ(here->GetSheet(0), first);
    EXPECT_EQ(first, last);

    // An unknown book, an unknown name and an overlong text all give null instead of a partial
    // result.
    EXPECT_EQ(nullptr, here->ParseExternalRef("[Nowhere.zt]Sheet1", external, first, last));
    EXPECT_EQ(nullptr, here->ParseExternalRef("Nothing", external, first, last));
    EXPECT_EQ(nullptr, here->ParseExternalRef(std::string(300, 'x').c_str(), external, first, last));
    // A range splits at its first ":"; a last sheet that is missing, empty or too long
    // for a sheet name leaves the last sheet unset.
    ASSERT_EQ(0, here->InsertSheets(1, 2));
    const std::string tooLong(300, 'x');
    const struct {
        std::string text;
        // The ends are kept in the order written: "SHEET3:Sheet1" gives 2 and 0, unsorted.
        int first, last; // sheet indexes, -1 for none
    } ranges[] = {
        {"Sheet2:sheet3", 1, 2},         {"SHEET3:Sheet1", 2, 0},      {"Sheet1:", 0, -1},
        {"Sheet1:Sheet2:Sheet3", 0, -1}, {"Sheet1:" + tooLong, 0, -1},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.text.substr(0, 30));
        // Both pointers still hold the previous case's sheets, so a null last sheet shows that the
        // call itself cleared it. In "Sheet1:Sheet2:Sheet3" the rest after the first colon names
        // no sheet.
        EXPECT_EQ(here, here->ParseExternalRef(r.text.c_str(), external, first, last));
        EXPECT_EQ(0, external);
        EXPECT_EQ(here->GetSheet(r.first), first);
        EXPECT_EQ(r.last < 0 ? nullptr : here->GetSheet(r.last), last);
    }
    // An overlong first sheet fails the whole reference, whereas the same text as the last sheet
    // only leaves that end unset.
    EXPECT_EQ(nullptr, here->ParseExternalRef((tooLong + ":Sheet1").c_str(), external, first, last));

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
    here->FindBookAndSheet("Other.zt", "Sheet2", book, sheet);
    EXPECT_EQ(other, book);
    EXPECT_EQ(other->GetSheet(1), sheet);
    // Both outputs held the earlier match and must be cleared, so the caller can't go on with a
    // stale sheet.
    here->FindBookAndSheet("Gone.zt", "Sheet1", book, sheet);
    EXPECT_EQ(nullptr, book);
    EXPECT_EQ(nullptr, sheet);
    here->Release(false);
    other->Release(false);
}

TEST(BookTest, CopyIsEqualAndKeepsIndexes) {
    CSSBook* source = NewDefaultBook();
    ASSERT_EQ(0, source->InsertSheets(1, 1));
    source->GetSheet(1)->GetConstantCell(4, 2)->SetNumber(42.0);
    // This and the iteration count move away from the defaults, so finding them in the copy shows
    // they came from the source and not from SetDefaults.
    source->ClearFlags(kBookAutoRecalc);
    source->SetMaxIterations(7);
    CSSBook copy;
    copy.SetDefaults();
    // The copy has had no built-in tables made for it; the tables and the ready state come with
    // the copying.
    copy.CopyFrom(*source);
    EXPECT_EQ(2, copy.GetSheetCount());
    // The copied sheet must point back to its new book, or it would be left with a dangling
    // pointer once the source is deleted.
    EXPECT_EQ(&copy, copy.GetSheet(1)->GetBook());
    EXPECT_STREQ("Sheet2", copy.GetSheet(1)->GetName().GetText());
    ASSERT_NE(nullptr, copy.GetSheet(1)->CellAt(4, 2));
    EXPECT_EQ(42.0, copy.GetSheet(1)->CellAt(4, 2)->Value().GetNumber());
    EXPECT_EQ(0, copy.GetFlags() & kBookAutoRecalc);
    EXPECT_TRUE(copy.IsReady());
    EXPECT_NE(0, copy.GetFlags() & kBookChainDirty);
    EXPECT_EQ(7, copy.GetMaxIterations());
    EXPECT_EQ(source->CellFormats().GetSize(), copy.CellFormats().GetSize());
    source->AddRef();
    source->Release(false);
}

/// The format text that `index` of `book` names, or "(none)".
std::string FormatTextAt(const CSSBook& book, int index) {
    const auto* item = static_cast<const BookStringItem*>(book.FormatTexts().RecordAt(index));
    return item ? item->Text().GetText() : "(none)";
}

TEST(BookTest, SecondCopyFromOneSourceMapsIntoItsOwnDestination) {
    CSSBook* source = NewDefaultBook();
    CSSBook* roomy = NewDefaultBook();
    CSSBook* bare = NewDefaultBook();
    // A new book already holds one empty format text, so this one gets index 1. In the roomy book
    // a, b and c take 1 to 3 and the copy lands at 4, an index that names nothing in the bare
    // book.
    const int shared = source->FormatTexts().FindOrAdd(new BookStringItem("shared note"));
    // The first destination holds more texts, so its index for the copy names nothing
    // in the second.
    for (const char* text : {"a", "b", "c"})
        roomy->FormatTexts().FindOrAdd(new BookStringItem(text));

    struct {
        const char* what;
        bool clearBetween;
    } const cases[] = {{"a new context alone", false}, {"maps cleared in between", true}};
    for (const auto& c : cases) {
        // The destination sheet comes first and the source sheet second.
        roomy->SetCopyContext(roomy->GetSheet(0), source->GetSheet(0));
        // Returns the index in the destination, adding the text there if it is missing. In the
        // second round it is already there and is found again.
        const int first = roomy->FormatTexts().MapIndex(source->FormatTexts(), shared, false);
        EXPECT_EQ("shared note", FormatTextAt(*roomy, first)) << c.what;
        // One case relies on the new context alone to drop the old mapping; the other clears it
        // explicitly and checks the source record's slot.
        if (c.clearBetween) {
            roomy->ClearCopyMaps();
            EXPECT_EQ(kRecordUnmapped, source->FormatTexts().RecordAt(shared)->MapSlot()) << c.what;
        }
        bare->SetCopyContext(bare->GetSheet(0), source->GetSheet(0));
        const int second = bare->FormatTexts().MapIndex(source->FormatTexts(), shared, false);
        // An index remembered from the roomy book would show "(none)" here.
        EXPECT_EQ("shared note", FormatTextAt(*bare, second)) << c.what;
        // Resets the mapping, so the next case starts from unmapped source records.
        bare->ClearCopyMaps();
    }
    for (CSSBook* book : {source, roomy, bare}) {
        book->AddRef();
        book->Release(false);
    }
}

TEST(BookTest, ABookThatGoesClearsItselfFromTheCopyContext) {
    // Either book may be deleted first, and the shared context must not keep a pointer to it in
    // either case.
    for (const bool sourceGoes : {true, false}) {
        SCOPED_TRACE(sourceGoes ? "the source goes" : "the destination goes");
        CSSBook* source = NewDefaultBook();
        CSSBook* destination = NewDefaultBook();
        destination->SetCopyContext(destination->GetSheet(0), source->GetSheet(0));
        CSSBook* going = sourceGoes ? source : destination;
        CSSBook* staying = sourceGoes ? destination : source;
        going->AddRef();
        going->Release(false);
        const struct CopyContext& context = GetCopyContext();
        // All four pointers are cleared, those of the surviving book included, so no half-filled
        // context remains.
        EXPECT_EQ(nullptr, context.sourceBook);
        EXPECT_EQ(nullptr, context.sourceSheet);
        EXPECT_EQ(nullptr, context.targetBook);
        EXPECT_EQ(nullptr, context.targetSheet);
        // The counts go back to 1, not 0, when there is no copy.
        EXPECT_EQ(1, context.sameBookCount);
        EXPECT_EQ(1, context.sameSheetCount);
        // Ending the copy touches no book that is gone.
        staying->ClearCopyMaps();
        staying->AddRef();
        staying->Release(false);
    }
}

TEST(BookTest, RecalculationQueueKeepsOrderAndForgetsDeletedBooks) {
    auto* a = new CSSBook();
    CSSBook b;
    a->QueueForRecalc();
    b.QueueForRecalc();
    // Queuing a book a second time must not add a second entry, or one could survive the deletion
    // below.
    a->QueueForRecalc();
    // A queued book has to unlink itself as it goes; the next book then becomes the head of the
    // queue.
    delete a;
    CSSBook* queue = CSSBook::TakeRecalcQueue();
    EXPECT_EQ(&b, queue);
    // Taking the queue gives a chain of books joined by their recalculation links. Only one book
    // is left, so its link is null.
    EXPECT_EQ(nullptr, queue->GetRecalcLink());
    // The queued mark is cleared as the queue is taken, so the book can be queued again.
    EXPECT_EQ(0, b.GetFlags() & kBookQueued);
}

TEST(BookTest, ABookWithLinksMayUseAnyOtherBook) {
    CSSBook* user = NewDefaultBook();
    CSSBook* other = NewDefaultBook();
    ASSERT_EQ(0, user->InsertSheets(1, 1));
    EXPECT_FALSE(user->AnyFormulaUses(*other)) << "no links, no use";
    // Where a link points is unknown until links are resolved: any link may name it.
    user->GetSheet(1)->ExternLinks().FindOrAdd(new BookStringItem("[Other.zt]Sheet1"));
    EXPECT_TRUE(user->AnyFormulaUses(*other)) << "a sheet's link";
    // Removes the sheet's link, so the next check depends on the book-level link alone.
    user->GetSheet(1)->ExternLinks().RemoveAll();
    user->ExternLinks().FindOrAdd(new BookStringItem("[Other.zt]"));
    EXPECT_TRUE(user->AnyFormulaUses(*other)) << "a book-level link";
    // The answer has a direction: the other book holds no links and so uses nothing.
    EXPECT_FALSE(other->AnyFormulaUses(*user));
    for (CSSBook* book : {user, other}) {
        book->AddRef();
        book->Release(false);
    }
}

TEST(BookTest, AutoFillListsByNumber) {
    CSSBook book;
    int count = -1;
    book.GetAutoFillItemsCount(count);
    EXPECT_EQ(4, count) << "the built-in day and month lists";
    // Lists are numbered from 1. After the four built-in ones 5 is the next number, while 7 would
    // leave a gap and is refused with 2.
    EXPECT_EQ(0, book.SetAutoFillItems(5, "North;South"));
    EXPECT_EQ(2, book.SetAutoFillItems(7, "x"));
    char buffer[32];
    EXPECT_EQ(0, book.GetAutoFillItems(5, buffer, sizeof buffer));
    EXPECT_STREQ("North;South", buffer);
    // Number 0 names no list and gives the same error as a number that is out of reach.
    EXPECT_EQ(2, book.GetAutoFillItems(0, buffer, sizeof buffer));
    // The eleven characters do not fit four bytes; the code 5 is the one GetTableName gives for a
    // short buffer.
    EXPECT_EQ(5, book.GetAutoFillItems(5, buffer, 4));
    // List 6 was never made, so deleting it is refused and list 5 remains to be deleted next.
    EXPECT_EQ(2, book.DeleteAutoFillItems(6));
    EXPECT_EQ(0, book.DeleteAutoFillItems(5));
    book.GetAutoFillItemsCount(count);
    EXPECT_EQ(4, count);
}

} // namespace
