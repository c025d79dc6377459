// Page setup, window and private records: what the writers write reads back the
// same, and what a file may hold that a sheet cannot (a zero zoom denominator,
// selections and breaks past the sheet, impossible headings, too many entries) is
// dropped, clamped or refused instead of kept.
#include "fileio/settings_records.h"

#include "fileio/record_stream.h"
#include "foundation/exceptions.h"
#include "model/book_records.h"
#include "model/print_settings.h"
#include "model/span_list.h"
#include "model/view_settings.h"
#include "support/record_bytes.h"
#include "support/test_books.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Checks the settings records by carrying them through byte buffers: bytes come from the real
// writers or are put together by hand, ReadAll feeds them to ReadSettingsRecord, and the test then
// compares the model objects. A round trip uses two books, so a value that was not carried shows
// up as the target's own default. The compact flag must be the same for writing and reading. Where
// a test calls FinishSheetSettings or FinishBookSettings, it does so after the last record and
// before looking at the values.
struct BookDeleter {
    void operator()(CSSBook* book) const { delete book; }
};
using BookPtr = std::unique_ptr<CSSBook, BookDeleter>;

/// A book as a read starts with: the defaults and `sheets` sheets, no built-in tables.
BookPtr NewEmptyBook(int sheets = 1) {
    BookPtr book(new CSSBook());
    book->SetDefaults();
    // Counts what the book holds after SetDefaults, so sheets that the defaults bring are part of
    // the total and only the shortfall is created.
    while (book->GetSheetCount() < sheets)
        book->CreateSheet(false);
    return book;
}

/// Reads every record of \p bytes through the settings readers into \p sheet (the
/// globals when null) and returns the context they left.
SettingsReadContext ReadAll(CSSBook& book, CSSSheet* sheet, const Bytes& bytes, BOOL compact = FALSE,
                            SettingsReadContext context = {}) {
    ByteFile file(bytes);
    RecordStream stream(&book, compact);
    // Book and sheet are overwritten whatever the caller passed; a caller can preset only the
    // other fields of the context.
    context.book = &book;
    context.sheet = sheet;
    uint16_t length = 0;
    // The file position drives the loop, so several records in one buffer are read in turn and an
    // empty buffer reads none. A record type the readers don't know fails the expectation without
    // stopping the loop, while an exception leaves ReadAll at once, which the tests of broken
    // records rely on.
    while (file.GetPosition() < bytes.size()) {
        stream.ReadNextRecord(file, length);
        EXPECT_TRUE(ReadSettingsRecord(stream, file, context)) << std::hex << stream.GetType();
    }
    return context;
}

/// Writes every sheet record of \p sheet, as the native writer does.
Bytes WriteSheetRecords(CSSSheet& sheet, BOOL compact) {
    ByteFile file;
    RecordStream stream(sheet.GetBook(), compact);
    const SheetViewSettings& settings = sheet.ViewSettings();
    // This record comes ahead of the sheet options. Read alone it turns on both heading flags, so
    // a sheet that prints just one kind of heading depends on the later options record to tell
    // them apart.
    WritePrintHeadersRecord(stream, file, sheet);
    WritePrintGridlinesRecord(stream, file, sheet);
    WriteDefaultRowHeightRecord(stream, file, sheet);
    WriteWsBoolRecord(stream, file, sheet);
    WritePageBreakRecords(stream, file, sheet);
    WriteHeaderFooterRecords(stream, file, sheet);
    WriteCenterRecords(stream, file, sheet);
    WriteMarginRecords(stream, file, sheet);
    WritePrinterSetupRecord(stream, file, sheet);
    WriteSetupRecord(stream, file, sheet);
    WriteSheetOptionsRecord(stream, file, sheet, settings);
    WriteSheetLimitsRecord(stream, file, settings);
    WriteHeadingFormatsRecord(stream, file, sheet);
    WriteHeadingTextRecords(stream, file, sheet);
    // A reader meets the selection before the WINDOW2 and pane records but after the sheet
    // options.
    WriteSelectionRecord(stream, file, settings);
    WriteWindow2Record(stream, file, settings, true);
    WritePaneRecord(stream, file, settings);
    WriteSclRecord(stream, file, settings);
    WriteStandardWidthRecord(stream, file, sheet, true, nullptr);
    return file.GetBytes();
}

TEST(SettingsRecords, SheetRecordsReadBackAsWritten) {
    for (BOOL compact : {FALSE, TRUE}) {
        BookPtr source(NewReadyBook(2));
        CSSSheet& sheet = *source->GetSheet(1);
        PrintSettings& print = sheet.GetPrintSettings();
        // Row headings are on and column headings off, so a reader that treats the two as one
        // switch fails the flag comparison.
        print.SetFlags(kPrintRowHeadings | kPrintCenterVertically | kPrintFitToPages | kPrintLandscape);
        print.SetHeader("Left &A");
        print.SetFooter("");
        print.SetPaperSize(9);
        print.SetScale(85);
        print.SetCopies(3);
        // The fourth value is the bottom margin and the last the footer margin, as the checks for
        // 0.8 and 0.3 show. They are compared exactly, so the doubles have to survive bit for bit.
        print.SetMargins({0.5, 0.6, 0.7, 0.8, 0.2, 0.3});
        // Inserted out of order on purpose: 20 and then 7 must come back as 7, 20.
        print.RowBreaks().Insert(20);
        print.RowBreaks().Insert(7);
        print.ColumnBreaks().Insert(4);
        SheetViewSettings& settings = sheet.ViewSettings();
        // Turns one heading flag off and leaves its partner as it was, for the same reason as the
        // print flags: a shared bit in WINDOW2 could not carry the difference.
        settings.displayFlags =
            static_cast<uint16_t>((settings.displayFlags & ~kShowColHeading) | kFrozenPanes);
        settings.fixedRow = 0;
        settings.fixedRows = 2;
        settings.fixedCol = 0;
        settings.fixedCols = 1;
        settings.topRow = 10;
        settings.leftCol = 3;
        settings.viewScale = 150;
        settings.maxRow = 999;
        settings.minCol = 1;
        // Exclusive or flips both bits from whatever the defaults are, so they differ from a new
        // sheet's and a record that was not read cannot pass unnoticed.
        settings.permissionFlags =
            static_cast<uint16_t>(settings.permissionFlags ^ (kAllowDelete | kAllowAutoFill));
        settings.selection.Clear();
        // First corner, last corner, active cell: rows 4 to 6, columns 2 to 3, with row 5 of
        // column 2 active, which is neither corner.
        settings.selection.AddRange(CellRef(4, 2), CellRef(6, 3), CellRef(5, 2));
        sheet.SetRowText(12, "twelve");
        sheet.SetColText(200, "far");
        sheet.SetTopLeftText("corner");
        sheet.SetDefaultColWidth(3000);

        const Bytes bytes = WriteSheetRecords(sheet, compact);
        // The target has the same number of sheets, because the records are read into its sheet 1
        // and the selected state is looked up by that index.
        BookPtr target(NewReadyBook(2));
        CSSSheet& copy = *target->GetSheet(1);
        ReadAll(*target, &copy, bytes, compact);
        FinishSheetSettings(copy);

        const PrintSettings& printCopy = copy.GetPrintSettings();
        // The orientation-unset bit is masked out of both sides, so a difference in that bit alone
        // is accepted.
        EXPECT_EQ(printCopy.GetFlags() & ~kPrintOrientationUnset, print.GetFlags() & ~kPrintOrientationUnset);
        EXPECT_STREQ(printCopy.GetHeader(), "Left &A");
        EXPECT_STREQ(printCopy.GetFooter(), "");
        EXPECT_EQ(printCopy.GetScale(), 85);
        EXPECT_EQ(printCopy.GetCopies(), 3);
        EXPECT_EQ(printCopy.GetMargins().bottom, 0.8);
        EXPECT_EQ(printCopy.GetMargins().footer, 0.3);
        ASSERT_EQ(printCopy.RowBreaks().Count(), 2u);
        EXPECT_EQ(printCopy.RowBreaks().At(0), 7);
        EXPECT_EQ(printCopy.RowBreaks().At(1), 20);
        ASSERT_EQ(printCopy.ColumnBreaks().Count(), 1u);

        const SheetViewSettings& read = copy.ViewSettings();
        EXPECT_EQ(read.displayFlags, settings.displayFlags) << "row and column headings travel apart";
        // The mask compares bits 0 to 6 and 8 to 10; bit 7 and the bits from 11 up may differ
        // after a round trip.
        EXPECT_EQ(read.permissionFlags & 0x077F, settings.permissionFlags & 0x077F);
        EXPECT_EQ(read.fixedRows, 2);
        EXPECT_EQ(read.fixedCols, 1);
        EXPECT_EQ(read.topRow, 10);
        EXPECT_EQ(read.leftCol, 3);
        EXPECT_EQ(read.viewScale, 150);
        EXPECT_EQ(read.maxRow, 999);
        EXPECT_EQ(read.minCol, 1);
        ASSERT_EQ(read.selection.GetRangeCount(), 1u);
        EXPECT_EQ(read.selection.GetRanges()[0].lastRow, 6);
        EXPECT_EQ(read.selection.GetActiveCell().GetWord(), CellRef(5, 2).GetWord());
        EXPECT_STREQ(copy.RowTexts().GetAt(12), "twelve");
        EXPECT_STREQ(copy.ColumnTexts().GetAt(200), "far");
        EXPECT_STREQ(copy.GetTopLeftText(), "corner");
        EXPECT_EQ(copy.ColumnSizes().DefaultSize(), 3000);
        EXPECT_TRUE(target->GetWindowInfo().IsSheetSelected(1));
    }
}

TEST(SettingsRecords, BookRecordsReadBackAsWritten) {
    BookPtr source(NewReadyBook(3));
    BookWindowInfo& info = source->GetWindowInfo();
    info.activeSheet = 2;
    info.firstTab = 1;
    info.tabShare = 450;
    info.showTabs = 2;
    // Adds a raw bit beside the named flags. The check after the read covers the low byte alone,
    // so nothing is promised here for flags above it.
    info.windowFlags = static_cast<uint16_t>(kShowEditBar | kScrollToLastRC | 0x0002);
    info.dataTransferRange = CSSRange3D{};
    info.dataTransferRange.lastRow = 99;
    info.dataTransferRange.lastCol = 7;
    source->FormatTexts().FindOrAdd(new BookStringItem("first"));
    source->FormatTexts().FindOrAdd(new BookStringItem("second"));
    // The rule is given a message and no formula. After FindOrAdd the test neither deletes the
    // object nor uses the pointer again.
    auto* rule = new ValidationRule();
    rule->Message().Assign("positive");
    source->ValidationRules().FindOrAdd(rule);

    ByteFile file;
    RecordStream stream(source.get(), TRUE);
    WriteNativeMarkRecord(stream, file);
    // The book options are written ahead of WINDOW1, so the later record must not overwrite the
    // tab position the earlier one gave. With showTabs at 2, a reader that lets the last record
    // win would fail.
    WriteBookOptionsRecord(stream, file, *source, info);
    WriteWindow1Record(stream, file, info);
    WriteValidationRuleRecords(stream, file, *source);
    WriteStringItemRecords(stream, file, *source);

    // Starts without built-in tables, because the source writes its built-in entries too and the
    // table sizes must match in the end. It has three sheets so that active sheet 2 exists; an
    // index past the last sheet is dropped.
    BookPtr target(NewEmptyBook(3));
    const SettingsReadContext context = ReadAll(*target, nullptr, file.GetBytes(), TRUE);
    FinishBookSettings(*target);
    EXPECT_TRUE(context.nativeSeen);
    EXPECT_TRUE(context.bookOptionsSeen);
    const BookWindowInfo& read = target->GetWindowInfo();
    EXPECT_EQ(read.activeSheet, 2);
    EXPECT_EQ(read.firstTab, 1);
    EXPECT_EQ(read.tabShare, 450);
    EXPECT_EQ(read.showTabs, 2) << "the book options' tab position outranks WINDOW1's bit";
    EXPECT_EQ(read.windowFlags & 0x00FF, info.windowFlags & 0x00FF);
    EXPECT_EQ(read.dataTransferRange.lastRow, 99);
    EXPECT_EQ(read.dataTransferRange.lastCol, 7);
    // Both tables keep their order, built-in entries included, so indexes stay valid.
    const int texts = source->FormatTexts().GetSize();
    // The size is asserted before the last entry is fetched, since a shorter table would make that
    // index invalid.
    ASSERT_EQ(target->FormatTexts().GetSize(), texts);
    EXPECT_STREQ(static_cast<BookStringItem*>(target->FormatTexts().RecordAt(texts - 1))->Text().GetText(),
                 "second");
    const int rules = source->ValidationRules().GetSize();
    ASSERT_EQ(target->ValidationRules().GetSize(), rules);
    EXPECT_STREQ(
        static_cast<ValidationRule*>(target->ValidationRules().RecordAt(rules - 1))->Message().GetText(),
        "positive");
}

// The scale is numerator times 100 over denominator, rounded to nearest: 1/3 gives 33.3 and
// becomes 33, 2/3 gives 66.7 and becomes 67. 60000/1 would be 6000000 percent, which does not fit
// 16 bits, so the limit has to be applied before the value is narrowed. A zero denominator must
// not be divided by and ends at 100.
TEST(SettingsRecords, ZoomIsRoundedAndKeptInsideTheViewsRange) {
    const struct {
        uint16_t numerator, denominator, expected;
    } cases[] = {
        {3, 4, 75}, {1, 3, 33}, {2, 3, 67}, {5, 0, 100}, {60000, 1, kMaxViewScale}, {1, 100, kMinViewScale}};
    for (const auto& c : cases) {
        BookPtr book(NewReadyBook());
        CSSSheet& sheet = *book->GetSheet(0);
        // Sets a known start, so the fractions that give 75, 33 and 67 prove that the record was
        // applied.
        sheet.ViewSettings().viewScale = 100;
        ReadAll(*book, &sheet, RecordBytes().Plain(0x00A0, BodyBytes().U16(c.numerator).U16(c.denominator)));
        EXPECT_EQ(sheet.ViewSettings().viewScale, c.expected) << c.numerator << "/" << c.denominator;
    }
}

// Builds a selection record by hand: pane byte, active row, active column, index of the active
// range, range count, then six bytes a range, two rows of 16 bits and two columns of 8. The body
// is thus 9 + 6n bytes long, and a column above 255 cannot be expressed.
Bytes SelectionRecord(uint8_t pane, std::initializer_list<std::array<uint16_t, 4>> ranges,
                      uint16_t activeRow = 0, uint16_t activeColumn = 0, uint16_t activeRange = 0,
                      int countDelta = 0) {
    BodyBytes body;
    body.U8(pane).U16(activeRow).U16(activeColumn).U16(activeRange);
    // The delta changes the stated count and not the ranges written, so a delta of 1 promises one
    // range more than the body holds.
    body.U16(static_cast<uint32_t>(static_cast<int>(ranges.size()) + countDelta));
    for (const auto& r : ranges)
        body.U16(r[0]).U16(r[1]).U8(r[2]).U8(r[3]);
    return RecordBytes().Plain(0x001D, body);
}

TEST(SettingsRecords, SelectionOfTheSheetsPaneReplacesTheStoredOne) {
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    SheetViewSettings& settings = sheet.ViewSettings();
    // With frozen panes the sheet's own selection is the one for pane 0, so this must be set
    // before the records are read.
    settings.displayFlags |= kFrozenPanes;
    RecordBytes records;
    records.Append(SelectionRecord(3, {{1, 1, 1, 1}}));               // another pane: skipped
    records.Append(SelectionRecord(0, {{2, 3, 0, 0}, {5, 5, 4, 4}})); // replaced by the next
    // The first range has its corners swapped and must come back as rows 7 to 9, columns 1 to 2.
    // The second lies wholly below the sheet and goes; the third starts inside and is cut at the
    // last row. The active cell, row 8 of column 1, lies in the first range.
    records.Append(SelectionRecord(0, {{9, 7, 2, 1}, {40000, 40001, 0, 0}, {16000, 65535, 3, 3}}, 8, 1, 0));
    ReadAll(*book, &sheet, records);
    FinishSheetSettings(sheet);
    const CSSSelection& selection = settings.selection;
    // The record before also held two ranges, so the count alone doesn't show which one was kept;
    // the bounds checked next do. Adding instead of replacing would give four.
    ASSERT_EQ(selection.GetRangeCount(), 2u) << "a range below the sheet is dropped";
    const CSSRange& first = selection.GetRanges()[0];
    EXPECT_EQ(first.firstRow, 7);
    EXPECT_EQ(first.lastRow, 9);
    EXPECT_EQ(first.firstCol, 1);
    EXPECT_EQ(first.lastCol, 2);
    EXPECT_EQ(selection.GetRanges()[1].lastRow, kMaxRow);
    EXPECT_EQ(selection.GetActiveCell().GetWord(), CellRef(8, 1).GetWord());
}

TEST(SettingsRecords, CountsBeyondTheBodyFailTheRecord) {
    // Each record claims more than it carries: two ranges with one present, three breaks with two,
    // ten characters with four bytes left, 400 formula bytes with one, and a nine-byte text with
    // three. Reading on would take bytes that belong to no record.
    const Bytes records[] = {
        SelectionRecord(3, {{1, 1, 1, 1}}, 0, 0, 0, 1),
        RecordBytes().Plain(0x001B, BodyBytes().U16(3).U16(1).U16(2)),
        RecordBytes().Plain(0x7EEC, BodyBytes().U16(10).Text("abc").U8(0)),
        RecordBytes().Plain(0x7EED, BodyBytes().U16(1).U16(400).Text("a").U8(0).U8(0x1E)),
        RecordBytes().Plain(0x0014, BodyBytes().U8(9).Text("abc")),
    };
    for (const Bytes& record : records) {
        // A new book for each record keeps whatever a half-read one left behind away from the next
        // case.
        BookPtr book(NewReadyBook());
        EXPECT_THROW(ReadAll(*book, book->GetSheet(0), record), CSSFileException);
    }
}

TEST(SettingsRecords, PageBreaksAreKeptInOrderInsideTheSheet) {
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    // Of the five row breaks, the second 30 is a duplicate and 16384 and 65535 are past the last
    // row, 16383, which leaves 4 and 30. Of the three column breaks, 256 is one past the last
    // column, which leaves 2 and 9 in order.
    ReadAll(*book, &sheet,
            RecordBytes()
                .Plain(0x001B, BodyBytes().U16(5).U16(30).U16(4).U16(30).U16(16384).U16(65535))
                .Plain(0x001A, BodyBytes().U16(3).U16(256).U16(9).U16(2)));
    const PageBreakList& rows = sheet.GetPrintSettings().RowBreaks();
    ASSERT_EQ(rows.Count(), 2u);
    EXPECT_EQ(rows.At(0), 4);
    EXPECT_EQ(rows.At(1), 30);
    const PageBreakList& columns = sheet.GetPrintSettings().ColumnBreaks();
    ASSERT_EQ(columns.Count(), 2u);
    EXPECT_EQ(columns.At(0), 2);
    EXPECT_EQ(columns.At(1), 9);
}

TEST(SettingsRecords, PrintHeadersSetBothUnlessTheSheetOptionsCameFirst) {
    BookPtr book(NewReadyBook());
    CSSSheet& sheet = *book->GetSheet(0);
    ReadAll(*book, &sheet, RecordBytes().Plain(0x002A, BodyBytes().U16(1)));
    EXPECT_EQ(sheet.GetPrintSettings().GetFlags() & (kPrintRowHeadings | kPrintColumnHeadings),
              kPrintRowHeadings | kPrintColumnHeadings);

    ByteFile options;
    RecordStream stream(book.get(), FALSE);
    // Takes back the column headings that the read above turned on, so the options record states
    // row headings alone.
    sheet.GetPrintSettings().SetFlags(kPrintRowHeadings);
    WriteSheetOptionsRecord(stream, options, sheet, sheet.ViewSettings());
    BookPtr target(NewReadyBook());
    CSSSheet& copy = *target->GetSheet(0);
    // Here the options come first. The headings record that follows holds 1, which would set both
    // flags, yet it must leave the more exact setting alone.
    ReadAll(*target, &copy, RecordBytes().Append(options.GetBytes()).Plain(0x002A, BodyBytes().U16(1)));
    EXPECT_EQ(copy.GetPrintSettings().GetFlags() & (kPrintRowHeadings | kPrintColumnHeadings),
              kPrintRowHeadings);
}

TEST(SettingsRecords, BookOptionsTabPositionAboveTopIsBottom) {
    BookPtr book(NewReadyBook());
    // The tab position sits above bit 0 of the word that follows 18 filler bytes, hence the shift.
    // Position 5 is beyond the highest one, 2, and is read as 1.
    ReadAll(*book, nullptr, RecordBytes().Plain(0x7EEF, BodyBytes().Fill(18).U16(5 << 1)));
    EXPECT_EQ(book->GetWindowInfo().showTabs, 1);
}

TEST(SettingsRecords, ImpossibleHeadingsAndIndexesAreDropped) {
    BookPtr book(NewReadyBook(2));
    CSSSheet& sheet = *book->GetSheet(0);
    // The table's size is the first index with no entry, the closest a bad format index can come
    // to a good one.
    const uint16_t pastFormats = static_cast<uint16_t>(book->CellFormats().GetSize());
    // Pairs values just past the edge with the last good ones: column 256 and row 16384 go, row
    // 16383 stays. In the heading formats, 15 is kept, while the index past the table must turn
    // into kHeadingFormatNone instead of pointing at nothing.
    ReadAll(
        *book, &sheet,
        RecordBytes()
            .Plain(0x7EF3, BodyBytes().U16(256).Short("none"))
            .Plain(0x7EF4, BodyBytes().U16(16384).Short("none"))
            .Plain(0x7EF4, BodyBytes().U16(16383).Short("last"))
            .Plain(0x7EF6, BodyBytes().U16(15).U16(pastFormats).U16(0xFFFF).U16(300).U16(400))
            .Plain(
                0x7EF7,
                BodyBytes().U16(0).U16(0).U32(0).U32(0).U16(255).U16(16383).U16(250).U16(100).U16(0).U16(0)));
    FinishSheetSettings(sheet);
    EXPECT_EQ(sheet.ColumnTexts().GetSize(), 0);
    EXPECT_STREQ(sheet.RowTexts().GetAt(16383), "last");
    EXPECT_EQ(sheet.GetTopLeftFormat(), 15);
    EXPECT_EQ(sheet.GetRowHeadingFormat(), kHeadingFormatNone);
    const SheetViewSettings& settings = sheet.ViewSettings();
    // The last record holds 250 and 100, which add up to 350 in a sheet of 256 columns. The sum is
    // tested, so either number may have been cut.
    EXPECT_LE(settings.fixedCol + settings.fixedCols, kMaxCol + 1) << "frozen columns end inside the sheet";

    book->GetWindowInfo().activeSheet = 0;
    // After ten filler bytes come active sheet 7, first tab 9, 5000 selected sheets and a tab
    // share of 2000, for a book of two sheets. The active sheet must stay at 0 and not move to the
    // last sheet.
    ReadAll(*book, nullptr,
            RecordBytes().Plain(0x003D, BodyBytes().Fill(10).U16(7).U16(9).U16(5000).U16(2000)));
    FinishBookSettings(*book);
    const BookWindowInfo& info = book->GetWindowInfo();
    EXPECT_EQ(info.activeSheet, 0);
    EXPECT_LT(info.firstTab, 2);
    EXPECT_LE(info.selectedCount, 2);
    EXPECT_LE(info.tabShare, kMaxTabShare);
}

TEST(SettingsRecords, ValidationRuleWithRefusedTokensKeepsItsMessageAndPlace) {
    BookPtr book(NewEmptyBook());
    ReadAll(*book, nullptr,
            RecordBytes()
                .Plain(0x7EED, BodyBytes().U16(3).U16(2).Text("bad").U8(0).U8(0x03).U8(0x03))
                .Plain(0x7EED, BodyBytes().U16(2).U16(3).Text("ok").U8(0).U8(0x1E).U16(1)));
    // The refused rule still takes its place. Dropping it would move the second rule to index 0
    // and anything that refers to rules by index would meet the wrong one.
    ASSERT_EQ(book->ValidationRules().GetSize(), 2);
    const auto* refused = static_cast<ValidationRule*>(book->ValidationRules().RecordAt(0));
    EXPECT_STREQ(refused->Message().GetText(), "bad");
    // A rule can therefore exist without a formula, so code that uses one must allow for null.
    EXPECT_EQ(refused->Formula(), nullptr);
    EXPECT_NE(static_cast<ValidationRule*>(book->ValidationRules().RecordAt(1))->Formula(), nullptr);
}

TEST(SettingsRecords, SelectionOf250RangesIsWrittenWith200) {
    BookPtr book(NewReadyBook());
    SheetViewSettings& settings = book->GetSheet(0)->ViewSettings();
    settings.selection.Clear();
    // Neighbouring single cells that could be joined into one block stay 250 separate ranges;
    // otherwise the record would not reach its limit.
    for (int16_t i = 0; i < 250; ++i)
        settings.selection.AddRange(CellRef(i, 0), CellRef(i, 0), CellRef(i, 0));
    ByteFile file;
    RecordStream stream(book.get(), FALSE);
    WriteSelectionRecord(stream, file, settings);
    const Bytes& bytes = file.GetBytes();
    // 4 bytes of record header, 9 of fixed fields and 200 ranges of 6 bytes make 1213.
    ASSERT_EQ(bytes.size(), 4u + 9 + 200 * 6);
    // The count follows the pane byte and three 16-bit fields, at offset 7 of the body, low byte
    // first.
    EXPECT_EQ(bytes[4 + 7] | (bytes[4 + 8] << 8), 200);
}

} // namespace
