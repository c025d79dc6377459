//===- api/link_interface.cpp - The hosts' live links to ranges -----------===//
//
// Every link is one record in a single chain, newest first, and one slot of the
// handle table. The chain is walked by the idle pass; a link deleted while callbacks
// run loses its handle at once but stays in the chain, marked, until the walk is
// over, so the walk never follows a freed record.
//
// Resolving compiles the reference into a link table of its own: the workbook's
// tables, names and flags stay as they were, so looking at a workbook never changes
// it (nor makes it modified, nor due for another recalculation).
//
//===----------------------------------------------------------------------===//

#include "api/link_interface.h"

#include "api/api_conventions.h"
#include "fileio/workbook_files.h"
#include "values/compiled_formula.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/book_link_hooks.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/sheet.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Hosts read these records at the offsets they were published with: the 64-bit build
// lays them out naturally, the value of a cell's data always at offset 8.
static_assert(sizeof(SSLinkRange) == 16);
static_assert(offsetof(SSLinkData, value) == 8 && sizeof(SSLinkData) == 8 + ZT_LINK_MAX_TEXT + 1);
static_assert(offsetof(SSLinkInfo, rangeList) == sizeof(void*));

namespace {

//===-- Records --------------------------------------------------------------===//

/// One live link. Lives in GeneralPool; owns its two texts and its range array.
struct SSLinkRecord {
    static void* operator new(size_t size, const std::nothrow_t&) noexcept {
        return PoolTryAlloc(GeneralPool, size);
    }
    static void operator delete(void* p) noexcept { PoolFree(GeneralPool, p); }
    static void operator delete(void* p, const std::nothrow_t&) noexcept { PoolFree(GeneralPool, p); }

    SSLinkRecord() = default;
    SSLinkRecord(const SSLinkRecord&) = delete;
    SSLinkRecord& operator=(const SSLinkRecord&) = delete;
    ~SSLinkRecord() {
        FreePooledString(bookName);
        FreePooledString(reference);
        delete[] ranges;
    }

    bool dirty = true;
    void* userData = nullptr;
    SSLinkCallback callback = nullptr;
    /// What the last resolution found: the workbook and its sheet's index (null and 0
    /// without a sheet).
    CSSBook* resolvedBook = nullptr;
    int resolvedSheet = 0;
    SSLinkRecord* next = nullptr;
    /// The workbook by name (a pooled copy), or by address for a link made by pointer.
    char* bookName = nullptr;
    CSSBook* bookPointer = nullptr;
    char* reference = nullptr;
    /// The ranges last reported; rangeList points at them for the owner.
    SSLinkRange* ranges = nullptr;
    SSLinkRangeList rangeList{0, nullptr};
    SSLinkInfo info{0, nullptr};
    /// Deleted during a callback: no longer called, freed when the callbacks end.
    bool deletePending = false;
};

//===-- Handles --------------------------------------------------------------===//

/// Link handles: slot number (1-based) in the low 16 bits, the slot's generation
/// (never 0) in the high 16 bits, as for views.
class LinkHandleTable {
public:
    static constexpr size_t kMaxLinks = 0xFFFF;

    /// A new handle for `record`, or 0 when the table is full. Throws std::bad_alloc.
    HSSLINK Register(SSLinkRecord* record) {
        size_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxLinks)
                return 0;
            m_slots.emplace_back();
            index = m_slots.size() - 1;
        }
        Slot& slot = m_slots[index];
        slot.generation = static_cast<uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
        slot.record = record;
        ++m_count;
        return (static_cast<HSSLINK>(slot.generation) << 16) | static_cast<HSSLINK>(index + 1);
    }

    /// Forgets `handle`; an unknown one is ignored.
    void Release(HSSLINK handle) noexcept {
        if (Find(handle) == nullptr)
            return;
        const size_t index = (handle & 0xFFFF) - 1;
        m_slots[index].record = nullptr;
        --m_count;
        try {
            m_free.push_back(static_cast<uint16_t>(index));
        } catch (...) {
            // The slot stays empty and unused; its old handle is refused all the same.
        }
    }

    /// The record `handle` designates, or null.
    SSLinkRecord* Find(HSSLINK handle) const noexcept {
        const uint32_t slotNumber = handle & 0xFFFF;
        const uint16_t generation = static_cast<uint16_t>(handle >> 16);
        if (slotNumber == 0 || slotNumber > m_slots.size() || generation == 0)
            return nullptr;
        const Slot& slot = m_slots[slotNumber - 1];
        return slot.generation == generation ? slot.record : nullptr;
    }

    size_t GetCount() const noexcept { return m_count; }

private:
    struct Slot {
        SSLinkRecord* record = nullptr;
        uint16_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<uint16_t> m_free;
    size_t m_count = 0;
};

LinkHandleTable& LinkHandles() {
    static LinkHandleTable table;
    return table;
}

//===-- The chain ------------------------------------------------------------===//

SSLinkRecord* g_firstLink = nullptr;
/// Callback walks running; while above 0 deletions wait.
int g_walkDepth = 0;

void FreeLink(SSLinkRecord* record) noexcept {
    for (SSLinkRecord** link = &g_firstLink; *link; link = &(*link)->next)
        if (*link == record) {
            *link = record->next;
            break;
        }
    delete record;
}

/// Frees the links deleted while callbacks ran.
void SweepDeletedLinks() noexcept {
    SSLinkRecord** link = &g_firstLink;
    while (SSLinkRecord* record = *link) {
        if (record->deletePending) {
            *link = record->next;
            delete record;
        } else {
            link = &record->next;
        }
    }
}

/// Marks a walk of callbacks for a scope; the outermost one frees what was deleted
/// meanwhile, however it ends.
class CallbackWalk {
public:
    CallbackWalk() noexcept { ++g_walkDepth; }
    CallbackWalk(const CallbackWalk&) = delete;
    CallbackWalk& operator=(const CallbackWalk&) = delete;
    ~CallbackWalk() {
        if (--g_walkDepth == 0)
            SweepDeletedLinks();
    }
};

/// Whether the link designates `book`: by its name as the book compares table names,
/// or by its address.
bool LinkDesignates(const SSLinkRecord& record, const CSSBook& book) {
    return record.bookName != nullptr ? book.MatchesTableName(record.bookName) : record.bookPointer == &book;
}

//===-- What books tell the links --------------------------------------------===//

void MarkBook(CSSBook* book) noexcept {
    for (SSLinkRecord* record = g_firstLink; record; record = record->next)
        if (LinkDesignates(*record, *book))
            record->dirty = true;
}

void MarkBookByName(const CSSBook* book) noexcept {
    for (SSLinkRecord* record = g_firstLink; record; record = record->next)
        if (record->bookName != nullptr && book->MatchesTableName(record->bookName))
            record->dirty = true;
}

void ForgetBook(const CSSBook* book) noexcept {
    for (SSLinkRecord* record = g_firstLink; record; record = record->next) {
        if (record->resolvedBook == book) {
            record->resolvedBook = nullptr;
            record->resolvedSheet = 0;
        }
        // Its owner should have deleted it first; a freed address is never read.
        if (record->bookPointer == book)
            record->bookPointer = nullptr;
    }
}

constexpr BookLinkHooks kBookLinkHooks{MarkBook, MarkBookByName, ForgetBook};

//===-- Resolution -----------------------------------------------------------===//

/// Where a reference resolved: its workbook's sheet (null for none) and ranges.
struct Resolution {
    CSSSheet* sheet = nullptr;
    int sheetIndex = 0;
    std::vector<SSLinkRange> ranges;
};

/// Releases an evaluation's result slot however the reading of it ends.
class ResultSlot {
public:
    explicit ResultSlot(FormulaValue& slot) noexcept : m_slot(slot) {}
    ResultSlot(const ResultSlot&) = delete;
    ResultSlot& operator=(const ResultSlot&) = delete;
    ~ResultSlot() { m_slot.Release(); }
    const FormulaValue& Get() const { return m_slot; }

private:
    FormulaValue& m_slot;
};

/// Puts linksDirty back as it was for a scope: the links this file makes for a
/// resolution are its own, so the books' links need no rebuilding for them.
class LinksDirtyKeeper {
public:
    LinksDirtyKeeper() noexcept : m_before(linksDirty) {}
    LinksDirtyKeeper(const LinksDirtyKeeper&) = delete;
    LinksDirtyKeeper& operator=(const LinksDirtyKeeper&) = delete;
    ~LinksDirtyKeeper() { linksDirty = m_before; }
    void Restore() noexcept { linksDirty = m_before; }

private:
    bool m_before;
};

SSLinkRange ToLinkRange(const CSSRange& area) {
    return SSLinkRange{area.firstRow + 1, area.firstCol + 1, area.lastRow - area.firstRow + 1,
                       area.lastCol - area.firstCol + 1};
}

/// The sheet and areas of an evaluated reference. The interpreter gives a reference
/// to one sheet as that sheet's areas; a span of sheets, any other result, and areas
/// of another workbook's sheet (which the link would read on its own workbook's
/// sheet of that index) give nothing.
void TakeAreas(const FormulaValue& result, const CSSBook& book, Resolution& resolution) {
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    if (!result.GetAreas(sheet, count, areas, buffer))
        return;
    const int index = SheetIndexInBook(book, sheet);
    if (sheet == nullptr || index < 0)
        return;
    resolution.sheet = sheet;
    resolution.sheetIndex = index;
    resolution.ranges.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        resolution.ranges.push_back(ToLinkRange(areas[i]));
}

/// Compiles the link's reference as a formula of `book` at A1 and evaluates it on
/// the first sheet. False when the text does not compile. Throws CSSMemoryException
/// and std::bad_alloc.
bool ResolveReference(const SSLinkRecord& record, CSSBook& book, Resolution& resolution) {
    LinksDirtyKeeper keeper;
    CSSObTable ownLinks(kBookLinkHighestIndex, 0);
    ExternLinkTable links(ownLinks);
    CompiledFormula* compiled = nullptr;
    FormulaParser parser(&book, nullptr, &links, 0, 0, 0, 0, false, true);
    if (parser.Compile(record.reference, compiled, 1) != 0)
        return false;
    CompiledFormulaPtr formula(compiled);
    keeper.Restore();
    // Pointing the new links at their targets must not make the book pending: its
    // own formulas did not change.
    const bool wasPending = (book.GetFlags() & kBookRecalcPending) != 0;
    links.Resolve(book, nullptr);
    if (!wasPending)
        book.ClearFlags(kBookRecalcPending);
    EvalContextScope scope;
    scope.Push(&book, book.GetSheet(0), &ownLinks, nullptr, 0, 0);
    const ResultSlot result(EvaluateFormula(scope.Context(), *formula));
    TakeAreas(result.Get(), book, resolution);
    return true;
}

bool SameRanges(const SSLinkRecord& record, const std::vector<SSLinkRange>& ranges) {
    if (static_cast<size_t>(record.rangeList.count) != ranges.size())
        return false;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const SSLinkRange& a = record.ranges[i];
        const SSLinkRange& b = ranges[i];
        if (a.firstRow != b.firstRow || a.firstCol != b.firstCol || a.rows != b.rows || a.cols != b.cols)
            return false;
    }
    return true;
}

void CallOwner(SSLinkRecord& record, int reason) {
    if (!record.deletePending)
        record.callback(record.userData, reason, &record.info);
}

/// Resolves one dirty link against its workbook and calls its owner. Everything that
/// can fail is done before the link changes: a failure leaves it as it was, dirty.
void ResolveAndCall(SSLinkRecord& record, CSSBook& book) {
    const BookPin pin(&book);
    Resolution resolution;
    if (!ResolveReference(record, book, resolution)) {
        record.dirty = false;
        return;
    }
    const bool changed = !SameRanges(record, resolution.ranges);
    std::unique_ptr<SSLinkRange[]> array;
    if (changed && !resolution.ranges.empty()) {
        array.reset(new SSLinkRange[resolution.ranges.size()]);
        std::memcpy(array.get(), resolution.ranges.data(), resolution.ranges.size() * sizeof(SSLinkRange));
    }
    // A callback may make the link dirty again; that mark must stay.
    record.dirty = false;
    record.resolvedBook = resolution.sheet != nullptr ? &book : nullptr;
    record.resolvedSheet = resolution.sheetIndex;
    if (changed) {
        delete[] record.ranges;
        record.ranges = array.release();
        record.rangeList.count = static_cast<int>(resolution.ranges.size());
        record.rangeList.ranges = record.ranges;
        CallOwner(record, ZT_LINK_RANGES_CHANGED);
    }
    CallOwner(record, ZT_LINK_DATA_CHANGED);
}

/// The open workbook the link designates now, or null.
CSSBook* CurrentBookOf(const SSLinkRecord& record) {
    CSSBook* book = record.bookName != nullptr ? FindBookByName(record.bookName) : record.bookPointer;
    // A workbook waiting to be deleted is as good as gone.
    return book != nullptr && !book->IsDeletePending() ? book : nullptr;
}

//===-- Reading --------------------------------------------------------------===//

/// The sheet a link last resolved to, found again by its index; null for none.
CSSSheet* ResolvedSheetOf(const SSLinkRecord& record) {
    return record.resolvedBook != nullptr ? record.resolvedBook->GetSheet(record.resolvedSheet) : nullptr;
}

/// The 0-based cell at 1-based (row, col) from the first cell of `range`, or false
/// when it lies off the sheet. Counted in 64 bits: no caller's number can wrap.
bool CellOfRange(const SSLinkRange& range, int32_t row, int32_t col, CellRef& cell) {
    if (row < 1 || col < 1)
        return false;
    const int64_t sheetRow = int64_t{range.firstRow} - 1 + (int64_t{row} - 1);
    const int64_t sheetCol = int64_t{range.firstCol} - 1 + (int64_t{col} - 1);
    if (sheetRow < 0 || sheetRow >= kSSMaxRows || sheetCol < 0 || sheetCol >= kSSMaxCols)
        return false;
    cell = CellRef(static_cast<int16_t>(sheetRow), static_cast<int16_t>(sheetCol));
    return true;
}

void WriteCellData(const FormulaValue& value, SSLinkData& data) {
    switch (value.GetTag()) {
    case kTagNumber:
        data.kind = ZT_LINK_NUMBER;
        data.value.number = value.GetNumber();
        break;
    case kTagShortText:
    case kTagPooledText: {
        const char* text = value.TextPtr();
        const size_t length = text != nullptr ? strnlen(text, ZT_LINK_MAX_TEXT) : 0;
        data.kind = ZT_LINK_TEXT;
        if (length > 0)
            std::memcpy(data.value.text, text, length);
        data.value.text[length] = '\0';
        break;
    }
    case kTagLogical:
        data.kind = ZT_LINK_LOGICAL;
        data.value.logical = value.GetLogical() != 0 ? 1 : 0;
        break;
    case kTagError:
        data.kind = ZT_LINK_ERROR;
        break;
    default:
        data.kind = ZT_LINK_EMPTY;
        break;
    }
}

/// The link's first range on its sheet, 0-based; false when it has none or the range
/// does not lie on a sheet.
bool FirstRangeOf(const SSLinkRecord& record, CSSRange& range) {
    if (record.rangeList.count < 1)
        return false;
    const SSLinkRange& first = record.ranges[0];
    const int64_t lastRow = int64_t{first.firstRow} + first.rows - 2;
    const int64_t lastCol = int64_t{first.firstCol} + first.cols - 2;
    if (first.firstRow < 1 || first.firstCol < 1 || first.rows < 1 || first.cols < 1 ||
        lastRow >= kSSMaxRows || lastCol >= kSSMaxCols)
        return false;
    range = CSSRange(static_cast<int16_t>(first.firstRow - 1), static_cast<int16_t>(first.firstCol - 1),
                     static_cast<int16_t>(lastRow), static_cast<int16_t>(lastCol));
    return true;
}

//===-- Making links ---------------------------------------------------------===//

/// Frees a record that never reached the chain.
struct RecordDeleter {
    void operator()(SSLinkRecord* record) const noexcept { delete record; }
};

int32_t NewLink(const char* bookName, CSSBook* book, const char* reference, SSLinkCallback callback,
                void* userData, HSSLINK* link) {
    std::unique_ptr<SSLinkRecord, RecordDeleter> record(new (std::nothrow) SSLinkRecord);
    if (!record)
        return SSErrorNoMemory;
    if (bookName != nullptr && (record->bookName = PoolStrDup(bookName)) == nullptr)
        return SSErrorNoMemory;
    if ((record->reference = PoolStrDup(reference)) == nullptr)
        return SSErrorNoMemory;
    record->bookPointer = book;
    record->callback = callback;
    record->userData = userData;
    record->info.rangeList = &record->rangeList;
    const HSSLINK handle = LinkHandles().Register(record.get());
    if (handle == 0)
        return SSErrorNoMemory;
    record->info.link = handle;
    record->next = g_firstLink;
    g_firstLink = record.release();
    CSSBook* target = bookName != nullptr ? FindBookByName(bookName) : book;
    if (target != nullptr)
        target->AddFlags(kBookRecalcPending);
    *link = handle;
    return SSErrorNone;
}

} // namespace

//===-- The exported functions -----------------------------------------------===//

int32_t ZTAPI SSLinkNewEx(const char* bookName, const char* reference, SSLinkCallback callback,
                          void* userData, HSSLINK* link) {
    if (link == nullptr)
        return SSErrorBadArgument;
    *link = 0;
    if (bookName == nullptr || reference == nullptr || callback == nullptr)
        return SSErrorBadArgument;
    return SSGuard(
        [&]() -> int32_t { return NewLink(bookName, nullptr, reference, callback, userData, link); });
}

int32_t ZTAPI SSLinkNewInternal(void* book, const char* reference, SSLinkCallback callback, void* userData,
                                HSSLINK* link) {
    if (link == nullptr)
        return SSErrorBadArgument;
    *link = 0;
    if (book == nullptr || reference == nullptr || callback == nullptr)
        return SSErrorBadArgument;
    return SSGuard([&]() -> int32_t {
        // Only the address is compared: what is not an open workbook is never read.
        CSSBook* target = static_cast<CSSBook*>(book);
        if (!IsBookOpen(target))
            return SSErrorBadArgument;
        return NewLink(nullptr, target, reference, callback, userData, link);
    });
}

int32_t ZTAPI SSLinkDelete(HSSLINK link) {
    return SSGuard([&]() -> int32_t {
        SSLinkRecord* record = LinkHandles().Find(link);
        if (record == nullptr)
            return SSErrorNone;
        LinkHandles().Release(link);
        if (g_walkDepth > 0)
            record->deletePending = true;
        else
            FreeLink(record);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSLinkGetData(HSSLINK link, const int* indexes, SSLinkData* data) {
    if (data == nullptr)
        return SSErrorBadArgument;
    data->kind = ZT_LINK_EMPTY;
    return SSGuard([&]() -> int32_t {
        const SSLinkRecord* record = LinkHandles().Find(link);
        if (record == nullptr || indexes == nullptr)
            return SSErrorBadArgument;
        const int32_t rangeNumber = indexes[0];
        const CSSSheet* sheet = ResolvedSheetOf(*record);
        CellRef cell;
        if (sheet == nullptr || rangeNumber < 1 || rangeNumber > record->rangeList.count ||
            !CellOfRange(record->ranges[rangeNumber - 1], indexes[1], indexes[2], cell))
            return SSErrorNone;
        if (const ValueCell* found = sheet->GetCellAt(cell))
            WriteCellData(found->Value().Wide(), *data);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSLinkGetTabbedText(HSSLINK link, int raw, void** memory) {
    if (memory == nullptr)
        return SSErrorBadArgument;
    *memory = nullptr;
    return SSGuard([&]() -> int32_t {
        const SSLinkRecord* record = LinkHandles().Find(link);
        if (record == nullptr)
            return SSErrorBadArgument;
        CSSSheet* sheet = ResolvedSheetOf(*record);
        CSSRange range;
        if (sheet == nullptr || !FirstRangeOf(*record, range))
            return SSErrorGeneral;
        HGLOBAL block = GetRangeTabbedText(sheet, range, TRUE, raw != 0 ? TRUE : FALSE);
        if (block == nullptr)
            return SSErrorGeneral;
        *memory = block;
        return SSErrorNone;
    });
}

//===-- Inside the module ----------------------------------------------------===//

void SSLinkFireDirty() noexcept {
    const CallbackWalk walk;
    // Records stay in the chain until the walk ends, so `next` is always readable;
    // links made by a callback go to the head and wait for the next pass.
    for (SSLinkRecord* record = g_firstLink; record; record = record->next) {
        if (!record->dirty || record->deletePending)
            continue;
        try {
            if (CSSBook* book = CurrentBookOf(*record))
                ResolveAndCall(*record, *book);
            else
                record->dirty = false;
        } catch (...) {
            // Out of memory: the link stays dirty and the next pass tries again.
        }
    }
}

void InstallLiveLinkHooks() noexcept {
    InstallBookLinkHooks(&kBookLinkHooks);
}

size_t LiveLinkCount() noexcept {
    return LinkHandles().GetCount();
}
