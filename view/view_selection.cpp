//===- view/view_selection.cpp - The selection's walk and its reference text -----===//
//
// The view's side of the selection: the Enter and Tab walk with its scrolling, the
// reference text of ranges that the view hands out (the selection, the data-transfer
// range), and the reverse, reference text compiled and evaluated into the ranges it
// names. Cell references come from the model's A1 writer and sheet names are quoted
// by the formula engine's rule, so everything written here reads back through the
// formula parser that SetSelectionText uses.
//
//===----------------------------------------------------------------------===//
#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "formula/formula_text.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/intl_settings.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "values/compiled_formula.h"
#include "values/formula_value.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

/// Reference text laid into a caller's buffer after what it holds: a piece that does
/// not fit with the terminator fails the text, and a failed text leaves the buffer
/// empty.
class ReferenceTextWriter {
public:
    /// Writes after the first `used` bytes of the buffer.
    ReferenceTextWriter(char* buffer, size_t size, size_t used = 0)
        : m_buffer(buffer), m_size(size), m_used(used) {}

    bool IsEmpty() const { return m_used == 0; }
    bool Append(const char* text) { return Append(text, std::strlen(text)); }
    bool Append(const std::string& text) { return Append(text.data(), text.size()); }
    bool Append(const char* text, size_t length) {
        if (m_failed || length >= m_size - m_used) {
            m_failed = true;
            return false;
        }
        std::memcpy(m_buffer + m_used, text, length);
        m_used += length;
        m_buffer[m_used] = '\0';
        return true;
    }
    /// One corner: column letters and row number, with "$" before each when absolute.
    bool AppendCell(CellRef cell, bool absolute) {
        char piece[kCellRefTextSize];
        if (cell.IsInvalid() ||
            RefToText(piece, sizeof piece, uint16_t(cell.GetRow()), cell.GetCol(), absolute) == 0)
            return Fail(SSErrorBadArgument);
        return Append(piece);
    }
    /// The first corner, and ":" and the second when they differ.
    bool AppendRange(CellRef first, CellRef last, bool absolute) {
        if (!AppendCell(first, absolute))
            return false;
        return first == last || (Append(":") && AppendCell(last, absolute));
    }
    /// A failure with a code other than "does not fit".
    bool Fail(int32_t code) {
        m_failed = true;
        m_code = code;
        return false;
    }
    /// 0, or the failure's code with the buffer emptied.
    int32_t Finish() {
        if (!m_failed)
            return SSErrorNone;
        m_buffer[0] = '\0';
        return m_code;
    }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used;
    bool m_failed = false;
    int32_t m_code = SSErrorBufTooShort;
};

/// Checks the caller's buffer: 2 for a null one, 5 for one of no bytes (which is not
/// written), else 0.
int32_t CheckBuffer(const char* buffer, size_t size) {
    if (size == 0)
        return SSErrorBufTooShort;
    return buffer ? SSErrorNone : SSErrorBadArgument;
}

/// The separator between ranges: English text always joins them with ",", local
/// text with the user's list separator, as the formula parser reads either.
const char* RangeSeparator(uint32_t flags, BOOL local) {
    if ((flags & kRefTextListSeparator) && local)
        return g_intlSettings.listSeparatorText;
    return ",";
}

/// The areas a reference text evaluates to, on one sheet.
struct NamedAreas {
    CSSSheet* sheet = nullptr;
    std::vector<CSSRange> areas;
    /// The sheet's index in the view's book, -1 when it is none of its sheets.
    int sheetIndex = -1;
};

/// Compiles `text` as a reference of `sheet` at `at` (offset form, so that relative
/// parts count from that cell) and evaluates it there. The compile takes links into a
/// table of its own, so neither the sheet nor the book keeps a trace of the text; a
/// link to another workbook is never resolved in it and evaluates to #REF!. 0 with the
/// areas (none when the result is no reference to one sheet), the compiler's code,
/// or 3.
int32_t EvaluateReferenceText(CSSBook& book, CSSSheet& sheet, CellRef at, const char* text, bool local,
                              NamedAreas& named) {
    try {
        CSSObTable ownLinks(kExternLinkHighestIndex, 1);
        ExternLinkTable links(ownLinks);
        FormulaParser parser(&book, &sheet, &links, at.GetRow(), at.GetCol(), at.GetRow(), at.GetCol(), false,
                             !local);
        CompiledFormula* compiled = nullptr;
        if (const int code = parser.Compile(text, compiled, 1))
            return code;
        const CompiledFormulaPtr formula(compiled);
        EvalContextScope scope;
        scope.Push(&book, &sheet, &ownLinks, nullptr, at.GetRow(), at.GetCol());
        FormulaValue& result = EvaluateFormula(scope.Context(), *formula);
        CSSSheet* resultSheet = nullptr;
        uint32_t count = 0;
        const CSSRange* areas = nullptr;
        CSSRange single;
        try {
            if (result.GetAreas(resultSheet, count, areas, single) && resultSheet) {
                named.sheet = resultSheet;
                named.areas.assign(areas, areas + count);
            }
        } catch (...) {
            result.Release();
            throw;
        }
        result.Release();
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    }
    for (CSSRange& area : named.areas)
        area.Normalize();
    return SSErrorNone;
}

/// Evaluates `text` at the view's active cell: 0 with the areas it names and their
/// sheet's index in the view's book, 2 for no text, 10 for a view without a table, or
/// the evaluation's code.
int32_t EvaluateViewReferenceText(const CSSView& view, const char* text, BOOL local, NamedAreas& named) {
    if (!text)
        return SSErrorBadArgument;
    CSSBook* book = view.GetBook();
    CSSSheet* sheet = view.GetSheet();
    if (!book || !sheet)
        return SSErrorNoTable;
    if (const int32_t code =
            EvaluateReferenceText(*book, *sheet, view.GetActiveCell(), text, local != FALSE, named))
        return code;
    if (named.sheet)
        named.sheetIndex = SheetIndexInBook(*book, named.sheet);
    return SSErrorNone;
}

/// "$" and the label of `first`, and ":$" and the label of `last` when they differ: a
/// span of columns or rows as reference text. 2 for an index outside 0..maxIndex.
int32_t FormatHeadingSpan(int first, int last, int maxIndex, const char* (*label)(int), char* buffer,
                          size_t size) {
    if (const int32_t code = CheckBuffer(buffer, size))
        return code;
    ReferenceTextWriter out(buffer, size);
    buffer[0] = '\0';
    // The labels live in one shared buffer: each is copied before the next is made.
    if (first < 0 || first > maxIndex || last < 0 || last > maxIndex)
        out.Fail(SSErrorBadArgument);
    else if (out.Append("$") && out.Append(label(first)) && last != first)
        out.Append(":$") && out.Append(label(last));
    return out.Finish();
}

} // namespace

//===-- The Enter and Tab walk -------------------------------------------------===//

void CSSView::MoveActiveCell(bool byColumns, bool backwards) {
    m_selection.MoveActiveCell(byColumns, backwards);
    ShowActiveCell();
}

//===-- Reference text ---------------------------------------------------------===//

int32_t CSSView::FormatRangeText(const CSSRange& range, bool absolute, char* buffer, size_t size) {
    if (const int32_t code = CheckBuffer(buffer, size))
        return code;
    ReferenceTextWriter out(buffer, size);
    buffer[0] = '\0';
    out.AppendRange(range.FirstCorner(), range.LastCorner(), absolute);
    return out.Finish();
}

int32_t CSSView::FormatColRangeText(const CSSRange& range, char* buffer, size_t size) {
    return FormatHeadingSpan(range.firstCol, range.lastCol, kMaxCol, ColumnLetters, buffer, size);
}

int32_t CSSView::FormatRowRangeText(const CSSRange& range, char* buffer, size_t size) {
    return FormatHeadingSpan(range.firstRow, range.lastRow, kMaxRow, RowNumberText, buffer, size);
}

int32_t CSSView::FormatRange3DText(const CSSRange3D& range, uint32_t flags, char* buffer, size_t size,
                                   BOOL local) const {
    if (const int32_t code = CheckBuffer(buffer, size))
        return code;
    const void* end = std::memchr(buffer, '\0', size);
    if (!end) {
        // Whatever the buffer holds is no text of ours to append to.
        buffer[0] = '\0';
        return SSErrorBadArgument;
    }
    ReferenceTextWriter out(buffer, size, size_t(static_cast<const char*>(end) - buffer));
    if (!out.IsEmpty())
        out.Append(RangeSeparator(flags, local));
    if (flags & kRefTextSheetName) {
        const CSSSheet* first = m_book ? m_book->GetSheet(range.firstSheet) : nullptr;
        const CSSSheet* last = m_book ? m_book->GetSheet(range.lastSheet) : nullptr;
        if (!first || !last) {
            out.Fail(SSErrorBadRC);
        } else {
            const std::string lastName = last->GetName().GetText();
            out.Append(SheetReferencePrefix(first->GetName().GetText(), last != first ? &lastName : nullptr));
        }
    }
    out.AppendRange(CellRef(range.firstRow, range.firstCol), CellRef(range.lastRow, range.lastCol),
                    (flags & kRefTextAbsolute) != 0);
    return out.Finish();
}

int32_t CSSView::GetSelectionText(uint32_t count, const CSSRange* ranges, char* buffer, uint32_t size,
                                  uint32_t flags, BOOL local) const {
    if (const int32_t code = CheckBuffer(buffer, size))
        return code;
    if (count != 0 && !ranges)
        return SSErrorBadArgument;
    ReferenceTextWriter out(buffer, size);
    buffer[0] = '\0';
    const std::string prefix = (flags & kRefTextSheetName) && m_sheet
                                   ? SheetReferencePrefix(m_sheet->GetName().GetText(), nullptr)
                                   : "";
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            out.Append(RangeSeparator(flags, local));
        out.Append(prefix);
        out.AppendRange(ranges[i].FirstCorner(), ranges[i].LastCorner(), (flags & kRefTextAbsolute) != 0);
    }
    return out.Finish();
}

//===-- Ranges from reference text ---------------------------------------------===//

int32_t CSSView::SetSelectionText(const char* text, BOOL local) {
    NamedAreas named;
    if (const int32_t code = EvaluateViewReferenceText(*this, text, local, named))
        return code;
    if (named.areas.empty() || named.sheetIndex < 0)
        return SSErrorBadRC;
    const int sheetIndex = named.sheetIndex;
    if (named.sheet != m_sheet) {
        // Activating the sheet tells the host, which may take the sheet away.
        ViewPin pin(this);
        ActivateSheet(sheetIndex);
        if (IsDeletePending() || !m_book || !m_sheet || SheetIndexInBook(*m_book, m_sheet) != sheetIndex)
            return SSErrorCancel;
    }
    return m_selection.SetRanges(uint32_t(named.areas.size()), named.areas.data());
}

int32_t CSSView::CheckSelectionText(const char* text, BOOL local) const {
    NamedAreas named;
    if (const int32_t code = EvaluateViewReferenceText(*this, text, local, named))
        return code;
    if (named.areas.empty() || named.sheetIndex < 0)
        return SSErrorBadRC;
    return SSErrorNone;
}

int32_t CSSView::SetDataTransferRange(const char* text, BOOL local, CSSRange3D& range) {
    NamedAreas named;
    if (const int32_t code = EvaluateViewReferenceText(*this, text, local, named))
        return code;
    if (named.areas.size() != 1 || named.sheetIndex < 0)
        return SSErrorBadRC;
    range.SetFromRange(int16_t(named.sheetIndex), int16_t(named.sheetIndex), named.areas[0]);
    return SSErrorNone;
}

int32_t CSSView::GetDataTransferRange(char* buffer, uint32_t size) const {
    if (const int32_t code = CheckBuffer(buffer, size))
        return code;
    buffer[0] = '\0';
    return FormatRange3DText(m_windowInfo.dataTransferRange, kRefTextAbsolute | kRefTextSheetName, buffer,
                             size, FALSE);
}
