// The records of the workbook tables: interning, compaction with the renumbering of
// every user, item lists, string lists, format texts, validation rules and the edit
// text buffer.
#include "model/book_records.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A shared record told apart by its key; counts the live ones so that tests see the
/// offered duplicates destroyed.
class KeyRecord : public PooledRecord {
public:
    // Counts every constructed record, blank ones from Create included; the destructor takes each
    // off again, so an unchanged count means the offered record is gone.
    explicit KeyRecord(int key = 0) : key(key) { ++live; }
    ~KeyRecord() override { --live; }
    CSSObject* Create() const override { return new KeyRecord(); }
    // The cast is unchecked, so a source of another record type would be misread; tables compared
    // through this class must hold only KeyRecord objects.
    void CopyFrom(const CSSObject& source) override { key = static_cast<const KeyRecord&>(source).key; }
    // Zero means equal, any other value different. This is the sole comparison the class offers,
    // so it decides which records interning treats as one.
    int Differs(const CSSObject& other) const override {
        return key != static_cast<const KeyRecord&>(other).key;
    }
    int key;
    // Shared by all tests in the process, so a test saves the value first and compares with that,
    // not with a fixed number.
    static inline int live = 0;
};

// Gives -1 where the index names no record, which works as a marker because no test reads a
// negative key through this helper.
int KeyAt(const CSSObTable& table, int index) {
    const auto* record = static_cast<const KeyRecord*>(table.RecordAt(index));
    return record ? record->key : -1;
}

void AddSheets(CSSBook& book, int count) {
    // New sheets go after those already there, and the book is grown before the slots are set.
    // After FillTables has made sheet 0, AddSheets(book, 1) makes sheet 1.
    const int first = book.GetSize();
    book.EnsureSize(first + count);
    for (int i = first; i < first + count; ++i)
        book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
}

/// A book with one sheet, `formats` cell formats keyed 0, 1, ... and `fonts` fonts.
void FillTables(CSSBook& book, int formats, int fonts) {
    AddSheets(book, 1);
    // Append bypasses interning, so each cell format's key equals its starting index. After a
    // renumbering the key still tells where the record stood before.
    for (int i = 0; i < formats; ++i)
        *book.CellFormats().Append() = new KeyRecord(i);
    // Font keys start at 1000, so a font can't be mistaken for a cell format: font 5 has key 1005.
    for (int i = 0; i < fonts; ++i)
        *book.Fonts().Append() = new KeyRecord(1000 + i);
}

TEST(BookRecordsTest, InterningReturnsTheFirstEqualRecord) {
    CSSBook book;
    FillTables(book, kBuiltinCellFormatCount, 0);
    *book.CellFormats().Append() = new KeyRecord(15); // a later equal record never wins
    // Taken after the tables are filled. Creating the offered record adds one and destroying it
    // takes one off, so the value must be the same after the call.
    const int live = KeyRecord::live;
    // Key 15 stands at index 15 and again at 21, right after the 21 built-in formats. The lower
    // index has to come back.
    EXPECT_EQ(book.InternCellFormat(new KeyRecord(15)), 15);
    EXPECT_EQ(KeyRecord::live, live) << "the offered record was destroyed";
    // Indexes 0 to 21 are taken, so an unknown key lands at 22. Asking again finds it there, and
    // the table stays at 23 records.
    EXPECT_EQ(book.InternCellFormat(new KeyRecord(77)), 22);
    EXPECT_EQ(book.InternCellFormat(new KeyRecord(77)), 22);
    EXPECT_EQ(book.CellFormats().GetSize(), 23);
}

TEST(BookRecordsTest, FullTableRefusesAndDestroysTheRecord) {
    CSSBook book;
    // The bound is inclusive: kFontHighestIndex is itself a valid index, so the full table holds
    // one record more than that number.
    for (int i = 0; i <= kFontHighestIndex; ++i)
        EXPECT_EQ(book.Fonts().FindOrAdd(new KeyRecord(i)), i);
    const int live = KeyRecord::live;
    // Key -5 equals no stored record and would need a new slot. The record is destroyed on the
    // throwing path too, so the caller must not delete it after the exception.
    EXPECT_THROW(book.Fonts().FindOrAdd(new KeyRecord(-5)), CSSMemoryException);
    EXPECT_EQ(KeyRecord::live, live);
    // The search comes before the check for room, so a full table still serves records it already
    // holds.
    EXPECT_EQ(book.Fonts().FindOrAdd(new KeyRecord(3)), 3) << "an equal record is still found";
}

TEST(BookRecordsTest, CompactionRenumbersEveryUserOfTheCellFormats) {
    CSSBook book;
    // Formats keyed 0 to 39. Past the 21 built-in ones only 30, 33 and 36 get users below, so
    // sixteen of the nineteen others can go.
    FillTables(book, 40, 9);
    AddSheets(book, 1);
    CSSSheet& first = *book.GetSheet(0);
    CSSSheet& second = *book.GetSheet(1);
    first.GetConstantCell(0, 0)->SetFormatIndex(15);
    first.GetConstantCell(0, 1)->SetFormatIndex(30);
    first.GetConstantCell(9, 4)->SetFormatIndex(30);
    second.GetConstantCell(2, 2)->SetFormatIndex(36);
    // A marker, not an index: renumbering has to pass it through unchanged instead of looking it
    // up.
    second.GetConstantCell(3, 3)->SetFormatIndex(kNoCellFormat);
    second.GetConstantCell(4, 4)->SetFormatIndex(3);
    // No cell uses format 33, so it survives only if the sheets' heading formats are counted as
    // users as well.
    first.SetHeadingFormats(33, 33, 33);
    // The arguments begin with the top left and the row heading format; kHeadingFormatNone is a
    // marker that must come through unchanged.
    second.SetHeadingFormats(kHeadingFormatNone, 30, kHeadingFormatNone);

    CompactBookTables(book);

    const CSSObTable& formats = book.CellFormats();
    // 21 built-in formats plus the used 30, 33 and 36.
    ASSERT_EQ(formats.GetSize(), 24);
    for (int i = 0; i < kBuiltinCellFormatCount; ++i)
        EXPECT_EQ(KeyAt(formats, i), i) << "built-in formats stay where they are";
    EXPECT_EQ(KeyAt(formats, 21), 30) << "used formats keep their order";
    EXPECT_EQ(KeyAt(formats, 22), 33);
    EXPECT_EQ(KeyAt(formats, 23), 36);
    // Looks up the key through the cell's new index, so a wrong index and a misplaced record both
    // show. The cell must exist, because the result of CellAt is not tested for null.
    auto keyOf = [&](const CSSSheet& sheet, int r, int c) {
        return KeyAt(formats, sheet.CellAt(r, c)->GetFormatIndex());
    };
    EXPECT_EQ(keyOf(first, 0, 0), 15);
    EXPECT_EQ(keyOf(first, 0, 1), 30);
    EXPECT_EQ(keyOf(first, 9, 4), 30);
    EXPECT_EQ(keyOf(second, 2, 2), 36);
    EXPECT_EQ(keyOf(second, 4, 4), 3);
    EXPECT_EQ(second.CellAt(3, 3)->GetFormatIndex(), kNoCellFormat);
    // Heading indexes follow the same map as cells: 33 moved to 22 here, and 30 moved to 21 for
    // the second sheet's row heading.
    EXPECT_EQ(first.GetTopLeftFormat(), 22);
    EXPECT_EQ(first.GetColumnHeadingFormat(), 22);
    EXPECT_EQ(second.GetTopLeftFormat(), kHeadingFormatNone);
    EXPECT_EQ(second.GetRowHeadingFormat(), 21);

    // Fonts past the built-in six that no format uses go.
    ASSERT_EQ(book.Fonts().GetSize(), kBuiltinFontCount);
    EXPECT_EQ(KeyAt(book.Fonts(), 5), 1005);

    // A second compaction finds nothing to change.
    CompactBookTables(book);
    EXPECT_EQ(formats.GetSize(), 24);
    EXPECT_EQ(keyOf(first, 0, 1), 30);
}

TEST(BookRecordsTest, CompactionNeverLeavesAnIndexToAnotherRecord) {
    CSSBook book;
    FillTables(book, 30, 6);
    CSSSheet& sheet = *book.GetSheet(0);
    // Leaves a hole inside the table, so index 25 is within its size of 30 yet names nothing. That
    // is a different case from an index beyond the end.
    book.CellFormats().SetAt(25, nullptr);
    sheet.GetConstantCell(0, 0)->SetFormatIndex(25);   // names no record
    sheet.GetConstantCell(0, 1)->SetFormatIndex(3000); // past the table
    sheet.GetConstantCell(0, 2)->SetFormatIndex(28);
    CompactBookTables(book);
    // Both bad indexes fall back to the default format. Left alone, they could come to name some
    // other record once the table is renumbered.
    EXPECT_EQ(sheet.CellAt(0, 0)->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(sheet.CellAt(0, 1)->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(KeyAt(book.CellFormats(), sheet.CellAt(0, 2)->GetFormatIndex()), 28);
}

TEST(BookRecordsTest, LinksStayWhileFormulasCannotBeWalked) {
    CSSBook book;
    FillTables(book, kBuiltinCellFormatCount, kBuiltinFontCount);
    CSSSheet& sheet = *book.GetSheet(0);
    *sheet.ExternLinks().Append() = new KeyRecord(1);
    *sheet.ExternLinks().Append() = new KeyRecord(2);
    *book.ExternLinks().Append() = new KeyRecord(3);
    // The formula is a lone integer token and refers to no link, yet its presence is enough to
    // keep both sheet links and the book's link.
    const uint8_t tokens[] = {ptgInt, 1, 0};
    CSSRow* row = sheet.GetRow(0);
    // The row needs a slot for column 0 before a cell can be set there.
    row->EnsureSize(1);
    row->SetAt(0, FormulaCell::New(tokens, sizeof tokens, false, false));
    CompactBookTables(book);
    EXPECT_EQ(sheet.ExternLinks().GetSize(), 2);
    EXPECT_EQ(book.ExternLinks().GetSize(), 1);
}

struct ItemCase {
    const char* name;
    const char* before;
    // A plain function pointer, so the lambdas in the table can't capture anything; each gets the
    // list as its argument.
    int (*change)(ItemList&);
    int code;
    // For a refused change this equals the text before, which shows that an error leaves the list
    // untouched.
    const char* after;
};

// Positions count from 0. Inserting accepts the item count itself, so 3 works on "a;b;c" and fails
// on "a;b". Deleting and replacing need an existing item, so deleting 2 from "a;b" fails. A final
// separator is reused by appending: "a;b;" becomes "a;b;x", not "a;b;;x".
const ItemCase kItemCases[] = {
    {"delete the last", "a;b;c", [](ItemList& l) { return l.DeleteItem(2); }, 0, "a;b"},
    {"delete the first", "a;b;c", [](ItemList& l) { return l.DeleteItem(0); }, 0, "b;c"},
    {"delete the middle", "a;b;c", [](ItemList& l) { return l.DeleteItem(1); }, 0, "a;c"},
    {"delete the only", "a", [](ItemList& l) { return l.DeleteItem(0); }, 0, ""},
    {"delete past the end", "a;b", [](ItemList& l) { return l.DeleteItem(2); }, SSErrorBadArgument, "a;b"},
    {"insert at the end", "a;b;c", [](ItemList& l) { return l.InsertItem(3, "x"); }, 0, "a;b;c;x"},
    {"insert at the start", "a;b;c", [](ItemList& l) { return l.InsertItem(0, "x"); }, 0, "x;a;b;c"},
    {"insert inside", "a;b;c", [](ItemList& l) { return l.InsertItem(2, "x"); }, 0, "a;b;x;c"},
    {"insert past the end", "a;b", [](ItemList& l) { return l.InsertItem(3, "x"); }, SSErrorBadArgument,
     "a;b"},
    {"insert before the first", "a", [](ItemList& l) { return l.InsertItem(-1, "x"); }, SSErrorBadArgument,
     "a"},
    {"append after a final separator", "a;b;", [](ItemList& l) { return l.AppendItem("x"); }, 0, "a;b;x"},
    {"append to nothing", "", [](ItemList& l) { return l.AppendItem("x"); }, 0, "x"},
    {"replace", "a;b;c", [](ItemList& l) { return l.ReplaceItem(1, "yy"); }, 0, "a;yy;c"},
    {"replace the last", "a;b;c", [](ItemList& l) { return l.ReplaceItem(2, "z"); }, 0, "a;b;z"},
    {"replace absent", "a", [](ItemList& l) { return l.ReplaceItem(1, "z"); }, SSErrorBadArgument, "a"},
    {"set empty", "a;b", [](ItemList& l) { return l.SetItemsFromText(""); }, 0, ""},
    {"set null", "a;b", [](ItemList& l) { return l.SetItemsFromText(nullptr); }, 0, ""},
};

TEST(BookRecordsTest, ItemListEdits) {
    for (const ItemCase& test : kItemCases) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh list, so no edit carries over to the next one.
        ItemList* list = new ItemList();
        ASSERT_EQ(list->SetItemsFromText(test.before), 0);
        EXPECT_EQ(test.change(*list), test.code);
        char text[64];
        ASSERT_EQ(list->GetText(text, sizeof text), 0);
        EXPECT_STREQ(text, test.after);
        delete list;
    }
}

TEST(BookRecordsTest, ItemListReading) {
    ItemList* list = new ItemList();
    EXPECT_EQ(list->GetItemCount(), 0);
    char buffer[8];
    // Asking an empty list for an item is an error, but asking for its whole text succeeds and
    // gives an empty string.
    EXPECT_EQ(list->GetItemText(0, buffer, sizeof buffer), SSErrorBadArgument);
    EXPECT_EQ(list->GetText(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // Splits into "one", an empty item and "three", so item 1 is empty and item 3 does not exist.
    list->SetItemsFromText("one;;three;");
    EXPECT_EQ(list->GetItemCount(), 3) << "an empty item counts, a final separator starts none";
    EXPECT_EQ(list->GetItemText(2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "three");
    EXPECT_EQ(list->GetItemText(1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(list->FindItem(3), nullptr);
    EXPECT_EQ(list->GetItemText(2, buffer, 5), SSErrorBufTooShort) << "five bytes need a sixth for the end";
    // The text just set has eleven characters and cannot fit the eight bytes, though each single
    // item can.
    EXPECT_EQ(list->GetText(buffer, sizeof buffer), SSErrorBufTooShort);
    delete list;
}

TEST(BookRecordsTest, StringListsSetAndFill) {
    StringList* list = new StringList();
    // Reading past the end gives null and does not grow the list.
    EXPECT_EQ(list->GetAt(3), nullptr);
    EXPECT_EQ(list->SetAt(3, "three"), 0);
    EXPECT_EQ(list->GetSize(), 4);
    EXPECT_STREQ(list->GetAt(3), "three");
    EXPECT_EQ(list->SetAt(3, "again"), 0);
    EXPECT_STREQ(list->GetAt(3), "again");
    // A null text clears the entry. Entries 0 to 2 were never set, so nothing is left and the size
    // drops from 4 to 0.
    EXPECT_EQ(list->SetAt(3, nullptr), 0);
    EXPECT_EQ(list->GetAt(3), nullptr);
    EXPECT_EQ(list->GetSize(), 0) << "spare capacity is given back";
    EXPECT_EQ(list->SetAt(16384, "x"), SSErrorBadArgument);
    EXPECT_EQ(list->SetAt(-1, "x"), SSErrorBadArgument);

    // Writes each entry followed by a space and shows a missing one as "-", so one string checks
    // contents and gaps together.
    auto texts = [&](int first, int last) {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += list->GetAt(i) ? list->GetAt(i) : "-", out += ' ';
        return out;
    };
    for (int i = 0; i < 4; ++i)
        list->SetAt(i, std::string(1, char('a' + i)).c_str());
    // Overlapping moves in both directions read every source entry before it changes.
    list->FillCyclic(2, 5, *list, 0, 4);
    // Entries 2 to 5 take a b c d from entries 0 to 3, two of which are overwritten on the way. A
    // plain copy from the front would give "a b a b a b ".
    EXPECT_EQ(texts(0, 5), "a b a b c d ");
    list->FillCyclic(0, 3, *list, 2, 4);
    // Now entries 2 to 5 move down to 0 to 3, while 4 and 5 keep c d. Here a plain copy from the
    // back would go wrong.
    EXPECT_EQ(texts(0, 5), "a b c d c d ");
    list->FillCyclic(0, 5, *list, 0, 2);
    // Two source entries fill six places by starting over after each pair; entry 6 is beyond the
    // fill and stays missing.
    EXPECT_EQ(texts(0, 6), "a b a b a b - ");
    delete list;
}

// A text that cannot be stored leaves the list as it was: no entry made for it stays,
// an entry it was to replace keeps its text, and the list keeps its size.
TEST(BookRecordsTest, AFailedStringListSetLeavesTheListAsItWas) {
    StringList* list = new StringList();
    ASSERT_EQ(list->SetAt(0, "zero"), 0);
    ASSERT_EQ(list->SetAt(1, "one"), 0);
    const struct {
        // The three cases replace an entry, add one directly after the last, and add one that
        // leaves a gap and needs far more room.
        int index;
        const char* text;
    } cases[] = {{1, "a replacement"}, {2, "right after"}, {40, "far beyond the end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Measured again for each case, so a leftover entry or kept extra capacity shows as a
        // difference after a failed attempt.
        const size_t before = PoolBytesInUse();
        // The first callable tells whether the text was stored. The second holds the checks for an
        // attempt that failed; they would not hold once entry 40 is set.
        UntilAllocationsSuffice([&] { return list->SetAt(c.index, c.text) == 0; },
                                [&] {
                                    EXPECT_EQ(list->GetSize(), 2);
                                    EXPECT_STREQ(list->GetAt(0), "zero");
                                    EXPECT_STREQ(list->GetAt(1), "one");
                                    EXPECT_EQ(before, PoolBytesInUse());
                                });
        EXPECT_STREQ(list->GetAt(c.index), c.text);
        // Restores the two starting entries: index 1 gets its text back, while 2 and 40 are
        // cleared, which shrinks the list to size 2 for the next case.
        ASSERT_EQ(list->SetAt(c.index, c.index == 1 ? "one" : nullptr), 0);
        EXPECT_EQ(list->GetSize(), 2);
    }
    delete list;
}

TEST(BookRecordsTest, FormatTextsAndRulesCompareWithCase) {
    BookStringItem* a = new BookStringItem("Text");
    BookStringItem* b = new BookStringItem("text");
    // If case were ignored, interning would merge the two texts and one user would lose its
    // spelling.
    EXPECT_NE(a->Differs(*b), 0);
    b->CopyFrom(*a);
    EXPECT_EQ(a->Differs(*b), 0);
    delete a;
    delete b;

    ValidationRule* rule = new ValidationRule();
    ValidationRule* other = new ValidationRule();
    rule->Message().Assign("Between 1 and 2");
    other->Message().Assign("between 1 and 2");
    EXPECT_NE(rule->Differs(*other), 0);
    other->Message().Assign("Between 1 and 2");
    EXPECT_EQ(rule->Differs(*other), 0);

    const uint8_t tokens[] = {ptgBool, 1};
    CompiledFormula* formula = CompiledFormula::Allocate(sizeof tokens);
    formula->Construct(tokens, sizeof tokens, false, false);
    // The rule takes over the formula and frees it when it is cleared, so the test does not delete
    // it.
    rule->SetFormula(formula);
    EXPECT_NE(rule->Differs(*other), 0) << "one has a formula, the other not";
    other->CopyFrom(*rule);
    EXPECT_EQ(rule->Differs(*other), 0);
    ASSERT_NE(other->Formula(), nullptr);
    EXPECT_NE(other->Formula(), rule->Formula()) << "the copy owns its own formula";
    // Changes the operand in the copy from 1 to 0. The rules then differ, so the token bytes
    // themselves are compared and the copy shares no storage with the original.
    other->Formula()->Tokens()[1] = 0;
    EXPECT_NE(rule->Differs(*other), 0);

    CSSBook book;
    // Empty and null mean different things here: an empty formula text removes the formula, while
    // null leaves what is there.
    EXPECT_EQ(rule->Set(book, 0, 0, "", "New message"), 0);
    EXPECT_EQ(rule->Formula(), nullptr) << "an empty formula text frees the formula";
    EXPECT_STREQ(rule->Message().GetText(), "New message");
    // A rule without a formula reads as an empty text, not as null.
    EXPECT_STREQ(rule->GetFormulaText(book, 0, 0), "");
    EXPECT_EQ(rule->Set(book, 0, 0, nullptr, nullptr), 0);
    EXPECT_STREQ(rule->Message().GetText(), "New message") << "null texts leave both";
    delete rule;
    delete other;
}

TEST(BookRecordsTest, NumberFormatEntriesKeepTheirFlagWord) {
    auto* entry = new NumberFormatEntry(1, 2);
    auto* other = new NumberFormatEntry(5, 9);
    EXPECT_NE(entry->Differs(*other), 0) << "other flag words differ whatever the formats";

    // Create passes on the flag word and category of the entry it is called on, here 5 and 9,
    // instead of starting from blank values.
    auto* created = static_cast<NumberFormatEntry*>(other->Create());
    EXPECT_EQ(created->GetFlagWord(), 5u);
    EXPECT_EQ(created->GetCategory(), 9);
    // Copying takes over the category, 9 becoming 2, but leaves the flag word at 5.
    created->CopyFrom(*entry);
    EXPECT_EQ(created->GetFlagWord(), 5u) << "the flag word is the entry's own";
    EXPECT_EQ(created->GetCategory(), 2) << "the category code travels with the format";
    delete created;
    delete other;
    delete entry;
}

TEST(BookRecordsTest, APlainNumberFormatComparesAsAnEntryWithoutFlagWord) {
    // Where an entry keeps its flag word and category, the plain format's neighbours
    // live: nothing of them may be read as an entry's.
    struct Neighbours {
        NumberFormatRecord plain;
        // With every bit set, a flag word or category read past the end of the plain record would
        // make the checks below fail.
        uint32_t after[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    };
    auto guarded = std::make_unique<Neighbours>();
    ASSERT_TRUE(guarded->plain.Parse("0.00", nullptr, FormatTextFile));
    NumberFormatEntry entry(0, 4);
    ASSERT_TRUE(entry.Parse("0.00", nullptr, FormatTextFile));
    // A plain format counts as having flag word 0, and the entry's category 4 plays no part in the
    // comparison.
    EXPECT_EQ(entry.Differs(guarded->plain), 0) << "the same format, no flag word";
    NumberFormatEntry alias(1, 4);
    ASSERT_TRUE(alias.Parse("0.00", nullptr, FormatTextFile));
    // The format text is the same, so the flag word 1 alone makes the difference.
    EXPECT_NE(alias.Differs(guarded->plain), 0) << "an alias is not a file's plain format";
    alias.CopyFrom(guarded->plain);
    EXPECT_EQ(alias.GetCategory(), 4) << "a plain format has no category to give";
    EXPECT_EQ(alias.GetFlagWord(), 1u);
}

TEST(BookRecordsTest, EditTextsCompareAsIfPaddedWithZeros) {
    auto* a = new EditTextBuffer();
    auto* b = new EditTextBuffer();
    a->Assign("abc", 3);
    // The length 5 takes in the two zero bytes, so the stored lengths are 3 and 5 while the texts
    // count as equal.
    b->Assign("abc\0\0", 5);
    EXPECT_TRUE(a->Equals(*b));
    // The fourth byte is now "d" against a padding zero, so the texts differ.
    b->Assign("abcd", 4);
    EXPECT_FALSE(a->Equals(*b));
    const std::string big(5000, 'z');
    a->Assign(big.c_str(), static_cast<uint32_t>(big.size()));
    EXPECT_EQ(a->length, EditTextBuffer::kCapacity - 1) << "cut to the buffer";
    delete a;
    delete b;
}

} // namespace
