//===- fileio/workbook_writer.cpp - Workbooks as Excel 5 records -----------===//
//
// Records are built in the stream's body and written with one write each; the
// stream refuses a body past its 2080 bytes and a type a compact header cannot
// carry, so the writer never makes a record its own reader refuses. Texts whose
// length travels in one byte are cut to 255 bytes (an encoded link to 254, since its
// kind byte counts) on a character boundary for the same reason.
//
//===----------------------------------------------------------------------===//

#include "fileio/workbook_writer.h"

#include "fileio/excel5_reader.h"
#include "fileio/font_writing.h"
#include "fileio/record_stream.h"
#include "fileio/settings_records.h"
#include "foundation/files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/model_view.h"
#include "model/view_settings.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/number_format.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "values/compiled_formula.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Record types the writer writes itself (the settings records have theirs).
constexpr uint16_t kRecordObject = 0x005D;
constexpr uint16_t kRecordDimensions = 0x0200;
constexpr uint16_t kRecordCalcCount = 0x000C;
constexpr uint16_t kRecordCalcMode = 0x000D;
constexpr uint16_t kRecordPrecision = 0x000E;
constexpr uint16_t kRecordRefMode = 0x000F;
constexpr uint16_t kRecordDelta = 0x0010;
constexpr uint16_t kRecordIteration = 0x0011;
constexpr uint16_t kRecordProtect = 0x0012;
constexpr uint16_t kRecordPassword = 0x0013;
constexpr uint16_t kRecordExternCount = 0x0016;
constexpr uint16_t kRecordExternSheet = 0x0017;
constexpr uint16_t kRecordName = 0x0018;
constexpr uint16_t kRecordWindowProtect = 0x0019;
constexpr uint16_t kRecord1904 = 0x0022;
constexpr uint16_t kRecordExternName = 0x0023;
constexpr uint16_t kRecordFont = 0x0031;
constexpr uint16_t kRecordCodePage = 0x0042;
constexpr uint16_t kRecordDefColWidth = 0x0055;
constexpr uint16_t kRecordWriteAccess = 0x005C;
constexpr uint16_t kRecordSaveRecalc = 0x005F;
constexpr uint16_t kRecordColInfo = 0x007D;
constexpr uint16_t kRecordCountry = 0x008C;
constexpr uint16_t kRecordBoundSheet = 0x0085;
constexpr uint16_t kRecordPalette = 0x0092;
constexpr uint16_t kRecordMulRk = 0x00BD;
constexpr uint16_t kRecordMulBlank = 0x00BE;
constexpr uint16_t kRecordXf = 0x00E0;
constexpr uint16_t kRecordBlank = 0x0201;
constexpr uint16_t kRecordNumber = 0x0203;
constexpr uint16_t kRecordLabel = 0x0204;
constexpr uint16_t kRecordBoolErr = 0x0205;
constexpr uint16_t kRecordBoolErrCompact = 0x0005;
constexpr uint16_t kRecordFormula = 0x0006;
constexpr uint16_t kRecordString = 0x0207;
constexpr uint16_t kRecordRow = 0x0208;
constexpr uint16_t kRecordRk = 0x027E;
constexpr uint16_t kRecordStyle = 0x0293;
constexpr uint16_t kRecordFormat = 0x041E;

constexpr uint16_t kBofVersion = 0x0500;
constexpr uint16_t kBofGlobals = 0x0005;
constexpr uint16_t kBofSheet = 0x0010;
constexpr uint16_t kBofBuild = 0x096C;
constexpr uint16_t kBofYear = 0x07C9;

/// The built-in formats every file lists, in this order, before the user's.
constexpr uint16_t kListedBuiltinFormats[] = {5, 6, 7, 8, 42, 41, 44, 43, 23, 24, 25, 26};
// User formats start at this table index. WriteFormats walks from here to the end of the table and
// writes each format under its own index, so a user format keeps its number in the file.
constexpr int kFirstUserFormat = 64;
using font_writing::kSkippedFontSlot;
/// A name's length byte, a link's length byte less its kind byte.
constexpr size_t kMaxShortText = 255;
constexpr size_t kMaxLinkText = 254;

/// Link kinds whose length byte counts the kind byte too.
bool LinkLengthCountsKind(uint32_t kind) {
    // WriteExternSheets uses this answer twice, for the cut limit and for the length byte, and the
    // two must agree. A 300-byte text of single-byte characters goes out as 254 bytes with length
    // 255 for kind 1, and as 255 bytes with length 255 for kind 0.
    return kind == 1 || kind == 2 || kind == 4;
}

// Turns a null text pointer into "", because callers build a std::string from the result or pass
// it on to be read as a string.
const char* TextOf(const CSSString& text) {
    return text.GetText() ? text.GetText() : "";
}

/// The whole state of one write.
class BookWriter {
public:
    // Only a native file of a book with kBookCompressedFiles set asks the stream for TRUE here.
    // Every other file type gets FALSE whatever the book's flags say.
    BookWriter(CSSBook& book, ModelView* view, CSSFile& file, int32_t fileType)
        : m_book(book), m_view(view), m_file(file), m_native(fileType == SSFileZentab3),
          m_stream(&book, m_native && (book.GetFlags() & kBookCompressedFiles) ? TRUE : FALSE) {}

    void Write();

private:
    // Begin and End bracket one record: fields gather in the stream's body and reach the file at
    // End. A record begun but not ended is never written, which WriteObjects relies on.
    void Begin(uint16_t type) { m_stream.BeginRecord(type); }
    void End() { m_stream.WriteCurrentRecord(m_file); }
    // Begins and ends a record of its own, so it must not be called while another record is being
    // built.
    void WriteU16Record(uint16_t type, uint16_t value) {
        Begin(type);
        m_stream.WriteU16(value);
        End();
    }
    void WriteBof(uint16_t substream);
    void WriteEof();

    // The globals.
    void WriteNames();
    void WriteFonts();
    void WriteFormats();
    void WriteCellFormats();
    void WriteCellFormat(const CellFormatRecord& format);
    void WritePalette();
    void WriteBoundSheets();
    void PatchSheetOffsets();

    // A sheet.
    const BookWindowInfo& WindowInfo() const;
    const SheetViewSettings& SettingsOf(const CSSSheet& sheet) const;
    void WriteSheet(CSSSheet& sheet);
    void WritePageSetup(const CSSSheet& sheet);
    void WriteCalculationSettings();
    void WriteCells(const CSSSheet& sheet);
    void WriteRowCells(int row, const CSSRow& cells);
    int WriteBlankRun(int row, const CSSRow& cells, int column);
    int WriteNumberRun(int row, const CSSRow& cells, int column);
    void WriteFormulaCell(int row, int column, const FormulaCell& cell);
    void WriteObjects(CSSSheet& sheet);

    CSSBook& m_book;
    // May be null, or show another book or sheet. WindowInfo and SettingsOf check for both, so go
    // through them rather than reading the view directly.
    ModelView* m_view;
    CSSFile& m_file;
    // Must stay declared before m_stream: members are initialised in declaration order, and the
    // stream's constructor argument reads this flag.
    bool m_native;
    RecordStream m_stream;
    /// Per sheet: where its BOUNDSHEET record and its BOF lie in the file.
    std::vector<uint32_t> m_boundSheetAt;
    // Parallel to m_boundSheetAt and indexed by sheet number. WriteBoundSheets fills the other
    // list, Write fills this one as the sheets go out, and PatchSheetOffsets joins the two.
    std::vector<uint32_t> m_bofAt;
};

void BookWriter::WriteBof(uint16_t substream) {
    Begin(kRecordBof);
    m_stream.WriteU16(kBofVersion);
    m_stream.WriteU16(substream);
    // A compact BOF is only its first four bytes.
    if (!m_stream.IsCompact()) {
        m_stream.WriteU16(kBofBuild);
        m_stream.WriteU16(kBofYear);
    }
    End();
}

// The record has an empty body. It closes the substream that WriteBof opened, so each WriteBof
// needs one matching call.
void BookWriter::WriteEof() {
    Begin(kRecordEof);
    End();
}

// Writes the globals substream first, then one substream per sheet. The globals list the sheets
// before their positions exist, so the BOUNDSHEET records carry zeros until the last step goes
// back and fills them in.
void BookWriter::Write() {
    // Runs before the first record, so that everything written below describes the book in the
    // state this call leaves it.
    m_book.PrepareForSave();
    WriteBof(kBofGlobals);
    if (m_native) {
        WriteNativeMarkRecord(m_stream, m_file);
    } else {
        // The record keeps its 32 bytes without naming a user: a name length of 0 followed by 31
        // spaces of padding.
        Begin(kRecordWriteAccess);
        m_stream.WriteU8(0);
        for (int i = 0; i < 31; ++i)
            m_stream.WriteU8(' ');
        End();
        // Texts are written as the bytes they have in memory, without conversion, so the file has
        // to name the ANSI code page they are to be read with.
        WriteU16Record(kRecordCodePage, static_cast<uint16_t>(::GetACP()));
    }
    WriteExternSheets(m_stream, m_file, m_book.ExternLinks());
    WriteNames();
    const BookWindowInfo& window = WindowInfo();
    if (m_native) {
        WriteBookOptionsRecord(m_stream, m_file, m_book, window);
    } else {
        // Standard files get both records with zero, meaning no window protection and no password.
        WriteU16Record(kRecordWindowProtect, 0);
        WriteU16Record(kRecordPassword, 0);
    }
    WriteWindow1Record(m_stream, m_file, window);
    // Zero says that dates count from 1900, not from 1904.
    if (!m_native)
        WriteU16Record(kRecord1904, 0);
    WriteU16Record(kRecordPrecision, m_book.KeepsFullPrecision() ? 1 : 0);
    // Fonts and number formats go ahead of the cell formats, because each XF record refers to them
    // by index.
    WriteFonts();
    WriteFormats();
    // Validation rules and string items exist in native files only. They also precede the XF
    // records, whose native form ends with a validation rule index and a format text index.
    if (m_native) {
        WriteValidationRuleRecords(m_stream, m_file, m_book);
        WriteStringItemRecords(m_stream, m_file, m_book);
    }
    WriteCellFormats();
    if (!m_native)
        WriteStyleRecords(m_stream, m_file);
    WritePalette();
    WriteBoundSheets();
    WriteEof();
    m_bofAt.assign(size_t(m_book.GetSheetCount()), 0);
    for (int i = 0; i < m_book.GetSheetCount(); ++i) {
        // Taken before the BOF is written, so it is the offset of the BOF's own header, the value
        // the sheet's BOUNDSHEET record needs.
        m_bofAt[size_t(i)] = m_file.GetPosition();
        WriteBof(kBofSheet);
        WriteSheet(*m_book.GetSheet(i));
        WriteEof();
    }
    // A compact BOUNDSHEET record has no offset field, so there is nothing to go back for.
    // Patching one would overwrite other bytes.
    if (!m_stream.IsCompact())
        PatchSheetOffsets();
}

//===-- The globals ------------------------------------------------------------===//

void BookWriter::WriteNames() {
    // Names are numbered from 1, not 0, and the count itself is a valid number. A number without a
    // name writes no record.
    for (int number = 1; number <= m_book.GetNameCount(); ++number) {
        const CSSName* name = m_book.NameAt(number);
        if (name == nullptr)
            continue;
        const uint16_t flags = name->GetFlags();
        // Packs two six-bit groups side by side: bits 0 to 5 stay, and bits 8 to 13 move down to 6
        // to 11. Flags 0x0120 become 0x20 | 0x40 = 0x60. Bit 7 falls out here and returns as
        // 0x8000 in native files only.
        uint16_t options = static_cast<uint16_t>((flags & 0x3F) | (((flags >> 8) & 0x3F) << 6));
        if (m_native && (flags & 0x80))
            options |= 0x8000;
        const char* text = name->GetText();
        const size_t length = FittingLength(text, kMaxShortText);
        const CompiledFormula* formula = name->Formula();
        Begin(kRecordName);
        m_stream.WriteU16(options);
        m_stream.WriteU8(name->GetKey());
        m_stream.WriteU8(static_cast<uint8_t>(length));
        // Both lengths stand ahead of the variable part, where the name's text comes first and the
        // formula's tokens follow without a separator. A reader finds the tokens by skipping the
        // name length, so text and length must come from the same cut. Without a formula the
        // length is 0 and no tokens follow.
        m_stream.WriteU16(formula ? formula->Length() : 0);
        for (int zero = 0; zero < 8; ++zero)
            m_stream.WriteU8(0);
        m_stream.WriteBytes(text, length);
        if (formula)
            m_stream.WriteBytes(formula->Tokens(), formula->Length());
        End();
    }
}

void BookWriter::WriteFonts() {
    font_writing::ForEachWrittenFont(m_book.Fonts(), [&](const FontRecord& font) {
        // Bit 0 repeats the weight's boldness, as Excel writes it; readers such as
        // xlrd take boldness from it.
        uint16_t options = font_writing::SharedFontOptions(font);
        if (font.IsBold())
            options |= 0x0001;
        // 0 is the automatic colour; the other fixed colours keep their numbers
        // where the file has them (white is 1), so they read back.
        const uint16_t color = font.GetColor();
        const uint16_t fileColor = color == 0   ? 0x7FFF
                                   : color == 1 ? 1
                                                : static_cast<uint16_t>(m_stream.ColorToFile(color, 0x7FFF));
        Begin(kRecordFont);
        m_stream.WriteU16(font.GetHeight());
        m_stream.WriteU16(options);
        m_stream.WriteU16(fileColor);
        // The weight takes one of two values, and it comes from the same IsBold answer as bit 0 of
        // the options, so the two never disagree.
        m_stream.WriteU16(font.IsBold() ? 700 : 400);
        m_stream.WriteU16(0);
        m_stream.WriteU8(font.IsUnderline() ? 1 : 0);
        m_stream.WriteU8(0);
        m_stream.WriteU8(font.GetCharSet());
        m_stream.WriteU8(0);
        m_stream.WriteShortString(font.GetFace());
        End();
    });
}

// Each FORMAT record carries its table index, so skipping an empty or placeholder slot doesn't
// renumber the others. The built-in formats go in their fixed list order, then the user's in index
// order.
void BookWriter::WriteFormats() {
    const CSSObTable& formats = m_book.NumberFormats();
    auto writeFormat = [&](int index) {
        const auto* format = static_cast<const NumberFormatRecord*>(formats.RecordAt(index));
        if (format == nullptr)
            return;
        // A stand-in the reader made for a slot its file left empty is no format of
        // the book's own.
        const auto* entry = dynamic_cast<const NumberFormatEntry*>(format);
        // Only a NumberFormatEntry has the flag word. A record of another class makes the cast
        // null and is written like any other format.
        if (entry != nullptr && (entry->GetFlagWord() & kNumberFormatPlaceholder))
            return;
        Begin(kRecordFormat);
        m_stream.WriteU16(static_cast<uint16_t>(index));
        m_stream.WriteShortString(format->ToText(2));
        End();
    };
    for (const uint16_t index : kListedBuiltinFormats)
        writeFormat(index);
    for (int index = kFirstUserFormat; index < formats.GetSize(); ++index)
        writeFormat(index);
}

void BookWriter::WriteCellFormats() {
    const CSSObTable& formats = m_book.CellFormats();
    // An XF record carries no number of its own: its place in the file is its index. Every slot
    // therefore has to produce exactly one record, in table order, unlike the number formats,
    // which may be skipped.
    for (int i = 0; i < formats.GetSize(); ++i) {
        const auto* format = static_cast<const CellFormatRecord*>(formats.RecordAt(i));
        if (format != nullptr) {
            WriteCellFormat(*format);
        } else {
            // A gap keeps the numbers of the formats after it.
            const CellFormatRecord standard;
            WriteCellFormat(standard);
        }
    }
}

// Packs a format into eight 16-bit words, or ten in a native file. Each field is masked to its
// width before it is shifted, so an out-of-range value can't spill into its neighbour.
void BookWriter::WriteCellFormat(const CellFormatRecord& format) {
    // Takes the text prefix flag and bit 3 out of the word, so neither reaches the file. The other
    // protection bits pass unchanged.
    const uint16_t protection =
        static_cast<uint16_t>((format.GetProtectionWord() & ~kCellFormatTextPrefix) & 0xFFF7);
    // Horizontal alignment takes bits 0 to 2, wrapping bit 3, vertical alignment bits 4 to 6 and
    // orientation bits 8 and 9, with the defined-group flags shifted above them. Horizontal 2,
    // wrapped, vertical 1 gives 0x02 | 0x08 | 0x10 = 0x1A before the group flags.
    const uint16_t alignment = static_cast<uint16_t>(
        (format.GetHorizontalAlignment() & 7) | (format.IsWrapped() ? 0x0008 : 0) |
        ((format.GetVerticalAlignment() & 7) << 4) | ((format.GetOrientation() & 3) << 8) |
        ((format.GetAlignmentFlags() & kCellFormatDefinedGroups) << 9));
    // The automatic foreground is 64; a solid white fill (palette 1) is 65, not the
    // automatic colour that ColorToFile would make of a fixed colour.
    const uint16_t foreground = format.GetPatternForeground();
    const int fileForeground = foreground == 1 ? 65 : m_stream.ColorToFile(foreground, 64);
    // The background takes seven bits: the fixed colours 0 to 7 go as the system colours
    // 64 to 71 (palette 1, white, is 65: the automatic background); a palette colour of 8
    // or more goes as itself, which peers read as that palette entry.
    const int background = m_stream.ColorToFile(format.GetPatternBackground(), 1);
    const int fileBackground = background < 8 ? background | 64 : background;
    const CellBorder& border = format.Border();
    auto lineColor = [&](int side) {
        // Tells the stream whether the side has a line at all, then keeps seven bits, the width of
        // every line colour field below.
        return m_stream.ColorToFileIfSet(border.styles[side] != 0, border.colors[side]) & 0x7F;
    };
    // Files have no font 4 (the built-in font of that slot is the book's own), and a
    // reader takes an XF's font 4 for font 0: written so at once, a book writes the
    // same bytes again after it was read.
    const uint16_t font = format.GetFontIndex() == kSkippedFontSlot ? 0 : format.GetFontIndex();
    Begin(kRecordXf);
    m_stream.WriteU16(font);
    m_stream.WriteU16(format.GetNumberFormatIndex());
    m_stream.WriteU16(protection);
    m_stream.WriteU16(alignment);
    // Foreground in bits 0 to 6, background in bits 7 to 13. The automatic pair 64 and 65 gives
    // 0x40 | 0x2080 = 0x20C0.
    m_stream.WriteU16(static_cast<uint16_t>((fileForeground & 0x7F) | ((fileBackground & 0x7F) << 7)));
    // Pattern in bits 0 to 5, the bottom line's style in 6 to 8 and its colour in 9 to 15. Pattern
    // 1 with line style 1 in colour 64 gives 0x01 | 0x40 | 0x8000 = 0x8041.
    m_stream.WriteU16(static_cast<uint16_t>((format.GetPattern() & 0x3F) |
                                            ((border.styles[kBorderBottom] & 7) << 6) |
                                            (lineColor(kBorderBottom) << 9)));
    // Three styles of three bits each, top, left and right, and then the top line's colour from
    // bit 9. The left and right colours no longer fit and share the next word.
    m_stream.WriteU16(
        static_cast<uint16_t>((border.styles[kBorderTop] & 7) | ((border.styles[kBorderLeft] & 7) << 3) |
                              ((border.styles[kBorderRight] & 7) << 6) | (lineColor(kBorderTop) << 9)));
    m_stream.WriteU16(static_cast<uint16_t>(lineColor(kBorderLeft) | (lineColor(kBorderRight) << 7)));
    if (m_native) {
        // These two words lengthen the record from 16 to 20 bytes, in native files only.
        m_stream.WriteU16(format.GetValidationRuleIndex());
        m_stream.WriteU16(format.GetFormatTextIndex());
    }
    End();
}

// A palette record is written only when a user colour differs from the built-in palette. The fixed
// colours below kFirstUserColor are neither compared nor written, so the file's first entry is
// kFirstUserColor.
void BookWriter::WritePalette() {
    const CSSPalette* palette = m_book.GetPalette();
    if (palette == nullptr)
        return;
    PALETTEENTRY entries[kPaletteSize];
    palette->GetEntries(entries);
    const PALETTEENTRY(&builtin)[kPaletteSize] = BuiltinPaletteEntries();
    bool differs = false;
    // Compares whole entries, including the flags byte, and stops at the first difference.
    for (int i = kFirstUserColor; i < kPaletteSize && !differs; ++i)
        differs = std::memcmp(&entries[i], &builtin[i], sizeof entries[i]) != 0;
    if (!differs)
        return;
    Begin(kRecordPalette);
    // The count must match the loop below, which writes four bytes for each colour: red, green,
    // blue and a zero.
    m_stream.WriteU16(kPaletteSize - kFirstUserColor);
    for (int i = kFirstUserColor; i < kPaletteSize; ++i) {
        m_stream.WriteU8(entries[i].peRed);
        m_stream.WriteU8(entries[i].peGreen);
        m_stream.WriteU8(entries[i].peBlue);
        m_stream.WriteU8(0);
    }
    End();
}

void BookWriter::WriteBoundSheets() {
    m_boundSheetAt.assign(size_t(m_book.GetSheetCount()), 0);
    for (int i = 0; i < m_book.GetSheetCount(); ++i) {
        const CSSSheet& sheet = *m_book.GetSheet(i);
        // The record reaches the file only at End, so the position here is where its header will
        // start. PatchSheetOffsets adds the header's size to it.
        m_boundSheetAt[size_t(i)] = m_file.GetPosition();
        Begin(kRecordBoundSheet);
        // The offset must remain the first field of the body, since PatchSheetOffsets looks for it
        // directly after the header.
        if (!m_stream.IsCompact())
            m_stream.WriteU32(0); // the sheet's offset, patched once it is known
        // The sheet-type bits of the file the sheet came from (a hidden sheet stays
        // hidden) in the high byte.
        m_stream.WriteU16(static_cast<uint16_t>(sheet.GetStoredTypeBits() << 8));
        m_stream.WriteShortString(TextOf(sheet.GetName()));
        End();
    }
}

// Goes back to every BOUNDSHEET record and replaces its zero offset with the position of the
// sheet's BOF. It needs both position lists complete, so it can run only after the last sheet is
// written.
void BookWriter::PatchSheetOffsets() {
    constexpr int32_t kFromStart = 0;
    constexpr uint32_t kPlainHeaderSize = 4;
    for (size_t i = 0; i < m_bofAt.size(); ++i) {
        // A record that starts at 0x0200 has its offset field at 0x0204, after the four header
        // bytes.
        m_file.Seek(static_cast<int32_t>(m_boundSheetAt[i] + kPlainHeaderSize), kFromStart);
        // The offset is laid out low byte first, as the file wants it: 0x00012345 becomes 45 23 01
        // 00.
        const uint8_t offset[4] = {static_cast<uint8_t>(m_bofAt[i]), static_cast<uint8_t>(m_bofAt[i] >> 8),
                                   static_cast<uint8_t>(m_bofAt[i] >> 16),
                                   static_cast<uint8_t>(m_bofAt[i] >> 24)};
        m_file.Write(offset, sizeof offset);
    }
    constexpr int32_t kFromEnd = 2;
    // The last patch leaves the position inside the globals. Returning to the end keeps a later
    // write from landing there.
    m_file.Seek(0, kFromEnd);
}

//===-- A sheet ----------------------------------------------------------------===//

void BookWriter::WriteSheet(CSSSheet& sheet) {
    // These settings belong to the book, yet each sheet's substream repeats them, so all sheets in
    // a file carry the same values.
    WriteCalculationSettings();
    WritePageSetup(sheet);
    if (!m_native)
        WriteU16Record(kRecordProtect, sheet.IsProtected() ? 1 : 0);
    // The same routine as for the book's links in Write, here with the links the sheet itself
    // holds.
    WriteExternSheets(m_stream, m_file, sheet.ExternLinks());
    if (!m_native)
        WriteU16Record(kRecordDefColWidth, 8);
    WriteDimensionsRecord(m_stream, m_file, sheet);
    // Fetched once and handed to the options, limits, selection, window, pane and scale records,
    // so they all describe the same view state.
    const SheetViewSettings& settings = SettingsOf(sheet);
    if (m_native) {
        WriteSheetOptionsRecord(m_stream, m_file, sheet, settings);
        WriteSheetLimitsRecord(m_stream, m_file, settings);
        WriteHeadingFormatsRecord(m_stream, m_file, sheet);
        WriteHeadingTextRecords(m_stream, m_file, sheet);
    }
    WriteColumnInfoRecords(m_stream, m_file, sheet);
    // All ROW records go out before the first cell record. A row's format and height therefore
    // stand in the file ahead of its cells.
    WriteRowRecords(m_stream, m_file, sheet, m_native);
    WriteCells(sheet);
    WriteObjects(sheet);
    WriteSelectionRecord(m_stream, m_file, settings);
    // Whether the sheet is selected is kept in the book's window settings, not in the sheet's own,
    // so it is passed separately.
    WriteWindow2Record(m_stream, m_file, settings, WindowInfo().IsSheetSelected(sheet.GetIndex()));
    WritePaneRecord(m_stream, m_file, settings);
    WriteSclRecord(m_stream, m_file, settings);
    if (!m_native)
        WriteGcwRecord(m_stream, m_file, sheet);
    WriteStandardWidthRecord(m_stream, m_file, sheet, m_native, nullptr);
}

void BookWriter::WriteObjects(CSSSheet& sheet) {
    // Counts the objects written, not those visited. It grows only after End, so an object that is
    // skipped or has no record leaves no gap in the numbers.
    uint32_t number = 0;
    for (GraphicObject* object = sheet.Objects().GetHead(); object; object = object->GetNext()) {
        // Objects without a standard record go into native files only.
        const bool standard = object->IsStandardObject() != FALSE;
        if (!standard && !m_native)
            continue;
        Begin(standard ? kRecordObject : uint16_t(kRecordNativeObject));
        // The number is the first field of the body, and the object's WriteRecord continues the
        // same record after it. It is written before it is known whether the object has a record
        // at all.
        m_stream.WriteU32(number + 1);
        // An object without a record leaves the one begun unwritten.
        if (!object->WriteRecord(m_file, m_native ? 5 : 4, m_stream))
            continue;
        End();
        ++number;
        // The name record must directly follow its object's record, because it holds no object
        // number here to tie it to one.
        if (m_native)
            WriteObjectNameRecord(m_stream, m_file, object->GetName());
    }
}

void BookWriter::WritePageSetup(const CSSSheet& sheet) {
    WritePrintHeadersRecord(m_stream, m_file, sheet);
    WritePrintGridlinesRecord(m_stream, m_file, sheet);
    WriteDefaultRowHeightRecord(m_stream, m_file, sheet);
    Begin(kRecordCountry);
    m_stream.WriteU16(1);
    // Reads the country code from the user's regional settings, with 1 when the entry is missing.
    m_stream.WriteU16(static_cast<uint16_t>(::GetProfileIntA("Intl", "iCountry", 1)));
    End();
    WriteWsBoolRecord(m_stream, m_file, sheet);
    WritePageBreakRecords(m_stream, m_file, sheet);
    WriteHeaderFooterRecords(m_stream, m_file, sheet);
    WriteCenterRecords(m_stream, m_file, sheet);
    WriteMarginRecords(m_stream, m_file, sheet);
    WritePrinterSetupRecord(m_stream, m_file, sheet);
    WriteSetupRecord(m_stream, m_file, sheet);
}

// Every record built from window settings asks here, so a file never mixes the view's settings
// with the book's. A view of another book is ignored.
const BookWindowInfo& BookWriter::WindowInfo() const {
    // A view of this book holds newer window settings than the book's copy.
    if (m_view != nullptr && m_view->GetBook() == &m_book)
        return m_view->GetWindowInfo();
    return m_book.GetWindowInfo();
}

// The view holds live settings for the one sheet it shows. All other sheets use the settings
// stored with them.
const SheetViewSettings& BookWriter::SettingsOf(const CSSSheet& sheet) const {
    if (m_view != nullptr && m_view->GetSheet() == &sheet)
        return m_view->GetSettings();
    return sheet.ViewSettings();
}

void BookWriter::WriteCalculationSettings() {
    const uint16_t flags = m_book.GetFlags();
    // 1 is automatic recalculation, 0 manual.
    WriteU16Record(kRecordCalcMode, (flags & kBookAutoRecalc) ? 1 : 0);
    WriteU16Record(kRecordCalcCount, m_book.GetMaxIterations());
    // 1 selects A1 references rather than R1C1.
    if (!m_native)
        WriteU16Record(kRecordRefMode, 1);
    WriteU16Record(kRecordIteration, (flags & kBookIteration) ? 1 : 0);
    Begin(kRecordDelta);
    m_stream.WriteDouble(m_book.GetMaxChange());
    End();
    WriteU16Record(kRecordSaveRecalc, (flags & kBookRecalcBeforeSave) ? 1 : 0);
}

/// A segment that says nothing the list's default does not.
bool IsPlainDefault(const SpanSegment& segment) {
    // The row and column writers leave out segments that pass this test. All conditions must hold:
    // a column of default width with a format of its own still needs a record, or its format would
    // be lost.
    return segment.FollowsDefault() && segment.format == kDefaultCellFormat &&
           (segment.flags & (kSpanHidden | kSpanOutlineMask | kSpanCollapsed)) == 0;
}

void BookWriter::WriteCells(const CSSSheet& sheet) {
    // Rows go out in ascending order, and WriteRowCells keeps the columns ascending within each. A
    // row without a row object writes nothing.
    for (int row = 0; row < sheet.GetSize(); ++row) {
        if (const CSSRow* cells = sheet.RowAt(row))
            WriteRowCells(row, *cells);
    }
}

/// Whether the cell at `column` is a constant whose value passes `test`.
template <class Test>
bool IsConstantWhere(const CSSRow& cells, int column, Test&& test) {
    // The run writers ask about last + 1, which can lie one past the row's last cell, so CellAt
    // has to answer null there for a run to end. Formula cells fail even when their value would
    // pass, since a run record has no room for a formula.
    const ValueCell* cell = cells.CellAt(column);
    return cell != nullptr && !cell->IsFormula() && test(*cell);
}

bool IsBlankCell(const ValueCell& cell) {
    return cell.Value().IsBlank();
}

// Encodes the number only to learn whether it can be encoded. WriteNumberRun relies on this being
// the same ToRK test that it uses itself.
bool IsRkNumber(const ValueCell& cell) {
    uint32_t rk = 0;
    return cell.Value().IsNumber() && cell.Value().ToRK(rk);
}

void BookWriter::WriteRowCells(int row, const CSSRow& cells) {
    // The loop header doesn't advance the column. Each branch does, and the run writers return the
    // column after their run, so a new branch that forgets to would loop forever.
    for (int column = 0; column < cells.GetSize();) {
        const ValueCell* cell = cells.CellAt(column);
        if (cell == nullptr) {
            ++column;
            continue;
        }
        const uint16_t format = cell->GetFormatIndex();
        // Tested before the value, because a formula's result can be blank, a number, a logical,
        // an error or text. Any of the later branches would write the result and drop the formula.
        if (cell->IsFormula()) {
            WriteFormulaCell(row, column, static_cast<const FormulaCell&>(*cell));
            ++column;
            continue;
        }
        const CellValue& value = cell->Value();
        // A blank cell is not the same as a null one: it has a format worth keeping, so it gets a
        // record.
        if (value.IsBlank()) {
            column = WriteBlankRun(row, cells, column);
            continue;
        }
        if (value.IsNumber()) {
            column = WriteNumberRun(row, cells, column);
            continue;
        }
        if (value.IsLogical() || value.IsError()) {
            Begin(m_stream.IsCompact() ? kRecordBoolErrCompact : kRecordBoolErr);
            m_stream.WriteU16(static_cast<uint16_t>(row));
            m_stream.WriteU16(static_cast<uint16_t>(column));
            m_stream.WriteU16(format);
            m_stream.WriteU8(value.IsLogical() ? static_cast<uint8_t>(value.GetLogical() != 0)
                                               : value.ErrorToCode());
            // Tells the reader how to take the byte before it. TRUE is written as 1, 0, and an
            // error as its code followed by 1.
            m_stream.WriteU8(value.IsLogical() ? 0 : 1);
            End();
        } else {
            const char* text = value.TextPtr();
            // The text isn't cut here, as its length has two bytes. With 8 bytes of fields ahead
            // of it, 2072 bytes is the most that fits the stream's 2080-byte body.
            const size_t length = std::strlen(text);
            Begin(kRecordLabel);
            m_stream.WriteU16(static_cast<uint16_t>(row));
            m_stream.WriteU16(static_cast<uint16_t>(column));
            m_stream.WriteU16(format);
            m_stream.WriteU16(static_cast<uint16_t>(length));
            m_stream.WriteBytes(text, length);
            End();
        }
        ++column;
    }
}

// Gathers neighbouring blank cells into one record and returns the column after them. Blanks in
// columns 2 to 4 give a MULBLANK with first column 2, three formats and last column 4, and the
// result is 5. A lone blank gives a BLANK record with a single format.
int BookWriter::WriteBlankRun(int row, const CSSRow& cells, int column) {
    int last = column;
    while (IsConstantWhere(cells, last + 1, IsBlankCell))
        ++last;
    Begin(last == column ? kRecordBlank : kRecordMulBlank);
    m_stream.WriteU16(static_cast<uint16_t>(row));
    m_stream.WriteU16(static_cast<uint16_t>(column));
    for (int c = column; c <= last; ++c)
        m_stream.WriteU16(cells.CellAt(c)->GetFormatIndex());
    // Only the multiple form ends with its last column, from which a reader knows how many formats
    // came before.
    if (last != column)
        m_stream.WriteU16(static_cast<uint16_t>(last));
    End();
    return last + 1;
}

// Writes either one NUMBER record or a run of RK values, and returns the column after what it
// wrote. If columns 0 and 1 fit the RK form and column 2 doesn't, the first call writes a MULRK
// for 0 and 1 and returns 2, and the next call writes column 2 as a full double.
int BookWriter::WriteNumberRun(int row, const CSSRow& cells, int column) {
    const ValueCell& cell = *cells.CellAt(column);
    uint32_t rk = 0;
    // RK packs a number into four bytes, which not every double survives. A value that can't be
    // packed keeps its eight bytes and never joins a run.
    if (!cell.Value().ToRK(rk)) {
        Begin(kRecordNumber);
        m_stream.WriteU16(static_cast<uint16_t>(row));
        m_stream.WriteU16(static_cast<uint16_t>(column));
        m_stream.WriteU16(cell.GetFormatIndex());
        m_stream.WriteDouble(cell.Value().GetNumber());
        End();
        return column + 1;
    }
    int last = column;
    while (IsConstantWhere(cells, last + 1, IsRkNumber))
        ++last;
    Begin(last == column ? kRecordRk : kRecordMulRk);
    m_stream.WriteU16(static_cast<uint16_t>(row));
    m_stream.WriteU16(static_cast<uint16_t>(column));
    for (int c = column; c <= last; ++c) {
        const ValueCell& member = *cells.CellAt(c);
        // The result needs no test: the first cell was checked above, and every later one passed
        // IsRkNumber to get into the run.
        member.Value().ToRK(rk);
        m_stream.WriteU16(member.GetFormatIndex());
        m_stream.WriteU32(rk);
    }
    if (last != column)
        m_stream.WriteU16(static_cast<uint16_t>(last));
    End();
    return last + 1;
}

// Writes the formula with its last result, so a reader can show the value without recalculating.
void BookWriter::WriteFormulaCell(int row, int column, const FormulaCell& cell) {
    uint8_t result[kFileResultSize];
    cell.ToFileResult(result);
    const CompiledFormula& formula = cell.Formula();
    Begin(kRecordFormula);
    m_stream.WriteU16(static_cast<uint16_t>(row));
    m_stream.WriteU16(static_cast<uint16_t>(column));
    m_stream.WriteU16(cell.GetFormatIndex());
    m_stream.WriteBytes(result, sizeof result);
    // Only the two low flag bits go into the file. Any others are dropped.
    m_stream.WriteU16(static_cast<uint16_t>(formula.Flags() & 0x03));
    m_stream.WriteU32(0);
    m_stream.WriteU16(formula.Length());
    m_stream.WriteBytes(formula.Tokens(), formula.Length());
    End();
    // The fixed-size result field can't hold a text, so a text result follows in a STRING record
    // of its own. It must come directly after the FORMULA record, since it names no cell.
    if (!cell.Value().IsText())
        return;
    const char* text = cell.Value().TextPtr();
    const size_t length = std::strlen(text);
    Begin(kRecordString);
    m_stream.WriteU16(static_cast<uint16_t>(length));
    m_stream.WriteBytes(text, length);
    End();
}

//===-- Links ------------------------------------------------------------------===//

/// One ROW record; in a native file a row of the default height says so.
void WriteRowRecord(RecordStream& stream, CSSFile& file, int row, const SpanSegment& segment,
                    const CSSRow* cells, bool native) {
    // The outline level fills the low bits, 0x0100 is set for every row, and the tests below add
    // one bit each. A hidden row of outline level 2 with a height set by hand gives 0x0102 | 0x20
    // | 0x40 = 0x0162.
    uint16_t options = static_cast<uint16_t>(segment.OutlineLevel() | 0x0100);
    if (segment.flags & kSpanCollapsed)
        options |= 0x0010;
    if (segment.IsHidden())
        options |= 0x0020;
    if (!segment.IsAutoSize())
        options |= 0x0040;
    if (segment.format != kDefaultCellFormat)
        options |= 0x0080;
    uint16_t height = segment.size;
    // The top bit marks a default height while the height itself stays in the lower bits: 255
    // becomes 0x80FF.
    if (native && segment.FollowsDefault())
        height |= 0x8000;
    // A negative first index becomes 0, as does a row without a row object, so the unsigned field
    // never holds a wrapped value.
    const int first = cells ? std::max(cells->FirstUsedIndex(), 0) : 0;
    stream.BeginRecord(kRecordRow);
    stream.WriteU16(static_cast<uint16_t>(row));
    stream.WriteU16(static_cast<uint16_t>(first));
    // The end column is exclusive: it is one past the row's last cell.
    stream.WriteU16(cells ? static_cast<uint16_t>(cells->GetSize()) : 0);
    stream.WriteU16(height);
    stream.WriteU32(0);
    stream.WriteU16(options);
    stream.WriteU16(segment.format);
    stream.WriteCurrentRecord(file);
}

} // namespace

/// The bytes of `text` that fit `maxBytes`, cut after the last whole character.
size_t FittingLength(const char* text, size_t maxBytes) {
    // Expects a non-null text ended by a NUL. With a limit of 255, a two-byte character that
    // begins after 254 bytes would end at 256, so the result is 254 and the character isn't split.
    const char* p = text;
    while (*p) {
        const char* next = CSSCharNext(p);
        if (size_t(next - text) > maxBytes)
            break;
        p = next;
    }
    return size_t(p - text);
}

/// The text of a kind 1 link encoded for the file: a drive as code 1 and its letter,
/// else a leading backslash as code 2; then "..\" as code 4, a backslash as code 3.
std::string EncodeLinkPath(const char* text) {
    // "C:\data\a.xls" becomes code 1, C, code 3, data, code 3, a.xls. "\data" becomes code 2 and
    // data, and an empty text stays empty.
    std::string encoded;
    const char* p = text;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        encoded += '\x01';
        encoded += p[0];
        // Skips the letter and the colon but not the backslash after them, which the loop then
        // encodes as code 3.
        p += 2;
    } else if (p[0] == '\\') {
        encoded += '\x02';
        ++p;
    }
    while (*p) {
        if (std::strncmp(p, "..\\", 3) == 0) {
            encoded += '\x04';
            p += 3;
            continue;
        }
        if (*p == '\\') {
            encoded += '\x03';
            ++p;
            continue;
        }
        // Copies whole characters. In a double-byte code page a trail byte can equal a backslash,
        // and stepping by single bytes would turn it into code 3.
        const char* next = CSSCharNext(p);
        encoded.append(p, next);
        p = next;
    }
    return encoded;
}

// Writes the number of links, then for each link an EXTERNSHEET record followed directly by that
// link's names. The names carry no link number here, so their position is what ties them to their
// link.
void WriteExternSheets(RecordStream& stream, CSSFile& file, const CSSObTable& links) {
    // Without links there are no records at all, not even a count of zero.
    if (links.GetSize() == 0)
        return;
    stream.BeginRecord(kRecordExternCount);
    stream.WriteU16(static_cast<uint16_t>(links.GetSize()));
    stream.WriteCurrentRecord(file);
    for (int i = 0; i < links.GetSize(); ++i) {
        const auto* link = static_cast<const ExternLink*>(links.RecordAt(i));
        // A missing link still writes a sheet record, with kind 0 and an empty text, so the count
        // holds and the links after it keep their positions.
        const uint32_t kind = link ? link->Kind() : 0;
        const char* display = link ? TextOf(link->DisplayText()) : "";
        // Only kind 1 holds a path to encode. The other kinds go out as their display text.
        const std::string text = kind == 1 ? EncodeLinkPath(display) : std::string(display);
        const bool countsKind = LinkLengthCountsKind(kind);
        // The encoded codes are single bytes, so cutting on a character boundary of
        // the code page keeps them whole too.
        const size_t length = FittingLength(text.c_str(), countsKind ? kMaxLinkText : kMaxShortText);
        stream.BeginRecord(kRecordExternSheet);
        // For a kind that counts its kind byte, a ten-byte text gives 11. The lower cut limit for
        // those kinds keeps the sum within one byte.
        stream.WriteU8(static_cast<uint8_t>(length + (countsKind ? 1 : 0)));
        stream.WriteU8(static_cast<uint8_t>(kind));
        stream.WriteBytes(text.data(), length);
        stream.WriteCurrentRecord(file);
        if (link == nullptr)
            continue;
        const CSSObTable& names = link->Names();
        for (int n = 0; n < names.GetSize(); ++n) {
            const auto* name = static_cast<const ExternName*>(names.RecordAt(n));
            if (name == nullptr)
                continue;
            stream.BeginRecord(kRecordExternName);
            stream.WriteU16(static_cast<uint16_t>(name->BuiltIn()));
            stream.WriteU32(0);
            stream.WriteShortString(name->Text());
            if (const CompiledFormula* definition = name->Definition()) {
                stream.WriteU16(definition->Length());
                stream.WriteBytes(definition->Tokens(), definition->Length());
            } else {
                // A name without a definition refers to #REF!.
                constexpr uint8_t kRefError[] = {0x1C, 0x17};
                stream.WriteU16(sizeof kRefError);
                stream.WriteBytes(kRefError, sizeof kRefError);
            }
            stream.WriteCurrentRecord(file);
        }
    }
}

void WriteStyleRecords(RecordStream& stream, CSSFile& file) {
    // A fixed list that takes nothing from the book. In the format word the top bit says built-in
    // style and the low bits number the XF record: 0x8010 is XF 16.
    struct Style {
        uint16_t format;
        uint8_t builtin;
    } constexpr styles[] = {{0x8010, 3}, {0x8011, 6}, {0x8012, 4}, {0x8013, 7}, {0x8000, 0}, {0x8014, 5}};
    for (const Style& style : styles) {
        stream.BeginRecord(kRecordStyle);
        stream.WriteU16(style.format);
        stream.WriteU8(style.builtin);
        stream.WriteU8(0xFF);
        stream.WriteCurrentRecord(file);
    }
}

void WriteDimensionsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    const CSSRange used = sheet.GetUsedRange();
    // A sheet without cells has an inverted used range: its dimensions are zeros.
    const bool empty = used.IsInvalid();
    stream.BeginRecord(kRecordDimensions);
    stream.WriteU16(empty ? 0 : static_cast<uint16_t>(used.firstRow));
    // The last row and column are written as exclusive ends: used rows 0 to 9 give 0 and 10.
    stream.WriteU16(empty ? 0 : static_cast<uint16_t>(used.lastRow + 1));
    stream.WriteU16(empty ? 0 : static_cast<uint16_t>(used.firstCol));
    stream.WriteU16(empty ? 0 : static_cast<uint16_t>(used.lastCol + 1));
    stream.WriteU16(0);
    stream.WriteCurrentRecord(file);
}

void WriteColumnInfoRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet) {
    // Each segment covers the columns first to last and becomes one record, however many columns
    // it spans. Plain segments are left out, and a reader gives their columns the defaults.
    for (const SpanSegment* segment = sheet.ColumnSizes().Head(); segment; segment = segment->next) {
        if (IsPlainDefault(*segment))
            continue;
        // Hidden is bit 0, the outline level starts at bit 8, and collapsed is 0x1000. A hidden
        // column of outline level 1 gives 0x0101.
        uint16_t options = segment->IsHidden() ? 0x0001 : 0;
        options |= static_cast<uint16_t>(segment->OutlineLevel() << 8);
        if (segment->flags & kSpanCollapsed)
            options |= 0x1000;
        stream.BeginRecord(kRecordColInfo);
        stream.WriteU16(static_cast<uint16_t>(segment->first));
        stream.WriteU16(static_cast<uint16_t>(segment->last));
        stream.WriteU16(segment->size);
        stream.WriteU16(segment->format);
        stream.WriteU16(options);
        stream.WriteU16(0);
        stream.WriteCurrentRecord(file);
    }
}

// Works in two passes: first the rows that can have cells, one by one, then the sized or formatted
// rows beyond them, by segment.
void WriteRowRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet, bool native) {
    const SpanList& sizes = sheet.RowSizes();
    const int rowCount = sheet.GetSize();
    for (int row = 0; row < rowCount; ++row) {
        const SpanSegment* segment = sizes.Find(row);
        if (segment == nullptr)
            continue;
        const CSSRow* cells = sheet.RowAt(row);
        // A row with a row object gets its record even when its segment is plain, since the record
        // also gives the extent of its cells.
        if (cells == nullptr && IsPlainDefault(*segment))
            continue;
        WriteRowRecord(stream, file, row, *segment, cells, native);
    }
    // Rows past the last row object have no cells, only what their segments say.
    for (const SpanSegment* segment = sizes.Head(); segment; segment = segment->next) {
        // Plain segments are skipped here too, so a default stretch running to the bottom of the
        // sheet doesn't cost a record for every row.
        if (IsPlainDefault(*segment) || segment->last < rowCount)
            continue;
        // A segment can straddle the boundary. With 10 row objects and a segment of rows 5 to 20,
        // the first pass has dealt with 5 to 9, so this one starts at 10 and no row is written
        // twice.
        for (int row = std::max<int>(segment->first, rowCount); row <= segment->last; ++row)
            WriteRowRecord(stream, file, row, *segment, nullptr, native);
    }
}

// Each call uses a fresh BookWriter, so no stream state or positions carry over between files. The
// file must be seekable and the workbook must start at its beginning, since the sheet offsets are
// positions in the file. `view` may be null.
void WriteExcel5Book(CSSBook& book, ModelView* view, CSSFile& file, int32_t fileType) {
    BookWriter(book, view, file, fileType).Write();
}
