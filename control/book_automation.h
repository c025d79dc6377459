//===- control/book_automation.h - The control's IZtBook part -----*- C++ -*-===//
//
// The automation object a ZtBook control embeds: the state IZtBook keeps beside the
// engine (the event enables, AllowDesigner, DoSafeEvents, MousePointer, MouseIcon)
// and the control's view. It is aggregated with the control's controlling unknown, so
// the control's IDispatch is this object's.
//
// The shared dispatch of the workbook automation class serves IZtBook's members by
// name. Until it is linked in, StockInvoke serves the members whose values live here
// and in the control (the stock properties, the event enables, Title) and every other
// member answers DISP_E_MEMBERNOTFOUND.
//
//===----------------------------------------------------------------------===//
#pragma once

#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/safe_automation_object.h"
#include "include/zentab.h"

#include <ocidl.h>
#include <olectl.h>

#include <array>
#include <cstdint>

/// The fifteen event enables of IZtBook, in the order the object keeps them.
enum class BookEvent : int {
    CancelEdit,
    SelChange,
    StartEdit,
    EndEdit,
    StartRecalc,
    EndRecalc,
    Click,
    TopLeftChanged,
    ObjClick,
    ObjDblClick,
    RClick,
    RDblClick,
    ObjValueChanged,
    ObjGotFocus,
    ObjLostFocus,
    Count,
};

/// MousePointer values the object gives a meaning: 0 the sheet's own cursors, 1 to
/// 15 the system's and the control's cursors, 99 the custom picture.
inline constexpr long kMousePointerDefault = 0;
inline constexpr long kMousePointerLastStandard = 15;
inline constexpr long kMousePointerCustom = 99;
/// Whether a MousePointer value is one the object gives a meaning.
constexpr bool IsKnownMousePointer(long value) {
    return (value >= kMousePointerDefault && value <= kMousePointerLastStandard) ||
           value == kMousePointerCustom;
}

/// The IZtBook part of a control (and of anything else that serves IZtBook).
class BookAutomation : public SafeAutomationObject<IDispatch> {
public:
    BookAutomation(IUnknown* outer, int row) noexcept;
    ~BookAutomation() override;

    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // --- What the owner implements, in this order ------------------------------------
    /// Applies MousePointer and MouseIcon to the owner's window.
    virtual void UpdateMousePointer() {}
    virtual bool IsDesignMode() { return false; }
    virtual void OnPropertyChanged(DISPID /*dispid*/) {}
    virtual HWND GetControlWindow() { return nullptr; }

    // --- The view ----------------------------------------------------------------------
    HSS View() const noexcept { return m_view; }
    bool OwnsView() const noexcept { return m_ownsView; }
    /// Makes the object's own view (no window) and gives it a default workbook; false
    /// when the view could not be made (the handle stays 0).
    bool CreateOwnView() noexcept;

    // --- Values kept in the object ------------------------------------------------------
    bool EventEnabled(BookEvent event) const { return m_eventEnables[static_cast<int>(event)]; }
    void SetEventEnabled(BookEvent event, bool on) { m_eventEnables[static_cast<int>(event)] = on; }
    bool AllowDesigner() const { return m_allowDesigner; }
    void SetAllowDesigner(bool on) { m_allowDesigner = on; }
    bool DoSafeEvents() const { return m_doSafeEvents; }
    void SetDoSafeEvents(bool on) { m_doSafeEvents = on; }

    long MousePointer() const { return m_mousePointer; }
    /// The property's put: 0 to 15 and 99, else engine code 2 and no change.
    int32_t PutMousePointer(long value);
    /// Stores a value read from a persisted state as it is: the cursor choice treats a
    /// value it does not know as the default.
    void SetStoredMousePointer(long value) { m_mousePointer = value; }

    /// The picture kept (not AddRef'd), or null.
    IPicture* MouseIcon() const { return m_mouseIcon; }
    /// The property's put: an object answering IPicture of type PICTYPE_ICON or
    /// PICTYPE_NONE (else DISP_E_TYPEMISMATCH and no change); null replaces the
    /// picture by a new empty one, without a change notification.
    HRESULT PutMouseIcon(IUnknown* picture);
    /// Replaces the picture by a new empty one, of the type a null put makes.
    HRESULT ResetMouseIcon();

    /// Sets every event enable and AllowDesigner, clears DoSafeEvents, MousePointer 0.
    void ResetAutomationState();

protected:
    /// Fails the current call with engine code `code` as an automation error.
    HRESULT RaiseEngineError(int32_t code);

    /// The members whose values this object and its owner keep; DISP_E_MEMBERNOTFOUND
    /// for the rest. A control extends it with its own stock members.
    virtual HRESULT StockInvoke(DISPID member, WORD flags, DISPPARAMS& parameters, VARIANT* result);

    /// A property get answers one of these into result; a put hands the value over.
    static HRESULT ReturnBool(bool value, VARIANT* result);
    static HRESULT ReturnLong(long value, VARIANT* result);
    static HRESULT ArgumentAs(DISPPARAMS& parameters, VARTYPE type, VARIANT& value);

private:
    void DeleteOwnView() noexcept;

    std::array<bool, static_cast<size_t>(BookEvent::Count)> m_eventEnables{};
    bool m_allowDesigner = true;
    bool m_doSafeEvents = false;
    long m_mousePointer = kMousePointerDefault;
    IPicture* m_mouseIcon = nullptr;
    HSS m_view = 0;
    bool m_ownsView = false;
};

/// The engine's message for an engine code, as the automation errors carry it.
const wchar_t* EngineErrorText(int32_t code);
