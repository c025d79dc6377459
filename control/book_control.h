//===- control/book_control.h - The spreadsheet control ZtBook -----*- C++ -*-===//
//
// ZtBook is the control a host places on its form: the framework's control base with
// one sheet view of its own, shown in the control window (the view's window is the
// control window) and drawn through the view's drawing for hosts when the container
// draws the control itself. Its IDispatch is the embedded IZtBook part.
//
// The view's reports become events through the event source (control/book_events.h).
// The persisted state and the designer arrive with their own parts of the module;
// until then their hooks are the seams named below.
//
//===----------------------------------------------------------------------===//
#pragma once

#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/automation_dispatch.h"
#include "control/book_events.h"
#include "control/object_safety.h"
#include "control/persisted_state.h"
#include "control/safe_automation_object.h"
#include "ctlframe/com_boundary.h"
#include "ctlframe/control_base.h"
#include "view/control_stream.h"

#include <string>

/// The private interface through which the property pages reach the control.
extern const IID IID_IZtControlView;
struct IZtControlView : public IUnknown {
    /// Has no effect; 0.
    virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
    virtual HSS STDMETHODCALLTYPE GetView() = 0;
    /// The control itself for the ZtBook class id, else null.
    virtual void* STDMETHODCALLTYPE GetControl(REFCLSID classId) = 0;
};

/// The module's busy counter: while it is nonzero the controls draw nothing (the
/// designer raises it around resetting and reading a shared workbook).
void RaiseControlsBusy();
void LowerControlsBusy();

/// The host code of the module whose file name ends `path` (case-insensitively): the
/// table of known hosts, 1 for any other.
int HostTypeForModule(const wchar_t* path);

/// The creation function of the ZtBook row.
HRESULT CreateBookControl(IUnknown* outer, IUnknown** object);

class ZtBook;

/// MousePointer values the control gives a meaning: 0 the sheet's own cursors, 1 to 15
/// the system's and the control's cursors, 99 the custom picture.
inline constexpr long kMousePointerDefault = 0;
inline constexpr long kMousePointerLastStandard = 15;
inline constexpr long kMousePointerCustom = 99;
/// Whether a MousePointer value names a pointer. A persisted state may hold any value;
/// one that names none counts as the default.
constexpr bool IsKnownMousePointer(long value) {
    return (value >= kMousePointerDefault && value <= kMousePointerLastStandard) ||
           value == kMousePointerCustom;
}

/// The control's IZtBook part: the shared automation class, the control's answers to
/// what it asks of its owner, and the members its table does not serve yet that the
/// control keeps (MouseIcon, AllowDesigner, LaunchDesigner).
class ZtBookAutomation final : public SafeAutomationObject<IDispatch>, public BookAutomation {
public:
    ZtBookAutomation(ZtBook& control, IUnknown* outer) noexcept;
    ~ZtBookAutomation() override;

    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    void UpdateMousePointer() override;
    BOOL IsDesignMode() override;
    void OnPropertyChanged(DISPID dispid) override;
    HWND GetControlWindow() override;
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    HRESULT get_BorderStyle(LONG* style) override;
    HRESULT put_BorderStyle(LONG style) override;
    HRESULT Refresh() override;
    void RunWorkbookDesigner() override;

    HSS View() const noexcept { return Api().View(); }
    /// Every event enable and AllowDesigner set, DoSafeEvents clear, MousePointer 0.
    void ResetKeptValues() noexcept;

    /// The picture kept (not AddRef'd), or null.
    IPicture* MouseIcon() const { return m_mouseIcon; }
    /// The property's put: an object answering IPicture of type PICTYPE_ICON or
    /// PICTYPE_NONE (else DISP_E_TYPEMISMATCH and no change); null replaces the
    /// picture by a new empty one, without a change notification.
    HRESULT PutMouseIcon(IUnknown* picture);
    /// Replaces the picture by a new empty one, of the type a null put makes, so that
    /// a host can read the default and put it back.
    HRESULT ResetMouseIcon();

private:
    /// The members above, served when the shared table has no route for them.
    HRESULT InvokeKeptMember(DISPID member, WORD flags, DISPPARAMS& parameters, VARIANT* result);

    ZtBook& m_control;
    IPicture* m_mouseIcon = nullptr;
};

class ZtBook final : public ControlBase,
                     public IObjectSafety,
                     public IPerPropertyBrowsing,
                     public IZtControlView,
                     public IZtControlStream {
public:
    /// A new control (one reference on its non-delegating unknown), or null.
    static ZtBook* Create(IUnknown* outer);

    // IUnknown of the further interfaces: the controlling unknown's.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        return OuterQueryInterface(iid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return OuterAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return OuterRelease(); }

    // IObjectSafety
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD options) override;

    // IPerPropertyBrowsing
    STDMETHODIMP GetDisplayString(DISPID dispid, BSTR* text) override;
    STDMETHODIMP MapPropertyToPage(DISPID dispid, CLSID* page) override;
    STDMETHODIMP GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
    STDMETHODIMP GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) override;

    // IZtControlView
    HRESULT STDMETHODCALLTYPE Reserved() override { return 0; }
    HSS STDMETHODCALLTYPE GetView() override { return m_automation.View(); }
    void* STDMETHODCALLTYPE GetControl(REFCLSID classId) override;
    /// The view's host data object, made the control's own (null without a view).
    void* ViewDataObjectInterface();
    /// After a property page applied its values: the mouse pointer again, and the cursor.
    void RefreshAfterPageApply() { UpdateMousePointer(); }

    // IZtControlStream
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        return Guarded([&] { return LoadFromStream(stream); });
    }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream) override {
        return Guarded([&] { return SaveToStream(stream); });
    }
    using ControlBase::Load;
    using ControlBase::Save;

    // Overrides of the framework's interfaces.
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP TranslateAccelerator(LPMSG message) override;
    STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                             LOGPALETTE** palette) override;

    // --- The control's own members ----------------------------------------------------
    bool Enabled() const { return m_enabled; }
    void PutEnabled(bool enabled);
    long BorderStyle() const { return m_borderStyle; }
    /// 0 or 1, else engine code 2 and no change.
    int32_t PutBorderStyle(long style);
    /// Repaints the control after the idle pass.
    void Refresh();
    /// The designer (custom verb 2).
    HRESULT LaunchDesigner() { return OnCustomVerb(kDesignerVerb, nullptr); }
    /// The workbook's table name, which is the control's Title.
    std::string Title() const;
    void SetTitle(const std::string& title);

    ZtBookAutomation& Automation() { return m_automation; }
    IUnknown* Unknown() { return NonDelegatingUnknown(); }
    using ControlBase::HostType;
    using ControlBase::IsInDesignMode;

    /// The custom pointer of MousePointer 99: the cursor made from MouseIcon's picture,
    /// made once per picture; null without a picture.
    HCURSOR CustomCursor();

    // FileName and URL bind the workbook to a file or an address (persisted_state.cpp).
    /// A copy of the full path; null when none.
    HRESULT GetFileName(BSTR* text) const;
    /// S_OK, CTL_E_BADFILENAME, CTL_E_FILEALREADYEXISTS (the user cancelled).
    HRESULT PutFileName(const wchar_t* text);
    HRESULT GetUrl(BSTR* text) const;
    /// S_OK, or the automation error of the failed download or read.
    HRESULT PutUrl(const wchar_t* text);

    static constexpr LONG kDesignerVerb = 2;
    static constexpr SIZE kDefaultExtent{400, 200};

protected:
    void* FindInterface(REFIID iid) override;

    HRESULT LoadFromStream(IStream* stream) override;
    HRESULT SaveToStream(IStream* stream) override;
    HRESULT LoadFromPropertyBag(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT SaveToPropertyBag(IPropertyBag* bag, BOOL saveAll) override;
    HRESULT OnDraw(DWORD aspect, HDC dc, const RECT& bounds, const RECT* windowBounds, HDC attributeDc,
                   bool optimize) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAmbientPropertyChanged(DISPID dispid) override;
    void PreCreateWindowStyle(DWORD& style, DWORD& exStyle) override;
    HRESULT OnCustomVerb(LONG verb, HWND parent) override;
    bool OnGetColorSet(LOGPALETTE** palette) override;
    bool OnResetState() override;
    bool OnSetExtent(const SIZE&) override { return true; }
    int DetectHostType(HWND frameWindow) override;
    bool AdoptsPositionAtActivation() const override;

private:
    friend class ZtBookAutomation;

    explicit ZtBook(IUnknown* outer);
    ~ZtBook() override;

    void SetDefaults();
    void EnableViewNotifications();
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    /// WM_SETCURSOR with a MousePointer of its own: whether a cursor was set.
    bool SetOwnCursor();
    void FireKeyEvent(DISPID dispid, WPARAM& key);
    void FireMouseEvent(DISPID dispid, UINT message, WPARAM wParam, LPARAM lParam);
    void ReleaseCustomCursor();
    void UpdateMousePointer();
    bool UserTitleMatchesDisplayName() const;

    // The persisted state (persisted_state.cpp).
    static ZtBook* FirstControl();
    HRESULT ReadStateRecord(IStream* stream, StateTag tag, bool& ended);
    HRESULT ReadFlagsRecord(IStream* stream);
    HRESULT ReadFileNameRecord(IStream* stream);
    HRESULT ReadUrlRecord(IStream* stream);
    HRESULT ReadMouseIconRecord(IStream* stream);
    HRESULT ReadExtentRecord(IStream* stream);
    HRESULT WriteWorkbookRecord(IStream* stream);
    HRESULT WriteMouseIconRecord(IStream* stream);
    /// The other control whose FileName (or URL) equals `key`, or null.
    ZtBook* FindBoundControl(const std::wstring BookBinding::*key, const std::wstring& value) const;
    /// Downloads the address and reads the file: 0, the engine's code of the read, or -1
    /// when the download failed (its HRESULT in *failure).
    int LoadAddress(const std::wstring& address, HRESULT* failure);
    int AskUser(UINT textId, UINT captionId, UINT style);

    ZtBookAutomation m_automation;
    ObjectSafetyPart m_safety;
    BookEventSource m_events{*this};
    bool m_windowExists = false;
    std::wstring m_displayName;
    bool m_enabled = true;
    long m_borderStyle = 1;
    HCURSOR m_customCursor = nullptr;
    OLE_HANDLE m_customCursorIcon = 0;
    ZtBook* m_next = nullptr;
    ZtBook* m_previous = nullptr;
    BookBinding m_binding{*ControllingUnknown()};
};
