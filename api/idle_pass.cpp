//===- api/idle_pass.cpp - The idle pass and its lock ---------------------===//
//
// The pass walks the open workbooks and their views while host callbacks may delete
// any of them. Each workbook is pinned from the moment the walk takes it, the
// successor before the current one's work starts, and each view while it is
// updated; a deletion asked for meanwhile happens when the pin goes, after the walk
// has read what it needs.
//
//===----------------------------------------------------------------------===//

#include "api/idle_pass.h"

#include "api/link_interface.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/dates.h"
#include "model/model_view.h"

#include <utility>

namespace {

/// Passes running plus holds taken by SSIdleLock; 0 when the pass may run.
int32_t g_idleCount = 0;

void LowerIdleCount() noexcept {
    // An unbalanced unlock must not leave the count below 0: no pass would run again.
    if (g_idleCount > 0)
        --g_idleCount;
}

/// Raises the idle count for a scope and lowers it however the scope ends.
class IdleCountRaise {
public:
    IdleCountRaise() noexcept : m_before(g_idleCount++) {}
    IdleCountRaise(const IdleCountRaise&) = delete;
    IdleCountRaise& operator=(const IdleCountRaise&) = delete;
    ~IdleCountRaise() { LowerIdleCount(); }

    /// A pass was running further up the stack, or the pass is locked.
    bool WasRaised() const { return m_before != 0; }

private:
    int32_t m_before;
};

/// A pin on a workbook that can be handed from one variable to another, so that the
/// walk never holds a book it has not pinned.
class PinnedBook {
public:
    explicit PinnedBook(CSSBook* book) noexcept : m_book(book) {
        if (m_book)
            m_book->Pin();
    }
    PinnedBook(const PinnedBook&) = delete;
    PinnedBook& operator=(const PinnedBook&) = delete;
    PinnedBook& operator=(PinnedBook&& other) noexcept {
        // The new book is pinned already; the old one may go once it is let go.
        CSSBook* old = std::exchange(m_book, std::exchange(other.m_book, nullptr));
        if (old)
            old->Unpin();
        return *this;
    }
    ~PinnedBook() {
        if (m_book)
            m_book->Unpin();
    }

    CSSBook* Get() const { return m_book; }

private:
    CSSBook* m_book;
};

/// One ready workbook's idle work, then each of its views' update. The views are
/// walked so that a callback may delete any of them.
void UpdateBook(CSSBook& book) {
    book.IdleUpdate();
    ForEachView(book.GetFirstView(), [](ModelView* view) { view->Update(); });
}

/// Every open workbook from the head of the list. The successor is taken and pinned
/// before a workbook's work calls the host, so that it stays readable whatever the
/// callbacks delete; a workbook deleted while pinned is skipped and goes when the walk
/// lets go of it.
void UpdateOpenBooks() {
    PinnedBook book(CSSBook::FirstOpenBook());
    while (CSSBook* current = book.Get()) {
        PinnedBook next(current->NextOpenBook());
        if (current->IsReady() && !current->IsDeletePending())
            UpdateBook(*current);
        book = std::move(next);
    }
}

void RunIdlePass() {
    CachedToday().SetToday();
    if (DeferredDeleteCount() > 0)
        DeleteDeferredObjects();
    RebuildAllLinks(); // does nothing unless the links changed
    UpdateOpenBooks();
    SSLinkFireDirty();
}

} // namespace

void ZTAPI SSUpdate(void) {
    const IdleCountRaise raise;
    if (raise.WasRaised())
        return;
    try {
        RunIdlePass();
    } catch (...) {
        // What the failed step had not done stays marked; the next pass tries again.
    }
}

int32_t ZTAPI SSIdleLock(void) {
    return g_idleCount++;
}

void ZTAPI SSIdleUnlock(void) {
    LowerIdleCount();
}
