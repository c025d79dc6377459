//===- control/book_view_object.cpp - The memory workbook ZtBookView -------===//

#include "control/book_view_object.h"

#include "control/automation_dispatch.h"
#include "control/object_table.h"
#include "control/safe_automation_object.h"

#include <new>

namespace {

class BookViewObject final : public SafeAutomationObject<IDispatch>, public BookAutomation {
public:
    explicit BookViewObject(IUnknown* outer) noexcept : SafeAutomationObject(outer, kRowZtBookView) {
        // A view that cannot be made leaves the handle 0; Create then refuses the object.
        m_api.InitTable();
    }

    bool HasView() const noexcept { return m_api.View() != 0; }

    STDMETHODIMP Invoke(DISPID member, REFIID /*reserved*/, LCID /*locale*/, WORD flags,
                        DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                        UINT* argumentError) override {
        return BookAutomation::Invoke(member, flags, parameters, result, exception, argumentError);
    }

    // A memory workbook has no window, no border and no enabled state.
    HRESULT get_hWnd(LONG* /*window*/) override { return E_NOTIMPL; }
    bool CanFindAndReplace() const override { return false; }
    bool CanShowSaveDialog() const override { return false; }
    HRESULT Refresh() override {
        SSUpdate();
        return S_OK;
    }
};

} // namespace

HRESULT CreateBookViewObject(IUnknown* outer, IUnknown** object) {
    auto* made = new (std::nothrow) BookViewObject(outer);
    const bool hasView = made != nullptr && made->HasView();
    const HRESULT result = HandOutNewObject(made, object);
    if (SUCCEEDED(result) && !hasView) {
        // A memory workbook without its view could only ever answer "Invalid HSS.".
        (*object)->Release();
        *object = nullptr;
        return E_OUTOFMEMORY;
    }
    return result;
}
