//===- ctlframe/automation_object.h - The automation-object base ---*- C++ -*-===//
//
// An automation object is a COM object (ComObject) bound to one row of the object
// table. Its IDispatch goes through the type information of the row's interface: the
// names and DISPIDs come from the type library, and a call on a dual interface reaches
// the object's vtable method, so no member table is written twice. A method that
// fails with an automation error (RaiseError) leaves error info behind, which the
// dispatch hands to the caller's EXCEPINFO; ISupportErrorInfo says so for the row's
// interface.
//
//     class Rect : public AutomationObject<IZtRect, IObjectSafety> { ... };
//
// An object whose interface is a dispinterface without a vtable (no dual) names
// IDispatch as its interface and overrides Invoke.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"
#include "ctlframe/error_report.h"
#include "ctlframe/object_table.h"

#include <oaidl.h>
#include <windows.h>

/// What every automation object keeps of its row: the row's interface, its name for
/// error sources, and the type information once it was loaded.
class AutomationRow {
public:
    explicit AutomationRow(int row) noexcept : m_row(row) {}
    AutomationRow(const AutomationRow&) = delete;
    AutomationRow& operator=(const AutomationRow&) = delete;
    ~AutomationRow();

    int Index() const noexcept { return m_row; }
    /// The row's interface id; IID_NULL when the row has none.
    REFIID InterfaceId() const noexcept;
    /// The type information of the row's interface, loaded at first use; not AddRef'd.
    HRESULT TypeInfo(ITypeInfo** info) noexcept;

    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) noexcept;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, DISPID* ids) noexcept;
    /// Dispatches a call on instance, the row's interface of the object.
    HRESULT Invoke(void* instance, DISPID member, REFIID reserved, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) noexcept;
    /// The error source of the row's objects: the program id "<library>.<name>".
    const wchar_t* ErrorSource() noexcept;

private:
    int m_row;
    ITypeInfo* m_typeInfo = nullptr;
    wchar_t m_source[80] = {};
};

/// An automation object with the dual interface Dual (or IDispatch) and the further
/// interfaces Extra.
template <class Dual, class... Extra>
class AutomationObject : public ComObject<Dual, ISupportErrorInfo, Extra...> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID /*locale*/, ITypeInfo** info) override {
        return m_row.GetTypeInfo(index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID /*locale*/,
                               DISPID* ids) override {
        return m_row.GetIDsOfNames(reserved, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID /*locale*/, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return m_row.Invoke(static_cast<Dual*>(this), member, reserved, flags, parameters, result, exception,
                            argumentError);
    }
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID interfaceId) override {
        return IsEqualIID(interfaceId, m_row.InterfaceId()) ? S_OK : S_FALSE;
    }

protected:
    AutomationObject(IUnknown* outer, int row) noexcept
        : ComObject<Dual, ISupportErrorInfo, Extra...>(outer), m_row(row) {}

    /// The row's interface, IDispatch and ISupportErrorInfo; a derived class answers
    /// its further interfaces and asks this for the rest.
    void* FindInterface(REFIID interfaceId) override {
        if (IsEqualIID(interfaceId, IID_IDispatch) || IsEqualIID(interfaceId, m_row.InterfaceId())) {
            return static_cast<IDispatch*>(static_cast<Dual*>(this));
        }
        if (IsEqualIID(interfaceId, IID_ISupportErrorInfo)) {
            return static_cast<ISupportErrorInfo*>(this);
        }
        return nullptr;
    }

    /// Fails a call with automation error kAutomationErrorBase + code, its source the
    /// row's program id and its description the text given.
    HRESULT RaiseError(long code, const wchar_t* description) noexcept {
        return ReportAutomationError(kAutomationErrorBase + code, m_row.InterfaceId(), m_row.ErrorSource(),
                                     description);
    }

    int RowIndex() const noexcept { return m_row.Index(); }

private:
    AutomationRow m_row;
};
