//===- fileio/excel5_reader.cpp - Workbooks from Excel 5/7 and native records ----===//
//
// One pass over the records: the globals, then each worksheet's substream (found by
// the offsets of BOUNDSHEET in plain files, following in order in compact ones).
//
// Nothing a record leaves for a later one is kept as a pointer: the formula cell that
// a STRING completes and the cells made from shared formulas are kept as positions and
// looked up again when they are used, since any later record may replace the cell at
// that position. Indexes into tables that the file completes later (fonts, number
// formats, cell formats, validation rules, heading formats) are checked after the
// last record, and whatever names nothing becomes the table's default.
//
//===----------------------------------------------------------------------===//

#include "fileio/excel5_reader.h"

#include "fileio/excel5_record_reader.h"
#include "fileio/record_stream.h"
#include "fileio/settings_records.h"

#include "foundation/css_string.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "formula/ref_adjuster.h"
#include "formula/token_verifier.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/palette.h"
#include "model/reference_text.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"
#include "resources/string_ids.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Record types of the workbook and its sheets (settings records: settings_records.h).
enum : uint16_t {
    kRecordCalcCount = 0x000C,
    kRecordCalcMode = 0x000D,
    kRecordPrecision = 0x000E,
    kRecordDelta = 0x0010,
    kRecordIteration = 0x0011,
    kRecordProtect = 0x0012,
    kRecordExternSheet = 0x0017,
    kRecordName = 0x0018,
    kRecordExternName = 0x0023,
    kRecordFont = 0x0031,
    kRecordObject = 0x005D,
    kRecordSaveRecalc = 0x005F,
    kRecordColInfo = 0x007D,
    kRecordImageData = 0x007F,
    kRecordBoundSheet = 0x0085,
    kRecordPalette = 0x0092,
    kRecordCoordList = 0x00A9,
    kRecordMulRk = 0x00BD,
    kRecordMulBlank = 0x00BE,
    kRecordRString = 0x00D6,
    kRecordXf = 0x00E0,
    // Handled by ReadBoolErr exactly like kRecordBoolErr.
    kRecordBoolErrNative = 0x0005,
    kRecordFormula = 0x0006,
    kRecordDimensions = 0x0200,
    kRecordBlank = 0x0201,
    kRecordNumber = 0x0203,
    kRecordLabel = 0x0204,
    kRecordBoolErr = 0x0205,
    kRecordString = 0x0207,
    kRecordRow = 0x0208,
    kRecordRk = 0x027E,
    kRecordFormat = 0x041E,
    // Has no case in Dispatch: ReadFormula fetches this record itself, directly after the formula
    // that owns it.
    kRecordSharedFormula = 0x04BC,
};

constexpr uint16_t kBiff5Version = 0x0500;
// Accepted in the BOF of a sheet only; the globals BOF that ReadGlobalsBof checks must carry the
// Excel 5 version.
constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kSubstreamGlobals = 0x0005;
constexpr uint16_t kSubstreamWorksheet = 0x0010;
constexpr uint16_t kSubstreamModule = 0x0006;
constexpr uint16_t kSubstreamChart = 0x0020;
constexpr uint16_t kSubstreamMacroSheet = 0x0040;

constexpr int kMaxSheets = 256;
constexpr uint16_t kGeneralFormat = 0;
// The format of rows that have none of their own, and the replacement for an index that lies past
// the finished table.
constexpr uint16_t kDefaultCellFormatIndex = 15;
// Put in by CheckFormatTables when a format names a parent past the end of the table.
constexpr uint16_t kNoParentFormat = 0xFFF;
constexpr uint16_t kHighestPattern = 18;
constexpr uint16_t kSolidPattern = 1;
// Empty number format slots from here on get a placeholder text; those below are left alone by
// FillNumberFormatPlaceholders.
constexpr uint16_t kFirstUserNumberFormat = 64;
// One length byte and the 255 bytes it can count.
constexpr uint16_t kMaxExternSheetBody = 256;
constexpr size_t kMaxLinkText = 255;
constexpr uint16_t kPlaceholderColumnWidth = 10240;

constexpr uint16_t kFormulaSharedBit = 0x0008;
constexpr uint8_t kTokenExp = 0x01;

// Messages the reader puts into cells.
constexpr UINT kMessageUnsupportedSheet = IDS_UNSUPPORTED_SHEET;
constexpr UINT kMessageUnsupportedModule = IDS_UNSUPPORTED_SHEET + 1;
constexpr UINT kMessageUnsupportedChart = IDS_UNSUPPORTED_SHEET + 2;
constexpr UINT kMessageUnsupportedMacroSheet = IDS_UNSUPPORTED_SHEET + 3;
constexpr UINT kMessageArrayFormula = IDS_ARRAY_FORMULA;
constexpr UINT kMessageHiddenFormat = IDS_HIDDEN_NUMBER_FORMAT;

/// The number an RK value stands for.
double DecodeRk(uint32_t rk) {
    // Bit 1 chooses the form: set, the upper 30 bits are a signed integer; clear, they are the top
    // of a double whose remaining bits are 0. Bit 0 then divides by a hundred. 0x000004D3 has both
    // set: 0x4D3 >> 2 is 308, giving 3.08. 0x3FF00000 has neither and gives 1.0.
    double value;
    if ((rk & 2) != 0) {
        // The cast to a signed type comes before the shift so that negative integers keep their
        // sign.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & ~3u) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if ((rk & 1) != 0)
        value *= 0.01;
    return value;
}

} // namespace

namespace excel_read {

void ThrowInvalidFile() {
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

/// Workbook options that a record carries as a word, nonzero for on.
void SetBookFlag(CSSBook& book, uint16_t flag, bool on) {
    if (on)
        book.AddFlags(flag);
    else
        book.ClearFlags(flag);
}

/// The text of message \p id; empty when the string table lacks it.
std::string MessageText(UINT id) {
    CSSString text;
    text.LoadFromResource(id);
    return text.GetText();
}

/// A text of \p length body bytes, ended early by a NUL byte (the model keeps
/// terminated texts).
std::string TextOf(const uint8_t* bytes, size_t length) {
    std::string text(reinterpret_cast<const char*>(bytes), length);
    // Cuts at the first NUL: strlen stops there even though the string was built with the full
    // length.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ReadShortText(RecordStream& stream) {
    const uint8_t length = stream.ReadU8();
    return TextOf(stream.SkipBytes(length), length);
}

/// Appends \p record at the end of \p table: a table the file overfills is an
/// invalid file, not exhausted memory.
void AppendRecord(CSSObArray& table, int highestIndex, CSSObject* record) {
    // Takes ownership of the record, which is deleted on both ways out by exception, so callers
    // must not delete it after the call. The new index equals the present size: with a highest
    // index of 255, a table of 255 entries accepts one more and a table of 256 is refused.
    if (table.GetSize() > highestIndex) {
        delete record;
        ThrowInvalidFile();
    }
    CSSObject** slot = nullptr;
    try {
        slot = table.Append();
    } catch (...) {
        delete record;
        throw;
    }
    *slot = record;
}

/// The EXTERNSHEET text of an encoded path: drive, folder and parent codes spelled
/// out, double-byte characters kept whole, at most kMaxLinkText bytes.
std::string DecodeLinkPath(const uint8_t* p, size_t n) {
    // The bytes 01 43 03 44 03 41 decode to C:\D\A: code 1 takes the next byte as the drive
    // letter, code 3 becomes a backslash. Codes 5 to 9 are dropped without text, and a NUL ends
    // the path.
    std::string text;
    // Asked before each piece is added, for the whole piece. Decoding stops when a piece does not
    // fit, so neither a "..\" nor a double-byte character is ever left half written.
    auto fits = [&](size_t more) { return text.size() + more <= kMaxLinkText; };
    for (size_t i = 0; i < n;) {
        const uint8_t c = p[i];
        if (c == 1) {
            if (i + 1 >= n || !fits(2))
                break;
            text += static_cast<char>(p[i + 1]);
            text += ':';
            i += 2;
        } else if (c == 2 || c == 3) {
            if (!fits(1))
                break;
            text += '\\';
            ++i;
        } else if (c == 4) {
            if (!fits(3))
                break;
            text += "..\\";
            ++i;
        } else if (c >= 5 && c <= 9) {
            ++i;
        } else if (IsDBCSLeadByte(c) && i + 1 < n) {
            if (!fits(2))
                break;
            text += static_cast<char>(c);
            text += static_cast<char>(p[i + 1]);
            i += 2;
        } else {
            if (c == 0 || !fits(1))
                break;
            text += static_cast<char>(c);
            ++i;
        }
    }
    return text;
}

} // namespace excel_read

using namespace excel_read;

// Runs the whole read: prepares the book, passes each record to Dispatch until the last sheet has
// ended, then repairs in Finish what could not be judged earlier. Returns 5 when native records
// were met, else 4.
int32_t Excel5Reader::Read(Excel5Start start) {
    if (m_compact)
        m_book.AddFlags(kBookCompressedFiles);
    else
        m_book.ClearFlags(kBookCompressedFiles);
    // The book needs a first sheet even before any BOUNDSHEET is seen, because CurrentSheet falls
    // back on sheet 0 while the globals are read.
    if (m_book.GetSheetCount() == 0)
        m_book.CreateSheet(false);
    m_settings.book = &m_book;
    // For any other start the caller must already have read the globals BOF. Left in the stream,
    // it would reach Dispatch as an embedded substream, and the globals would be skipped up to
    // their EOF.
    if (start == Excel5Start::AtBof)
        ReadGlobalsBof();
    while (!m_done)
        Dispatch(NextRecord());
    Finish();
    return m_settings.nativeSeen ? 5 : 4;
}

// Loads the next record and returns its type. The length is not passed on, since
// m_stream.GetLength() gives it. Pointers into the previous body are no longer usable after this
// call.
uint16_t Excel5Reader::NextRecord() {
    uint16_t length = 0;
    return static_cast<uint16_t>(m_stream.ReadNextRecord(m_file, length));
}

// A compound file's stream is taken for a workbook only when it begins as the flat
// files must: with the BOF of Excel 5 workbook globals.
void Excel5Reader::ReadGlobalsBof() {
    if (NextRecord() != kRecordBof)
        ThrowInvalidFile();
    const uint16_t version = m_stream.ReadU16();
    const uint16_t substream = m_stream.ReadU16();
    if (version != kBiff5Version || substream != kSubstreamGlobals)
        ThrowInvalidFile();
}

// A negative m_sheetIndex means the globals, or the time between two sheets; sheet 0 then stands
// in.
CSSSheet& Excel5Reader::CurrentSheet() {
    CSSSheet* sheet = m_book.GetSheet(m_sheetIndex < 0 ? 0 : m_sheetIndex);
    if (!sheet)
        ThrowInvalidFile();
    return *sheet;
}

// Moves to the next worksheet and returns false when no sheet is left, which ends the read.
// m_sheetWalk counts every sheet passed, while m_sheetIndex is set only for a worksheet whose
// records are to be read. It stays negative while charts, modules and other unsupported kinds are
// replaced by placeholders.
bool Excel5Reader::StartNextSheet() {
    // Also closes the last sheet, because each EOF leads here before the walk finds that nothing
    // follows.
    if (m_sheetIndex >= 0)
        FinishSheet();
    for (;;) {
        ++m_sheetWalk;
        if (m_sheetWalk >= m_book.GetSheetCount())
            return false;
        CSSSheet& sheet = *m_book.GetSheet(m_sheetWalk);
        if (!m_compact) {
            // A sheet without BOUNDSHEET has no substream in a plain file.
            if (m_sheetWalk >= static_cast<int>(m_sheetOffsets.size()))
                ThrowInvalidFile();
            // In a plain file the place of each sheet comes from its BOUNDSHEET offset, so the
            // position where the previous sheet ended does not matter. A compact file has no
            // offsets and is read straight on.
            if (m_file.Seek(static_cast<int32_t>(m_sheetOffsets[m_sheetWalk]), 0) !=
                m_sheetOffsets[m_sheetWalk])
                ThrowInvalidFile();
        }
        if (NextRecord() != kRecordBof)
            ThrowInvalidFile();
        const uint16_t version = m_stream.ReadU16();
        const uint16_t substream = m_stream.ReadU16();
        if ((version == kBiff5Version || version == kBiff8Version) && substream == kSubstreamWorksheet) {
            m_sheetIndex = m_sheetWalk;
            m_settings.sheet = &sheet;
            // Objects, the current link and the pending formula belong to one sheet. Clearing them
            // keeps the first records of this sheet from attaching to something in the one before.
            ForgetObjects();
            m_currentLink = 0;
            m_hasPending = false;
            return true;
        }
        MakePlaceholderSheet(sheet, substream);
        // A compact file carries the substream in line: it is passed over.
        if (m_compact)
            SkipEmbeddedSubstream();
    }
}

// A sheet of a kind that cannot be read keeps its place and name in the book, but shows only a
// message in its first cell. The sheet is limited to that one cell, in a widened column.
void Excel5Reader::MakePlaceholderSheet(CSSSheet& sheet, uint16_t substream) {
    UINT message = kMessageUnsupportedSheet;
    if (substream == kSubstreamModule)
        message = kMessageUnsupportedModule;
    else if (substream == kSubstreamChart)
        message = kMessageUnsupportedChart;
    else if (substream == kSubstreamMacroSheet)
        message = kMessageUnsupportedMacroSheet;
    const std::string text = MessageText(message);
    // A result of 3 means that memory ran out, here and in the other model calls compared with 3.
    if (sheet.SetCellText(CellRef(0, 0), text.c_str()) == 3)
        ThrowMemoryException();
    SheetViewSettings& settings = sheet.ViewSettings();
    settings.maxRow = 0;
    settings.maxCol = 0;
    if (sheet.SetColWidth(0, 0, kPlaceholderColumnWidth, false) == 3)
        ThrowMemoryException();
}

void Excel5Reader::SkipEmbeddedSubstream() {
    // Nested BOFs are passed over with the rest: the first EOF ends the substream.
    while (NextRecord() != kRecordEof) {
    }
}

void Excel5Reader::CheckCell(uint16_t row, uint16_t column) const {
    if (row > kMaxRow || column > kMaxCol)
        ThrowInvalidFile();
}

// Keeps the highest cell format index used by any cell, row or column. CheckCellFormatIndexes
// compares it with the finished table and walks the sheets only if it is too high, so every place
// that stores a file's format index must report it here.
void Excel5Reader::NoteFormat(uint16_t format) {
    if (format > m_highestFormatUsed)
        m_highestFormatUsed = format;
}

// Gives the cell for a constant, with its format set; the caller then stores the value. The
// position is checked before the sheet is asked for the cell, so an index out of range ends the
// read and creates nothing.
ValueCell* Excel5Reader::ValueCellAt(uint16_t row, uint16_t column, uint16_t format) {
    CheckCell(row, column);
    ValueCell* cell = CurrentSheet().GetConstantCell(row, column);
    const uint16_t index = format & kCellFormatMask;
    NoteFormat(index);
    cell->SetFormatIndex(index);
    return cell;
}

// Counts what a cell formula may refer to: the book's names and sheets, and the links of the sheet
// being read. The counts are taken afresh for each formula, so a formula is measured against the
// tables as filled by the records before it.
TokenVerifyLimits Excel5Reader::SheetFormulaLimits() const {
    TokenVerifyLimits limits;
    limits.nameCount = static_cast<uint16_t>(m_book.Names().GetSize());
    const CSSSheet* sheet = m_book.GetSheet(m_sheetIndex < 0 ? 0 : m_sheetIndex);
    limits.linkCount =
        static_cast<uint16_t>(sheet ? const_cast<CSSSheet*>(sheet)->ExternLinks().GetSize() : 0);
    limits.sheetCount = static_cast<uint16_t>(m_book.GetSheetCount());
    return limits;
}

bool Excel5Reader::TokensAccepted(const uint8_t* tokens, size_t length, const TokenVerifyLimits& limits) {
    return VerifyFormulaTokens(tokens, length, limits).Ok();
}

// Sends each record to its reader. The first switch takes records that can be handled in the
// globals too; the second takes those that need a worksheet. Types that neither knows go to the
// settings reader, which also receives any sheet record found in the globals.
void Excel5Reader::Dispatch(uint16_t type) {
    switch (type) {
    case kRecordEof:
        if (m_stream.GetLength() != 0)
            ThrowInvalidFile();
        // The globals' EOF starts the first sheet and each sheet's EOF the next one, so the end of
        // the file's records is found here.
        m_done = !StartNextSheet();
        return;
    case kRecordBof:
        // The BOF records of the globals and the sheets are read elsewhere. One that arrives here
        // opens a substream inside a sheet, such as an embedded chart, and is skipped.
        SkipEmbeddedSubstream();
        return;
    case kRecordCalcCount:
        m_book.SetMaxIterations(m_stream.ReadU16());
        return;
    case kRecordCalcMode:
        // Any nonzero word turns automatic calculation on, including 0xFFFF.
        SetBookFlag(m_book, kBookAutoRecalc, m_stream.ReadU16() != 0);
        return;
    case kRecordPrecision:
        SetBookFlag(m_book, kBookFullPrecision, m_stream.ReadU16() != 0);
        return;
    case kRecordDelta: {
        const double change = m_stream.ReadDouble();
        // Iteration compares changes with it: a NaN would never end it.
        if (std::isfinite(change) && change >= 0)
            m_book.SetMaxChange(change);
        return;
    }
    case kRecordIteration:
        SetBookFlag(m_book, kBookIteration, m_stream.ReadU16() != 0);
        return;
    case kRecordSaveRecalc:
        SetBookFlag(m_book, kBookRecalcBeforeSave, m_stream.ReadU16() != 0);
        return;
    case kRecordProtect:
        // Protection in the globals is passed over, as there is no sheet to protect. In a sheet
        // the setter is called only when the state really changes.
        if (m_sheetIndex >= 0) {
            const bool on = (m_stream.ReadU16() & 1) != 0;
            if (on != CurrentSheet().IsProtected())
                CurrentSheet().SetEnableProtection(on);
        }
        return;
    case kRecordBoundSheet:
        ReadBoundSheet();
        return;
    case kRecordFont:
        ReadFont();
        return;
    case kRecordXf:
        ReadXf();
        return;
    case kRecordFormat:
        ReadFormat();
        return;
    case kRecordPalette:
        ReadPalette();
        return;
    case kRecordName:
        ReadName();
        return;
    case kRecordExternSheet:
        ReadExternSheet();
        return;
    case kRecordExternName:
        ReadExternName();
        return;
    case kRecordObject:
    case kRecordNativeObject:
        ReadObject(type);
        return;
    case kRecordObjectName:
        ReadObjectName();
        return;
    case kRecordImageData:
        ReadImageData();
        return;
    case kRecordCoordList:
        ReadCoordList();
        return;
    default:
        break;
    }
    // The rest belongs to a sheet; in the globals it has none to go to.
    if (m_sheetIndex < 0) {
        ReadSettingsRecord(m_stream, m_file, m_settings);
        return;
    }
    switch (type) {
    case kRecordColInfo:
        ReadColInfo();
        return;
    case kRecordRow:
        ReadRow();
        return;
    case kRecordDimensions:
        ReadDimensions();
        return;
    case kRecordBlank:
        ReadBlank();
        return;
    case kRecordMulBlank:
        ReadMulBlank();
        return;
    case kRecordNumber:
        ReadNumber();
        return;
    case kRecordRk:
        ReadRk();
        return;
    case kRecordMulRk:
        ReadMulRk();
        return;
    case kRecordLabel:
    case kRecordRString:
        ReadLabel();
        return;
    case kRecordBoolErr:
    case kRecordBoolErrNative:
        ReadBoolErr();
        return;
    case kRecordFormula:
        ReadFormula();
        return;
    case kRecordString:
        ReadString();
        return;
    default:
        ReadSettingsRecord(m_stream, m_file, m_settings);
        return;
    }
}

void Excel5Reader::ReadBoundSheet() {
    // Compact files leave the offset out of the record, so reading it there would shift the fields
    // after it. The 0 stored in its place is never used for seeking.
    const uint32_t offset = m_compact ? 0 : m_stream.ReadU32();
    const uint16_t options = m_stream.ReadU16();
    const std::string name = ReadShortText(m_stream);
    if (m_boundSheets >= kMaxSheets)
        ThrowInvalidFile();
    // The n-th BOUNDSHEET describes the n-th sheet of the book; sheets are created only as far as
    // they are missing, so the one made by Read serves for the first record.
    while (m_book.GetSheetCount() <= m_boundSheets)
        m_book.CreateSheet(false);
    // A name the book refuses (a repeat, a character references cannot carry) leaves
    // the sheet its own; the reading flag keeps the user from being asked.
    CSSSheet& sheet = *m_book.GetSheet(m_boundSheets);
    if (sheet.SetName(name.c_str(), false, false) == 3)
        ThrowMemoryException();
    // Kept for the writers only: the sheet's kind comes from its own BOF.
    sheet.SetStoredTypeBits(static_cast<uint8_t>((options >> 8) & 3));
    m_sheetOffsets.push_back(offset);
    ++m_boundSheets;
}

void Excel5Reader::ReadFont() {
    const uint16_t height = m_stream.ReadU16();
    const uint16_t options = m_stream.ReadU16();
    const uint16_t color = m_stream.ReadU16();
    const uint16_t weight = m_stream.ReadU16();
    m_stream.ReadU16();
    const uint8_t underline = m_stream.ReadU8();
    m_stream.ReadU8();
    const uint8_t charSet = m_stream.ReadU8();
    m_stream.ReadU8();
    const std::string face = ReadShortText(m_stream);
    CSSObTable& fonts = m_book.Fonts();
    // A full table makes the file invalid. With four fonts in the table the limit is one lower,
    // because index 4 is not a usable font, as CheckFormatTables also assumes.
    if (fonts.GetSize() > kFontHighestIndex - (fonts.GetSize() == 4 ? 1 : 0))
        ThrowInvalidFile();
    auto* font = new FontRecord();
    try {
        // Bold is taken from the weight: 400 is not bold, 700 is. Any nonzero underline style
        // counts as underlined; its exact kind is not kept.
        font->Build(height, weight >= 700, (options & 0x02) != 0, underline != 0, (options & 0x08) != 0,
                    (options & 0x10) != 0, (options & 0x20) != 0,
                    static_cast<uint16_t>(m_stream.ColorFromFile(color, 0)), face.c_str(), charSet);
        *AddSlot(fonts) = font;
    } catch (...) {
        delete font;
        throw;
    }
}

void Excel5Reader::ReadXf() {
    // The eight words are read before anything is unpacked, because the fields of one border lie
    // in different words.
    uint16_t w[8];
    for (uint16_t& word : w)
        word = m_stream.ReadU16();
    uint16_t pattern = w[5] & 0x3F;
    // Patterns past the last one have no picture to fill with.
    if (pattern > kHighestPattern)
        pattern = kSolidPattern;
    auto* format = new CellFormatRecord();
    try {
        format->Build(w[0], w[1], (w[2] & 1) != 0, (w[2] & 2) != 0, (w[2] & 4) != 0, (w[2] & 8) != 0,
                      static_cast<uint16_t>(w[2] >> 4), w[3] & 7u, (w[3] & 8) != 0, (w[3] >> 4) & 7u,
                      (w[3] >> 8) & 3u, (w[3] & 0x0400) != 0, (w[3] & 0x0800) != 0, (w[3] & 0x1000) != 0,
                      (w[3] & 0x2000) != 0, (w[3] & 0x4000) != 0, (w[3] & 0x8000) != 0, pattern,
                      static_cast<uint16_t>(m_stream.ColorFromFile(w[4] & 0x7F, 0)),
                      static_cast<uint16_t>(m_stream.ColorFromFile((w[4] >> 7) & 0x3F, 1)));
        auto color = [this](int fileIndex) {
            return static_cast<uint8_t>(m_stream.ColorFromFile(fileIndex, 0));
        };
        // Style and colour of a border are kept apart in the file: the first side has its style in
        // bits 3 to 5 of w[6] and its colour in the low seven bits of w[7]. The four styles come
        // first, then the four colours in the same order of sides.
        format->Border().Set(static_cast<uint8_t>((w[6] >> 3) & 7), static_cast<uint8_t>(w[6] & 7),
                             static_cast<uint8_t>((w[6] >> 6) & 7), static_cast<uint8_t>((w[5] >> 6) & 7),
                             color(w[7] & 0x7F), color((w[6] >> 9) & 0x7F), color((w[7] >> 7) & 0x7F),
                             color((w[5] >> 9) & 0x7F));
        // The two extra indexes are read only once a native record has been seen and the body
        // still has four bytes for them. The rule index is checked against the finished table in
        // CheckFormatTables.
        if (m_settings.nativeSeen && m_stream.Remaining() >= 4) {
            format->SetValidationRuleIndex(m_stream.ReadU16());
            format->SetFormatTextIndex(m_stream.ReadU16());
        }
    } catch (...) {
        delete format;
        throw;
    }
    // Outside the try block on purpose: AppendRecord deletes the format itself when it fails, and
    // the handler above would delete it a second time.
    AppendRecord(m_book.CellFormats(), kCellFormatHighestIndex, format);
}

void Excel5Reader::ReadFormat() {
    const uint16_t index = m_stream.ReadU16();
    const std::string text = ReadShortText(m_stream);
    if (index > kNumberFormatHighestIndex)
        ThrowInvalidFile();
    CSSObTable& formats = m_book.NumberFormats();
    // Formats carry their own index and may leave gaps, so the table grows to hold the index and
    // the slots between stay empty.
    formats.EnsureSize(index + 1);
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
        // A text that cannot be parsed does not fail the read. The slot is left empty, and
        // FillNumberFormatPlaceholders puts a visible text there if the index is 64 or higher.
        formats.SetAt(index, nullptr);
        return;
    }
    formats.SetAt(index, entry);
}

void Excel5Reader::ReadPalette() {
    const uint16_t count = m_stream.ReadU16();
    // All entries must be present in the body, including those the loop below does not use.
    const uint8_t* entries = m_stream.SkipBytes(size_t{count} * 4);
    m_book.EnsurePalette();
    CSSPalette& palette = *m_book.GetPalette();
    // Entries past the palette's last are ignored by it.
    for (uint16_t i = 0; i < count && 8 + i < 64; ++i)
        palette.SetEntry(8 + i, entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]);
}

void Excel5Reader::ReadName() {
    const uint16_t options = m_stream.ReadU16();
    m_stream.ReadU8();
    const uint8_t nameLength = m_stream.ReadU8();
    const uint16_t formulaLength = m_stream.ReadU16();
    m_stream.SkipBytes(8);
    // The name text and the tokens lie one behind the other after the fixed fields, so they must
    // be taken in this order.
    const uint8_t* text = m_stream.SkipBytes(nameLength);
    const uint8_t* tokens = m_stream.SkipBytes(formulaLength);
    const bool builtIn = (options & 0x0020) != 0;
    // A built-in name is its code byte: without one it names nothing.
    if (builtIn && nameLength == 0)
        ThrowInvalidFile();

    // The low six option bits stay where they are and the next six move up to bit 8: options
    // 0x0041 become flags 0x0101. WriteNames in the Excel 4 writer packs them back.
    uint16_t flags = static_cast<uint16_t>((options & 0x003F) | (((options >> 6) & 0x3F) << 8));
    // The top option bit has a meaning only in native files and is ignored until a native record
    // has been met.
    if (m_settings.nativeSeen && (options & 0x8000) != 0)
        flags |= 0x0080;
    constexpr uint8_t kNoKey = 0;
    AddName(builtIn, text, nameLength, flags, kNoKey, tokens, formulaLength);
}

// A name whose tokens are refused is still added, without a formula. Formulas refer to names by
// number, so dropping it would make every later number point to the wrong name.
void Excel5Reader::AddName(bool builtIn, const uint8_t* text, uint8_t nameLength, uint16_t flags, uint8_t key,
                           const uint8_t* tokens, uint16_t formulaLength) {
    auto* name = new CSSName();
    try {
        if (builtIn) {
            name->SetBuiltinCode(text[0]);
        } else if (const int code = name->SetText(TextOf(text, nameLength).c_str()); code == 3) {
            ThrowMemoryException();
        }
        name->SetFlags(flags);
        name->SetKey(key);
        // Names may name names defined after them, so only their links are known yet.
        TokenVerifyLimits limits;
        limits.linkCount = static_cast<uint16_t>(m_book.ExternLinks().GetSize());
        if (formulaLength != 0 && TokensAccepted(tokens, formulaLength, limits) &&
            name->SetFormulaTokens(tokens, formulaLength) == 3)
            ThrowMemoryException();
    } catch (...) {
        delete name;
        throw;
    }
    AppendRecord(m_book.Names(), kNameHighestIndex, name);
}

void Excel5Reader::ReadExternSheet() {
    if (m_stream.GetLength() > kMaxExternSheetBody)
        ThrowInvalidFile();
    m_stream.ReadU8();
    const size_t rest = m_stream.Remaining();
    const uint8_t* body = m_stream.SkipBytes(rest);
    // An empty body counts as kind 0. Kinds 2 to 4 carry plain text after the kind byte, kind 1 an
    // encoded path. With any other first byte the path starts at that byte itself, so the whole
    // body is decoded and the link becomes kind 1.
    uint32_t kind = rest == 0 ? 0 : body[0];
    std::string text;
    if (kind == 1) {
        text = DecodeLinkPath(body + 1, rest - 1);
    } else if (kind >= 2 && kind <= 4) {
        text = TextOf(body + 1, rest - 1 < kMaxLinkText ? rest - 1 : kMaxLinkText);
    } else if (kind != 0) {
        text = DecodeLinkPath(body, rest);
        kind = 1;
    }
    // Links read in the globals go to the book's table, those inside a worksheet to that sheet's
    // own. ReadExternName makes the same choice, so the two must stay alike.
    CSSObTable& table = m_sheetIndex < 0 ? m_book.ExternLinks() : CurrentSheet().ExternLinks();
    auto* link = new ExternLink(table.ScopeFlag());
    try {
        link->ParseBookSheet(text.c_str(), kind);
    } catch (...) {
        delete link;
        throw;
    }
    AppendRecord(table, kBookLinkHighestIndex, link);
    // The size after appending is the new link's position counted from 1, which leaves 0 to mean
    // that no link has been read yet. CurrentExternLink subtracts the 1 again.
    m_currentLink = table.GetSize();
}

ExternLink& Excel5Reader::CurrentExternLink(CSSObTable& table) {
    auto* link = static_cast<ExternLink*>(table.RecordAt(m_currentLink - 1));
    if (m_currentLink == 0 || !link)
        ThrowInvalidFile();
    return *link;
}

void Excel5Reader::ReadExternName() {
    CSSObTable& table = m_sheetIndex < 0 ? m_book.ExternLinks() : CurrentSheet().ExternLinks();
    ExternLink& link = CurrentExternLink(table);
    const uint16_t options = m_stream.ReadU16();
    m_stream.ReadU32();
    const std::string text = ReadShortText(m_stream);
    const uint8_t* tokens = nullptr;
    uint16_t formulaLength = 0;
    // The formula part may be absent altogether; the name is then added without a definition.
    if (m_stream.Remaining() >= 2) {
        formulaLength = m_stream.ReadU16();
        tokens = m_stream.SkipBytes(formulaLength);
    }
    AddExternName(link, text, options, tokens, formulaLength);
}

void Excel5Reader::AddExternName(ExternLink& link, const std::string& text, uint16_t options,
                                 const uint8_t* tokens, uint16_t formulaLength) {
    auto* name = new ExternName();
    try {
        name->Init(text.c_str(), options);
        // No name, link or sheet counts are filled in, so the tokens are judged by the verifier's
        // default limits. Refused tokens cost the name its definition, not its place in the link's
        // list.
        TokenVerifyLimits limits;
        if (formulaLength != 0 && TokensAccepted(tokens, formulaLength, limits)) {
            CompiledFormula* definition = CompiledFormula::Allocate(formulaLength);
            definition->Construct(tokens, formulaLength, false, false);
            name->SetDefinition(definition);
        }
    } catch (...) {
        delete name;
        throw;
    }
    AppendRecord(link.Names(), kExternNameHighestIndex, name);
}

void Excel5Reader::ReadColInfo() {
    const uint16_t first = m_stream.ReadU16();
    uint16_t last = m_stream.ReadU16();
    uint16_t width = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16() & kCellFormatMask;
    const uint16_t options = m_stream.ReadU16();
    // Tested before the column limits, so a reversed run fails the read even when it lies wholly
    // past the sheet.
    if (last < first)
        ThrowInvalidFile();
    // Columns past the sheet's last have nowhere to go; a run may end past it.
    if (first > kMaxCol)
        return;
    if (last > kMaxCol)
        last = kMaxCol;
    // A width that is too large is reduced, not refused.
    if (width > kMaxColumnWidth)
        width = kMaxColumnWidth;
    NoteFormat(format);
    CurrentSheet().SetColInfo(first, last, false, width, format, (options & 1) != 0, (options >> 8) & 7,
                              (options & 0x1000) != 0);
}

void Excel5Reader::ReadRow() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t firstColumn = m_stream.ReadU16();
    const uint16_t lastColumnPlusOne = m_stream.ReadU16();
    const uint16_t height = m_stream.ReadU16();
    m_stream.ReadU32();
    const uint16_t options = m_stream.ReadU16();
    const uint16_t formatWord = m_stream.ReadU16();
    // A last column of 0 marks a row without cells, so it is exempt from the test against the
    // first column.
    if (row > kMaxRow || firstColumn > kMaxCol || lastColumnPlusOne > kMaxCol + 1 ||
        (lastColumnPlusOne != 0 && lastColumnPlusOne < firstColumn))
        ThrowInvalidFile();
    CSSSheet& sheet = CurrentSheet();
    if (lastColumnPlusOne != 0)
        sheet.GetRow(row)->EnsureSize(lastColumnPlusOne);
    // The format word counts only when option bit 0x80 is set; otherwise the row takes the default
    // format.
    const uint16_t format = (options & 0x80) != 0 ? (formatWord & kCellFormatMask) : kDefaultCellFormatIndex;
    NoteFormat(format);
    // The top bit of the height word is a flag and is passed separately from the lower 15 bits,
    // which are the height.
    sheet.SetRowInfo(row, row, (height & 0x8000) != 0, height & 0x7FFF, (options & 0x40) == 0, format,
                     (options & 0x20) != 0, options & 7, (options & 0x10) != 0);
}

void Excel5Reader::ReadDimensions() {
    m_stream.ReadU16();
    uint32_t lastRowPlusOne = m_stream.ReadU16();
    // Only a hint of the room the cells need, and never room past the sheet.
    if (lastRowPlusOne > kMaxRow + 1u)
        lastRowPlusOne = kMaxRow + 1u;
    if (lastRowPlusOne != 0)
        CurrentSheet().EnsureSize(static_cast<int>(lastRowPlusOne));
}

void Excel5Reader::ReadBlank() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16();
    ValueCell* cell = ValueCellAt(row, column, format);
    // The record gives the cell a format and no value, so a value from an earlier record at the
    // same place must go.
    cell->Value().Release();
}

// Reads the start of a record that covers several cells in a row. The number of cells follows from
// the body length, not from the last column in the record: six bytes are the row, first and last
// column words, and the rest is divided by the size of one cell. An 18-byte MULRK body has (18 -
// 6) / 6 = 2 cells.
CellRun Excel5Reader::ReadCellRun(size_t bytesPerCell) {
    CellRun run;
    run.row = m_stream.ReadU16();
    run.first = m_stream.ReadU16();
    // The trailing last-column word is part of every such record.
    if (m_stream.GetLength() < 6)
        ThrowInvalidFile();
    run.count = (m_stream.GetLength() - 6) / bytesPerCell;
    // The check covers the end of the run, so the casts to 16 bits in the loops of the callers
    // cannot wrap around.
    if (run.count != 0 && run.first + run.count - 1 > kMaxCol)
        ThrowInvalidFile();
    return run;
}

void Excel5Reader::ReadMulBlank() {
    const CellRun run = ReadCellRun(2);
    for (size_t i = 0; i < run.count; ++i) {
        const uint16_t format = m_stream.ReadU16();
        ValueCellAt(run.row, static_cast<uint16_t>(run.first + i), format)->Value().Release();
    }
}

void Excel5Reader::ReadNumber() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16();
    const double value = m_stream.ReadDouble();
    ValueCellAt(row, column, format)->SetNumber(value);
}

void Excel5Reader::ReadRk() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16();
    const uint32_t rk = m_stream.ReadU32();
    ValueCellAt(row, column, format)->SetNumber(DecodeRk(rk));
}

void Excel5Reader::ReadMulRk() {
    const CellRun run = ReadCellRun(6);
    for (size_t i = 0; i < run.count; ++i) {
        const uint16_t format = m_stream.ReadU16();
        const uint32_t rk = m_stream.ReadU32();
        ValueCellAt(run.row, static_cast<uint16_t>(run.first + i), format)->SetNumber(DecodeRk(rk));
    }
}

void Excel5Reader::ReadLabel() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16();
    const uint16_t length = m_stream.ReadU16();
    // Text past 255 bytes is not taken. Whatever follows in the record, such as the formatting
    // runs of an RSTRING, is left unread, so both record types can share this code.
    const size_t kept = length < 255 ? length : 255;
    const std::string text = TextOf(m_stream.SkipBytes(kept), kept);
    ValueCellAt(row, column, format)->SetText(text.c_str());
}

void Excel5Reader::ReadBoolErr() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16();
    const uint8_t value = m_stream.ReadU8();
    const uint8_t isError = m_stream.ReadU8();
    ValueCell* cell = ValueCellAt(row, column, format);
    // The value byte is an error code or a logical, depending on the second byte; a logical takes
    // any nonzero value as true.
    if (isError != 0)
        cell->SetError(value);
    else
        cell->SetLogical(value != 0);
}

// Three cases: a shared formula, whose tokens come from its owner; an array formula, which is
// replaced by a message text; and an ordinary formula, placed with its own tokens.
void Excel5Reader::ReadFormula() {
    const uint16_t row = m_stream.ReadU16();
    const uint16_t column = m_stream.ReadU16();
    const uint16_t format = m_stream.ReadU16() & kCellFormatMask;
    const uint8_t* result = m_stream.SkipBytes(kFileResultSize);
    const uint16_t options = m_stream.ReadU16();
    m_stream.ReadU32();
    const uint16_t length = m_stream.ReadU16();
    const uint8_t* tokens = m_stream.SkipBytes(length);
    CheckCell(row, column);
    // From here on a STRING record can no longer belong to the formula before this one.
    m_hasPending = false;

    // The body is overwritten by the next record: what this one needs is copied.
    uint8_t cached[kFileResultSize];
    std::memcpy(cached, result, sizeof cached);

    if ((options & kFormulaSharedBit) != 0) {
        // The token and the owner's row and column take five bytes. The tokens 01 05 00 02 00 name
        // the owner at row 5, column 2, both counted from 0.
        if (length < 5 || tokens[0] != kTokenExp)
            ThrowInvalidFile();
        const uint16_t ownerRow = static_cast<uint16_t>(tokens[1] | (tokens[2] << 8));
        const uint16_t ownerColumn = static_cast<uint16_t>(tokens[3] | (tokens[4] << 8));
        std::vector<uint8_t> shared;
        if (ownerRow == row && ownerColumn == column) {
            // The owner's own record is followed at once by the shared tokens, so the next record
            // is fetched here. After this call the tokens pointer above refers to a body that is
            // gone, which is why the row, column and result were taken out before.
            if (NextRecord() != kRecordSharedFormula)
                ThrowInvalidFile();
            m_stream.SkipBytes(8);
            const uint16_t sharedLength = m_stream.ReadU16();
            const uint8_t* sharedTokens = m_stream.SkipBytes(sharedLength);
            shared.assign(sharedTokens, sharedTokens + sharedLength);
        } else {
            // Other cells of the group copy the tokens from the owner, which must already have
            // been placed as a formula. The copy is right only because the owner's references are
            // still unshifted: OffsetSharedFormulas waits until all records are read.
            const ValueCell* owner = CurrentSheet().CellAt(ownerRow, ownerColumn);
            if (!owner || !owner->IsFormula())
                ThrowInvalidFile();
            const CompiledFormula& formula = static_cast<const FormulaCell*>(owner)->Formula();
            shared.assign(formula.Tokens(), formula.TokensEnd());
        }
        PlaceFormula(row, column, format, shared.data(), static_cast<uint16_t>(shared.size()), options,
                     cached);
        // The tokens may have been refused, in which case the cell holds a plain value and has no
        // references to shift.
        if (CurrentSheet().CellAt(row, column)->IsFormula())
            m_sharedChain.push_back({m_sheetIndex, row, column});
        return;
    }
    // The same token without the shared bit marks a member of an array formula. The cell gets a
    // message text, and its stored result is not used.
    if (length != 0 && tokens[0] == kTokenExp) {
        const std::string text = MessageText(kMessageArrayFormula);
        ValueCellAt(row, column, format)->SetText(text.c_str());
        return;
    }
    std::vector<uint8_t> copy(tokens, tokens + length);
    PlaceFormula(row, column, format, copy.data(), length, options, cached);
}

void Excel5Reader::PlaceFormula(uint16_t row, uint16_t column, uint16_t format, const uint8_t* tokens,
                                uint16_t length, uint16_t options, const uint8_t* result) {
    CSSSheet& sheet = CurrentSheet();
    NoteFormat(format);
    // Tokens the verifier refuses would be stepped through unchecked later: the cell
    // keeps the result the file stored instead, as a value.
    if (length == 0 || !TokensAccepted(tokens, length, SheetFormulaLimits())) {
        ValueCell* cell = ValueCellAt(row, column, format);
        cell->FromFileResult(result);
        return;
    }
    // The row must be long enough before the cell is put at its column.
    CSSRow* cells = sheet.GetRow(row);
    cells->EnsureSize(column + 1);
    // The two lowest option bits are handed over as separate settings; they are the same two that
    // the Excel 4 writer puts into its files.
    FormulaCell* cell = FormulaCell::New(tokens, length, (options & 1) != 0, (options & 2) != 0);
    cell->SetFormatIndex(format);
    cell->FromFileResult(result);
    cells->SetAt(column, cell);
    m_book.AddFlags(kBookChainDirty);
    // Set for every formula placed, whatever its result. A STRING record that follows supplies the
    // text; if none comes, the result set above stands.
    m_hasPending = true;
    m_pending = {m_sheetIndex, row, column};
}

void Excel5Reader::ReadString() {
    const uint16_t length = m_stream.ReadU16();
    const size_t kept = length < 255 ? length : 255;
    const std::string text = TextOf(m_stream.SkipBytes(kept), kept);
    // A text without a waiting formula is read and dropped. The flag is cleared before the cell is
    // looked up, so a second STRING cannot change the same cell again.
    if (!m_hasPending)
        return;
    m_hasPending = false;
    CSSSheet* sheet = m_book.GetSheet(m_pending.sheet);
    ValueCell* cell = sheet ? sheet->CellAt(m_pending.row, m_pending.column) : nullptr;
    if (cell && cell->IsFormula())
        cell->SetText(text.c_str());
}

void Excel5Reader::FinishSheet() {
    ForgetObjects();
    // Must run while m_sheetIndex still points to the sheet, since CurrentSheet would otherwise
    // return sheet 0.
    FinishSheetSettings(CurrentSheet());
    m_sheetIndex = -1;
    m_settings.sheet = nullptr;
    m_hasPending = false;
}

//===-- Drawing objects ------------------------------------------------------------===//

void Excel5Reader::ForgetObjects() {
    m_lastObject = m_currentPicture = m_currentPolygon = nullptr;
    m_objectSkipped = false;
}

// Returns the object only while the current sheet still holds it, otherwise null. Every use of a
// remembered object pointer goes through this test, because the object may have been removed
// since.
GraphicObject* Excel5Reader::LiveObject(GraphicObject* object) {
    return object && m_sheetIndex >= 0 && CurrentSheet().HoldsObject(object) ? object : nullptr;
}

/// Whether an object record of `type` makes an object: the kinds' own types only. In
/// Excel files 5 is Excel's chart and 11 its check box, neither of them ours.
static bool IsFileObjectType(uint16_t type) {
    switch (type) {
    case kObjLine:
    case kObjRectangle:
    case kObjOval:
    case kObjArc:
    case kObjButton:
    case kObjPicture:
    case kObjPolygon:
    case kObjDropDown:
    case kObjCheckBox:
    case kObjChart:
        return true;
    default:
        return false;
    }
}

bool Excel5Reader::MakesObjectsOf(uint16_t type) const {
    return IsFileObjectType(type);
}

int32_t Excel5Reader::ObjectFileType(bool native) const {
    return native ? 5 : 4;
}

void Excel5Reader::ReadObject(uint16_t recordType) {
    ForgetObjects();
    // Assumed skipped until the object is complete. Later picture data, points or names then know
    // that their object was left out on purpose and are passed over, instead of making the file
    // invalid.
    m_objectSkipped = true;
    if (m_sheetIndex < 0)
        return;
    m_stream.ReadU32(); // the object number is the writer's count
    const uint16_t type = m_stream.ReadU16();
    CSSSheet& sheet = CurrentSheet();
    GraphicObject* object = nullptr;
    // A type without a kind, and a sheet that is full, make nothing: the record goes.
    if (!MakesObjectsOf(type) || sheet.CreateObject(type, object) != 0 || !object)
        return;
    const bool native = m_settings.nativeSeen || recordType == kRecordNativeObject;
    try {
        object->ReadRecord(m_file, ObjectFileType(native), m_stream);
    } catch (...) {
        // The object is already in the sheet when its record is read, so a failed read takes the
        // unfinished object out again before the exception goes on.
        sheet.RemoveObject(object);
        throw;
    }
    // Ids are unique within the sheet: one that is missing or taken gets the next free id.
    const uint16_t id = object->GetId();
    // An id of 0 counts as missing. The object's own entry is left out of the comparison, since it
    // is already in the list.
    bool taken = id == 0;
    for (const GraphicObject* other = sheet.Objects().GetHead(); other && !taken; other = other->GetNext())
        taken = other != object && other->GetId() == id;
    if (taken) {
        // The id is cleared first so that the object's own number does not count as used when the
        // next free one is sought.
        object->SetId(0);
        object->SetId(sheet.Objects().NextFreeId());
    }
    m_objectSkipped = false;
    m_lastObject = object;
    // Picture data and polygon points come in records of their own, so the object they belong to
    // is remembered by kind. Any further object record clears both.
    if (type == kObjPicture)
        m_currentPicture = object;
    else if (type == kObjPolygon)
        m_currentPolygon = object;
}

void Excel5Reader::ReadImageData() {
    GraphicObject* picture = LiveObject(m_currentPicture);
    if (!picture) {
        // The picture data of an object that was not made goes with it.
        if (m_objectSkipped)
            return;
        ThrowInvalidFile();
    }
    // When the data is refused, the object is removed and marked as skipped, so that more picture
    // data or a name for it is passed over as well.
    if (!picture->ReadImageData(m_file, m_stream)) {
        // Only Windows metafiles are kept: the picture leaves the sheet.
        CurrentSheet().RemoveObject(picture);
        ForgetObjects();
        m_objectSkipped = true;
    }
}

void Excel5Reader::ReadCoordList() {
    GraphicObject* polygon = LiveObject(m_currentPolygon);
    if (!polygon) {
        if (m_objectSkipped)
            return;
        // Points with no polygon before them, and no skipped object to explain them, mean an
        // invalid file.
        ThrowInvalidFile();
    }
    polygon->ReadPoints(m_file, m_stream);
}

void Excel5Reader::ReadObjectName() {
    // A name with no object before it, or after a record that made none, is passed over.
    GraphicObject* object = LiveObject(m_lastObject);
    if (!object)
        return;
    const uint8_t length = m_stream.ReadU8();
    const uint8_t* bytes = m_stream.SkipBytes(length);
    object->SetNameFromBytes(reinterpret_cast<const char*>(bytes), length);
}

// Shifts the references of each shared formula copy to the cell that holds it. It runs once, after
// all records: a cell shifted earlier would hand wrong tokens to members that copy from it later.
void Excel5Reader::OffsetSharedFormulas() {
    for (auto it = m_sharedChain.rbegin(); it != m_sharedChain.rend(); ++it) {
        CSSSheet* sheet = m_book.GetSheet(it->sheet);
        ValueCell* cell = sheet ? sheet->CellAt(it->row, it->column) : nullptr;
        // A later record may have put another cell there.
        if (!cell || !cell->IsFormula())
            continue;
        FormulaTokenRewriter walker;
        walker.Start(&m_book, sheet, &sheet->ExternLinks(), static_cast<FormulaCell*>(cell)->Formula(),
                     it->row, it->column, it->row, it->column);
        OffsetFormulaRefs(walker);
    }
}

void Excel5Reader::CheckCellFormatIndexes() {
    const int formats = m_book.CellFormats().GetSize();
    // The usual case: every index used lies inside the table, and the walk through all cells is
    // spared.
    if (m_highestFormatUsed < formats)
        return;
    auto known = [formats](uint16_t format) { return format < formats ? format : kDefaultCellFormatIndex; };
    for (int s = 0; s < m_book.GetSheetCount(); ++s) {
        CSSSheet& sheet = *m_book.GetSheet(s);
        for (int r = 0; r < sheet.GetSize(); ++r) {
            const CSSRow* row = sheet.RowAt(r);
            for (int c = 0; row && c < row->GetSize(); ++c)
                if (ValueCell* cell = row->CellAt(c))
                    cell->SetFormatIndex(known(cell->GetFormatIndex()));
        }
        // Rows and columns keep formats of their own, apart from the cells, so their segments are
        // corrected too.
        for (SpanList* sizes : {&sheet.RowSizes(), &sheet.ColumnSizes()})
            for (SpanSegment* segment = sizes->FirstSegment(); segment; segment = sizes->NextSegment())
                segment->format = known(segment->format);
    }
}

void Excel5Reader::CheckFormatTables() {
    CSSObTable& formats = m_book.CellFormats();
    const int fonts = m_book.Fonts().GetSize();
    const CSSObTable& numberFormats = m_book.NumberFormats();
    const int rules = m_book.ValidationRules().GetSize();
    const int cellFormats = formats.GetSize();
    for (int i = 0; i < cellFormats; ++i) {
        auto* format = static_cast<CellFormatRecord*>(formats.RecordAt(i));
        if (!format)
            continue;
        const uint16_t font = format->GetFontIndex();
        // A font index is good only if it is not 4, lies inside the table and its slot is filled;
        // anything else becomes font 0.
        if (font == 4 || font >= fonts || !m_book.Fonts().RecordAt(font))
            format->SetFontIndex(0);
        // User formats left empty by the file have been given placeholders by now, so a cell
        // format pointing to one of them keeps its index. Only those still without an entry fall
        // back to General.
        if (!numberFormats.RecordAt(format->GetNumberFormatIndex()))
            format->SetNumberFormatIndex(kGeneralFormat);
        if (format->GetParentIndex() >= cellFormats)
            format->SetParentIndex(kNoParentFormat);
        if (format->GetValidationRuleIndex() >= rules)
            format->SetValidationRuleIndex(0);
    }
}

void Excel5Reader::FillNumberFormatPlaceholders() {
    CSSObTable& formats = m_book.NumberFormats();
    std::string pattern;
    for (int i = kFirstUserNumberFormat; i < formats.GetSize(); ++i) {
        if (formats.RecordAt(i))
            continue;
        // The message is loaded at the first gap only, so a file without gaps never touches the
        // string table.
        if (pattern.empty())
            pattern = MessageText(kMessageHiddenFormat);
        // The message is a text from outside: its place for the index is replaced,
        // never handed to a printf-style formatter.
        std::string text = pattern;
        // Slot 70 gets the message with 70 in place of the first "%d". A message without that mark
        // is used as it stands.
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(i));
        auto* entry = new NumberFormatEntry(kNumberFormatPlaceholder, 0);
        bool parsed = false;
        try {
            parsed = entry->Parse(text.c_str(), nullptr, 2);
        } catch (...) {
            delete entry;
            throw;
        }
        if (!parsed) {
            delete entry;
            continue;
        }
        formats.SetAt(i, entry);
    }
}

// The order matters. Placeholders and built-in entries are filled in before the two checks, which
// would otherwise reset indexes that are about to become valid. The cell formats are put right
// before the cells that use them.
void Excel5Reader::Finish() {
    OffsetSharedFormulas();
    FillNumberFormatPlaceholders();
    m_book.Compact();
    m_book.EnsureBuiltinTables();
    CheckFormatTables();
    CheckCellFormatIndexes();
    FinishBookSettings(m_book);
    // A file without native records leaves this flag set, whichever form it was read in. One with
    // native records keeps the setting Read made from its own form.
    if (!m_settings.nativeSeen)
        m_book.AddFlags(kBookCompressedFiles);
}

void ReadExcel5Book(CSSBook& book, CSSFile& file, int32_t* typeFound, BOOL compact, Excel5Start start) {
    // Held until the function ends, also by an exception, so the book counts as being read for the
    // whole of the work below.
    ReadingFlag reading(book);
    RecordStream stream(&book, compact);
    Excel5Reader reader(book, file, stream, compact);
    const int32_t type = reader.Read(start);
    // Set only after the whole read has succeeded; when an exception passes through, the caller's
    // value is unchanged.
    if (typeFound)
        *typeFound = type;
}
