//===- model/graphic_object.cpp - Drawing objects as data -----------------------===//

#include "model/graphic_object.h"

#include "foundation/error_codes.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

#include <cassert>

// The destructor is virtual, so deleting any kind through a GraphicObject pointer runs its own
// destructor first and then returns the block through the class's operator delete.
GraphicObject::~GraphicObject() {
    assert(!m_next && !m_previous && "an object is unlinked from its list before it goes");
    FreePooledString(m_name);
}

// Derived kinds inherit this operator, so `size` is the size of the complete derived object, not
// of GraphicObject. Allocation and release must name the same pool.
void* GraphicObject::operator new(size_t size) {
    return PoolAlloc(RecordPool, size);
}

void GraphicObject::operator delete(void* p) noexcept {
    PoolFree(RecordPool, p);
}

// The name goes first because copying it is the step that can throw: on failure the flags and the
// anchor are still the old ones. The id, the list links and the sheet stay the target's own.
void GraphicObject::CopyAttributes(const GraphicObject& source) {
    SetName(source.m_name);
    // Bits 0 to 8 come from the source and the higher ones stay. With target flags 0x0280 and
    // source flags 0x011A, the target keeps 0x0200 and ends as 0x031A.
    m_flags = uint16_t((m_flags & ~kObjFlagsCopied) | (source.m_flags & kObjFlagsCopied));
    m_anchor = source.m_anchor;
}

//===-- What the view's mouse trackers ask of an object -------------------===//

BOOL GraphicObject::ActivatesOnClick(ModelView&) {
    return FALSE;
}
void GraphicObject::BeginDrag(ModelView&, UINT, const CSSRect&, int32_t, int32_t) {}
void GraphicObject::Drag(ModelView&, UINT, int32_t, int32_t) {}
void GraphicObject::EndDrag(ModelView&, UINT, int32_t, int32_t) {}
void GraphicObject::BeginCreate(ModelView&, UINT, int32_t, int32_t) {}

// The call is virtual, so a kind that overrides only Drag also gets its behaviour while it is
// being created.
void GraphicObject::CreateDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    Drag(view, keys, dx, dy);
}

BOOL GraphicObject::EndCreate(ModelView&, UINT, int32_t, int32_t) {
    return TRUE;
}

void GraphicObject::AfterCreate(ModelView&) {}

// The right and bottom edges are outside: with w = 10, x hits from 0 to 9, and an object of zero
// width or height is never hit. The cursor argument is left alone, so the caller's negative value
// stands.
BOOL GraphicObject::HitTest(ModelView&, int32_t w, int32_t h, int32_t x, int32_t y, BOOL, int32_t&) {
    return x >= 0 && x < w && y >= 0 && y < h;
}

BOOL GraphicObject::TrackRect(ModelView&, BOOL, CSSRect&, int32_t, int32_t) {
    return FALSE;
}

void GraphicObject::DrawOutline(ModelView&, HDC, int32_t, int32_t) {}
void GraphicObject::OffsetTrackRect(int32_t, int32_t) {}

//===-- What an object that is only data answers to the view and the files ------===//

void GraphicObject::SetRect(ModelView&, int32_t, int32_t, int32_t, int32_t) {}

BOOL GraphicObject::HitHandle(ModelView&, int32_t, int32_t, int32_t, int32_t, int32_t&) {
    return FALSE;
}

void GraphicObject::Draw(DrawState&, ObjectPlacement&, int32_t, int32_t, const CSSRect&) {}

int32_t GraphicObject::GetHandleCount(ModelView&) {
    return 0;
}

// The output is overwritten although there are no handles, so a caller does not go on with a
// rectangle left from an earlier call.
void GraphicObject::GetHandleRect(ModelView&, int32_t, int32_t, int32_t, CSSRect& rect) {
    rect = CSSRect();
}

int32_t GraphicObject::GetHandleCursor(ModelView&, int32_t) {
    return 0;
}

int32_t GraphicObject::GetHandleCode(ModelView&, int32_t) {
    return 8;
}

// The caller's region is emptied in place and stays the caller's; a null handle is skipped.
void GraphicObject::GetSelectionRegion(ModelView&, HRGN region, int32_t, int32_t) {
    if (region)
        ::SetRectRgn(region, 0, 0, 0, 0);
}

BOOL GraphicObject::IsStandardObject() const {
    return TRUE;
}

ObjectPlacement* GraphicObject::CreatePlacement(SheetPane&, const CSSRect&) {
    return nullptr;
}

// A kind that paints beyond its rectangle must override this with a larger area, or its outer
// pixels are missed when the view repaints.
void GraphicObject::GetInvalidRect(const SheetPane&, const CSSRect& rect, CSSRect& out) const {
    out = rect;
}

CSSPropertyPage* GraphicObject::CreateOptionsPage(ModelView&) {
    return nullptr;
}

void GraphicObject::ReadRecord(CSSFile&, int32_t, RecordStream&) {}

BOOL GraphicObject::WriteRecord(CSSFile&, int32_t, RecordStream&) {
    return FALSE;
}

BOOL GraphicObject::ReadImageData(CSSFile&, RecordStream&) {
    return FALSE;
}

void GraphicObject::ReadPoints(CSSFile&, RecordStream&) {}

void GraphicObject::SetName(const char* text) {
    if (!text || !*text) {
        FreePooledString(m_name);
        m_name = nullptr;
        return;
    }
    // The copy is made before the old name is freed. A throw therefore leaves the old name in
    // place, and `text` may even point into that name.
    char* copy = PoolStrDupThrow(text);
    FreePooledString(m_name);
    m_name = copy;
}

void GraphicObject::SetNameFromBytes(const char* bytes, size_t length) {
    if (!bytes || length == 0) {
        SetName(nullptr);
        return;
    }
    // As in SetName, copying comes before freeing, so `bytes` may lie inside the current name.
    char* copy = PoolStrNDup(bytes, length);
    FreePooledString(m_name);
    m_name = copy;
}

namespace {

/// Tells every view that shows the object's sheet that the object's area changes.
void TellViews(GraphicObject* object) {
    // An object without a sheet, or whose sheet has no book, has no views to tell, so its flags
    // can still be changed.
    CSSSheet* sheet = object->GetSheet();
    CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    if (!book)
        return;
    ForEachView(book->GetFirstView(), [&](ModelView* view) {
        // The book's views may show different sheets; those on another sheet are passed over.
        if (view->GetSheet() == sheet)
            view->ObjectChanged(object, TRUE, FALSE);
    });
}

} // namespace

void GraphicObject::SetVisible(bool visible) {
    // Before and after: the old area and the new one both repaint.
    TellViews(this);
    // Both notifications go out even when the bit already has the wanted value. Hiding a new
    // object turns 0x011A into 0x0118.
    m_flags = visible ? uint16_t(m_flags | kObjFlagVisible) : uint16_t(m_flags & ~kObjFlagVisible);
    TellViews(this);
}

// For fill and line, 0 means that the object has none, whereas the control properties further down
// use 0 for success.
int32_t GraphicObject::SetFill(const ObjectFill&) {
    return 0;
}
int32_t GraphicObject::GetFill(ObjectFill&) const {
    return 0;
}
int32_t GraphicObject::SetLine(const ObjectLine&) {
    return 0;
}
int32_t GraphicObject::GetLine(ObjectLine&) const {
    return 0;
}

// This method itself notifies no view, unlike SetVisible.
int32_t GraphicObject::SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2) {
    return m_anchor.SetFromCoords(view, x1, y1, x2, y2);
}

void GraphicObject::GetPos(float& x1, float& y1, float& x2, float& y2) const {
    m_anchor.GetCoords(x1, y1, x2, y2);
}

// The control properties exist only on the kinds that have them.
int32_t GraphicObject::SetValue(int32_t) {
    return SSErrorInvalidObjectType;
}
// The getters that refuse leave their output arguments untouched, so a caller must check the code
// before reading them.
int32_t GraphicObject::GetValue(int32_t&) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::SetCellLink(int32_t, uint32_t) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::GetCellLink(int32_t&, uint32_t&) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::GetItemCount(int32_t&) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::SetItem(int32_t, const char*) {
    return SSErrorInvalidObjectType;
}
// The buffer is not written on refusal, not even with a terminating zero.
int32_t GraphicObject::GetItem(int32_t, char*, uint32_t) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::AddItem(const char*) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::InsertItem(int32_t, const char*) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::DeleteItem(int32_t) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::SetPoints(const POINT*, int32_t, BOOL) {
    return SSErrorInvalidObjectType;
}
// A refusal takes no ownership: the metafile handle remains the caller's to release.
int32_t GraphicObject::SetMetafile(const ObjectMetafile&) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::GetMetafile(ObjectMetafile&) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::SetItems(const char*) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::GetItems(char*, uint32_t) const {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::SetText(const char*) {
    return SSErrorInvalidObjectType;
}
int32_t GraphicObject::GetText(char*, uint32_t) const {
    return SSErrorInvalidObjectType;
}
