//===- view/clipboard_data.h - The workbook's clipboard and drag data --*- C++ -*-===//
//
// What the sheet view puts on the clipboard and into drags, and what it takes from
// other programs' data objects:
//
// - ZtDataObject: one copy of a view's selection. It keeps the copied cells (or
//   drawing objects) in a private scratch workbook, so that a paste inside this
//   process gets formulas, formats and objects, and offers the copy to other
//   programs as tab-separated text with a link block naming the source.
// - PasteFromDataObject: reads another program's text or metafile picture into a
//   view; pasting and dropping both use it.
// - ViewDropTarget: the OLE drop target of a view's window.
//
// Data from other programs is outside input: every block is read within its
// GlobalSize, and a metafile's extents are kept in 32 bits while the picture's size is
// worked out.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/data_object.h"
#include "fileio/drag_drop.h"
#include "foundation/cell_ranges.h"
#include "foundation/rect.h"
#include "view/control_stream.h"

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSSheet;
class CSSView;

/// The byte size of the link block: the table name and the range's reference text
/// with their NULs fit it whatever their lengths.
constexpr size_t kLinkBlockSize = 1281;

/// The tick count of the latest copy, also kept in each copy's internal block.
DWORD LastCopyTickCount() noexcept;

/// One copy of a view's selection, on the clipboard or in a drag.
///
/// Invariants: the scratch book, when made, holds one reference; the source book, when
/// recorded, holds one reference for the object's life, so that a paste may look at
/// its sheets however long the clipboard keeps the copy; a block that is null was not
/// rendered and its format is not offered.
class ZtDataObject final : public CSSDataObject {
public:
    /// A new copy of `view`'s selection (one reference) in `out`. 0; 14 when the
    /// selection is not one range or objects alone; 3 when memory ran out. On failure
    /// `out` is null.
    static int32_t CreateForCopy(CSSView& view, ZtDataObject*& out);

    /// Renders the view's selection (see the class comment). 0, 14 or 3.
    int32_t Render(CSSView& view);

    // CSSDataObject
    int FormatCount() override;
    CLIPFORMAT FormatAt(int index) override;
    /// A copy of the block of `format`; S_OK with null for a block not made.
    HRESULT RenderFormat(CLIPFORMAT format, HGLOBAL* block) override;

    /// Records the view window's screen rectangle and drags the copy out (copy, move
    /// or link allowed) through the drag loop. The effect of the drop, 0 when none
    /// happened or the window is gone.
    DWORD StartDrag(HWND viewWindow);
    /// The system's drag loop: CSSDataObject::DoDragDrop with the copy's drop source.
    DWORD RunSystemDragLoop();

    /// Whether the copy holds drawing objects rather than cells.
    bool HoldsObjects() const noexcept;
    CSSBook* GetScratchBook() const noexcept { return m_scratch; }
    CSSBook* GetSourceBook() const noexcept { return m_sourceBook; }
    const CSSRange& GetRange() const noexcept { return m_range; }
    /// The sheet a cut came from, while that sheet still belongs to the source book;
    /// null otherwise (a sheet deleted since is forgotten, so the paste copies).
    CSSSheet* GetCutSource() const noexcept;
    void SetCutSource(CSSSheet* sheet) noexcept { m_cutSource = sheet; }

    /// The process's own copy when it is still on the OLE clipboard, else null.
    static ZtDataObject* FromClipboard();

protected:
    void* FindInterface(REFIID interfaceId) override;

private:
    class DropSource;

    ZtDataObject();
    ~ZtDataObject() override;

    void RenderObjects(CSSView& view);
    int32_t RenderCells(CSSView& view);
    void FreeBlocks() noexcept;

    HGLOBAL m_textBlock = nullptr;
    HGLOBAL m_linkBlock = nullptr;
    HGLOBAL m_internalBlock = nullptr;
    uint16_t m_linkFormat = 0;
    uint16_t m_internalFormat = 0;
    CSSRect m_windowRect;
    CSSBook* m_scratch = nullptr;
    CSSSheet* m_cutSource = nullptr;
    CSSRange m_range;
    CSSBook* m_sourceBook = nullptr;
    DropSource* m_dropSource = nullptr;
};

/// What runs a drag once StartDrag has recorded the window: the effect of the drop.
/// The system's modal loop (ZtDataObject::RunSystemDragLoop) unless replaced, as where
/// no user can end that loop (a display-less test run) or a host drives drags itself.
using DragLoop = DWORD (*)(ZtDataObject& data);
/// Installs `loop` (null: the system's) and answers the one it replaces.
DragLoop SetDragLoop(DragLoop loop) noexcept;

/// The size in pixels of a metafile picture of mapping mode `mapMode` and extents
/// `extentX` by `extentY` shown at `perInchX` by `perInchY` pixels per inch. The
/// extents come from other programs and may be any 32-bit values: the result is
/// clamped to 0..32767 on each axis.
SIZE MetafilePictureSize(int32_t mapMode, int32_t extentX, int32_t extentY, int32_t perInchX,
                         int32_t perInchY);

/// Pastes another program's data object into `view` at (row, column): its text as
/// tabbed text (the pasted range selected), else its metafile picture as a picture
/// object. 0; the tabbed-text reader's code; 36 for a full object list; 1 when the
/// object offers neither text nor a metafile picture; 3 when memory ran out.
int32_t PasteFromDataObject(CSSView& view, IDataObject* data, int row, int column, BOOL valuesOnly);

/// The data object a view owns for its host: the selection as text, host text taken
/// into the view's data-transfer range, and the state of the control that aggregates
/// it as a stream in the property-set format.
///
/// Invariants: m_view is null once the view is gone; every call then refuses. The
/// controlling unknown is the control's while a control holds the view, else its own.
class ViewDataObject final : public CSSDataObject {
public:
    explicit ViewDataObject(CSSView& view, IUnknown* outer = nullptr);
    /// The view is going.
    void ForgetView() noexcept { m_view = nullptr; }
    /// Makes `outer` (the control; null: none) the object's identity. The view keeps
    /// the non-delegating reference, so only references taken through the interfaces
    /// move with it.
    void SetOuter(IUnknown* outer) noexcept { SetControllingUnknown(outer); }
    /// The registered id of the property-set stream format (registered on first use).
    CLIPFORMAT PropertySetFormat();

    int FormatCount() override { return 1; }
    CLIPFORMAT FormatAt(int) override { return CF_TEXT; }
    /// The format as a copy of the current selection renders it; E_NOTIMPL when no
    /// copy can be made (several ranges selected).
    HRESULT RenderFormat(CLIPFORMAT format, HGLOBAL* block) override;
    /// The property-set format in exactly TYMED_ISTREAM: the control saves itself into
    /// the caller's stream (its answer). E_FAIL for another request or without a view;
    /// DV_E_FORMATETC when no control aggregates the object.
    STDMETHODIMP GetDataHere(FORMATETC* request, STGMEDIUM* medium) override;
    /// The property-set format in TYMED_ISTREAM: the control loads itself from the
    /// stream (its answer; DV_E_FORMATETC without a control). CF_TEXT, or "Pellmark
    /// Extended Text Format" while DataTransferHeadings is on, in global memory: read
    /// into the view's data-transfer range, one row lower for CF_TEXT with headings on
    /// and a range of several rows. S_OK, or E_FAIL (also when the range's sheet is gone).
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;

private:
    /// The control's stream interface (one reference), or null when none aggregates us.
    IZtControlStream* ControlStream();
    /// Host text into the data-transfer range: S_OK or E_FAIL.
    HRESULT TakeText(CLIPFORMAT format, const STGMEDIUM& medium);

    CSSView* m_view;
    uint16_t m_propertySetFormat = 0;
    uint16_t m_extendedTextFormat = 0;
};

/// The drop target of a view's window: text and metafile pictures dropped on a cell
/// are pasted there, values only.
class ViewDropTarget final : public CSSDropTarget {
public:
    explicit ViewDropTarget(CSSView& view) noexcept : m_view(&view) {}
    /// The view is going: the target answers "no drop" from now on.
    void ForgetView() noexcept { m_view = nullptr; }

    // Public so that tests can drive a drop without the system's drag loop.
    DWORD OnDragOver(HWND window, DataObjectRef& data, DWORD keyState, POINT point) override;
    DWORD OnDragScroll(HWND window, DWORD keyState, POINT point) override;
    BOOL OnDrop(HWND window, DataObjectRef& data, DWORD effect, POINT point) override;

private:
    /// The cell under `point` when the data can be dropped there.
    bool AcceptsDrop(DataObjectRef& data, POINT point, int& row, int& column) const;

    CSSView* m_view;
};
