//===- foundation/drop_window.cpp - Windows that take OLE drops --------------===//

#include "foundation/drop_window.h"

// Gives drop windows default answers that refuse drags and drops and scroll nothing, while a
// null-tolerant lookup checks the flag before it downcasts.
DWORD CSSDropWindow::DragEnter(IDataObject*, DWORD, int32_t, int32_t) {
    return DROPEFFECT_NONE;
}

void CSSDropWindow::DragLeave() {}

DWORD CSSDropWindow::DragOver(IDataObject*, DWORD, int32_t, int32_t) {
    return DROPEFFECT_NONE;
}

DWORD CSSDropWindow::DragScroll(DWORD, int32_t, int32_t) {
    return DROPEFFECT_SCROLL;
}

BOOL CSSDropWindow::Drop(IDataObject*, DWORD, int32_t, int32_t) {
    return FALSE;
}

DWORD CSSDropWindow::DropWithEffects(IDataObject*, DWORD, DWORD, int32_t, int32_t) {
    return kDropNotHandled;
}

BOOL CSSDropWindow::ScrollBy(UINT, UINT, BOOL) {
    return FALSE;
}

CSSDropWindow* CSSDropWindow::FromHandleIfDropCapable(HWND window) {
    CSSWindow* object = FromHandlePermanent(window);
    if (object == nullptr || (object->GetFlags() & WindowFlagDropCapable) == 0) {
        return nullptr;
    }
    // The downcast has no runtime check: it relies on the flag, which the CSSDropWindow
    // constructor sets, so other window classes must not set it.
    return static_cast<CSSDropWindow*>(object);
}
