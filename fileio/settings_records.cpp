//===- fileio/settings_records.cpp - Page setup, window and private records ----===//
//
// Every count a record carries is checked against the bytes the body holds before
// anything is stored, so a damaged record fails whole instead of leaving half of a
// list. Values a view divides by or indexes with (zoom, limits, frozen panes,
// selections, page breaks, heading positions) are kept inside the sheet; the rest
// are taken as the file gives them, since they only travel back into files.
//
//===----------------------------------------------------------------------===//

#include "fileio/settings_records.h"

#include "fileio/record_stream.h"

#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "formula/token_verifier.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/print_settings.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Page setup and window records.
constexpr uint16_t kRecordHeader = 0x0014;
constexpr uint16_t kRecordFooter = 0x0015;
constexpr uint16_t kRecordVPageBreaks = 0x001A;
constexpr uint16_t kRecordHPageBreaks = 0x001B;
constexpr uint16_t kRecordSelection = 0x001D;
constexpr uint16_t kRecordLeftMargin = 0x0026;
constexpr uint16_t kRecordRightMargin = 0x0027;
constexpr uint16_t kRecordTopMargin = 0x0028;
constexpr uint16_t kRecordBottomMargin = 0x0029;
constexpr uint16_t kRecordPrintHeaders = 0x002A;
constexpr uint16_t kRecordPrintGridlines = 0x002B;
constexpr uint16_t kRecordWindow1 = 0x003D;
constexpr uint16_t kRecordPane = 0x0041;
constexpr uint16_t kRecordPrinterSetup = 0x004D;
constexpr uint16_t kRecordWsBool = 0x0081;
constexpr uint16_t kRecordHCenter = 0x0083;
constexpr uint16_t kRecordVCenter = 0x0084;
constexpr uint16_t kRecordStandardWidth = 0x0099;
constexpr uint16_t kRecordScl = 0x00A0;
constexpr uint16_t kRecordSetup = 0x00A1;
constexpr uint16_t kRecordGcw = 0x00AB;
constexpr uint16_t kRecordDefaultRowHeight = 0x0225;
constexpr uint16_t kRecordWindow2 = 0x023E;

/// The selection panes: the single pane of a sheet whose panes are frozen (top left)
/// and of one that is not (bottom right).
constexpr uint8_t kFrozenSelectionPane = 0;
constexpr uint8_t kPlainSelectionPane = 3;
// Caps a SELECTION body at 1 + 4 * 2 + 200 * 6 = 1209 bytes. WriteSelectionRecord drops the ranges
// past this count instead of starting a second record.
constexpr uint32_t kMaxWrittenSelectionRanges = 200;

// SETUP option bits.
constexpr uint16_t kSetupAcrossThenDown = 0x0001;
// The file marks portrait and the model marks landscape, so both setup readers and
// BeginSetupRecord negate this bit when they translate it.
constexpr uint16_t kSetupPortrait = 0x0002;
// When set, paper size, scale, orientation and the other printer fields hold nothing usable, and
// the setup readers leave the sheet's own values alone. kPrintOrientationUnset is its counterpart
// in the model.
constexpr uint16_t kSetupNoPrinterValues = 0x0004;
constexpr uint16_t kSetupBlackAndWhite = 0x0008;

// Bits written into each WSBOOL record whatever the sheet's settings. 0x0100 is not among them, so
// the fit-to-page bit can be added on its own; ReadWsBoolRecord looks at no other bit.
constexpr uint16_t kWsBoolBase = 0x04C1;
constexpr uint16_t kWsBoolFitToPage = 0x0100;

constexpr uint16_t kWindow2Frozen = 0x0100;
// Two bits written together, 0x0200 and 0x0400. ReadWindow2Record tests 0x0200 alone.
constexpr uint16_t kWindow2Selected = 0x0600;
// Bits 3 and 4, set in each Excel 5 WINDOW1 record. Bits 0 and 1 next to them are copied from the
// window flags, so this value must stay clear of them.
constexpr uint16_t kWindow1Base = 0x0018;
constexpr uint16_t kWindow1ShowTabs = 0x0020;

/// Window flag bits 6 and 7, which the book options carry.
constexpr uint16_t kWindowFlagBit6 = 0x0040;
constexpr uint16_t kWindowFlagBit7 = 0x0080;

// Sets or clears `bit` and leaves the other flags alone. `bit` may be a mask of several bits,
// which then all take the same state; the heading flags are switched in pairs this way. The cast
// is needed because the operands are promoted to int.
void SetBit(uint16_t& flags, uint16_t bit, bool on) {
    flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

/// A u8-counted text of the body, as a string.
std::string ReadShortText(RecordStream& stream) {
    // The length is one byte, so the text has at most 255 bytes. NUL bytes inside it stay in the
    // string, but the callers pass c_str() on, so the model receives the text up to the first NUL.
    const uint8_t length = stream.ReadU8();
    const auto* bytes = reinterpret_cast<const char*>(stream.SkipBytes(length));
    return std::string(bytes, length);
}

/// A text of \p length bytes of the body; NUL bytes end it, since the model keeps
/// terminated texts.
std::string ReadCountedText(RecordStream& stream, size_t length) {
    const auto* bytes = reinterpret_cast<const char*>(stream.SkipBytes(length));
    std::string text(bytes, length);
    // strlen runs on the copy, which std::string terminates, so it stops inside the string even
    // when the file's bytes hold no NUL. The five bytes a, b, NUL, c, d give a text of length 2.
    text.resize(std::strlen(text.c_str()));
    return text;
}

/// A table the file fills one record at a time: refused with "Invalid file." when
/// the file holds more records than the table can, not as exhausted memory.
void AppendToTable(CSSObTable& table, PooledRecord* record) {
    // The record belongs to this function from the call on: it either ends up in the table or is
    // deleted before an exception leaves. A caller must therefore not delete it after a throw from
    // here.
    if (table.GetSize() > table.HighestIndex()) {
        delete record;
        ThrowFileException(FileCauseInvalidFile, ERROR_INVALID_DATA, nullptr);
    }
    CSSObject** slot = nullptr;
    // The slot is obtained before the record is stored, so a failing Append() leaves nothing in
    // the table that points at the deleted record.
    try {
        slot = table.Append();
    } catch (...) {
        delete record;
        throw;
    }
    *slot = record;
}

/// A margin from the file; a value that is no length leaves the default.
void StoreMargin(double& margin, double value) {
    // NaN, the infinities and negative numbers fail this test and leave `margin` as it was. Zero
    // is a valid margin.
    if (std::isfinite(value) && value >= 0)
        margin = value;
}

// Writes a record whose whole body is one 16-bit word, the shape shared by the print headers,
// gridlines, WSBOOL, centering and standard width records.
void WriteU16Record(RecordStream& stream, CSSFile& file, uint16_t type, uint16_t value) {
    stream.BeginRecord(type);
    stream.WriteU16(value);
    stream.WriteCurrentRecord(file);
}

// The view settings keep this 32-bit color in two 16-bit spare words, low half first.
// SetHeaderColor splits it the same way, so the two must change together: 0x00C0A080 is held as
// 0xA080 and 0x00C0.
uint32_t HeaderColor(const SheetViewSettings& settings) {
    return static_cast<uint32_t>(settings.spare[0]) | (static_cast<uint32_t>(settings.spare[1]) << 16);
}

void SetHeaderColor(SheetViewSettings& settings, uint32_t color) {
    settings.spare[0] = static_cast<uint16_t>(color);
    settings.spare[1] = static_cast<uint16_t>(color >> 16);
}

// Asks the display flag and not the pane counts. PANE and SELECTION are interpreted by this
// answer, so the display flags must be in place before those records are read.
bool PanesFrozen(const SheetViewSettings& settings) {
    return (settings.displayFlags & kFrozenPanes) != 0;
}

} // namespace

//===-- Readers ---------------------------------------------------------------===//

void ReadHeaderOrFooterRecord(RecordStream& stream, CSSSheet& sheet) {
    // A record with no body at all stands for an empty text and has no length byte to read.
    // WriteHeaderFooterRecords writes an empty header or footer in just that form.
    const std::string text = stream.Remaining() == 0 ? std::string() : ReadShortText(stream);
    PrintSettings& print = sheet.GetPrintSettings();
    if (stream.GetType() == kRecordHeader)
        print.SetHeader(text.c_str());
    else
        print.SetFooter(text.c_str());
}

// Handles both break records, which differ only in their type: it picks the list to fill and the
// highest position that list may hold.
void ReadPageBreaksRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t count = stream.ReadU16();
    // The positions are claimed before the list is cleared, so an exception for a count larger
    // than the body leaves the sheet's old breaks in place.
    const uint8_t* positions = stream.SkipBytes(size_t{count} * 2);
    const bool rows = stream.GetType() == kRecordHPageBreaks;
    PageBreakList& list =
        rows ? sheet.GetPrintSettings().RowBreaks() : sheet.GetPrintSettings().ColumnBreaks();
    const int limit = rows ? kMaxRow : kMaxCol;
    list.Clear();
    // Inserted one by one, so that the list is in order and without repeats however
    // the file lists them; a break outside the sheet has nowhere to go.
    for (uint16_t i = 0; i < count; ++i) {
        // Positions are little-endian words, assembled as int so that values above 32767 stay
        // positive and fail the limit test. The narrowing to int16_t below comes after that test
        // for the same reason.
        const int position = positions[2 * i] | (positions[2 * i + 1] << 8);
        if (position <= limit)
            list.Insert(static_cast<int16_t>(position));
    }
}

// The four margin records have the same body, one double, and are told apart by the record type.
// The margins are copied, one side is changed and the whole set is stored again, so the other
// sides and the header and footer margins survive.
void ReadMarginRecord(RecordStream& stream, CSSSheet& sheet) {
    const double value = stream.ReadDouble();
    PrintSettings& print = sheet.GetPrintSettings();
    PrintMargins margins = print.GetMargins();
    switch (stream.GetType()) {
    case kRecordLeftMargin:
        StoreMargin(margins.left, value);
        break;
    case kRecordRightMargin:
        StoreMargin(margins.right, value);
        break;
    case kRecordTopMargin:
        StoreMargin(margins.top, value);
        break;
    // ReadSettingsRecord sends just the four margin types here, so what remains is the bottom
    // margin.
    default:
        StoreMargin(margins.bottom, value);
        break;
    }
    print.SetMargins(margins);
}

// One word switches row and column headings together. The sheet options record holds the two
// separately, so once that has been read this coarser value must not overwrite it. If the options
// come later, they replace what is set here.
void ReadPrintHeadersRecord(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context) {
    const bool on = stream.ReadU16() != 0;
    if (context.sheetOptionsSeen)
        return;
    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t flags = print.GetFlags();
    SetBit(flags, kPrintRowHeadings | kPrintColumnHeadings, on);
    print.SetFlags(flags);
}

// Bit 0 alone decides; the other bits of the word are ignored.
void ReadPrintGridlinesRecord(RecordStream& stream, CSSSheet& sheet) {
    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t flags = print.GetFlags();
    SetBit(flags, kPrintGridlines, (stream.ReadU16() & 1) != 0);
    print.SetFlags(flags);
}

// Takes the fit-to-pages choice from the word and nothing else, so the fixed bits that
// WriteWsBoolRecord adds have no effect when the file is read back.
void ReadWsBoolRecord(RecordStream& stream, CSSSheet& sheet) {
    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t flags = print.GetFlags();
    SetBit(flags, kPrintFitToPages, (stream.ReadU16() & kWsBoolFitToPage) != 0);
    print.SetFlags(flags);
}

void ReadCenterRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t bit =
        stream.GetType() == kRecordHCenter ? kPrintCenterHorizontally : kPrintCenterVertically;
    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t flags = print.GetFlags();
    SetBit(flags, bit, (stream.ReadU16() & 1) != 0);
    print.SetFlags(flags);
}

// Reads the whole body into locals before touching the sheet, so an exception on a short body
// leaves the print settings unchanged.
void ReadSetupRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t paperSize = stream.ReadU16();
    const uint16_t scale = stream.ReadU16();
    const uint16_t firstPage = stream.ReadU16();
    const uint16_t fitWidth = stream.ReadU16();
    const uint16_t fitHeight = stream.ReadU16();
    const uint16_t options = stream.ReadU16();
    const uint16_t quality = stream.ReadU16();
    const uint16_t resolution = stream.ReadU16();
    const double headerMargin = stream.ReadDouble();
    const double footerMargin = stream.ReadDouble();
    const uint16_t copies = stream.ReadU16();

    PrintSettings& print = sheet.GetPrintSettings();
    print.SetFirstPageNumber(firstPage);
    print.SetFitPages(fitWidth, fitHeight);
    // Fetched from the sheet first, because the record holds just the header and footer margins;
    // the four page margins come from records of their own and must be kept.
    PrintMargins margins = print.GetMargins();
    StoreMargin(margins.header, headerMargin);
    StoreMargin(margins.footer, footerMargin);
    print.SetMargins(margins);
    uint16_t flags = print.GetFlags();
    // First page, page fit and the two margins above are valid whatever this bit says. The fields
    // set inside the block below are stored only when the bit is clear; otherwise the sheet keeps
    // its own values and is flagged as having no orientation set.
    const bool noPrinterValues = (options & kSetupNoPrinterValues) != 0;
    SetBit(flags, kPrintOrientationUnset, noPrinterValues);
    if (!noPrinterValues) {
        print.SetPaperSize(paperSize);
        print.SetScale(scale);
        SetBit(flags, kPrintAcrossThenDown, (options & kSetupAcrossThenDown) != 0);
        SetBit(flags, kPrintLandscape, (options & kSetupPortrait) == 0);
        SetBit(flags, kPrintBlackAndWhite, (options & kSetupBlackAndWhite) != 0);
        print.SetPrintQuality(quality);
        print.SetVerticalResolution(resolution);
        print.SetCopies(copies);
    }
    print.SetFlags(flags);
}

namespace {

/// The SELECTION record when it is the one of `wanted` pane; others are passed over.
void ReadSelectionOfPane(RecordStream& stream, CSSSheet& sheet, uint8_t wanted) {
    // Body: pane (u8), active row, active column, active range and range count (u16 each), then
    // six bytes for each range.
    SheetViewSettings& settings = sheet.ViewSettings();
    const uint8_t pane = stream.ReadU8();
    if (pane != wanted)
        return;
    const uint16_t activeRow = stream.ReadU16();
    const uint16_t activeColumn = stream.ReadU16();
    const uint16_t activeRange = stream.ReadU16();
    const uint16_t count = stream.ReadU16();
    // Claimed before the selection is cleared, so a count the body cannot hold throws while the
    // old selection is still whole.
    const uint8_t* ranges = stream.SkipBytes(size_t{count} * 6);

    // Each record replaces what the sheet held: two records for the same pane must
    // not add up to one selection of both.
    CSSSelection& selection = settings.selection;
    selection.Clear();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* range = ranges + 6 * i;
        // Each range is first row and last row as little-endian words, then first and last column
        // as single bytes. The rows are kept as int until they are known to fit the sheet.
        int firstRow = range[0] | (range[1] << 8);
        int lastRow = range[2] | (range[3] << 8);
        // Ordering must come before the tests against the sheet. Rows 30000 to 5 become 5 to 30000
        // and are then cut at kMaxRow; tested in file order, the range would be dropped although
        // it covers real rows.
        if (firstRow > lastRow)
            std::swap(firstRow, lastRow);
        // A range that starts below the sheet selects nothing on it.
        if (firstRow > kMaxRow)
            continue;
        // The upper end is cut to the last row, after which both ends fit the int16_t that a
        // CellRef takes.
        if (lastRow > kMaxRow)
            lastRow = kMaxRow;
        const CellRef first(static_cast<int16_t>(firstRow), range[4]);
        const CellRef last(static_cast<int16_t>(lastRow), range[5]);
        // The first cell serves as the active cell for now; the record's own active cell is set
        // after the loop.
        selection.AddRange(first, last, first);
    }
    // Unlike a range that starts below the sheet, the active cell cannot be left out, so each
    // coordinate is moved back to the last row or column.
    const CellRef active(static_cast<int16_t>(activeRow > kMaxRow ? kMaxRow : activeRow),
                         static_cast<int16_t>(activeColumn > kMaxCol ? kMaxCol : activeColumn));
    // With no ranges in the record, or none left on the sheet, the active cell itself is selected,
    // so the selection does not stay empty. Otherwise an active range index that names none of the
    // kept ranges falls back to the first, index 0.
    if (selection.GetRangeCount() == 0)
        selection.SelectRange(active, active, active);
    else
        selection.SetActiveCell(active, activeRange < selection.GetRangeCount() ? activeRange : 0);
}

} // namespace

// The pane to accept depends on whether the panes are frozen, which the display flags say, so
// WINDOW2 has to be read before this record.
void ReadSelectionRecord(RecordStream& stream, CSSSheet& sheet) {
    ReadSelectionOfPane(stream, sheet,
                        PanesFrozen(sheet.ViewSettings()) ? kFrozenSelectionPane : kPlainSelectionPane);
}

void ReadExcel4SelectionRecord(RecordStream& stream, CSSSheet& sheet) {
    // Excel 4 files write the selection of the bottom-right pane whatever the panes.
    ReadSelectionOfPane(stream, sheet, kPlainSelectionPane);
}

// The fields are read in the order of the body, so a statement cannot be moved without shifting
// the values after it. The position and size words are signed: a window left of or above the
// origin has negative coordinates.
void ReadWindow1Record(RecordStream& stream, CSSBook& book, const SettingsReadContext& context) {
    BookWindowInfo& info = book.GetWindowInfo();
    info.windowLeft = static_cast<int16_t>(stream.ReadU16());
    info.windowTop = static_cast<int16_t>(stream.ReadU16());
    info.windowWidth = static_cast<int16_t>(stream.ReadU16());
    info.windowHeight = static_cast<int16_t>(stream.ReadU16());
    const uint16_t options = stream.ReadU16();
    // The sheet indexes are checked once the sheets are all known (FinishBookSettings).
    info.activeSheet = static_cast<int16_t>(stream.ReadU16());
    info.firstTab = static_cast<int16_t>(stream.ReadU16());
    const uint16_t selected = stream.ReadU16();
    // Limits the count to what the book's selection can hold, whatever the file claims.
    info.selectedCount = selected < kMaxSelectedSheets ? selected : kMaxSelectedSheets;
    info.tabShare = stream.ReadU16();
    // Replaces bits 0 and 1 and keeps the rest, which belong to the book options record and may
    // have been read already.
    info.windowFlags = static_cast<uint16_t>((info.windowFlags & ~3u) | (options & 3u));
    // This record has a single bit for the tabs, while the book options distinguish three values.
    // Once those have been read, the yes or no here would lose information.
    if (!context.bookOptionsSeen)
        info.showTabs = (options & kWindow1ShowTabs) != 0 ? 1 : 0;
}

// The Excel 4 body has the window's place and one hidden byte. Only bit 0 of the window flags is
// replaced; active sheet, tabs and selection count are not in this record and stay as they are.
void ReadExcel4Window1Record(RecordStream& stream, CSSBook& book) {
    BookWindowInfo& info = book.GetWindowInfo();
    info.windowLeft = static_cast<int16_t>(stream.ReadU16());
    info.windowTop = static_cast<int16_t>(stream.ReadU16());
    info.windowWidth = static_cast<int16_t>(stream.ReadU16());
    info.windowHeight = static_cast<int16_t>(stream.ReadU16());
    const bool hidden = stream.ReadU8() != 0;
    info.windowFlags = static_cast<uint16_t>((info.windowFlags & ~1u) | (hidden ? 1u : 0u));
}

// The body is the first six words of the Excel 5 record, without print quality, resolution,
// margins and copies.
void ReadExcel4SetupRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t paperSize = stream.ReadU16();
    const uint16_t scale = stream.ReadU16();
    const uint16_t firstPage = stream.ReadU16();
    const uint16_t fitWidth = stream.ReadU16();
    const uint16_t fitHeight = stream.ReadU16();
    const uint16_t options = stream.ReadU16();
    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t flags = print.GetFlags();
    const bool noPrinterValues = (options & kSetupNoPrinterValues) != 0;
    SetBit(flags, kPrintOrientationUnset, noPrinterValues);
    if (!noPrinterValues) {
        print.SetPaperSize(paperSize);
        print.SetScale(scale);
        print.SetFirstPageNumber(firstPage);
        print.SetFitPages(fitWidth, fitHeight);
        SetBit(flags, kPrintAcrossThenDown, (options & kSetupAcrossThenDown) != 0);
        SetBit(flags, kPrintLandscape, (options & kSetupPortrait) == 0);
        SetBit(flags, kPrintBlackAndWhite, (options & kSetupBlackAndWhite) != 0);
    }
    print.SetFlags(flags);
}

void ReadExcel4Window2Record(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context) {
    // An Excel 4 file holds one sheet: which sheets are selected is not its to say.
    CSSBook* book = sheet.GetBook();
    // The selected state is saved, since ReadWindow2Record overwrites it from bit 0x0200 of the
    // options, and put back after that call. A sheet without a book has no such state.
    const bool selected = book && book->GetWindowInfo().IsSheetSelected(sheet.GetIndex());
    ReadWindow2Record(stream, sheet, context);
    if (book)
        book->GetWindowInfo().SetSheetSelected(sheet.GetIndex(), selected);
}

// Must follow WINDOW2, which supplies both the display flags tested here and the top row and left
// column that this reader turns into the start of the fixed area.
void ReadPaneRecord(RecordStream& stream, CSSSheet& sheet) {
    SheetViewSettings& settings = sheet.ViewSettings();
    const uint16_t columns = stream.ReadU16();
    const uint16_t rows = stream.ReadU16();
    const uint16_t topRow = stream.ReadU16();
    const uint16_t leftColumn = stream.ReadU16();
    if (!PanesFrozen(settings))
        return;
    // At this point the view position still holds WINDOW2's cell, which is where the frozen area
    // begins. It is saved as the fixed start before the scrolled position replaces it. With
    // WINDOW2 at row 0, two frozen rows and a PANE top row of 10, the result is fixedRow 0,
    // fixedRows 2 and topRow 10.
    settings.fixedCol = settings.leftCol;
    settings.fixedRow = settings.topRow;
    settings.fixedCols = columns;
    settings.fixedRows = rows;
    // A direction with no frozen part keeps the position WINDOW2 gave it, and the value in this
    // record is ignored.
    if (columns != 0)
        settings.leftCol = leftColumn;
    if (rows != 0)
        settings.topRow = topRow;
}

void ReadSclRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint32_t numerator = stream.ReadU16();
    const uint32_t denominator = stream.ReadU16();
    // A zero denominator is no zoom at all: the sheet keeps its own.
    if (denominator == 0)
        return;
    // The fraction becomes a percentage, rounded by adding half the denominator: 2/3 gives (200 +
    // 1) / 3 = 67 and 3/4 gives (300 + 2) / 4 = 75. The operands are 32 bits wide because 65535 *
    // 100 does not fit in 16. The result is then held between the two view scale limits.
    uint32_t scale = (numerator * 100 + denominator / 2) / denominator;
    if (scale < kMinViewScale)
        scale = kMinViewScale;
    if (scale > kMaxViewScale)
        scale = kMaxViewScale;
    sheet.ViewSettings().viewScale = static_cast<uint16_t>(scale);
}

void ReadStandardWidthRecord(RecordStream& stream, CSSSheet& sheet) {
    uint16_t width = stream.ReadU16();
    // Larger widths are cut to the maximum, not refused, so the sheet still loads.
    if (width > kMaxColumnWidth)
        width = kMaxColumnWidth;
    sheet.SetDefaultColWidth(width);
}

void ReadDefaultRowHeightRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t options = stream.ReadU16();
    const uint16_t height = stream.ReadU16();
    // The top bit of the height word is not part of the size and is masked off. Bit 0 of the
    // options marks a height set by hand, so the default is automatic when it is clear;
    // WriteDefaultRowHeightRecord writes it in the same sense.
    sheet.RowSizes().SetDefaultSize(&sheet, height & 0x7FFF, (options & 1) == 0);
}

// Supplies the display flags and the top left cell on which ReadPaneRecord and ReadSelectionRecord
// depend. The body is read to its end before the settings are changed.
void ReadWindow2Record(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context) {
    SheetViewSettings& settings = sheet.ViewSettings();
    const uint16_t options = stream.ReadU16();
    const uint16_t topRow = stream.ReadU16();
    const uint16_t leftColumn = stream.ReadU16();
    const uint32_t headerColor = stream.ReadU32();
    uint16_t flags = settings.displayFlags;
    // The two lowest bits have the same place in the record and in the display flags, so they are
    // copied without a shift.
    flags = static_cast<uint16_t>((flags & ~0x0003u) | (options & 0x0003u));
    // One bit here covers both headings. As with the print headings, it gives way to the sheet
    // options record, which has a bit for each.
    if (!context.sheetOptionsSeen)
        SetBit(flags, kShowRowHeading | kShowColHeading, (options & 0x0004) != 0);
    // Option bits 3 to 7 are the display flags' bits 4 to 8, one place higher, and
    // Window2DisplayOptions shifts them back. Options 0x000A give (0x000A << 1) & 0x01F0 = 0x0010
    // here and 0x0002 from the step above, together 0x0012.
    flags = static_cast<uint16_t>((flags & ~0x01F0u) | ((options << 1) & 0x01F0u));
    settings.displayFlags = flags;
    // Stored as read. For a frozen sheet these are the start of the fixed area until PANE moves
    // them to fixedRow and fixedCol; FinishSheetSettings sanitizes the settings at the end.
    settings.topRow = topRow;
    settings.leftCol = leftColumn;
    SetHeaderColor(settings, headerColor);
    // Selection belongs to the book's window and not to the sheet, so a sheet without a book has
    // nowhere to record it.
    if (CSSBook* book = sheet.GetBook())
        book->GetWindowInfo().SetSheetSelected(sheet.GetIndex(), (options & 0x0200) != 0);
}

void ReadStringItemRecord(RecordStream& stream, CSSBook& book) {
    const uint16_t length = stream.ReadU16();
    const std::string text = ReadCountedText(stream, length);
    // Items go in by order of arrival, so the position of a record in the file is its index in the
    // table. The table takes ownership of the new item.
    AppendToTable(book.FormatTexts(), new BookStringItem(text.c_str()));
}

// Body: message length, token length, message, one separating byte, tokens. The byte skipped
// between message and tokens is the NUL that WriteValidationRuleRecords puts there, and it is not
// counted in the message length.
void ReadValidationRuleRecord(RecordStream& stream, CSSBook& book) {
    const uint16_t textLength = stream.ReadU16();
    const uint16_t tokenLength = stream.ReadU16();
    const std::string text = ReadCountedText(stream, textLength);
    stream.SkipBytes(1);
    // Points into the record's body, so the tokens have to be verified and copied into the formula
    // before the stream moves on to another record.
    const uint8_t* tokens = stream.SkipBytes(tokenLength);
    auto* rule = new ValidationRule();
    // Until it is handed to the table, the rule is owned here and has to be deleted if anything in
    // between throws.
    try {
        rule->Message().Assign(text.c_str());
        // A rule whose tokens the verifier refuses keeps its message and checks
        // nothing, so that the cell formats' rule indexes still name their rules.
        TokenVerifyLimits limits;
        // The verifier gets the number of names the book holds at this moment, so names must be
        // loaded before the rules that refer to them.
        limits.nameCount = static_cast<uint16_t>(book.Names().GetSize());
        // A length of zero means a rule without a formula and skips the verifier. Tokens are
        // handed to Construct only after they have passed it.
        if (tokenLength != 0 && VerifyFormulaTokens(tokens, tokenLength, limits).Ok()) {
            CompiledFormula* formula = CompiledFormula::Allocate(tokenLength);
            formula->Construct(tokens, tokenLength, false, false);
            rule->SetFormula(formula);
        }
    } catch (...) {
        delete rule;
        throw;
    }
    // Outside the try block on purpose: AppendToTable deletes the rule itself when it fails, and
    // the handler above would delete it a second time.
    AppendToTable(book.ValidationRules(), rule);
}

// The body is ten words, read in full before the book changes. Words 5 to 8 are not used;
// WriteBookOptionsRecord fills them with 0xFFFF.
void ReadBookOptionsRecord(RecordStream& stream, CSSBook& book) {
    uint16_t w[10];
    for (uint16_t& word : w)
        word = stream.ReadU16();
    BookWindowInfo& info = book.GetWindowInfo();
    // The range is checked where it is used, like a host's.
    info.dataTransferRange.firstSheet = static_cast<int16_t>(w[0] & 0xFF);
    // Sheets and columns share a word, first in the low byte and last in the high byte, so 0x0301
    // means sheets 1 to 3. Rows have a word each, of which the low 14 bits count.
    info.dataTransferRange.lastSheet = static_cast<int16_t>(w[0] >> 8);
    info.dataTransferRange.firstCol = static_cast<int16_t>(w[1] & 0xFF);
    info.dataTransferRange.lastCol = static_cast<int16_t>(w[1] >> 8);
    info.dataTransferRange.firstRow = static_cast<int16_t>(w[2] & 0x3FFF);
    info.dataTransferRange.lastRow = static_cast<int16_t>(w[3] & 0x3FFF);
    // The unit of the column widths is kept in the book's own flags, apart from the window flags
    // that take the other bits of this word.
    if ((w[4] & 1) != 0)
        book.AddFlags(kBookWidthsInTwips);
    else
        book.ClearFlags(kBookWidthsInTwips);
    // A reference, so each SetBit below changes the book's flags directly. Bits 0 and 1, which
    // WINDOW1 owns, are not among those set here.
    uint16_t& flags = info.windowFlags;
    SetBit(flags, kShowTypeMarkers, (w[4] & 0x0002) != 0);
    SetBit(flags, kShowEditBar, (w[4] & 0x0004) != 0);
    SetBit(flags, kWindowFlagBit7, (w[4] & 0x0008) != 0);
    SetBit(flags, kScrollToLastRC, (w[9] & 0x0001) != 0);
    // A three-bit field in bits 1 to 3. For 0xFFC4 it is 2. Just 0, 1 and 2 are accepted, and a
    // value from 3 to 7 is taken as 1.
    const uint16_t tabs = (w[9] >> 1) & 7;
    info.showTabs = tabs > 2 ? 1 : tabs;
    SetBit(flags, kShowEditBarCellRef, (w[9] & 0x0010) != 0);
    SetBit(flags, kWindowFlagBit6, (w[9] & 0x0020) != 0);
}

// The lower limits come first in each version of the record, so they are stored before the length
// is checked. The third word is read to step over it.
void ReadSheetLimitsRecord(RecordStream& stream, CSSSheet& sheet) {
    SheetViewSettings& settings = sheet.ViewSettings();
    settings.minCol = stream.ReadU16();
    settings.minRow = stream.ReadU16();
    stream.ReadU16();
    // Older files end here.
    if (stream.Remaining() < 10)
        return;
    // The ten bytes required above are these six unused ones and the two words that follow. In a
    // shorter body the permission flags stay as they were.
    stream.SkipBytes(6);
    const uint16_t w6 = stream.ReadU16();
    const uint16_t w7 = stream.ReadU16();
    uint16_t& flags = settings.permissionFlags;
    // Two bits of the first word go to permission bits 8 and 9, three bits of the second to bits 2
    // to 4. Words 2 and 0xFFFD give 0x0200 and 0x0014. The other permissions come from the sheet
    // options record and are kept.
    flags = static_cast<uint16_t>((flags & ~0x0300u) | ((w6 & 3u) << 8));
    flags = static_cast<uint16_t>((flags & ~0x001Cu) | ((w7 & 7u) << 2));
}

// Serves three records: the corner text, which has no index, and the row and column headings,
// which begin with one.
void ReadHeadingTextRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t type = stream.GetType();
    if (type == kRecordTopLeftHeading) {
        const std::string text = ReadShortText(stream);
        // The setter reports failure by a code instead of an exception. Code 3 is treated as
        // exhausted memory and becomes one here; other codes are ignored.
        if (sheet.SetTopLeftText(text.c_str()) == 3)
            ThrowMemoryException();
        return;
    }
    const uint16_t index = stream.ReadU16();
    const std::string text = ReadShortText(stream);
    const bool column = type == kRecordColumnHeading;
    // A heading past the sheet's last row or column has no band to show in.
    if (index > (column ? kMaxCol : kMaxRow))
        return;
    const int code = column ? sheet.SetColText(index, text.c_str()) : sheet.SetRowText(index, text.c_str());
    if (code == 3)
        ThrowMemoryException();
}

// The five words are three format indexes and two heading sizes. The indexes may name formats not
// read yet, so they are stored unchecked and FinishSheetSettings replaces the unknown ones.
void ReadHeadingFormatsRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t topLeft = stream.ReadU16();
    const uint16_t rows = stream.ReadU16();
    const uint16_t columns = stream.ReadU16();
    const uint16_t columnHeadingHeight = stream.ReadU16();
    const uint16_t rowHeadingWidth = stream.ReadU16();
    // The formats are checked against the cell formats once those are complete.
    sheet.SetHeadingFormats(topLeft, rows, columns);
    sheet.SetColHdrHeight(columnHeadingHeight, false);
    sheet.SetRowHdrWidth(rowHeadingWidth, false);
}

// Restores the settings the standard records cannot express, or express only in part. `a` packs
// three 3-bit fields; `b` is a bit set spread over display, permission and print flags and the
// protection state. WriteSheetOptionsRecord is its mirror, so a bit changed here has to be changed
// there.
void ReadSheetOptionsRecord(RecordStream& stream, CSSSheet& sheet) {
    const uint16_t a = stream.ReadU16();
    const uint16_t b = stream.ReadU16();
    SheetViewSettings& settings = sheet.ViewSettings();
    settings.backColor = stream.ReadU32();
    settings.extraColor = stream.ReadU32();
    settings.maxCol = stream.ReadU16();
    settings.maxRow = stream.ReadU16();
    settings.fixedCol = stream.ReadU16();
    settings.fixedCols = stream.ReadU16();
    settings.fixedRow = stream.ReadU16();
    settings.fixedRows = stream.ReadU16();

    // Bits 0 to 2 are the selection display, 3 to 5 the horizontal and 6 to 8 the vertical scroll
    // bar. For a = 0x51 they are 1, 2 and 1.
    settings.SetShowSelections(a & 7);
    settings.showHScrollBar = (a >> 3) & 7;
    settings.showVScrollBar = (a >> 6) & 7;

    uint16_t& display = settings.displayFlags;
    // The six low bits of `b` become display bits 9 to 14 as one block. The bits below, which
    // WINDOW2 fills, are kept; the headings and the arrow keys are set one by one after this.
    display = static_cast<uint16_t>((display & ~0x7E00u) | ((b & 0x3Fu) << 9));
    SetBit(display, kShowRowHeading, (b & 0x0040) != 0);
    SetBit(display, kShowColHeading, (b & 0x0080) != 0);
    SetBit(display, kAllowArrows, (b & 0x0400) != 0);
    uint16_t& permissions = settings.permissionFlags;
    SetBit(permissions, kAllowTabs, (b & 0x0800) != 0);
    SetBit(permissions, kRowMode, (b & 0x1000) != 0);
    SetBit(permissions, kAllowDelete, (b & 0x4000) != 0);
    SetBit(permissions, kEnterMovesDown, (b & 0x8000) != 0);

    PrintSettings& print = sheet.GetPrintSettings();
    uint16_t printFlags = print.GetFlags();
    // Here the two print headings are independent, which is why ReadPrintHeadersRecord stays out
    // of the way after this record.
    SetBit(printFlags, kPrintRowHeadings, (b & 0x0100) != 0);
    SetBit(printFlags, kPrintColumnHeadings, (b & 0x0200) != 0);
    print.SetFlags(printFlags);

    const bool protect = (b & 0x2000) != 0;
    // The setter is called only when the state really changes, so a sheet already in the wanted
    // state is left untouched.
    if (protect != sheet.IsProtected())
        sheet.SetEnableProtection(protect);
}

// Routes one record to its reader and returns whether the type is known here; true does not mean
// that anything was stored. Book records are handled first because they need no sheet. The Excel 4
// readers are not reached from this function. The context must carry a book, while its sheet may
// be null.
bool ReadSettingsRecord(RecordStream& stream, CSSFile& file, SettingsReadContext& context) {
    (void)file;
    CSSBook& book = *context.book;
    switch (stream.GetType()) {
    case kRecordWindow1:
        ReadWindow1Record(stream, book, context);
        return true;
    case kRecordStringItem:
        ReadStringItemRecord(stream, book);
        return true;
    case kRecordValidationRule:
        ReadValidationRuleRecord(stream, book);
        return true;
    case kRecordNativeMark:
        // The presence of the record is the whole message, so its body is not read.
        context.nativeSeen = true;
        return true;
    case kRecordBookOptions:
        ReadBookOptionsRecord(stream, book);
        // Set after the reader has returned, so a record that throws does not count as seen. From
        // then on WINDOW1 leaves the tabs setting alone.
        context.bookOptionsSeen = true;
        return true;
    default:
        break;
    }

    CSSSheet* sheet = context.sheet;
    // This first pass only separates the sheet records from unknown types, so that an unknown type
    // returns false even when there is no sheet. A new sheet record has to be added both here and
    // in the switch that reads it; left out here, it is reported as unknown and its reader is
    // never reached.
    switch (stream.GetType()) {
    case kRecordHeader:
    case kRecordFooter:
    case kRecordVPageBreaks:
    case kRecordHPageBreaks:
    case kRecordSelection:
    case kRecordLeftMargin:
    case kRecordRightMargin:
    case kRecordTopMargin:
    case kRecordBottomMargin:
    case kRecordPrintHeaders:
    case kRecordPrintGridlines:
    case kRecordPane:
    case kRecordPrinterSetup:
    case kRecordWsBool:
    case kRecordHCenter:
    case kRecordVCenter:
    case kRecordStandardWidth:
    case kRecordScl:
    case kRecordSetup:
    case kRecordGcw:
    case kRecordDefaultRowHeight:
    case kRecordWindow2:
    case kRecordSheetLimits:
    case kRecordColumnHeading:
    case kRecordRowHeading:
    case kRecordTopLeftHeading:
    case kRecordHeadingFormats:
    case kRecordSheetOptions:
        break;
    default:
        return false;
    }
    // A sheet's record in the globals belongs to no sheet.
    if (!sheet)
        return true;
    switch (stream.GetType()) {
    case kRecordHeader:
    case kRecordFooter:
        ReadHeaderOrFooterRecord(stream, *sheet);
        break;
    case kRecordVPageBreaks:
    case kRecordHPageBreaks:
        ReadPageBreaksRecord(stream, *sheet);
        break;
    case kRecordSelection:
        ReadSelectionRecord(stream, *sheet);
        break;
    case kRecordLeftMargin:
    case kRecordRightMargin:
    case kRecordTopMargin:
    case kRecordBottomMargin:
        ReadMarginRecord(stream, *sheet);
        break;
    case kRecordPrintHeaders:
        ReadPrintHeadersRecord(stream, *sheet, context);
        break;
    case kRecordPrintGridlines:
        ReadPrintGridlinesRecord(stream, *sheet);
        break;
    case kRecordPane:
        ReadPaneRecord(stream, *sheet);
        break;
    case kRecordPrinterSetup:
        // The only record read by the stream itself, which takes the sheet to fill.
        stream.ReadPrinterSetup(sheet);
        break;
    case kRecordWsBool:
        ReadWsBoolRecord(stream, *sheet);
        break;
    case kRecordHCenter:
    case kRecordVCenter:
        ReadCenterRecord(stream, *sheet);
        break;
    case kRecordStandardWidth:
        ReadStandardWidthRecord(stream, *sheet);
        break;
    case kRecordScl:
        ReadSclRecord(stream, *sheet);
        break;
    case kRecordSetup:
        ReadSetupRecord(stream, *sheet);
        break;
    case kRecordDefaultRowHeight:
        ReadDefaultRowHeightRecord(stream, *sheet);
        break;
    case kRecordWindow2:
        ReadWindow2Record(stream, *sheet, context);
        break;
    case kRecordSheetLimits:
        ReadSheetLimitsRecord(stream, *sheet);
        break;
    case kRecordColumnHeading:
    case kRecordRowHeading:
    case kRecordTopLeftHeading:
        ReadHeadingTextRecord(stream, *sheet);
        break;
    case kRecordHeadingFormats:
        ReadHeadingFormatsRecord(stream, *sheet);
        break;
    case kRecordSheetOptions:
        ReadSheetOptionsRecord(stream, *sheet);
        // From now on the heading bits of WINDOW2 and of the print headers record are ignored,
        // because this record has set each heading separately. The record also counts as a sign of
        // a native file, like the native mark.
        context.sheetOptionsSeen = true;
        context.nativeSeen = true;
        break;
    default: // GCW: the widths come with COLINFO
        break;
    }
    return true;
}

// To be called once the sheet's records and the book's cell formats are all read. Settings arrive
// in file order and may contradict each other until then, so they are brought into range together.
void FinishSheetSettings(CSSSheet& sheet) {
    sheet.ViewSettings().Sanitize();
    const CSSBook* book = sheet.GetBook();
    // Without a book the count is 0 and all three heading formats are reset.
    const int formats = book ? book->CellFormats().GetSize() : 0;
    // An index is known when it is below the number of formats: with 20 formats, 19 stays and 20
    // becomes kHeadingFormatNone. The heading is then drawn without a format of its own instead of
    // indexing past the table.
    auto known = [formats](uint16_t format) { return format < formats ? format : kHeadingFormatNone; };
    sheet.SetHeadingFormats(known(sheet.GetTopLeftFormat()), known(sheet.GetRowHeadingFormat()),
                            known(sheet.GetColumnHeadingFormat()));
}

// Needs the final sheet count, so it runs after the last sheet has been added. The indexes are
// brought into range first, because the second step uses the active sheet to make sure it belongs
// to the selected group.
void FinishBookSettings(CSSBook& book) {
    BookWindowInfo& info = book.GetWindowInfo();
    info.Sanitize(book.GetSheetCount());
    info.KeepShownSheetInGroup(info.activeSheet, book.GetSheetCount());
}

//===-- Writers ---------------------------------------------------------------===//

void WriteHeaderFooterRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    // Both records are written even when their text is empty.
    const PrintSettings& print = sheet.GetPrintSettings();
    const struct {
        uint16_t type;
        const char* text;
    } records[] = {{kRecordHeader, print.GetHeader()}, {kRecordFooter, print.GetFooter()}};
    for (const auto& record : records) {
        stream.BeginRecord(record.type);
        // An empty text leaves the body empty, without so much as a length byte, and
        // ReadHeaderOrFooterRecord recognizes it by that.
        if (*record.text != '\0')
            stream.WriteShortString(record.text);
        stream.WriteCurrentRecord(file);
    }
}

// Row breaks go to the horizontal record and column breaks to the vertical one, the pairing
// ReadPageBreaksRecord expects. A list without breaks writes no record at all.
void WritePageBreakRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const PrintSettings& print = sheet.GetPrintSettings();
    const struct {
        uint16_t type;
        const PageBreakList& list;
    } records[] = {{kRecordHPageBreaks, print.RowBreaks()}, {kRecordVPageBreaks, print.ColumnBreaks()}};
    for (const auto& record : records) {
        if (record.list.Count() == 0)
            continue;
        // A body holds 1039 breaks; a sheet has at most 16384 rows, so the rest
        // would only be repeats the list never keeps.
        const uint32_t count = record.list.Count() < 1039 ? record.list.Count() : 1039;
        stream.BeginRecord(record.type);
        stream.WriteU16(static_cast<uint16_t>(count));
        for (uint32_t i = 0; i < count; ++i)
            stream.WriteU16(static_cast<uint16_t>(record.list.At(i)));
        stream.WriteCurrentRecord(file);
    }
}

void WriteMarginRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const PrintMargins& margins = sheet.GetPrintSettings().GetMargins();
    const struct {
        uint16_t type;
        double value;
    } records[] = {{kRecordLeftMargin, margins.left},
                   {kRecordRightMargin, margins.right},
                   {kRecordTopMargin, margins.top},
                   {kRecordBottomMargin, margins.bottom}};
    for (const auto& record : records) {
        stream.BeginRecord(record.type);
        stream.WriteDouble(record.value);
        stream.WriteCurrentRecord(file);
    }
}

// The record has one switch for both headings, so either of them turns it on. The sheet options
// record keeps the distinction for files that carry it.
void WritePrintHeadersRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const uint16_t flags = sheet.GetPrintSettings().GetFlags();
    WriteU16Record(stream, file, kRecordPrintHeaders,
                   (flags & (kPrintRowHeadings | kPrintColumnHeadings)) != 0 ? 1 : 0);
}

void WritePrintGridlinesRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    WriteU16Record(stream, file, kRecordPrintGridlines,
                   sheet.GetPrintSettings().GetFlags() & kPrintGridlines);
}

void WriteWsBoolRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const bool fit = (sheet.GetPrintSettings().GetFlags() & kPrintFitToPages) != 0;
    WriteU16Record(stream, file, kRecordWsBool,
                   static_cast<uint16_t>(kWsBoolBase | (fit ? kWsBoolFitToPage : 0)));
}

void WriteCenterRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const uint16_t flags = sheet.GetPrintSettings().GetFlags();
    WriteU16Record(stream, file, kRecordHCenter, (flags & kPrintCenterHorizontally) != 0 ? 1 : 0);
    WriteU16Record(stream, file, kRecordVCenter, (flags & kPrintCenterVertically) != 0 ? 1 : 0);
}

void WritePrinterSetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    // The device mode is a global memory block owned by the print settings; it is locked here only
    // to copy its bytes. A sheet without one writes no record.
    HGLOBAL block = sheet.GetPrintSettings().GetDevMode();
    if (!block)
        return;
    const SIZE_T size = GlobalSize(block);
    const void* data = GlobalLock(block);
    if (!data)
        return;
    // Unlocks the block on each way out from here, including the early return for an oversized
    // block and an exception from the stream. It is declared after the null test because a failed
    // lock must not be undone.
    struct Unlock {
        HGLOBAL block;
        ~Unlock() { GlobalUnlock(block); }
    } unlock{block};
    // The reader takes a device mode from the PLS body alone, so a block longer
    // than one body is left out: the sheet then prints with the printer's defaults
    // rather than with half a device mode.
    if (size > RecordStream::kMaxBody - 2)
        return;
    stream.BeginRecord(kRecordPrinterSetup);
    // A leading word of zero precedes the device mode; it accounts for the 2 taken off kMaxBody
    // above.
    stream.WriteU16(0);
    stream.WriteBytes(data, size);
    stream.WriteCurrentRecord(file);
}

namespace {

/// Begins a SETUP record with the fields both formats share; Excel 5 adds more after them.
void BeginSetupRecord(RecordStream& stream, const PrintSettings& print) {
    const uint16_t flags = print.GetFlags();
    // Starts from zero, so bits without a counterpart in the model are written as 0.
    uint16_t options = 0;
    SetBit(options, kSetupAcrossThenDown, (flags & kPrintAcrossThenDown) != 0);
    SetBit(options, kSetupPortrait, (flags & kPrintLandscape) == 0);
    SetBit(options, kSetupNoPrinterValues, (flags & kPrintOrientationUnset) != 0);
    SetBit(options, kSetupBlackAndWhite, (flags & kPrintBlackAndWhite) != 0);
    stream.BeginRecord(kRecordSetup);
    stream.WriteU16(print.GetPaperSize());
    stream.WriteU16(print.GetScale());
    stream.WriteU16(print.GetFirstPageNumber());
    stream.WriteU16(print.GetPagesAcross());
    stream.WriteU16(print.GetPagesDown());
    // The twelfth and last byte of the shared part ends here. The record is left open, and the
    // caller must either add more fields or write it out before it begins another.
    stream.WriteU16(options);
}

/// Begins a WINDOW1 record with the window's place, which both formats write first.
void BeginWindow1Record(RecordStream& stream, const BookWindowInfo& info) {
    // Leaves the record open after eight bytes, so that each format can add its own fields before
    // writing it.
    stream.BeginRecord(kRecordWindow1);
    stream.WriteU16(static_cast<uint16_t>(info.windowLeft));
    stream.WriteU16(static_cast<uint16_t>(info.windowTop));
    stream.WriteU16(static_cast<uint16_t>(info.windowWidth));
    stream.WriteU16(static_cast<uint16_t>(info.windowHeight));
}

/// The WINDOW2 display bits both formats take from the view's flags.
uint16_t Window2DisplayOptions(uint16_t flags) {
    // The reverse of the flag handling in ReadWindow2Record: bits 0 and 1 stay in place, bits 4 to
    // 8 move down to 3 to 7, and the two headings fold into bit 2. Flags 0x0012 give 0x0002 |
    // 0x0008 = 0x000A, apart from the heading bit. When just one heading is shown, a reader of
    // this record alone shows both.
    uint16_t options = flags & 0x0003;
    if ((flags & (kShowRowHeading | kShowColHeading)) != 0)
        options |= 0x0004;
    return static_cast<uint16_t>(options | ((flags & 0x01F0u) >> 1));
}

} // namespace

void WriteSetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const PrintSettings& print = sheet.GetPrintSettings();
    // Opens the record and writes the six shared words; the fields added here must follow in the
    // order ReadSetupRecord takes them.
    BeginSetupRecord(stream, print);
    stream.WriteU16(print.GetPrintQuality());
    stream.WriteU16(print.GetVerticalResolution());
    stream.WriteDouble(print.GetMargins().header);
    stream.WriteDouble(print.GetMargins().footer);
    stream.WriteU16(print.GetCopies());
    stream.WriteCurrentRecord(file);
}

void WriteDefaultRowHeightRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const SpanList& rows = sheet.RowSizes();
    stream.BeginRecord(kRecordDefaultRowHeight);
    // The bit means a height set by hand, the opposite of the model's question, hence the swapped
    // values.
    stream.WriteU16(rows.IsDefaultAutomatic() ? 0 : 1);
    stream.WriteU16(rows.DefaultSize());
    stream.WriteCurrentRecord(file);
}

void WriteWindow1Record(RecordStream& stream, CSSFile& file, const BookWindowInfo& info) {
    // The low two window flags keep their places in the record. Any nonzero tabs setting sets the
    // one tabs bit; the exact value goes into the book options record.
    uint16_t options = static_cast<uint16_t>(kWindow1Base | (info.windowFlags & 3u));
    if (info.showTabs != 0)
        options |= kWindow1ShowTabs;
    BeginWindow1Record(stream, info);
    stream.WriteU16(options);
    stream.WriteU16(static_cast<uint16_t>(info.activeSheet));
    stream.WriteU16(static_cast<uint16_t>(info.firstTab));
    stream.WriteU16(static_cast<uint16_t>(info.selectedCount));
    stream.WriteU16(info.tabShare);
    stream.WriteCurrentRecord(file);
}

void WriteSelectionRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings) {
    const CSSSelection& selection = settings.selection;
    const CSSRangeList& ranges = selection.GetRanges();
    // Ranges beyond the limit are left out, starting from the end of the list, so the record fits
    // one body.
    const uint32_t count =
        ranges.GetCount() < kMaxWrittenSelectionRanges ? ranges.GetCount() : kMaxWrittenSelectionRanges;
    const CellRef active = selection.GetActiveCell();
    const int32_t activeRange = selection.GetActiveRange();
    stream.BeginRecord(kRecordSelection);
    stream.WriteU8(kPlainSelectionPane);
    stream.WriteU16(static_cast<uint16_t>(active.GetRow()));
    stream.WriteU16(static_cast<uint16_t>(active.GetCol()));
    // The active range may be negative or may be among those left out. The index written has to
    // name a range in this record, so it becomes 0 then.
    stream.WriteU16(
        static_cast<uint16_t>(activeRange >= 0 && uint32_t(activeRange) < count ? activeRange : 0));
    stream.WriteU16(static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const CSSRange& range = ranges[i];
        stream.WriteU16(static_cast<uint16_t>(range.firstRow));
        stream.WriteU16(static_cast<uint16_t>(range.lastRow));
        stream.WriteU8(static_cast<uint8_t>(range.firstCol));
        stream.WriteU8(static_cast<uint8_t>(range.lastCol));
    }
    stream.WriteCurrentRecord(file);
}

void WriteWindow2Record(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings,
                        bool sheetSelected) {
    uint16_t options = Window2DisplayOptions(settings.displayFlags);
    const bool frozen = PanesFrozen(settings);
    if (frozen)
        options |= kWindow2Frozen;
    if (sheetSelected)
        options |= kWindow2Selected;
    // With fixed rows or columns the record names the cell where the fixed area starts, and the
    // scrolled position of a frozen direction goes into PANE. ReadPaneRecord relies on this when
    // it copies WINDOW2's cell into fixedRow and fixedCol.
    const bool anyFrozen = settings.fixedRows != 0 || settings.fixedCols != 0;
    stream.BeginRecord(kRecordWindow2);
    stream.WriteU16(options);
    stream.WriteU16(anyFrozen ? settings.fixedRow : settings.topRow);
    stream.WriteU16(anyFrozen ? settings.fixedCol : settings.leftCol);
    // The header color is written only for a sheet whose panes are not frozen; a frozen one gets
    // zero in that field.
    stream.WriteU32(frozen ? 0 : HeaderColor(settings));
    stream.WriteCurrentRecord(file);
}

// The Excel 4 form ends with one byte for window flag bit 0, the only flag ReadExcel4Window1Record
// takes.
void WriteExcel4Window1Record(RecordStream& stream, CSSFile& file, const BookWindowInfo& info) {
    BeginWindow1Record(stream, info);
    stream.WriteU8((info.windowFlags & 1u) ? 1 : 0);
    stream.WriteCurrentRecord(file);
}

// The shared part alone makes up the Excel 4 record, twelve bytes in all.
void WriteExcel4SetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    BeginSetupRecord(stream, sheet.GetPrintSettings());
    stream.WriteCurrentRecord(file);
}

void WriteExcel4Window2Record(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings) {
    // Carries display bits only: neither the frozen marker nor the selected state is added, and
    // the reader for this format restores the selection it had before.
    const uint16_t options = static_cast<uint16_t>(Window2DisplayOptions(settings.displayFlags) & 0x00FF);
    stream.BeginRecord(kRecordWindow2);
    stream.WriteU16(options);
    stream.WriteU16(settings.topRow);
    stream.WriteU16(settings.leftCol);
    stream.WriteU32(HeaderColor(settings));
    stream.WriteCurrentRecord(file);
}

// Writes nothing for a sheet that is not frozen, since the reader would skip the record in that
// case.
void WritePaneRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings) {
    if (!PanesFrozen(settings))
        return;
    const uint16_t x = settings.fixedCols;
    const uint16_t y = settings.fixedRows;
    // Names the pane that is active: 2 when only rows are fixed, 1 when only columns are, and 0
    // when both are.
    uint16_t activePane = 0;
    if ((x == 0) != (y == 0))
        activePane = x == 0 ? 2 : 1;
    stream.BeginRecord(kRecordPane);
    stream.WriteU16(x);
    stream.WriteU16(y);
    // A direction with nothing fixed gets the fixed start, the value WINDOW2 also carries, and a
    // fixed one gets its scrolled position.
    stream.WriteU16(y == 0 ? settings.fixedRow : settings.topRow);
    stream.WriteU16(x == 0 ? settings.fixedCol : settings.leftCol);
    stream.WriteU16(activePane);
    stream.WriteCurrentRecord(file);
}

void WriteSclRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings) {
    stream.BeginRecord(kRecordScl);
    // Zoom is stored as a fraction over 100. ReadSclRecord gets the same number back: 75 gives (75
    // * 100 + 50) / 100 = 75.
    stream.WriteU16(settings.viewScale);
    stream.WriteU16(100);
    stream.WriteCurrentRecord(file);
}

// Writes one bit per column, set where the column follows the default width. ReadSettingsRecord
// accepts the record but takes nothing from it.
void WriteGcwRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    // 32 bytes make 256 bits, one for each column from 0 to 255.
    uint8_t bits[32] = {};
    for (const SpanSegment* segment = sheet.ColumnSizes().Head(); segment; segment = segment->next) {
        if (!segment->FollowsDefault())
            continue;
        // Segments may reach past either end of the sheet, so the upper end is cut by the loop and
        // negative columns are skipped before they can index the array. Column 10 sets bit 2 of
        // byte 1, the value 0x04.
        for (int column = segment->first; column <= segment->last && column <= kMaxCol; ++column)
            if (column >= 0)
                bits[column / 8] = static_cast<uint8_t>(bits[column / 8] | (1 << (column % 8)));
    }
    stream.BeginRecord(kRecordGcw);
    stream.WriteU16(32);
    stream.WriteBytes(bits, sizeof bits);
    stream.WriteCurrentRecord(file);
}

void WriteStandardWidthRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet, bool native,
                              const WidthUnitMetrics* metrics) {
    // A copy, because the width may be converted for the file while the sheet keeps its own unit.
    uint16_t width = sheet.ColumnSizes().DefaultSize();
    const CSSBook* book = sheet.GetBook();
    // Conversion happens only in a file that is not native, for a book that keeps its widths in
    // twips, and when metrics are at hand. In each other case the number is written as the sheet
    // holds it.
    if (!native && book && book->KeepsWidthsInTwips() && metrics)
        ConvertWidthUnits(*metrics, width, false);
    WriteU16Record(stream, file, kRecordStandardWidth, width);
}

void WriteNativeMarkRecord(RecordStream& stream, CSSFile& file) {
    // Four zero bytes fill the body; a reader looks only at the record's type.
    stream.BeginRecord(kRecordNativeMark);
    stream.WriteU32(0);
    stream.WriteCurrentRecord(file);
}

// Writes one record per table slot, in order, because ReadStringItemRecord rebuilds the indexes
// from the order of the records.
void WriteStringItemRecords(RecordStream& stream, CSSFile& file, const CSSBook& book) {
    const CSSObTable& table = book.FormatTexts();
    for (int i = 0; i < table.GetSize(); ++i) {
        const auto* item = static_cast<const BookStringItem*>(table.RecordAt(i));
        // An empty slot is written as an empty text and not skipped; otherwise the items after it
        // would move down by one index.
        const char* text = item ? item->Text().GetText() : "";
        size_t length = std::strlen(text);
        // The 3 bytes set aside are the length word and the closing NUL. A longer text is cut at
        // the end so that the record fits one body.
        if (length > RecordStream::kMaxBody - 3)
            length = RecordStream::kMaxBody - 3;
        stream.BeginRecord(kRecordStringItem);
        stream.WriteU16(static_cast<uint16_t>(length));
        stream.WriteBytes(text, length);
        // The NUL is not part of the length just written, and the reader takes only the counted
        // bytes.
        stream.WriteU8(0);
        stream.WriteCurrentRecord(file);
    }
}

void WriteValidationRuleRecords(RecordStream& stream, CSSFile& file, const CSSBook& book) {
    const CSSObTable& table = book.ValidationRules();
    for (int i = 0; i < table.GetSize(); ++i) {
        // A slot without a rule still writes a record, with no message and no tokens, so that the
        // indexes held by cell formats keep naming the same rules.
        const auto* rule = static_cast<const ValidationRule*>(table.RecordAt(i));
        const char* text = rule ? rule->Message().GetText() : "";
        const CompiledFormula* formula = rule ? rule->Formula() : nullptr;
        const uint16_t tokenLength = formula ? formula->Length() : 0;
        // The tokens must stay whole; the message gives way.
        size_t length = std::strlen(text);
        // The 5 bytes are the two length words and the NUL after the message. The tokens are taken
        // off as well, and what is left is the most the message may use.
        const size_t room = RecordStream::kMaxBody - 5 - size_t{tokenLength};
        if (length > room)
            length = room;
        stream.BeginRecord(kRecordValidationRule);
        stream.WriteU16(static_cast<uint16_t>(length));
        stream.WriteU16(tokenLength);
        stream.WriteBytes(text, length);
        // Separates message and tokens. ReadValidationRuleRecord skips exactly one byte at this
        // place, so it has to be written even for an empty message or a rule without a formula.
        stream.WriteU8(0);
        if (formula)
            stream.WriteBytes(formula->Tokens(), tokenLength);
        stream.WriteCurrentRecord(file);
    }
}

// Writes ten words that mirror ReadBookOptionsRecord bit for bit. The window settings are passed
// separately from the book, so the ones written need not be those the book holds.
void WriteBookOptionsRecord(RecordStream& stream, CSSFile& file, const CSSBook& book,
                            const BookWindowInfo& info) {
    const CSSRange3D& range = info.dataTransferRange;
    const uint16_t flags = info.windowFlags;
    uint16_t w4 = 0;
    SetBit(w4, 0x0001, book.KeepsWidthsInTwips());
    SetBit(w4, 0x0002, (flags & kShowTypeMarkers) != 0);
    SetBit(w4, 0x0004, (flags & kShowEditBar) != 0);
    SetBit(w4, 0x0008, (flags & kWindowFlagBit7) != 0);
    // The ten high bits are written as ones and carry nothing; the reader looks at bits 0 to 5,
    // which start clear and are filled below.
    uint16_t w9 = 0xFFC0;
    SetBit(w9, 0x0001, (flags & kScrollToLastRC) != 0);
    // The tabs setting takes bits 1 to 3, between the scroll bit and the edit bar bit. A value of
    // 2 adds 0x0004.
    w9 = static_cast<uint16_t>(w9 | ((info.showTabs & 7u) << 1));
    SetBit(w9, 0x0010, (flags & kShowEditBarCellRef) != 0);
    SetBit(w9, 0x0020, (flags & kWindowFlagBit6) != 0);
    stream.BeginRecord(kRecordBookOptions);
    // Two numbers are packed in one word, each cut to a byte so that a negative or large one
    // cannot spill into its neighbor. Sheets 1 to 3 give 0x0301.
    stream.WriteU16(static_cast<uint16_t>((range.firstSheet & 0xFF) | ((range.lastSheet & 0xFF) << 8)));
    stream.WriteU16(static_cast<uint16_t>((range.firstCol & 0xFF) | ((range.lastCol & 0xFF) << 8)));
    stream.WriteU16(static_cast<uint16_t>(range.firstRow));
    stream.WriteU16(static_cast<uint16_t>(range.lastRow));
    stream.WriteU16(w4);
    // Words 5 to 8 are unused, but they have to be present so that the tenth word is found in its
    // place.
    for (int i = 0; i < 4; ++i)
        stream.WriteU16(0xFFFF);
    stream.WriteU16(w9);
    stream.WriteCurrentRecord(file);
}

void WriteSheetOptionsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet,
                             const SheetViewSettings& settings) {
    // Three 3-bit fields side by side, each masked so that it stays out of the next. Selection
    // display 1, horizontal bar 2 and vertical bar 1 give 1 | 16 | 64 = 0x51.
    const uint16_t a =
        static_cast<uint16_t>((settings.GetShowSelections() & 7u) | ((settings.showHScrollBar & 7u) << 3) |
                              ((settings.showVScrollBar & 7u) << 6));
    const uint16_t display = settings.displayFlags;
    const uint16_t permissions = settings.permissionFlags;
    const uint16_t printFlags = sheet.GetPrintSettings().GetFlags();
    // Display bits 9 to 14 move down to bits 0 to 5 as a block. The bits above are gathered one at
    // a time from four sources: the display, permission and print flags and the sheet's
    // protection.
    uint16_t b = static_cast<uint16_t>((display >> 9) & 0x3F);
    SetBit(b, 0x0040, (display & kShowRowHeading) != 0);
    SetBit(b, 0x0080, (display & kShowColHeading) != 0);
    SetBit(b, 0x0100, (printFlags & kPrintRowHeadings) != 0);
    SetBit(b, 0x0200, (printFlags & kPrintColumnHeadings) != 0);
    SetBit(b, 0x0400, (display & kAllowArrows) != 0);
    SetBit(b, 0x0800, (permissions & kAllowTabs) != 0);
    SetBit(b, 0x1000, (permissions & kRowMode) != 0);
    SetBit(b, 0x2000, sheet.IsProtected());
    SetBit(b, 0x4000, (permissions & kAllowDelete) != 0);
    SetBit(b, 0x8000, (permissions & kEnterMovesDown) != 0);
    stream.BeginRecord(kRecordSheetOptions);
    stream.WriteU16(a);
    stream.WriteU16(b);
    stream.WriteU32(settings.backColor);
    stream.WriteU32(settings.extraColor);
    stream.WriteU16(settings.maxCol);
    stream.WriteU16(settings.maxRow);
    stream.WriteU16(settings.fixedCol);
    stream.WriteU16(settings.fixedCols);
    stream.WriteU16(settings.fixedRow);
    stream.WriteU16(settings.fixedRows);
    stream.WriteCurrentRecord(file);
}

void WriteSheetLimitsRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings) {
    const uint16_t permissions = settings.permissionFlags;
    stream.BeginRecord(kRecordSheetLimits);
    stream.WriteU16(settings.minCol);
    stream.WriteU16(settings.minRow);
    // Four zero words: the one the reader steps over, and the six bytes it skips before the two
    // permission words. Together with the rest they make a body of 16 bytes, long enough for the
    // reader to look for the permissions.
    for (int i = 0; i < 4; ++i)
        stream.WriteU16(0);
    stream.WriteU16(static_cast<uint16_t>((permissions >> 8) & 3u));
    // The three permission bits sit below thirteen bits written as ones, which the reader masks
    // away. Permissions 0x0214 give 2 in the word before and 0xFFF8 | 5 = 0xFFFD here.
    stream.WriteU16(static_cast<uint16_t>(0xFFF8u | ((permissions >> 2) & 7u)));
    stream.WriteCurrentRecord(file);
}

void WriteHeadingFormatsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    stream.BeginRecord(kRecordHeadingFormats);
    stream.WriteU16(sheet.GetTopLeftFormat());
    stream.WriteU16(sheet.GetRowHeadingFormat());
    stream.WriteU16(sheet.GetColumnHeadingFormat());
    stream.WriteU16(sheet.RowSizes().HeadingSize());
    stream.WriteU16(sheet.ColumnSizes().HeadingSize());
    stream.WriteCurrentRecord(file);
}

void WriteHeadingTextRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    // The corner text has a record of its own without an index, and none is written when the text
    // is missing or empty.
    if (const char* topLeft = sheet.GetTopLeftText(); topLeft && *topLeft) {
        stream.BeginRecord(kRecordTopLeftHeading);
        stream.WriteShortString(topLeft);
        stream.WriteCurrentRecord(file);
    }
    // The heading lists are reached through a sheet that is not const, but they are bound to const
    // references here and only read.
    auto& mutableSheet = const_cast<CSSSheet&>(sheet);
    const struct {
        uint16_t type;
        const StringList& list;
    } lists[] = {{kRecordRowHeading, mutableSheet.RowTexts()},
                 {kRecordColumnHeading, mutableSheet.ColumnTexts()}};
    for (const auto& entry : lists) {
        // Each record carries its row or column number, so the reader does not depend on their
        // order and entries without a text can be left out. An empty text that is present still
        // gets its record.
        for (int i = entry.list.GetSize() - 1; i >= 0; --i) {
            const char* text = entry.list.GetAt(i);
            if (!text)
                continue;
            stream.BeginRecord(entry.type);
            stream.WriteU16(static_cast<uint16_t>(i));
            stream.WriteShortString(text);
            stream.WriteCurrentRecord(file);
        }
    }
}

void WriteObjectNameRecord(RecordStream& stream, CSSFile& file, const char* name) {
    // An object without a name gets no record; its absence is what says so.
    if (!name || !*name)
        return;
    stream.BeginRecord(kRecordObjectName);
    stream.WriteShortString(name);
    stream.WriteCurrentRecord(file);
}
