//===- model/print_settings.cpp - A sheet's print settings ----------------===//

#include "model/print_settings.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "model/sheet.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

//===-- PageBreakList ----------------------------------------------------------===//

void PageBreakList::Insert(int16_t position) {
    const int16_t* begin = m_positions;
    const int16_t* end = begin + m_count;
    // On an empty list begin and end are both null, so the search returns end and the index below
    // is 0.
    const int16_t* at = std::lower_bound(begin, end, position);
    if (at != end && *at == position)
        return;
    // Kept as an index because the reallocation may move the block and leave the pointer dangling.
    const auto index = static_cast<size_t>(at - begin);
    // Works on a local copy of the pointer, so that m_positions still names the old block if the
    // growth fails and the exception leaves the list intact.
    void* block = m_positions;
    if (!PoolRealloc(GeneralPool, block, (size_t{m_count} + 1) * sizeof(int16_t)))
        ThrowMemoryException();
    m_positions = static_cast<int16_t*>(block);
    // Needs the grown block and the old count. Inserting 10 into 3, 9, 14 gives index 2, so one
    // position, 14, moves up before 10 is written.
    std::memmove(m_positions + index + 1, m_positions + index, (m_count - index) * sizeof(int16_t));
    m_positions[index] = position;
    ++m_count;
}

void PageBreakList::Remove(int16_t position) {
    int16_t* end = m_positions + m_count;
    int16_t* at = std::lower_bound(m_positions, end, position);
    if (at == end || *at != position)
        return;
    // Removing the last position frees the block, so an emptied list holds no memory.
    if (m_count == 1) {
        Clear();
        return;
    }
    // The block keeps its size: the next insertion reuses it.
    std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof(int16_t));
    --m_count;
}

int PageBreakList::FindFrom(int position, uint16_t& found) const {
    const int16_t* begin = m_positions;
    const int16_t* end = begin + m_count;
    // Compares as int so that a position beyond the int16_t range is not cut: 40000 would wrap to
    // a negative value and find a break. With breaks 5 and 12, position 6 or 12 finds 12, and 13
    // finds none.
    const int16_t* at =
        std::lower_bound(begin, end, position, [](int16_t stored, int wanted) { return stored < wanted; });
    if (at == end) {
        found = kNoPageBreak;
        return 0;
    }
    found = static_cast<uint16_t>(*at);
    return 1;
}

void PageBreakList::Clear() {
    PoolFree(GeneralPool, m_positions);
    // Reset so that a second Clear, such as the destructor's after PrintSettings::Free, does not
    // free the same block again.
    m_positions = nullptr;
    m_count = 0;
}

//===-- Blocks and texts -----------------------------------------------------===//

namespace {

/// The device-mode fields the settings take over.
struct DevModeFields {
    int16_t orientation = DMORIENT_PORTRAIT;
    int16_t paperSize = 0;
    int16_t copies = 0;
    int16_t printQuality = 0;
    int16_t yResolution = 0;
};

/// The bytes of a device mode up to the last field read.
constexpr size_t kDevModeFieldsEnd = offsetof(DEVMODEA, dmYResolution) + sizeof(int16_t);
// Guarantees that the one check against kDevModeFieldsEnd also covers reading the two size words.
static_assert(offsetof(DEVMODEA, dmDriverExtra) + sizeof(WORD) <= kDevModeFieldsEnd);

// Copies bytes because the block is raw memory, which should not be read through a typed pointer.
int16_t ReadInt16(const BYTE* bytes, size_t offset) {
    int16_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

/// A global block locked for its scope.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block)
        : m_block(block), m_bytes(static_cast<BYTE*>(GlobalLock(block))) {}
    // A copied guard would unlock the block a second time.
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard() {
        if (m_bytes)
            GlobalUnlock(m_block);
    }
    BYTE* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_block;
    BYTE* m_bytes;
};

/// Reads the fields of the device mode in `block`. False when the block cannot be
/// locked, or when it is shorter than the structure and driver bytes it declares
/// (dmSize + dmDriverExtra) or than the fields read: such a block came truncated
/// from a file or a host and is not used at all.
bool ReadDevMode(HGLOBAL block, DevModeFields& fields) {
    GlobalLockGuard lock(block);
    if (!lock.Bytes())
        return false;
    const size_t blockSize = GlobalSize(block);
    // Must come before the size words are read, since a shorter block may not contain them.
    if (blockSize < kDevModeFieldsEnd)
        return false;
    const BYTE* bytes = lock.Bytes();
    WORD declaredSize;
    WORD driverExtra;
    std::memcpy(&declaredSize, bytes + offsetof(DEVMODEA, dmSize), sizeof declaredSize);
    std::memcpy(&driverExtra, bytes + offsetof(DEVMODEA, dmDriverExtra), sizeof driverExtra);
    // Both declared sizes must fit the real block: 156 bytes plus 100 driver bytes in a block of
    // 200 is refused. The fields are written only after this test, so a false return leaves them
    // untouched.
    if (declaredSize < kDevModeFieldsEnd || size_t{declaredSize} + driverExtra > blockSize)
        return false;
    fields.orientation = ReadInt16(bytes, offsetof(DEVMODEA, dmOrientation));
    fields.paperSize = ReadInt16(bytes, offsetof(DEVMODEA, dmPaperSize));
    fields.copies = ReadInt16(bytes, offsetof(DEVMODEA, dmCopies));
    fields.printQuality = ReadInt16(bytes, offsetof(DEVMODEA, dmPrintQuality));
    fields.yResolution = ReadInt16(bytes, offsetof(DEVMODEA, dmYResolution));
    return true;
}

// Takes the handle by reference to null it, which lets Free run repeatedly, as it does when the
// destructor follows an explicit call.
void FreeGlobal(HGLOBAL& block) {
    if (block)
        GlobalFree(block);
    block = nullptr;
}

/// Owns a global block until released.
struct GlobalFreer {
    void operator()(void* block) const { GlobalFree(block); }
};
using GlobalHolder = std::unique_ptr<void, GlobalFreer>;

/// A new moveable block with the bytes of `block`; null for null or for a block that
/// cannot be locked. Throws CSSMemoryException when no block can be had.
GlobalHolder DuplicateGlobal(HGLOBAL block) {
    if (!block)
        return nullptr;
    GlobalLockGuard source(block);
    if (!source.Bytes())
        return nullptr;
    const size_t size = GlobalSize(block);
    // At least one byte is requested because a moveable block of size zero is allocated as
    // discarded and could not be locked.
    GlobalHolder copy(GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(size, 1)));
    if (!copy)
        ThrowMemoryException();
    // Declared after the holder, so on a throw the block is unlocked before it is freed.
    GlobalLockGuard target(copy.get());
    if (!target.Bytes())
        ThrowMemoryException();
    std::memcpy(target.Bytes(), source.Bytes(), size);
    return copy;
}

/// Owns a pooled text until released.
struct PooledTextFreer {
    void operator()(char* text) const { FreePooledString(text); }
};
using PooledText = std::unique_ptr<char, PooledTextFreer>;

PooledText CopyText(const char* text) {
    return PooledText(text ? PoolStrDupThrow(text) : nullptr);
}

} // namespace

//===-- PrintSettings ----------------------------------------------------------===//

void PrintSettings::Free() {
    // Flags, margins and the numeric settings keep their values; only owned memory is released.
    FreeGlobal(m_devMode);
    FreeGlobal(m_devNames);
    FreePooledString(m_header);
    FreePooledString(m_footer);
    m_header = nullptr;
    m_footer = nullptr;
    m_rowBreaks.Clear();
    m_columnBreaks.Clear();
}

void PrintSettings::SetDefaults() {
    // Both texts are copied before Free, since either copy can throw and the old settings must
    // survive that. From Free onward nothing here allocates.
    PooledText header = CopyText(ResourceString(IDS_PRINT_DEFAULT_HEADER).GetText());
    PooledText footer = CopyText(ResourceString(IDS_PRINT_DEFAULT_FOOTER).GetText());
    Free();
    m_flags = kPrintGridlines | kPrintOrientationUnset;
    m_paperSize = DMPAPER_LETTER;
    m_scale = 100;
    m_firstPageNumber = 1;
    m_pagesAcross = 1;
    m_pagesDown = 1;
    m_printQuality = 0;
    m_verticalResolution = 0;
    m_copies = 1;
    m_header = header.release();
    m_footer = footer.release();
    m_margins = PrintMargins{};
}

void PrintSettings::CopyFrom(const PrintSettings& source) {
    // Without this test a self-copy would lose its page breaks, which Free clears and nothing
    // below restores.
    if (&source == this)
        return;
    // Every allocation happens in these four holders. If a later one throws, the earlier ones
    // release their copies and this object is still unchanged.
    GlobalHolder devMode = DuplicateGlobal(source.m_devMode);
    GlobalHolder devNames = DuplicateGlobal(source.m_devNames);
    PooledText header = CopyText(source.m_header);
    PooledText footer = CopyText(source.m_footer);
    Free();
    // Keeps only the defined bits, as SetFlags stores whatever it is given: 0x8041 is copied as
    // 0x0041.
    m_flags = source.m_flags & kPrintFlagsMask;
    m_devMode = devMode.release();
    m_devNames = devNames.release();
    m_header = header.release();
    m_footer = footer.release();
    m_margins = source.m_margins;
    m_paperSize = source.m_paperSize;
    m_scale = source.m_scale;
    m_firstPageNumber = source.m_firstPageNumber;
    m_pagesAcross = source.m_pagesAcross;
    m_pagesDown = source.m_pagesDown;
    m_printQuality = source.m_printQuality;
    m_verticalResolution = source.m_verticalResolution;
    m_copies = source.m_copies;
}

int PrintSettings::LoadDevMode(CSSSheet* sheet, HGLOBAL devMode) {
    if (devMode) {
        DevModeFields fields;
        // Refuses before any member changes, so the caller still owns the block and the settings
        // stay as they were.
        if (!ReadDevMode(devMode, fields))
            return SSErrorBadArgument;
        const bool landscape = fields.orientation != DMORIENT_PORTRAIT;
        // Ownership is decided by address: the sheet is told only when this very object is its
        // settings, not when it is a separate copy.
        if (sheet && &sheet->GetPrintSettings() == this)
            sheet->SetPrintLandscape(landscape);
        else
            SetLandscape(landscape);
        m_paperSize = static_cast<uint16_t>(fields.paperSize);
        m_copies = static_cast<uint16_t>(fields.copies);
        m_printQuality = static_cast<uint16_t>(fields.printQuality);
        m_verticalResolution = static_cast<uint16_t>(fields.yResolution);
        m_flags &= static_cast<uint16_t>(~kPrintOrientationUnset);
    }
    // Reloading the block already kept refreshes the values above but must not free it, or
    // m_devMode would dangle. A null handle skips the reading, so the paper and copy values remain
    // while the block goes.
    if (devMode != m_devMode) {
        FreeGlobal(m_devMode);
        m_devMode = devMode;
    }
    return SSErrorNone;
}

void PrintSettings::SetDevNames(HGLOBAL devNames) {
    // Passing the kept handle again must not free it. The block is stored without being examined.
    if (devNames == m_devNames)
        return;
    FreeGlobal(m_devNames);
    m_devNames = devNames;
}

void PrintSettings::SetHeader(const char* text) {
    if (!PoolStrAssign(m_header, text))
        ThrowMemoryException();
}

void PrintSettings::SetFooter(const char* text) {
    if (!PoolStrAssign(m_footer, text))
        ThrowMemoryException();
}

void PrintSettings::SetLandscape(bool landscape) {
    m_flags = static_cast<uint16_t>(landscape ? m_flags | kPrintLandscape : m_flags & ~kPrintLandscape);
    // Cleared for portrait too, so that a deliberate portrait can be told from an orientation not
    // yet chosen.
    m_flags &= static_cast<uint16_t>(~kPrintOrientationUnset);
}
