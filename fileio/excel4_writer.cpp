//===- fileio/excel4_writer.cpp - One sheet as Excel 4 records ------------------===//
//
// The workbook's first sheet in the order Excel 4 writes a worksheet: the sheet's
// settings, fonts, page setup, links, number formats, names, cell formats, the rows
// and the cells, then the window. The native 2.x form (type 1) adds the private sheet
// records after the BOF. Records whose layout Excel 5 shares are written by the same
// code as there (settings_records.h, workbook_writer.h); every text that travels with
// a one-byte length is cut on a character boundary so that the reader takes it back.
//
//===----------------------------------------------------------------------===//

#include "fileio/excel4_sheets.h"

#include "fileio/excel4_formulas.h"
#include "fileio/font_writing.h"
#include "fileio/record_stream.h"
#include "fileio/settings_records.h"
#include "fileio/workbook_writer.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/model_view.h"
#include "model/number_format.h"
#include "model/object_list.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "values/compiled_formula.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Several of these differ from the Excel 5 types of the same name: FONT is 0x0231 here and 0x0031
// there, FORMULA is 0x0406 and 0x0006, XF is 0x0443 and 0x00E0. The bodies differ as well, so the
// two sets of constants cannot stand in for each other.
enum : uint16_t {
    kRecord4Bof = 0x0409,
    kRecord4Eof = 0x000A,
    kRecord4CalcCount = 0x000C,
    kRecord4CalcMode = 0x000D,
    kRecord4Precision = 0x000E,
    kRecord4RefMode = 0x000F,
    kRecord4Delta = 0x0010,
    kRecord4Iteration = 0x0011,
    kRecord4ExternCount = 0x0016,
    kRecord4ExternSheet = 0x0017,
    kRecord4Date1904 = 0x0022,
    kRecord4CodePage = 0x0042,
    kRecord4DefColWidth = 0x0055,
    kRecord4FormatCount = 0x0056,
    kRecord4WriteAccess = 0x005C,
    kRecord4Object = 0x005D,
    kRecord4Country = 0x008C,
    kRecord4Palette = 0x0092,
    kRecord4Blank = 0x0201,
    kRecord4Number = 0x0203,
    kRecord4Label = 0x0204,
    kRecord4BoolErr = 0x0205,
    kRecord4String = 0x0207,
    kRecord4Name = 0x0218,
    kRecord4ExternName = 0x0223,
    kRecord4DefaultRowHeight = 0x0225,
    kRecord4Font = 0x0231,
    kRecord4Formula = 0x0406,
    kRecord4Format = 0x041E,
    kRecord4Xf = 0x0443,
};

constexpr uint16_t kBofWorksheet = 0x0010;
/// What FORMATCOUNT says: the count of built-in formats.
constexpr uint16_t kBuiltinFormatCount = 64;
using font_writing::kSkippedFontSlot;
// The longest defined name WriteNames puts out, since the NAME record counts its text in a single
// byte.
constexpr size_t kMaxShortText = 255;
/// A link's text with its kind byte must fit the length byte.
constexpr size_t kMaxLinkText = 254;
/// The palette entries an Excel 4 file carries: 8 to 23.
constexpr int kFirstFileColor = 8;
// Eight plus sixteen ends at index 23, so a file colour index fits the five bits that
// WriteCellFormat gives each colour.
constexpr int kFileColorCount = 16;

/// Kinds of the EXTERNSHEET kind byte.
constexpr uint8_t kLinkSelf = 0;
constexpr uint8_t kLinkEncoded = 1;
// Written for link kinds 2 and 4. Like kLinkSelf it goes out without text, so the length byte is
// 1.
constexpr uint8_t kLinkOwnBook = 2;

// Turns a text that was never set into an empty string, so that EncodeLinkPath gets a terminated
// text in either case.
const char* TextOf(const CSSString& text) {
    return text.GetText() ? text.GetText() : "";
}

// Lives for one write. Each record is built in m_stream between Begin and End, and only End puts
// it into the file. Formula tokens are translated before Begin, because their length stands in the
// record ahead of them; CopyTranslated then appends the translated bytes. Another translation must
// not come between the two steps.
class Excel4Writer {
public:
    Excel4Writer(CSSBook& book, ModelView* view, CSSSheet& sheet, CSSFile& file, int32_t fileType)
        : m_book(book), m_view(view), m_sheet(sheet), m_file(file), m_native(fileType == SSFileZentab),
          m_stream(&book) {}

    void Write();

private:
    void Begin(uint16_t type) { m_stream.BeginRecord(type); }
    void End() { m_stream.WriteCurrentRecord(m_file); }
    // For the many settings records whose whole body is a single word.
    void WriteU16Record(uint16_t type, uint16_t value) {
        Begin(type);
        m_stream.WriteU16(value);
        End();
    }

    void PrepareLinks();
    void WritePrivateSheetRecords();
    void WriteSettings();
    void WriteFonts();
    void WritePageSetup();
    void WriteLinks();
    void WriteExternNames(const ExternLink& link);
    void WriteFormats();
    void WriteNames();
    void WriteCellFormats();
    void WriteCellFormat(const CellFormatRecord& format);
    void WriteCells();
    void WriteCell(int row, int column, const ValueCell& cell);
    void WriteFormulaCell(int row, int column, const FormulaCell& cell);
    void WriteObjects();
    void WriteWindow();
    void WritePalette();

    const BookWindowInfo& WindowInfo() const;
    const SheetViewSettings& Settings() const;

    CSSBook& m_book;
    ModelView* m_view;
    CSSSheet& m_sheet;
    CSSFile& m_file;
    bool m_native;
    Excel4RecordStream m_stream;
};

// The view's window settings count only when the view shows this very book. With no view, or one
// on another book, the settings stored in the book are written.
const BookWindowInfo& Excel4Writer::WindowInfo() const {
    if (m_view != nullptr && m_view->GetBook() == &m_book)
        return m_view->GetWindowInfo();
    return m_book.GetWindowInfo();
}

// Follows the same rule as WindowInfo, but by sheet: a view of the same book that shows another
// sheet must not lend its selection and options to this one.
const SheetViewSettings& Excel4Writer::Settings() const {
    if (m_view != nullptr && m_view->GetSheet() == &m_sheet)
        return m_view->GetSettings();
    return m_sheet.ViewSettings();
}

void Excel4Writer::Write() {
    // Both preparations change the model that the records are made from, so they come before the
    // first byte. PrepareLinks must precede WriteLinks in particular, which writes the count and
    // contents of the book's link table.
    m_book.PrepareForSave();
    PrepareLinks();
    Begin(kRecord4Bof);
    m_stream.WriteU16(0);
    m_stream.WriteU16(kBofWorksheet);
    m_stream.WriteU16(0);
    End();
    // The private records stand directly after the BOF, ahead of the settings that both file types
    // share.
    if (m_native)
        WritePrivateSheetRecords();
    WriteSettings();
    WriteFonts();
    WritePageSetup();
    WriteLinks();
    // Cell formats refer to fonts and number formats by position, and cells refer to cell formats
    // the same way. Each of these tables is therefore written whole and in table order, before the
    // records that point into it.
    WriteFormats();
    WriteNames();
    WriteCellFormats();
    WriteStyleRecords(m_stream, m_file);
    WriteU16Record(kRecord4DefColWidth, 8);
    WriteColumnInfoRecords(m_stream, m_file, m_sheet);
    WriteDimensionsRecord(m_stream, m_file, m_sheet);
    // Row records take the plain Excel 4 layout even when the native type is written; that type
    // differs in its added records, not in this one.
    constexpr bool kNotNative = false;
    WriteRowRecords(m_stream, m_file, m_sheet, kNotNative);
    WriteCells();
    WriteObjects();
    WriteWindow();
    Begin(kRecord4Eof);
    End();
}

// An Excel 4 file has one link table, the book's: every link a cell formula of the
// sheet uses must have its equal there, and the sheet's tokens are mapped to it.
void Excel4Writer::PrepareLinks() {
    CSSObTable& sheetLinks = m_sheet.ExternLinks();
    // Mappings left from earlier work are dropped first, so that the loop below settles each link
    // against the book's table as it stands now.
    ExternLinkTable(sheetLinks).InvalidateAll();
    constexpr bool kAlways = true;
    for (int i = 0; i < sheetLinks.GetSize(); ++i)
        if (sheetLinks.RecordAt(i) != nullptr)
            m_book.ExternLinks().MapIndex(sheetLinks, i, kAlways);
}

void Excel4Writer::WritePrivateSheetRecords() {
    const SheetViewSettings& settings = Settings();
    WriteSheetOptionsRecord(m_stream, m_file, m_sheet, settings);
    WriteSheetLimitsRecord(m_stream, m_file, settings);
    WriteHeadingFormatsRecord(m_stream, m_file, m_sheet);
    WriteHeadingTextRecords(m_stream, m_file, m_sheet);
}

void Excel4Writer::WriteSettings() {
    // The user name is empty: a length byte of 0 and 31 spaces pad the body to 32 bytes.
    Begin(kRecord4WriteAccess);
    m_stream.WriteU8(0);
    for (int i = 0; i < 31; ++i)
        m_stream.WriteU8(' ');
    End();
    // Texts go out as the bytes the model holds, so the file names the system's ANSI code page for
    // a reader to interpret them by.
    WriteU16Record(kRecord4CodePage, static_cast<uint16_t>(::GetACP()));
    const uint16_t flags = m_book.GetFlags();
    WriteU16Record(kRecord4CalcCount, m_book.GetMaxIterations());
    WriteU16Record(kRecord4CalcMode, (flags & kBookAutoRecalc) ? 1 : 0);
    WriteU16Record(kRecord4Precision, m_book.KeepsFullPrecision() ? 1 : 0);
    WriteU16Record(kRecord4RefMode, 1);
    Begin(kRecord4Delta);
    m_stream.WriteDouble(m_book.GetMaxChange());
    End();
    WriteU16Record(kRecord4Iteration, (flags & kBookIteration) ? 1 : 0);
    WriteU16Record(kRecord4Date1904, 0);
    WritePrintHeadersRecord(m_stream, m_file, m_sheet);
    WritePrintGridlinesRecord(m_stream, m_file, m_sheet);
    Begin(kRecord4DefaultRowHeight);
    m_stream.WriteU16(1);
    m_stream.WriteU16(m_sheet.RowSizes().DefaultSize());
    End();
    Begin(kRecord4Country);
    m_stream.WriteU16(1);
    // The country comes from the user's Windows settings; 1 is used when the entry is absent.
    m_stream.WriteU16(static_cast<uint16_t>(::GetProfileIntA("Intl", "iCountry", 1)));
    End();
    WriteWsBoolRecord(m_stream, m_file, m_sheet);
    WritePageBreakRecords(m_stream, m_file, m_sheet);
}

void Excel4Writer::WriteFonts() {
    font_writing::ForEachWrittenFont(m_book.Fonts(), [&](const FontRecord& font) {
        // Excel 4 fonts have no weight field, so bold is an option bit here, whereas ReadFont in
        // the Excel 5 reader derives it from a weight of 700 or more. The shared helper supplies
        // the remaining options.
        uint16_t options = font_writing::SharedFontOptions(font);
        if (font.IsBold())
            options |= 0x0001;
        if (font.IsUnderline())
            options |= 0x0004;
        Begin(kRecord4Font);
        m_stream.WriteU16(font.GetHeight());
        m_stream.WriteU16(options);
        m_stream.WriteU16(static_cast<uint16_t>(m_stream.ColorToFile(font.GetColor(), 0x7FFF)));
        m_stream.WriteShortString(font.GetFace());
        End();
    });
}

void Excel4Writer::WritePageSetup() {
    WriteHeaderFooterRecords(m_stream, m_file, m_sheet);
    WriteCenterRecords(m_stream, m_file, m_sheet);
    WriteMarginRecords(m_stream, m_file, m_sheet);
    WriteExcel4SetupRecord(m_stream, m_file, m_sheet);
}

void Excel4Writer::WriteLinks() {
    const CSSObTable& links = m_book.ExternLinks();
    if (links.GetSize() == 0)
        return;
    // The count includes empty slots, and the loop writes a record for each of them as a link to
    // the sheet itself. Skipping one would shift the numbers by which formula tokens find the
    // later links.
    WriteU16Record(kRecord4ExternCount, static_cast<uint16_t>(links.GetSize()));
    for (int i = 0; i < links.GetSize(); ++i) {
        const auto* link = static_cast<const ExternLink*>(links.RecordAt(i));
        const uint32_t kind = link ? link->Kind() : 0;
        uint8_t fileKind = kLinkEncoded;
        // Stays empty for the own-book and self kinds, which are told by the kind byte alone. Only
        // an encoded link carries a path.
        std::string text;
        if (kind == 2 || kind == 4) {
            fileKind = kLinkOwnBook;
        } else if (kind == 0) {
            fileKind = kLinkSelf;
        } else {
            text = EncodeLinkPath(TextOf(link->DisplayText()));
        }
        // The length byte counts the kind byte and exactly the text written after it.
        const size_t length = FittingLength(text.c_str(), kMaxLinkText);
        Begin(kRecord4ExternSheet);
        // A path of 10 bytes gives a length byte of 11. The longest path kept is 254 bytes, giving
        // 255, the most the byte can hold.
        m_stream.WriteU8(static_cast<uint8_t>(length + 1));
        m_stream.WriteU8(fileKind);
        m_stream.WriteBytes(text.data(), length);
        End();
        // The names of a link follow its own EXTERNSHEET record directly, because an EXTERNNAME
        // record does not say which link it belongs to.
        if (link != nullptr)
            WriteExternNames(*link);
    }
}

void Excel4Writer::WriteExternNames(const ExternLink& link) {
    const CSSObTable& names = link.Names();
    for (int n = 0; n < names.GetSize(); ++n) {
        const auto* name = static_cast<const ExternName*>(names.RecordAt(n));
        if (name == nullptr)
            continue;
        uint16_t length = 0;
        const CompiledFormula* definition = name->Definition();
        if (definition != nullptr) {
            length = definition->Length();
            constexpr bool kNotCell = false;
            // A name belongs to no cell, so row and column are passed as 0 and the tokens are
            // marked as not coming from a cell. This has to happen before the record is begun,
            // since the length is written ahead of the tokens.
            TranslateOnWrite(m_stream, m_book.ExternLinks(), m_sheet.ExternLinks(), m_view,
                             definition->Tokens(), length, kNotCell, 0, 0, nullptr);
        }
        Begin(kRecord4ExternName);
        m_stream.WriteU16(static_cast<uint16_t>(name->BuiltIn()));
        m_stream.WriteShortString(name->Text());
        if (definition != nullptr) {
            m_stream.WriteU16(length);
            CopyTranslated(m_stream);
        } else {
            // A name without a definition refers to #REF!.
            constexpr uint8_t kRefError[] = {0x1C, 0x17};
            m_stream.WriteU16(sizeof kRefError);
            m_stream.WriteBytes(kRefError, sizeof kRefError);
        }
        End();
    }
}

void Excel4Writer::WriteFormats() {
    WriteU16Record(kRecord4FormatCount, kBuiltinFormatCount);
    const CSSObTable& formats = m_book.NumberFormats();
    // Empty slots at the end are cut off, as no later format depends on their place. With 70 slots
    // of which 66 to 69 are empty, last becomes 65 and 66 records are written; a table without
    // formats leaves last at -1 and writes none.
    int last = formats.GetSize() - 1;
    while (last >= 0 && formats.RecordAt(last) == nullptr)
        --last;
    // Readers number the formats by their order in the file: an empty slot is written
    // too, as "General", so that every cell format keeps its number format.
    for (int index = 0; index <= last; ++index) {
        const auto* format = static_cast<const NumberFormatRecord*>(formats.RecordAt(index));
        Begin(kRecord4Format);
        m_stream.WriteU16(static_cast<uint16_t>(index));
        m_stream.WriteShortString(format ? format->ToText(2) : "General");
        End();
    }
}

void Excel4Writer::WriteNames() {
    for (int number = 1; number <= m_book.GetNameCount(); ++number) {
        const CSSName* name = m_book.NameAt(number);
        if (name == nullptr)
            continue;
        const uint16_t flags = name->GetFlags();
        // The model keeps the second group of six flag bits from bit 8 on, the file from bit 6 on.
        // Flags 0x0101 become 0x0041. Bits 6 and 7 of the model's word are not carried. ReadName
        // in the Excel 5 reader undoes the same shift.
        const auto options = static_cast<uint16_t>((flags & 0x3F) | (((flags >> 8) & 0x3F) << 6));
        const char* text = name->GetText();
        const size_t textLength = FittingLength(text, kMaxShortText);
        const CompiledFormula* formula = name->Formula();
        uint16_t length = 0;
        if (formula != nullptr) {
            length = formula->Length();
            constexpr bool kNotCell = false;
            TranslateOnWrite(m_stream, m_book.ExternLinks(), m_sheet.ExternLinks(), m_view, formula->Tokens(),
                             length, kNotCell, 0, 0, name);
        }
        Begin(kRecord4Name);
        m_stream.WriteU16(options);
        m_stream.WriteU8(name->GetKey());
        m_stream.WriteU8(static_cast<uint8_t>(textLength));
        // Both lengths stand before both bodies: name length, formula length, name text, tokens. A
        // name without a formula has length 0 and no tokens.
        m_stream.WriteU16(length);
        m_stream.WriteBytes(text, textLength);
        if (formula != nullptr)
            CopyTranslated(m_stream);
        End();
    }
}

void Excel4Writer::WriteCellFormats() {
    const CSSObTable& formats = m_book.CellFormats();
    for (int i = 0; i < formats.GetSize(); ++i) {
        if (const auto* format = static_cast<const CellFormatRecord*>(formats.RecordAt(i))) {
            WriteCellFormat(*format);
        } else {
            // A gap keeps the numbers of the formats after it.
            const CellFormatRecord standard;
            WriteCellFormat(standard);
        }
    }
}

void Excel4Writer::WriteCellFormat(const CellFormatRecord& format) {
    // The text prefix bit belongs to the model alone and is taken out of the word that goes to the
    // file.
    const auto protection = static_cast<uint16_t>(format.GetProtectionWord() & ~kCellFormatTextPrefix);
    // Horizontal alignment takes bits 0 to 2, wrapping bit 3, vertical alignment bits 4 and 5,
    // orientation bits 6 and 7, and the group flags start at bit 9. Horizontal 2, wrapped,
    // vertical 1 gives 2 + 8 + 16 = 0x1A. The masks keep a larger value from spilling into its
    // neighbour.
    const auto alignment = static_cast<uint16_t>(
        (format.GetHorizontalAlignment() & 7) | (format.IsWrapped() ? 0x0008 : 0) |
        ((format.GetVerticalAlignment() & 3) << 4) | ((format.GetOrientation() & 3) << 6) |
        ((format.GetAlignmentFlags() & kCellFormatDefinedGroups) << 9));
    // Five bits for each colour and six for the pattern fill the area word exactly. Pattern 1 with
    // file colours 10 and 9 gives 1 + (10 << 6) + (9 << 11) = 0x4A81.
    const int foreground = m_stream.ColorToFile(format.GetPatternForeground(), 64) & 0x1F;
    const int background = m_stream.ColorToFile(format.GetPatternBackground(), 1) & 0x1F;
    const CellBorder& border = format.Border();
    // Packs one border into a byte: the style in bits 0 to 2, the colour in bits 3 to 7. Style 1
    // in file colour 8 gives 0x41. Two such bytes make up each border word below.
    auto side = [&](int which) {
        const int color = m_stream.ColorToFileIfSet(border.styles[which] != 0, border.colors[which]) & 0x1F;
        return static_cast<uint16_t>((border.styles[which] & 7) | (color << 3));
    };
    // An index too large for the byte becomes 0, the first entry. Plain truncation would turn 300
    // into 44 and so pick an unrelated font or format.
    auto byteIndex = [](uint16_t index) { return static_cast<uint8_t>(index > 255 ? 0 : index); };
    // Files have no font 4 (the slot of the book's own heading font): the reader takes
    // it for font 0, so it is written as 0 at once and a second write is the same.
    const uint16_t font = format.GetFontIndex() == kSkippedFontSlot ? 0 : format.GetFontIndex();
    Begin(kRecord4Xf);
    m_stream.WriteU8(byteIndex(font));
    m_stream.WriteU8(byteIndex(format.GetNumberFormatIndex()));
    m_stream.WriteU16(protection);
    m_stream.WriteU16(alignment);
    m_stream.WriteU16(
        static_cast<uint16_t>((format.GetPattern() & 0x3F) | (foreground << 6) | (background << 11)));
    m_stream.WriteU16(static_cast<uint16_t>(side(kBorderTop) | (side(kBorderLeft) << 8)));
    m_stream.WriteU16(static_cast<uint16_t>(side(kBorderBottom) | (side(kBorderRight) << 8)));
    End();
}

void Excel4Writer::WriteCells() {
    for (int row = 0; row < m_sheet.GetSize(); ++row) {
        // A row without cells may have no row object at all, which the loop condition below allows
        // for.
        const CSSRow* cells = m_sheet.RowAt(row);
        for (int column = 0; cells && column < cells->GetSize(); ++column)
            if (const ValueCell* cell = cells->CellAt(column))
                WriteCell(row, column, *cell);
    }
}

void Excel4Writer::WriteCell(int row, int column, const ValueCell& cell) {
    if (cell.IsFormula()) {
        WriteFormulaCell(row, column, static_cast<const FormulaCell&>(cell));
        return;
    }
    const CellValue& value = cell.Value();
    const uint16_t format = cell.GetFormatIndex();
    // Starts a cell record with the row, column and format words that the value records have in
    // common. Each branch then adds its own value, and the single End after the branches writes
    // the record.
    auto position = [&](uint16_t type) {
        Begin(type);
        m_stream.WriteU16(static_cast<uint16_t>(row));
        m_stream.WriteU16(static_cast<uint16_t>(column));
        m_stream.WriteU16(format);
    };
    if (value.IsBlank()) {
        position(kRecord4Blank);
    } else if (value.IsNumber()) {
        position(kRecord4Number);
        m_stream.WriteDouble(value.GetNumber());
    } else if (value.IsLogical() || value.IsError()) {
        position(kRecord4BoolErr);
        // The value byte comes first and the byte after it tells its kind: 0 for a logical, 1 for
        // an error code. A logical is brought to exactly 0 or 1.
        m_stream.WriteU8(value.IsLogical() ? static_cast<uint8_t>(value.GetLogical() != 0)
                                           : value.ErrorToCode());
        m_stream.WriteU8(value.IsLogical() ? 0 : 1);
    } else {
        const char* text = value.TextPtr();
        const size_t length = std::strlen(text);
        position(kRecord4Label);
        m_stream.WriteU16(static_cast<uint16_t>(length));
        m_stream.WriteBytes(text, length);
    }
    End();
}

// Writes the FORMULA record and, when the result is text, a STRING record behind it. The result
// field has a fixed size and cannot hold a text, so the STRING must follow before another formula
// is written: a reader ties it to the formula that came last.
void Excel4Writer::WriteFormulaCell(int row, int column, const FormulaCell& cell) {
    const CompiledFormula& formula = cell.Formula();
    uint16_t length = formula.Length();
    constexpr bool kCell = true;
    TranslateOnWrite(m_stream, m_book.ExternLinks(), m_sheet.ExternLinks(), m_view, formula.Tokens(), length,
                     kCell, static_cast<uint16_t>(row), static_cast<uint16_t>(column), nullptr);
    uint8_t result[kFileResultSize];
    cell.ToFileResult(result);
    Begin(kRecord4Formula);
    m_stream.WriteU16(static_cast<uint16_t>(row));
    m_stream.WriteU16(static_cast<uint16_t>(column));
    m_stream.WriteU16(cell.GetFormatIndex());
    m_stream.WriteBytes(result, sizeof result);
    // Only the two lowest flag bits go into the file; other flags of the compiled formula stay in
    // the model.
    m_stream.WriteU16(static_cast<uint16_t>(formula.Flags() & 0x03));
    m_stream.WriteU16(length);
    CopyTranslated(m_stream);
    End();
    if (!cell.Value().IsText())
        return;
    const char* text = cell.Value().TextPtr();
    const size_t textLength = std::strlen(text);
    Begin(kRecord4String);
    m_stream.WriteU16(static_cast<uint16_t>(textLength));
    m_stream.WriteBytes(text, textLength);
    End();
}

void Excel4Writer::WriteObjects() {
    // Counts the objects actually written, so the numbers in the file run from 1 without gaps. If
    // the second of three objects has no record, the other two get 1 and 2.
    uint32_t number = 0;
    for (GraphicObject* object = m_sheet.Objects().GetHead(); object; object = object->GetNext()) {
        // An object without a standard record has the native one, in both types.
        Begin(object->IsStandardObject() ? uint16_t(kRecord4Object) : uint16_t(kRecordNativeObject));
        m_stream.WriteU32(number + 1);
        // An object without a record leaves the one begun unwritten.
        if (!object->WriteRecord(m_file, m_native ? SSFileZentab : SSFileExcel4, m_stream))
            continue;
        End();
        ++number;
        // The name record does not identify its object, so it has to come right after the object's
        // own record. Plain Excel 4 files leave the name out.
        if (m_native)
            WriteObjectNameRecord(m_stream, m_file, object->GetName());
    }
}

void Excel4Writer::WriteWindow() {
    const SheetViewSettings& settings = Settings();
    WriteExcel4Window1Record(m_stream, m_file, WindowInfo());
    WriteExcel4Window2Record(m_stream, m_file, settings);
    WriteSelectionRecord(m_stream, m_file, settings);
    WriteSclRecord(m_stream, m_file, settings);
    WriteGcwRecord(m_stream, m_file, m_sheet);
    WritePalette();
    constexpr bool kNotNative = false;
    WriteStandardWidthRecord(m_stream, m_file, m_sheet, kNotNative, nullptr);
}

// Writes a PALETTE record only when one of the sixteen colours it can carry differs from the
// built-in palette. A change to any other entry does not cause a record and does not reach the
// file.
void Excel4Writer::WritePalette() {
    const CSSPalette* palette = m_book.GetPalette();
    if (palette == nullptr)
        return;
    PALETTEENTRY entries[kPaletteSize];
    palette->GetEntries(entries);
    const PALETTEENTRY(&builtin)[kPaletteSize] = BuiltinPaletteEntries();
    bool differs = false;
    // The comparison covers the whole entry, including its flags byte, and stops at the first
    // difference.
    for (int i = kFirstFileColor; i < kFirstFileColor + kFileColorCount && !differs; ++i)
        differs = std::memcmp(&entries[i], &builtin[i], sizeof entries[i]) != 0;
    if (!differs)
        return;
    Begin(kRecord4Palette);
    m_stream.WriteU16(kFileColorCount);
    for (int i = kFirstFileColor; i < kFirstFileColor + kFileColorCount; ++i) {
        m_stream.WriteU8(entries[i].peRed);
        m_stream.WriteU8(entries[i].peGreen);
        m_stream.WriteU8(entries[i].peBlue);
        // Each colour takes four bytes, the last being 0, so the body is 2 + 16 * 4 = 66 bytes.
        m_stream.WriteU8(0);
    }
    End();
}

} // namespace

// The file type only decides between native and plain: any value other than SSFileZentab writes
// plain Excel 4 records.
void WriteExcel4Sheet(CSSBook& book, ModelView* view, CSSSheet& sheet, CSSFile& file, int32_t fileType) {
    Excel4Writer(book, view, sheet, file, fileType).Write();
}
