// Cell format records, their border descriptor and the editable format description:
// building, comparing for interning, laying one format over another, copying between
// books through the copy context, and what the table compaction reads of a format.
#include "model/cell_format.h"

#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

/// A regular 10-point font of `face`.
FontRecord* NewFont(const char* face, uint16_t color = 0) {
    // The height argument is in twips, twentieths of a point, so 200 gives the 10 points. The
    // caller receives a bare pointer and is expected to put it into a font table straight away, as
    // the tests here do.
    auto* font = new FontRecord();
    font->Build(200, false, false, false, false, false, false, color, face, ANSI_CHARSET);
    return font;
}

// An index with no record yields the text "(none)" instead of a null pointer, so a string
// comparison in a test fails with a readable message rather than crashing.
const char* FontFace(const CSSBook& book, int index) {
    const auto* font = static_cast<const FontRecord*>(book.Fonts().RecordAt(index));
    return font ? font->GetFace() : "(none)";
}

/// A record that differs from the default one in every attribute, with every group
/// defined.
CellFormatRecord DistinctRecord() {
    // The argument order recurs throughout these tests: font, number format, then locked, hidden,
    // style and text prefix, then parent, horizontal alignment, wrap, vertical alignment and
    // orientation. Six flags follow for the defined groups (number, font, alignment, border,
    // pattern, protection), and last come the pattern and its two colours.
    CellFormatRecord record(9, 8, false, true, false, true, 3, kAlignRight, true, kAlignTop, 2, true, true,
                            true, true, true, true, 3, 10, 11);
    // The constructor takes no validation rule, format text or border, so these are set
    // afterwards. Each value must stay different from the default, or the reset and merge tests
    // could pass without the attribute having been handled.
    record.SetValidationRuleIndex(7);
    record.SetFormatTextIndex(6);
    // Set takes four styles and then four colours, both starting with left and top. This gives a
    // thick top edge in colour 12 and leaves the other edges without a line.
    record.Border().Set(0, ZtBorderThick, 0, 0, 0, 12, 0, 0);
    return record;
}

/// The attributes of each defined group as one comparable text.
std::string GroupValues(const CellFormatRecord& r, uint16_t group) {
    // The group must be exactly one of the six flags. The heavy flags of the border are left out
    // of the text because they follow from the styles.
    switch (group) {
    case kCellFormatDefinesNumber:
        return std::to_string(r.GetNumberFormatIndex()) + "/" + std::to_string(r.GetValidationRuleIndex()) +
               "/" + std::to_string(r.GetFormatTextIndex());
    case kCellFormatDefinesFont:
        return std::to_string(r.GetFontIndex());
    case kCellFormatDefinesAlignment:
        return std::to_string(r.IsWrapped()) + "/" + std::to_string(r.GetHorizontalAlignment()) + "/" +
               std::to_string(r.GetVerticalAlignment()) + "/" + std::to_string(r.GetOrientation());
    case kCellFormatDefinesBorder: {
        std::string text;
        for (int side = 0; side < kBorderSideCount; ++side)
            text +=
                std::to_string(r.Border().styles[side]) + ":" + std::to_string(r.Border().colors[side]) + " ";
        return text;
    }
    case kCellFormatDefinesPattern:
        return std::to_string(r.GetPattern()) + "/" + std::to_string(r.GetPatternForeground()) + "/" +
               std::to_string(r.GetPatternBackground());
    case kCellFormatDefinesProtection:
        return std::to_string(r.IsLocked()) + "/" + std::to_string(r.IsHidden());
    }
    // A value that is no single group gives an empty text, and two empty texts compare equal. A
    // new group therefore needs its own case above, otherwise the merge test would pass for it
    // without checking anything.
    return {};
}

// The merge test walks this list both for the group being laid over and for the groups that must
// stay untouched, so a group absent from here is not tested at all.
constexpr std::array<uint16_t, 6> kGroups = {kCellFormatDefinesNumber,    kCellFormatDefinesFont,
                                             kCellFormatDefinesAlignment, kCellFormatDefinesBorder,
                                             kCellFormatDefinesPattern,   kCellFormatDefinesProtection};

TEST(CellFormatRecordTest, DefaultRecord) {
    const CellFormatRecord record;
    // The word packs the parent index into the upper 12 bits and the protection flags into the
    // lower 4. No parent is 0xFFF, giving 0xFFF0, and locked plus style add 5.
    EXPECT_EQ(record.GetProtectionWord(), 0xFFF5);
    EXPECT_TRUE(record.IsLocked());
    EXPECT_FALSE(record.IsHidden());
    EXPECT_TRUE(record.IsStyle());
    EXPECT_FALSE(record.HasTextPrefix());
    EXPECT_EQ(record.GetParentIndex(), kNoCellFormat);
    EXPECT_EQ(record.GetPatternBackground(), 1);
    EXPECT_EQ(record.GetVerticalAlignment(), kAlignBottom);
    EXPECT_EQ(record.GetMemo(), kCellFormatNotMapped);
    EXPECT_EQ(record.GetAlignmentFlags(), 0);
    EXPECT_FALSE(record.Border().IsDefined());

    // Starting from a record that is different everywhere shows that the reset really writes each
    // visible attribute, not merely that a fresh record was already right.
    CellFormatRecord reset = DistinctRecord();
    reset.SetMapSlot(12);
    reset.CellFormatRecordDefault();
    EXPECT_EQ(reset.Differs(record), 0);
    // Differs ignores the parent, so a parent left at 3 would slip past the comparison above and
    // needs its own check.
    EXPECT_EQ(reset.GetParentIndex(), kNoCellFormat);
    EXPECT_EQ(reset.MapSlot(), 12) << "the table's bookkeeping is not the record's look";
}

// Pattern 0 ignores both given colours and takes 0 and 1. Pattern 1 keeps the foreground and
// forces the background to 1. The other patterns tried, 3 and 18, keep both. With 5 and 6 as
// input, the four cases give 0/1, 5/1, 5/6 and 5/6.
TEST(CellFormatRecordTest, BuildAppliesThePatternRule) {
    struct Case {
        uint16_t pattern, foreground, background;
    };
    const Case cases[] = {{0, 0, 1}, {1, 5, 1}, {3, 5, 6}, {18, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CellFormatRecord record(0, 0, true, false, true, false, kNoCellFormat, 0, false, 2, 0, false, false,
                                false, false, true, false, c.pattern, 5, 6);
        EXPECT_EQ(record.GetPattern(), c.pattern);
        EXPECT_EQ(record.GetPatternForeground(), c.foreground);
        EXPECT_EQ(record.GetPatternBackground(), c.background);
        // PatternColorRule changes the two colours in place. Running it on the same input ties the
        // free function to what Build does, so the two cannot drift apart unnoticed.
        uint16_t foreground = 5, background = 6;
        PatternColorRule(c.pattern, foreground, background);
        EXPECT_EQ(foreground, c.foreground);
        EXPECT_EQ(background, c.background);
    }
}

// Build is used on a record that already holds data. It must clear what its arguments do not
// cover: validation rule, format text, border, memo and scratch marks. The measure word is the
// exception and survives with its 77.
TEST(CellFormatRecordTest, BuildSetsItsFieldsAndClearsTheRest) {
    CellFormatRecord record = DistinctRecord();
    record.SetMeasureWord(77);
    record.SetMemo(4);
    record.SetAlignmentFlags(record.GetAlignmentFlags() | kCellFormatScratchMarks);
    record.Build(5, 13, true, false, true, false, 4095, kAlignCenterAcross, false, kAlignMiddle, 1, false,
                 true, false, false, true, true, 0, 0, 1);
    EXPECT_EQ(record.GetFontIndex(), 5);
    EXPECT_EQ(record.GetNumberFormatIndex(), 13);
    EXPECT_EQ(record.GetValidationRuleIndex(), 0);
    EXPECT_EQ(record.GetFormatTextIndex(), 0);
    // Parent 4095 is 0xFFF, the same bits as no parent, so with locked and style set the word
    // equals that of a default record.
    EXPECT_EQ(record.GetProtectionWord(), 0xFFF5);
    EXPECT_EQ(record.GetHorizontalAlignment(), kAlignCenterAcross);
    EXPECT_EQ(record.GetVerticalAlignment(), kAlignMiddle);
    EXPECT_EQ(record.GetOrientation(), 1u);
    // The comparison is for the whole flag word, so it also proves that the wrap bit of the
    // earlier record and the scratch marks set above are gone.
    EXPECT_EQ(record.GetAlignmentFlags(),
              kCellFormatDefinesFont | kCellFormatDefinesPattern | kCellFormatDefinesProtection);
    EXPECT_FALSE(record.Border().IsDefined());
    EXPECT_EQ(record.GetMemo(), kCellFormatNotMapped);
    EXPECT_EQ(record.GetMeasureWord(), 77u);

    // The opposite choice of each protection flag, with a small parent: 15 moves up four bits to
    // 0xF0 and only the hidden and text prefix bits are added below it. No group is defined, which
    // leaves wrap as the sole alignment flag.
    record.Build(0, 0, false, true, false, true, 15, 0, true, 2, 0, false, false, false, false, false, false,
                 0, 0, 1);
    EXPECT_EQ(record.GetProtectionWord(), (15 << 4) | kCellFormatHidden | kCellFormatTextPrefix);
    EXPECT_EQ(record.GetAlignmentFlags(), kCellFormatWrap);
    // Only the low 12 bits of the argument are kept, so 0xF123 becomes 0x123. Without that mask
    // the excess bits would be lost or spill over when the parent is shifted into the word it
    // shares with the flags.
    record.SetParentIndex(0xF123);
    EXPECT_EQ(record.GetParentIndex(), 0x123) << "the parent is 12 bits and leaves the protection bits";
    EXPECT_TRUE(record.IsHidden());
}

// Differs decides whether two records may share one table entry. If it ignored a visible
// attribute, cells would silently take on another look; if it counted bookkeeping, the table would
// fill with duplicates. A new field of the record belongs in this list on one side or the other.
TEST(CellFormatRecordTest, ComparisonLooksAtTheAppearanceOnly) {
    struct Case {
        const char* name;
        std::function<void(CellFormatRecord&)> change;
        bool differs;
    };
    // Each case changes one thing on a fresh default record, so a failing name points at a single
    // field. The new value must differ from the default, which is why the background uses 9 and
    // not 1.
    const Case cases[] = {
        {"memo word", [](CellFormatRecord& r) { r.SetMemo(3); }, false},
        {"parent", [](CellFormatRecord& r) { r.SetParentIndex(20); }, false},
        {"measure word", [](CellFormatRecord& r) { r.SetMeasureWord(99); }, false},
        {"scratch marks", [](CellFormatRecord& r) { r.SetAlignmentFlags(r.GetAlignmentFlags() | 0x280); },
         false},
        {"map slot", [](CellFormatRecord& r) { r.SetMapSlot(8); }, false},
        {"heavy flag alone", [](CellFormatRecord& r) { r.Border().heavy[2] = 1; }, false},
        {"font", [](CellFormatRecord& r) { r.SetFontIndex(1); }, true},
        {"number format", [](CellFormatRecord& r) { r.SetNumberFormatIndex(1); }, true},
        {"validation rule", [](CellFormatRecord& r) { r.SetValidationRuleIndex(1); }, true},
        {"format text", [](CellFormatRecord& r) { r.SetFormatTextIndex(1); }, true},
        {"locked", [](CellFormatRecord& r) { r.SetLocked(false); }, true},
        {"hidden", [](CellFormatRecord& r) { r.SetHidden(true); }, true},
        {"style", [](CellFormatRecord& r) { r.SetProtectionWord(r.GetProtectionWord() & ~kCellFormatStyle); },
         true},
        {"text prefix", [](CellFormatRecord& r) { r.SetTextPrefix(true); }, true},
        {"wrap", [](CellFormatRecord& r) { r.SetWrapped(true); }, true},
        {"horizontal", [](CellFormatRecord& r) { r.SetHorizontalAlignment(kAlignLeft); }, true},
        {"vertical", [](CellFormatRecord& r) { r.SetVerticalAlignment(kAlignTop); }, true},
        {"orientation", [](CellFormatRecord& r) { r.SetOrientation(3); }, true},
        {"a defined group", [](CellFormatRecord& r) { r.SetDefines(kCellFormatDefinesBorder, true); }, true},
        {"pattern", [](CellFormatRecord& r) { r.SetPattern(2, 0, 1); }, true},
        {"pattern foreground", [](CellFormatRecord& r) { r.SetPattern(0, 9, 1); }, true},
        {"pattern background", [](CellFormatRecord& r) { r.SetPattern(0, 0, 9); }, true},
        {"border style", [](CellFormatRecord& r) { r.Border().styles[5] = 1; }, true},
        {"border colour", [](CellFormatRecord& r) { r.Border().colors[0] = 1; }, true},
    };
    const CellFormatRecord base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellFormatRecord changed;
        c.change(changed);
        // Both directions are checked because the comparison has to be symmetric: interning may
        // hold either record as the left-hand side.
        EXPECT_EQ(changed.Differs(base) != 0, c.differs);
        EXPECT_EQ(base.Differs(changed) != 0, c.differs);
    }
}

TEST(CellFormatRecordTest, InterningFindsTheFirstRecordThatLooksTheSame) {
    CSSBook book;
    // Entry 15 is the only one that is not a style, and its parent is 0. Entry 16 is a style with
    // font 5 and its font group defined. The rest are identical style records without a parent.
    for (int i = 0; i < kBuiltinCellFormatCount; ++i)
        *book.CellFormats().Append() =
            new CellFormatRecord(i == 16 ? 5 : 0, 0, true, false, i != 15, false, i == 15 ? 0 : kNoCellFormat,
                                 0, false, 2, 0, false, i == 16, false, false, true, true, 0, 0, 1);
    // The style flag is off, so entries 0 to 14 do not match although their other attributes do.
    // Entry 15 is the first match, even though its parent is 0 and this one's is 7.
    auto* sameAsDefault = new CellFormatRecord(0, 0, true, false, false, false, 7, 0, false, 2, 0, false,
                                               false, false, false, true, true, 0, 0, 1);
    sameAsDefault->SetMemo(1);
    EXPECT_EQ(book.InternCellFormat(sameAsDefault), 15) << "parent and memo do not count";

    auto* bold = new CellFormatRecord(1, 0, true, false, false, false, 0, 0, false, 2, 0, false, true, false,
                                      false, false, false, 0, 0, 1);
    // Font 1 with the font group defined matches no entry, so the record is appended and gets the
    // index that equalled the table size before the call.
    const int first = book.InternCellFormat(bold);
    EXPECT_EQ(first, kBuiltinCellFormatCount);
    auto* again = new CellFormatRecord(1, 0, true, false, false, false, 0, 0, false, 2, 0, false, true, false,
                                       false, false, false, 0, 0, 1);
    EXPECT_EQ(book.InternCellFormat(again), first);
    // Three records were passed in but only one was new; the two matches must not have grown the
    // table.
    EXPECT_EQ(book.CellFormats().GetSize(), kBuiltinCellFormatCount + 1);
}

// For each of the six groups a source defining just that group is merged into the same target, and
// then all six groups are read back. Target and source differ in each group, so a value that leaks
// across or fails to arrive shows up.
TEST(CellFormatRecordTest, MergeLaysExactlyTheDefinedGroupsOver) {
    CellFormatRecord target(1, 2, true, false, false, false, kNoCellFormat, kAlignGeneral, false,
                            kAlignBottom, 0, false, false, false, false, false, false, 0, 0, 1);
    target.SetValidationRuleIndex(3);
    target.SetFormatTextIndex(4);
    const CellFormatRecord full = DistinctRecord();
    for (const uint16_t group : kGroups) {
        SCOPED_TRACE(group);
        CellFormatRecord source = full;
        // The mask removes only the group bits, so the source keeps its wrap bit in the same word
        // even when alignment is not defined. Merge must not carry that bit over unless the
        // alignment group is laid over.
        source.SetAlignmentFlags(
            static_cast<uint16_t>((full.GetAlignmentFlags() & ~kCellFormatDefinedGroups) | group));
        CellFormatRecord merged = target;
        merged.Merge(source);
        for (const uint16_t other : kGroups) {
            SCOPED_TRACE(other);
            EXPECT_EQ(GroupValues(merged, other), GroupValues(other == group ? source : target, other));
        }
        // The target starts with no group defined, so after the merge precisely the source's group
        // must be marked.
        EXPECT_EQ(merged.GetAlignmentFlags() & kCellFormatDefinedGroups, group);
        EXPECT_EQ(merged.GetParentIndex(), kNoCellFormat) << "the parent is the target's own";
    }
}

TEST(CellFormatRecordTest, MergeKeepsWhatTheTargetDefines) {
    // A format with only a font laid over one with only a pattern defines both.
    CellFormatRecord fontOnly(7, 0, true, false, false, false, kNoCellFormat, 0, false, 2, 0, false, true,
                              false, false, false, false, 0, 0, 1);
    CellFormatRecord patternOnly(2, 0, true, false, false, false, kNoCellFormat, 0, false, 2, 0, false, false,
                                 false, false, true, false, 3, 10, 11);
    patternOnly.Merge(fontOnly);
    EXPECT_EQ(patternOnly.GetFontIndex(), 7);
    EXPECT_EQ(patternOnly.GetPattern(), 3);
    EXPECT_EQ(patternOnly.GetPatternForeground(), 10);
    EXPECT_TRUE(patternOnly.Defines(kCellFormatDefinesFont));
    EXPECT_TRUE(patternOnly.Defines(kCellFormatDefinesPattern));

    // Borders are combined side by side only when the target has a border of its own.
    CellFormatRecord withBorder;
    withBorder.SetDefines(kCellFormatDefinesBorder, true);
    withBorder.Border().Set(ZtBorderThin, 0, 0, 0, 9, 0, 0, 0);
    CellFormatRecord withoutBorder;
    withoutBorder.Border().Set(ZtBorderThin, 0, 0, 0, 9, 0, 0, 0); // not defined: a leftover
    CellFormatRecord top;
    top.SetDefines(kCellFormatDefinesBorder, true);
    top.Border().Set(0, ZtBorderDouble, 0, 0, 0, 12, 0, 0);
    // The thin left edge of the target stays and the double top edge is added, because both sides
    // define a border.
    withBorder.Merge(top);
    withoutBorder.Merge(top);
    EXPECT_EQ(withBorder.Border().styles[kBorderLeft], ZtBorderThin);
    EXPECT_EQ(withBorder.Border().styles[kBorderTop], ZtBorderDouble);
    EXPECT_EQ(withBorder.Border().heavy[kBorderTop], 1);
    // Here the source border replaces the target's as a whole. The thin left edge was never marked
    // as defined, so it must not reappear in the merged result.
    EXPECT_TRUE(withoutBorder.Border().Equals(top.Border()));
}

// Text may run into neighbouring cells on the side away from its anchor: general and left to the
// right, right to the left, centred both ways. Fill and justify stay inside the cell, and wrapping
// turns off both directions whatever the alignment.
TEST(CellFormatRecordTest, OverflowDirections) {
    struct Case {
        uint32_t horizontal;
        bool wrap, right, left;
    };
    const Case cases[] = {
        {kAlignGeneral, false, true, false},     {kAlignLeft, false, true, false},
        {kAlignCenter, false, true, true},       {kAlignRight, false, false, true},
        {kAlignFill, false, false, false},       {kAlignJustify, false, false, false},
        {kAlignCenterAcross, false, true, true}, {kAlignRight, true, false, false},
        {kAlignGeneral, true, false, false},     {kAlignCenter, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << (c.wrap ? " wrapped" : ""));
        CellFormatRecord record;
        record.SetHorizontalAlignment(c.horizontal);
        record.SetWrapped(c.wrap);
        EXPECT_EQ(record.CanOverflowRight(), c.right);
        EXPECT_EQ(record.CanOverflowLeft(), c.left);
    }
}

// Two ways of duplicating a record. Create clones everything including the map slot, while
// CopyFrom leaves the target's own slot alone. Parent, memo and measure word are checked one by
// one because Differs does not look at them.
TEST(CellFormatRecordTest, CreateAndCopyWithinOneBook) {
    CellFormatRecord source = DistinctRecord();
    source.SetMapSlot(33);
    source.SetMemo(5);
    source.SetMeasureWord(41);
    CSSObject* created = source.Create();
    const auto& clone = static_cast<const CellFormatRecord&>(*created);
    EXPECT_EQ(clone.Differs(source), 0);
    EXPECT_EQ(clone.MapSlot(), 33);
    EXPECT_EQ(clone.GetParentIndex(), 3);
    EXPECT_EQ(clone.GetMemo(), 5);
    EXPECT_EQ(clone.GetMeasureWord(), 41u);
    // The clone belongs to the caller and is deleted through the base pointer. The reference above
    // refers to the same object, so it must not be used after this.
    delete created;

    CellFormatRecord copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Differs(source), 0);
    EXPECT_EQ(copy.GetFontIndex(), 9) << "indexes stay as they are inside one book";
    EXPECT_EQ(copy.GetParentIndex(), 3);
    EXPECT_EQ(copy.MapSlot(), kRecordUnmapped) << "the map slot is the table's, not the look's";
}

/// Two books with fonts, number formats, validation rules and format texts.
class CellFormatCopyTest : public testing::Test {
protected:
    // The tables are filled so that indexes have to change on the way over. Times New Roman is
    // font 2 in the source but 1 in the target, and "abc" is text 1 in the source while "zzz"
    // already holds 1 in the target. Copying the raw numbers would therefore give wrong records.
    void SetUp() override {
        Fill(source, {"Arial", "Courier New", "Times New Roman"}, {0, 7}, {"", "rule message"}, {"", "abc"});
        Fill(target, {"Arial", "TIMES NEW ROMAN"}, {0}, {""}, {"", "zzz"});
    }
    // The copy context outlives a single call and points at this fixture's books. It is cleared
    // here, before the books are destroyed, so that the next test does not start with dangling
    // pointers.
    void TearDown() override {
        ClearCopyContext();
        DeleteDeferredObjects();
    }

    // Records are appended in list order, so the position in each list is the index. The first
    // entry of each list is the default one that unresolvable indexes fall back to.
    static void Fill(CSSBook& book, std::vector<const char*> faces, std::vector<uint32_t> flagWords,
                     std::vector<const char*> messages, std::vector<const char*> texts) {
        for (const char* face : faces)
            *book.Fonts().Append() = NewFont(face);
        // The same number serves as flag word and as category, which lets a test recognise the
        // copied entry by its category alone.
        for (uint32_t flags : flagWords)
            *book.NumberFormats().Append() = new NumberFormatEntry(flags, static_cast<uint16_t>(flags));
        for (const char* message : messages) {
            auto* rule = new ValidationRule();
            rule->Message().Assign(message);
            *book.ValidationRules().Append() = rule;
        }
        for (const char* text : texts)
            *book.FormatTexts().Append() = new BookStringItem(text);
    }

    /// Adds a source format with these indexes and returns its index.
    int AddSourceFormat(uint16_t font, uint16_t numberFormat, uint16_t rule, uint16_t text, uint16_t parent) {
        // The format defines number, font and alignment, and is aligned right so that a copied
        // record can be told from a default one. Rule and text are set separately because the
        // constructor does not take them.
        auto* format =
            new CellFormatRecord(font, numberFormat, true, false, false, false, parent, kAlignRight, false, 2,
                                 0, true, true, true, false, false, false, 0, 0, 1);
        format->SetValidationRuleIndex(rule);
        format->SetFormatTextIndex(text);
        *source.CellFormats().Append() = format;
        // The format was appended directly, without interning, so it is the last entry even when
        // an equal one exists. The twin in the first copy test depends on this.
        return source.CellFormats().GetSize() - 1;
    }

    // The index must name an existing record, since the result is dereferenced without a check.
    const CellFormatRecord& TargetFormat(int index) const {
        return *static_cast<const CellFormatRecord*>(target.CellFormats().RecordAt(index));
    }

    CSSBook source;
    CSSBook target;
};

TEST_F(CellFormatCopyTest, IndexesFollowTheirRecordsIntoTheOtherBook) {
    const int first = AddSourceFormat(2, 1, 1, 1, kNoCellFormat);
    const int twin = AddSourceFormat(2, 1, 1, 1, 0); // the same look, another parent
    // The target book is the second argument and the source book the fourth. The context has to be
    // set before MapIndex or CopyFrom, because that is how a record learns which tables its
    // indexes refer to.
    SetCopyContext(nullptr, &target, nullptr, &source);

    // The target has no formats yet, so the first mapped one becomes entry 0. Its font, number
    // format, rule and text are resolved along the way.
    const int mapped = target.CellFormats().MapIndex(source.CellFormats(), first, false);
    ASSERT_EQ(mapped, 0);
    const CellFormatRecord& copy = TargetFormat(mapped);
    EXPECT_EQ(copy.GetFontIndex(), 1) << "the target's font 1 is the same font, faces ignoring case";
    EXPECT_STREQ(FontFace(target, copy.GetFontIndex()), "TIMES NEW ROMAN");
    EXPECT_EQ(copy.GetNumberFormatIndex(), 1);
    EXPECT_EQ(static_cast<const NumberFormatEntry*>(target.NumberFormats().RecordAt(1))->GetCategory(), 7);
    EXPECT_EQ(copy.GetValidationRuleIndex(), 1);
    EXPECT_STREQ(
        static_cast<const ValidationRule*>(target.ValidationRules().RecordAt(1))->Message().GetText(),
        "rule message");
    // The target's texts were "" and "zzz", so "abc" is appended as entry 2 and the index changes
    // from 1 to 2.
    EXPECT_EQ(copy.GetFormatTextIndex(), 2);
    EXPECT_STREQ(static_cast<const BookStringItem*>(target.FormatTexts().RecordAt(2))->Text().GetText(),
                 "abc");
    EXPECT_EQ(copy.GetHorizontalAlignment(), kAlignRight);

    // The twin still names font 2 and text 1 of the source, while the stored copy names font 1 and
    // text 2 of the target. Comparing plain numbers would find a difference and add a second
    // entry.
    EXPECT_EQ(target.CellFormats().MapIndex(source.CellFormats(), twin, false), mapped)
        << "across books the records the indexes name are compared";
    // One format for both source records, no new font because Times New Roman was matched, and
    // exactly one text added to the original two.
    EXPECT_EQ(target.CellFormats().GetSize(), 1);
    EXPECT_EQ(target.Fonts().GetSize(), 2);
    EXPECT_EQ(target.FormatTexts().GetSize(), 3);

    // Inside one book nothing is mapped.
    SetCopyContext(nullptr, &source, nullptr, &source);
    EXPECT_EQ(source.CellFormats().MapIndex(source.CellFormats(), first, false), first);
}

TEST_F(CellFormatCopyTest, AnIndexWithoutARecordBecomesTheDefaultEntry) {
    // All four indexes lie beyond the source tables, which hold three fonts and two entries of
    // each other kind. Each must turn into 0 instead of being carried over, where it could name an
    // unrelated record of the target.
    const int broken = AddSourceFormat(200, 90, 3000, 7, kNoCellFormat);
    SetCopyContext(nullptr, &target, nullptr, &source);
    const CellFormatRecord& copy =
        TargetFormat(target.CellFormats().MapIndex(source.CellFormats(), broken, false));
    EXPECT_EQ(copy.GetFontIndex(), 0);
    EXPECT_EQ(copy.GetNumberFormatIndex(), 0);
    EXPECT_EQ(copy.GetValidationRuleIndex(), 0);
    EXPECT_EQ(copy.GetFormatTextIndex(), 0);
    EXPECT_EQ(target.Fonts().GetSize(), 2) << "nothing was copied for them";
}

TEST_F(CellFormatCopyTest, AFullTargetTableLeavesTheCopyUnchanged) {
    // The loop stops once the last font sits at the highest allowed index. Each font gets its own
    // colour, so the table is full of distinct records, none of which is Courier New.
    for (uint16_t color = 8; target.Fonts().GetSize() <= kFontHighestIndex; ++color)
        *target.Fonts().Append() = NewFont("Arial", color);
    const int format = AddSourceFormat(1, 1, 1, 1, kNoCellFormat); // Courier New: not in the target
    SetCopyContext(nullptr, &target, nullptr, &source);

    CellFormatRecord copy;
    // Courier New would need a new font entry and there is no room, so the copy throws. The record
    // must still equal a default one afterwards, not hold a mixture of source and target indexes.
    EXPECT_THROW(copy.CopyFrom(*source.CellFormats().RecordAt(format)), CSSMemoryException);
    EXPECT_EQ(copy.Differs(CellFormatRecord()), 0);
    // The same failure reached through the table: no half-built format may be left in the target,
    // and the source record must not be marked as mapped to an index that does not exist.
    EXPECT_THROW(target.CellFormats().MapIndex(source.CellFormats(), format, false), CSSMemoryException);
    EXPECT_EQ(target.CellFormats().GetSize(), 0);
    EXPECT_EQ(source.CellFormats().RecordAt(format)->MapSlot(), kRecordUnmapped);
}

TEST(CellFormatBookTest, CompactionRenumbersFontsAndParentsOfTheFormats) {
    CSSBook book;
    book.EnsureSize(1);
    book.SetAt(0, new CSSSheet(&book, 0));
    CSSSheet& sheet = *book.GetSheet(0);
    const char* const faces[] = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
    for (const char* face : faces)
        *book.Fonts().Append() = NewFont(face);
    // These entries survive the compaction although no cell uses them, which the expected size
    // below takes into account.
    for (int i = 0; i < kBuiltinCellFormatCount; ++i)
        *book.CellFormats().Append() = new CellFormatRecord();
    auto addFormat = [&](uint16_t font, uint16_t parent) {
        auto* format = new CellFormatRecord(font, 0, true, false, false, false, parent, 0, false, 2, 0, false,
                                            true, false, false, false, false, 0, 0, 1);
        *book.CellFormats().Append() = format;
        return static_cast<uint16_t>(book.CellFormats().GetSize() - 1);
    };
    addFormat(7, kNoCellFormat);                         // 21: unused, goes
    const uint16_t parent = addFormat(8, kNoCellFormat); // 22: a parent, stays
    const uint16_t child = addFormat(9, parent);         // 23: used by a cell
    // The only cell that refers to an added format. It keeps the child directly, and the child
    // keeps its parent; nothing keeps the first added format.
    sheet.GetConstantCell(0, 0)->SetFormatIndex(child);

    // The indexes held in the local variables are stale after this call. With the unused format
    // gone, the parent moves from 22 to 21 and the child from 23 to 22, so the checks read the new
    // index from the cell.
    CompactBookTables(book);

    ASSERT_EQ(book.CellFormats().GetSize(), kBuiltinCellFormatCount + 2);
    const uint16_t newChild = sheet.CellAt(0, 0)->GetFormatIndex();
    EXPECT_EQ(newChild, kBuiltinCellFormatCount + 1);
    const auto& childFormat = *static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(newChild));
    EXPECT_EQ(childFormat.GetParentIndex(), kBuiltinCellFormatCount);
    // The face is compared rather than the font index, because fonts are renumbered as well and
    // only the name shows that the format still points at the right record.
    EXPECT_STREQ(FontFace(book, childFormat.GetFontIndex()), "F9");
    const auto& parentFormat =
        *static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(childFormat.GetParentIndex()));
    EXPECT_STREQ(FontFace(book, parentFormat.GetFontIndex()), "F8");
    EXPECT_EQ(book.Fonts().GetSize(), kBuiltinFontCount + 2) << "F7 was used by the dropped format only";
}

// A cell stores only a format index; the rule is reached through that format's validation rule
// index. Entry 0 of the rules is a filler so that the rule under test has index 1, which a default
// format does not name.
TEST(CellFormatBookTest, CellsFindTheirValidationRuleThroughTheFormat) {
    CSSBook book;
    book.EnsureSize(1);
    book.SetAt(0, new CSSSheet(&book, 0));
    CSSSheet& sheet = *book.GetSheet(0);
    *book.ValidationRules().Append() = new ValidationRule();
    auto* rule = new ValidationRule();
    *book.ValidationRules().Append() = rule;
    for (int i = 0; i < kBuiltinCellFormatCount; ++i)
        *book.CellFormats().Append() = new CellFormatRecord();
    auto* format = new CellFormatRecord();
    format->SetValidationRuleIndex(1);
    // The rule index alone makes the record different from the built-in ones, so interning adds it
    // rather than returning an existing entry.
    const int index = book.InternCellFormat(format);
    ValueCell* cell = sheet.GetConstantCell(2, 3);
    cell->SetFormatIndex(static_cast<uint16_t>(index));
    EXPECT_EQ(cell->GetValidationRule(sheet), rule);
    cell->SetFormatIndex(kDefaultCellFormat);
    EXPECT_NE(cell->GetValidationRule(sheet), rule);
}

TEST(CellBorderTest, MergeEqualsAndHeavyFlags) {
    CellBorder below;
    // Thick and double lines count as heavy, a thin line does not. The flags are worked out by Set
    // from the styles.
    below.Set(ZtBorderThin, ZtBorderThick, 0, ZtBorderDouble, 8, 9, 0, 10);
    EXPECT_EQ(below.heavy[kBorderTop], 1);
    EXPECT_EQ(below.heavy[kBorderBottom], 1);
    EXPECT_EQ(below.heavy[kBorderLeft], 0);

    CellBorder over;
    over.styles[kBorderTop] = ZtBorderHair;
    over.colors[kBorderTop] = 20;
    over.colors[kBorderLeft] = 30; // a colour without a style changes nothing
    over.styles[5] = ZtBorderDashed;
    // Only sides with a style in the upper border are taken over, each together with its colour.
    // Top goes from thick to hair, so its heavy flag has to be recalculated, or it would still
    // describe the replaced line. Bottom has no style above and keeps its double line.
    below.Merge(over);
    EXPECT_EQ(below.styles[kBorderTop], ZtBorderHair);
    EXPECT_EQ(below.colors[kBorderTop], 20);
    EXPECT_EQ(below.heavy[kBorderTop], 0) << "the flags follow the merged styles";
    EXPECT_EQ(below.colors[kBorderLeft], 8);
    EXPECT_EQ(below.styles[5], ZtBorderDashed);
    EXPECT_EQ(below.styles[kBorderBottom], ZtBorderDouble);

    CellBorder same = below;
    same.heavy[0] = 7;
    EXPECT_TRUE(same.Equals(below)) << "derived flags are not compared";
    same.colors[5] = 1;
    EXPECT_FALSE(same.Equals(below));
    same.Clear();
    EXPECT_FALSE(same.IsDefined());
}

TEST(CellFormatDescTest, AnEmptyDescriptionDefinesNothing) {
    CSSBook book;
    // With false the description is left blank and reads nothing from the book; true loads the
    // defaults, as the next tests do.
    CellFormatDesc desc(&book, false);
    EXPECT_EQ(desc.book, &book);
    EXPECT_EQ(desc.mask, 0u);
    EXPECT_STREQ(desc.fontName.GetText(), "");
    EXPECT_EQ(desc.validationFormula, nullptr);

    // Border sides -2..3 own mask bits 0..5; the other bits stay.
    desc.mask = 0x80000000u | (1u << ZtCellFontBold);
    // The bit is the side plus 2, so side -2 is bit 0 and side 3 is bit 5. The highest bit and the
    // bold bit are set beforehand to show that switching a side on and off leaves the rest of the
    // mask alone.
    for (int side = kDescInsideHorizontal; side <= kDescBorderRight; ++side) {
        SCOPED_TRACE(side);
        desc.SetBorderDefined(side, true);
        EXPECT_TRUE(desc.IsBorderDefined(side));
        EXPECT_EQ(desc.mask & 0x3Fu, 1u << (side + 2));
        EXPECT_EQ(desc.mask & ~0x3Fu, 0x80000000u | (1u << ZtCellFontBold));
        desc.SetBorderDefined(side, false);
        EXPECT_FALSE(desc.IsBorderDefined(side));
    }
    // A side outside -2 to 3 is reported as not defined, instead of reading a mask bit that
    // belongs to another attribute.
    EXPECT_FALSE(desc.IsBorderDefined(4));
}

TEST(CellFormatDescTest, DefaultsComeFromFormatZero) {
    CSSBook book;
    auto* font = new FontRecord();
    font->Build(240, true, false, true, false, false, true, 10, "Courier New", SHIFTJIS_CHARSET);
    *book.Fonts().Append() = font;
    *book.NumberFormats().Append() = new NumberFormatEntry(0, 5);
    *book.ValidationRules().Append() = new ValidationRule();
    auto* rule = new ValidationRule();
    // The smallest useful formula: the token for a logical constant followed by its value, which
    // is TRUE.
    const uint8_t tokens[] = {ptgBool, 1};
    CompiledFormula* formula = CompiledFormula::Allocate(sizeof tokens);
    formula->Construct(tokens, sizeof tokens, false, false);
    rule->SetFormula(formula);
    rule->Message().Assign("Enter TRUE");
    *book.ValidationRules().Append() = rule;
    // None of the six groups is marked as defined, yet the description must still take over the
    // values. Defaults are read from format 0 whatever its group flags say.
    auto* normal = new CellFormatRecord(0, 0, false, true, true, false, kNoCellFormat, kAlignCenter, true,
                                        kAlignTop, 0, false, false, false, false, false, false, 3, 10, 12);
    normal->SetValidationRuleIndex(1);
    // This edge is set on purpose so that the check below proves borders are not taken from the
    // format.
    normal->Border().Set(ZtBorderThin, 0, 0, 0, 10, 0, 0, 0);
    *book.CellFormats().Append() = normal;

    CellFormatDesc desc(&book, true);
    EXPECT_EQ(desc.mask, 0u) << "taking the defaults marks nothing defined";
    EXPECT_EQ(desc.horizontalAlignment, kAlignCenter);
    EXPECT_EQ(desc.wrap, 1);
    EXPECT_EQ(desc.verticalAlignment, kAlignTop);
    EXPECT_STREQ(desc.fontName.GetText(), "Courier New");
    EXPECT_EQ(desc.charSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(desc.fontSize, 240) << "in twips";
    EXPECT_TRUE(desc.bold);
    EXPECT_FALSE(desc.italic);
    EXPECT_TRUE(desc.underline);
    EXPECT_FALSE(desc.strikeout);
    // The record stores palette indexes while the description holds real colours: index 10 becomes
    // red, and index 12, used for the pattern background, becomes blue.
    EXPECT_EQ(desc.fontColor, RGB(0xFF, 0x00, 0x00));
    for (int i = 0; i < kBorderSideCount; ++i)
        EXPECT_EQ(desc.borderStyles[i], 0) << "the defaults have no borders";
    EXPECT_EQ(desc.numberFormat.GetCategory(), 5);
    EXPECT_EQ(desc.pattern, 3);
    EXPECT_EQ(desc.patternForeground, RGB(0xFF, 0x00, 0x00));
    EXPECT_EQ(desc.patternBackground, RGB(0x00, 0x00, 0xFF));
    EXPECT_FALSE(desc.locked);
    EXPECT_TRUE(desc.hidden);
    // The formula is dereferenced further down, so the test has to stop here if it is missing.
    ASSERT_NE(desc.validationFormula, nullptr);
    EXPECT_NE(desc.validationFormula.get(), rule->Formula()) << "the description owns a copy";
    EXPECT_TRUE(desc.validationFormula->Equals(*rule->Formula()));
    EXPECT_STREQ(desc.validationText.GetText(), "Enter TRUE");
}

// With no format 0 to read, the description falls back to the values of a default record, bottom
// aligned and locked. The font, rule and number format tables are empty too, and their lookups
// must cope with that.
TEST(CellFormatDescTest, ABookWithoutFormatsDescribesTheDefaultRecord) {
    CSSBook book;
    CellFormatDesc desc(&book, true);
    EXPECT_EQ(desc.verticalAlignment, kAlignBottom);
    EXPECT_TRUE(desc.locked);
    EXPECT_EQ(desc.validationFormula, nullptr);
    EXPECT_EQ(desc.mask, 0u);
}

} // namespace
