// tests/foundation/dialog_test.cpp - Dialogs from templates on real windows: modal dialogs
// answered by a timer that presses their buttons and keys, templates from the language
// library and the own module, refused fields, dialog-init lists, dialog fonts, modeless
// dialogs and handler exceptions.
#include "foundation/css_dialog.h"
#include "foundation/data_exchange.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"

#include "foundation/fixtures/dialog_fixture_ids.h"
#include "foundation/window_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Returns the directory of the running program with its final separator, so a file name can be
// appended directly: "C:\t\a.exe" gives "C:\t\". If the path had no separator, find_last_of would
// return npos, adding 1 would wrap to 0, and the result would be empty.
std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory(path, n);
    return directory.substr(0, directory.find_last_of("\\/") + 1);
}

/// The test language library HBZT5DLG.dll is the resource module of every test.
class DialogTest : public WindowClassesTest {
protected:
    void SetUp() override {
        // The library is looked for beside the test program and not in the current directory, so
        // the tests do not depend on where they are started.
        m_language = LoadLanguageResourceLibraryFrom(ProgramDirectory().c_str(), "DLG", nullptr);
        ASSERT_NE(nullptr, m_language) << "HBZT5DLG.dll beside the test program";
        SetResourceModules(GetModuleHandleA(nullptr), m_language);
    }
    void TearDown() override {
        // The resource modules are switched back before the library is freed, so no lookup can use
        // a handle that is no longer loaded. TearDown also runs when SetUp failed, which is why
        // the handle is checked for null.
        SetResourceModules(GetModuleHandleA(nullptr), nullptr);
        if (m_language != nullptr) {
            FreeLibrary(m_language);
        }
        // Checked after each test: creating a dialog must leave nothing on the creation chain,
        // even when it failed or ended in an exception.
        EXPECT_EQ(nullptr, CreationChainScope::Top());
    }
    HMODULE m_language = nullptr;
};

/// A dialog with one text field: loaded from `field`; saved only when it reads
/// `accepted` (any text when that is empty). Counts commands that reach it.
class EntryDialog : public CSSDialog {
public:
    explicit EntryDialog(UINT templateId) : CSSDialog(templateId, nullptr) {}

    std::string field = "initial";
    std::string accepted;
    // Raised before the refusal is reported. The Enter test polls this count to learn that its key
    // press has been handled.
    int refusals = 0;
    int editChanges = 0;

    void DoDataExchange(CSSDataExchange* exchange) override {
        // The edit control is prepared for loading and saving alike. This makes it the current
        // control of the exchange, the one that gets the focus and the selection when Fail is
        // called.
        HWND edit = exchange->PrepareEditCtrl(IDC_TEST_EDIT);
        if (!exchange->IsSaving()) {
            SetWindowTextA(edit, field.c_str()); // raises EN_CHANGE while exchanging
            return;
        }
        const std::string text = WindowText(edit);
        if (!accepted.empty() && text != accepted) {
            ++refusals; // the message box a real field shows is not needed here
            exchange->Fail();
        }
        field = text;
    }
    // The low word of wParam is the control and the high word its notification. The throwing
    // button is handled before the base class, so its exception starts inside a running window
    // procedure. Changes are counted here to show which commands get past the dialog's own
    // filtering.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == IDC_TEST_THROW) {
            ThrowResourceException();
        }
        if (LOWORD(wParam) == IDC_TEST_EDIT && HIWORD(wParam) == EN_CHANGE) {
            ++editChanges;
        }
        return CSSDialog::OnCommand(wParam, lParam);
    }
};

// Serves list boxes and combo boxes alike, as their messages differ only in number. The text
// messages carry no buffer size, so an entry must fit into 64 bytes with its null. A failed count
// is negative and a null control answers 0; both give an empty list.
std::vector<std::string> ListItems(HWND control, UINT countMessage, UINT textMessage) {
    std::vector<std::string> items;
    const auto count = SendMessageA(control, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        SendMessageA(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

std::vector<std::string> ComboItems(HWND combo) {
    return ListItems(combo, CB_GETCOUNT, CB_GETLBTEXT);
}

BYTE FontCharSet(HFONT font) {
    // Cleared first, so a font that cannot be read gives character set 0 and not a random value.
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    return logFont.lfCharSet;
}

TEST_F(DialogTest, AModalDialogFromTheLibraryIsFilledBoundAndCancelled) {
    EntryDialog dialog(IDD_TEST_ENTRY);
    bool bound = false;
    std::string editClass;
    std::string loaded;
    std::vector<std::string> list;
    std::vector<std::string> combo;
    // Starts at -1, which no count can reach, so a driver step that did not run cannot pass for a
    // count of 0.
    int changesDuringInit = -1;
    int changesAfterTyping = -1;
    // The driver is set up before DoModal because that call does not return until the dialog has
    // ended. The step collects its findings in locals, and they are checked after the dialog is
    // gone.
    DialogDriver driver("Library entry dialog", {[&](HWND hwnd) {
                            bound = CSSWindow::FromHandlePermanent(hwnd) == &dialog;
                            char name[32] = {};
                            GetClassNameA(GetDlgItem(hwnd, IDC_TEST_EDIT), name, sizeof name);
                            editClass = name;
                            loaded = WindowText(GetDlgItem(hwnd, IDC_TEST_EDIT));
                            list = ListItems(GetDlgItem(hwnd, IDC_TEST_LIST), LB_GETCOUNT, LB_GETTEXT);
                            combo = ComboItems(GetDlgItem(hwnd, IDC_TEST_COMBO));
                            changesDuringInit = dialog.editChanges;
                            SetWindowTextA(GetDlgItem(hwnd, IDC_TEST_EDIT), "typed");
                            // An edit control sends EN_CHANGE to its parent before SetWindowTextA
                            // returns, so the count can be read at once. No exchange is running
                            // now, and the command reaches OnCommand.
                            changesAfterTyping = dialog.editChanges;
                            PressButton(hwnd, IDCANCEL);
                            return true;
                        }});
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(bound);
    EXPECT_EQ("CSSEDITCTL", editClass) << "a superclassed control in a library template";
    EXPECT_EQ("initial", loaded);
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), list);
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), combo) << "message 1026 is not sent";
    EXPECT_EQ(0, changesDuringInit) << "commands raised by the exchange itself are ignored";
    EXPECT_EQ(1, changesAfterTyping);
    EXPECT_EQ("initial", dialog.field) << "Cancel saves nothing";
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}

TEST_F(DialogTest, EnterOnARefusedFieldKeepsTheDialogOpenWithTheTextSelected) {
    EntryDialog dialog(IDD_TEST_ENTRY);
    dialog.accepted = "ok";
    bool openAfterRefusal = false;
    bool fieldFocused = false;
    DWORD start = 99;
    DWORD end = 99;
    // The key is posted to the field so that it passes through the modal message loop, which turns
    // Enter into the default button. Sent directly to the control, it would go past that step and
    // the dialog would not see an OK.
    auto pressEnter = [](HWND hwnd, const char* text) {
        HWND edit = GetDlgItem(hwnd, IDC_TEST_EDIT);
        SetWindowTextA(edit, text);
        SetFocus(edit);
        PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(edit, WM_KEYUP, VK_RETURN, 0);
    };
    DialogDriver driver("Library entry dialog", {[&](HWND hwnd) {
                                                     pressEnter(hwnd, "bad");
                                                     return true;
                                                 },
                                                 [&](HWND hwnd) {
                                                     // The posted key is handled some time after the
                                                     // first step returns. Without this wait the focus
                                                     // and selection would be read before the refusal has
                                                     // set them.
                                                     if (dialog.refusals == 0) {
                                                         return false; // Enter not handled yet
                                                     }
                                                     HWND edit = GetDlgItem(hwnd, IDC_TEST_EDIT);
                                                     openAfterRefusal = IsWindowVisible(hwnd) != FALSE;
                                                     fieldFocused = GetFocus() == edit;
                                                     SendMessageA(edit, EM_GETSEL,
                                                                  reinterpret_cast<WPARAM>(&start),
                                                                  reinterpret_cast<LPARAM>(&end));
                                                     SetFocus(GetDlgItem(hwnd, IDCANCEL));
                                                     pressEnter(hwnd, "ok");
                                                     return true;
                                                 }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(1, dialog.refusals);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(fieldFocused);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(3u, end) << "the whole refused text is selected";
    EXPECT_EQ("ok", dialog.field);
}

TEST_F(DialogTest, ATemplateOnlyInTheOwnModuleOpensWhileALibraryIsLoaded) {
    // SetUp has installed the library, but this template is found only in the program itself. The
    // lookup has to go on to the own module when the library does not have it.
    EntryDialog dialog(IDD_TEST_OWN_ONLY);
    DialogDriver driver("Own only dialog", {[&](HWND hwnd) {
                            SetWindowTextA(GetDlgItem(hwnd, IDC_TEST_EDIT), "from own");
                            PressButton(hwnd, IDOK);
                            return true;
                        }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ("from own", dialog.field);
}

TEST_F(DialogTest, WithoutALibraryTheOwnModuleServesTheTemplate) {
    // Takes away the library that SetUp installed. Both modules hold a template with this id but
    // under different captions, so finding "Own entry dialog" proves which one was opened.
    SetResourceModules(GetModuleHandleA(nullptr), nullptr);
    EntryDialog dialog(IDD_TEST_ENTRY);
    DialogDriver driver("Own entry dialog", {[&](HWND hwnd) {
                            PressButton(hwnd, IDOK);
                            return true;
                        }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
}

TEST_F(DialogTest, ATemplateInNeitherModuleIsRefused) {
    EntryDialog modal(IDD_TEST_MISSING);
    // A missing template is reported through the result, -1 for a modal dialog and FALSE for a
    // modeless one, and not by an exception.
    EXPECT_EQ(-1, modal.DoModal());
    EntryDialog modeless(IDD_TEST_MISSING);
    EXPECT_FALSE(modeless.CreateModeless());
    EXPECT_EQ(nullptr, modeless.GetSafeHwnd());
}

TEST_F(DialogTest, AHandlerExceptionEndsTheModalDialogAndReachesTheCaller) {
    EntryDialog dialog(IDD_TEST_ENTRY);
    DialogDriver driver("Library entry dialog", {[&](HWND hwnd) {
                            PressButton(hwnd, IDC_TEST_THROW);
                            return true;
                        }});
    // The exception is thrown in a handler that the system called, yet it has to arrive at the
    // caller of DoModal. By then the window must be gone and the object unbound from it.
    EXPECT_THROW(dialog.DoModal(), CSSResourceException);
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
    EXPECT_EQ(nullptr, FindThreadDialog("Library entry dialog"));
}

TEST_F(DialogTest, ModelessOkGetsDefaultProcessingAndASelfDestroyingDialogIsDeletedAfterwards) {
    struct SelfDeleting : EntryDialog {
        // The flags live in the test and not in the object, so they can still be read after the
        // object has deleted itself.
        explicit SelfDeleting(bool* deletedFlag) : EntryDialog(IDD_TEST_ENTRY), deleted(deletedFlag) {}
        ~SelfDeleting() override { *deleted = true; }
        bool* deleted;
        bool* aliveAfterDestroy = nullptr;
        void OnCancel() override {
            // Destroying the window leads to PostNcDestroy, which deletes this object, yet the
            // next line still reads its members. That works only if the deletion waits until the
            // running handler has returned, and this is what the test checks.
            DestroyWindow();
            *aliveAfterDestroy = !*deleted;
        }
        void PostNcDestroy() override {
            // The base class finishes its own work first. Deleting is the last step, as no member
            // may be touched after it.
            CSSDialog::PostNcDestroy();
            delete this;
        }
    };
    CSSWindow owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr));
    bool deleted = false;
    bool aliveAfterDestroy = false;
    // Allocated with new because the object deletes itself when its window is destroyed. The test
    // does not delete it and must not use the pointer after the cancel below.
    auto* dialog = new SelfDeleting(&deleted);
    dialog->aliveAfterDestroy = &aliveAfterDestroy;
    ASSERT_TRUE(dialog->CreateModelessTemplate(IDD_TEST_ENTRY, &owner));
    HWND hwnd = dialog->GetSafeHwnd();
    EXPECT_EQ(dialog, CSSWindow::FromHandlePermanent(hwnd));
    EXPECT_EQ(owner.GetSafeHwnd(), GetWindow(hwnd, GW_OWNER));
    EXPECT_EQ("initial", WindowText(GetDlgItem(hwnd, IDC_TEST_EDIT)));

    SetWindowTextA(GetDlgItem(hwnd, IDC_TEST_EDIT), "saved");
    // For a modeless dialog OK saves the fields and leaves the window open. Closing it is up to
    // the dialog's owner.
    SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(hwnd)) << "a modeless dialog is not ended by OK";
    EXPECT_EQ("saved", dialog->field);

    // Embedded pages are driven without the system, exactly as the dialog procedure would.
    SetWindowTextA(GetDlgItem(hwnd, IDC_TEST_EDIT), "direct");
    EXPECT_EQ(0, dialog->SendDirect(WM_COMMAND, IDOK, 0));
    EXPECT_EQ("direct", dialog->field);

    // When this returns, the dialog has been destroyed and deleted. From here on only the handle
    // and the test's own flags are used.
    SendMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(aliveAfterDestroy);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd));
    owner.DestroyWindow();
}

TEST_F(DialogTest, AModelessDialogWhoseCreationFailsIsLeftToItsCaller) {
    struct SelfDeleting : EntryDialog {
        explicit SelfDeleting(bool* deletedFlag) : EntryDialog(IDD_TEST_ENTRY), deleted(deletedFlag) {}
        ~SelfDeleting() override { *deleted = true; }
        bool* deleted;
        // Fails in the middle of creation, when the window already exists and has to be removed
        // again.
        BOOL OnInitDialog() override { ThrowResourceException(); }
        void PostNcDestroy() override {
            CSSDialog::PostNcDestroy();
            delete this;
        }
    };
    bool deleted = false;
    auto* dialog = new SelfDeleting(&deleted);
    EXPECT_THROW(dialog->CreateModeless(), CSSResourceException);
    // Removing the half-made window must not end in the PostNcDestroy above, or the object would
    // delete itself while its creator still holds the pointer. The delete further down would then
    // be a second one.
    EXPECT_FALSE(deleted) << "the caller still owns the dialog";
    EXPECT_EQ(nullptr, dialog->GetSafeHwnd());
    EXPECT_EQ(nullptr, FindThreadDialog("Library entry dialog"));
    delete dialog;
    EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, DialogFontsFollowTheRegionalCharacterSet) {
    const auto stockFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The character set of the system's default dialog font is taken as the regional one, so the
    // test holds on any regional setting.
    const BYTE regional = FontCharSet(stockFont);

    EntryDialog noFont(IDD_TEST_NO_FONT);
    ASSERT_TRUE(noFont.CreateModeless());
    // A template without a font gets the stock font itself, not a copy, so the handles can be
    // compared for both the dialog and its control.
    EXPECT_EQ(stockFont, noFont.GetDialogFont());
    EXPECT_EQ(reinterpret_cast<LRESULT>(stockFont),
              SendMessageA(GetDlgItem(noFont.GetSafeHwnd(), IDC_TEST_EDIT), WM_GETFONT, 0, 0));
    noFont.DestroyWindow();

    EntryDialog withFont(IDD_TEST_OWN_ONLY);
    ASSERT_TRUE(withFont.CreateModeless());
    HWND edit = GetDlgItem(withFont.GetSafeHwnd(), IDC_TEST_EDIT);
    const auto used = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    EXPECT_EQ(regional, FontCharSet(used));
    // The dialog may report no font of its own. In that case the character set checked above is
    // all that can be compared.
    if (withFont.GetDialogFont() != nullptr) {
        EXPECT_EQ(withFont.GetDialogFont(), used);
    }
    withFont.DestroyWindow();
}

// One expected list: the id under which the initial data is stored, the combo box it fills, and
// the entries in their order.
struct SystemList {
    UINT templateId;
    int control;
    std::vector<std::string> entries;
};

TEST_F(DialogTest, TheSystemsDialogInitListsFillTheirComboBoxes) {
    const std::vector<std::string> offOnAuto{"Off", "On", "Automatic"};
    const std::vector<SystemList> lists = {
        {10114, 10218, {"Centimeters", "Inches"}},
        {10118,
         10184,
         {"Key 1", "Key 2", "Key 3", "Key 4", "Key 5", "Key 6", "Key 7", "Key 8", "Key 9", "Key 10"}},
        {10143, 10254, {"By Rows", "By Columns"}},
        {10143, 10255, {"Formulas", "Values"}},
        {10147, 10218, {"Centimeters", "Inches"}},
        {10149, 10218, {"Characters", "Centimeters", "Inches"}},
        {12425, 10282, {"General", "Left", "Center", "Right", "Fill", "Center Across Cells"}},
        {12425, 10283, {"Top", "Center", "Bottom"}},
        {12427, 10294, {"Regular", "Bold", "Italic", "Bold Italic"}},
        {12427,
         10295,
         {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"}},
        {12427,
         10126,
         {"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver", "Red", "Lime",
          "Yellow", "Blue", "Fuchsia", "Aqua", "White"}},
        {12444, 10325, {"Off", "Bottom", "Top"}},
        {12462, 10307, offOnAuto},
        {12462, 10308, offOnAuto},
        {12462, 10309, offOnAuto},
    };
    // This one dialog holds a combo box for each control id in the table, so the data of many
    // templates can be loaded into it without opening those dialogs.
    EntryDialog dialog(IDD_TEST_LISTS);
    ASSERT_TRUE(dialog.CreateModeless());
    HWND hwnd = dialog.GetSafeHwnd();
    for (const SystemList& list : lists) {
        HWND combo = GetDlgItem(hwnd, list.control);
        // Loading appends, and control 10218 occurs in three rows. Without the reset the row for
        // 10149 would find the two entries of 10147 in front of its own three. The data of 10143
        // also fills two combo boxes at once, so the one not under test may hold entries twice;
        // each is cleared just before its own check.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        LoadDialogInitData(hwnd, list.templateId);
        EXPECT_EQ(list.entries, ComboItems(combo)) << list.templateId << " " << list.control;
    }
    dialog.DestroyWindow();
}

TEST_F(DialogTest, DamagedDialogInitDataStopsAtTheDamagedRecord) {
    EntryDialog dialog(IDD_TEST_LISTS);
    ASSERT_TRUE(dialog.CreateModeless());
    HWND combo = GetDlgItem(dialog.GetSafeHwnd(), IDC_TEST_COMBO);
    // The entry in front of the damage is kept and the result is 1. For an id without any data the
    // result is 0, and the call returns normally.
    EXPECT_EQ(1, LoadDialogInitData(dialog.GetSafeHwnd(), IDD_TEST_DAMAGED_INIT));
    EXPECT_EQ((std::vector<std::string>{"good"}), ComboItems(combo));
    EXPECT_EQ(0, LoadDialogInitData(dialog.GetSafeHwnd(), IDD_TEST_MISSING));
    dialog.DestroyWindow();
}

} // namespace
