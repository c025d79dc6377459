//===- tests/support/ole_host_support.h - Containers for control tests -===//
//
// What the tests of controls host a control in: Wine's ATL host (loaded from atl.dll
// as a host program would), a hand-made client site that answers the ambient
// properties Wine's ATL site does not, a property-change sink, a property bag in
// memory, a view advise sink and a window that stands for the container's form.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>
/// A COM reference that releases itself.
template <class Interface>
class Held {
public:
    Held() = default;
    // Takes over a reference the caller already owns: there is no AddRef here, yet Reset will
    // Release it. Passing a borrowed pointer would therefore release it once too often.
    explicit Held(Interface* pointer) : m_pointer(pointer) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // The source is set to null so that just one of the two holders releases the reference.
    Held(Held&& other) noexcept : m_pointer(other.m_pointer) { other.m_pointer = nullptr; }
    ~Held() { Reset(); }
    void Reset() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
        m_pointer = nullptr;
    }
    // The pointer is lent without an AddRef. It stays good only while this holder, or someone
    // else, keeps a reference.
    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    // For calls that return an interface through an out parameter. The old reference is released
    // first, because the call overwrites the pointer without looking at it. Calling this therefore
    // empties the holder even if the call that follows fails.
    Interface** out() {
        Reset();
        return &m_pointer;
    }
    void** outVoid() { return reinterpret_cast<void**>(out()); }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    Interface* m_pointer = nullptr;
};

/// A small COM object of a test: one reference count, the interfaces it lists.
template <class... Interfaces>
class TestObject : public Interfaces... {
public:
    // One override serves the IUnknown part of each listed interface, so they share a single
    // count. The count is a plain integer, not an interlocked one, so references must not be taken
    // and dropped on several threads at once.
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied to a local because references no longer exists once the object has
        // deleted itself.
        const ULONG left = --references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // The creator owns this first reference and gives it up with Release. A test can read the
    // count to see whether a control let go of its references.
    ULONG references = 1;

protected:
    // Protected, so that outside code cannot delete the object or put it on the stack; its life
    // ends in Release.
    virtual ~TestObject() = default;
    // The success path of QueryInterface. Callers cast to the exact interface first, since with
    // several bases each one has its own address and a void pointer cannot be adjusted later. The
    // reference added here belongs to whoever asked.
    template <class Interface>
    HRESULT Answer(Interface* pointer, void** object) {
        *object = pointer;
        AddRef();
        return S_OK;
    }
};

/// What every events sink shares: a dispatch interface that answers for its events
/// interface and serves neither type information nor names. Invoke is each sink's own.
class TestEventSink : public TestObject<IDispatch> {
public:
    explicit TestEventSink(const IID& events) : m_events(events) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        // A source that asks for its own events interface gets the plain IDispatch pointer, so
        // events can reach this sink only through Invoke.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_events) {
            return Answer(static_cast<IDispatch*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

private:
    // Held by value, so the sink does not depend on how long the IID given to the constructor
    // lives.
    const IID m_events;
};

/// A property-change sink: records the DISPIDs; answers edit requests as told.
class PropertySink final : public TestObject<IPropertyNotifySink> {
public:
    std::vector<DISPID> changed;
    std::vector<DISPID> requested;
    // What OnRequestEdit returns: S_OK lets the change go ahead, S_FALSE refuses it. The request
    // is recorded either way.
    HRESULT editAnswer = S_OK;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IPropertyNotifySink) {
            return Answer(static_cast<IPropertyNotifySink*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP OnChanged(DISPID dispid) override {
        changed.push_back(dispid);
        return S_OK;
    }
    STDMETHODIMP OnRequestEdit(DISPID dispid) override {
        requested.push_back(dispid);
        return editAnswer;
    }
};

/// A property bag in memory.
class MemoryPropertyBag final : public TestObject<IPropertyBag> {
public:
    // Names are matched exactly, including case.
    std::map<std::wstring, std::wstring> values; ///< every value as text

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
            return Answer(static_cast<IPropertyBag*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The type in value on entry says what the caller wants, and the stored text is converted to
    // it: "12" read as VT_I4 gives the number 12, read as VT_EMPTY it stays a string. An unknown
    // name returns E_INVALIDARG and leaves value untouched.
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        const auto found = values.find(name);
        if (found == values.end()) {
            return E_INVALIDARG;
        }
        const VARTYPE wanted = value->vt == VT_EMPTY ? static_cast<VARTYPE>(VT_BSTR) : value->vt;
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocString(found->second.c_str());
        // VariantChangeType clears its destination before writing. A caller may have set only the
        // type, so the variant is emptied first; otherwise an uninitialised pointer could be
        // freed. The wanted type was saved above for this reason.
        VariantInit(value);
        const HRESULT result = VariantChangeType(value, &text, 0, wanted);
        VariantClear(&text);
        return result;
    }
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
        VARIANT text;
        VariantInit(&text);
        // The conversion goes into a separate variant, so the caller's value is unchanged. If it
        // fails, nothing is stored and an earlier entry of that name remains.
        const HRESULT result = VariantChangeType(&text, value, 0, VT_BSTR);
        if (FAILED(result)) {
            return result;
        }
        // A null BSTR stands for an empty string, but a std::wstring cannot be built from a null
        // pointer. The text is copied, so the converted variant can be cleared afterwards.
        values[name] = text.bstrVal != nullptr ? text.bstrVal : L"";
        VariantClear(&text);
        return S_OK;
    }
};

/// A view advise sink that counts view changes.
class ViewSink final : public TestObject<IAdviseSink> {
public:
    int viewChanges = 0;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IAdviseSink) {
            return Answer(static_cast<IAdviseSink*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { ++viewChanges; }
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
};

/// A client site made by hand: the container window, in-place site, frame, control
/// site and the ambient properties a test sets (unset ones are not answered).
class HandMadeSite final
    : public TestObject<IOleClientSite, IDispatch, IOleInPlaceSite, IOleInPlaceFrame, IOleControlSite> {
public:
    // The window is borrowed: the site hands it out as both site and frame window but never
    // destroys it, so it has to outlive the control's use of the site.
    explicit HandMadeSite(HWND window, RECT position) : window(window), position(position) {}

    HWND window;
    RECT position;
    // The map owns what its variants hold, such as the strings of SetAmbientText; the destructor
    // frees them.
    std::map<DISPID, VARIANT> ambients;
    // When false, QueryInterface refuses IDispatch, and a control meets a site that has no ambient
    // properties at all.
    bool answersDispatch = true;
    // Counts reads of unset properties too, since Invoke increments it before the lookup.
    int ambientReads = 0;
    std::vector<BOOL> enableModeless;
    std::vector<BOOL> focusChanges;
    std::vector<RECT> positionChanges;
    int activeObjectsSet = 0;
    int inPlaceDeactivations = 0;
    int saves = 0;
    WPARAM acceleratorKey = 0; ///< the key the control site takes as its accelerator

    void SetAmbientBool(DISPID dispid, bool value) {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_BOOL;
        // A VARIANT_BOOL's true is -1, not 1, so the C++ bool is mapped explicitly.
        variant.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        ambients[dispid] = variant;
    }
    void SetAmbientText(DISPID dispid, const wchar_t* text) {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_BSTR;
        // SysAllocString copies the text, so the caller's buffer may go away after the call.
        variant.bstrVal = SysAllocString(text);
        ambients[dispid] = variant;
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        // IUnknown is answered through the same base each time, because COM compares IUnknown
        // pointers to decide whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
            return Answer(static_cast<IOleClientSite*>(this), object);
        }
        if (iid == IID_IDispatch && answersDispatch) {
            return Answer(static_cast<IDispatch*>(this), object);
        }
        // Both the in-place site and the frame derive from IOleWindow, so one of them has to be
        // chosen for it. GetWindow gives the same window through either.
        if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
            return Answer(static_cast<IOleInPlaceSite*>(this), object);
        }
        if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) {
            return Answer(static_cast<IOleInPlaceFrame*>(this), object);
        }
        if (iid == IID_IOleControlSite) {
            return Answer(static_cast<IOleControlSite*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override {
        ++saves;
        return S_OK;
    }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IDispatch: the ambient properties.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // The lookup uses the DISPID alone; the call flags and arguments are ignored. VariantCopy
    // gives the caller its own copy to clear, and it clears the destination first, so result must
    // be an initialised variant.
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        ++ambientReads;
        const auto found = ambients.find(dispid);
        if (found == ambients.end()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return VariantCopy(result, &found->second);
    }

    // IOleWindow (site and frame)
    STDMETHODIMP GetWindow(HWND* answer) override {
        *answer = window;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The site acts as its own frame. A null document window tells the control that the document
    // window and the frame are the same. The position doubles as the clip rectangle, so nothing
    // within it is clipped away.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT place,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer is returned to the caller, who will release it.
        AddRef();
        *document = nullptr;
        *place = position;
        *clip = position;
        info->fMDIApp = FALSE;
        info->hwndFrame = window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        ++inPlaceDeactivations;
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    // The requested rectangle is only recorded. The control is not moved, and position keeps its
    // value, so a later GetWindowContext still reports the old place.
    STDMETHODIMP OnPosRectChange(LPCRECT place) override {
        positionChanges.push_back(*place);
        return S_OK;
    }

    // IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        // A control passes null when it stops being the active object; such calls are not counted.
        if (object != nullptr) {
            ++activeObjectsSet;
        }
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL enable) override {
        enableModeless.push_back(enable);
        return S_OK;
    }
    // The frame's overload, told apart from the control site's by its WORD parameter. It takes no
    // key; S_FALSE leaves the message to the caller.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** extended) override {
        *extended = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    // S_OK means the container used the key, S_FALSE that the control may handle it. Only wParam
    // is compared, not the kind of message.
    STDMETHODIMP TranslateAccelerator(MSG* message, DWORD) override {
        return message->wParam == acceleratorKey ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFocus(BOOL gotFocus) override {
        focusChanges.push_back(gotFocus);
        return S_OK;
    }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

private:
    // Private, so the site must be created with new and ended through Release. VariantClear frees
    // the strings and releases any objects among the ambient values.
    ~HandMadeSite() override {
        for (auto& entry : ambients) {
            VariantClear(&entry.second);
        }
    }
};

/// Wine's ATL host, loaded from atl.dll as a host program loads it.
struct AtlHost {
    // The library is not freed again, so the function pointers below stay usable for the rest of
    // the process.
    HMODULE library = nullptr;
    BOOL(WINAPI* AtlAxWinInit)() = nullptr;
    HRESULT(WINAPI* AtlAxCreateControl)(LPCOLESTR, HWND, IStream*, IUnknown**) = nullptr;
    HRESULT(WINAPI* AtlAxAttachControl)(IUnknown*, HWND, IUnknown**) = nullptr;
    HRESULT(WINAPI* AtlAxGetControl)(HWND, IUnknown**) = nullptr;
    HRESULT(WINAPI* AtlAdvise)(IUnknown*, IUnknown*, const IID*, DWORD*) = nullptr;
    HRESULT(WINAPI* AtlUnadvise)(IUnknown*, const IID*, DWORD) = nullptr;
    // True only when AtlAxWinInit was found and succeeded. Check it before creating controls
    // through the host.
    bool initialised = false;

    /// The process's host, loaded once; its functions are null when atl.dll is missing.
    static const AtlHost& Get() {
        // A static local is initialised once, even if several threads arrive together, so later
        // calls reuse the first result, including a failed load.
        static const AtlHost host = Load();
        return host;
    }

private:
    template <class Function>
    static void Find(HMODULE library, const char* name, Function& function) {
        // A missing export gives a null pointer, so a single function can be null even though the
        // library loaded. The template takes the pointer's type from the field being filled.
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
    static AtlHost Load() {
        AtlHost host;
        host.library = LoadLibraryW(L"atl.dll");
        if (host.library == nullptr) {
            return host;
        }
        Find(host.library, "AtlAxWinInit", host.AtlAxWinInit);
        Find(host.library, "AtlAxCreateControl", host.AtlAxCreateControl);
        Find(host.library, "AtlAxAttachControl", host.AtlAxAttachControl);
        Find(host.library, "AtlAxGetControl", host.AtlAxGetControl);
        Find(host.library, "AtlAdvise", host.AtlAdvise);
        Find(host.library, "AtlUnadvise", host.AtlUnadvise);
        // The host's window classes are registered once a process; a second call
        // fails on the classes that are already there.
        host.initialised = host.AtlAxWinInit != nullptr && host.AtlAxWinInit();
        return host;
    }
};

/// A plain top-level window that stands for a container's form.
class ContainerWindow {
public:
    ContainerWindow(int width, int height) {
        // STATIC is a system class, so no window class has to be registered. A popup without a
        // border has a client area of exactly width by height, and WS_CLIPCHILDREN keeps the form
        // from painting over the controls it contains.
        m_window = CreateWindowExW(0, L"STATIC", L"container", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ContainerWindow(const ContainerWindow&) = delete;
    ContainerWindow& operator=(const ContainerWindow&) = delete;
    ~ContainerWindow() {
        // The window may already have been destroyed by other means than Destroy, which leaves the
        // handle set; IsWindow covers that case.
        if (m_window != nullptr && IsWindow(m_window)) {
            DestroyWindow(m_window);
        }
    }
    HWND get() const { return m_window; }
    // Lets a test take the form away while a control is still in it. Clearing the handle keeps the
    // destructor from destroying it again.
    void Destroy() {
        DestroyWindow(m_window);
        m_window = nullptr;
    }

private:
    HWND m_window = nullptr;
};
