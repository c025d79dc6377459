// tests/foundation/common_dialogs_test.cpp - The system's common dialogs run through their
// wrappers under Wine: each opened and answered or cancelled by a timer that presses its
// buttons, the wrapper bound to the dialog while it runs, and what the wrapper returns.
#include "foundation/common_dialogs.h"
#include "foundation/device_context.h"

#include "foundation/window_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <dlgs.h>

#include <cstring>
#include <string>

namespace {

// Controls of the system's colour dialog.
constexpr int kColorAddToCustom = 712;

using CommonDialogTest = WindowClassesTest;

/// Whether hwnd or one of its child dialogs (the explorer file dialogs put the hook on
/// a child) is bound to object.
bool BoundTo(HWND hwnd, const CSSWindow* object) {
    // The dialog window itself is tried first, then its direct children. The walk does not go down
    // to grandchildren, so a wrapper bound deeper than one level counts as not bound.
    if (CSSWindow::FromHandlePermanent(hwnd) == object) {
        return true;
    }
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (CSSWindow::FromHandlePermanent(child) == object) {
            return true;
        }
    }
    return false;
}

// Two dialogs run in turn to show that the custom colours outlive the wrapper that filled them.
// The first adds its initial colour and is accepted, the second is cancelled, and the colour must
// still be in slot 0 afterwards.
TEST_F(CommonDialogTest, AColourAddedToTheCustomColoursIsOfferedByTheNextColourDialog) {
    const COLORREF chosen = RGB(10, 20, 30);
    ColorDialog first(chosen, CC_FULLOPEN, nullptr);
    // Only CC_FULLOPEN is passed in, so the other two flags come from the constructor. CC_RGBINIT
    // is what makes the system start from the given colour, and CC_ENABLEHOOK makes it call the
    // hook.
    EXPECT_EQ(static_cast<DWORD>(CC_FULLOPEN | CC_RGBINIT | CC_ENABLEHOOK), first.GetRecord().Flags);
    EXPECT_NE(0u, first.GetFlags() & WindowFlagModeless);
    bool bound = false;
    // The driver has to exist before DoModal, which does not return until the dialog closes. Its
    // step captures locals by reference, so they are declared ahead of it and read only after
    // DoModal is back.
    DialogDriver answer("", {[&](HWND hwnd) {
                            bound = BoundTo(hwnd, &first);
                            // The colour must be added before OK is pressed, since OK closes the
                            // dialog and takes the button with it.
                            PressButton(hwnd, kColorAddToCustom);
                            PressButton(hwnd, IDOK);
                            return true;
                        }});
    EXPECT_EQ(IDOK, first.DoModal());
    EXPECT_TRUE(answer.Finished());
    EXPECT_TRUE(bound) << "the hook binds the wrapper through the creation chain";
    // Once the dialog is gone, neither the wrapper's handle nor an entry on the creation chain may
    // be left behind.
    EXPECT_EQ(nullptr, first.GetSafeHwnd());
    EXPECT_EQ(nullptr, CreationChainScope::Top());
    EXPECT_EQ(chosen, first.GetColor());
    EXPECT_EQ(chosen, ColorDialog::GetCustomColors()[0]);

    ColorDialog second(RGB(255, 0, 0), 0, nullptr);
    // This compares addresses, not colours: the record points at the same array that the static
    // GetCustomColors returns, which is how a later dialog sees what an earlier one added.
    EXPECT_EQ(ColorDialog::GetCustomColors(), second.GetRecord().lpCustColors);
    DialogDriver cancel("", {[&](HWND hwnd) {
                            PressButton(hwnd, IDCANCEL);
                            return true;
                        }});
    EXPECT_EQ(IDCANCEL, second.DoModal());
    EXPECT_TRUE(cancel.Finished());
    EXPECT_EQ(chosen, second.GetRecord().lpCustColors[0]) << "still offered after a cancelled dialog";
}

TEST_F(CommonDialogTest, FileTypesSelectTheirFilterEntries) {
    // Each case sets a type on a fresh dialog, then checks the filter index it lands on and the
    // type read back from that index, which differs from the one set when the dialog has no entry
    // for it.
    struct TypeCase {
        BOOL open;
        int type;
        DWORD index;
        int selectedType;
    };
    // The open and save dialogs number their entries differently: index 5 is type 1 when opening
    // but type 9 when saving. A type without an entry falls back to index 1, which reads back as
    // 5, as with type 9 when opening and type 77 when saving.
    const TypeCase cases[] = {
        {TRUE, 5, 1, 5},  {TRUE, 3, 3, 3},  {TRUE, 6, 4, 6},   {TRUE, 1, 5, 1},
        {TRUE, 2, 6, 2},  {TRUE, 9, 1, 5},  {FALSE, 9, 5, 9},  {FALSE, 10, 6, 10},
        {FALSE, 1, 7, 1}, {FALSE, 2, 8, 2}, {FALSE, 77, 1, 5},
    };
    for (const TypeCase& c : cases) {
        FileDialog dialog(c.open, nullptr, 0, nullptr);
        dialog.SetFileType(c.type);
        EXPECT_EQ(c.index, dialog.GetRecord().nFilterIndex) << c.open << " " << c.type;
        EXPECT_EQ(c.selectedType, dialog.GetFileType());
    }
    FileDialog dialog(TRUE, nullptr, 0, nullptr);
    // Filter indices count from 1, so 0 lies below the list. Index 7 is past the end only for the
    // open dialog; in the save dialog it stands for type 1.
    for (DWORD index : {0u, 7u, 99u}) {
        dialog.GetRecord().nFilterIndex = index;
        EXPECT_EQ(0, dialog.GetFileType()) << "index " << index << " names no entry";
    }
}

TEST_F(CommonDialogTest, TheOpenDialogReturnsTheTypedNameAndTheChosenType) {
    FileDialog dialog(TRUE, "initial.gxs", OFN_HIDEREADONLY, nullptr);
    const OPENFILENAMEA& record = dialog.GetRecord();
    EXPECT_EQ(static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400A), record.lStructSize);
    EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER), record.Flags);
    EXPECT_STREQ("GXS", record.lpstrDefExt);
    EXPECT_STREQ("initial.gxs", dialog.GetFileName());
    EXPECT_EQ(2048u, record.nMaxFile);
    // A type other than the fallback is chosen, so the 3 expected after the dialog closes cannot
    // come from the default entry.
    dialog.SetFileType(3);
    bool bound = false;
    std::string shownName;
    DialogDriver driver("", {[&](HWND hwnd) {
                            bound = BoundTo(hwnd, &dialog);
                            // Depending on the dialog's style the name box is a plain edit control
                            // or a combo box, each with its own identifier. Setting the window
                            // text works for both.
                            HWND name = GetDlgItem(hwnd, edt1); // the file name box
                            if (name == nullptr) {
                                name = GetDlgItem(hwnd, cmb13);
                            }
                            shownName = WindowText(name);
                            // The file need not exist, because the record's flags include neither
                            // OFN_FILEMUSTEXIST nor OFN_PATHMUSTEXIST. The name carries its own
                            // extension, so the default one is not appended.
                            SetWindowTextA(name, "Z:\\tmp\\commondlg_typed.txt");
                            PressButton(hwnd, IDOK);
                            return true;
                        }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(bound);
    EXPECT_EQ("initial.gxs", shownName);
    EXPECT_STREQ("Z:\\tmp\\commondlg_typed.txt", dialog.GetFileName());
    EXPECT_EQ(3, dialog.GetFileType());
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}

TEST_F(CommonDialogTest, ACancelledSaveDialogReturnsCancel) {
    FileDialog dialog(FALSE, nullptr, 0, nullptr);
    dialog.SetFileType(9);
    std::string filter;
    DialogDriver driver("", {[&](HWND hwnd) {
                            // The text is read before Cancel is pressed, while the control still
                            // exists. It shows that type 9 preselected its entry in the list.
                            filter = WindowText(GetDlgItem(hwnd, 0x470)); // the file type box
                            PressButton(hwnd, IDCANCEL);
                            return true;
                        }});
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ("HTML (*.htm)", filter);
    EXPECT_STREQ("", dialog.GetFileName());
    EXPECT_EQ(nullptr, CreationChainScope::Top());
}

// Returning 1 continues the enumeration and 0 ends it. Faces starting with '@' are the vertical
// variants of other fonts and are passed over. The LPARAM carries the address of the string that
// receives the name.
int CALLBACK KeepTrueTypeFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM face) {
    if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == '@') {
        return 1;
    }
    *reinterpret_cast<std::string*>(face) = font->lfFaceName;
    return 0;
}

/// The first TrueType family the screen offers (the prefix's fonts vary).
std::string FirstTrueTypeFace() {
    std::string face;
    HDC screen = GetDC(nullptr);
    // A null family name asks for one font from each family. If none is TrueType the string stays
    // empty, which the caller has to check.
    EnumFontFamiliesA(screen, nullptr, &KeepTrueTypeFace, reinterpret_cast<LPARAM>(&face));
    ReleaseDC(nullptr, screen);
    return face;
}

TEST_F(CommonDialogTest, TheFontDialogStartsFromTheGivenFontAndReturnsTheChoice) {
    LOGFONTA initial{};
    // A negative height gives the character height, a positive one would give the cell height.
    initial.lfHeight = -16;
    initial.lfWeight = FW_BOLD;
    const std::string face = FirstTrueTypeFace();
    ASSERT_FALSE(face.empty()) << "a TrueType font in the prefix";
    // The copy fits because the name was itself read from a lfFaceName field of the same size.
    std::strcpy(initial.lfFaceName, face.c_str());
    FontDialog dialog(&initial, CF_SCREENFONTS, nullptr, nullptr);
    EXPECT_EQ(static_cast<DWORD>(CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT),
              dialog.GetRecord().Flags);
    bool bound = false;
    DialogDriver driver("", {[&](HWND hwnd) {
                            bound = BoundTo(hwnd, &dialog);
                            PressButton(hwnd, IDOK);
                            return true;
                        }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(bound);
    EXPECT_EQ(face, dialog.GetLogFont().lfFaceName);
    EXPECT_EQ(FW_BOLD, dialog.GetLogFont().lfWeight);

    // A printer context offers its fonts; no initial font leaves the system's choice.
    CSSDC printer;
    // A memory context takes the place of a real printer's, so this part needs no printer
    // installed.
    ASSERT_TRUE(printer.Attach(CreateCompatibleDC(nullptr)));
    FontDialog printerFonts(nullptr, CF_BOTH, &printer, nullptr);
    EXPECT_EQ(printer.GetSafeHdc(), printerFonts.GetRecord().hDC);
    // CF_BOTH already contains CF_PRINTERFONTS, so that flag adds no new bit here. What the exact
    // comparison does show is that CF_INITTOLOGFONTSTRUCT is absent when no initial font is given.
    EXPECT_EQ(static_cast<DWORD>(CF_BOTH | CF_ENABLEHOOK | CF_PRINTERFONTS), printerFonts.GetRecord().Flags);
    FontDialog noContext(nullptr, CF_SCREENFONTS, nullptr, nullptr);
    EXPECT_EQ(nullptr, noContext.GetRecord().hDC);
}

TEST_F(CommonDialogTest, PrintDialogRecordsAskForTheirHooksAndContexts) {
    PrintDialog setup(TRUE, PD_RETURNIC, nullptr);
    const PRINTDLGA& record = setup.GetRecord();
    // The comparison is exact, so the PD_RETURNIC passed in must be gone from a setup dialog's
    // record. The print dialog below keeps its PD_NOSELECTION and gains PD_RETURNDC instead.
    EXPECT_EQ(static_cast<DWORD>(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_PRINTSETUP), record.Flags);
    EXPECT_EQ(1, record.nMinPage);
    EXPECT_EQ(65535, record.nMaxPage);
    EXPECT_EQ(1, record.nCopies);
    EXPECT_EQ(nullptr, record.hDevMode);
    PrintDialog print(FALSE, PD_NOSELECTION, nullptr);
    EXPECT_EQ(static_cast<DWORD>(PD_NOSELECTION | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_RETURNDC),
              print.GetRecord().Flags);

    // Nothing yet: no names, no mode, no context.
    EXPECT_EQ("", setup.GetDeviceName());
    EXPECT_EQ("", setup.GetPortName());
    EXPECT_EQ(nullptr, setup.GetDevMode());
    EXPECT_EQ(nullptr, setup.CreatePrinterDC());
}

TEST_F(CommonDialogTest, TheDeviceModeStaysLockedUntilTheRecordChangesIt) {
    PrintDialog dialog(TRUE, 0, nullptr);
    // The block is movable because only such memory has a lock count, which the check further down
    // reads.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    ASSERT_NE(nullptr, block);
    dialog.GetRecord().hDevMode = block; // the dialog frees it
    DEVMODEA* mode = dialog.GetDevMode();
    ASSERT_NE(nullptr, mode);
    std::strcpy(reinterpret_cast<char*>(mode->dmDeviceName), "Printer");
    EXPECT_EQ(mode, dialog.GetDevMode());
    EXPECT_EQ(1u, GlobalFlags(block) & GMEM_LOCKCOUNT) << "locked once however often asked";
    // The handle is swapped directly in the record, so GetDevMode has to notice the change by
    // itself: null gives null, and putting the block back gives its contents again. The block is
    // in the record at the end, so that the dialog can free it.
    dialog.GetRecord().hDevMode = nullptr;
    EXPECT_EQ(nullptr, dialog.GetDevMode());
    dialog.GetRecord().hDevMode = block;
    EXPECT_STREQ("Printer", reinterpret_cast<const char*>(dialog.GetDevMode()->dmDeviceName));
}

TEST_F(CommonDialogTest, DamagedDeviceNamesGiveEmptyTexts) {
    PrintDialog dialog(TRUE, 0, nullptr);
    const char names[] = "drv\0dev\0port";
    // With an 8-byte header and 12 bytes of text the block is 20 bytes long. The texts start at 8,
    // 12 and 16, so "port" fills bytes 16 to 19 and its terminator is left out.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + sizeof names - 1);
    ASSERT_NE(nullptr, block);
    auto* header = static_cast<DEVNAMES*>(GlobalLock(block));
    header->wDriverOffset = sizeof(DEVNAMES);
    header->wDeviceOffset = sizeof(DEVNAMES) + 4;
    header->wOutputOffset = sizeof(DEVNAMES) + 8; // "port" without its terminator
    std::memcpy(header + 1, names, sizeof names - 1);
    GlobalUnlock(block);
    dialog.GetRecord().hDevNames = block; // the dialog frees it
    EXPECT_EQ("dev", dialog.GetDeviceName());
    EXPECT_EQ("", dialog.GetPortName()) << "a text that runs past the block is not read";
    header = static_cast<DEVNAMES*>(GlobalLock(block));
    // The offset now points far beyond the 20-byte block. The earlier call returned "dev", so an
    // empty text also shows that the name is read from the block anew.
    header->wDeviceOffset = 60000;
    GlobalUnlock(block);
    EXPECT_EQ("", dialog.GetDeviceName());
}

TEST_F(CommonDialogTest, PrintSetupIsCancelledAndDefaultsNameTheDefaultPrinter) {
    PrintDialog setup(TRUE, 0, nullptr);
    // Without a printer the system says so in a message box instead: OK answers it.
    std::string caption;
    DialogDriver driver("", {[&](HWND hwnd) {
                            caption = WindowText(hwnd);
                            // The two windows are told apart by their buttons: one without a
                            // Cancel button is taken for the message box. Either answer must make
                            // DoModal return IDCANCEL.
                            const bool messageBox = GetDlgItem(hwnd, IDCANCEL) == nullptr;
                            PressButton(hwnd, messageBox ? IDOK : IDCANCEL);
                            return true;
                        }});
    EXPECT_EQ(IDCANCEL, setup.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(nullptr, setup.GetSafeHwnd());
    EXPECT_EQ(nullptr, CreationChainScope::Top());

    PrintDialog defaults(TRUE, 0, nullptr);
    // What follows depends on the machine: without a default printer the test checks the empty
    // results and ends here.
    if (!defaults.GetDefaults()) {
        // No printer in this prefix: the wrapper says so without a dialog.
        EXPECT_EQ("", defaults.GetDeviceName());
        EXPECT_EQ(nullptr, defaults.CreatePrinterDC());
        return;
    }
    EXPECT_EQ(0u, defaults.GetRecord().Flags & PD_RETURNDEFAULT) << "the flag is taken back";
    EXPECT_NE("", defaults.GetDeviceName());
    ASSERT_NE(nullptr, defaults.GetDevMode());
    EXPECT_EQ(defaults.GetDeviceName(), reinterpret_cast<const char*>(defaults.GetDevMode()->dmDeviceName));
    HDC printer = defaults.CreatePrinterDC();
    EXPECT_NE(nullptr, printer);
    // The new context is also kept in the record, not just returned.
    EXPECT_EQ(printer, defaults.GetRecord().hDC);
    DeleteDC(printer);
}

} // namespace
