//===- control/book_view_object.cpp - The memory workbook ZtBookView -------===//

#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/book_view_object.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "control/cell_format_object.h"
#include "control/object_table.h"
#include "control/safe_automation_object.h"
#include "include/zentab.h"

#include "zentab_h.h"

#include <new>

namespace {

/// The member of IZtBookView that makes a new cell format of the view's workbook.
constexpr DISPID kDispidCreateNewCellFormat = 1437;

class BookViewObject final : public SafeAutomationObject<IDispatch> {
public:
    explicit BookViewObject(IUnknown* outer) noexcept : SafeAutomationObject(outer, kRowZtBookView) {
        // A view that cannot be made leaves the handle 0, which every member refuses.
        if (SSNewView(nullptr, &m_view) != 0) {
            m_view = 0;
        } else {
            SSInitTable(m_view);
        }
    }
    ~BookViewObject() override {
        if (m_view != 0) {
            SSDeleteView(m_view, TRUE);
        }
    }

    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO*, UINT*) override {
        if (!IsEqualIID(reserved, IID_NULL)) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        if (parameters == nullptr) {
            return E_POINTER;
        }
        if (member == kDispidCreateNewCellFormat && (flags & DISPATCH_METHOD) != 0) {
            return CreateNewCellFormat(result);
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    HRESULT CreateNewCellFormat(VARIANT* result) {
        ApiView* view = nullptr;
        if (m_view == 0 || SSViewFromHandle(m_view, view) != 0 || view->GetBook() == nullptr) {
            return E_OUTOFMEMORY;
        }
        IZtCellFormat* format = nullptr;
        const HRESULT made = NewCellFormatObject(view->GetBook(), &format);
        if (FAILED(made)) {
            return made;
        }
        if (result == nullptr) {
            format->Release();
            return S_OK;
        }
        VariantInit(result);
        V_VT(result) = VT_DISPATCH;
        V_DISPATCH(result) = format;
        return S_OK;
    }

    HSS m_view = 0;
};

} // namespace

HRESULT CreateBookViewObject(IUnknown* outer, IUnknown** object) {
    return HandOutNewObject(new (std::nothrow) BookViewObject(outer), object);
}
