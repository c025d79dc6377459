//===- model/book_recalc.cpp - How the model asks for a recalculation -----===//
//
// Model changes only mark a book; the formula engine, which sits above the model,
// brings its results up to date. It installs its driver here at start-up, and every
// caller in the model, the views and the API reaches it through RecalcBook.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

#include "foundation/installed_service.h"

namespace {
constinit InstalledService<BookRecalculator> g_recalculator("the recalculation driver of the formula engine");
constinit CalcChainAppender g_chainAppender = nullptr;
} // namespace

void InstallCalcChainAppender(CalcChainAppender appender) noexcept {
    g_chainAppender = appender;
}

void CSSBook::MarkFormulaEntered(FormulaCell& cell, int sheetIndex, bool replacedFormula) noexcept {
    // A replaced formula cell is gone from the chain's middle: only a build mends that.
    const CalcChainAppender append = g_chainAppender;
    if (replacedFormula || !m_chainExtent.IsOpen() || append == nullptr || !append(*this, cell, sheetIndex))
        m_chainExtent.Close();
    m_recalcChanges.AddEverything();
    m_flags |= kBookChainDirty | kBookRecalcPending;
}

void InstallBookRecalculator(BookRecalculator recalculator) noexcept {
    g_recalculator.Install(recalculator);
}

BookRecalculator InstalledBookRecalculator() noexcept {
    return g_recalculator.Get();
}

// Without the engine no formula can be evaluated: nothing is recalculated and the
// flags stay as they are, so a pending recalculation is still pending once the
// engine is there.
int RecalcBook(CSSBook& book, int sheetIndex) {
    const BookRecalculator recalculate = g_recalculator.Get();
    if (!recalculate)
        return 0;
    return recalculate(book, sheetIndex);
}

int RecalcIfAutomatic(CSSBook& book, bool onlyIfAutomatic) {
    if (onlyIfAutomatic && (book.GetFlags() & kBookAutoRecalc) == 0)
        return 0;
    if ((book.GetFlags() & kBookRecalcPending) != 0)
        return RecalcBook(book, -1);
    return 0;
}

int CSSBook::SetAutoRecalc(bool on) {
    // The views' owners hear of the change and may release views: the book stays.
    BookPin pin(this);
    InvalidateViews();
    if (on)
        AddFlags(kBookAutoRecalc);
    else
        ClearFlags(kBookAutoRecalc);
    return RecalcIfAutomatic(*this, true);
}
