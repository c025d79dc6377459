//===- tests/ctlframe/property_page_test.cpp - The property-page base -===//
//
// The dummy control's page as a property frame drives it: first through a page site
// made by hand, step by step, then inside Wine's own property frame
// (OleCreatePropertyFrame) with the control's pages. Wine's frame never applies a
// page, so applying is shown with the hand-made site only.
//
//===----------------------------------------------------------------------===//
#include "control_test_support.h"

#include "ctlframe/class_factory.h"
#include "ctlframe/server_counts.h"

#include "support/thread_dialogs.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

/// A page site that records the status changes a page reports.
class RecordingPageSite final : public TestObject<IPropertyPageSite> {
public:
    std::vector<DWORD> statusChanges;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
            return Answer(static_cast<IPropertyPageSite*>(this), object);
        }
        *object = nullptr;
        // A failed query must leave a null pointer behind, hence the store before this return.
        return E_NOINTERFACE;
    }
    STDMETHODIMP OnStatusChange(DWORD flags) override {
        statusChanges.push_back(flags);
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID* locale) override {
        *locale = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetPageContainer(IUnknown** container) override {
        *container = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE tells the page that the site did not use the key.
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
};

class PropertyPageTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_page = DummyPage::Create();
        m_site = new RecordingPageSite;
        // The site is set before a test activates the page, so status changes are recorded from
        // the first edit on.
        ASSERT_EQ(S_OK, m_page->SetPageSite(m_site));
        m_container = std::make_unique<ContainerWindow>(400, 200);
    }
    // Undoes SetUp from the inside out: the page first drops its objects and its site, then both
    // are released, then the parent window goes. The base class comes last, after this fixture has
    // given up its references.
    void TearDown() override {
        m_page->SetObjects(0, nullptr);
        m_page->SetPageSite(nullptr);
        m_page->Release();
        m_site->Release();
        m_container.reset();
        ControlTest::TearDown();
    }

    DummyPage* m_page = nullptr;
    RecordingPageSite* m_site = nullptr;
    std::unique_ptr<ContainerWindow> m_container;
};

TEST_F(PropertyPageTest, PageInformationComesFromTheRowAndTheResources) {
    PROPPAGEINFO info{};
    ASSERT_EQ(S_OK, m_page->GetPageInfo(&info));
    EXPECT_STREQ(L"Dummy", info.pszTitle);
    EXPECT_STREQ(L"Dummy properties for the framework's tests", info.pszDocString);
    EXPECT_STREQ(L"dummy.hlp", info.pszHelpFile);
    EXPECT_EQ(4711u, info.dwHelpContext);
    // The template's 160 by 60 dialog units, as the dialog font makes them.
    EXPECT_GT(info.size.cx, 160);
    EXPECT_GT(info.size.cy, 60);
    // The template is wider than it is high, so swapped width and height would show here even if
    // both passed the two checks above.
    EXPECT_GT(info.size.cx, info.size.cy);
    // The strings are the caller's once GetPageInfo succeeds, and COM's task allocator is the one
    // that must free them.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    EXPECT_EQ(E_POINTER, m_page->GetPageInfo(nullptr));
}

TEST_F(PropertyPageTest, ThePageHearsOfItsObjectsOnceItHasAWindowAndOfTheFramesLeaving) {
    DummyControl* first = NewControl();
    DummyControl* second = NewControl();
    IUnknown* objects[] = {first->Unknown(), second->Unknown()};
    ASSERT_EQ(S_OK, m_page->SetObjects(1, objects));
    // Without a window there is nobody to send the message to, so the page holds the object and
    // stays silent until Activate.
    EXPECT_TRUE(m_page->objectMessages.empty());

    const RECT place{5, 6, 305, 106};
    ASSERT_EQ(S_OK, m_page->Activate(m_container->get(), &place, TRUE));
    HWND window = m_page->GetPageWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(m_container->get(), GetParent(window));
    // Activation delivers the message that was held back, carrying the count of 1 from the earlier
    // SetObjects.
    EXPECT_EQ((std::vector<WPARAM>{1}), m_page->objectMessages);
    EXPECT_EQ(S_OK, m_page->SetObjects(2, objects));
    // With a window present, SetObjects sends its message at once: the count of 2 is added behind
    // the 1.
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), m_page->objectMessages);
    // A page that already has its window refuses a second activation, even with the same parent
    // and place.
    EXPECT_EQ(E_UNEXPECTED, m_page->Activate(m_container->get(), &place, TRUE));
    EXPECT_EQ(S_OK, m_page->Show(SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));

    EXPECT_EQ(S_OK, m_page->Deactivate());
    EXPECT_EQ(1, m_page->closingMessages);
    // Deactivate destroys the window and does not merely hide it, which is why the two calls below
    // are refused as they would be before activation.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(E_UNEXPECTED, m_page->Deactivate());
    EXPECT_EQ(E_UNEXPECTED, m_page->Show(SW_SHOW));
}

TEST_F(PropertyPageTest, SetObjectsRefusesMissingObjectsAndLetsGoOfThoseItHeld) {
    DummyControl* control = NewControl();
    IUnknown* objects[] = {control->Unknown(), nullptr};
    EXPECT_EQ(E_POINTER, m_page->SetObjects(1, nullptr));
    // One null among the objects refuses the whole set. The valid first object must not be kept
    // either, which the empty list below confirms.
    EXPECT_EQ(E_POINTER, m_page->SetObjects(2, objects));
    EXPECT_TRUE(m_page->GetObjects().empty());
    ASSERT_EQ(S_OK, m_page->SetObjects(1, objects));
    // Release returns the count that is left, so an AddRef and Release pair reads the count
    // without changing it. Here that is 2: the reference from before SetObjects and the page's
    // own. After SetObjects(0, nullptr) the same pair gives 1.
    control->Unknown()->AddRef();
    EXPECT_EQ(2u, control->Unknown()->Release());
    EXPECT_EQ(S_OK, m_page->SetObjects(0, nullptr));
    control->Unknown()->AddRef();
    EXPECT_EQ(1u, control->Unknown()->Release());
}

TEST_F(PropertyPageTest, AnEditMakesThePageDirtyAndApplyWritesEveryObject) {
    DummyControl* first = NewControl();
    DummyControl* second = NewControl();
    IUnknown* objects[] = {first->Unknown(), second->Unknown()};
    // At this point the page has neither objects nor a window, so there is nothing to apply.
    EXPECT_EQ(E_UNEXPECTED, m_page->Apply());
    ASSERT_EQ(S_OK, m_page->SetObjects(2, objects));
    const RECT place{0, 0, 300, 100};
    ASSERT_EQ(S_OK, m_page->Activate(m_container->get(), &place, TRUE));
    // Activation alone must leave the page clean; otherwise a frame would offer to apply changes
    // nobody made.
    EXPECT_EQ(S_FALSE, m_page->IsPageDirty());

    // Setting the text makes the edit control notify its parent, so the page sees the same kind of
    // change as from typing.
    SetDlgItemTextW(m_page->GetPageWindow(), kDummyPageCaptionEdit, L"Applied");
    EXPECT_EQ(S_OK, m_page->IsPageDirty());
    ASSERT_FALSE(m_site->statusChanges.empty());
    EXPECT_EQ(static_cast<DWORD>(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE), m_site->statusChanges[0]);
    // Further edits of a dirty page do not tell the frame again.
    SetDlgItemTextW(m_page->GetPageWindow(), kDummyPageCaptionEdit, L"Applied!");
    EXPECT_EQ(1u, m_site->statusChanges.size());

    // Apply writes the text as it stands now, "Applied!", and not the text that first made the
    // page dirty. It reaches both objects and then clears the dirty state.
    ASSERT_EQ(S_OK, m_page->Apply());
    EXPECT_EQ(L"Applied!", first->caption);
    EXPECT_EQ(L"Applied!", second->caption);
    EXPECT_EQ(S_FALSE, m_page->IsPageDirty());

    // Keyboard navigation inside the page is the page's.
    MSG tab{GetDlgItem(m_page->GetPageWindow(), kDummyPageCaptionEdit), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_EQ(S_OK, m_page->TranslateAccelerator(&tab));
    EXPECT_EQ(E_POINTER, m_page->TranslateAccelerator(nullptr));
    EXPECT_EQ(E_NOTIMPL, m_page->EditProperty(1));
}

TEST_F(PropertyPageTest, ThePageClassIsServedByTheFactoryWithoutAggregation) {
    Held<IClassFactory> factory;
    ASSERT_EQ(S_OK, GetServerClassObject(CLSID_ZtDummyPage, IID_IClassFactory, factory.outVoid()));
    Held<IPropertyPage2> page;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IPropertyPage2, page.outVoid()));
    Held<IPropertyPage> plain;
    EXPECT_EQ(S_OK, page->QueryInterface(IID_IPropertyPage, plain.outVoid()));
    DummyControl* outer = NewControl();
    Held<IUnknown> aggregated;
    // The outer asks for IUnknown, the interface COM allows when aggregating, so the refusal comes
    // from the page class and not from the interface id.
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              factory->CreateInstance(outer->Unknown(), IID_IUnknown, aggregated.outVoid()));
}

/// The edit of the page inside a frame dialog, found among the frame's descendants.
HWND FindCaptionEdit(HWND frame) {
    HWND found = nullptr;
    // EnumChildWindows also visits children of children, so the edit is found however deep the
    // frame nests the page. The callback captures nothing, as a plain function pointer requires,
    // and hands its find back through the LPARAM.
    EnumChildWindows(
        frame,
        [](HWND child, LPARAM data) -> BOOL {
            if (GetDlgCtrlID(child) != static_cast<int>(kDummyPageCaptionEdit)) {
                return TRUE;
            }
            *reinterpret_cast<HWND*>(data) = child;
            // FALSE ends the enumeration at the first match. Without a match, found stays null.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(PropertyPageTest, WinesPropertyFrameMakesThePageShowsItUnderItsTitleAndReleasesIt) {
    // The frame makes the pages by class id.
    Held<IClassFactory> factory;
    ASSERT_EQ(S_OK, GetServerClassObject(CLSID_ZtDummyPage, IID_IClassFactory, factory.outVoid()));
    DWORD registration = 0;
    // Puts the factory in COM's class table for this process, so the frame can make the page by
    // class id without registry entries.
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_ZtDummyPage, factory.get(), CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &registration));
    DummyControl* control = NewControl();
    Held<ISpecifyPropertyPages> specify =
        Query<ISpecifyPropertyPages>(control->Unknown(), IID_ISpecifyPropertyPages);
    CAUUID pages{};
    ASSERT_EQ(S_OK, specify->GetPages(&pages));
    // Taken after the factory, the control and the query are in place, so the comparison at the
    // end is left with what the frame made and failed to release.
    const long livingBefore = ModuleLockCount();

    std::wstring tabText;
    bool editable = false;
    // OleCreatePropertyFrame is modal and does not return while the frame is open, so these steps
    // run from inside that call. The locals captured by reference are still alive then.
    DialogDriver driver("", {[&](HWND frame) {
                                 HWND edit = FindCaptionEdit(frame);
                                 if (edit == nullptr) {
                                     // False means that the page is not there yet, so nothing is
                                     // read from a half-built frame.
                                     return false;
                                 }
                                 editable = IsWindowVisible(edit) && IsWindowEnabled(edit);
                                 HWND tabs = FindWindowExW(frame, nullptr, L"SysTabControl32", nullptr);
                                 wchar_t text[64] = {};
                                 TCITEMW item{};
                                 // TCIF_TEXT makes the tab control fill the buffer given;
                                 // cchTextMax is its size in characters, the closing null
                                 // included.
                                 item.mask = TCIF_TEXT;
                                 item.pszText = text;
                                 item.cchTextMax = 64;
                                 if (tabs != nullptr &&
                                     SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
                                     tabText = text;
                                 }
                                 return true;
                             },
                             [](HWND frame) {
                                 // Closes the frame. Without this step the modal call below would
                                 // not come back.
                                 PressButton(frame, IDOK);
                                 return true;
                             }});
    IUnknown* objects[] = {control->Unknown()};
    const HRESULT result =
        OleCreatePropertyFrame(m_container->get(), 0, 0, L"Dummy", 1, objects, pages.cElems, pages.pElems,
                               LOCALE_USER_DEFAULT, 0, nullptr);
    // GetPages allocated the array for its caller, and the frame only reads it, so it is freed
    // after the frame has closed.
    CoTaskMemFree(pages.pElems);
    CoRevokeClassObject(registration);
    EXPECT_EQ(S_OK, result);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(editable);
    EXPECT_EQ(L"Dummy", tabText);
    // The page the frame made went with the frame.
    EXPECT_EQ(livingBefore, ModuleLockCount());
}

} // namespace
