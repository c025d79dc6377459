//===- foundation/gdi_objects.cpp - Wrappers of GDI objects ---------------===//

#include "foundation/gdi_objects.h"

#include "foundation/exceptions.h"

#include <cassert>

//===-- CSSGdiObject ----------------------------------------------------------===//

CSSGdiObject::CSSGdiObject() {
    // Built before any wrapper, the map is destroyed after every static one.
    GetGdiHandleMap();
}

CSSGdiObject::~CSSGdiObject() {
    // A temporary has no map entry, and a wrapper whose handle was since bound to another one
    // fails the comparison, so neither deletes an object it does not own.
    if (m_hObject != nullptr && FromHandlePermanent(m_hObject) == this) {
        DeleteObject();
    }
}

BOOL CSSGdiObject::Attach(HGDIOBJ handle) {
    assert(m_hObject == nullptr && "a wrapper holds one handle at a time");
    if (handle == nullptr) {
        return FALSE;
    }
    GetGdiHandleMap().Insert(CSSGdiHandleMap::HandleKey(handle), this);
    m_hObject = handle;
    return TRUE;
}

HGDIOBJ CSSGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    // Only this wrapper's own entry goes: a temporary, or a wrapper whose handle was
    // bound to another one since, must not unbind the handle's owner.
    if (handle != nullptr && FromHandlePermanent(handle) == this) {
        GetGdiHandleMap().Remove(CSSGdiHandleMap::HandleKey(handle));
    }
    m_hObject = nullptr;
    return handle;
}

BOOL CSSGdiObject::DeleteObject() {
    // The system call comes first because it can fail, for instance while a pen is still selected
    // into a device context; the handle and its map entry then stay as they were.
    if (m_hObject == nullptr || !::DeleteObject(m_hObject)) {
        return FALSE;
    }
    Detach();
    return TRUE;
}

CSSGdiObject* CSSGdiObject::FromHandle(HGDIOBJ handle) {
    return static_cast<CSSGdiObject*>(GetGdiHandleMap().Lookup(CSSGdiHandleMap::HandleKey(handle)));
}

CSSGdiObject* CSSGdiObject::FromHandlePermanent(HGDIOBJ handle) {
    return static_cast<CSSGdiObject*>(GetGdiHandleMap().LookupPermanent(CSSGdiHandleMap::HandleKey(handle)));
}

//===-- The object classes -----------------------------------------------------===//

CSSBrush::CSSBrush(COLORREF colour) {
    // A failed creation yields null, which Attach turns into FALSE. When the constructor throws,
    // the base destructor finds no handle and deletes nothing.
    if (!Attach(::CreateSolidBrush(colour))) {
        ThrowResourceException();
    }
}

CSSPen::CSSPen(int style, int width, COLORREF colour) {
    if (!Attach(::CreatePen(style, width, colour))) {
        ThrowResourceException();
    }
}

BOOL CSSRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    // Attach needs an empty wrapper, so a region made earlier has to be deleted or detached before
    // this is called again.
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

int CSSRgn::CombineRgn(const CSSRgn* source1, const CSSRgn* source2, int mode) {
    if (m_hObject == nullptr) {
        return ERROR;
    }
    HRGN first = source1 != nullptr ? source1->GetHandle() : nullptr;
    HRGN second = source2 != nullptr ? source2->GetHandle() : nullptr;
    // The system writes the result into the region this wrapper already holds, so the handle and
    // its map entry do not change.
    return ::CombineRgn(GetHandle(), first, second, mode);
}

BOOL CSSFont::CreateFontIndirect(const LOGFONTA& description) {
    return Attach(::CreateFontIndirectA(&description));
}

//===-- CSSGdiHandleMap ---------------------------------------------------------===//

CSSGdiHandleMap::CSSGdiHandleMap() : PointerHashMap(kInitialCapacity) {
    for (auto& temporary : m_temporaries) {
        // The ordinary constructor would call GetGdiHandleMap while its static map is still being
        // initialised, which C++ leaves undefined; the tag constructor avoids that.
        temporary.reset(new CSSGdiObject(CSSGdiObject::TemporaryTag{}));
    }
}

CSSGdiHandleMap::~CSSGdiHandleMap() {
    // Temporaries own nothing: forget their handles so their destructors do not look
    // into a map that is going away.
    for (auto& temporary : m_temporaries) {
        temporary->m_hObject = nullptr;
    }
}

bool CSSGdiHandleMap::IsTemporary(const CSSGdiObject* object) const noexcept {
    for (const auto& temporary : m_temporaries) {
        if (temporary.get() == object) {
            return true;
        }
    }
    return false;
}

PointerHashMap::Value CSSGdiHandleMap::MakeTemporary(int slot, Key key) {
    CSSGdiObject& temporary = *m_temporaries[slot];
    // Set directly, not through Attach, so no map entry is made and the destructor will not delete
    // the object. Reusing a slot changes the handle seen through a pointer handed out for it
    // earlier.
    temporary.m_hObject = reinterpret_cast<HGDIOBJ>(key);
    return &temporary;
}

CSSGdiHandleMap& GetGdiHandleMap() {
    static CSSGdiHandleMap map;
    return map;
}

//===-- Fonts ----------------------------------------------------------------------===//

int CALLBACK CopyFontFamilyInfo(const LOGFONTA* family, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    auto* description = reinterpret_cast<LOGFONTA*>(lParam);
    // Only these two fields are written, so the caller's face name and height stay. If no family
    // is found, the callback never runs and the description is unchanged.
    description->lfCharSet = family->lfCharSet;
    description->lfPitchAndFamily = family->lfPitchAndFamily;
    return 0;
}
