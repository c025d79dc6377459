//===- ctlframe/control_base.cpp - The base of an ActiveX control ---------===//

#include "ctlframe/control_base.h"

#include "ctlframe/com_boundary.h"
#include "ctlframe/control_window.h"
#include "ctlframe/type_information.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Clears the pointer before releasing what it held, because the Release may run foreign code that
// comes back into the control and must not find a reference already given up.
template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
    if (pointer != nullptr) {
        Interface* held = pointer;
        pointer = nullptr;
        held->Release();
    }
}

/// Replaces a held reference with another one (which gets a reference of its own).
template <class Interface>
void Assign(Interface*& pointer, Interface* value) {
    // The new value is counted before the old one is released, so assigning the pointer already
    // held cannot destroy it in between. A null value just clears the pointer.
    if (value != nullptr) {
        value->AddRef();
    }
    ReleaseAndClear(pointer);
    pointer = value;
}

// index is LOGPIXELSX or LOGPIXELSY. The result falls back to 96 when there is no screen context
// or the device reports nothing positive, so callers can divide by it.
int ScreenPixelsPerInch(int index) {
    HDC screen = GetDC(nullptr);
    const int perInch = screen != nullptr ? GetDeviceCaps(screen, index) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return perInch > 0 ? perInch : 96;
}

// A HIMETRIC unit is 0.01 mm and an inch is 25.4 mm.
constexpr int kHimetricPerInch = 2540;

RECT ToRect(const RECTL& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

// Null when no server is installed or the table has no such row, so every caller checks before
// reading a description.
const ObjectDescription* RowDescription(int row) {
    const ServerDescription* server = InstalledServer();
    const ObjectTableRow* entry = server != nullptr ? ObjectTableRowAt(*server, row) : nullptr;
    return entry != nullptr ? entry->description : nullptr;
}

/// The events interface of a row; a control without one still has a connection
/// point, which no sink can join.
const IID& RowEventsInterface(int row) {
    const ObjectDescription* description = RowDescription(row);
    return description != nullptr && description->eventsId != nullptr ? *description->eventsId : IID_NULL;
}

/// One argument of an event from the variable list, as its description types it.
/// False for a type the framework does not pass.
bool TakeEventArgument(VARTYPE type, va_list& arguments, VARIANTARG& argument) {
    // The variant borrows its contents: strings, objects and by-reference targets are neither
    // copied nor counted, so it must not be cleared after use.
    VariantInit(&argument);
    argument.vt = type;
    // By-reference arguments travel as a bare pointer whatever their base type, so they are taken
    // before the switch, which knows only plain types.
    if ((type & VT_BYREF) != 0) {
        argument.byref = va_arg(arguments, void*);
        return true;
    }
    switch (type) {
    case VT_I2:
        // A short is promoted to int in a variable argument list, so an int is read and then
        // narrowed.
        argument.iVal = static_cast<SHORT>(va_arg(arguments, int));
        return true;
    case VT_BOOL:
        // The caller passes a C truth value, while Automation's VARIANT_TRUE is -1: a 1 from the
        // caller becomes -1 here.
        argument.boolVal = va_arg(arguments, int) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case VT_I4:
        argument.lVal = va_arg(arguments, long);
        return true;
    case VT_R8:
        argument.dblVal = va_arg(arguments, double);
        return true;
    case VT_BSTR:
        argument.bstrVal = va_arg(arguments, BSTR);
        return true;
    case VT_DISPATCH:
        argument.pdispVal = va_arg(arguments, IDispatch*);
        return true;
    default:
        // The type is taken back, so that the variant does not claim a value it never got. The
        // list has not moved past the unknown argument, so nothing after it can be read either.
        argument.vt = VT_EMPTY;
        return false;
    }
}

} // namespace

// MulDiv keeps a 64-bit product and rounds to the nearest unit. At 96 pixels per inch, 100 pixels
// give 100 * 2540 / 96 = 2645.8, so 2646 HIMETRIC.
SIZEL PixelsToHimetric(const SIZE& pixels) {
    return SIZEL{MulDiv(pixels.cx, kHimetricPerInch, ScreenPixelsPerInch(LOGPIXELSX)),
                 MulDiv(pixels.cy, kHimetricPerInch, ScreenPixelsPerInch(LOGPIXELSY))};
}

// The way back from the example above: 2646 * 96 / 2540 = 100.006, which rounds to the 100 pixels
// it came from.
SIZE HimetricToPixels(const SIZEL& himetric) {
    return SIZE{MulDiv(himetric.cx, ScreenPixelsPerInch(LOGPIXELSX), kHimetricPerInch),
                MulDiv(himetric.cy, ScreenPixelsPerInch(LOGPIXELSY), kHimetricPerInch)};
}

// Only the row index is kept; the description is looked up on each use. dispatch and pages are
// borrowed: no reference is taken on the one, and the span does not copy the ids of the other, so
// both must stay valid while the control uses them.
ControlBase::ControlBase(IUnknown* outer, int row, IDispatch* dispatch, std::span<const CLSID> pages)
    : ComObject(outer), m_row(row), m_dispatch(dispatch), m_pages(pages),
      m_eventsPoint(*this, RowEventsInterface(row)), m_propertyNotifyPoint(*this, IID_IPropertyNotifySink) {}

ControlBase::~ControlBase() {
    // The container normally closes the control first; one that did not leaves the
    // window and the sites, which go here without calling into the control's hooks.
    if (m_window != nullptr) {
        // With the user data cleared, FrameworkWindowProc hands the messages of the destruction to
        // DefWindowProcA. Otherwise it would AddRef and Release a control whose count has already
        // reached zero, and that Release would start a second deletion.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_reflectWindow != nullptr) {
        DestroyWindow(m_reflectWindow);
    }
    ReleaseInPlaceSites();
    ReleaseSites();
    ReleaseAndClear(m_storage);
    ReleaseAndClear(m_viewSink);
    ReleaseAndClear(m_adviseHolder);
    // The points' destructors would do this too, but here the sinks are released while all members
    // of the control still exist.
    m_eventsPoint.DisconnectAll();
    m_propertyNotifyPoint.DisconnectAll();
}

const ObjectDescription* ControlBase::Description() const {
    return RowDescription(m_row);
}

// CLSID_NULL answers for a row without a description or class id, so the returned reference is
// valid in either case.
REFCLSID ControlBase::ClassId() const {
    const ObjectDescription* description = Description();
    return description != nullptr && description->classId != nullptr ? *description->classId : CLSID_NULL;
}

const IID* ControlBase::EventsInterface() const {
    const ObjectDescription* description = Description();
    return description != nullptr ? description->eventsId : nullptr;
}

// Serves InnerUnknown::QueryInterface, which answers IUnknown itself and adds the reference for
// what is returned here. The result travels as void* and is cast back to IUnknown*, so each branch
// first casts to the exact interface: with several bases, each has its own address inside the
// object.
void* ControlBase::FindInterface(REFIID iid) {
    const ObjectDescription* description = Description();
    // The dispatch object serves both IDispatch and the class's own interface, when the
    // description names one.
    if (m_dispatch != nullptr &&
        (iid == IID_IDispatch || (description != nullptr && description->interfaceId != nullptr &&
                                  iid == *description->interfaceId))) {
        return m_dispatch;
    }
    if (iid == IID_IOleObject) {
        return static_cast<IOleObject*>(this);
    }
    if (iid == IID_IOleControl) {
        return static_cast<IOleControl*>(this);
    }
    // IOleInPlaceObject and IOleInPlaceActiveObject both derive from IOleWindow, so a plain cast
    // to IOleWindow would be ambiguous; the first of them answers for it.
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
        return static_cast<IOleInPlaceObject*>(this);
    }
    if (iid == IID_IOleInPlaceActiveObject) {
        return static_cast<IOleInPlaceActiveObject*>(this);
    }
    if (iid == IID_IViewObject || iid == IID_IViewObject2) {
        return static_cast<IViewObject2*>(this);
    }
    // IPersist is a base of all three persistence interfaces, and the stream one answers for it.
    if (iid == IID_IPersist || iid == IID_IPersistStreamInit) {
        return static_cast<IPersistStreamInit*>(this);
    }
    if (iid == IID_IPersistStorage) {
        return static_cast<IPersistStorage*>(this);
    }
    if (iid == IID_IPersistPropertyBag) {
        return static_cast<IPersistPropertyBag*>(this);
    }
    if (iid == IID_IConnectionPointContainer) {
        return static_cast<IConnectionPointContainer*>(this);
    }
    if (iid == IID_ISpecifyPropertyPages) {
        return static_cast<ISpecifyPropertyPages*>(this);
    }
    if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2) {
        return static_cast<IProvideClassInfo2*>(this);
    }
    return nullptr;
}

// --- IOleObject ----------------------------------------------------------------------

STDMETHODIMP ControlBase::SetClientSite(IOleClientSite* site) {
    return Guarded([&] {
        // The old sites go first, then the new one is held and asked for its optional
        // IOleControlSite. A null site only disconnects the control; the ambient hook is not
        // called then.
        ReleaseSites();
        Assign(m_clientSite, site);
        if (m_clientSite != nullptr) {
            m_clientSite->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&m_controlSite));
        }
        // A new container answers the ambient properties anew.
        m_designModeKnown = false;
        if (m_clientSite != nullptr) {
            // DISPID_UNKNOWN tells the hook that any of the ambient properties may differ now.
            OnAmbientPropertyChanged(DISPID_UNKNOWN);
        }
        return S_OK;
    });
}

STDMETHODIMP ControlBase::GetClientSite(IOleClientSite** site) {
    if (site == nullptr) {
        return E_POINTER;
    }
    *site = m_clientSite;
    if (m_clientSite != nullptr) {
        m_clientSite->AddRef();
    }
    return S_OK;
}

STDMETHODIMP ControlBase::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP ControlBase::Close(DWORD saveOption) {
    return Guarded([&] {
        // The order counts: the control leaves its place first, the save follows while the client
        // site can still take it, and the advise sinks hear of the close last. The client site is
        // kept until SetClientSite or the destructor releases it.
        if (m_inPlaceActive) {
            InPlaceDeactivate();
        }
        const bool save = saveOption == OLECLOSE_SAVEIFDIRTY && m_modified;
        if (save && m_clientSite != nullptr) {
            m_clientSite->SaveObject();
        }
        if (m_adviseHolder != nullptr) {
            m_adviseHolder->SendOnClose();
        }
        return S_OK;
    });
}

STDMETHODIMP ControlBase::SetMoniker(DWORD, IMoniker*) {
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker != nullptr) {
        *moniker = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::InitFromData(IDataObject*, BOOL, DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::GetClipboardData(DWORD, IDataObject** data) {
    if (data != nullptr) {
        *data = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                 LPCRECT position) {
    return Guarded([&]() -> HRESULT {
        // Standard verbs are zero or negative, and positive numbers belong to the class. PRIMARY,
        // SHOW and UIACTIVATE all end in UI activation, while INPLACEACTIVATE stops before it. A
        // negative number not listed gets E_NOTIMPL.
        switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE:
            return ActivateInPlace(true, site, parent, position);
        case OLEIVERB_INPLACEACTIVATE:
            return ActivateInPlace(false, site, parent, position);
        case OLEIVERB_HIDE:
            UIDeactivate();
            if (m_window != nullptr) {
                // The outermost window is hidden, since hiding only the control would leave its
                // reflect window on screen. The control stays in-place active, and the next
                // activating verb shows it again.
                ShowWindow(m_reflectWindow != nullptr ? m_reflectWindow : m_window, SW_HIDE);
            }
            return S_OK;
        case OLEIVERB_DISCARDUNDOSTATE:
            return S_OK;
        case OLEIVERB_PROPERTIES:
            return ShowPropertyFrame(parent);
        case OLEIVERB_OPEN:
            return E_NOTIMPL;
        default:
            return verb > 0 ? OnCustomVerb(verb, parent) : E_NOTIMPL;
        }
    });
}

STDMETHODIMP ControlBase::EnumVerbs(IEnumOLEVERB** verbs) {
    if (verbs != nullptr) {
        *verbs = nullptr;
    }
    // Sends the container to the registry for the class's verbs.
    return OLE_S_USEREG;
}

STDMETHODIMP ControlBase::Update() {
    return S_OK;
}

STDMETHODIMP ControlBase::IsUpToDate() {
    return S_OK;
}

STDMETHODIMP ControlBase::GetUserClassID(CLSID* classId) {
    return GetClassID(classId);
}

STDMETHODIMP ControlBase::GetUserType(DWORD, LPOLESTR* userType) {
    if (userType != nullptr) {
        *userType = nullptr;
    }
    return OLE_S_USEREG;
}

STDMETHODIMP ControlBase::SetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr) {
        return E_POINTER;
    }
    if (aspect != DVASPECT_CONTENT) {
        return DV_E_DVASPECT;
    }
    return Guarded([&]() -> HRESULT {
        // The extent is kept in pixels, and the hook sees pixels too. When the hook refuses, the
        // old extent stands. An existing window is not resized here; SetObjectRects does that.
        const SIZE pixels = HimetricToPixels(*size);
        if (!OnSetExtent(pixels)) {
            return E_FAIL;
        }
        m_extent = pixels;
        return S_OK;
    });
}

STDMETHODIMP ControlBase::GetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr) {
        return E_POINTER;
    }
    if (aspect != DVASPECT_CONTENT) {
        return DV_E_DVASPECT;
    }
    *size = PixelsToHimetric(m_extent);
    return S_OK;
}

STDMETHODIMP ControlBase::Advise(IAdviseSink* sink, DWORD* connection) {
    if (connection == nullptr) {
        return E_POINTER;
    }
    *connection = 0;
    // The holder is made on the first Advise and then keeps the connections. Until it exists,
    // Unadvise answers OLE_E_NOCONNECTION and EnumAdvise E_FAIL.
    if (m_adviseHolder == nullptr && FAILED(CreateOleAdviseHolder(&m_adviseHolder))) {
        return E_OUTOFMEMORY;
    }
    return m_adviseHolder->Advise(sink, connection);
}

STDMETHODIMP ControlBase::Unadvise(DWORD connection) {
    return m_adviseHolder != nullptr ? m_adviseHolder->Unadvise(connection) : OLE_E_NOCONNECTION;
}

STDMETHODIMP ControlBase::EnumAdvise(IEnumSTATDATA** advises) {
    if (advises == nullptr) {
        return E_POINTER;
    }
    *advises = nullptr;
    return m_adviseHolder != nullptr ? m_adviseHolder->EnumAdvise(advises) : E_FAIL;
}

STDMETHODIMP ControlBase::GetMiscStatus(DWORD, DWORD* status) {
    if (status == nullptr) {
        return E_POINTER;
    }
    // A class without a description or without control data reports no status bits, still with
    // S_OK.
    const ObjectDescription* description = Description();
    *status =
        description != nullptr && description->control != nullptr ? description->control->miscStatus : 0;
    return S_OK;
}

STDMETHODIMP ControlBase::SetColorScheme(LOGPALETTE*) {
    return E_NOTIMPL;
}

// --- IOleControl ---------------------------------------------------------------------

STDMETHODIMP ControlBase::GetControlInfo(CONTROLINFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    // An empty accelerator table: the control names no mnemonics that a container could pass to
    // OnMnemonic.
    info->cb = sizeof(CONTROLINFO);
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP ControlBase::OnMnemonic(MSG*) {
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::OnAmbientPropertyChange(DISPID dispid) {
    return Guarded([&] {
        // Only the cached design mode depends on ambient properties here. DISPID_UNKNOWN may
        // include the user mode, so it drops the cache as well. This happens before the hook runs,
        // so that IsInDesignMode gives the hook the new mode.
        if (dispid == DISPID_AMBIENT_USERMODE || dispid == DISPID_UNKNOWN) {
            m_designModeKnown = false;
        }
        OnAmbientPropertyChanged(dispid);
        return S_OK;
    });
}

STDMETHODIMP ControlBase::FreezeEvents(BOOL freeze) {
    // A nesting count: two freezes need two thaws. It never goes below zero, so a stray thaw
    // cannot cancel a later freeze. FireEventList drops events while the count is above zero; they
    // are not queued.
    m_frozenEvents = std::max(0, m_frozenEvents + (freeze ? 1 : -1));
    return S_OK;
}

// --- IOleWindow, IOleInPlaceObject -------------------------------------------------

STDMETHODIMP ControlBase::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_window;
    return m_window != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP ControlBase::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::InPlaceDeactivate() {
    return Guarded([&] {
        // ActivateInPlace also comes here when it fails halfway, so the window, the frame and the
        // document may each be missing.
        if (!m_inPlaceActive) {
            return S_OK;
        }
        // UI deactivation still needs the frame, the document and the in-place site, so it comes
        // first. The active flag falls before the window is destroyed, so that a WM_SETFOCUS
        // during the destruction cannot make the control UI active again.
        UIDeactivate();
        m_inPlaceActive = false;
        DestroyControlWindow();
        // The site leaves the member before it is notified, so a nested call finds nothing to
        // notify or release a second time. The local pointer carries the reference to the Release
        // below.
        IOleInPlaceSite* site = m_inPlaceSite;
        m_inPlaceSite = nullptr;
        if (site != nullptr) {
            site->OnInPlaceDeactivate();
            site->Release();
        }
        ReleaseInPlaceSites();
        return S_OK;
    });
}

STDMETHODIMP ControlBase::UIDeactivate() {
    return Guarded([&] {
        if (!m_uiActive) {
            return S_OK;
        }
        // Cleared before the calls out, so a container that calls UIDeactivate again from one of
        // them gets S_OK at once.
        m_uiActive = false;
        if (m_document != nullptr) {
            m_document->SetActiveObject(nullptr, nullptr);
        }
        if (m_frame != nullptr) {
            m_frame->SetActiveObject(nullptr, nullptr);
        }
        if (m_inPlaceSite != nullptr) {
            m_inPlaceSite->OnUIDeactivate(FALSE);
        }
        return S_OK;
    });
}

STDMETHODIMP ControlBase::SetObjectRects(LPCRECT position, LPCRECT clip) {
    if (position == nullptr) {
        return E_POINTER;
    }
    return Guarded([&] {
        // Recorded even without a window, since Draw and SetControlSize work from these values.
        // The container's size replaces the extent without asking OnSetExtent.
        m_position = *position;
        m_extent = SIZE{position->right - position->left, position->bottom - position->top};
        HWND outermost = m_reflectWindow != nullptr ? m_reflectWindow : m_window;
        if (outermost != nullptr) {
            SetWindowPos(outermost, nullptr, position->left, position->top, m_extent.cx, m_extent.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // A clip rectangle smaller than the position shows only the part of the
            // window inside it.
            RECT visible{};
            if (clip != nullptr && IntersectRect(&visible, position, clip) &&
                !EqualRect(&visible, position)) {
                // A window region is measured from the window's own corner. For position (10,
                // 20)-(110, 120) and clip (0, 0)-(60, 200), the visible part (10, 20)-(60, 120)
                // becomes (0, 0)-(50, 100). The system owns a region once it is set, so it is not
                // deleted here.
                OffsetRect(&visible, -position->left, -position->top);
                SetWindowRgn(outermost, CreateRectRgnIndirect(&visible), TRUE);
            } else {
                // Takes off a region that an earlier, tighter clip may have left.
                SetWindowRgn(outermost, nullptr, TRUE);
            }
        }
        return S_OK;
    });
}

STDMETHODIMP ControlBase::ReactivateAndUndo() {
    return E_NOTIMPL;
}

// --- IOleInPlaceActiveObject ---------------------------------------------------------

STDMETHODIMP ControlBase::TranslateAccelerator(LPMSG message) {
    if (message == nullptr) {
        return E_POINTER;
    }
    if (m_controlSite == nullptr) {
        return S_FALSE;
    }
    // The modifier bits of IOleControlSite::TranslateAccelerator: shift 1, control 2,
    // alt 4.
    DWORD modifiers = 0;
    // GetKeyState sets the high bit for a key that is down, which makes the result negative.
    if (GetKeyState(VK_SHIFT) < 0) {
        modifiers |= 1;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        modifiers |= 2;
    }
    if (GetKeyState(VK_MENU) < 0) {
        modifiers |= 4;
    }
    // Any other answer of the site, failures included, becomes S_FALSE, so that the caller goes on
    // processing the message.
    return m_controlSite->TranslateAccelerator(message, modifiers) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP ControlBase::OnFrameWindowActivate(BOOL) {
    return S_OK;
}

STDMETHODIMP ControlBase::OnDocWindowActivate(BOOL) {
    return S_OK;
}

STDMETHODIMP ControlBase::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

STDMETHODIMP ControlBase::EnableModeless(BOOL) {
    return S_OK;
}

// --- IViewObject2 --------------------------------------------------------------------

STDMETHODIMP ControlBase::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC targetDc, HDC drawDc,
                               LPCRECTL bounds, LPCRECTL windowBounds, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                               ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) {
        return DV_E_DVASPECT;
    }
    if (drawDc == nullptr) {
        return E_INVALIDARG;
    }
    // Without bounds only an active control knows where it is.
    RECT area{};
    if (bounds != nullptr) {
        area = ToRect(*bounds);
    } else if (m_inPlaceActive) {
        area = m_position;
    } else {
        return E_INVALIDARG;
    }
    // OnDraw gets the window rectangle only when drawing into a metafile and the container gave
    // one; otherwise it gets null.
    const bool metafile = GetDeviceCaps(drawDc, TECHNOLOGY) == DT_METAFILE;
    RECT windowArea{};
    if (windowBounds != nullptr) {
        windowArea = ToRect(*windowBounds);
    }
    return Guarded([&] {
        // The hook may change the clipping, the mapping mode or the selected objects; they are put
        // back once it returns. SaveDC answers 0 on failure, and then there is no state to
        // restore.
        const int saved = SaveDC(drawDc);
        const HRESULT result =
            OnDraw(aspect, drawDc, area, metafile && windowBounds != nullptr ? &windowArea : nullptr,
                   targetDc, false);
        if (saved != 0) {
            RestoreDC(drawDc, saved);
        }
        return result;
    });
}

STDMETHODIMP ControlBase::GetColorSet(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** palette) {
    if (palette == nullptr) {
        return E_POINTER;
    }
    *palette = nullptr;
    if (aspect != DVASPECT_CONTENT) {
        return DV_E_DVASPECT;
    }
    // A hook that answers true but leaves the palette null is treated like one that has none:
    // S_FALSE.
    return Guarded([&] { return OnGetColorSet(palette) && *palette != nullptr ? S_OK : S_FALSE; });
}

STDMETHODIMP ControlBase::Freeze(DWORD, LONG, void*, DWORD* freeze) {
    if (freeze != nullptr) {
        *freeze = 0;
    }
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::Unfreeze(DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    // There is one view sink at a time. A new one replaces the old, and null ends the connection.
    Assign(m_viewSink, sink);
    m_viewAspects = aspects;
    m_viewAdviseFlags = flags;
    // ADVF_PRIMEFIRST asks for a first notice right away, without waiting for a change; -1 stands
    // for the whole content.
    if (sink != nullptr && (flags & ADVF_PRIMEFIRST) != 0) {
        sink->OnViewChange(DVASPECT_CONTENT, -1);
    }
    return S_OK;
}

STDMETHODIMP ControlBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    // Each out pointer may be null, so a caller can ask for just the parts it wants. The sink goes
    // out with a reference of the caller's.
    if (aspects != nullptr) {
        *aspects = m_viewAspects;
    }
    if (flags != nullptr) {
        *flags = m_viewAdviseFlags;
    }
    if (sink != nullptr) {
        *sink = m_viewSink;
        if (m_viewSink != nullptr) {
            m_viewSink->AddRef();
        }
    }
    return S_OK;
}

STDMETHODIMP ControlBase::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    // The extent depends on neither the part index nor the target device, so both are ignored.
    return GetExtent(aspect, size);
}

// --- Persistence ---------------------------------------------------------------------

STDMETHODIMP ControlBase::GetClassID(CLSID* classId) {
    if (classId == nullptr) {
        return E_POINTER;
    }
    *classId = ClassId();
    return S_OK;
}

STDMETHODIMP ControlBase::IsDirty() {
    return m_modified ? S_OK : S_FALSE;
}

STDMETHODIMP ControlBase::Load(LPSTREAM stream) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    return Guarded([&] {
        const HRESULT result = LoadFromStream(stream);
        // A failed load leaves the dirty flag as it was. Loading from a storage runs through here
        // too.
        if (SUCCEEDED(result)) {
            m_modified = false;
        }
        return result;
    });
}

STDMETHODIMP ControlBase::Save(LPSTREAM stream, BOOL clearDirty) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    return Guarded([&] {
        const HRESULT result = SaveToStream(stream);
        if (SUCCEEDED(result) && clearDirty) {
            m_modified = false;
        }
        return result;
    });
}

STDMETHODIMP ControlBase::GetSizeMax(ULARGE_INTEGER* size) {
    if (size != nullptr) {
        size->QuadPart = 0;
    }
    return E_NOTIMPL;
}

STDMETHODIMP ControlBase::InitNew() {
    return Guarded([&] {
        // A fresh state has nothing to save, so it starts out not modified. When the hook refuses,
        // the flag keeps its value.
        if (!OnResetState()) {
            return E_FAIL;
        }
        m_modified = false;
        return S_OK;
    });
}

STDMETHODIMP ControlBase::InitNew(IStorage* storage) {
    if (storage == nullptr) {
        return E_POINTER;
    }
    const HRESULT result = InitNew();
    // The storage is held only after the reset succeeded, so a failure leaves the earlier one in
    // place.
    if (SUCCEEDED(result)) {
        Assign(m_storage, storage);
    }
    return result;
}

STDMETHODIMP ControlBase::Load(IStorage* storage) {
    if (storage == nullptr) {
        return E_POINTER;
    }
    IStream* stream = nullptr;
    // A storage without the state stream is an error, handed on as OpenStream reports it. Streams
    // inside a storage have to be opened with exclusive sharing.
    HRESULT result =
        storage->OpenStream(kControlStateStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(result)) {
        return result;
    }
    // Load runs its hook through Guarded, so an exception cannot skip the Release that follows.
    result = Load(stream);
    stream->Release();
    if (SUCCEEDED(result)) {
        Assign(m_storage, storage);
    }
    return result;
}

STDMETHODIMP ControlBase::Save(IStorage* storage, BOOL sameAsLoad) {
    if (storage == nullptr) {
        return E_POINTER;
    }
    IStream* stream = nullptr;
    // STGM_CREATE replaces the stream that an earlier save left under the same name.
    HRESULT result = storage->CreateStream(kControlStateStreamName,
                                           STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(result)) {
        return result;
    }
    // A save into the control's own storage is final; one into another storage (a
    // copy) leaves the control as dirty as it was.
    result = Save(stream, FALSE);
    stream->Release();
    if (SUCCEEDED(result) && sameAsLoad) {
        m_modified = false;
    }
    return result;
}

STDMETHODIMP ControlBase::SaveCompleted(IStorage* storage) {
    // Null leaves the storage held so far in use. After HandsOffStorage nothing is held until a
    // storage arrives here or through a load.
    if (storage != nullptr) {
        Assign(m_storage, storage);
    }
    return S_OK;
}

STDMETHODIMP ControlBase::HandsOffStorage() {
    // The container needs the control's reference on its storage gone. No stream is open either,
    // since the storage forms of Load and Save release theirs before they return.
    ReleaseAndClear(m_storage);
    return S_OK;
}

STDMETHODIMP ControlBase::Load(IPropertyBag* bag, IErrorLog* log) {
    if (bag == nullptr) {
        return E_POINTER;
    }
    return Guarded([&] {
        const HRESULT result = LoadFromPropertyBag(bag, log);
        if (SUCCEEDED(result)) {
            m_modified = false;
        }
        return result;
    });
}

STDMETHODIMP ControlBase::Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) {
    if (bag == nullptr) {
        return E_POINTER;
    }
    return Guarded([&] {
        const HRESULT result = SaveToPropertyBag(bag, saveAll);
        if (SUCCEEDED(result) && clearDirty) {
            m_modified = false;
        }
        return result;
    });
}

// --- Connection points, pages, class information -----------------------------------------

STDMETHODIMP ControlBase::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points == nullptr) {
        return E_POINTER;
    }
    IConnectionPoint* const all[] = {&m_eventsPoint, &m_propertyNotifyPoint};
    // The events point stands first in the array, so a class without events is served by starting
    // one element later: the count is 1, and all + 1 leads to the property notification point
    // alone.
    const size_t count = EventsInterface() != nullptr ? 2 : 1;
    *points = NewConnectionPointEnumerator(static_cast<IConnectionPointContainer*>(this),
                                           count == 2 ? all : all + 1, count);
    return *points != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ControlBase::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (point == nullptr) {
        return E_POINTER;
    }
    *point = nullptr;
    // The id is compared with the description's, not with the point's own, so a control without
    // events does not hand out its events point for IID_NULL.
    if (EventsInterface() != nullptr && iid == *EventsInterface()) {
        *point = &m_eventsPoint;
    } else if (iid == IID_IPropertyNotifySink) {
        *point = &m_propertyNotifyPoint;
    } else {
        return CONNECT_E_NOCONNECTION;
    }
    (*point)->AddRef();
    return S_OK;
}

STDMETHODIMP ControlBase::GetPages(CAUUID* pages) {
    if (pages == nullptr) {
        return E_POINTER;
    }
    // Set before anything can fail, so the caller finds a valid, empty answer in each case. A
    // control without pages succeeds with zero elements.
    pages->cElems = 0;
    pages->pElems = nullptr;
    if (m_pages.empty()) {
        return S_OK;
    }
    // The caller frees the array with CoTaskMemFree, so it has to come from the matching
    // allocator.
    auto* ids = static_cast<GUID*>(CoTaskMemAlloc(m_pages.size() * sizeof(GUID)));
    if (ids == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::copy(m_pages.begin(), m_pages.end(), ids);
    pages->cElems = static_cast<ULONG>(m_pages.size());
    pages->pElems = ids;
    return S_OK;
}

STDMETHODIMP ControlBase::GetClassInfo(ITypeInfo** info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    return LoadServerTypeInfo(ClassId(), info);
}

STDMETHODIMP ControlBase::GetGUID(DWORD kind, GUID* guid) {
    if (guid == nullptr) {
        return E_POINTER;
    }
    *guid = GUID_NULL;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        return E_INVALIDARG;
    }
    // The kind is valid but the class has no events interface, which is kept apart from the
    // E_INVALIDARG of an unknown kind.
    if (EventsInterface() == nullptr) {
        return E_UNEXPECTED;
    }
    *guid = *EventsInterface();
    return S_OK;
}

// --- In-place activation -------------------------------------------------------------

HRESULT ControlBase::ActivateInPlace(bool uiActivate, IOleClientSite* activeSite, HWND, LPCRECT) {
    // An active control skips this whole block, so a repeated verb only shows the window and, if
    // asked, goes on to UI activation.
    if (!m_inPlaceActive) {
        // The site passed with the verb wins over the stored client site, which only fills in for
        // null.
        IOleClientSite* site = activeSite != nullptr ? activeSite : m_clientSite;
        if (site == nullptr) {
            return E_UNEXPECTED;
        }
        IOleInPlaceSite* inPlaceSite = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite)))) {
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        }
        // Compared with S_OK because a site refuses with S_FALSE, which a FAILED test would let
        // pass. The code returned is itself a success code: the verb is known but cannot run now.
        if (inPlaceSite->CanInPlaceActivate() != S_OK) {
            inPlaceSite->Release();
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        }
        // The member takes over the reference from QueryInterface; this function must not release
        // it from here on.
        m_inPlaceSite = inPlaceSite;
        IOleInPlaceSiteEx* siteEx = nullptr;
        if (SUCCEEDED(
                inPlaceSite->QueryInterface(IID_IOleInPlaceSiteEx, reinterpret_cast<void**>(&siteEx)))) {
            BOOL noRedraw = FALSE;
            siteEx->OnInPlaceActivateEx(&noRedraw, 0);
            siteEx->Release();
        } else {
            inPlaceSite->OnInPlaceActivate();
        }
        // Set before the steps that can fail, because InPlaceDeactivate does nothing while the
        // flag is false. On the failures below it then notifies the site, destroys the windows and
        // releases the frame and the document.
        m_inPlaceActive = true;

        HWND containerWindow = nullptr;
        RECT position{};
        RECT clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof(frameInfo);
        if (FAILED(inPlaceSite->GetWindow(&containerWindow)) ||
            FAILED(inPlaceSite->GetWindowContext(&m_frame, &m_document, &position, &clip, &frameInfo))) {
            InPlaceDeactivate();
            return E_FAIL;
        }
        // 0 means not detected yet. A nonzero answer is kept for later activations.
        if (m_hostType == 0) {
            HWND frameWindow = nullptr;
            if (m_frame != nullptr) {
                m_frame->GetWindow(&frameWindow);
            }
            m_hostType = DetectHostType(frameWindow);
        }
        // With an extent of 100 by 50, a container rectangle of (10, 20)-(300, 200) becomes (10,
        // 20)-(110, 70).
        if (!AdoptsPositionAtActivation()) {
            // The control keeps its own extent; the container's rectangle only places it.
            position.right = position.left + m_extent.cx;
            position.bottom = position.top + m_extent.cy;
        }
        // A parked window is not replaced: CreateControlWindow moves it to the container, along
        // with whatever state it holds.
        if (m_window == nullptr || IsParkedWindow(m_window)) {
            if (!CreateControlWindow(containerWindow, position)) {
                InPlaceDeactivate();
                return E_FAIL;
            }
        }
        // Records the position and the extent, and clips the window only when the container's
        // rectangle was adopted.
        SetObjectRects(&position, AdoptsPositionAtActivation() ? &clip : nullptr);
    }
    // An active control that the container hid shows again.
    HWND outermost = m_reflectWindow != nullptr ? m_reflectWindow : m_window;
    // SW_SHOWNA shows the window without activating it; the focus is left to UIActivate.
    if (outermost != nullptr && !IsWindowVisible(outermost)) {
        ShowWindow(outermost, SW_SHOWNA);
    }
    return uiActivate ? UIActivate() : S_OK;
}

HRESULT ControlBase::UIActivate() {
    if (m_uiActive || m_inPlaceSite == nullptr) {
        return S_OK;
    }
    // Set before the calls out and before the focus moves. SetFocus sends WM_SETFOCUS, and
    // HandleMessage would otherwise call UIActivate again and notify the container twice.
    m_uiActive = true;
    m_inPlaceSite->OnUIActivate();
    if (m_frame != nullptr) {
        m_frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
    }
    if (m_document != nullptr) {
        m_document->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
    }
    // Focus that is already on the control or on a window inside it stays there, so that UI
    // activation does not pull it away from a child.
    if (m_window != nullptr && GetFocus() != m_window && !IsChild(m_window, GetFocus())) {
        ::SetFocus(m_window);
    }
    return S_OK;
}

HWND ControlBase::ControlParentFor(HWND containerWindow, const RECT& position) {
    // A reflect window goes between the container and the control only when the control needs its
    // parent to send messages back and the container does not say, through its ambient property,
    // that it does so itself.
    if (!NeedsMessageReflection()) {
        return containerWindow;
    }
    VARIANT reflects;
    if (GetAmbientProperty(DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, reflects) &&
        reflects.boolVal != VARIANT_FALSE) {
        return containerWindow;
    }
    if (m_reflectWindow == nullptr) {
        m_reflectWindow = CreateReflectWindow(containerWindow, position);
    } else {
        // The reflect window of an earlier placement is moved to the new container window.
        SetParent(m_reflectWindow, containerWindow);
    }
    // Without a reflect window the control still gets a parent, the container's own window.
    return m_reflectWindow != nullptr ? m_reflectWindow : containerWindow;
}

bool ControlBase::CreateControlWindow(HWND containerWindow, const RECT& position) {
    // A null containerWindow asks for a parked window, which waits under the parking window until
    // an activation moves it.
    HWND parent =
        containerWindow != nullptr ? ControlParentFor(containerWindow, position) : GetParkingWindow();
    if (parent == nullptr) {
        return false;
    }
    // Inside a reflect window the control fills it; elsewhere it sits at its position.
    const RECT place = parent == m_reflectWindow
                           ? RECT{0, 0, position.right - position.left, position.bottom - position.top}
                           : position;
    if (m_window != nullptr) {
        // A parked window moves to the container.
        SetParent(m_window, parent);
        SetWindowPos(m_window, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Comes after the move, since only then can the parking window have lost its last child.
        ReleaseParkingWindowIfEmpty();
        return true;
    }
    const char* className = RegisterWindowClass();
    if (className == nullptr) {
        return false;
    }
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    PreCreateWindowStyle(style, exStyle);
    // A parked window is created hidden; the move to the container shows it through
    // SWP_SHOWWINDOW.
    if (containerWindow != nullptr) {
        style |= WS_VISIBLE;
    }
    // this travels as the creation parameter, and FrameworkWindowProc casts it back from void* to
    // ControlBase*, so a pointer of exactly that type has to be passed.
    HWND window =
        CreateWindowExA(exStyle, className, "", style, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, parent, nullptr, ServerModule(), this);
    // FrameworkWindowProc sets m_window, not this function. The comparison therefore also fails
    // when the window's class does not use that procedure.
    return window != nullptr && window == m_window;
}

HWND ControlBase::CreateParkedWindow() {
    if (m_window != nullptr) {
        return m_window;
    }
    // Creation runs hooks that may throw; the caller gets null instead of an exception. An
    // existing window, parked or not, was already returned above.
    try {
        const RECT place{0, 0, m_extent.cx, m_extent.cy};
        return CreateControlWindow(nullptr, place) ? m_window : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void ControlBase::DestroyControlWindow() {
    // The control's window goes before the reflect window that may be its parent. Both members end
    // up null, so the next activation creates the windows anew.
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
    m_window = nullptr;
    if (m_reflectWindow != nullptr) {
        DestroyWindow(m_reflectWindow);
        m_reflectWindow = nullptr;
    }
}

void ControlBase::ReleaseInPlaceSites() {
    ReleaseAndClear(m_frame);
    ReleaseAndClear(m_document);
    ReleaseAndClear(m_inPlaceSite);
}

void ControlBase::ReleaseSites() {
    ReleaseAndClear(m_controlSite);
    ReleaseAndClear(m_clientSite);
}

// --- The control window --------------------------------------------------------------

LRESULT CALLBACK ControlBase::FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the creation parameter; those sent before it, such as
    // WM_GETMINMAXINFO, find no control and go to DefWindowProcA. m_window is set here so that
    // handlers running inside CreateWindowExA can already use it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* control = static_cast<ControlBase*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        if (control != nullptr) {
            control->m_window = window;
        }
    }
    auto* control = reinterpret_cast<ControlBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (control == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // A sink of an event the message raises may release the control's last
    // reference: the control stays until its handler has returned.
    control->AddRef();
    // For WM_NCCREATE, the 0 that follows an exception also makes the window's creation fail.
    LRESULT result = 0;
    try {
        result = control->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // A handler's failure must not unwind into the system's frames.
        result = 0;
    }
    // The last message of a window: once the handler has seen it, window and control forget each
    // other. The comparison leaves m_window alone when it already names another window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (control->m_window == window) {
            control->m_window = nullptr;
        }
    }
    // This may delete the control, so nothing of it is touched afterwards; the result is a local.
    control->Release();
    return result;
}

LRESULT ControlBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        // Focus that reaches an active control, by a click for example, makes it UI active. The
        // test of m_uiActive ends the round trip through UIActivate's own SetFocus.
        if (m_inPlaceActive && !m_uiActive) {
            UIActivate();
        }
        if (m_controlSite != nullptr) {
            m_controlSite->OnFocus(TRUE);
        }
        break;
    case WM_KILLFOCUS:
        if (m_controlSite != nullptr) {
            m_controlSite->OnFocus(FALSE);
        }
        break;
    default:
        break;
    }
    // Focus messages are only observed above; the control's own procedure gets them as well.
    return WindowProc(message, wParam, lParam);
}

// --- Services ------------------------------------------------------------------------

bool ControlBase::SetControlSize(int width, int height) {
    const SIZE size{width, height};
    // A negative size, or one the hook refuses, changes nothing.
    if (width < 0 || height < 0 || !OnSetExtent(size)) {
        return false;
    }
    m_extent = size;
    if (m_inPlaceActive && m_inPlaceSite != nullptr) {
        // The container has the last word: it is told the wanted rectangle and is expected to
        // answer with SetObjectRects, which moves the window and updates m_position. At (10, 20),
        // a size of 100 by 50 asks for (10, 20)-(110, 70).
        RECT position = m_position;
        position.right = position.left + width;
        position.bottom = position.top + height;
        m_inPlaceSite->OnPosRectChange(&position);
    }
    InvalidateControl();
    return true;
}

bool ControlBase::GetAmbientProperty(DISPID dispid, VARTYPE type, VARIANT& value) const {
    // Initialised first, so that value is an empty variant on the early returns.
    VariantInit(&value);
    if (m_clientSite == nullptr) {
        return false;
    }
    IDispatch* ambient = nullptr;
    if (FAILED(m_clientSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) ||
        ambient == nullptr) {
        return false;
    }
    DISPPARAMS none{};
    VARIANT answer;
    VariantInit(&answer);
    HRESULT result = ambient->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                     &answer, nullptr, nullptr);
    ambient->Release();
    // Containers may answer in a type of their own, such as a number for a truth value, so the
    // answer is converted to the one the caller reads. After true the caller owns value, including
    // a string in it.
    if (SUCCEEDED(result)) {
        result = VariantChangeType(&value, &answer, 0, type);
    }
    VariantClear(&answer);
    return SUCCEEDED(result);
}

bool ControlBase::AmbientUserMode() const {
    VARIANT value;
    // No answer counts as user mode, so the control runs in a container without ambient
    // properties. The site is asked on each call.
    return !GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, value) || value.boolVal != VARIANT_FALSE;
}

BSTR ControlBase::AmbientDisplayName() const {
    VARIANT value;
    // The caller owns the string and frees it with SysFreeString.
    return GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, value) ? value.bstrVal : nullptr;
}

bool ControlBase::IsInDesignMode() {
    if (m_designModeKnown) {
        return m_designMode;
    }
    VARIANT value;
    // A missing answer is not cached, so the site is asked again next time; until it answers, the
    // control counts as running.
    if (!GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, value)) {
        return false;
    }
    m_designMode = value.boolVal == VARIANT_FALSE;
    m_designModeKnown = true;
    return m_designMode;
}

void ControlBase::FireEvent(const EVENTINFO& event, ...) {
    va_list arguments;
    va_start(arguments, event);
    FireEventList(event, arguments);
    va_end(arguments);
}

void ControlBase::FireEventList(const EVENTINFO& event, va_list arguments) {
    // A negative count has to stop here, because the cast below would turn it into a huge size.
    if (m_frozenEvents > 0 || !m_eventsPoint.HasSinks() || event.parameterCount < 0) {
        return;
    }
    // DISPPARAMS takes the arguments last first.
    std::vector<VARIANTARG> values(static_cast<size_t>(event.parameterCount));
    // The caller's list is left where it was; only the copy advances. TakeEventArgument gets it by
    // reference, so that each call goes on where the last one stopped.
    va_list walk;
    va_copy(walk, arguments);
    for (int index = 0; index < event.parameterCount; ++index) {
        // With three parameters the first goes to values[2] and the last to values[0]. One type
        // that cannot be passed drops the whole event.
        if (!TakeEventArgument(event.parameterTypes[index], walk, values[values.size() - 1 - index])) {
            va_end(walk);
            return;
        }
    }
    va_end(walk);
    // No argument is named. The variants only borrow their contents, so the vector goes away
    // without a VariantClear.
    DISPPARAMS parameters{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    InvokeSinks(m_eventsPoint, event.dispid, parameters);
}

void ControlBase::InvokeSinks(ConnectionPoint& point, DISPID dispid, DISPPARAMS& parameters) {
    // The snapshot is not checked again during the walk, so a sink that an earlier one disconnects
    // still gets this event.
    std::vector<IUnknown*> sinks = point.SnapshotSinks();
    for (IUnknown* sink : sinks) {
        // What a sink answers does not change the event: every sink gets it.
        VARIANT ignored;
        VariantInit(&ignored);
        // The cast holds because Advise stored the pointer that the sink answered for the point's
        // own interface, here a dispinterface.
        static_cast<IDispatch*>(sink)->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                              &parameters, &ignored, nullptr, nullptr);
        VariantClear(&ignored);
    }
    ConnectionPoint::ReleaseSinks(sinks);
}

void ControlBase::NotifyPropertyChanged(DISPID dispid) {
    std::vector<IUnknown*> sinks = m_propertyNotifyPoint.SnapshotSinks();
    for (IUnknown* sink : sinks) {
        static_cast<IPropertyNotifySink*>(sink)->OnChanged(dispid);
    }
    ConnectionPoint::ReleaseSinks(sinks);
}

bool ControlBase::RequestPropertyEdit(DISPID dispid) {
    std::vector<IUnknown*> sinks = m_propertyNotifyPoint.SnapshotSinks();
    bool allowed = true;
    for (IUnknown* sink : sinks) {
        // Only S_FALSE is a veto; failure codes let the change go ahead. The first veto ends the
        // asking, and the whole snapshot is still released after the loop.
        if (static_cast<IPropertyNotifySink*>(sink)->OnRequestEdit(dispid) == S_FALSE) {
            allowed = false;
            break;
        }
    }
    ConnectionPoint::ReleaseSinks(sinks);
    return allowed;
}

void ControlBase::InvalidateControl(const RECT* rect, bool erase) {
    // With a window, the system collects the area and sends WM_PAINT later. Without one the
    // container draws the control through Draw, so its view sink is told instead; rect is not used
    // then, and the notice covers the whole content.
    if (m_window != nullptr) {
        InvalidateRect(m_window, rect, erase ? TRUE : FALSE);
        return;
    }
    if (m_viewSink != nullptr) {
        m_viewSink->OnViewChange(DVASPECT_CONTENT, -1);
    }
}

void ControlBase::SetControlFocus() {
    // UIActivate leaves the focus on a child that has it; the SetFocus below then brings it to the
    // control's own window.
    if (m_inPlaceActive) {
        UIActivate();
    }
    if (m_window != nullptr) {
        ::SetFocus(m_window);
    }
}

HRESULT ControlBase::ShowPropertyFrame(HWND owner) {
    if (m_pages.empty()) {
        return OLEOBJ_S_CANNOT_DOVERB_NOW;
    }
    // OleCreatePropertyFrame takes a pointer to ids that are not const, while m_pages holds const
    // ones, hence the copy.
    std::vector<CLSID> pages(m_pages.begin(), m_pages.end());
    const ObjectDescription* description = Description();
    std::wstring caption;
    if (description != nullptr && description->name != nullptr) {
        // Each char becomes one wchar_t, so the name is expected to be ASCII.
        caption.assign(description->name, description->name + std::strlen(description->name));
    }
    // The pages get the controlling unknown, so for an aggregated control they work with the outer
    // object.
    IUnknown* objects[] = {ControllingUnknown()};
    PreModalDialog();
    const HRESULT result = OleCreatePropertyFrame(owner != nullptr ? owner : m_window, 0, 0, caption.c_str(),
                                                  1, objects, static_cast<ULONG>(pages.size()), pages.data(),
                                                  LOCALE_USER_DEFAULT, 0, nullptr);
    PostModalDialog();
    return result;
}

void ControlBase::PreModalDialog() {
    // Dialogs may nest: only the step from 0 to 1 disables the frame's modeless windows, and only
    // the step back to 0 enables them. Two nested dialogs make one call each way.
    if (m_modalDepth++ == 0 && m_frame != nullptr) {
        m_frame->EnableModeless(FALSE);
    }
}

void ControlBase::PostModalDialog() {
    // A call without its PreModalDialog must not take the depth below zero.
    if (m_modalDepth == 0) {
        return;
    }
    if (--m_modalDepth == 0 && m_frame != nullptr) {
        m_frame->EnableModeless(TRUE);
    }
}

// --- Hooks of the base -----------------------------------------------------------------

HRESULT ControlBase::LoadFromStream(IStream*) {
    // The base has no state to read. Its success still makes Load mark the control as not
    // modified.
    return S_OK;
}

HRESULT ControlBase::SaveToStream(IStream*) {
    return S_OK;
}

HRESULT ControlBase::LoadFromPropertyBag(IPropertyBag*, IErrorLog*) {
    return S_OK;
}

HRESULT ControlBase::SaveToPropertyBag(IPropertyBag*, BOOL) {
    return S_OK;
}

HRESULT ControlBase::OnDraw(DWORD, HDC dc, const RECT& bounds, const RECT*, HDC, bool) {
    // GetSysColorBrush lends a brush of the system, so it is not deleted.
    FillRect(dc, &bounds, GetSysColorBrush(COLOR_WINDOW));
    return S_OK;
}

LRESULT ControlBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The ANSI form matches the class and the window, which are made with RegisterClassA and
    // CreateWindowExA.
    return DefWindowProcA(m_window, message, wParam, lParam);
}

const char* ControlBase::RegisterWindowClass() {
    const ObjectDescription* description = Description();
    const char* name = description != nullptr && description->control != nullptr &&
                               description->control->windowClass != nullptr
                           ? description->control->windowClass
                           : kDefaultControlWindowClass;
    WNDCLASSA existing{};
    // Controls with the same class name share one registration, and registering the name a second
    // time would fail.
    if (::GetClassInfoA(ServerModule(), name, &existing)) {
        return name;
    }
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The class has to use this procedure, because it ties each window to its control and sets
    // m_window.
    windowClass.lpfnWndProc = FrameworkWindowProc;
    windowClass.hInstance = ServerModule();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // By Win32 convention, a system colour index plus one takes the place of a brush handle.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 ? name : nullptr;
}

void ControlBase::OnAmbientPropertyChanged(DISPID) {}

void ControlBase::PreCreateWindowStyle(DWORD&, DWORD&) {}

HRESULT ControlBase::OnCustomVerb(LONG, HWND) {
    // A success code that tells the container the verb number is not known.
    return OLEOBJ_S_INVALIDVERB;
}

bool ControlBase::OnGetColorSet(LOGPALETTE**) {
    return false;
}

bool ControlBase::OnResetState() {
    return true;
}

bool ControlBase::OnSetExtent(const SIZE&) {
    // Accepts any size. A derived control that returns false makes SetExtent answer E_FAIL and
    // SetControlSize return false.
    return true;
}

int ControlBase::DetectHostType(HWND) {
    // Must not be 0, which ActivateInPlace takes as not detected and would ask again at each
    // activation.
    return 1;
}
