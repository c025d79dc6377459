//===- tests/ctlframe/dummy_control.h - A small control over the control base -===//
//
// DummyControl is the control of the control base's tests: a caption and a colour as
// its state (persisted in a stream, a storage and a property bag), the colour filling
// whatever it draws, a click and a key raising events, and a few switches that make
// its hooks refuse or ask for more (message reflection, a border, a refused extent or
// reset). Its server has two rows: the control and its property page, whose dialog
// and strings are the test program's own resources; the type library is the
// program's resource 1.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/automation_object.h"
#include "ctlframe/control_base.h"
#include "ctlframe/property_page_base.h"

#include "dummy_control_h.h"

#include <string>
#include <vector>

/// Rows of the dummy control's server.
enum DummyControlRow { kDummyControlRow = 0, kDummyPageRow = 1 };

/// Resources of the test program (fixtures/dummy_control.rc).
inline constexpr UINT kDummyPageTemplate = 301;
inline constexpr UINT kDummyPageCaptionEdit = 1001;
inline constexpr UINT kDummyPageTitle = 311;
inline constexpr UINT kDummyPageDescription = 312;

extern const CLSID CLSID_ZtDummyPage;

/// Installs the dummy control's server as the module's server.
void InstallDummyControlServer();

class DummyControl;

/// The control's automation object: IZtDummy, counted on the control.
class DummyAutomation final : public AutomationObject<IZtDummy> {
public:
    DummyAutomation(DummyControl& control, IUnknown* outer) noexcept
        : AutomationObject(outer, kDummyControlRow), m_control(control) {}
    ~DummyAutomation() override = default;

    STDMETHODIMP get_Caption(BSTR* caption) override;
    STDMETHODIMP put_Caption(BSTR caption) override;
    STDMETHODIMP Ping(LONG x, LONG y) override;

private:
    DummyControl& m_control;
};

class DummyControl final : public ControlBase {
public:
    /// A new control (one reference on its non-delegating unknown).
    static DummyControl* Create(IUnknown* outer = nullptr);

    std::wstring caption;
    COLORREF color = RGB(0, 128, 0);
    // Switches of the tests.
    bool reflects = false;    ///< NeedsMessageReflection
    bool refuseReset = false; ///< OnResetState fails
    bool withBorder = false;  ///< PreCreateWindowStyle adds WS_BORDER
    LONG widestExtent = 5000; ///< OnSetExtent refuses wider extents
    bool keepsExtent = false; ///< AdoptsPositionAtActivation answers no
    bool withPalette = false; ///< OnGetColorSet hands out a two-colour palette
    int hostTypeAnswer = 4;   ///< what DetectHostType answers
    // What the hooks saw.
    int resets = 0;
    std::vector<DISPID> ambientChanges;
    std::vector<LONG> customVerbs;
    std::vector<UINT> reflectedMessages;
    std::vector<HWND> hostDetections; ///< the frame windows DetectHostType was given
    WPARAM keyAfterEvents = 0;        ///< the key code WM_KEYDOWN went on with
    /// Controls destroyed so far, and whether the last WM_KEYDOWN found its control
    /// still alive after raising KeyDown (kept outside the objects, which may be gone).
    static inline int destroyedCount = 0;
    static inline bool aliveAfterKeyEvent = false;

    /// The automation object's IDispatch (counts on the control).
    IZtDummy* Automation() { return &m_automation; }
    IUnknown* Unknown() { return NonDelegatingUnknown(); }

    /// Sets the caption as the property does: asks the property sinks, tells them
    /// afterwards and marks the control modified; false when a sink refused.
    bool ChangeCaption(const std::wstring& text);
    void FireClicked(LONG x, LONG y);

protected:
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
    bool OnResetState() override;
    bool OnSetExtent(const SIZE& size) override;
    bool NeedsMessageReflection() const override { return reflects; }
    int DetectHostType(HWND frameWindow) override;
    bool AdoptsPositionAtActivation() const override { return !keepsExtent; }
    bool OnGetColorSet(LOGPALETTE** palette) override;

private:
    explicit DummyControl(IUnknown* outer);
    ~DummyControl() override { ++destroyedCount; }

    DummyAutomation m_automation;
};

/// The control's property page: one edit for the caption, applied to every object.
class DummyPage final : public PropertyPageBase {
public:
    static DummyPage* Create();

    /// The counts of objects the framework's objects message gave, in order.
    std::vector<WPARAM> objectMessages;
    int closingMessages = 0;

    STDMETHODIMP Apply() override;

protected:
    bool OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    LRESULT OnFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    DummyPage();
};
