//===- view/clipboard_data.cpp - The workbook's clipboard and drag data ----------===//

#include "view/clipboard_data.h"

#include "api/api_view_controls.h"
#include "fileio/workbook_files.h"
#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

/// Changed only by copies, on the user-interface thread.
DWORD g_lastCopyTick = 0;
/// The drag loop that replaces the system's, or null.
DragLoop g_dragLoop = nullptr;

/// The reference text of a range is at most this long (a list of ranges would be).
constexpr uint32_t kReferenceTextSize = 1024;

/// A zero-filled movable block of `size` bytes; throws CSSMemoryException.
HGLOBAL NewZeroBlock(size_t size) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block == nullptr)
        throw CSSMemoryException();
    return block;
}

/// A global block's contents locked for a scope.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : m_block(block), m_data(block ? ::GlobalLock(block) : nullptr) {}
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    ~LockedBlock() {
        if (m_data)
            ::GlobalUnlock(m_block);
    }
    void* Data() const { return m_data; }
    size_t Size() const { return m_data ? ::GlobalSize(m_block) : 0; }

private:
    HGLOBAL m_block;
    void* m_data;
};

/// A medium fetched from a data object, released at the end of the scope.
class FetchedMedium {
public:
    FetchedMedium() = default;
    FetchedMedium(const FetchedMedium&) = delete;
    FetchedMedium& operator=(const FetchedMedium&) = delete;
    ~FetchedMedium() {
        if (m_present)
            ::ReleaseStgMedium(&m_medium);
    }
    /// Whether `data` gives `format` in the medium FillFormatEtc names, with a handle.
    bool Fetch(IDataObject& data, CLIPFORMAT format) {
        FORMATETC request;
        FillFormatEtc(format, request);
        if (data.QueryGetData(&request) != S_OK)
            return false;
        STGMEDIUM medium{};
        if (data.GetData(&request, &medium) != S_OK)
            return false;
        m_medium = medium;
        m_present = true;
        return (medium.tymed & request.tymed) != 0 && medium.hGlobal != nullptr;
    }
    HGLOBAL Block() const { return m_medium.hGlobal; }

private:
    STGMEDIUM m_medium{};
    bool m_present = false;
};

bool InsideRect(const CSSRect& rect, POINT point) {
    const RECT bounds = rect.ToRECT();
    return ::PtInRect(&bounds, point) != FALSE;
}

int32_t ClampPixels(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, 0, SHRT_MAX));
}

/// value x numerator / denominator, to the nearest integer (halves away from zero).
int64_t ScaleRounded(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t product = value * numerator;
    return product >= 0 ? (product + denominator / 2) / denominator
                        : -((-product + denominator / 2) / denominator);
}

/// The units per inch of the metric and English mapping modes; 0 for the others.
int64_t UnitsPerInch(int32_t mapMode) {
    switch (mapMode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

/// The two extents in 16 bits, both divided by one factor when either does not fit,
/// so that the picture keeps its aspect.
void FitExtents(int32_t x, int32_t y, int16_t& outX, int16_t& outY) {
    const int64_t largest = std::max(std::llabs(int64_t(x)), std::llabs(int64_t(y)));
    const int64_t divisor = largest > SHRT_MAX ? (largest + SHRT_MAX - 1) / SHRT_MAX : 1;
    outX = int16_t(std::clamp<int64_t>(x / divisor, SHRT_MIN, SHRT_MAX));
    outY = int16_t(std::clamp<int64_t>(y / divisor, SHRT_MIN, SHRT_MAX));
}

int32_t PasteText(CSSView& view, HGLOBAL block, int row, int column, BOOL valuesOnly) {
    CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return SSErrorBadArgument;
    const CellRef start{int16_t(row), int16_t(column)};
    int32_t rows = 0;
    int32_t columns = 0;
    const int32_t code =
        ReadTabbedTextFromBlock(sheet, block, start, CellRef(-1, -1), rows, columns, valuesOnly);
    if (code == SSErrorNone && rows > 0 && columns > 0)
        view.SetSelection(start, CellRef(int16_t(row + rows - 1), int16_t(column + columns - 1)), start,
                          FALSE);
    return code;
}

int32_t PastePicture(CSSView& view, HGLOBAL block, int row, int column) {
    CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return SSErrorBadArgument;
    if (sheet->Objects().GetCount() >= kMaxSheetObjects)
        return SSErrorTooManyObjects;
    METAFILEPICT picture{};
    {
        const LockedBlock locked(block);
        if (locked.Data() == nullptr || locked.Size() < sizeof picture)
            return SSErrorGeneral;
        std::memcpy(&picture, locked.Data(), sizeof picture);
    }
    if (!view.EnsureDeviceSetup())
        return SSErrorGeneral;
    const SheetPane& pane = view.GetPane();
    const SIZE size =
        MetafilePictureSize(picture.mm, picture.xExt, picture.yExt, pane.zoomedPerInchX, pane.zoomedPerInchY);

    // The picture keeps a metafile of its own; without one nothing is made.
    HMETAFILE copy = ::CopyMetaFileA(picture.hMF, nullptr);
    if (copy == nullptr)
        return SSErrorNoMemory;
    ObjectMetafile metafile;
    metafile.handle = copy;
    metafile.mapMode = picture.mm;
    metafile.holdsHandle = true;
    FitExtents(picture.xExt, picture.yExt, metafile.extentX, metafile.extentY);

    view.SetActiveCell(CellRef(int16_t(row), int16_t(column)), -1);
    const POINT origin = view.GetSelectionOrigin();
    const CSSRect rect(origin.x, origin.y, origin.x + std::max<LONG>(size.cx, 1) - 1,
                       origin.y + std::max<LONG>(size.cy, 1) - 1);
    CSSObjectAnchor anchor;
    int32_t code = view.RectToAnchor(rect, anchor);
    GraphicObject* object = nullptr;
    if (code == SSErrorNone)
        code = sheet->CreateObject(kObjPicture, object);
    if (code == SSErrorNone && (code = object->SetMetafile(metafile)) != SSErrorNone) {
        sheet->RemoveObject(object);
        object = nullptr;
    }
    if (code != SSErrorNone) {
        ::DeleteMetaFile(copy);
        return code;
    }
    object->Anchor() = anchor;
    // Stored first; the views may reach the host, which may take the object away.
    sheet->MarkViewsDirty();
    sheet->ObjectChanged(object, true, false);
    if (sheet->HoldsObject(object))
        view.GetSelection().SelectObject(object);
    return SSErrorNone;
}

} // namespace

DWORD LastCopyTickCount() noexcept {
    return g_lastCopyTick;
}

//===-- The copy's drop source --------------------------------------------------===//

/// The drop source part of a copy: a drag that comes back over the view it started
/// from is cancelled.
class ZtDataObject::DropSource final : public CSSDropSource {
public:
    DropSource(ZtDataObject& owner, IUnknown* outer) noexcept : CSSDropSource(outer), m_owner(owner) {}

    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        POINT cursor{};
        HWND view = m_owner.GetOwnerWindow();
        if (view && ::GetCursorPos(&cursor) && InsideRect(m_owner.m_windowRect, cursor)) {
            HWND under = ::WindowFromPoint(cursor);
            if (under == view || ::IsChild(view, under))
                return DRAGDROP_S_CANCEL;
        }
        return CSSDropSource::QueryContinueDrag(escapePressed, keyState);
    }

    IDropSource* Interface() { return this; }

private:
    ZtDataObject& m_owner;
};

//===-- ZtDataObject ------------------------------------------------------------===//

ZtDataObject::ZtDataObject() : CSSDataObject(nullptr) {
    m_linkFormat = uint16_t(::RegisterClipboardFormatA("HBZTFILink"));
    m_internalFormat = uint16_t(::RegisterClipboardFormatA("ZtInternalClipboardFormat"));
    m_dropSource = new DropSource(*this, ControllingUnknown());
}

ZtDataObject::~ZtDataObject() {
    m_dropSource->NonDelegatingUnknown()->Release();
    FreeBlocks();
    if (m_scratch)
        m_scratch->Release(false);
    if (m_sourceBook)
        m_sourceBook->Release(false);
}

void ZtDataObject::FreeBlocks() noexcept {
    for (HGLOBAL* block : {&m_textBlock, &m_linkBlock, &m_internalBlock}) {
        if (*block)
            ::GlobalFree(*block);
        *block = nullptr;
    }
}

void* ZtDataObject::FindInterface(REFIID interfaceId) {
    if (interfaceId == IID_IDropSource)
        return m_dropSource->Interface();
    return CSSDataObject::FindInterface(interfaceId);
}

int32_t ZtDataObject::CreateForCopy(CSSView& view, ZtDataObject*& out) {
    out = nullptr;
    ZtDataObject* made = nullptr;
    int32_t code = SSErrorNone;
    try {
        made = new ZtDataObject();
        code = made->Render(view);
    } catch (const CSSMemoryException&) {
        code = SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        code = SSErrorNoMemory;
    }
    if (code != SSErrorNone) {
        if (made)
            made->NonDelegatingUnknown()->Release();
        return code;
    }
    out = made;
    return SSErrorNone;
}

int32_t ZtDataObject::Render(CSSView& view) {
    CSSBook* book = view.GetBook();
    CSSSheet* sheet = view.GetSheet();
    if (book == nullptr || sheet == nullptr)
        return SSErrorOnlyOneRange;
    SetOwnerWindow(view.GetSafeHwnd());
    book->AddRef();
    m_sourceBook = book;
    m_scratch = new CSSBook();
    m_scratch->AddRef();
    m_scratch->SetDefaults();
    m_scratch->EnsureBuiltinTables();

    m_internalBlock = NewZeroBlock(sizeof(DWORD));
    g_lastCopyTick = ::GetTickCount();
    {
        const LockedBlock locked(m_internalBlock);
        if (locked.Data() == nullptr)
            throw CSSMemoryException();
        std::memcpy(locked.Data(), &g_lastCopyTick, sizeof g_lastCopyTick);
    }
    if (view.GetSelection().CountObjects() != 0) {
        RenderObjects(view);
        return SSErrorNone;
    }
    return RenderCells(view);
}

void ZtDataObject::RenderObjects(CSSView& view) {
    CSSSheet& scratch = *m_scratch->GetSheet(0);
    CSSSelection& selection = view.GetSelection();
    for (GraphicObject* object = selection.FirstObject(); object; object = selection.NextObject()) {
        GraphicObject* copy = nullptr;
        const int code = scratch.PasteObjects(*object, &view, true, 0, 0, copy);
        if (code == SSErrorNoMemory)
            throw CSSMemoryException();
    }
    // The copies keep their pixel rectangles in the anchors' cell words; they move so
    // that the group starts at the origin, and a paste places it at the selection.
    int16_t top = SHRT_MAX;
    int16_t left = SHRT_MAX;
    for (GraphicObject* copy = scratch.Objects().GetHead(); copy; copy = copy->GetNext()) {
        top = std::min(top, copy->Anchor().firstRow);
        left = std::min(left, copy->Anchor().firstCol);
    }
    for (GraphicObject* copy = scratch.Objects().GetHead(); copy; copy = copy->GetNext()) {
        CSSObjectAnchor& anchor = copy->Anchor();
        anchor.firstRow = int16_t(anchor.firstRow - top);
        anchor.lastRow = int16_t(anchor.lastRow - top);
        anchor.firstCol = int16_t(anchor.firstCol - left);
        anchor.lastCol = int16_t(anchor.lastCol - left);
    }
}

int32_t ZtDataObject::RenderCells(CSSView& view) {
    CSSSelection& selection = view.GetSelection();
    if (selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    m_range = selection.GetRanges()[0];
    m_range.Normalize();
    CSSSheet& source = *view.GetSheet();
    const CellRef first = m_range.FirstCorner();
    const CellRef last = m_range.LastCorner();
    const int copied = m_scratch->GetSheet(0)->CopyRange(first, last, source, first, last, nullptr, false,
                                                         false, ZtPasteAll, 0);
    if (copied != SSErrorNone)
        return copied;

    m_textBlock = GetRangeTabbedText(&source, m_range, FALSE, FALSE);
    if (m_textBlock == nullptr)
        return SSErrorNoMemory;

    char reference[kReferenceTextSize];
    if (view.GetSelectionText(1, &m_range, reference, sizeof reference,
                              kRefTextAbsolute | kRefTextListSeparator, FALSE) != SSErrorNone)
        return SSErrorNoMemory;
    const char* name = m_sourceBook->GetTableNameText();
    const size_t nameLength = name ? std::strlen(name) : 0;
    const size_t referenceLength = std::strlen(reference);
    // Readers expect at least the customary size; a long table name widens the
    // block instead of being cut into the reference.
    const size_t size = std::max(kLinkBlockSize, nameLength + 1 + referenceLength + 1);
    HGLOBAL link = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (link == nullptr)
        return SSErrorNoMemory;
    {
        const LockedBlock locked(link);
        char* bytes = static_cast<char*>(locked.Data());
        if (bytes == nullptr) {
            ::GlobalFree(link);
            return SSErrorNoMemory;
        }
        if (nameLength)
            std::memcpy(bytes, name, nameLength);
        std::memcpy(bytes + nameLength + 1, reference, referenceLength);
    }
    m_linkBlock = link;
    return SSErrorNone;
}

int ZtDataObject::FormatCount() {
    return int(m_linkBlock != nullptr) + int(m_internalBlock != nullptr) + int(m_textBlock != nullptr);
}

CLIPFORMAT ZtDataObject::FormatAt(int index) {
    // Only rendered formats are offered, in the order link, internal, text.
    const std::pair<HGLOBAL, CLIPFORMAT> formats[] = {
        {m_linkBlock, m_linkFormat}, {m_internalBlock, m_internalFormat}, {m_textBlock, CF_TEXT}};
    for (const auto& [block, format] : formats)
        if (block && index-- == 0)
            return format;
    return 0;
}

HRESULT ZtDataObject::RenderFormat(CLIPFORMAT format, HGLOBAL* block) {
    if (block == nullptr)
        return E_POINTER;
    *block = nullptr;
    HGLOBAL source = nullptr;
    if (format == CF_TEXT)
        source = m_textBlock;
    else if (format == m_linkFormat)
        source = m_linkBlock;
    else if (format == m_internalFormat)
        source = m_internalBlock;
    if (source == nullptr)
        return S_OK;
    *block = CopyHGlobal(source);
    return *block ? S_OK : E_OUTOFMEMORY;
}

DragLoop SetDragLoop(DragLoop loop) noexcept {
    const DragLoop previous = g_dragLoop;
    g_dragLoop = loop;
    return previous;
}

DWORD ZtDataObject::StartDrag(HWND viewWindow) {
    RECT window{};
    if (viewWindow == nullptr || !::GetWindowRect(viewWindow, &window))
        return 0;
    SetOwnerWindow(viewWindow);
    m_windowRect = CSSRect(window);
    return g_dragLoop ? g_dragLoop(*this) : RunSystemDragLoop();
}

DWORD ZtDataObject::RunSystemDragLoop() {
    return DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, nullptr, *m_dropSource);
}

bool ZtDataObject::HoldsObjects() const noexcept {
    if (m_scratch == nullptr)
        return false;
    const CSSSheet* sheet = m_scratch->GetSheet(0);
    return sheet && sheet->Objects().GetHead() != nullptr;
}

CSSSheet* ZtDataObject::GetCutSource() const noexcept {
    if (m_cutSource == nullptr || m_sourceBook == nullptr)
        return nullptr;
    for (int i = 0; i < m_sourceBook->GetSheetCount(); ++i)
        if (m_sourceBook->GetSheet(i) == m_cutSource)
            return m_cutSource;
    return nullptr;
}

ZtDataObject* ZtDataObject::FromClipboard() {
    IDataObject* current = GetOleClipboardObject();
    if (current == nullptr)
        return nullptr;
    // Only this module's copies are put there through SetOleClipboard; the owner is
    // one of them whenever it answers as our own class.
    return dynamic_cast<ZtDataObject*>(current);
}

//===-- Pictures and foreign data -----------------------------------------------===//

SIZE MetafilePictureSize(int32_t mapMode, int32_t extentX, int32_t extentY, int32_t perInchX,
                         int32_t perInchY) {
    const int64_t x = extentX;
    const int64_t y = extentY;
    const int64_t ppiX = std::max(perInchX, 1);
    const int64_t ppiY = std::max(perInchY, 1);
    int64_t width = 0;
    int64_t height = 0;
    if (mapMode == MM_TEXT) {
        width = x;
        height = y;
    } else if (const int64_t units = UnitsPerInch(mapMode)) {
        width = ScaleRounded(x, ppiX, units);
        height = ScaleRounded(y, ppiY, units);
    } else if (x >= 1270 && x <= 25400 && y >= 1270 && y <= 25400) {
        width = x * ppiX / 2540;
        height = y * ppiY / 2540;
    } else if (x > y) {
        width = ppiX;
        height = ScaleRounded(width, y, x);
    } else if (y > 0) {
        height = ppiY;
        width = ScaleRounded(height, x, y);
    } else {
        width = ppiX;
        height = ppiX;
    }
    return SIZE{ClampPixels(width), ClampPixels(height)};
}

int32_t PasteFromDataObject(CSSView& view, IDataObject* data, int row, int column, BOOL valuesOnly) {
    if (data == nullptr)
        return SSErrorGeneral;
    try {
        {
            FetchedMedium text;
            if (text.Fetch(*data, CF_TEXT))
                return PasteText(view, text.Block(), row, column, valuesOnly);
        }
        FetchedMedium picture;
        if (picture.Fetch(*data, CF_METAFILEPICT))
            return PastePicture(view, picture.Block(), row, column);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    return SSErrorGeneral;
}

//===-- ViewDataObject ----------------------------------------------------------===//

// {3D6A7B11-52C4-4E8F-A1D2-7C9E0B4F6A11}
const IID IID_IZtControlStream = {
    0x3d6a7b11, 0x52c4, 0x4e8f, {0xa1, 0xd2, 0x7c, 0x9e, 0x0b, 0x4f, 0x6a, 0x11}};

ViewDataObject::ViewDataObject(CSSView& view, IUnknown* outer) : CSSDataObject(outer), m_view(&view) {
    m_extendedTextFormat = uint16_t(::RegisterClipboardFormatA("Pellmark Extended Text Format"));
}

HRESULT ViewDataObject::RenderFormat(CLIPFORMAT format, HGLOBAL* block) {
    if (block == nullptr)
        return E_POINTER;
    *block = nullptr;
    ZtDataObject* copy = nullptr;
    if (m_view == nullptr || ZtDataObject::CreateForCopy(*m_view, copy) != SSErrorNone)
        return E_NOTIMPL;
    const HRESULT result = copy->RenderFormat(format, block);
    copy->NonDelegatingUnknown()->Release();
    return result;
}

CLIPFORMAT ViewDataObject::PropertySetFormat() {
    if (m_propertySetFormat == 0) {
        // The platform's property-set persistence class, as its braced text.
        m_propertySetFormat = uint16_t(::RegisterClipboardFormatA("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    }
    return m_propertySetFormat;
}

IZtControlStream* ViewDataObject::ControlStream() {
    if (!IsAggregated())
        return nullptr;
    IZtControlStream* stream = nullptr;
    if (FAILED(ControllingUnknown()->QueryInterface(IID_IZtControlStream, reinterpret_cast<void**>(&stream))))
        return nullptr;
    return stream;
}

STDMETHODIMP ViewDataObject::GetDataHere(FORMATETC* request, STGMEDIUM* medium) {
    if (request == nullptr || medium == nullptr)
        return E_INVALIDARG;
    if (m_view == nullptr || request->cfFormat != PropertySetFormat() || medium->tymed != TYMED_ISTREAM ||
        medium->pstm == nullptr)
        return E_FAIL;
    IZtControlStream* control = ControlStream();
    if (control == nullptr)
        return DV_E_FORMATETC;
    const HRESULT result = control->Save(medium->pstm);
    control->Release();
    return result;
}

HRESULT ViewDataObject::TakeText(CLIPFORMAT format, const STGMEDIUM& medium) {
    const bool headings = (m_view->GetWindowInfo().windowFlags & kDataTransferHeadings) != 0;
    const bool text = format == CF_TEXT;
    const bool extended = headings && format == m_extendedTextFormat;
    if (!(text || extended) || (medium.tymed & TYMED_HGLOBAL) == 0)
        return E_FAIL;
    const CSSRange3D target = m_view->GetWindowInfo().dataTransferRange;
    CSSBook* book = m_view->GetBook();
    CSSSheet* sheet = book && target.firstSheet >= 0 ? book->GetSheet(target.firstSheet) : nullptr;
    if (sheet == nullptr)
        return E_FAIL;
    const CSSRange range = target.GetRange();
    const int firstRow =
        text && headings && range.lastRow > range.firstRow ? range.firstRow + 1 : range.firstRow;
    int32_t rows = 0;
    int32_t columns = 0;
    ViewPin pin(m_view);
    const int32_t code =
        ReadTabbedTextFromBlock(sheet, medium.hGlobal, CellRef{int16_t(firstRow), range.firstCol},
                                range.LastCorner(), rows, columns, FALSE);
    return code == SSErrorNone ? S_OK : E_FAIL;
}

STDMETHODIMP ViewDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (format == nullptr || medium == nullptr)
        return E_INVALIDARG;
    HRESULT result = E_FAIL;
    try {
        if (m_view == nullptr) {
            result = E_FAIL;
        } else if (format->cfFormat == PropertySetFormat()) {
            // The stream stays the caller's whatever the release flag says.
            if (medium->tymed != TYMED_ISTREAM || medium->pstm == nullptr)
                return E_FAIL;
            IZtControlStream* control = ControlStream();
            if (control == nullptr)
                return DV_E_FORMATETC;
            result = control->Load(medium->pstm);
            control->Release();
            return result;
        } else {
            result = TakeText(format->cfFormat, *medium);
        }
    } catch (const CSSMemoryException&) {
        result = E_FAIL;
    }
    if (release)
        ::ReleaseStgMedium(medium);
    return result;
}

//===-- ViewDropTarget ----------------------------------------------------------===//

bool ViewDropTarget::AcceptsDrop(DataObjectRef& data, POINT point, int& row, int& column) const {
    if (m_view == nullptr || data.GetInterface(false) == nullptr)
        return false;
    if (!data.IsFormatAvailable(CF_TEXT) && !data.IsFormatAvailable(CF_METAFILEPICT))
        return false;
    if (!m_view->EnsureDeviceSetup())
        return false;
    const SheetPane& pane = m_view->GetPane();
    const int32_t perInchX = std::max(pane.pixelsPerInchX, 1);
    const int32_t perInchY = std::max(pane.pixelsPerInchY, 1);
    uint16_t cellRow = 0;
    uint16_t cellColumn = 0;
    if (m_view->TwipsToCell(int32_t(int64_t(point.x) * 1440 / perInchX),
                            int32_t(int64_t(point.y) * 1440 / perInchY), cellRow, cellColumn) != SSErrorNone)
        return false;
    if (int16_t(cellRow) < 0 || int16_t(cellColumn) < 0 || cellRow > kMaxRow || cellColumn > kMaxCol)
        return false;
    row = cellRow;
    column = cellColumn;
    return true;
}

DWORD ViewDropTarget::OnDragOver(HWND, DataObjectRef& data, DWORD keyState, POINT point) {
    int row = 0;
    int column = 0;
    if (!AcceptsDrop(data, point, row, column))
        return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD ViewDropTarget::OnDragScroll(HWND window, DWORD, POINT point) {
    if (m_view == nullptr || window == nullptr)
        return 0;
    RECT client{};
    ::GetClientRect(window, &client);
    if (!::PtInRect(&client, point))
        return 0;
    const POINT start = m_view->GetScrollableStart();
    RECT inner{start.x, start.y, client.right, client.bottom};
    ::InflateRect(&inner, -11, -11);
    int32_t dx = 0;
    int32_t dy = 0;
    if (point.x < inner.left)
        dx = -1;
    else if (point.x >= inner.right)
        dx = 1;
    if (point.y < inner.top)
        dy = -1;
    else if (point.y >= inner.bottom)
        dy = 1;
    if (dx != 0 || dy != 0)
        m_view->AutoScrollStep(dx, dy);
    return 0;
}

BOOL ViewDropTarget::OnDrop(HWND, DataObjectRef& data, DWORD, POINT point) {
    int row = 0;
    int column = 0;
    if (!AcceptsDrop(data, point, row, column))
        return FALSE;
    ViewPin pin(m_view);
    return PasteFromDataObject(*m_view, data.GetInterface(false), row, column, TRUE) == SSErrorNone;
}
