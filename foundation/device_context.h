//===- foundation/device_context.h - Device-context wrappers ------*- C++ -*-===//
//
// CSSDC wraps two device contexts: the output context receives the drawing and the
// attribute context answers the measurements. State that drawing depends on (colours,
// mapping, origins, clipping, selected objects) is set on both, so one painting routine
// draws to the screen, a printer or a metafile while measuring on a reference device.
// The DC map finds the wrapper of a context, as the GDI map does for objects.
// CSSPaintDC and CSSClientDC are the contexts of a window's painting and client area.
//
// Also here: the printer's device context from a device-names block, and the copy of
// a global memory block that carries such settings.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/gdi_objects.h"
#include "foundation/rect.h"
#include "foundation/window_map.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CSSWindow;

/// A device-context wrapper with an output and an attribute context.
///
/// Invariants: a context attached with Attach is both contexts, and the DC map binds it
/// to this wrapper until Detach; a wrapper that the map binds owns its output context
/// and gives it back (Delete) when destroyed. SetOutputDC and SetAttribDC change one
/// context without touching the map. Operations "on both" run on the output context
/// first when it differs from the attribute context, then on the attribute context
/// when there is one, and answer the last call's result.
class CSSDC {
public:
    /// A wrapper with no contexts.
    CSSDC();
    CSSDC(const CSSDC&) = delete;
    CSSDC& operator=(const CSSDC&) = delete;
    /// Deletes the output context (CSSDC::Delete) when the map still binds it to this
    /// wrapper. A derived class that gives its context back otherwise (ending a paint,
    /// releasing a window's context) does so in its own destructor, before this one runs.
    virtual ~CSSDC();

    /// Deletes the output context; on success detaches. FALSE without one or on failure.
    virtual BOOL Delete();
    /// Draws text on the output context (DrawTextA); with DT_CALCRECT rect receives the size.
    virtual int DrawText(const char* text, int length, CSSRect& rect, UINT format);
    /// Extended text output on the output context; rect may be null.
    virtual BOOL ExtTextOut(int x, int y, UINT options, const CSSRect* rect, const char* text, UINT length,
                            const int* spacing);
    /// Intersects the clip region of both contexts with rect; the region type.
    virtual int IntersectClipRectR(const CSSRect& rect);
    /// Intersects the clip region of both contexts with the rectangle; the region type.
    virtual int IntersectClipRect(int left, int top, int right, int bottom);
    /// Moves the viewport origin of both; the previous origin.
    virtual POINT OffsetViewportOrg(int dx, int dy);
    /// Forgets the attribute context (nothing is deleted).
    virtual void ReleaseAttribDC();
    /// Forgets the output context (nothing is deleted, the map is untouched).
    virtual void ReleaseOutputDC();
    /// Restores both contexts to a state SaveDC answered (-1: the latest of each).
    virtual BOOL RestoreDC(int saved);
    /// Saves the attribute context and its level is the result; when the output context
    /// differs and is saved as well, -1 (which restores the latest state of both). 0
    /// when a context could not be saved; nothing stays saved then.
    virtual int SaveDC();
    /// Scales the viewport extent of both; the previous extent.
    virtual SIZE ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    /// Scales the window extent of both; the previous extent.
    virtual SIZE ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    /// Selects a copy of the region (null: none) as clip region of both; the region type.
    virtual int SelectClipRgn(CSSRgn* region);
    /// Selects the object into both; the wrapper of the object selected before (maybe a
    /// temporary), null when the selection failed or object is null.
    virtual CSSGdiObject* SelectObject(CSSGdiObject* object);
    /// Uses context as attribute context (nothing else changes).
    virtual void SetAttribDC(HDC context);
    /// Sets the background colour of both; the previous one.
    virtual COLORREF SetBkColor(COLORREF colour);
    /// Sets the mapping mode of both; the previous one.
    virtual int SetMapMode(int mode);
    /// Uses context as output context (nothing else changes, the map is untouched).
    virtual void SetOutputDC(HDC context);
    /// Sets the text colour of both; the previous one.
    virtual COLORREF SetTextColor(COLORREF colour);
    /// Sets the viewport extent of both; the previous one.
    virtual SIZE SetViewportExt(SIZE size);
    virtual SIZE SetViewportExt(int cx, int cy);
    /// Sets the viewport origin of both; the previous one.
    virtual POINT SetViewportOrg(POINT point);
    virtual POINT SetViewportOrg(int x, int y);
    /// Sets the window extent of both; the previous one.
    virtual SIZE SetWindowExt(SIZE size);
    virtual SIZE SetWindowExt(int cx, int cy);
    /// Text output on the output context.
    virtual BOOL TextOut(int x, int y, const char* text, int length);

    /// Binds context to this wrapper (which has none) as both contexts; FALSE for null.
    BOOL Attach(HDC context);
    /// Removes the output context's map entry (when it binds this wrapper), clears both
    /// contexts and returns the old output context.
    HDC Detach();

    /// The wrapper bound to context, or a temporary one whose two contexts are context
    /// (valid until eight more have been handed out); null for null.
    static CSSDC* FromHandle(HDC context);
    /// The wrapper bound to context, or null.
    static CSSDC* FromHandlePermanent(HDC context);

    // On both contexts; each answers the previous value.
    int SetBkMode(int mode);
    int SetROP2(int mode);
    UINT SetTextAlign(UINT align);
    POINT SetWindowOrg(int x, int y);
    POINT SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    /// Moves both contexts' current position; the previous position.
    POINT MoveTo(int x, int y);
    /// Selects a GDI handle into both contexts; the handle selected before.
    HGDIOBJ SelectObjectBoth(HGDIOBJ handle);
    /// Moves the attribute context (when different) to the point; draws on the output one.
    BOOL LineTo(int x, int y);

    /// Width and height of the text on the attribute context ({0, 0} without one).
    SIZE GetTextExtent(const char* text, int length) const;
    /// Width and height of the text on the output context ({0, 0} without one).
    SIZE GetOutputTextExtent(const char* text, int length) const;

    /// Plays a metafile: directly on a metafile output context; otherwise record by
    /// record, the mapping, colour, save and restore records and font selections going
    /// through this wrapper so that both contexts follow. An exception of an operation
    /// ends the playing and passes on. A metafile whose records do not fit it plays
    /// nothing and answers FALSE; a routed record too short for its function is skipped.
    BOOL PlayMetaFile(HMETAFILE metafile);
    /// A one-pixel frame inside rect: left and top edges in topLeft, right and bottom
    /// edges in bottomRight. Throws CSSResourceException when a pen cannot be made; the
    /// contexts are restored either way.
    void Draw3dFrame(const CSSRect& rect, COLORREF topLeft, COLORREF bottomRight);

    HDC GetSafeHdc() const noexcept { return m_hDC; }
    HDC GetAttribDC() const noexcept { return m_hAttribDC; }
    uint32_t GetUserValue() const noexcept { return m_userValue; }
    void SetUserValue(uint32_t value) noexcept { m_userValue = value; }

protected:
    /// Temporaries are made by the map while it is being built, so they must not
    /// reach for it.
    struct TemporaryTag {};
    explicit CSSDC(TemporaryTag) noexcept {}

    /// Runs call on the output context when it differs from the attribute context, then
    /// on the attribute context when there is one; the last call's result.
    template <typename Call>
    auto OnBoth(Call call) -> decltype(call(HDC{})) {
        decltype(call(HDC{})) result{};
        if (m_hDC != nullptr && m_hDC != m_hAttribDC) {
            result = call(m_hDC);
        }
        if (m_hAttribDC != nullptr) {
            result = call(m_hAttribDC);
        }
        return result;
    }

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    /// Free for the owner of the wrapper; 0 after construction.
    uint32_t m_userValue = 0;

private:
    friend class CSSDCHandleMap;
};

/// The context of painting a window: BeginPaint when made, EndPaint when destroyed.
class CSSPaintDC : public CSSDC {
public:
    /// Begins painting window; throws CSSResourceException when no context can be had
    /// (or it cannot be attached, in which case painting is ended first).
    explicit CSSPaintDC(CSSWindow* window);
    ~CSSPaintDC() override;
    /// Ends painting and detaches.
    BOOL Delete() override;

    const PAINTSTRUCT& GetPaintStruct() const noexcept { return m_paint; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_paint = {};
};

/// The client-area context of a window, or of the screen.
class CSSClientDC : public CSSDC {
public:
    /// GetDC of the window (null: the screen); throws CSSResourceException when no
    /// context can be had (or it cannot be attached, in which case it is released first).
    explicit CSSClientDC(CSSWindow* window);
    ~CSSClientDC() override;
    /// Releases the context and detaches.
    BOOL Delete() override;

private:
    HWND m_hWnd;
};

/// The process-wide map from device contexts to their wrappers (64 slots to begin
/// with), with eight temporary wrappers for contexts that have none.
class CSSDCHandleMap : public PointerHashMap {
public:
    static constexpr size_t kInitialCapacity = 64;

    CSSDCHandleMap();
    ~CSSDCHandleMap() override;

    /// Whether dc is one of this map's temporary wrappers.
    bool IsTemporary(const CSSDC* dc) const noexcept;

    static Key HandleKey(HDC context) noexcept { return reinterpret_cast<Key>(context); }

protected:
    Value MakeTemporary(int slot, Key key) override;

private:
    std::unique_ptr<CSSDC> m_temporaries[kTemporaryCount];
};

/// The one DC map of the process, made on first use. Every wrapper's construction
/// makes it first, so it outlives every static wrapper.
CSSDCHandleMap& GetDCHandleMap();

/// A device context for the driver, device and output names of a device-names block
/// (DEVNAMES) and the optional device mode block (DEVMODEA). Null without a names block,
/// for a block whose offsets or texts do not lie inside it, for a device mode shorter
/// than it says, or when the system refuses.
HDC CreateDCFromDevNames(HGLOBAL devNames, HGLOBAL devMode);

/// A movable copy of a global memory block, of the same size; null for null. Throws
/// CSSMemoryException when the copy cannot be made.
HGLOBAL CopyHGlobal(HGLOBAL block);
