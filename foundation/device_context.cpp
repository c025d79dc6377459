//===- foundation/device_context.cpp - Device-context wrappers ------------===//

#include "foundation/device_context.h"

#include "foundation/css_window.h"
#include "foundation/exceptions.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <exception>
#include <vector>

//===-- CSSDC: binding ------------------------------------------------------------===//

CSSDC::CSSDC() {
    // Built before any wrapper, the map is destroyed after every static one.
    GetDCHandleMap();
}

// Ends the context just when the map names this very object as the wrapper attached to it. A
// temporary wrapper, or one that got its handle through SetOutputDC alone, therefore leaves the
// context to its owner. The derived destructors run first and unbind, so that nothing is left to
// delete here.
CSSDC::~CSSDC() {
    if (m_hDC != nullptr && FromHandlePermanent(m_hDC) == this) {
        CSSDC::Delete();
    }
}

// Registers the wrapper before storing the handle: if Insert throws, both members are still null
// and the destructor has nothing to end. Afterwards output and attribute context are the same
// handle. A null context answers FALSE and changes nothing.
BOOL CSSDC::Attach(HDC context) {
    assert(m_hDC == nullptr && "a wrapper binds one context at a time");
    if (context == nullptr) {
        return FALSE;
    }
    GetDCHandleMap().Insert(CSSDCHandleMap::HandleKey(context), this);
    m_hDC = context;
    m_hAttribDC = context;
    return TRUE;
}

// Unbinds without ending the context, so the caller takes over the duty to delete or release it.
// The answer is null when nothing was bound.
HDC CSSDC::Detach() {
    HDC context = m_hDC;
    // The map entry goes only if it is this wrapper's own; another wrapper attached to the same
    // handle keeps its registration.
    if (context != nullptr && FromHandlePermanent(context) == this) {
        GetDCHandleMap().Remove(CSSDCHandleMap::HandleKey(context));
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return context;
}

// The system call comes first and Detach follows its success, so a refused deletion leaves the
// wrapper bound as before.
BOOL CSSDC::Delete() {
    if (m_hDC == nullptr || !::DeleteDC(m_hDC)) {
        return FALSE;
    }
    Detach();
    return TRUE;
}

// A handle without an attached wrapper can be answered with one of the map's temporary wrappers.
// MakeTemporary rebinds these to other handles later, so the pointer is for immediate use and must
// not be stored.
CSSDC* CSSDC::FromHandle(HDC context) {
    return static_cast<CSSDC*>(GetDCHandleMap().Lookup(CSSDCHandleMap::HandleKey(context)));
}

// Leaves temporary wrappers out, which makes it the test of ownership in Detach and the
// destructors.
CSSDC* CSSDC::FromHandlePermanent(HDC context) {
    return static_cast<CSSDC*>(GetDCHandleMap().LookupPermanent(CSSDCHandleMap::HandleKey(context)));
}

void CSSDC::ReleaseAttribDC() {
    m_hAttribDC = nullptr;
}

// Forgets the output handle without ending the context. Drawing then answers FALSE or 0, and the
// destructor no longer deletes, so whoever holds the handle has to end it.
void CSSDC::ReleaseOutputDC() {
    m_hDC = nullptr;
}

// Gives measuring and state queries a context of their own, beside the one drawn on. The handle is
// not registered in the map and this wrapper never deletes it through this member.
void CSSDC::SetAttribDC(HDC context) {
    m_hAttribDC = context;
}

// Replaces the handle without touching the map, so this call alone does not make the wrapper
// responsible for deleting the context.
void CSSDC::SetOutputDC(HDC context) {
    m_hDC = context;
}

//===-- CSSDC: state on both contexts -------------------------------------------------===//

COLORREF CSSDC::SetBkColor(COLORREF colour) {
    return OnBoth([&](HDC dc) { return ::SetBkColor(dc, colour); });
}

COLORREF CSSDC::SetTextColor(COLORREF colour) {
    return OnBoth([&](HDC dc) { return ::SetTextColor(dc, colour); });
}

int CSSDC::SetBkMode(int mode) {
    return OnBoth([&](HDC dc) { return ::SetBkMode(dc, mode); });
}

int CSSDC::SetMapMode(int mode) {
    return OnBoth([&](HDC dc) { return ::SetMapMode(dc, mode); });
}

int CSSDC::SetROP2(int mode) {
    return OnBoth([&](HDC dc) { return ::SetROP2(dc, mode); });
}

UINT CSSDC::SetTextAlign(UINT align) {
    return OnBoth([&](HDC dc) { return ::SetTextAlign(dc, align); });
}

int CSSDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return OnBoth([&](HDC dc) { return ::IntersectClipRect(dc, left, top, right, bottom); });
}

int CSSDC::IntersectClipRectR(const CSSRect& rect) {
    return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
}

int CSSDC::SelectClipRgn(CSSRgn* region) {
    // A null region becomes a null handle, which makes the system remove the clip region.
    HRGN handle = region != nullptr ? region->GetHandle() : nullptr;
    return OnBoth([&](HDC dc) { return ::SelectClipRgn(dc, handle); });
}

// The same number goes to both contexts. A positive level fits both only if their save depths
// agree, which is why SaveDC answers -1 for two distinct contexts.
BOOL CSSDC::RestoreDC(int saved) {
    return OnBoth([&](HDC dc) { return ::RestoreDC(dc, saved); });
}

// Answers 0 on failure or when no context is set, so callers must compare with 0 and not test for
// a positive number. With one shared context the answer is its real level, say 3. With an
// attribute context at level 3 and a separate output context at level 1 it is -1.
int CSSDC::SaveDC() {
    int saved = 0;
    if (m_hAttribDC != nullptr) {
        saved = ::SaveDC(m_hAttribDC);
        if (saved == 0) {
            return 0;
        }
    }
    // When both handles are the same context, a second save would push two levels for one call,
    // and a single restore would leave one behind.
    if (m_hDC != nullptr && m_hDC != m_hAttribDC) {
        if (::SaveDC(m_hDC) == 0) {
            // A level for one context would restore it and leave the other as it is:
            // the save fails as a whole.
            if (m_hAttribDC != nullptr) {
                ::RestoreDC(m_hAttribDC, -1);
            }
            return 0;
        }
        // The two levels differ; -1 restores the latest state of each.
        saved = -1;
    }
    return saved;
}

SIZE CSSDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    return OnBoth([&](HDC dc) {
        // Stays zero if the system call fails, so the caller gets a defined value; the same holds
        // for the origin and extent functions below.
        SIZE previous = {};
        ::ScaleViewportExtEx(dc, xNum, xDenom, yNum, yDenom, &previous);
        return previous;
    });
}

SIZE CSSDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    return OnBoth([&](HDC dc) {
        SIZE previous = {};
        ::ScaleWindowExtEx(dc, xNum, xDenom, yNum, yDenom, &previous);
        return previous;
    });
}

POINT CSSDC::OffsetViewportOrg(int dx, int dy) {
    return OnBoth([&](HDC dc) {
        POINT previous = {};
        ::OffsetViewportOrgEx(dc, dx, dy, &previous);
        return previous;
    });
}

SIZE CSSDC::SetViewportExt(int cx, int cy) {
    return OnBoth([&](HDC dc) {
        SIZE previous = {};
        ::SetViewportExtEx(dc, cx, cy, &previous);
        return previous;
    });
}

SIZE CSSDC::SetViewportExt(SIZE size) {
    return SetViewportExt(size.cx, size.cy);
}

POINT CSSDC::SetViewportOrg(int x, int y) {
    return OnBoth([&](HDC dc) {
        POINT previous = {};
        ::SetViewportOrgEx(dc, x, y, &previous);
        return previous;
    });
}

POINT CSSDC::SetViewportOrg(POINT point) {
    return SetViewportOrg(point.x, point.y);
}

SIZE CSSDC::SetWindowExt(int cx, int cy) {
    return OnBoth([&](HDC dc) {
        SIZE previous = {};
        ::SetWindowExtEx(dc, cx, cy, &previous);
        return previous;
    });
}

SIZE CSSDC::SetWindowExt(SIZE size) {
    return SetWindowExt(size.cx, size.cy);
}

POINT CSSDC::SetWindowOrg(int x, int y) {
    return OnBoth([&](HDC dc) {
        POINT previous = {};
        ::SetWindowOrgEx(dc, x, y, &previous);
        return previous;
    });
}

POINT CSSDC::MoveTo(int x, int y) {
    return OnBoth([&](HDC dc) {
        POINT previous = {};
        ::MoveToEx(dc, x, y, &previous);
        return previous;
    });
}

HGDIOBJ CSSDC::SelectObjectBoth(HGDIOBJ handle) {
    return OnBoth([&](HDC dc) { return ::SelectObject(dc, handle); });
}

// An absent object or one without a handle changes nothing and answers null. Otherwise the answer
// wraps the handle that was selected before, which the caller needs in order to select it back.
CSSGdiObject* CSSDC::SelectObject(CSSGdiObject* object) {
    if (object == nullptr || object->GetSafeHandle() == nullptr) {
        return nullptr;
    }
    return CSSGdiObject::FromHandle(SelectObjectBoth(object->GetSafeHandle()));
}

//===-- CSSDC: drawing and measuring ----------------------------------------------------===//

BOOL CSSDC::LineTo(int x, int y) {
    // The attribute context draws nothing, but its current position has to follow to the end of
    // the line. If it is the output context itself the move must be skipped: the position would
    // already be at the end point and no line would be drawn.
    if (m_hAttribDC != nullptr && m_hAttribDC != m_hDC) {
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    }
    return m_hDC != nullptr && ::LineTo(m_hDC, x, y);
}

BOOL CSSDC::TextOut(int x, int y, const char* text, int length) {
    return m_hDC != nullptr && ::TextOutA(m_hDC, x, y, text, length);
}

BOOL CSSDC::ExtTextOut(int x, int y, UINT options, const CSSRect* rect, const char* text, UINT length,
                       const int* spacing) {
    if (m_hDC == nullptr) {
        return FALSE;
    }
    // A missing rectangle has to reach the system as a null pointer. Passing the empty RECT
    // instead would, with ETO_CLIPPED, clip the whole text away.
    RECT clip = rect != nullptr ? rect->ToRECT() : RECT{};
    return ::ExtTextOutA(m_hDC, x, y, options, rect != nullptr ? &clip : nullptr, text, length, spacing);
}

int CSSDC::DrawText(const char* text, int length, CSSRect& rect, UINT format) {
    if (m_hDC == nullptr) {
        return 0;
    }
    RECT area = rect.ToRECT();
    const int height = ::DrawTextA(m_hDC, text, length, &area, format);
    // With DT_CALCRECT the system changes the rectangle instead of drawing, so the result is
    // copied back to the caller.
    rect = CSSRect(area);
    return height;
}

namespace {

// Answers a zero size for a null context or a failed measurement, so callers never see a
// half-written extent.
SIZE TextExtentOn(HDC dc, const char* text, int length) {
    SIZE extent = {};
    if (dc != nullptr && !::GetTextExtentPoint32A(dc, text, length, &extent)) {
        extent = SIZE{};
    }
    return extent;
}

} // namespace

// Measures with the font and mapping of the attribute context; GetOutputTextExtent uses those of
// the output context. The two can differ once SetAttribDC has set another handle.
SIZE CSSDC::GetTextExtent(const char* text, int length) const {
    return TextExtentOn(m_hAttribDC, text, length);
}

SIZE CSSDC::GetOutputTextExtent(const char* text, int length) const {
    return TextExtentOn(m_hDC, text, length);
}

//===-- CSSDC: frames and metafiles -----------------------------------------------------===//

namespace {

/// Restores what CSSDC::SaveDC saved when the scope ends, however it ends.
class SavedDCScope {
public:
    explicit SavedDCScope(CSSDC& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    SavedDCScope(const SavedDCScope&) = delete;
    SavedDCScope& operator=(const SavedDCScope&) = delete;
    ~SavedDCScope() {
        // 0 means that SaveDC saved nothing, so there is no level to take back; -1 is a valid
        // level and is restored.
        if (m_saved != 0) {
            m_dc.RestoreDC(m_saved);
        }
    }

private:
    CSSDC& m_dc;
    int m_saved;
};

} // namespace

// Draws a one-unit frame just inside rect, whose right and bottom edges are excluded. For (0, 0,
// 10, 5) in pixels the path is (0,4), (0,0), (9,0) with the first pen, then (9,4), (-1,4) with the
// second.
void CSSDC::Draw3dFrame(const CSSRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    // The pens outlive the saved state: restoring selects them out before they go.
    CSSPen topLeftPen(PS_SOLID, 1, topLeft);
    CSSPen bottomRightPen(PS_SOLID, 1, bottomRight);
    SavedDCScope saved(*this);
    SelectObject(&topLeftPen);
    MoveTo(rect.left, rect.bottom - 1);
    LineTo(rect.left, rect.top);
    LineTo(rect.right - 1, rect.top);
    SelectObject(&bottomRightPen);
    LineTo(rect.right - 1, rect.bottom - 1);
    // A line leaves out its end point, so it runs one unit past the left edge to cover the corner.
    // In the example pixel (0,4) is painted again and ends in the bottomRight colour.
    LineTo(rect.left - 1, rect.bottom - 1);
}

namespace {

/// What the record enumeration of PlayMetaFile carries along.
struct MetaFilePlayback {
    CSSDC* dc;
    // Set by the enumeration callback when a record throws, and rethrown by PlayMetaFile; null as
    // long as nothing failed.
    std::exception_ptr failure;
};

/// A metafile record as bytes. Records are only word-aligned inside the metafile, and
/// the system declares their parameters as an array of one, so fields are copied out
/// rather than read through the structure.
class RecordView {
public:
    explicit RecordView(const METARECORD* record) : m_bytes(reinterpret_cast<const unsigned char*>(record)) {}

    // The size counts 16-bit words and includes the three header words: a record with two
    // parameters has size 5.
    DWORD SizeInWords() const {
        DWORD size;
        std::memcpy(&size, m_bytes + offsetof(METARECORD, rdSize), sizeof size);
        return size;
    }
    WORD Function() const { return Word(offsetof(METARECORD, rdFunction)); }
    /// Whether the record holds at least count parameter words. A record from a file may
    /// be shorter than its function needs.
    bool HasParams(DWORD count) const { return SizeInWords() >= 3 + count; }
    // Signed, because coordinates and relative save levels may be negative: the word 0xFFFF reads
    // as -1. Call HasParams first; the index is not checked here.
    int16_t Param(int index) const {
        return static_cast<int16_t>(Word(offsetof(METARECORD, rdParm) + 2 * static_cast<size_t>(index)));
    }
    WORD UnsignedParam(int index) const { return static_cast<WORD>(Param(index)); }
    // The low word comes first: parameters 0x8040 and 0x0020 give 0x00208040. The words are taken
    // unsigned, since sign extension of the low one would overwrite the upper half.
    COLORREF ColourParam() const {
        return static_cast<COLORREF>(UnsignedParam(0)) | (static_cast<COLORREF>(UnsignedParam(1)) << 16);
    }

private:
    WORD Word(size_t offset) const {
        WORD word;
        std::memcpy(&word, m_bytes + offset, sizeof word);
        return word;
    }

    // Borrowed: the record must outlive the view.
    const unsigned char* m_bytes;
};

/// Routes one record: the records that change the mapping, the colours, the saved
/// state or the font go through the wrapper; the rest are played as they are. A routed
/// record cut short of its parameters, or selecting past the handle table, is skipped:
/// the system's player would read its parameters from beyond the record.
void RouteRecord(CSSDC& dc, HDC output, HANDLETABLE* handles, const METARECORD* metaRecord, int handleCount) {
    const RecordView record(metaRecord);
    switch (record.Function()) {
    // A record stores its parameters in reverse order of the function's arguments, so y is
    // parameter 0 and x parameter 1. The scale records below likewise run from the y denominator
    // (0) to the x numerator (3).
    case META_SETWINDOWORG:
        if (record.HasParams(2))
            dc.SetWindowOrg(record.Param(1), record.Param(0));
        return;
    case META_SETWINDOWEXT:
        if (record.HasParams(2))
            dc.SetWindowExt(record.Param(1), record.Param(0));
        return;
    case META_SETVIEWPORTORG:
        if (record.HasParams(2))
            dc.SetViewportOrg(record.Param(1), record.Param(0));
        return;
    case META_SETVIEWPORTEXT:
        if (record.HasParams(2))
            dc.SetViewportExt(record.Param(1), record.Param(0));
        return;
    case META_OFFSETVIEWPORTORG:
        if (record.HasParams(2))
            dc.OffsetViewportOrg(record.Param(1), record.Param(0));
        return;
    case META_SCALEWINDOWEXT:
        if (record.HasParams(4))
            dc.ScaleWindowExt(record.Param(3), record.Param(2), record.Param(1), record.Param(0));
        return;
    case META_SCALEVIEWPORTEXT:
        if (record.HasParams(4))
            dc.ScaleViewportExt(record.Param(3), record.Param(2), record.Param(1), record.Param(0));
        return;
    case META_SETTEXTCOLOR:
        if (record.HasParams(2))
            dc.SetTextColor(record.ColourParam());
        return;
    case META_SETBKCOLOR:
        if (record.HasParams(2))
            dc.SetBkColor(record.ColourParam());
        return;
    case META_SETMAPMODE:
        if (record.HasParams(1))
            dc.SetMapMode(record.Param(0));
        return;
    case META_SAVEDC:
        dc.SaveDC();
        return;
    case META_RESTOREDC:
        // The signed reading keeps a relative level such as -1 intact, and that form also fits two
        // contexts of different save depth.
        if (record.HasParams(1))
            dc.RestoreDC(record.Param(0));
        return;
    case META_SELECTOBJECT: {
        // The index is read unsigned, so a large word cannot turn into a negative index. With 4
        // handles, 0 to 3 pass and 4 is skipped.
        if (!record.HasParams(1) || record.UnsignedParam(0) >= handleCount)
            return;
        // The handle table, like the parameters, is longer than its declaration.
        HGDIOBJ const* table = &handles->objectHandle[0];
        HGDIOBJ object = table[record.UnsignedParam(0)];
        // Fonts go through the wrapper because GetTextExtent measures on the attribute context,
        // which has to know them too. Pens, brushes and empty slots fall through to the system's
        // player, which acts on the output context alone.
        if (object != nullptr && ::GetObjectType(object) == OBJ_FONT) {
            dc.SelectObject(CSSGdiObject::FromHandle(object));
            return;
        }
        break;
    }
    default:
        break;
    }
    ::PlayMetaFileRecord(output, handles, const_cast<METARECORD*>(metaRecord), handleCount);
}

/// Whether every record of a metafile lies inside it, each at least its own header, up
/// to the end record or the last word. The system's enumeration trusts the size words:
/// one of 0 would hold it on the same record for ever, one too large would take it past
/// the end of the bits.
bool RecordChainFits(HMETAFILE metafile) {
    // Called without a buffer, the function answers the size needed; 0 for a failure is caught by
    // the header test that follows.
    const UINT bytes = ::GetMetaFileBitsEx(metafile, 0, nullptr);
    if (bytes < sizeof(METAHEADER))
        return false;
    std::vector<unsigned char> bits(bytes);
    if (::GetMetaFileBitsEx(metafile, bytes, bits.data()) != bytes)
        return false;
    WORD headerWords;
    std::memcpy(&headerWords, bits.data() + offsetof(METAHEADER, mtHeaderSize), sizeof headerWords);
    const size_t words = bytes / 2;
    constexpr size_t kRecordHeaderWords = 3; // size (2) and function (1)
    // The first record follows the header, whose length in words the metafile itself states. The
    // loop condition keeps at below words, so the subtraction words - at cannot wrap.
    for (size_t at = headerWords; at < words;) {
        if (words - at < kRecordHeaderWords)
            return false;
        const RecordView record(reinterpret_cast<const METARECORD*>(bits.data() + 2 * at));
        // Tested before the size check: the end record closes the chain whatever its size word
        // says, and bytes after it are not examined.
        if (record.Function() == 0) // META_EOF
            return true;
        const DWORD size = record.SizeInWords();
        // Comparing with the words left avoids an overflowing sum. With 20 words and a record at
        // 15, size 5 fits exactly and size 6 is refused. The lower bound guarantees that the loop
        // advances.
        if (size < kRecordHeaderWords || size > words - at)
            return false;
        at += size;
    }
    // The last record ended exactly at the last word; a missing end record is accepted.
    return true;
}

int CALLBACK PlayRecordThroughWrapper(HDC output, HANDLETABLE* handles, METARECORD* record, int handleCount,
                                      LPARAM data) {
    auto* playback = reinterpret_cast<MetaFilePlayback*>(data);
    // An exception must not unwind through the system's enumeration: keep it for the
    // caller and stop.
    try {
        RouteRecord(*playback->dc, output, handles, record, handleCount);
        // Nonzero lets the enumeration go on to the next record; the 0 below ends it.
        return 1;
    } catch (...) {
        playback->failure = std::current_exception();
        return 0;
    }
}

} // namespace

// Plays the records through this wrapper so that mapping, colours, saved state and fonts reach
// both contexts. Answers FALSE without drawing when a handle is missing or the record chain does
// not fit; rethrows what a record threw.
BOOL CSSDC::PlayMetaFile(HMETAFILE metafile) {
    if (m_hDC == nullptr || metafile == nullptr) {
        return FALSE;
    }
    if (!RecordChainFits(metafile)) {
        return FALSE;
    }
    // When the output is itself a metafile, the system plays the records into it directly, and the
    // wrapper's attribute context is not updated by them.
    if (::GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_METAFILE) {
        return ::PlayMetaFile(m_hDC, metafile);
    }
    MetaFilePlayback playback{this, nullptr};
    const BOOL played =
        ::EnumMetaFile(m_hDC, metafile, &PlayRecordThroughWrapper, reinterpret_cast<LPARAM>(&playback));
    // Checked before the result is used: a stopped enumeration would otherwise look like an
    // ordinary failure and the exception would be lost.
    if (playback.failure) {
        std::rethrow_exception(playback.failure);
    }
    return played;
}

//===-- Paint and client contexts -------------------------------------------------------===//

namespace {

HWND WindowHandle(CSSWindow* window) {
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

} // namespace

// The window handle and the paint structure are kept because EndPaint needs the same pair that
// BeginPaint was given.
CSSPaintDC::CSSPaintDC(CSSWindow* window) : m_hWnd(WindowHandle(window)) {
    HDC context = ::BeginPaint(m_hWnd, &m_paint);
    if (context == nullptr) {
        ThrowResourceException();
    }
    // Attach may throw or answer FALSE, and both ways must end the painting here: when a
    // constructor throws, this class's destructor does not run. The base destructor does run, but
    // finds no bound handle.
    bool attached = false;
    try {
        attached = Attach(context);
    } catch (...) {
        ::EndPaint(m_hWnd, &m_paint);
        throw;
    }
    if (!attached) {
        ::EndPaint(m_hWnd, &m_paint);
        ThrowResourceException();
    }
}

CSSPaintDC::~CSSPaintDC() {
    // The base destructor would delete the context, which painting must only end.
    if (m_hDC != nullptr && FromHandlePermanent(m_hDC) == this) {
        // Within the destructor this is CSSPaintDC's own Delete. It clears the handle, so the base
        // destructor then does nothing.
        Delete();
    }
}

// Ends the painting and unbinds. A second call finds no handle and answers FALSE, so EndPaint is
// not repeated.
BOOL CSSPaintDC::Delete() {
    if (m_hDC == nullptr) {
        return FALSE;
    }
    ::EndPaint(m_hWnd, &m_paint);
    Detach();
    return TRUE;
}

CSSClientDC::CSSClientDC(CSSWindow* window) : m_hWnd(WindowHandle(window)) {
    // A null window yields a null handle here, for which the system answers the context of the
    // whole screen.
    HDC context = ::GetDC(m_hWnd);
    if (context == nullptr) {
        ThrowResourceException();
    }
    // As for CSSPaintDC, the context must be given back here, because the destructor does not run
    // after a throw.
    bool attached = false;
    try {
        attached = Attach(context);
    } catch (...) {
        ::ReleaseDC(m_hWnd, context);
        throw;
    }
    if (!attached) {
        ::ReleaseDC(m_hWnd, context);
        ThrowResourceException();
    }
}

CSSClientDC::~CSSClientDC() {
    // The base destructor would delete the context, which must only be released.
    if (m_hDC != nullptr && FromHandlePermanent(m_hDC) == this) {
        Delete();
    }
}

// Unlike the end of painting, the release can be refused; the wrapper then stays bound and the
// answer is FALSE.
BOOL CSSClientDC::Delete() {
    if (m_hDC == nullptr || !::ReleaseDC(m_hWnd, m_hDC)) {
        return FALSE;
    }
    Detach();
    return TRUE;
}

//===-- CSSDCHandleMap -----------------------------------------------------------------===//

CSSDCHandleMap::CSSDCHandleMap() : PointerHashMap(kInitialCapacity) {
    // The tag constructor is required: the default one calls GetDCHandleMap, which would re-enter
    // the initialisation of the static map while it is still being built.
    for (auto& temporary : m_temporaries) {
        temporary.reset(new CSSDC(CSSDC::TemporaryTag{}));
    }
}

// Clears the handles before the temporaries are destroyed. Their destructors then see null and
// neither look into a map that is going away nor delete contexts that belong to others.
CSSDCHandleMap::~CSSDCHandleMap() {
    for (auto& temporary : m_temporaries) {
        temporary->m_hDC = nullptr;
        temporary->m_hAttribDC = nullptr;
    }
}

bool CSSDCHandleMap::IsTemporary(const CSSDC* dc) const noexcept {
    for (const auto& temporary : m_temporaries) {
        if (temporary.get() == dc) {
            return true;
        }
    }
    return false;
}

// Sets the members directly instead of calling Attach, so the wrapper is not registered as the
// owner. Whoever still holds a pointer to this slot's wrapper now sees the new context.
PointerHashMap::Value CSSDCHandleMap::MakeTemporary(int slot, Key key) {
    CSSDC& temporary = *m_temporaries[slot];
    temporary.m_hDC = reinterpret_cast<HDC>(key);
    temporary.m_hAttribDC = temporary.m_hDC;
    // Cleared so that a value stored for the slot's previous context does not show up on this one.
    temporary.m_userValue = 0;
    return &temporary;
}

CSSDCHandleMap& GetDCHandleMap() {
    static CSSDCHandleMap map;
    return map;
}

//===-- Printer contexts and global blocks ------------------------------------------------===//

namespace {

/// The text at offset inside a block of size bytes, when it starts and ends (NUL) inside.
const char* TextInBlock(const char* block, size_t size, size_t offset) {
    // The offset is tested first, so size - offset is at least 1 and cannot wrap. In a block of
    // 100 bytes, a text at 96 must have its NUL at 99 or earlier.
    if (offset >= size || std::memchr(block + offset, '\0', size - offset) == nullptr) {
        return nullptr;
    }
    return block + offset;
}

/// Locks a global block for the time of a scope.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL block) : m_block(block), m_data(::GlobalLock(block)) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope() {
        if (m_data != nullptr) {
            ::GlobalUnlock(m_block);
        }
    }
    // Null when the block could not be locked; otherwise usable until the scope ends.
    void* Data() const noexcept { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

/// Copies size bytes from one global block to another; false when either cannot be locked.
bool CopyBlockBytes(HGLOBAL from, HGLOBAL to, size_t size) {
    GlobalLockScope source(from);
    GlobalLockScope target(to);
    if (source.Data() == nullptr || target.Data() == nullptr) {
        return false;
    }
    std::memcpy(target.Data(), source.Data(), size);
    return true;
}

} // namespace

// Answers null for a missing or malformed block as well as for a refused creation. On success the
// caller owns the context and has to delete it.
HDC CreateDCFromDevNames(HGLOBAL devNames, HGLOBAL devMode) {
    if (devNames == nullptr) {
        return nullptr;
    }
    // Stays locked to the end of the function, because the three names passed to CreateDCA point
    // into the block.
    GlobalLockScope names(devNames);
    const size_t namesSize = ::GlobalSize(devNames);
    if (names.Data() == nullptr || namesSize < sizeof(DEVNAMES)) {
        return nullptr;
    }
    const auto* header = static_cast<const DEVNAMES*>(names.Data());
    const auto* bytes = static_cast<const char*>(names.Data());
    const char* driver = TextInBlock(bytes, namesSize, header->wDriverOffset);
    const char* device = TextInBlock(bytes, namesSize, header->wDeviceOffset);
    const char* output = TextInBlock(bytes, namesSize, header->wOutputOffset);
    if (driver == nullptr || device == nullptr || output == nullptr) {
        return nullptr;
    }
    // Without settings the driver's defaults apply.
    if (devMode == nullptr) {
        return ::CreateDCA(driver, device, output, nullptr);
    }
    GlobalLockScope mode(devMode);
    const size_t modeSize = ::GlobalSize(devMode);
    const auto* settings = static_cast<const DEVMODEA*>(mode.Data());
    // The end of dmDriverExtra, which lies behind dmSize: a block this long holds both size
    // fields.
    constexpr size_t kSizeFieldsEnd = offsetof(DEVMODEA, dmDriverExtra) + sizeof(WORD);
    // The order matters: the pointer and the block size are tested before dmSize is read. Then the
    // structure and the driver's private data behind it must fit: dmSize 156 with 100 extra bytes
    // needs a block of at least 256.
    if (settings == nullptr || modeSize < kSizeFieldsEnd || settings->dmSize < kSizeFieldsEnd ||
        modeSize < size_t{settings->dmSize} + settings->dmDriverExtra) {
        return nullptr;
    }
    return ::CreateDCA(driver, device, output, settings);
}

// Null is copied as null; failures throw, so a null answer means just that. The caller owns the
// copy and frees it.
HGLOBAL CopyHGlobal(HGLOBAL block) {
    if (block == nullptr) {
        return nullptr;
    }
    const size_t size = ::GlobalSize(block);
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == nullptr) {
        ThrowMemoryException();
    }
    // An empty block is left uncopied, since a moveable block of size 0 has no memory to lock and
    // would be taken for a failure. If copying fails, the new block is freed before the throw.
    if (size != 0 && !CopyBlockBytes(block, copy, size)) {
        ::GlobalFree(copy);
        ThrowMemoryException();
    }
    return copy;
}
