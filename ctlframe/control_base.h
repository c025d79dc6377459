//===- ctlframe/control_base.h - The base of an ActiveX control -*- C++ -*-===//
//
// ControlBase is everything a control needs from its container's side: the OLE
// embedding (IOleObject), the control protocol (IOleControl), windowed in-place
// activation with the control's own child window, drawing into any device context
// (IViewObject2), the three kinds of persistence, the events and property-change
// connection points, the property pages and the class information. A control derives
// from it and fills in the hooks below; it never sees the container's interfaces.
//
// The control's COM identity (aggregation, the module's live-object count) is the
// framework's ComObject; the object-table row gives its class id, its events
// interface, its window class and its OLEMISC flags. Its IDispatch is that of a
// separate automation object (usually a member of the control, aggregated with the
// control's controlling unknown as its outer object), so that one automation class can
// serve the control and objects without a window alike.
//
// Everything runs on the thread of the container's user interface. Every entry point
// from the container catches what its hooks throw and answers a code.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"
#include "ctlframe/connection_point.h"
#include "ctlframe/object_table.h"

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <cstdarg>
#include <span>

/// The description of one event for FireEvent: its DISPID and the types of its
/// parameters, in the order of the event's declaration. A by-reference parameter
/// has VT_BYREF in its type and is passed as a pointer.
struct EVENTINFO {
    DISPID dispid;
    int parameterCount;
    const VARTYPE* parameterTypes;
};

/// The stream of a control's state inside a storage (IPersistStorage).
inline constexpr wchar_t kControlStateStreamName[] = L"Contents";

/// The base of a windowed ActiveX control.
///
/// Invariants: the control window exists only while the control is active in place
/// or parked (m_window is cleared when the window goes); in-place activity holds the
/// container's in-place site, frame and document window, and UI activity implies
/// in-place activity. The extent is in pixels; HIMETRIC appears only at the
/// container's interfaces.
class ControlBase : public ComObject<IOleObject, IOleControl, IOleInPlaceObject, IOleInPlaceActiveObject,
                                     IViewObject2, IPersistStreamInit, IPersistStorage, IPersistPropertyBag,
                                     IConnectionPointContainer, ISpecifyPropertyPages, IProvideClassInfo2> {
public:
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT position) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override;
    STDMETHODIMP IsUpToDate() override;
    STDMETHODIMP GetUserClassID(CLSID* classId) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* userType) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP Unadvise(DWORD connection) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advises) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG* message) override;
    STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

    // IOleWindow (through IOleInPlaceObject and IOleInPlaceActiveObject)
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;

    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override;

    // IOleInPlaceActiveObject
    /// The framework's translation: offers the key to the container's control site;
    /// S_FALSE when nobody took it.
    STDMETHODIMP TranslateAccelerator(LPMSG message) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                      HDC drawDc, LPCRECTL bounds, LPCRECTL windowBounds,
                      BOOL(STDMETHODCALLTYPE* keepOn)(ULONG_PTR), ULONG_PTR keepOnArgument) override;
    STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                             LOGPALETTE** palette) override;
    STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
    STDMETHODIMP Unfreeze(DWORD freeze) override;
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

    // IPersist (through the three persistence interfaces)
    STDMETHODIMP GetClassID(CLSID* classId) override;

    // IPersistStreamInit
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPSTREAM stream) override;
    STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;

    // IPersistStorage
    STDMETHODIMP InitNew(IStorage* storage) override;
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    STDMETHODIMP SaveCompleted(IStorage* storage) override;
    STDMETHODIMP HandsOffStorage() override;

    // IPersistPropertyBag
    STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
    STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    /// The framework's window procedure: the one a control's window class names.
    static LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // --- Services for the control ----------------------------------------------------
    HWND GetControlWindow() const { return m_window; }
    /// The control's extent in pixels.
    SIZE GetControlSize() const { return m_extent; }
    /// Adopts an extent (pixels) after the extent hook accepted it and tells the
    /// container; false when the hook refused it.
    bool SetControlSize(int width, int height);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsInPlaceActive() const { return m_inPlaceActive; }
    bool IsUIActive() const { return m_uiActive; }
    /// The host code the control detected at its first in-place activation (0 before).
    int HostType() const { return m_hostType; }

    /// An ambient property of the container, converted to `type`; false when the
    /// container has none or it does not convert. `value` is cleared first.
    bool GetAmbientProperty(DISPID dispid, VARTYPE type, VARIANT& value) const;
    /// The ambient UserMode; true (run mode) when the container does not answer.
    bool AmbientUserMode() const;
    /// The ambient DisplayName as a new BSTR (caller frees); null when not answered.
    BSTR AmbientDisplayName() const;
    /// True while the container is in design mode (ambient UserMode FALSE). The answer
    /// is kept once the container gave one; without an answer the container counts as
    /// in run mode and is asked again next time.
    bool IsInDesignMode();

    /// Fires an event at every sink of the events interface. The arguments follow in
    /// the order of the description: VT_I2 and VT_BOOL as int, VT_I4 as long, VT_R8 as
    /// double, VT_BSTR as BSTR, VT_DISPATCH as IDispatch*, by-reference types as
    /// pointers. Frozen events (FreezeEvents) are dropped.
    void FireEvent(const EVENTINFO& event, ...);
    void FireEventList(const EVENTINFO& event, va_list arguments);
    /// Tells the property-change sinks that a property changed.
    void NotifyPropertyChanged(DISPID dispid);
    /// Asks the property-change sinks whether a property may change; false when one
    /// of them refuses.
    bool RequestPropertyEdit(DISPID dispid);

    /// Repaints the whole control (rect null) or a rectangle of it: through its window
    /// when it has one, else by telling the container's view advise sink that the
    /// picture changed.
    void InvalidateControl(const RECT* rect = nullptr, bool erase = true);
    /// Gives the control the keyboard focus: UI-activates it through its site.
    void SetControlFocus();
    /// Tell the container that a modal dialog of the control starts and ends, so that
    /// it disables its own modeless windows meanwhile. Calls nest.
    void PreModalDialog();
    void PostModalDialog();
    /// Shows the control's property pages in the system's property frame, modal to
    /// `owner` (null: the control window), the container told of the modal dialog.
    HRESULT ShowPropertyFrame(HWND owner);
    /// Makes the control's window before the container places it: in the parking
    /// window, hidden; the next in-place activation moves it to the container.
    HWND CreateParkedWindow();

protected:
    /// `outer` is the aggregating object or null; `row` is the class's object-table
    /// row (a control row); `dispatch` answers IDispatch and the row's interface and
    /// must count its references on this object's controlling unknown; `pages` are
    /// the class ids of the control's property pages in the order shown (the array
    /// must outlive the control).
    ControlBase(IUnknown* outer, int row, IDispatch* dispatch, std::span<const CLSID> pages = {});
    ~ControlBase() override;

    /// The interfaces of this base, IDispatch and the row's interface; a control
    /// answers its own and asks this for the rest.
    void* FindInterface(REFIID iid) override;

    // --- Hooks a control fills in, in this order ---------------------------------------
    /// Reads the control's state from a stream; the base reads nothing.
    virtual HRESULT LoadFromStream(IStream* stream);
    /// Writes the control's state to a stream; the base writes nothing.
    virtual HRESULT SaveToStream(IStream* stream);
    virtual HRESULT LoadFromPropertyBag(IPropertyBag* bag, IErrorLog* log);
    virtual HRESULT SaveToPropertyBag(IPropertyBag* bag, BOOL saveAll);
    /// Draws the control into `dc`: the bounds and window bounds as the container gave
    /// them (window bounds for a metafile), `attributeDc` the target device's context
    /// or null. The base fills the bounds with the window colour.
    virtual HRESULT OnDraw(DWORD aspect, HDC dc, const RECT& bounds, const RECT* windowBounds,
                           HDC attributeDc, bool optimize);
    /// The control window's messages after the framework's own handling; the base
    /// passes them to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Registers the control's window class (with FrameworkWindowProc) and returns
    /// its name, null on failure; the base registers the class the row names (or a
    /// plain class of its own) with CS_DBLCLKS, the arrow and the window colour.
    virtual const char* RegisterWindowClass();
    /// An ambient property changed (DISPID_UNKNOWN: any of them).
    virtual void OnAmbientPropertyChanged(DISPID dispid);
    /// May change the styles of the control window before it is made.
    virtual void PreCreateWindowStyle(DWORD& style, DWORD& exStyle);
    /// A verb above 0; the base answers OLEOBJ_S_INVALIDVERB.
    virtual HRESULT OnCustomVerb(LONG verb, HWND parent);
    /// A task-allocated palette of the control's colours into `palette`; false (and no
    /// palette) when it has none, as the base has.
    virtual bool OnGetColorSet(LOGPALETTE** palette);
    /// Sets the control to the state of a new object; false fails InitNew.
    virtual bool OnResetState();
    /// The container proposes an extent (pixels); false refuses it.
    virtual bool OnSetExtent(const SIZE& size);
    /// The host code for the module owning the in-place frame's window; the base
    /// knows none (1).
    virtual int DetectHostType(HWND frameWindow);
    /// Whether the position rectangle the container gives at activation becomes the
    /// extent (the base: yes).
    virtual bool AdoptsPositionAtActivation() const { return true; }
    /// Whether the control window is a subclassed system control that needs the
    /// container's parent notifications reflected (the base: no).
    virtual bool NeedsMessageReflection() const { return false; }

    int RowIndex() const { return m_row; }
    /// Names the object that answers IDispatch, for a control whose dispatch object
    /// is a member made after this base.
    void SetDispatchObject(IDispatch* dispatch) { m_dispatch = dispatch; }

private:
    HRESULT ActivateInPlace(bool uiActivate, IOleClientSite* activeSite, HWND parent, LPCRECT position);
    HRESULT UIActivate();
    bool CreateControlWindow(HWND parent, const RECT& position);
    void DestroyControlWindow();
    void ReleaseSites();
    void ReleaseInPlaceSites();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND ControlParentFor(HWND containerWindow, const RECT& position);
    void InvokeSinks(ConnectionPoint& point, DISPID dispid, DISPPARAMS& parameters);

    const ObjectDescription* Description() const;
    REFCLSID ClassId() const;
    const IID* EventsInterface() const;

    const int m_row;
    IDispatch* m_dispatch;
    const std::span<const CLSID> m_pages;
    ConnectionPoint m_eventsPoint;
    ConnectionPoint m_propertyNotifyPoint;

    IOleClientSite* m_clientSite = nullptr;
    IOleControlSite* m_controlSite = nullptr;
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    IOleInPlaceFrame* m_frame = nullptr;
    IOleInPlaceUIWindow* m_document = nullptr;
    IOleAdviseHolder* m_adviseHolder = nullptr;
    IAdviseSink* m_viewSink = nullptr;
    DWORD m_viewAspects = 0;
    DWORD m_viewAdviseFlags = 0;
    IStorage* m_storage = nullptr;

    HWND m_window = nullptr;
    HWND m_reflectWindow = nullptr;
    SIZE m_extent{100, 50};
    RECT m_position{};
    bool m_inPlaceActive = false;
    bool m_uiActive = false;
    bool m_modified = false;
    bool m_designModeKnown = false;
    bool m_designMode = false;
    int m_hostType = 0;
    int m_frozenEvents = 0;
    int m_modalDepth = 0;
};

/// Pixels of the screen to HIMETRIC and back (at the screen's logical resolution).
SIZEL PixelsToHimetric(const SIZE& pixels);
SIZE HimetricToPixels(const SIZEL& himetric);
