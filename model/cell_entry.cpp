//===- model/cell_entry.cpp - What a user types into a cell --------------===//
//
// An entry is text as a user types it: "=" and a formula, or a constant that the
// entry parser reads as a number, date, time, logical or error, and otherwise keeps
// as text (an apostrophe first keeps any entry as text and is remembered in the
// cell's format). A constant entry is then tested against the cell's validation rule;
// a failing one puts the cell back as it was and asks the host, through the view,
// what to do: refuse it silently, refuse it with a message, or take a rewritten
// entry with or without testing it again.
//
// The host is reached several times on the way (the entry-coming notice, format
// changes that repaint, the rule's evaluation, ValidationFailed, the error box, the
// change notice), and it may change or remove the cell, its row or the sheet, and
// delete the view. The view and the book are pinned for the whole entry; after every
// such call the sheet and the cell are found again, and the cell the entry took out
// of its row stays the entry's own until it is put back or deleted.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cell_formula_services.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/entry_parsing.h"
#include "model/model_view.h"
#include "model/number_format.h"
#include "model/rows.h"

#include <cstring>
#include <string>

namespace {

/// The notice every view of the book gets before an entry changes a cell; it carries
/// the 1-based row and column as the view's cell record lays them out.
constexpr int kNotifyEntryComing = 1034;
struct EntryCellRecord {
    int32_t row;
    int32_t column;
};

/// The action a ValidationFailed answer asks for.
enum EntryAction : int16_t {
    kActionRefuse = 0,
    kActionShowMessage = 1,
    kActionStoreUnchecked = 2,
    kActionCheckAgain = 3,
};

/// The number format of `index` in `book`, or null.
const NumberFormatRecord* NumberFormatAt(const CSSBook& book, uint16_t index) {
    return static_cast<const NumberFormatRecord*>(book.NumberFormats().RecordAt(index));
}

/// Whether an entry that implies format `implied` changes a cell of format `current`:
/// when their first sections are of different kinds, unless both show a date or a
/// time (a date typed into a date cell keeps the cell's own date format).
bool ImpliedFormatApplies(const CSSBook& book, uint16_t current, uint16_t implied) {
    if (implied == current)
        return false;
    const NumberFormatRecord* from = NumberFormatAt(book, current);
    const NumberFormatRecord* to = NumberFormatAt(book, implied);
    if (!to)
        return false;
    constexpr uint16_t kDateOrTime = FormatShowsDate | FormatShowsTime;
    const uint32_t fromKind = from ? from->Section(0).kind : ZtGeneralType;
    const bool fromDated = from && (from->Section(0).flags & kDateOrTime) != 0;
    const bool toDated = (to->Section(0).flags & kDateOrTime) != 0;
    return fromKind != to->Section(0).kind && !(fromDated && toDated);
}

/// Puts `previous` (null: no cell) back into the cell's slot, deleting what the entry
/// left there. The previous cell ends in the slot or deleted.
void PutBack(CSSSheet& sheet, CellRef cell, ValueCell* previous) {
    const int column = cell.GetCol();
    try {
        CSSRow* row = previous ? sheet.GetRow(cell.GetRow()) : sheet.RowAt(cell.GetRow());
        if (!row) {
            return;
        }
        if (column >= row->GetSize()) {
            if (!previous)
                return;
            row->EnsureSize(column + 1);
        }
        row->SetAt(column, previous);
    } catch (const CSSMemoryException&) {
        // The row holding the entry is there, so this is only reached for a row the
        // host removed meanwhile: the cell then stays missing.
        delete previous;
    }
}

/// A constant entry into one cell of a sheet, from the parsing of its text to the
/// answer of the host when the cell's rule refuses it.
class ConstantEntry {
public:
    ConstantEntry(SheetAnchor& anchor, ModelView* view, CellRef cell)
        : m_anchor(anchor), m_view(view), m_cell(cell) {}
    ConstantEntry(const ConstantEntry&) = delete;
    ConstantEntry& operator=(const ConstantEntry&) = delete;
    ~ConstantEntry() { delete m_previous; }

    /// Enters `text` and whatever the host rewrites it to. 0 or an error code.
    int Run(std::string text);

private:
    /// Stores `text` into the cell, the cell it replaces kept in m_previous. 0 or an
    /// error code, the cell then as before the entry.
    int Store(const std::string& text);
    /// The value of the entry in the cell, and the number format it implies.
    int StoreValue(CSSSheet& sheet, const char* text, bool prefixed, char*& pooled);
    /// Sets the text-prefix bit of the cell's format to `prefixed` when it differs.
    int SyncTextPrefix(CSSSheet& sheet, bool prefixed);
    /// Tests the rule of the stored entry. 0 with `passed`, or 3 when memory ran out.
    /// A text result becomes the message and fails.
    int TestRule(CSSSheet& sheet, const CompiledFormula& formula, char* message, bool& passed) const;
    /// The entry passed or needs no test: the replaced cell goes, the new value is
    /// rounded and everyone is told.
    int Accept();
    /// Puts the cell back as it was before the entry (a cell used in place keeps the
    /// entry's value); the sheet is found again first. Returns `code`, or 23 when the
    /// sheet went.
    int Refuse(int code);
    /// The refused entry's message in the view's error box: the rule's message, else
    /// the default text naming the rule's formula.
    void ShowMessage(char* message, uint16_t ruleIndex);

    SheetAnchor& m_anchor;
    ModelView* m_view;
    CellRef m_cell;
    ValueCell* m_previous = nullptr; ///< the cell the entry took out of its row
    /// Whether the cell in the slot is one the entry made (else it reused the cell
    /// that stood there, whose old value is gone).
    bool m_madeCell = false;
};

int ConstantEntry::Run(std::string text) {
    bool validate = true;
    for (int retries = 0;; ++retries) {
        if (const int code = Store(text))
            return code;
        CSSSheet* sheet = m_anchor.Find();
        if (!sheet)
            return SSErrorCancel;
        const ValueCell* stored = sheet->GetCellAt(m_cell);
        const CSSBook* book = sheet->GetBook();
        const CellFormatRecord* format = stored && book ? FormatRecordOfCell(*book, *stored) : nullptr;
        const uint16_t ruleIndex = format ? format->GetValidationRuleIndex() : 0;
        const auto* rule =
            format ? static_cast<const ValidationRule*>(book->ValidationRules().RecordAt(ruleIndex))
                   : nullptr;
        if (!validate || !rule || !rule->Formula())
            return Accept();

        char message[CSSSheet::kEntryMessageSize];
        const char* ruleMessage = rule->Message().GetText();
        CSSStrCopyFit(message, ruleMessage ? ruleMessage : "", sizeof message);
        bool passed = false;
        const int tested = TestRule(*sheet, *rule->Formula(), message, passed);
        if (tested != SSErrorNone)
            return Refuse(tested);
        if (passed)
            return Accept();
        if (const int code = Refuse(SSErrorNone))
            return code;

        char entry[CSSSheet::kEntryBufferSize];
        CSSStrCopyFit(entry, text.c_str(), sizeof entry);
        int16_t action = kActionShowMessage;
        sheet = m_anchor.Find();
        if (!sheet)
            return SSErrorCancel;
        if (m_view && !m_view->IsDeletePending())
            m_view->NotifyValidationFailed(entry, sheet->GetIndex(), m_cell.GetRow(), m_cell.GetCol(),
                                           message, &action);
        // The host may have written anything into the buffers.
        entry[sizeof entry - 1] = '\0';
        message[sizeof message - 1] = '\0';
        switch (action) {
        case kActionRefuse:
            return SSErrorValidationFailed;
        case kActionShowMessage:
            ShowMessage(message, ruleIndex);
            return SSErrorValidationFailed;
        case kActionStoreUnchecked:
        case kActionCheckAgain:
            // A host that keeps asking to test a still failing entry is refused in the end.
            if (retries + 1 >= CSSSheet::kMaxEntryRetries)
                return SSErrorValidationFailed;
            validate = action == kActionCheckAgain;
            text = entry;
            break;
        default:
            return SSErrorNone;
        }
    }
}

int ConstantEntry::Store(const std::string& text) {
    CSSSheet* sheet = m_anchor.Find();
    if (!sheet)
        return SSErrorCancel;
    // An apostrophe first keeps the rest as text; only the rest is stored.
    const bool prefixed = !text.empty() && text[0] == '\'';
    const char* stored = text.c_str() + (prefixed ? 1 : 0);
    const size_t length = std::strlen(stored);
    if (length > FormulaValue::kMaxTextLength)
        return SSErrorStringTooLong;
    char* pooled = nullptr;
    if (length > FormulaValue::kMaxInPlaceText) {
        pooled = PoolStrDup(stored);
        if (!pooled)
            return SSErrorNoMemory;
    }
    const ValueCell* before = sheet->GetCellAt(m_cell);
    ValueCell* target = nullptr;
    if (const int code = sheet->GetOrCreateCell(m_cell, target, &m_previous, true, false)) {
        FreePooledString(pooled);
        return code;
    }
    m_madeCell = target != before;
    const int code = StoreValue(*sheet, stored, prefixed, pooled);
    FreePooledString(pooled);
    if (code != SSErrorNone)
        return Refuse(code);
    sheet = m_anchor.Find();
    if (!sheet)
        return SSErrorCancel;
    if (const int prefixCode = SyncTextPrefix(*sheet, prefixed))
        return Refuse(prefixCode);
    return SSErrorNone;
}

int ConstantEntry::StoreValue(CSSSheet& sheet, const char* text, bool prefixed, char*& pooled) {
    ValueCell* target = sheet.GetCellAt(m_cell);
    CSSBook* book = sheet.GetBook();
    if (!prefixed && book) {
        const uint16_t current = NumberFormatIndexOf(*book, *target);
        const NumberFormatRecord* format = NumberFormatAt(*book, current);
        uint16_t implied = current;
        const int kind = static_cast<int>(format ? format->Section(0).kind : ZtGeneralType);
        FormulaValue typed; // a number, logical or error: owns nothing
        if (ParseValueText(typed, text, &implied, kind, 0)) {
            target->Value().MoveFrom(typed);
            if (!ImpliedFormatApplies(*book, current, implied))
                return SSErrorNone;
            // Changing the format repaints: the host may run meanwhile.
            const int code = sheet.SetRangeNumberFormat(m_cell, m_cell, implied);
            return m_anchor.Find() ? code : SSErrorCancel;
        }
    }
    target->Value().SetTextOrHandle(text, pooled);
    pooled = nullptr;
    return SSErrorNone;
}

int ConstantEntry::SyncTextPrefix(CSSSheet& sheet, bool prefixed) {
    const ValueCell* target = sheet.GetCellAt(m_cell);
    const CSSBook* book = sheet.GetBook();
    if (!target || !book)
        return SSErrorNone;
    const CellFormatRecord* format = FormatRecordOfCell(*book, *target);
    if ((format && format->HasTextPrefix()) == prefixed)
        return SSErrorNone;
    const int code = sheet.SetRangeTextPrefix(m_cell, prefixed);
    return m_anchor.Find() ? code : SSErrorCancel;
}

int ConstantEntry::TestRule(CSSSheet& sheet, const CompiledFormula& formula, char* message,
                            bool& passed) const {
    passed = true;
    const ValidationRuleEvaluator evaluate = InstalledValidationRuleEvaluator();
    if (!evaluate)
        return SSErrorNone;
    FormulaValue result;
    try {
        evaluate(sheet, m_cell.GetRow(), m_cell.GetCol(), formula, result);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    if (result.IsText()) {
        CSSStrCopyFit(message, result.TextPtr(), CSSSheet::kEntryMessageSize);
        passed = false;
        return SSErrorNone;
    }
    int32_t logical = 0;
    passed = result.ToLogical(logical, false) && logical != 0;
    return SSErrorNone;
}

int ConstantEntry::Accept() {
    delete m_previous;
    m_previous = nullptr;
    CSSSheet* sheet = m_anchor.Find();
    if (!sheet)
        return SSErrorCancel;
    if (ValueCell* stored = sheet->GetCellAt(m_cell); stored && sheet->GetBook())
        stored->RoundToDisplayed(*sheet->GetBook());
    sheet->NotifyCellChanged(m_cell);
    return SSErrorNone;
}

int ConstantEntry::Refuse(int code) {
    ValueCell* previous = m_previous;
    m_previous = nullptr;
    CSSSheet* sheet = m_anchor.Find();
    if (!sheet) {
        delete previous;
        return SSErrorCancel;
    }
    // A cell used in place keeps the entry's value: its old one is gone already.
    if (m_madeCell)
        PutBack(*sheet, m_cell, previous);
    else
        delete previous;
    m_madeCell = false;
    return code;
}

void ConstantEntry::ShowMessage(char* message, uint16_t ruleIndex) {
    if (!m_view || m_view->IsDeletePending())
        return;
    if (message[0] == '\0') {
        CSSSheet* sheet = m_anchor.Find();
        CSSBook* book = sheet ? sheet->GetBook() : nullptr;
        const auto* rule =
            book ? static_cast<const ValidationRule*>(book->ValidationRules().RecordAt(ruleIndex)) : nullptr;
        const char* formulaText = rule ? rule->GetFormulaText(*book, m_cell.GetRow(), m_cell.GetCol()) : "";
        CSSStrPrintf(message, CSSSheet::kEntryMessageSize, "Validation rule '%s' failed.", formulaText);
    }
    m_view->ShowErrorBox(message);
}

} // namespace

int CSSSheet::EnterEntry(ModelView* view, CellRef cell, const char* text) {
    if (cell.IsInvalid())
        return SSErrorBadRC;
    // A copy: the host may overwrite the caller's text (the shared text buffer, say)
    // while it is told.
    const std::string entry = text ? text : "";
    ViewPin viewPin(view);
    SheetAnchor anchor(*this);
    if (CSSBook* book = m_book) {
        EntryCellRecord position{cell.GetRow() + 1, cell.GetCol() + 1};
        book->NotifyViews(kNotifyEntryComing, 0, reinterpret_cast<intptr_t>(&position));
    }
    CSSSheet* sheet = anchor.Find();
    if (!sheet)
        return SSErrorCancel;
    const char* rest = entry.c_str();
    if (!entry.empty() && CSSCharGetInc(rest) == LocalFormatSymbols().chars[FmtSymEquals])
        return sheet->SetCellFormula(cell, rest, true);
    ConstantEntry constant(anchor, view, cell);
    return constant.Run(entry);
}
