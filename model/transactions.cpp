//===- model/transactions.cpp - Workbook transactions ---------------------===//
//
// A transaction snapshot is a complete copy of the book, pushed on the book's stack
// of snapshots. Committing drops the newest; rolling back makes it the live book: the
// views move to it and it takes the live book's place in the list of open books.
// While it waits on the stack a snapshot is out of that list, so that lookups by name
// and the idle pass never see a stale copy.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"

int CSSBook::TransactStart() {
    CSSBook* snapshot = nullptr;
    try {
        snapshot = new CSSBook();
        snapshot->m_isSnapshot = true;
        snapshot->UnlinkFromList();
        snapshot->SetDefaults();
        snapshot->CopyFrom(*this);
    } catch (const CSSException&) {
        delete snapshot;
        return SSErrorNoMemory;
    }
    snapshot->AddRef();
    snapshot->m_snapshot = m_snapshot;
    m_snapshot = snapshot;
    return SSErrorNone;
}

int CSSBook::TransactCommit() {
    CSSBook* snapshot = m_snapshot;
    if (!snapshot)
        return SSErrorNoTransaction;
    m_snapshot = snapshot->m_snapshot;
    snapshot->m_snapshot = nullptr;
    snapshot->Release(false);
    return SSErrorNone;
}

int CSSBook::TransactRollback() {
    CSSBook* snapshot = m_snapshot;
    if (!snapshot)
        return SSErrorNoTransaction;
    if (!m_firstView) {
        // Nobody would hold the snapshot once the transaction lets it go, so a book
        // without views takes the snapshot's contents back in place. The snapshot is
        // a complete book already: exchanging the contents allocates nothing, so the
        // live book is never left half restored.
        SwapContents(*snapshot);
        m_snapshot = snapshot->m_snapshot;
        snapshot->m_snapshot = nullptr;
        snapshot->Release(false);
        return SSErrorNone;
    }
    // The older snapshots stay below the taken one: they are its stack from now on.
    m_snapshot = nullptr;
    snapshot->m_isSnapshot = false;
    snapshot->TakeListPlaceOf(this);
    m_retired = true;
    {
        // This book goes when its last view leaves: not before the walk has ended.
        BookPin pin(this);
        MoveViewsTo(snapshot, true);
        if (m_firstView) {
            // A view that would not move keeps this book: take the snapshot back so
            // that nothing is lost, and report the failure.
            m_retired = false;
            TakeListPlaceOf(snapshot);
            snapshot->m_isSnapshot = true;
            if (!snapshot->m_firstView) {
                m_snapshot = snapshot;
                return SSErrorNoMemory;
            }
            // Views are split between the two books: both stay live.
            snapshot->m_isSnapshot = false;
            snapshot->LinkIntoList();
            snapshot->Release(false);
            return SSErrorNoMemory;
        }
    }
    // `this` may be gone now: the views hold the snapshot, the transaction lets go.
    snapshot->Release(false);
    return SSErrorNone;
}
