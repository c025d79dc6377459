//===- formula/eval_context.cpp - The value stack and the context chain ----===//
#include "formula/eval_context.h"

#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"

#include <utility>

namespace {

/// The innermost evaluation context.
EvalContext* g_innermost = nullptr;
/// Who hears of references made at run time, or null.
RunTimeReferenceListener* g_runTimeReferenceListener = nullptr;
/// Whether that listener hears the references of tokens too.
bool g_tokenReferencesHeard = false;

} // namespace

//===-- EvalValueStack ------------------------------------------------------===//

EvalValueStack& EvalValueStack::Instance() {
    // A function-local static: made on first use, its slots released at unload from
    // the last to the first.
    static EvalValueStack stack;
    return stack;
}

// Works from the top down and leaves the slot above the old top alone, so a result waiting there
// survives. With top 5 and base 2, slots 5, 4 and 3 are released and the top becomes 2; a base at
// or above the top releases nothing, yet still becomes the top.
void EvalValueStack::ReleaseDownTo(int base) noexcept {
    for (int slot = m_top; slot > base; --slot) {
        m_slots[slot].Release();
    }
    m_top = base;
}

// The top does not move, so the next push or evaluation reuses this slot. On a full stack (top 99)
// the error lands in slot 100, the spare one.
FormulaValue& PushError(int32_t code) {
    FormulaValue& slot = EvalValueStack::Instance().AboveTop();
    slot.SetError(code);
    return slot;
}

//===-- EvalContext ---------------------------------------------------------===//

void EvalContext::Push(EvalContext& context, CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable,
                       FormulaCell* cell, int row, int column) {
    // Must be read before the last line replaces the innermost context. Pushing a context that is
    // already innermost would link it to itself.
    context.previous = g_innermost;
    context.book = book;
    context.homeSheet = sheet;
    context.currentSheet = sheet;
    context.linkIndex = 0;
    context.currentLink = nullptr;
    context.linkTable = linkTable;
    context.cell = cell;
    // Masking wraps instead of rejecting: column 256 becomes 0 and column -1 becomes 255.
    context.row = static_cast<uint16_t>(row & kRowWordRowMask);
    context.column = static_cast<uint16_t>(column & 0xFF);
    g_innermost = &context;
}

void EvalContext::Push(EvalContext& context, CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable,
                       FormulaCell* cell, uint32_t packedCell) {
    const CellRef position = CellRef::FromWord(packedCell);
    Push(context, book, sheet, linkTable, cell, position.GetRow(), position.GetCol());
}

void EvalContext::PushForBook(EvalContext& context, CSSBook* book) {
    Push(context, book, nullptr, nullptr, nullptr, 0, 0);
}

// Neither enters the context in the chain nor restores the fields it overwrites, so the caller
// pushes it beforehand and must not count on the old sheet, links or cell afterwards. The book
// also stays as pushed.
FormulaValue& EvalContext::EvaluateCell(EvalContext& context, FormulaCell& cell) {
    CSSSheet* sheet = cell.GetSheet();
    context.homeSheet = sheet;
    context.currentSheet = sheet;
    context.linkTable = sheet != nullptr ? &sheet->ExternLinks() : nullptr;
    context.linkIndex = 0;
    context.currentLink = nullptr;
    context.cell = &cell;
    return EvaluateFormula(context, cell.Formula());
}

EvalContext* EvalContext::Innermost() {
    return g_innermost;
}

void EvalContext::Leave() {
    // Does not check that this context is the innermost; leaving an outer one early would drop
    // those entered after it from the chain.
    g_innermost = previous;
}

CellRef EvalContext::EvaluationCell() const {
    // The cell wins over the stored position: a context pushed at 0, 0 for a formula cell in row
    // 4, column 2 answers (4, 2).
    if (cell != nullptr) {
        return CellRef(static_cast<int16_t>(cell->GetRow()), static_cast<int16_t>(cell->GetColumn()));
    }
    return CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

RunTimeReferenceListener* SetRunTimeReferenceListener(RunTimeReferenceListener* listener) noexcept {
    RunTimeReferenceListener* previous = g_runTimeReferenceListener;
    g_runTimeReferenceListener = listener;
    return previous;
}

void ReportRunTimeReference(const FormulaValue& reference) noexcept {
    if (g_runTimeReferenceListener != nullptr) {
        g_runTimeReferenceListener->ReferenceMade(reference);
    }
}

bool SetTokenReferencesHeard(bool heard) noexcept {
    return std::exchange(g_tokenReferencesHeard, heard);
}

bool TokenReferencesHeard() noexcept {
    return g_tokenReferencesHeard;
}

void ReportTokenReference(const FormulaValue& reference) noexcept {
    // Two conditions gate a token's reference: this flag here, and an installed listener in the
    // call below.
    if (g_tokenReferencesHeard) {
        ReportRunTimeReference(reference);
    }
}

CellRef GetContextCell() {
    return g_innermost != nullptr ? g_innermost->EvaluationCell() : CellRef(-1, -1);
}

//===-- Defined names -------------------------------------------------------===//

PooledRecord* DefinedNameAt(const CSSBook& book, uint32_t index) {
    // Tokens number names from 1; the table keeps them from slot 0.
    const CSSObTable& names = book.Names();
    // Zero is refused first because index - 1 would wrap around. With three names, indexes 1 to 3
    // read slots 0 to 2 and index 4 gives null.
    if (index == 0 || index > static_cast<uint32_t>(names.GetSize())) {
        return nullptr;
    }
    return names.RecordAt(static_cast<int>(index - 1));
}
