// The control's property pages as a host's property frame shows them: oleaut32's
// OleCreatePropertyFrame makes the pages by class id and this thread drives the
// frame's window by control id. Wine's frame has no Apply button, so a step applies
// through the page object the frame made, as a frame's Apply does; what was applied
// is read back through the control's automation interface.
#include "control/book_control.h"
#include "control/module_entry.h"
#include "control/object_table.h"
#include "ctlframe/class_factory.h"
#include "include/zentab.h"

#include "control_test_support.h"
#include "support/ole_host_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids are unique within one page's template but not across pages: kEventsClick and kSheetTopLeft
// are both 22811. An id therefore names a control only together with the page on show, which is
// why FindControl skips hidden windows.
constexpr int kEventsClick = 22811;
constexpr int kEventsDblClick = 22812;
constexpr int kEventsSelChange = 22822;
constexpr int kSheetList = 22815;
constexpr int kSheetProtection = 22818;
constexpr int kSheetTopLeft = 22811;
constexpr int kSheetActiveCell = 22817;
constexpr int kSheetAdvanced = 22819;
constexpr int kGeneralTitle = 10331;
constexpr int kGeneralTabs = 10325;
constexpr int kGeneralEnabled = 10332;
constexpr int kGeneralBorder = 10333;
constexpr int kGeneralLaunchDesigner = 10334;
constexpr int kIterationBox = 10104;
constexpr int kMaxIterationsEdit = 10105;

constexpr const char* kUnsavedSheetMessage =
    "The active sheet cannot be changed until you save your current changes by clicking OK or Apply.";

/// Serves one page class and keeps every page it made, so that a test can apply a
/// page the frame shows.
class RecordingPageFactory final : public TestObject<IClassFactory> {
public:
    // Asks the server itself for the real class factory, before this object is registered with COM
    // for the same class id. The check is an EXPECT because a gtest ASSERT returns from the
    // function and cannot be used in a constructor.
    explicit RecordingPageFactory(const CLSID& classId) {
        EXPECT_EQ(S_OK, GetServerClassObject(classId, IID_IClassFactory, m_factory.outVoid()));
    }
    // Holds one reference per page, in the order the pages were made, so back() is the newest. The
    // references keep a page object valid for the test even after the frame has let go of it.
    std::vector<IPropertyPage*> made;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            return Answer(static_cast<IClassFactory*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The real factory does the work, and the caller gets its result and object unchanged. The
    // recording is a side effect, so a failed creation or an object without IPropertyPage is
    // passed on without being recorded.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        const HRESULT result = m_factory->CreateInstance(outer, iid, object);
        IPropertyPage* page = nullptr;
        // The caller may ask for an interface other than IPropertyPage, so the object is queried
        // through IUnknown, which every COM interface begins with. The reference this query adds
        // is the one kept in `made`.
        if (SUCCEEDED(result) && SUCCEEDED(static_cast<IUnknown*>(*object)->QueryInterface(
                                     IID_IPropertyPage, reinterpret_cast<void**>(&page)))) {
            made.push_back(page);
        }
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override { return m_factory->LockServer(lock); }

protected:
    // Gives back the references taken in CreateInstance. The body runs before m_factory is
    // destroyed, so the pages are let go before the factory that made them.
    ~RecordingPageFactory() override {
        for (IPropertyPage* page : made) {
            page->Release();
        }
    }

private:
    Held<IClassFactory> m_factory;
};

/// The visible descendant of `frame` with control id `id` (the pages sit inside the
/// frame's own page dialogs), or null.
HWND FindControl(HWND frame, int id) {
    // EnumChildWindows also visits grandchildren, which GetDlgItem would not, and the pages lie
    // below the frame's direct children. The callback must be a plain function, so the lambda
    // captures nothing and the id and result travel through the LPARAM.
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        frame,
        [](HWND child, LPARAM data) -> BOOL {
            // IsWindowVisible is false when a parent is hidden too, so a control on a tab that is
            // not shown is passed over even if its own style says visible. TRUE continues the walk
            // and FALSE ends it at the first match.
            auto* wanted = reinterpret_cast<Search*>(data);
            // Pages not shown keep their windows, whose ids may be the same.
            if (GetDlgCtrlID(child) != wanted->id || !IsWindowVisible(child)) {
                return TRUE;
            }
            wanted->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// SendMessage returns after the button has handled the click, so the new check state and the
// page's reaction to the notification can be tested on the next line.
void Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
}

LRESULT CheckState(HWND box) {
    return SendMessageA(box, BM_GETCHECK, 0, 0);
}

DISPID MemberId(IDispatch* object, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    // GetIDsOfNames takes an array of non-const strings but does not write to them, hence the
    // cast. If the name is unknown the failure is recorded and DISPID_UNKNOWN comes back, so the
    // Invoke that follows fails as well.
    auto* names = const_cast<LPOLESTR>(name);
    EXPECT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id)) << name;
    return id;
}

/// A property read through automation; the caller clears it.
VARIANT Property(IDispatch* object, const wchar_t* name) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    // The value starts as VT_EMPTY, so after a failed Invoke the callers still find a well-defined
    // variant whose type they can test and which they can clear.
    VariantInit(&value);
    EXPECT_EQ(S_OK, object->Invoke(MemberId(object, name), IID_NULL, LOCALE_USER_DEFAULT,
                                   DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr))
        << name;
    return value;
}

std::wstring TextProperty(IDispatch* object, const wchar_t* name) {
    VARIANT value = Property(object, name);
    // The text is copied before VariantClear frees the BSTR. A null BSTR is a legal empty string
    // but must not reach the std::wstring constructor, so it is replaced by L"", as is a value of
    // another type.
    std::wstring text = V_VT(&value) == VT_BSTR && V_BSTR(&value) != nullptr ? V_BSTR(&value) : L"";
    VariantClear(&value);
    return text;
}

long LongProperty(IDispatch* object, const wchar_t* name) {
    VARIANT value = Property(object, name);
    // Converts in place, so a property held as a short or a Boolean can be compared as a number
    // too. A converted VT_I4 owns no memory, which is why there is no VariantClear here as there
    // is in TextProperty.
    EXPECT_TRUE(SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4))) << name;
    return V_I4(&value);
}

/// The texts of the frame's tabs, in order.
std::vector<std::wstring> TabTexts(HWND frame) {
    std::vector<std::wstring> texts;
    // Looks among the frame's direct children only, where a property sheet keeps its tab control.
    // If there is none the count is 0 and the result is empty, which a comparison with the
    // expected titles then reports.
    HWND tabs = FindWindowExW(frame, nullptr, L"SysTabControl32", nullptr);
    const int count = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int index = 0; index < count; ++index) {
        // The buffer belongs to the caller and is zeroed for each tab, so a failed read gives an
        // empty text instead of the previous tab's. A title longer than 63 characters would be
        // cut.
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// Unlike LongProperty this converts nothing: a property that answers with a number fails the test
// and reads as false. The comparison is with VARIANT_FALSE because an automation true is -1, not
// 1.
bool BoolProperty(IDispatch* object, const wchar_t* name) {
    const VARIANT value = Property(object, name);
    EXPECT_EQ(VT_BOOL, V_VT(&value)) << name;
    return V_VT(&value) == VT_BOOL && V_BOOL(&value) != VARIANT_FALSE;
}

void PutBoolProperty(IDispatch* object, const wchar_t* name, bool on) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = on ? VARIANT_TRUE : VARIANT_FALSE;
    // A property put must pass the new value as a named argument with the id DISPID_PROPERTYPUT.
    // The two ones in DISPPARAMS say that there is one argument and that it is named.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&value, &named, 1, 1};
    EXPECT_EQ(S_OK, object->Invoke(MemberId(object, name), IID_NULL, LOCALE_USER_DEFAULT,
                                   DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr, nullptr))
        << name;
}

// The module is started once for the suite, while each test initialises OLE and registers its own
// recording factories. A test makes its controls with NewControl, hands them to RunFrame with a
// list of steps, and inside a step fetches the live page with MadePage to apply it. Results are
// read from the control after the frame has closed.
class PropertyPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitModule(Exe());
        ASSERT_TRUE(IsModuleStarted());
    }
    static void TearDownTestSuite() {
        ExitModule();
        FreeResourceLibrary();
    }
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, the answer when the thread is already initialised. That
        // answer still needs its matching OleUninitialize, which TearDown makes.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        InstallControlServer();
        // One factory is made per page class, in the order of kControlPropertyPages. MadePage uses
        // the same index for both lists, so the order must not change.
        for (const CLSID& page : kControlPropertyPages) {
            auto* factory = new RecordingPageFactory(page);
            DWORD cookie = 0;
            // From here a CoCreateInstance of the page class, by the frame or by a test, reaches
            // the recording factory. REGCLS_MULTIPLEUSE lets one registration serve repeated
            // creations. COM holds its own reference until the class is revoked.
            ASSERT_EQ(S_OK, CoRegisterClassObject(page, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                                  &cookie));
            m_factories.push_back(factory);
            m_registrations.push_back(cookie);
        }
        m_owner = std::make_unique<ContainerWindow>(300, 200);
    }
    void TearDown() override {
        // The order matters: revoking makes COM drop its references to the factories, the Release
        // after it drops the test's own, and a factory releases its pages when it is destroyed.
        // Controls and the owner window follow, and OleUninitialize comes last because the
        // releases before it still need COM.
        for (DWORD cookie : m_registrations) {
            CoRevokeClassObject(cookie);
        }
        for (RecordingPageFactory* factory : m_factories) {
            factory->Release();
        }
        m_controls.clear();
        m_owner.reset();
        OleUninitialize();
    }

    /// A new control, released at the end of the test.
    IDispatch* NewControl() {
        Held<IUnknown> unknown;
        EXPECT_EQ(S_OK, CreateBookControl(nullptr, unknown.out()));
        Held<IDispatch> dispatch;
        EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IDispatch, dispatch.outVoid()));
        // The fixture takes the reference and the caller gets a borrowed pointer, valid until
        // TearDown. A second call may move the Held entries when the vector grows, but the
        // controls stay where they are, so earlier pointers remain good.
        m_controls.push_back(std::move(dispatch));
        return m_controls.back().get();
    }
    // The view interface is released on return and the bare handle holds no reference. The tests
    // use it while m_controls keeps the control alive.
    static HSS ViewOf(IDispatch* control) {
        Held<IZtControlView> view;
        EXPECT_EQ(S_OK, control->QueryInterface(IID_IZtControlView, view.outVoid()));
        return view->GetView();
    }

    /// The page object the frame made for `page` (the last one).
    IPropertyPage* MadePage(const CLSID& page) {
        // Null means that the frame has not made such a page yet, so a test calls this inside a
        // step, when the page is on show. The pointer is borrowed from the factory's `made` list
        // and must not be released.
        for (size_t index = 0; index < kControlPropertyPageCount; ++index) {
            if (kControlPropertyPages[index] == page && !m_factories[index]->made.empty()) {
                return m_factories[index]->made.back();
            }
        }
        return nullptr;
    }

    /// Runs the frame over `objects` with `pages` while the driver runs `steps`.
    void RunFrame(std::vector<IDispatch*> objects, std::vector<CLSID> pages,
                  std::vector<DialogDriver::Step> steps) {
        // The driver must exist before the frame is opened: OleCreatePropertyFrame is modal and
        // returns when the frame closes, so the steps have to run from inside its message loop.
        DialogDriver driver("", std::move(steps));
        std::vector<IUnknown*> unknowns(objects.begin(), objects.end());
        EXPECT_EQ(S_OK,
                  OleCreatePropertyFrame(m_owner->get(), 0, 0, L"Zentab", static_cast<ULONG>(unknowns.size()),
                                         unknowns.data(), static_cast<ULONG>(pages.size()), pages.data(),
                                         LOCALE_USER_DEFAULT, 0, nullptr));
        // The expectations inside the steps count only if the steps ran. Without this check a
        // frame that closed early would let a test pass with its checks skipped.
        EXPECT_TRUE(driver.Finished());
    }

    // Runs parallel to kControlPropertyPages. Each raw pointer stands for one reference, which
    // TearDown releases.
    std::vector<RecordingPageFactory*> m_factories;
    std::vector<DWORD> m_registrations;
    std::vector<Held<IDispatch>> m_controls;
    std::unique_ptr<ContainerWindow> m_owner;
};

/// A step that waits for control `id` of the page shown and runs `body` with it.
template <class Body>
DialogDriver::Step WithControl(int id, Body body) {
    // The returned step outlives this call, so it holds `id` and `body` by value. A body may still
    // capture the test's locals by reference, because RunFrame does not return to the test before
    // the frame is closed.
    return [id, body](HWND frame) {
        HWND control = FindControl(frame, id);
        if (control == nullptr || !IsWindowVisible(control)) {
            return false;
        }
        body(frame, control);
        return true;
    };
}

// Goes last in a list of steps, since OK closes the frame and so lets OleCreatePropertyFrame
// return.
DialogDriver::Step PressOK() {
    return [](HWND frame) {
        PressButton(frame, IDOK);
        return true;
    };
}

TEST_F(PropertyPagesTest, TheControlListsItsPagesAndEachNamesItselfToTheFrame) {
    IDispatch* control = NewControl();
    Held<ISpecifyPropertyPages> specify;
    ASSERT_EQ(S_OK, control->QueryInterface(IID_ISpecifyPropertyPages, specify.outVoid()));
    CAUUID pages{};
    ASSERT_EQ(S_OK, specify->GetPages(&pages));
    // Comparing whole vectors checks the order as well as the set. The array was allocated by
    // GetPages and belongs to the caller, so it is freed with CoTaskMemFree once it has been
    // compared.
    EXPECT_EQ(std::vector<CLSID>(kControlPropertyPages, kControlPropertyPages + kControlPropertyPageCount),
              std::vector<CLSID>(pages.pElems, pages.pElems + pages.cElems));
    CoTaskMemFree(pages.pElems);

    struct Case {
        const CLSID* page;
        const wchar_t* title;
        const wchar_t* description;
        DWORD helpContext;
    };
    const Case cases[] = {
        {&CLSID_ZtGeneralPropertyPage, L"General", L"General properties for the Zentab Workbook", 11501},
        {&CLSID_ZtSheetPropertyPage, L"Sheet", L"Sheet properties for the Zentab Workbook", 11533},
        {&CLSID_ZtEventsPropertyPage, L"Events", L"Events properties for the Zentab Workbook", 11534},
        {&CLSID_ZtCalculationPropertyPage, L"Calculation", L"Calculation properties for the Zentab Workbook",
         11535},
        {&CLSID_ZtColorPropertyPage, L"Color", L"Color properties for the Zentab Workbook", 11537},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title);
        Held<IPropertyPage> page;
        ASSERT_EQ(S_OK, CoCreateInstance(*c.page, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                         page.outVoid()));
        PROPPAGEINFO info{};
        ASSERT_EQ(S_OK, page->GetPageInfo(&info));
        EXPECT_STREQ(c.title, info.pszTitle);
        EXPECT_STREQ(c.description, info.pszDocString);
        EXPECT_STREQ(L"HbZt5.hlp", info.pszHelpFile);
        EXPECT_EQ(c.helpContext, info.dwHelpContext);
        EXPECT_GT(info.size.cx, 0);
        // GetPageInfo hands over three separately allocated strings, and each has to be freed by
        // the caller.
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
        EXPECT_EQ(S_FALSE, page->IsPageDirty());
    }
}

// Walks one page through its states without a frame. Apply fails with no objects, succeeds while
// the page has objects but was never shown, and fails again after an activation that could not
// load.
TEST_F(PropertyPagesTest, AnObjectThatIsNoControlFailsTheLoadAndTheApply) {
    Held<IPropertyPage> page;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ZtEventsPropertyPage, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IPropertyPage, page.outVoid()));
    EXPECT_EQ(E_UNEXPECTED, page->Apply()) << "no objects";
    // Any COM object that is not the workbook control would do. SetObjects accepts it, and the
    // mismatch shows up only when Activate tries to load from it.
    auto* stranger = new PropertySink;
    IUnknown* objects[] = {stranger};
    ASSERT_EQ(S_OK, page->SetObjects(1, objects));
    EXPECT_EQ(S_OK, page->Apply()) << "a page never shown has nothing to apply";
    const RECT place{0, 0, 300, 200};
    EXPECT_EQ(E_FAIL, page->Activate(m_owner->get(), &place, TRUE)) << "the page cannot load";
    EXPECT_EQ(E_UNEXPECTED, page->Apply());
    EXPECT_EQ(S_OK, page->Deactivate());
    // An empty set makes the page let go of the stranger, so the Release below drops the last
    // reference the test is responsible for.
    EXPECT_EQ(S_OK, page->SetObjects(0, nullptr));
    stranger->Release();
}

TEST_F(PropertyPagesTest, TheFrameShowsTheControlsFivePagesUnderTheirTitles) {
    IDispatch* control = NewControl();
    std::vector<std::wstring> tabs;
    RunFrame({control},
             std::vector<CLSID>(kControlPropertyPages, kControlPropertyPages + kControlPropertyPageCount),
             {WithControl(kGeneralTitle,
                          [&](HWND frame, HWND) {
                              tabs = TabTexts(frame);
                              // Each page loads when its tab is first shown.
                              for (int index = 1; index < static_cast<int>(tabs.size()); ++index) {
                                  SendMessageW(frame, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
                              }
                              // Goes back to tab 2, counted from 0, which is Events. The next step
                              // waits for id 22811, which the Sheet page has as well, so it
                              // depends on Events being the visible page.
                              SendMessageW(frame, PSM_SETCURSEL, 2, 0);
                          }),
              WithControl(kEventsClick,
                          [&](HWND, HWND click) {
                              EXPECT_EQ(BST_CHECKED, CheckState(click)) << "the Events page loaded too";
                          }),
              PressOK()});
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"General", L"Sheet", L"Events", L"Calculation", L"Color"}), tabs);
}

TEST_F(PropertyPagesTest, TheGeneralPageShowsTheControlsSettingsAndAppliesThem) {
    IDispatch* control = NewControl();
    RunFrame({control}, {CLSID_ZtGeneralPropertyPage},
             {WithControl(kGeneralTitle,
                          [&](HWND frame, HWND title) {
                              IPropertyPage* page = MadePage(CLSID_ZtGeneralPropertyPage);
                              // An ASSERT in a step returns from the lambda and not from the test.
                              // The failure is recorded, the rest of this body is skipped and the
                              // frame still goes on to the next step.
                              ASSERT_NE(nullptr, page);
                              EXPECT_TRUE(IsWindowVisible(FindControl(frame, kGeneralLaunchDesigner)))
                                  << "the property form shows what the dialog form hides";
                              HWND enabled = FindControl(frame, kGeneralEnabled);
                              HWND border = FindControl(frame, kGeneralBorder);
                              EXPECT_EQ(BST_CHECKED, CheckState(enabled));
                              EXPECT_EQ(BST_CHECKED, CheckState(border));
                              SetWindowTextA(title, "Budget");
                              // Both boxes start checked, so one click turns each off. That is
                              // what the final checks read back as Enabled false and BorderStyle
                              // 0.
                              Click(enabled);
                              Click(border);
                              EXPECT_EQ(S_OK, page->IsPageDirty());
                              EXPECT_EQ(S_OK, page->Apply());
                              EXPECT_EQ(S_FALSE, page->IsPageDirty());
                          }),
              PressOK()});
    EXPECT_EQ(L"Budget", TextProperty(control, L"Title"));
    EXPECT_FALSE(BoolProperty(control, L"Enabled"));
    EXPECT_EQ(0, LongProperty(control, L"BorderStyle"));
    EXPECT_TRUE(BoolProperty(control, L"AllowDesigner")) << "left alone";
}

TEST_F(PropertyPagesTest, TheCalculationPageAppliesTheIterationSettingsAndRefusesACountOutOfRange) {
    IDispatch* control = NewControl();
    ASSERT_TRUE(BoolProperty(control, L"IterationEnabled")) << "a new control iterates";
    std::unique_ptr<MessageBoxAnswerer> answerer;
    RunFrame({control}, {CLSID_ZtCalculationPropertyPage},
             {WithControl(kMaxIterationsEdit,
                          [&](HWND frame, HWND count) {
                              IPropertyPage* page = MadePage(CLSID_ZtCalculationPropertyPage);
                              ASSERT_NE(nullptr, page);
                              HWND iteration = FindControl(frame, kIterationBox);
                              EXPECT_EQ(BST_CHECKED, CheckState(iteration));
                              Click(iteration);
                              // 1001 is one above the highest count the page takes. The refused
                              // Apply must leave both the edit and the box as they are, so the
                              // second Apply, with 7, also carries the click on the iteration box.
                              SetWindowTextA(count, "1001");
                              // The answerer has to be in place before Apply, because Apply shows
                              // a message box and does not return until that is answered.
                              answerer = std::make_unique<MessageBoxAnswerer>(
                                  std::vector<std::string>{"Please enter a number between 1 and 1000."});
                              EXPECT_EQ(E_UNEXPECTED, page->Apply());
                              answerer.reset();
                              EXPECT_EQ(S_OK, page->IsPageDirty()) << "nothing was applied";
                              SetWindowTextA(count, "7");
                              EXPECT_EQ(S_OK, page->Apply());
                          }),
              PressOK()});
    EXPECT_FALSE(BoolProperty(control, L"IterationEnabled"));
    EXPECT_EQ(7, LongProperty(control, L"IterationMax"));
}

TEST_F(PropertyPagesTest, TheEventsPageShowsTheEnablesAndAppliesWhatWasTicked) {
    IDispatch* control = NewControl();
    // One enable is switched off beforehand so that the page has to show a mixture: Click unticked
    // and DblClick ticked. Clicking both then moves them in opposite directions.
    PutBoolProperty(control, L"DoClick", false);
    Held<IConnectionPointContainer> points;
    ASSERT_EQ(S_OK, control->QueryInterface(IID_IConnectionPointContainer, points.outVoid()));
    Held<IConnectionPoint> point;
    ASSERT_EQ(S_OK, points->FindConnectionPoint(IID_IPropertyNotifySink, point.out()));
    auto* sink = new PropertySink;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, point->Advise(sink, &cookie));
    RunFrame({control}, {CLSID_ZtEventsPropertyPage},
             {WithControl(kEventsClick,
                          [&](HWND frame, HWND click) {
                              IPropertyPage* page = MadePage(CLSID_ZtEventsPropertyPage);
                              ASSERT_NE(nullptr, page);
                              HWND doubleClick = FindControl(frame, kEventsDblClick);
                              EXPECT_EQ(BST_UNCHECKED, CheckState(click));
                              EXPECT_EQ(BST_CHECKED, CheckState(doubleClick)) << "the view's own enable";
                              EXPECT_EQ(BST_CHECKED, CheckState(FindControl(frame, kEventsSelChange)));
                              EXPECT_EQ(S_FALSE, page->IsPageDirty());
                              Click(click);
                              Click(doubleClick);
                              EXPECT_EQ(S_OK, page->IsPageDirty());
                              EXPECT_EQ(S_OK, page->Apply());
                              EXPECT_EQ(S_FALSE, page->IsPageDirty());
                          }),
              PressOK()});
    EXPECT_TRUE(BoolProperty(control, L"DoClick"));
    EXPECT_FALSE(BoolProperty(control, L"DoDblClick"));
    EXPECT_TRUE(BoolProperty(control, L"DoSelChange")) << "an enable left alone stays";
    // Starts as 1 so that the expected 0 can only come from the call.
    int enabled = 1;
    ASSERT_EQ(0, SSGetNotifyEnabled(ViewOf(control), 1031, &enabled));
    EXPECT_EQ(0, enabled);
    // The comparison is with a list of exactly one entry: the whole Apply sends a single
    // notification with DISPID_UNKNOWN, not one for each changed property.
    EXPECT_EQ(std::vector<DISPID>{DISPID_UNKNOWN}, sink->changed) << "every property may have changed";
    point->Unadvise(cookie);
    sink->Release();
}

TEST_F(PropertyPagesTest, TheSheetPageAppliesProtectionAndTheActiveCell) {
    IDispatch* control = NewControl();
    const HSS view = ViewOf(control);
    RunFrame({control}, {CLSID_ZtSheetPropertyPage},
             {WithControl(kSheetActiveCell,
                          [&](HWND frame, HWND activeCell) {
                              IPropertyPage* page = MadePage(CLSID_ZtSheetPropertyPage);
                              ASSERT_NE(nullptr, page);
                              // The lambda is called on the spot to turn the window text into a
                              // std::wstring, so that text is compared and not pointers.
                              EXPECT_EQ(L"A1", [&] {
                                  wchar_t text[32] = {};
                                  GetWindowTextW(activeCell, text, 32);
                                  return std::wstring(text);
                              }());
                              Click(FindControl(frame, kSheetProtection));
                              SetWindowTextA(activeCell, "C4");
                              EXPECT_EQ(S_OK, page->IsPageDirty());
                              EXPECT_EQ(S_OK, page->Apply());
                              EXPECT_EQ(S_FALSE, page->IsPageDirty());
                          }),
              PressOK()});
    int protection = 0;
    ASSERT_EQ(0, SSGetEnableProtection(view, &protection));
    EXPECT_EQ(1, protection);
    int row = 0;
    int column = 0;
    ASSERT_EQ(0, SSGetActiveCell(view, &row, &column));
    // "C4" names the column first: C is column 3 and 4 is the row, both counted from 1.
    EXPECT_EQ(4, row);
    EXPECT_EQ(3, column);
}

TEST_F(PropertyPagesTest, AnInvalidCellKeepsThePageAndFailsTheApply) {
    IDispatch* control = NewControl();
    const HSS view = ViewOf(control);
    std::unique_ptr<MessageBoxAnswerer> answerer;
    RunFrame({control}, {CLSID_ZtSheetPropertyPage},
             {WithControl(kSheetTopLeft,
                          [&](HWND, HWND topLeft) {
                              // "A1B" begins like a valid reference but has a letter after the row
                              // number, so the page must refuse the text as a whole. It stays
                              // dirty and the view is not written to.
                              SetWindowTextA(topLeft, "A1B");
                              answerer = std::make_unique<MessageBoxAnswerer>(
                                  std::vector<std::string>{"Invalid cell reference."});
                              EXPECT_EQ(E_UNEXPECTED, MadePage(CLSID_ZtSheetPropertyPage)->Apply());
                              EXPECT_EQ(S_OK, MadePage(CLSID_ZtSheetPropertyPage)->IsPageDirty());
                              answerer.reset();
                          }),
              PressOK()});
    int row = 0;
    int column = 0;
    ASSERT_EQ(0, SSGetActiveCell(view, &row, &column));
    EXPECT_EQ(1, row) << "nothing was written";
}

TEST_F(PropertyPagesTest, ChoosingAnotherSheetShowsItUnlessTheOldOneHasChangesToApply) {
    IDispatch* control = NewControl();
    const HSS view = ViewOf(control);
    ASSERT_EQ(0, SSSetNumSheets(view, 3));
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a person's choice would
    // cause is sent by hand, with the id in the low word and the code in the high word.
    auto choose = [](HWND list, int index) {
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(kSheetList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    };
    std::unique_ptr<MessageBoxAnswerer> answerer;
    RunFrame({control}, {CLSID_ZtSheetPropertyPage},
             {WithControl(kSheetList,
                          [&](HWND, HWND list) {
                              EXPECT_TRUE(IsWindowEnabled(list));
                              EXPECT_EQ(3, SendMessageA(list, CB_GETCOUNT, 0, 0));
                              EXPECT_EQ(0, SendMessageA(list, CB_GETCURSEL, 0, 0));
                              // List positions count from 0 and sheets from 1, so position 1 is
                              // sheet 2, the value the next step waits for.
                              choose(list, 1);
                          }),
              // The choice is handled from the page's queue.
              [&](HWND) {
                  int sheet = 0;
                  SSGetSheet(view, &sheet);
                  return sheet == 2;
              },
              WithControl(kSheetTopLeft,
                          [&](HWND frame, HWND topLeft) {
                              // Editing the cell gives the page an unsaved change, so choosing
                              // position 2, which is sheet 3, must be refused with the message.
                              // The answerer is declared outside the frame because this step
                              // creates it and the next one removes it.
                              SetWindowTextA(topLeft, "B2");
                              answerer = std::make_unique<MessageBoxAnswerer>(
                                  std::vector<std::string>{kUnsavedSheetMessage});
                              choose(FindControl(frame, kSheetList), 2);
                          }),
              [&](HWND frame) {
                  // Waits for two things in turn: that the message has been seen, and that its box
                  // is gone. Before that the page may not yet have put the list back.
                  if (answerer->seen().empty() || FindThreadDialog("Zentab") != nullptr) {
                      return false;
                  }
                  answerer.reset();
                  EXPECT_EQ(1, SendMessageA(FindControl(frame, kSheetList), CB_GETCURSEL, 0, 0))
                      << "the list went back to the page's sheet";
                  return true;
              },
              PressOK()});
    int sheet = 0;
    ASSERT_EQ(0, SSGetSheet(view, &sheet));
    // Still sheet 2: the refused choice of sheet 3 never reached the view.
    EXPECT_EQ(2, sheet);
}

TEST_F(PropertyPagesTest, AdvancedSavesThePageRunsFormatSheetAndGivesTheFrameBackItsInput) {
    IDispatch* control = NewControl();
    const HSS view = ViewOf(control);
    bool formatSheetShown = false;
    RunFrame({control}, {CLSID_ZtSheetPropertyPage},
             {WithControl(kSheetAdvanced,
                          [&](HWND frame, HWND advanced) {
                              SetWindowTextA(FindControl(frame, kSheetActiveCell), "B2");
                              // Clicked from the frame's own loop, as a person would.
                              PostMessageA(advanced, BM_CLICK, 0, 0);
                          }),
              // Format Sheet runs modally over the view while the frame waits.
              [&](HWND) {
                  // Returns false until the dialog exists, since the posted click is handled some
                  // time after the step that sent it.
                  HWND formatSheet = FindThreadDialog("Format Sheet");
                  if (formatSheet == nullptr) {
                      return false;
                  }
                  formatSheetShown = true;
                  int row = 0;
                  int column = 0;
                  // The active cell is read while Format Sheet is still open, so B2, row 2 and
                  // column 2, proves that the page was saved before the dialog ran and not after
                  // it.
                  SSGetActiveCell(view, &row, &column);
                  EXPECT_EQ(2, row) << "the page was saved first";
                  EXPECT_EQ(2, column);
                  PressButton(formatSheet, IDCANCEL);
                  return true;
              },
              [&](HWND) {
                  // The frame can be checked once the modal dialog has gone. A modal dialog
                  // disables its owner while it runs, and a frame or page left disabled could no
                  // longer be used.
                  if (FindThreadDialog("Format Sheet") != nullptr) {
                      return false;
                  }
                  HWND frame = FindThreadDialog("");
                  HWND advanced = FindControl(frame, kSheetAdvanced);
                  EXPECT_NE(nullptr, advanced);
                  EXPECT_TRUE(IsWindowEnabled(frame));
                  EXPECT_TRUE(advanced != nullptr && IsWindowEnabled(GetParent(advanced)))
                      << "the page and its parents take input again";
                  return true;
              },
              PressOK()});
    EXPECT_TRUE(formatSheetShown);
}

TEST_F(PropertyPagesTest, TheWorkbookKeepsWhatThePagesApplied) {
    IDispatch* control = NewControl();
    const HSS view = ViewOf(control);
    auto applyPage = [&](const CLSID& page) { EXPECT_EQ(S_OK, MadePage(page)->Apply()); };
    auto showTab = [](int index) {
        // The index is captured by value because the step runs long after showTab has returned. It
        // counts the pages handed to this frame, so 1 is Sheet and 2 is Calculation here, not
        // Events as in the frame with all five.
        return [index](HWND frame) {
            SendMessageW(frame, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
            return true;
        };
    };
    RunFrame(
        {control}, {CLSID_ZtGeneralPropertyPage, CLSID_ZtSheetPropertyPage, CLSID_ZtCalculationPropertyPage},
        {WithControl(kGeneralTitle,
                     [&](HWND frame, HWND title) {
                         SetWindowTextA(title, "Budget");
                         HWND tabs = FindControl(frame, kGeneralTabs);
                         EXPECT_EQ(3, SendMessageA(tabs, CB_GETCOUNT, 0, 0)) << "the template's list";
                         // As with the sheet list, setting the selection notifies nobody, so the
                         // WM_COMMAND is sent as well. Position 2 reads back as ShowTabs 2.
                         SendMessageA(tabs, CB_SETCURSEL, 2, 0);
                         SendMessageA(GetParent(tabs), WM_COMMAND, MAKEWPARAM(kGeneralTabs, CBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(tabs));
                         applyPage(CLSID_ZtGeneralPropertyPage);
                     }),
         showTab(1),
         WithControl(kSheetActiveCell,
                     [&](HWND frame, HWND activeCell) {
                         Click(FindControl(frame, kSheetProtection));
                         SetWindowTextA(activeCell, "C4");
                         applyPage(CLSID_ZtSheetPropertyPage);
                     }),
         showTab(2),
         WithControl(kMaxIterationsEdit,
                     [&](HWND, HWND count) {
                         SetWindowTextA(count, "9");
                         applyPage(CLSID_ZtCalculationPropertyPage);
                     }),
         PressOK()});
    // Everything is read after all three pages have been applied and the frame has closed, so a
    // page that overwrote what an earlier one had set would be caught here.
    EXPECT_EQ(L"Budget", TextProperty(control, L"Title"));
    EXPECT_EQ(2, LongProperty(control, L"ShowTabs"));
    EXPECT_EQ(9, LongProperty(control, L"IterationMax"));
    EXPECT_TRUE(BoolProperty(control, L"EnableProtection"));
    EXPECT_EQ(4, LongProperty(control, L"Row"));
    EXPECT_EQ(3, LongProperty(control, L"Col"));
    // A script reads the workbook back (control_property_pages_vbscript).
    if (const char* path = getenv("ZT_PROPERTY_PAGES_BOOK_OUT")) {
        // The book is written only when the environment variable gives a path, so an ordinary run
        // leaves no file behind.
        EXPECT_EQ(0, SSWrite(view, path, 1));
    }
}

TEST_F(PropertyPagesTest, WithTwoControlsTheSheetPageOffersNoSheetsAndNoAdvanced) {
    IDispatch* first = NewControl();
    IDispatch* second = NewControl();
    RunFrame({first, second}, {CLSID_ZtSheetPropertyPage},
             {WithControl(kSheetList,
                          [&](HWND frame, HWND list) {
                              // With a single control the same list is enabled and holds one entry
                              // per sheet. With two it must be both disabled and empty, so both
                              // are checked.
                              EXPECT_FALSE(IsWindowEnabled(list));
                              EXPECT_EQ(0, SendMessageA(list, CB_GETCOUNT, 0, 0));
                              EXPECT_FALSE(IsWindowEnabled(FindControl(frame, kSheetAdvanced)));
                          }),
              PressOK()});
}

} // namespace
