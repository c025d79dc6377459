//===- fileio/html_table_writer.cpp - A range as an HTML table -------------===//
//
// The table is written a row at a time into one string that goes to the file in one
// write: a file makes a system call per write, and a row has up to 256 cells.
//
// The page to merge into is read in whole lines of any length through the file's
// Read, so a line is never split (a tag across a split would go unseen) and every
// byte of it, NULs included, is copied as it was.
//
//===----------------------------------------------------------------------===//

#include "fileio/html_table_writer.h"

#include "fileio/file_types.h"
#include "fileio/html_scanner.h"
#include "fileio/tab_text_writer.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/number_rendering.h"
#include "model/palette.h"
#include "model/sheet.h"
#include "values/formula_value.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kLineEnd[] = "\r\n";
/// Room of the buffer that a cell's displayed text lies in.
constexpr size_t kDisplayedTextCapacity = FormatRenderState::kOutputSize;
/// Bytes of the page that one read takes.
constexpr uint32_t kPageReadSize = 2048;

/// Horizontal alignments of a cell format.
enum : uint32_t {
    kAlignGeneral = 0,
    kAlignLeft = 1,
    kAlignCenter = 2,
    kAlignRight = 3,
    kAlignFill = 4,
    kAlignJustify = 5,
    kAlignCenterAcross = 6,
};
constexpr uint16_t kSolidPattern = 1;
constexpr LONG kBoldWeightAbove = 500;

/// The alignment word of a cell whose format has horizontal alignment \p alignment and
/// whose value is \p value.
const char* AlignmentWord(uint32_t alignment, const FormulaValue& value) {
    switch (alignment) {
    case kAlignLeft:
        return "left";
    case kAlignCenter:
    case kAlignFill:
    case kAlignCenterAcross:
        return "center";
    case kAlignRight:
        return "right";
    case kAlignJustify:
        return "justify";
    case kAlignGeneral:
    default:
        if (value.IsNumber())
            return "right";
        if (value.IsText())
            return "left";
        return "center";
    }
}

const char* VerticalWord(uint32_t alignment) {
    switch (alignment) {
    case 0:
        return "top";
    case 1:
        return "center";
    default:
        return "bottom";
    }
}

/// "#RRGGBB" of \p color, after \p prefix.
void AppendColor(std::string& out, const char* prefix, COLORREF color) {
    char text[32];
    std::snprintf(text, sizeof text, "%s#%02X%02X%02X", prefix, GetRValue(color), GetGValue(color),
                  GetBValue(color));
    out += text;
}

/// The font record of \p format, the book's first font when the index names none.
const FontRecord* FontOf(const CSSBook& book, const CellFormatRecord& format) {
    if (const auto* font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(format.GetFontIndex())))
        return font;
    return dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
}

/// Writes a table cell by cell, each row to the file in one piece.
class HtmlTableWriter {
public:
    HtmlTableWriter(CSSSheet& sheet, CSSFile& file, bool dataOnly)
        : m_sheet(sheet), m_book(*sheet.GetBook()), m_file(file), m_dataOnly(dataOnly) {
        m_book.EnsurePalette();
    }

    void WriteTable(const CSSRange& range) {
        m_file.Write("<Table border>\r\n", 16);
        if (!range.IsInvalid()) {
            for (int row = range.firstRow; row <= range.lastRow; ++row)
                WriteRow(row, range.firstCol, range.lastCol);
        }
        m_file.Write("</Table>\r\n", 10);
    }

private:
    void WriteRow(int row, int firstColumn, int lastColumn) {
        m_row = "<TR>\r\n";
        for (int column = firstColumn; column <= lastColumn; ++column)
            AppendCell(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)));
        m_row += "</TR>\r\n";
        m_file.Write(m_row.data(), static_cast<uint32_t>(m_row.size()));
    }

    void AppendCell(CellRef ref) {
        const ValueCell* cell = m_sheet.GetCellAt(ref);
        if (cell == nullptr) {
            m_row += "<TD ALIGN=\"left\">\r\n</TD>\r\n";
            return;
        }
        if (m_dataOnly) {
            m_row += "<TD>\r\n";
            AppendText(ref);
            m_row += "</TD>\r\n";
            return;
        }
        const CellFormatRecord& format = m_sheet.CellFormatOf(cell, ref);
        // The borrowed value lives as long as the reference to it.
        const BorrowedValue value = cell->Value().Wide();
        m_row += "<TD ALIGN=\"";
        m_row += AlignmentWord(format.GetHorizontalAlignment(), value);
        m_row += '"';
        if (format.GetPattern() != 0) {
            const uint16_t index = format.GetPattern() == kSolidPattern ? format.GetPatternForeground()
                                                                        : format.GetPatternBackground();
            AppendColor(m_row, " BGCOLOR=", m_book.GetPalette()->GetRGB(index));
        }
        m_row += " VALIGN=\"";
        m_row += VerticalWord(format.GetVerticalAlignment());
        m_row += "\">\r\n";
        AppendStyledText(ref, FontOf(m_book, format));
        m_row += "</TD>\r\n";
    }

    /// The cell's text inside the tags of its font's style.
    void AppendStyledText(CellRef ref, const FontRecord* font) {
        if (font == nullptr) {
            AppendText(ref);
            return;
        }
        const LOGFONTA logFont = font->ToScreenLogFont();
        const bool bold = logFont.lfWeight > kBoldWeightAbove;
        const bool italic = logFont.lfItalic != 0;
        const bool struck = logFont.lfStrikeOut != 0;
        const bool fixedPitch = (logFont.lfPitchAndFamily & 0x03) == FIXED_PITCH;
        if (bold)
            m_row += "<B>";
        AppendColor(m_row, "<FONT COLOR=", m_book.GetPalette()->GetRGB(font->GetColor()));
        m_row += '>';
        if (italic)
            m_row += "<I>";
        if (struck)
            m_row += "<S>";
        if (fixedPitch)
            m_row += "<TT>";
        AppendText(ref);
        if (fixedPitch)
            m_row += "</TT>";
        if (struck)
            m_row += "</S>";
        if (italic)
            m_row += "</I>";
        m_row += "</FONT>";
        if (bold)
            m_row += "</B>";
    }

    /// The cell's value as displayed; a formula gives its last result.
    void AppendText(CellRef ref) {
        constexpr bool kNoRecalc = false;
        const char* text = m_sheet.GetFormattedText(ref, kNoRecalc);
        m_row.append(text, strnlen(text, kDisplayedTextCapacity));
    }

    CSSSheet& m_sheet;
    CSSBook& m_book;
    CSSFile& m_file;
    bool m_dataOnly;
    std::string m_row;
};

void WriteText(CSSFile& file, const std::string& text) {
    if (!text.empty())
        file.Write(text.data(), static_cast<uint32_t>(text.size()));
}

/// The lines of a page, read whole through a buffer.
class PageLines {
public:
    explicit PageLines(CSSFile& page) : m_page(page) {}

    /// The next line without its line end (LF, or CR LF); false at the end of the page.
    bool Next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (m_next == m_filled && !Refill())
                return any;
            any = true;
            const char* start = m_buffer + m_next;
            const auto* feed = static_cast<const char*>(std::memchr(start, '\n', m_filled - m_next));
            if (feed == nullptr) {
                line.append(start, m_filled - m_next);
                m_next = m_filled;
                continue;
            }
            line.append(start, size_t(feed - start));
            m_next = static_cast<uint32_t>(feed - m_buffer) + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }

private:
    bool Refill() {
        m_next = 0;
        m_filled = m_page.Read(m_buffer, kPageReadSize);
        return m_filled != 0;
    }

    CSSFile& m_page;
    char m_buffer[kPageReadSize];
    uint32_t m_next = 0;
    uint32_t m_filled = 0;
};

/// Whether the current tag of \p tags is an A tag whose NAME is the quoted \p anchor
/// (upper case).
bool IsAnchorTag(const HtmlScanner& tags, const std::string& anchor) {
    if (std::strcmp(tags.GetName(), "A") != 0)
        return false;
    HtmlAttrScanner attributes;
    attributes.Init(tags);
    while (attributes.Next()) {
        if (attributes.GetName() == "NAME" && attributes.GetKind() == HtmlAttrScanner::kStringValue &&
            HtmlUpperCase(attributes.GetString().data(), attributes.GetString().size()) == anchor)
            return true;
    }
    return false;
}

/// Moves \p tags to the next tag named "/A" of its line; false when the line has none.
bool FindAnchorClose(HtmlScanner& tags) {
    while (tags.NextTag()) {
        if (std::strcmp(tags.GetName(), "/A") == 0)
            return true;
    }
    return false;
}

[[noreturn]] void ThrowAnchorNotFound(int32_t& error) {
    error = SSErrorNotFound;
    ThrowFileException(FileCauseGeneric, ERROR_NOT_FOUND, nullptr);
}

} // namespace

void WriteHtmlTable(CSSSheet& sheet, BOOL fragment, const CSSRange& range, BOOL dataOnly, CSSFile& file) {
    const CSSRange written = NarrowToWrittenCells(sheet, range);
    if (!fragment) {
        std::string head = "<HTML>\r\n<HEAD>\r\n<TITLE>\r\n";
        head += sheet.GetName().GetText();
        head += "\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";
        WriteText(file, head);
    }
    HtmlTableWriter(sheet, file, dataOnly != FALSE).WriteTable(written);
    if (!fragment)
        file.Write("</BODY>\r\n</HTML>\r\n", 18);
}

void MergeHtmlAtAnchor(CSSSheet& sheet, const CSSRange& range, int32_t fileType, const char* anchor,
                       int32_t& error, CSSFile* page, CSSFile& output) {
    const BOOL dataOnly = fileType == SSFileHTMLDataOnly ? TRUE : FALSE;
    if (anchor == nullptr || *anchor == '\0' || page == nullptr) {
        WriteHtmlTable(sheet, FALSE, range, dataOnly, output);
        return;
    }
    const std::string wanted = HtmlUpperCase(anchor, std::strlen(anchor));
    PageLines lines(*page);
    HtmlScanner tags;
    std::string line;
    bool found = false;
    while (!found && lines.Next(line)) {
        tags.SetText(line.data(), line.size());
        while (tags.NextTag()) {
            if (IsAnchorTag(tags, wanted)) {
                found = true;
                break;
            }
        }
        if (!found) {
            WriteText(output, line);
            output.Write(kLineEnd, 2);
        }
    }
    if (!found)
        ThrowAnchorNotFound(error);
    output.Write(line.data(), static_cast<uint32_t>(tags.GetTagEnd()));
    WriteHtmlTable(sheet, TRUE, range, dataOnly, output);

    // The anchor's old content is dropped up to its closing tag, which stays.
    bool closed = FindAnchorClose(tags);
    while (!closed && lines.Next(line)) {
        tags.SetText(line.data(), line.size());
        closed = FindAnchorClose(tags);
    }
    if (!closed)
        ThrowAnchorNotFound(error);
    output.Write(line.data() + tags.GetTagStart(), static_cast<uint32_t>(line.size() - tags.GetTagStart()));
    output.Write(kLineEnd, 2);
    while (lines.Next(line)) {
        WriteText(output, line);
        output.Write(kLineEnd, 2);
    }
}
