//===- control/property_page_control.cpp - What pages ask of the control ----===//

#include "control/property_page_control.h"

#include "api/view_handles.h"
#include "control/book_control.h"
#include "dialogs/property_page.h"
#include "view/sheet_view.h"

#include "zentab_h.h"

namespace {

/// The control's private interface, or null (the reference is the caller's).
IZtControlView* ControlViewOf(IUnknown* control) {
    IZtControlView* view = nullptr;
    if (control == nullptr ||
        FAILED(control->QueryInterface(IID_IZtControlView, reinterpret_cast<void**>(&view)))) {
        return nullptr;
    }
    return view;
}

CSSView* SheetViewOf(IUnknown* control) {
    IZtControlView* controlView = ControlViewOf(control);
    if (controlView == nullptr) {
        return nullptr;
    }
    ApiView* view = ViewHandles().Find(controlView->GetView());
    controlView->Release();
    return dynamic_cast<CSSView*>(view);
}

void RefreshControl(IUnknown* control) {
    if (ZtBook* book = PageControlBook(control)) {
        book->RefreshAfterPageApply();
    }
}

} // namespace

ZtBook* PageControlBook(IUnknown* control) {
    IZtControlView* controlView = ControlViewOf(control);
    if (controlView == nullptr) {
        return nullptr;
    }
    // The interface is the control's own: the object outlives the reference dropped here
    // as long as the caller holds `control`.
    auto* book = static_cast<ZtBook*>(controlView->GetControl(CLSID_ZtBook));
    controlView->Release();
    return book;
}

void InstallPropertyPageControl() noexcept {
    PropertyPageControl control;
    control.viewOf = SheetViewOf;
    control.refresh = RefreshControl;
    SetPropertyPageControl(control);
}
