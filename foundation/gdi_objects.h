//===- foundation/gdi_objects.h - Wrappers of GDI objects ---------*- C++ -*-===//
//
// Pens, brushes, fonts and regions are held through small wrapper objects that own
// their GDI handle. The GDI handle map finds the wrapper of a handle; a handle that
// has no wrapper (a stock object, an object selected out of a device context) gets one
// of eight rotating temporary wrappers, which never own what they hold.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/window_map.h"

#include <windows.h>

#include <memory>

/// A GDI object bound to its handle.
///
/// Invariants: while a wrapper holds a handle it got through Attach, the GDI map binds
/// the handle to it, and the wrapper owns the object: its destructor deletes the object
/// when the map still binds the handle to this wrapper. A temporary wrapper holds a
/// handle without being in the map and deletes nothing.
class CSSGdiObject {
public:
    CSSGdiObject();
    CSSGdiObject(const CSSGdiObject&) = delete;
    CSSGdiObject& operator=(const CSSGdiObject&) = delete;
    /// Deletes the object when the map still binds the handle to this wrapper.
    virtual ~CSSGdiObject();

    /// Binds handle to this wrapper (which holds none); FALSE for a null handle.
    BOOL Attach(HGDIOBJ handle);
    /// Removes this wrapper's map entry, clears the handle and returns it.
    HGDIOBJ Detach();
    /// Deletes the GDI object; on success the wrapper is detached, on failure it stays
    /// attached. FALSE without a handle.
    BOOL DeleteObject();

    /// The wrapper bound to handle, or a temporary one (valid until eight more have been
    /// handed out); null for null.
    static CSSGdiObject* FromHandle(HGDIOBJ handle);
    /// The wrapper bound to handle, or null.
    static CSSGdiObject* FromHandlePermanent(HGDIOBJ handle);

    HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }

protected:
    /// Temporaries are made by the map while it is being built, so they must not
    /// reach for it.
    struct TemporaryTag {};
    explicit CSSGdiObject(TemporaryTag) noexcept {}

    HGDIOBJ m_hObject = nullptr;

private:
    friend class CSSGdiHandleMap;
};

/// A brush.
class CSSBrush : public CSSGdiObject {
public:
    /// An empty wrapper, for a brush attached later.
    CSSBrush() = default;
    /// A solid brush of colour; throws CSSResourceException when it cannot be made.
    explicit CSSBrush(COLORREF colour);

    HBRUSH GetHandle() const noexcept { return static_cast<HBRUSH>(m_hObject); }
};

/// A pen.
class CSSPen : public CSSGdiObject {
public:
    /// An empty wrapper, for a pen attached later.
    CSSPen() = default;
    /// A pen of the style (PS_SOLID ...), width and colour; throws CSSResourceException
    /// when it cannot be made.
    CSSPen(int style, int width, COLORREF colour);

    HPEN GetHandle() const noexcept { return static_cast<HPEN>(m_hObject); }
};

/// A region.
class CSSRgn : public CSSGdiObject {
public:
    CSSRgn() = default;

    /// Makes a rectangular region and attaches it; FALSE when the system refuses.
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    /// Combines the two sources into this region (RGN_AND ...); a missing source wrapper
    /// counts as no region. The system's result (ERROR when this region has no handle).
    int CombineRgn(const CSSRgn* source1, const CSSRgn* source2, int mode);

    HRGN GetHandle() const noexcept { return static_cast<HRGN>(m_hObject); }
};

/// A font.
class CSSFont : public CSSGdiObject {
public:
    CSSFont() = default;

    /// Makes a font from the description and attaches it; FALSE when the system refuses.
    BOOL CreateFontIndirect(const LOGFONTA& description);

    HFONT GetHandle() const noexcept { return static_cast<HFONT>(m_hObject); }
};

/// The process-wide map from GDI handles to their wrappers (128 slots to begin with),
/// with eight temporary wrappers for handles that have none.
class CSSGdiHandleMap : public PointerHashMap {
public:
    static constexpr size_t kInitialCapacity = 128;

    CSSGdiHandleMap();
    ~CSSGdiHandleMap() override;

    /// Whether object is one of this map's temporary wrappers.
    bool IsTemporary(const CSSGdiObject* object) const noexcept;

    static Key HandleKey(HGDIOBJ handle) noexcept { return reinterpret_cast<Key>(handle); }

protected:
    Value MakeTemporary(int slot, Key key) override;

private:
    std::unique_ptr<CSSGdiObject> m_temporaries[kTemporaryCount];
};

/// The one GDI map of the process, made on first use. Every wrapper's construction
/// makes it first, so it outlives every static wrapper.
CSSGdiHandleMap& GetGdiHandleMap();

/// Font-family enumeration callback (EnumFontFamiliesA) that completes a font
/// description: lParam points to the caller's LOGFONTA, which receives the first
/// family's character set and pitch-and-family. Returns 0, ending the enumeration.
int CALLBACK CopyFontFamilyInfo(const LOGFONTA* family, const TEXTMETRICA* metrics, DWORD fontType,
                                LPARAM lParam);
