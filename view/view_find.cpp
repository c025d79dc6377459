//===- view/view_find.cpp - Find and Replace over a range of a sheet ---------===//
//
// The view's half of Find and Replace: it walks the range with the sheet's search
// (model/find_replace.cpp), tells its host of every cell found and, for Replace, asks
// it about each new text before entering it.
//
// The host may do anything while it is told: change or delete cells, delete sheets,
// delete this view. So the search keeps only the sheet's index and the cell's address
// across a report, finds the sheet again afterwards, and stops when its sheet or the
// view is gone. The walk ends when it comes back to the range's first cell, so a
// replacement that still holds the search text is not replaced again.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/find_replace.h"
#include "model/sheet.h"

#include <cstring>
#include <string>

namespace {

/// One walk of a search over a range of one sheet, from the range's first cell round
/// to it again. Holds its book alive; the sheet is looked up by index whenever asked.
class RangeSearch {
public:
    RangeSearch(CSSBook* book, int32_t sheetIndex, const char* search, const CSSRange& range, uint32_t options)
        : m_book(book), m_pin(book), m_sheetIndex(sheetIndex), m_search(search), m_range(range),
          m_options(options | kFindStopAtFirstCell) {
        m_sheet = SheetAtIndex();
        m_range.Normalize();
        m_hasCells = m_range.Intersect(m_range, CSSRange(0, 0, kMaxRow, kMaxCol));
        m_first = m_range.FirstCorner();
        position = m_first;
    }

    /// The search's sheet while its index in its live book still names it, else null:
    /// when the host deleted it, or a sheet before it, the search must not go on in
    /// another sheet. Only addresses are compared, so a deleted sheet is never read.
    CSSSheet* Sheet() const {
        CSSSheet* sheet = SheetAtIndex();
        return sheet == m_sheet ? sheet : nullptr;
    }

    /// Moves to the next matching cell (the first cell itself first); false when none
    /// is left before the walk comes back to the first cell.
    bool Next(CSSSheet& sheet) {
        if (!m_hasCells)
            return false;
        if (!m_started) {
            m_started = true;
            if ((offset = sheet.MatchCell(m_search, m_first, m_options)) >= 0)
                return true;
        }
        offset = sheet.FindNextInRange(m_search, position, m_range, m_options);
        return offset >= 0 && position != m_first;
    }

    const char* Search() const { return m_search; }
    uint32_t Options() const { return m_options; }

    CellRef position; ///< the cell found last
    int offset = -1;  ///< where in its text

private:
    CSSSheet* SheetAtIndex() const {
        if (!m_book || m_book->IsDeletePending() || m_sheetIndex < 0 || m_sheetIndex >= m_book->GetSheetCount())
            return nullptr;
        return m_book->GetSheet(m_sheetIndex);
    }

    CSSBook* m_book;
    BookPin m_pin;
    CSSSheet* m_sheet = nullptr; ///< compared, never read: it may be gone
    int32_t m_sheetIndex;
    const char* m_search;
    CSSRange m_range;
    uint32_t m_options;
    CellRef m_first;
    bool m_hasCells = false; ///< some of the range lies on the sheet
    bool m_started = false;
};

/// Switches a view's notifications off for a scope, then back to what they were.
class NotificationsOff {
public:
    explicit NotificationsOff(CSSView& view) : m_view(view), m_wasOn(view.AreNotificationsOn()) {
        view.SetNotificationsOn(FALSE);
    }
    NotificationsOff(const NotificationsOff&) = delete;
    NotificationsOff& operator=(const NotificationsOff&) = delete;
    ~NotificationsOff() { m_view.SetNotificationsOn(m_wasOn); }

private:
    CSSView& m_view;
    BOOL m_wasOn;
};

} // namespace

int32_t CSSView::Find(const char* search, int32_t sheetIndex, const CSSRange& range, uint32_t options,
                      int32_t& count) {
    count = 0;
    ViewPin viewPin(this);
    RangeSearch walk(m_book, sheetIndex, search, range, options);
    CSSSheet* sheet = walk.Sheet();
    if (!sheet)
        return SSErrorNoTable;
    while (walk.Next(*sheet)) {
        ++count;
        int32_t cancel = 0;
        NotifyFound(sheetIndex, walk.position.GetRow(), walk.position.GetCol(), &cancel);
        if (cancel != 0 || IsDeletePending())
            return SSErrorCancel;
        sheet = walk.Sheet();
        if (!sheet)
            return SSErrorNoTable;
    }
    return SSErrorNone;
}

int32_t CSSView::Replace(const char* search, const char* replacement, int32_t sheetIndex, const CSSRange& range,
                         uint32_t options, int32_t& found, int32_t& replaced) {
    found = 0;
    replaced = 0;
    if ((options & ZtFindInValues) || !search || search[0] == '\0')
        return SSErrorBadArgument;
    try {
        ViewPin viewPin(this);
        const std::string with = replacement ? replacement : "";
        RangeSearch walk(m_book, sheetIndex, search, range, options);
        CSSSheet* sheet = walk.Sheet();
        if (!sheet)
            return SSErrorNoTable;
        while (walk.Next(*sheet)) {
            ++found;
            const CellRef cell = walk.position;
            int32_t cancel = 0;
            NotifyFound(sheetIndex, cell.GetRow(), cell.GetCol(), &cancel);
            if (cancel != 0 || IsDeletePending())
                return SSErrorCancel;
            sheet = walk.Sheet();
            if (!sheet)
                return SSErrorNoTable;
            // The host may have rewritten the cell while it was told.
            const int offset = sheet->MatchCell(walk.Search(), cell, walk.Options());
            if (offset < 0)
                continue;
            std::string text =
                ReplaceFoundText(sheet->GetEntryText(cell.GetRow(), cell.GetCol()), offset, search, with);

            int16_t action = ZtReplaceYes;
            if ((options & ZtFindReplaceAll) == 0) {
                // The host gets a buffer of a known size; a text that does not fit it is
                // refused as the entry path refuses one too long, not cut.
                char buffer[kReplaceTextSize];
                if (text.size() >= sizeof buffer)
                    return SSErrorStringTooLong;
                std::memcpy(buffer, text.c_str(), text.size() + 1);
                NotifyBeforeReplace(buffer, sheetIndex, cell.GetRow(), cell.GetCol(), &action);
                buffer[sizeof buffer - 1] = '\0';
                text = buffer;
                if (IsDeletePending())
                    return SSErrorCancel;
                sheet = walk.Sheet();
                if (!sheet)
                    return SSErrorNoTable;
            }
            if (action == ZtReplaceCancel)
                return SSErrorCancel;
            // An answer that is none of the three changes nothing.
            if (action != ZtReplaceYes)
                continue;

            int code = SSErrorNone;
            {
                NotificationsOff quiet(*this);
                code = sheet->EnterEntry(this, cell, text.c_str());
            }
            if (code != SSErrorNone)
                return code;
            ++replaced;
            if (IsDeletePending())
                return SSErrorCancel;
            sheet = walk.Sheet();
            if (!sheet)
                return SSErrorNoTable;
        }
        return SSErrorNone;
    } catch (...) {
        return CurrentExceptionToCode(SSErrorNoMemory);
    }
}
