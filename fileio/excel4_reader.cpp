//===- fileio/excel4_reader.cpp - One sheet from Excel 4 records ----------------===//
//
// The Excel 4 reader is the Excel 5 reader (excel5_record_reader.h) with the records
// whose Excel 4 layout or meaning differs replaced: fonts, cell formats, number
// formats (numbered by their order in the file), names, links, formulas in Excel 4
// tokens, and the window and page settings of the older layouts. Everything is read
// into the workbook's first sheet; every index is checked as the Excel 5 reader
// checks its own, and whatever names nothing becomes the table's default.
//
//===----------------------------------------------------------------------===//

#include "fileio/excel4_sheets.h"

#include "fileio/excel4_formulas.h"
#include "fileio/excel5_record_reader.h"
#include "fileio/record_stream.h"
#include "fileio/settings_records.h"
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
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"

#include <cstring>
#include <string>
#include <vector>

using namespace excel_read;

namespace {

// The records whose Excel 4 form this reader reads itself.
enum : uint16_t {
    kRecord4Eof = 0x000A,
    kRecord4CalcCount = 0x000C,
    kRecord4CalcMode = 0x000D,
    kRecord4Precision = 0x000E,
    kRecord4Delta = 0x0010,
    kRecord4Iteration = 0x0011,
    kRecord4ExternSheet = 0x0017,
    kRecord4Selection = 0x001D,
    kRecord4Window1 = 0x003D,
    kRecord4Object = 0x005D,
    kRecord4ColInfo = 0x007D,
    kRecord4ImageData = 0x007F,
    kRecord4Palette = 0x0092,
    kRecord4Setup = 0x00A1,
    kRecord4CoordList = 0x00A9,
    kRecord4Gcw = 0x00AB,
    kRecord4Dimensions = 0x0200,
    kRecord4Blank = 0x0201,
    kRecord4Number = 0x0203,
    kRecord4Label = 0x0204,
    kRecord4BoolErr = 0x0205,
    kRecord4String = 0x0207,
    kRecord4Row = 0x0208,
    kRecord4Name = 0x0218,
    kRecord4ExternName = 0x0223,
    kRecord4DefaultRowHeight = 0x0225,
    kRecord4Font = 0x0231,
    kRecord4Window2 = 0x023E,
    kRecord4Rk = 0x027E,
    kRecord4Formula = 0x0406,
    kRecord4Format = 0x041E,
    kRecord4Xf = 0x0443,
};

/// FORMULA: row, column, cell format, the cached result, options and the token length.
constexpr size_t kFormulaFixedBytes = 18;
constexpr uint16_t kFormulaCalcOnLoad = 0x0002;
constexpr uint16_t kGeneralFormat = 0;
constexpr uint16_t kHighestPattern = 18;
constexpr uint16_t kSolidPattern = 1;
constexpr size_t kMaxLinkText = 255;

class Excel4Reader : public Excel5Reader {
public:
    Excel4Reader(CSSBook& book, CSSSheet& sheet, CSSFile& file, Excel4RecordStream& stream,
                 ModelView* messageView)
        : Excel5Reader(book, file, stream, FALSE), m_sheet(sheet), m_stream4(stream),
          m_messageView(messageView) {}

    /// Reads up to the EOF; 1 for a native 2.x file, else 2.
    int32_t ReadSheet();

private:
    /// Charts are not made from these files: their records are passed over.
    bool MakesObjectsOf(uint16_t type) const override {
        return type != kObjChart && Excel5Reader::MakesObjectsOf(type);
    }
    int32_t ObjectFileType(bool native) const override { return native ? SSFileZentab : SSFileExcel4; }

    void Dispatch4(uint16_t type);
    void ReadFont4();
    void ReadXf4();
    void ReadFormat4();
    void ReadName4();
    void ReadExternSheet4();
    void ReadExternName4();
    void ReadFormula4();
    void ReadString4();
    void ReadDefaultRowHeight4();
    void Finish4();
    void RenumberNumberFormats();

    CSSSheet& m_sheet;
    Excel4RecordStream& m_stream4;
    ModelView* m_messageView;
    bool m_formulaSeen = false;
    /// A FORMULA was read and no STRING since: a STRING gives its text.
    bool m_formulaPending = false;
    CellPosition m_formulaAt;
    /// A FORMAT did not parse: its slot is empty and the table is renumbered at the end.
    bool m_renumberFormats = false;
};

int32_t Excel4Reader::ReadSheet() {
    m_settings.book = &m_book;
    m_settings.sheet = &m_sheet;
    m_sheetIndex = m_sheet.GetIndex();
    if (m_sheetIndex < 0)
        ThrowInvalidFile();
    for (;;) {
        uint16_t length = 0;
        const auto type = static_cast<uint16_t>(m_stream.ReadNextRecord(m_file, length));
        if (type == kRecord4Eof)
            break;
        Dispatch4(type);
    }
    Finish4();
    return m_settings.sheetOptionsSeen ? SSFileZentab : SSFileExcel4;
}

void Excel4Reader::Dispatch4(uint16_t type) {
    switch (type) {
    // The records whose layout is Excel 5's.
    case kRecord4CalcCount:
    case kRecord4CalcMode:
    case kRecord4Precision:
    case kRecord4Delta:
    case kRecord4Iteration:
    case kRecord4Dimensions:
    case kRecord4Row:
    case kRecord4Blank:
    case kRecord4Number:
    case kRecord4Label:
    case kRecord4BoolErr:
    case kRecord4Rk:
    case kRecord4ColInfo:
        Dispatch(type);
        return;
    case kRecord4Palette:
        ReadPalette();
        return;
    case kRecord4Object:
    case kRecordNativeObject:
        ReadObject(type);
        return;
    case kRecordObjectName:
        ReadObjectName();
        return;
    case kRecord4ImageData:
        ReadImageData();
        return;
    case kRecord4CoordList:
        ReadCoordList();
        return;
    case kRecord4Window1:
        ReadExcel4Window1Record(m_stream, m_book);
        return;
    case kRecord4Window2:
        ReadExcel4Window2Record(m_stream, m_sheet, m_settings);
        return;
    case kRecord4Setup:
        ReadExcel4SetupRecord(m_stream, m_sheet);
        return;
    case kRecord4Selection:
        ReadExcel4SelectionRecord(m_stream, m_sheet);
        return;
    case kRecord4DefaultRowHeight:
        ReadDefaultRowHeight4();
        return;
    case kRecord4Gcw:
        // The widths come with COLINFO.
        return;
    case kRecord4ExternSheet:
        ReadExternSheet4();
        return;
    case kRecord4ExternName:
        ReadExternName4();
        return;
    case kRecord4Name:
        ReadName4();
        return;
    case kRecord4Font:
        ReadFont4();
        return;
    case kRecord4Xf:
        ReadXf4();
        return;
    case kRecord4Format:
        ReadFormat4();
        return;
    case kRecord4Formula:
        ReadFormula4();
        return;
    case kRecord4String:
        ReadString4();
        return;
    default:
        // Page setup, the window's other records and the private sheet records have
        // the Excel 5 layout; anything else is passed over.
        ReadSettingsRecord(m_stream, m_file, m_settings);
        return;
    }
}

void Excel4Reader::ReadFont4() {
    const uint16_t height = m_stream.ReadU16();
    const uint16_t options = m_stream.ReadU16();
    const uint16_t color = m_stream.ReadU16();
    const std::string face = ReadShortText(m_stream);
    CSSObTable& fonts = m_book.Fonts();
    if (fonts.GetSize() > kFontHighestIndex - (fonts.GetSize() == 4 ? 1 : 0))
        ThrowInvalidFile();
    auto* font = new FontRecord();
    try {
        constexpr uint8_t kDefaultCharSet = 0;
        font->Build(height, (options & 0x01) != 0, (options & 0x02) != 0, (options & 0x04) != 0,
                    (options & 0x08) != 0, (options & 0x10) != 0, (options & 0x20) != 0,
                    static_cast<uint16_t>(m_stream.ColorFromFile(color, 0)), face.c_str(), kDefaultCharSet);
        *AddSlot(fonts) = font;
    } catch (...) {
        delete font;
        throw;
    }
}

void Excel4Reader::ReadXf4() {
    const uint8_t font = m_stream.ReadU8();
    const uint8_t numberFormat = m_stream.ReadU8();
    const uint16_t protection = m_stream.ReadU16();
    const uint16_t alignment = m_stream.ReadU16();
    const uint16_t patternWord = m_stream.ReadU16();
    const uint16_t topLeft = m_stream.ReadU16();
    const uint16_t bottomRight = m_stream.ReadU16();
    uint16_t pattern = patternWord & 0x3F;
    // Patterns past the last one have no picture to fill with.
    if (pattern > kHighestPattern)
        pattern = kSolidPattern;
    auto color = [this](int fileIndex) { return static_cast<uint8_t>(m_stream.ColorFromFile(fileIndex, 0)); };
    auto* format = new CellFormatRecord();
    try {
        format->Build(font, numberFormat, (protection & 1) != 0, (protection & 2) != 0, (protection & 4) != 0,
                      (protection & 8) != 0, static_cast<uint16_t>(protection >> 4), alignment & 7u,
                      (alignment & 8) != 0, (alignment >> 4) & 3u, (alignment >> 6) & 3u,
                      (alignment & 0x0400) != 0, (alignment & 0x0800) != 0, (alignment & 0x1000) != 0,
                      (alignment & 0x2000) != 0, (alignment & 0x4000) != 0, (alignment & 0x8000) != 0,
                      pattern, static_cast<uint16_t>(m_stream.ColorFromFile((patternWord >> 6) & 0x1F, 0)),
                      static_cast<uint16_t>(m_stream.ColorFromFile((patternWord >> 11) & 0x1F, 1)));
        format->Border().Set(static_cast<uint8_t>((topLeft >> 8) & 7), static_cast<uint8_t>(topLeft & 7),
                             static_cast<uint8_t>((bottomRight >> 8) & 7),
                             static_cast<uint8_t>(bottomRight & 7), color((topLeft >> 11) & 0x1F),
                             color((topLeft >> 3) & 0x1F), color((bottomRight >> 11) & 0x1F),
                             color((bottomRight >> 3) & 0x1F));
    } catch (...) {
        delete format;
        throw;
    }
    AppendRecord(m_book.CellFormats(), kCellFormatHighestIndex, format);
}

void Excel4Reader::ReadFormat4() {
    // The word before the text is not the slot: formats are numbered in file order.
    m_stream.ReadU16();
    const std::string text = ReadShortText(m_stream);
    auto* entry = new NumberFormatEntry(0, 0);
    bool parsed = false;
    try {
        parsed = entry->Parse(text.c_str(), nullptr, 2);
    } catch (...) {
        delete entry;
        throw;
    }
    if (!parsed) {
        delete entry;
        entry = nullptr;
        m_renumberFormats = true;
    }
    AppendRecord(m_book.NumberFormats(), kNumberFormatHighestIndex, entry);
}

void Excel4Reader::ReadName4() {
    const uint16_t options = m_stream.ReadU16();
    const uint8_t key = m_stream.ReadU8();
    const uint8_t nameLength = m_stream.ReadU8();
    uint16_t formulaLength = m_stream.ReadU16();
    const uint8_t* text = m_stream.SkipBytes(nameLength);
    const bool builtIn = (options & 0x0020) != 0;
    // A built-in name is its code byte: without one it names nothing.
    if (builtIn && nameLength == 0)
        ThrowInvalidFile();
    const uint8_t* tokens = nullptr;
    constexpr bool kNotCell = false;
    TranslateOnRead(m_stream4, m_book.ExternLinks(), m_sheet.ExternLinks(), tokens, formulaLength, kNotCell);

    const auto flags = static_cast<uint16_t>((options & 0x003F) | (((options >> 6) & 0x3F) << 8));
    AddName(builtIn, text, nameLength, flags, key, tokens, formulaLength);
}

void Excel4Reader::ReadExternSheet4() {
    const uint8_t n = m_stream.ReadU8();
    // The kind byte is part of the n bytes: a link without it is no link.
    if (n == 0)
        ThrowInvalidFile();
    const uint8_t* body = m_stream.SkipBytes(n);
    uint32_t kind = body[0];
    std::string text;
    if (kind == 1) {
        text = DecodeLinkPath(body + 1, n - 1u);
    } else if (kind == 2 || kind == 3) {
        text = TextOf(body + 1, n - 1u < kMaxLinkText ? n - 1u : kMaxLinkText);
    } else if (kind > 3) {
        text = DecodeLinkPath(body, n);
        kind = 1;
    }
    CSSObTable& table = m_book.ExternLinks();
    auto* link = new ExternLink(table.ScopeFlag());
    try {
        link->ParseBookSheet(text.c_str(), kind);
    } catch (...) {
        delete link;
        throw;
    }
    AppendRecord(table, kBookLinkHighestIndex, link);
    m_currentLink = table.GetSize();
}

void Excel4Reader::ReadExternName4() {
    ExternLink& link = CurrentExternLink(m_book.ExternLinks());
    const uint16_t options = m_stream.ReadU16();
    const std::string text = ReadShortText(m_stream);
    const uint8_t* tokens = nullptr;
    uint16_t formulaLength = 0;
    if (m_stream.Remaining() >= 2) {
        formulaLength = m_stream.ReadU16();
        constexpr bool kNotCell = false;
        TranslateOnRead(m_stream4, m_book.ExternLinks(), m_sheet.ExternLinks(), tokens, formulaLength,
                        kNotCell);
    }
    AddExternName(link, text, options, tokens, formulaLength);
}

void Excel4Reader::ReadFormula4() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16() & kCellFormatMask;
    const uint8_t* result = m_stream.SkipBytes(kFileResultSize);
    const uint16_t options = m_stream.ReadU16();
    uint16_t length = m_stream.ReadU16();
    CheckCell(row, column);
    m_hasPending = false;
    m_formulaPending = false;
    // Bytes after the tokens are something this reader does not know: the formula
    // would be read as less than it is. (Tokens cut short are a damaged record.)
    if (m_stream.GetLength() > kFormulaFixedBytes + length) {
        ShowUnsupportedCellFormula(m_messageView, row, column);
        ThrowInvalidFile();
    }
    if (!m_formulaSeen) {
        // The links the cell formulas use are copied into the sheet's table as they
        // are met; the book's copies count as unused until then.
        ExternLinkTable(m_book.ExternLinks()).InvalidateAll();
        m_formulaSeen = true;
    }
    uint8_t cached[kFileResultSize];
    std::memcpy(cached, result, sizeof cached);
    const uint8_t* tokens = nullptr;
    constexpr bool kCell = true;
    TranslateOnRead(m_stream4, m_book.ExternLinks(), m_sheet.ExternLinks(), tokens, length, kCell);
    // The translator's buffer serves the next formula too: the cell gets a copy.
    const std::vector<uint8_t> copy(tokens, tokens + length);
    PlaceFormula(row, column, format, copy.data(), length, options, cached);
    if ((options & kFormulaCalcOnLoad) != 0)
        m_book.AddFlags(kBookRecalcPending);
    m_book.AddFlags(kBookChainDirty);
    m_formulaPending = true;
    m_formulaAt = {m_sheetIndex, row, column};
}

void Excel4Reader::ReadString4() {
    const uint16_t length = m_stream.ReadU16();
    const size_t kept = length < 255 ? length : 255;
    const std::string text = TextOf(m_stream.SkipBytes(kept), kept);
    if (!m_formulaPending)
        ThrowInvalidFile();
    m_formulaPending = false;
    m_hasPending = false;
    // A formula whose tokens were refused stands as its value: the text is that value.
    if (ValueCell* cell = m_sheet.CellAt(m_formulaAt.row, m_formulaAt.column))
        cell->SetText(text.c_str());
}

void Excel4Reader::ReadDefaultRowHeight4() {
    m_stream.ReadU16();
    const uint16_t height = m_stream.ReadU16();
    constexpr bool kNotAutomatic = false;
    m_sheet.RowSizes().SetDefaultSize(&m_sheet, height & 0x7FFF, kNotAutomatic);
}

void Excel4Reader::RenumberNumberFormats() {
    CSSObTable& formats = m_book.NumberFormats();
    std::vector<uint16_t> newIndex(static_cast<size_t>(formats.GetSize()), kGeneralFormat);
    int next = 0;
    for (int i = 0; i < formats.GetSize(); ++i) {
        if (formats.RecordAt(i) == nullptr)
            continue;
        newIndex[static_cast<size_t>(i)] = static_cast<uint16_t>(next);
        // The slots below i that are not taken are empty: nothing is overwritten.
        if (next != i)
            formats.SetAt(next, formats.Detach(i));
        ++next;
    }
    constexpr bool kThrow = true;
    constexpr bool kExact = true;
    formats.SetSize(next, kThrow, kExact);
    CSSObTable& cellFormats = m_book.CellFormats();
    for (int i = 0; i < cellFormats.GetSize(); ++i) {
        auto* format = static_cast<CellFormatRecord*>(cellFormats.RecordAt(i));
        if (format == nullptr)
            continue;
        const uint16_t old = format->GetNumberFormatIndex();
        format->SetNumberFormatIndex(old < newIndex.size() ? newIndex[old] : kGeneralFormat);
    }
}

void Excel4Reader::Finish4() {
    m_book.Compact();
    m_book.EnsureBuiltinTables();
    if (m_renumberFormats)
        RenumberNumberFormats();
    CheckFormatTables();
    CheckCellFormatIndexes();
    FinishSheetSettings(m_sheet);
    FinishBookSettings(m_book);
}

} // namespace

void ReadExcel4Sheet(CSSBook& book, CSSSheet& sheet, CSSFile& file, int32_t& typeFound,
                     ModelView* messageView) {
    ReadingFlag reading(book);
    Excel4RecordStream stream(&book);
    Excel4Reader reader(book, sheet, file, stream, messageView);
    typeFound = reader.ReadSheet();
}
