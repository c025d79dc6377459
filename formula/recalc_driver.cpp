//===- formula/recalc_driver.cpp - Bringing a workbook's results up to date ===//
//
// One recalculation: the links are resolved when books or sheets came and went, the
// views hear StartRecalc, the chain is rebuilt when it is dirty, the views mark the
// cells they show, the chain is evaluated (one pass, or iteration passes over a
// circular chain), the views repaint what changed, the drawing objects re-read their
// cells, the books that use this one become pending, and the views hear EndRecalc.
//
// The host hears StartRecalc and EndRecalc and may then release views and, with the
// last one, the book: the book is pinned for the whole recalculation, so that such
// a deletion waits until it ends. While the chain is followed nothing reaches the
// host except a function that calls out of the engine; should that replace formula
// cells (which marks the chain dirty), the chain may hold cells that are gone, and
// the pass ends there, leaving the book pending.
//
//===----------------------------------------------------------------------===//
#include "formula/recalc_driver.h"

#include "formula/calc_chain.h"
#include "formula/calc_dependents.h"
#include "formula/eval_context.h"
#include "values/formula_value.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_link_hooks.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/model_view.h"
#include "model/object_list.h"
#include "model/sheet.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int kNotifyStartRecalc = 1028;
constexpr int kNotifyEndRecalc = 1029;

/// The running flag for one recalculation: set by Begin, cleared by Finish or, when
/// the recalculation ends by an exception, by the destructor, so that a failure
/// never leaves the book refusing every later recalculation.
class RecalcRunningFlag {
public:
    explicit RecalcRunningFlag(CSSBook& book) : m_book(book) {}
    RecalcRunningFlag(const RecalcRunningFlag&) = delete;
    RecalcRunningFlag& operator=(const RecalcRunningFlag&) = delete;
    ~RecalcRunningFlag() { Finish(); }

    void Begin() {
        m_book.AddFlags(kBookRecalcRunning);
        m_set = true;
    }
    void Finish() noexcept {
        if (m_set)
            m_book.ClearFlags(kBookRecalcRunning);
        m_set = false;
    }

private:
    CSSBook& m_book;
    bool m_set = false;
};

/// How one pass over the chain ended.
enum class PassEnd {
    Complete,
    /// A formula replaced formula cells: the rest of the chain cannot be trusted.
    ChainChanged,
};

/// Moves an evaluation's result out of its stack slot into `result` as a plain
/// value: a reference turned into the value it designates while the context still
/// stands on the cell, a blank result made the number 0. The slot is left blank
/// however this ends.
void TakePlainResult(FormulaValue& slot, FormulaValue& result) {
    try {
        slot.Deref();
    } catch (...) {
        slot.Release();
        throw;
    }
    result.MoveFrom(slot);
    if (result.IsBlank())
        result.SetNumber(0.0);
}

/// The fast path of a single pass: a cell that held a number, or nothing yet (a
/// formula entered since the last recalculation), that no view tracks and whose new
/// result is a number takes it straight, rounded as it is shown: what Assign does
/// there. False when the general path must store the result.
bool StoreNumberDirectly(FormulaCell& cell, FormulaValue& slot, const CSSBook& book) {
    const CellValue& held = cell.Value();
    if (!(held.IsNumber() || held.IsBlank()) || cell.IsTracked() || !slot.IsNumber())
        return false;
    cell.Value().SetNumber(slot.GetNumber());
    slot.Release();
    if (!book.KeepsFullPrecision()) // the rule it applies, without a call per result
        cell.RoundToDisplayed(book);
    return true;
}

bool ChainChanged(const CSSBook& book) {
    return (book.GetFlags() & kBookChainDirty) != 0;
}

/// Hears, while one cell of the chain is evaluated, of the first cell of the chain
/// still pending in the pass that a reference made at run time reaches, or, for a
/// cell calculated ahead of its place, any reference it makes.
class CellsReachedAhead final : public RunTimeReferenceListener {
public:
    explicit CellsReachedAhead(const CSSBook& book)
        : m_book(book), m_previous(SetRunTimeReferenceListener(this)),
          m_previousHeard(SetTokenReferencesHeard(false)) {}
    CellsReachedAhead(const CellsReachedAhead&) = delete;
    CellsReachedAhead& operator=(const CellsReachedAhead&) = delete;
    ~CellsReachedAhead() {
        SetTokenReferencesHeard(m_previousHeard);
        SetRunTimeReferenceListener(m_previous);
    }

    /// A cell at its place in the chain reads its tokens' cells calculated; one
    /// calculated ahead of it may not, and hears of them too.
    void CalculatingAhead(bool ahead) noexcept {
        if (ahead != m_ahead)
            SetTokenReferencesHeard(ahead);
        m_ahead = ahead;
    }

    void ReferenceMade(const FormulaValue& reference) noexcept override {
        if (m_found == nullptr)
            m_found = FirstCellPendingInPass(m_book, reference);
    }
    /// The cell found since the last call, or null; forgets it.
    FormulaCell* Take() noexcept { return std::exchange(m_found, nullptr); }

private:
    const CSSBook& m_book;
    RunTimeReferenceListener* m_previous;
    bool m_previousHeard;
    bool m_ahead = false; ///< as the constructor set it
    FormulaCell* m_found = nullptr;
};

/// One pass in chain order over the whole chain, or over `only` (cells of the chain
/// in chain order), handing each cell's result to `store` (the slot it is in, which
/// store leaves blank). The cells a pass over `only` leaves out are taken up already,
/// as every pass leaves the chain. A formula that reached, through a reference made
/// at run time, a cell that the pass has not taken up yet read a result of the
/// last recalculation: its own result is dropped, that cell is calculated, and the
/// formula again. A cell calculated so, ahead of its place, waits in the same way
/// for the pending cells that its tokens reach, which the chain would have put
/// before it. The formulas waiting are kept on a stack of their own, never the
/// machine's, so a path of any length is followed; every push takes up a pending
/// cell, so a pass makes at most twice as many evaluations as the chain has cells,
/// and a cell taken up is never waited for again, which ends cycles made at run time.
template <typename Store>
PassEnd FollowCells(CSSBook& book, EvalContext& context, const std::vector<FormulaCell*>* only,
                    Store&& store) {
    if (only != nullptr) {
        for (FormulaCell* cell : *only)
            MarkPendingInPass(book, *cell);
    } else {
        MarkChainPendingInPass(book);
    }
    CellsReachedAhead reached(book);
    std::vector<FormulaCell*> waiting;
    // Calculates `next` unless it was calculated ahead of its place, and whatever it
    // waits for; false when the chain changed meanwhile.
    const auto calculateInPlace = [&](FormulaCell* next) {
        if (!IsPendingInPass(book, *next))
            return true;
        FormulaCell* cell = next;
        TakeUpInPass(book, *cell);
        for (;;) {
            reached.CalculatingAhead(!waiting.empty());
            FormulaValue& slot = EvalContext::EvaluateCell(context, *cell);
            FormulaCell* ahead = reached.Take();
            if (ChainChanged(book)) {
                slot.Release();
                return false;
            }
            if (ahead != nullptr) {
                slot.Release();
                waiting.push_back(cell);
                cell = ahead;
                TakeUpInPass(book, *cell);
                continue;
            }
            store(*cell, slot);
            if (waiting.empty())
                return true;
            cell = waiting.back();
            waiting.pop_back();
        }
    };
    if (only != nullptr) {
        for (FormulaCell* next : *only)
            if (!calculateInPlace(next))
                return PassEnd::ChainChanged;
        return PassEnd::Complete;
    }
    for (FormulaCell* next = book.GetCalcChain(); next; next = next->GetNext())
        if (!calculateInPlace(next))
            return PassEnd::ChainChanged;
    return PassEnd::Complete;
}

/// FollowCells, leaving every cell of the chain taken up when an exception ends the
/// pass, as the next pass expects; a chain that changed is built again before any.
template <typename Store>
PassEnd FollowChain(CSSBook& book, EvalContext& context, const std::vector<FormulaCell*>* only,
                    Store&& store) {
    try {
        return FollowCells(book, context, only, std::forward<Store>(store));
    } catch (...) {
        if (!ChainChanged(book))
            TakeUpWholeChain(book);
        throw;
    }
}

/// One pass in chain order over the chain or `only`, storing each result as it comes.
PassEnd RecalcChainOnce(CSSBook& book, const std::vector<FormulaCell*>* only) {
    EvalContextScope scope;
    scope.PushForBook(&book);
    return FollowChain(book, scope.Context(), only, [&book](FormulaCell& cell, FormulaValue& slot) {
        if (StoreNumberDirectly(cell, slot, book))
            return;
        FormulaValue result;
        TakePlainResult(slot, result);
        cell.Assign(result);
    });
}

/// Iteration passes over a circular chain until no numeric result changes by more
/// than the book's maximum change, or the maximum of passes is made. A change is
/// measured only where a number replaces a number; a pass that gives a cell its
/// first number (a formula entered since the last recalculation holds nothing yet)
/// has measured nothing there and is not settled. The passes are counted in 32
/// bits: the book's count is 16 bits wide and a maximum of 65535 must still end.
PassEnd Iterate(CSSBook& book) {
    const uint32_t maxIterations = book.GetMaxIterations();
    const double maxChange = book.GetMaxChange();
    uint32_t count = 1;
    EvalContextScope scope;
    scope.PushForBook(&book);
    for (;;) {
        double largestChange = 0.0;
        bool firstNumber = false;
        const PassEnd end =
            FollowChain(book, scope.Context(), nullptr, [&](FormulaCell& cell, FormulaValue& slot) {
                FormulaValue result;
                TakePlainResult(slot, result);
                if (result.IsNumber() && cell.Value().IsNumber()) {
                    const double change = std::fabs(result.GetNumber() - cell.Value().GetNumber());
                    if (change > largestChange)
                        largestChange = change;
                } else if (result.IsNumber() && cell.Value().IsBlank()) {
                    firstNumber = true;
                }
                cell.Assign(result);
            });
        if (end != PassEnd::Complete)
            return end;
        book.SetLastChange(largestChange);
        ++count;
        book.SetIterationCount(static_cast<uint16_t>(count > UINT16_MAX ? UINT16_MAX : count));
        if (count > maxIterations || (!firstNumber && !(largestChange > maxChange)))
            return PassEnd::Complete;
    }
}

bool ShouldIterate(const CSSBook& book) {
    const uint16_t flags = book.GetFlags();
    return (flags & kBookCircular) != 0 && (flags & kBookIteration) != 0 && book.GetMaxIterations() > 1;
}

void NotifyViewsOfRecalc(CSSBook& book, bool start, bool clearMarks, bool repaint, int sheetIndex) {
    ForEachView(book.GetFirstView(), [&](ModelView* view) {
        view->RepaintAfterRecalc(start ? TRUE : FALSE, clearMarks ? TRUE : FALSE, repaint ? TRUE : FALSE,
                                 sheetIndex);
    });
}

int CountViews(const CSSBook& book) {
    int count = 0;
    for (const ModelView* view = book.GetFirstView(); view; view = view->GetNextView())
        ++count;
    return count;
}

/// Every view repaints what changed; the marks go only once all of them have
/// repainted, since views of one sheet share the cells' marks.
void EndViewPasses(CSSBook& book, int sheetIndex) {
    const bool oneView = CountViews(book) == 1;
    NotifyViewsOfRecalc(book, false, oneView, true, sheetIndex);
    if (!oneView)
        NotifyViewsOfRecalc(book, false, true, false, sheetIndex);
}

/// Lets each object of `sheet` that was there when the walk began follow its cells,
/// from the back of the drawing order to the front. An object's update may reach the
/// host, which may delete objects or the sheet: once an object has left the list, each
/// of the rest is looked for before it is updated.
void UpdateSheetObjects(CSSSheet& start) {
    std::vector<GraphicObject*> objects;
    try {
        objects.reserve(size_t(start.Objects().GetCount()));
    } catch (const std::bad_alloc&) {
        // The objects keep what they show until the next recalculation.
        return;
    }
    for (GraphicObject* object = start.Objects().GetHead(); object; object = object->GetNext())
        objects.push_back(object);
    const SheetAnchor anchor(start);
    const uint32_t unlinks = start.Objects().GetUnlinkCount();
    for (GraphicObject* object : objects) {
        CSSSheet* sheet = anchor.Find();
        if (sheet == nullptr)
            return;
        if (sheet->Objects().GetUnlinkCount() != unlinks && !sheet->HoldsObject(object))
            continue;
        object->UpdateFromCells();
    }
}

void UpdateObjectsAfterRecalc(CSSBook& book) {
    for (int index = 0; index < book.GetSheetCount(); ++index)
        if (CSSSheet* sheet = book.GetSheet(index))
            UpdateSheetObjects(*sheet);
}

/// The books after this one in the list of open books that use it must be
/// recalculated too; the books before it are its precedents.
void MarkDependentBooks(const CSSBook& book) {
    for (CSSBook* later = book.NextOpenBook(); later; later = later->NextOpenBook())
        if (later->AnyFormulaUses(book))
            later->AddFlags(kBookRecalcPending);
}

void FinishRecalc(CSSBook& book, RecalcRunningFlag& running) {
    UpdateObjectsAfterRecalc(book);
    MarkDependentBooks(book);
    // A formula's overflow or invalid operation is its own result (#NUM!), not a
    // state for the host to find in the floating-point unit.
    std::feclearexcept(FE_ALL_EXCEPT);
    book.NotifyViews(kNotifyEndRecalc, 0, 0);
    SSLinkMarkBook(&book);
    running.Finish();
}

/// The cells of the chain that `written`'s cells feed, directly or not, and those
/// calculated every time, in chain order: every other result is what a calculation
/// would give again; valid while the chain stays. Null when the whole chain must be
/// calculated: everything may have changed, the chain holds a cycle (whose results
/// move at every pass), numbers are kept as displayed, or finding the cells would cost
/// more than calculating all.
const std::vector<FormulaCell*>* CellsFedBy(CSSBook& book, const RecalcChanges& written) {
    if (written.IsEverything() || (book.GetFlags() & kBookCircular) != 0 || !book.KeepsFullPrecision())
        return nullptr;
    try {
        auto* dependents = dynamic_cast<ChainDependents*>(book.GetCalcIndex());
        if (dependents == nullptr || !dependents->IsFor(book)) {
            book.SetCalcIndex(nullptr);
            std::unique_ptr<ChainDependents> derived = ChainDependents::Derive(book);
            dependents = derived.get();
            book.SetCalcIndex(std::move(derived));
        }
        return dependents != nullptr ? dependents->CollectFed(written.Cells()) : nullptr;
    } catch (const std::bad_alloc&) {
        book.SetCalcIndex(nullptr);
        return nullptr;
    }
}

/// The passes over the chain; false when they did not bring every result up to
/// date. `written` is what changed since the last pass, when the chain is that
/// pass's; null when it was built for this recalculation.
bool EvaluateChain(CSSBook& book, const RecalcChanges* written) {
    book.SetIterationCount(1);
    if (ShouldIterate(book))
        return Iterate(book) == PassEnd::Complete;
    const std::vector<FormulaCell*>* cells = written != nullptr ? CellsFedBy(book, *written) : nullptr;
    return RecalcChainOnce(book, cells) == PassEnd::Complete;
}

int RunRecalc(CSSBook& book, int sheetIndex) {
    RecalcRunningFlag running(book);
    RebuildAllLinks();
    running.Begin();
    book.NotifyViews(kNotifyStartRecalc, 0, 0);
    // A handler of StartRecalc may have changed cells: the chain and what was written
    // are looked at after. A recalculation that nothing made pending was asked for
    // with reasons the record does not know: it calculates everything.
    const bool pending = (book.GetFlags() & kBookRecalcPending) != 0;
    const RecalcChanges written = book.TakeRecalcChanges();
    // Formulas entered behind the chain joined it as they were entered (the extent
    // stays open only then): the chain is what a build would make of it now.
    const bool appended = ChainChanged(book) && sheetIndex == -1 && book.ChainExtent().IsOpen();
    const bool rebuild = !appended && (ChainChanged(book) || sheetIndex != -1);
    bool chainComplete = true;
    if (appended)
        book.ClearFlags(kBookChainDirty);
    if (rebuild)
        chainComplete = BuildCalcChain(book);
    int code = chainComplete ? SSErrorNone : SSErrorNoMemory;
    bool upToDate = chainComplete;
    if (book.GetCalcChain()) {
        NotifyViewsOfRecalc(book, true, false, false, sheetIndex);
        try {
            upToDate = EvaluateChain(book, pending && !rebuild && !appended ? &written : nullptr) && upToDate;
        } catch (...) {
            code = CurrentExceptionToCode(SSErrorNoMemory);
            upToDate = false;
        }
        EndViewPasses(book, sheetIndex);
    }
    FinishRecalc(book, running);
    // After FinishRecalc: what an EndRecalc handler changes does not leave the book
    // pending. A recalculation that did not get through stays pending, and a chain
    // that could not be completed is built again by the next one: the cells it left
    // out would otherwise keep their old results for good.
    if (upToDate)
        book.ClearFlags(kBookRecalcPending);
    else
        book.AddFlags(kBookRecalcPending);
    if (!chainComplete)
        book.AddFlags(kBookChainDirty);
    return code;
}

} // namespace

int RecalcBookWithChain(CSSBook& book, int sheetIndex) {
    if ((book.GetFlags() & kBookRecalcRunning) != 0)
        return SSErrorNone;
    // Handlers of StartRecalc and EndRecalc may release the last view: the book goes
    // only when the recalculation is over.
    BookPin pin(&book);
    try {
        return RunRecalc(book, sheetIndex);
    } catch (...) {
        return CurrentExceptionToCode(SSErrorNoMemory);
    }
}

bool BuildCalcChain(CSSBook& book) {
    book.SetCalcIndex(nullptr);
    book.SetChainPassParity(false); // the builder leaves every cell's on-stack mark clear
    book.SetCalcChain(nullptr);
    book.SetCalcChainTail(nullptr);
    book.ClearFlags(kBookCircular);
    bool complete = true;
    uint32_t frontier = CalcChainExtent::kClosed;
    try {
        CalcChainBuilder builder(book);
        const bool anyFormula = builder.Prepare() != 0;
        book.ResetCalcChain();
        if (anyFormula)
            builder.Build();
        frontier = builder.Frontier();
    } catch (const CSSException&) {
        // The builder's destructor has returned its saved states; the chain holds
        // the cells placed so far.
        complete = false;
    }
    if (FormulaCell** tail = book.GetCalcChainTail())
        *tail = nullptr;
    // A complete chain without a cycle keeps its tail for the formulas entered
    // behind it (AppendEnteredFormula); any other is built again next time one is.
    if (complete && (book.GetFlags() & kBookCircular) == 0 && frontier != CalcChainExtent::kClosed) {
        book.ChainExtent().Open(frontier);
    } else {
        book.ChainExtent().Close();
        book.SetCalcChainTail(nullptr);
    }
    book.ClearFlags(kBookChainDirty);
    return complete;
}

void InstallRecalcDriver() noexcept {
    InstallBookRecalculator(RecalcBookWithChain);
    InstallCalcChainAppender(AppendEnteredFormula);
}
