//===- api/view_lifetime_api.cpp - Making and destroying views ------------===//
//
// A view gets its handle only once it is whole, and loses it before it starts to go:
// a host that hears of the deletion (the other views' notification) and calls back
// with the handle is refused with 8 instead of reaching a view half destroyed.
//
//===----------------------------------------------------------------------===//
#include "api/view_lifetime_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/file_api.h"
#include "foundation/installed_service.h"
#include "model/book.h"
#include "model/model_view.h"

namespace {

constinit InstalledService<ApiViewFactory> g_factory("the view factory of the sheet view");

/// Destroys a view that never got out to its host.
struct HalfMadeView {
    ApiView* view = nullptr;
    ~HalfMadeView() {
        if (view)
            view->Destroy(FALSE);
    }
};

int32_t MakeView(HWND window, HSS* handle) {
    const ApiViewFactory factory = g_factory.Get();
    if (factory == nullptr)
        return SSErrorNoMemory;
    HalfMadeView made;
    made.view = factory();
    if (made.view == nullptr)
        return SSErrorNoMemory;
    made.view->ResetUpdateRegion(window);
    const HSS registered = ViewHandles().Register(made.view);
    if (registered == 0)
        return SSErrorTooManyHSS;
    made.view->SetApiHandle(registered);
    made.view = nullptr;
    *handle = registered;
    return SSErrorNone;
}

} // namespace

void SetApiViewFactory(ApiViewFactory factory) {
    g_factory.Install(factory);
}

ApiViewFactory GetApiViewFactory() {
    return g_factory.Get();
}

int32_t ZTAPI SSNewView(HWND window, HSS* handle) {
    if (handle == nullptr)
        return SSErrorBadArgument;
    *handle = 0;
    // The guard returns after the half-made view is gone, with the handle still 0.
    return SSGuard([&]() -> int32_t { return MakeView(window, handle); });
}

int32_t ZTAPI SSDeleteView(HSS handle, BOOL notify) {
    if (handle == 0)
        return SSErrorNone;
    return SSWithViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        ViewHandles().Release(handle);
        view.SetApiHandle(0);
        view.Destroy(notify);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSInitTable(HSS handle) {
    // A reset clears a shared workbook in place: every view sharing it loses the
    // cell its edit was on, and the resets' reports may reach the hosts.
    return SSWithPinnedViewAsItIs(handle, [&](ApiView& view) -> int32_t {
        if (CSSBook* book = view.GetBook())
            AbandonEditsOfBook(*book);
        return view.AfterLoad(TRUE);
    });
}
