//===- tests/support/fake_model_view.h - A view as the model sees it, for tests -*- C++ -*-===//
//
// The model and engine tests need views to carry a group of selected sheets and to
// hear what the model tells its views, but not the sheet view window: FakeModelView
// implements ModelView over nothing but the model, keeps the book's chain and
// lifetime rules as a real view does (pins, deletion from inside a report, the book
// going with its last view) and records what it was told.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "support/test_books.h"

#include <windows.h>

#include <algorithm>
#include <cassert>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// What a test hears from a fake view; each report may delete views and books.
struct ModelViewSink {
    virtual ~ModelViewSink() = default;
    virtual void Modified() {}
    virtual void StartRecalc() {}
    /// ODBCExecuteError of the 0-based row and column; the action as the host answers.
    virtual void ODBCExecuteError(int32_t /*row*/, int32_t /*column*/, int16_t* /*action*/) {}
};

/// A sink that counts Modified and can run an action inside it.
struct CountingSink : ModelViewSink {
    int modified = 0;
    std::function<void()> onModified;

    void Modified() override {
        ++modified;
        if (onModified)
            onModified();
    }
};

/// The repaints a fake view was asked for since the last TakeInvalidation (with its
/// repaint on, as a view's window would see them).
struct FakeInvalidation {
    bool whole = false;
    bool hasRows = false;
    int16_t firstRow = 0;
    int16_t lastRow = 0;
};

/// A view of one sheet of a book with no window. Delete it with FakeModelView::Delete.
class FakeModelView final : public ModelView {
public:
    FakeModelView() {
        m_settings.Init();
        m_windowInfo.Init();
        ++LiveViews();
    }
    ~FakeModelView() {
        assert(m_pins == 0 && "a pinned view is deleted through FakeModelView::Delete");
        --LiveViews();
        m_sink = nullptr;
        LeaveBook(FALSE);
    }

    /// Deletes `view` now, or, when it is pinned, silences it and deletes it with the
    /// last pin. Null is ignored.
    static void Delete(FakeModelView* view) {
        if (!view)
            return;
        if (view->m_pins != 0) {
            view->m_deletePending = true;
            view->m_sink = nullptr;
            return;
        }
        delete view;
    }
    /// Fake views alive now.
    static int LiveCount() { return LiveViews(); }

    /// Where Modified and StartRecalc go (null: nowhere).
    void SetNotifySink(ModelViewSink* sink) { m_sink = sink; }
    /// Whether repaints are recorded (off as a new view's).
    void SetRepaint(bool on) {
        m_repaintOn = on;
        Invalidate(nullptr);
    }
    /// The repaints asked for since the last call.
    FakeInvalidation TakeInvalidation() { return std::exchange(m_invalidation, FakeInvalidation{}); }
    /// Whether a new layout was asked for since ClearLayoutPending.
    bool IsLayoutPending() const { return m_layoutPending; }
    void ClearLayoutPending() { m_layoutPending = false; }

    //===-- ModelView ------------------------------------------------------===//

    void Pin() override { ++m_pins; }
    void Unpin() override {
        assert(m_pins > 0 && "every Unpin has its Pin");
        if (--m_pins == 0 && m_deletePending)
            delete this;
    }
    bool IsDeletePending() const override { return m_deletePending; }

    CSSBook* GetBook() const override { return m_book; }
    CSSSheet* GetSheet() const override { return m_sheet; }

    void AttachToSheet(CSSBook* book, BOOL notify, BOOL reload, int32_t sheetIndex,
                       BOOL forceReload) override {
        if (!book) {
            ViewPin pin(this);
            LeaveBook(notify);
            return;
        }
        if (sheetIndex < 0 || sheetIndex >= book->GetSheetCount())
            sheetIndex = 0;
        CSSSheet* sheet = book->GetSheet(sheetIndex);
        if (book == m_book && sheet == m_sheet) {
            MarkSheetShown(sheetIndex);
            return;
        }
        ViewPin pin(this);
        const bool bookChanges = book != m_book;
        if (bookChanges) {
            LeaveBook(notify);
            m_book = book;
            book->AddRef();
            book->AddView(this);
        } else {
            DetachFromBook();
        }
        m_sheet = sheet;
        if (!sheet)
            return;
        MarkSheetShown(sheetIndex);
        if (reload)
            LoadSheetSettings(bookChanges || forceReload);
    }
    void DetachFromBook() override { m_sheet = nullptr; }
    void ClearRegionAndSelection() override {}
    void RenumberSheets(int32_t sheet) override {
        if (!m_book || m_book->GetSheetCount() <= 0)
            return;
        sheet = std::clamp(sheet, 0, m_book->GetSheetCount() - 1);
        if (!m_windowInfo.IsSheetSelected(sheet))
            m_windowInfo.SetSheetSelected(sheet, true);
        AttachToSheet(m_book, FALSE, TRUE, sheet, FALSE);
    }
    void LoadSheetSettings(BOOL withBookWindow) override {
        const bool modifiedSent = m_modifiedSent;
        if (withBookWindow && m_book) {
            m_book->GetWindowInfo().CopyTo(m_windowInfo);
            AttachToSheet(m_book, FALSE, FALSE, m_windowInfo.activeSheet, FALSE);
        }
        if (m_sheet)
            m_settings.Assign(m_sheet->ViewSettings());
        RefreshAll(FALSE);
        m_modifiedSent = modifiedSent;
    }
    const BookWindowInfo& GetWindowInfo() const override { return m_windowInfo; }
    BookWindowInfo& GetWindowInfo() override { return m_windowInfo; }
    const SheetViewSettings& GetSettings() const override { return m_settings; }
    SheetViewSettings& GetSettings() override { return m_settings; }
    /// Resets as the sheet view does: the book emptied in place with its defaults
    /// (a new one when the view has none), its first sheet shown.
    int32_t AfterLoad(BOOL relayout) override {
        if (m_book) {
            m_sheet = nullptr;
            m_book->Clear();
            m_book->SetDefaults();
            AttachToSheet(m_book, FALSE, TRUE, 0, FALSE);
        } else {
            CSSBook* made = new CSSBook();
            made->SetDefaults();
            AttachToSheet(made, FALSE, TRUE, 0, FALSE);
        }
        if (relayout) {
            m_book->EnsureBuiltinTables();
            LoadSheetSettings(TRUE);
        }
        return 0;
    }
    int LowestFirst(bool columns) const override {
        return columns ? GetSettings().minCol : GetSettings().minRow;
    }

    void SetModified() override {
        if (m_book)
            m_book->AddFlags(kBookModified);
        if (m_modifiedSent)
            return;
        m_modifiedSent = true;
        ViewPin pin(this);
        if (m_sink)
            m_sink->Modified();
    }
    void ClearModifiedMark() override { m_modifiedSent = false; }
    void RefreshAll(BOOL markModified) override {
        m_layoutPending = true;
        Invalidate(nullptr);
        if (markModified)
            SetModified();
    }
    void Invalidate(const CSSRect* /*rect*/ = nullptr) override {
        if (m_repaintOn)
            m_invalidation.whole = true;
    }
    void InvalidateRows(int16_t firstRow, int16_t lastRow, BOOL /*withHeadings*/) override {
        if (!m_repaintOn)
            return;
        if (firstRow > lastRow)
            std::swap(firstRow, lastRow);
        if (!m_invalidation.hasRows) {
            m_invalidation.hasRows = true;
            m_invalidation.firstRow = firstRow;
            m_invalidation.lastRow = lastRow;
            return;
        }
        m_invalidation.firstRow = std::min(m_invalidation.firstRow, firstRow);
        m_invalidation.lastRow = std::max(m_invalidation.lastRow, lastRow);
    }
    void ObjectChanged(GraphicObject* /*object*/, BOOL /*needsPlacing*/, BOOL /*remove*/) override {}
    void RepaintTabs() override {}
    void MarkSelectionRepaint() override {}
    void MarkEditBarTextPending() override {}
    void Update() override {}

    void NotifySelChange() override {}
    void NotifyStartRecalc() override {
        ViewPin pin(this);
        if (m_sink)
            m_sink->StartRecalc();
    }
    void NotifyEndRecalc() override {}
    void NotifyObjValueChanged(const GraphicObject* /*object*/, int32_t /*value*/) override {}
    LRESULT SendNotification(UINT /*code*/, WPARAM /*wParam*/, LPARAM /*lParam*/) override { return 0; }
    void NotifyValidationFailed(char* /*entry*/, int32_t /*sheet*/, int32_t /*row*/, int32_t /*column*/,
                                char* /*message*/, int16_t* /*action*/) override {}
    /// Records the text of the box a real view would show, and answers OK.
    int ShowErrorBox(const char* text) override {
        m_errorBoxes.emplace_back(text ? text : "");
        return IDOK;
    }
    bool HasWindow() const override { return m_hasWindow; }
    /// Makes the view answer as one with a window (a real view shows its boxes then).
    void SetHasWindow(bool hasWindow) { m_hasWindow = hasWindow; }
    /// The texts of the error boxes shown so far.
    const std::vector<std::string>& ErrorBoxes() const { return m_errorBoxes; }
    void NotifyODBCExecuteError(int32_t row, int32_t column, int16_t* action) override {
        if (m_sink)
            m_sink->ODBCExecuteError(row, column, action);
    }
    int32_t AutoFitColWidths(const CSSRange& range, BOOL /*setDefaults*/) override {
        lastAutoFit = range;
        return 0;
    }
    void SetLastUsableCell(uint16_t row, uint16_t column) override {
        lastUsableRow = row;
        lastUsableColumn = column;
    }

    /// What the last AutoFitColWidths and SetLastUsableCell were given.
    CSSRange lastAutoFit;
    int lastUsableRow = -1;
    int lastUsableColumn = -1;

private:
    static int& LiveViews() {
        static int live = 0;
        return live;
    }

    void LeaveBook(BOOL notify) {
        CSSBook* old = m_book;
        if (!old)
            return;
        DetachFromBook();
        m_book = nullptr;
        old->RemoveView(this);
        old->Release(notify != FALSE);
    }
    // Commands act on every selected sheet: the shown one is always among them.
    void MarkSheetShown(int32_t sheetIndex) {
        m_windowInfo.activeSheet = int16_t(sheetIndex);
        m_windowInfo.KeepShownSheetInGroup(sheetIndex, m_book->GetSheetCount());
    }

    CSSBook* m_book = nullptr;
    CSSSheet* m_sheet = nullptr;
    BookWindowInfo m_windowInfo;
    SheetViewSettings m_settings;
    ModelViewSink* m_sink = nullptr;
    FakeInvalidation m_invalidation;
    int m_pins = 0;
    bool m_deletePending = false;
    bool m_modifiedSent = false;
    bool m_repaintOn = false;
    bool m_layoutPending = false;
    bool m_hasWindow = false;
    std::vector<std::string> m_errorBoxes;
};

/// A view of `book` showing sheet `sheet`, with the book's window info; a view that
/// joins a book shows the sheet that info names, so another sheet is shown afterwards.
inline FakeModelView* NewViewOf(CSSBook* book, int sheet = 0) {
    auto* view = new FakeModelView();
    view->AttachToSheet(book, FALSE, TRUE, sheet, FALSE);
    if (view->GetWindowInfo().activeSheet != sheet)
        view->AttachToSheet(book, FALSE, TRUE, sheet, FALSE);
    return view;
}
