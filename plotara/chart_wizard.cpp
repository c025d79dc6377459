//===- plotara/chart_wizard.cpp - The chart's wizard -----------------------===//

#include "plotara/chart_wizard.h"

#include "plotara/chart_contents.h"

#include <string>
#include <vector>

namespace {

// A template may name a predefined window class by a number instead of a string; AddItem writes
// 0xFFFF before it to say so.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

/// A dialog template in memory: DLGTEMPLATE, its texts, then DWORD-aligned items.
class DialogTemplate {
public:
    DialogTemplate(const char* title, short width, short height) {
        const DWORD style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        PutDword(style);
        PutDword(0); // extended style
        // The count's place is kept as an index, not a pointer, since the vector moves its words
        // as it grows. Two DWORDs come before it, so the index is 4.
        m_countIndex = m_words.size();
        Put(0); // item count, set as items are added
        Put(0);
        Put(0); // x, y
        Put(static_cast<WORD>(width));
        Put(static_cast<WORD>(height));
        Put(0); // no menu
        Put(0); // the dialog class
        PutText(title);
        // DS_SETFONT in the style promises a point size and a typeface name here, right after the
        // title.
        Put(8);
        PutText("MS Shell Dlg");
    }

    void AddItem(WORD windowClass, const char* text, WORD id, DWORD style, short x, short y, short cx,
                 short cy) {
        if (m_words.size() % 2 != 0) {
            Put(0); // items start on a DWORD boundary
        }
        // Callers pass only the styles of their control; these two belong to each item.
        PutDword(style | WS_CHILD | WS_VISIBLE);
        PutDword(0);
        Put(static_cast<WORD>(x));
        Put(static_cast<WORD>(y));
        Put(static_cast<WORD>(cx));
        Put(static_cast<WORD>(cy));
        Put(id);
        Put(0xFFFF);
        Put(windowClass);
        PutText(text);
        Put(0); // no creation data
        // The dialog manager reads as many items as this word says, so it must grow with each one
        // appended.
        ++m_words[m_countIndex];
    }

    // The pointer goes into the vector, so it holds only while this object lives and no further
    // item is added.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Put(WORD word) { m_words.push_back(word); }
    void PutDword(DWORD value) {
        // Low word first gives the little-endian layout of a DWORD.
        Put(LOWORD(value));
        Put(HIWORD(value));
    }
    void PutText(const char* text) {
        for (; *text != '\0'; ++text) {
            // Each byte becomes one UTF-16 unit, as templates need wide text even for the ANSI
            // dialog functions.
            Put(static_cast<unsigned char>(*text)); // the texts here are ASCII
        }
        Put(0);
    }

    std::vector<WORD> m_words;
    size_t m_countIndex = 0;
};

// Indexed by GxChKind, so the order here must follow that of the enumeration; ShowLook and
// TakeLook both rely on it.
constexpr int kKindButtons[] = {kGxChWizardBar, kGxChWizardLine, kGxChWizardPie};

// The order of the items is also the tab order. WS_GROUP on Bar opens the radio group and WS_GROUP
// on the title's label closes it. The label stands directly before the edit so that its mnemonic
// moves the focus there.
DialogTemplate WizardTemplate() {
    DialogTemplate dialog(kGxChWizardTitle, 180, 96);
    dialog.AddItem(kButtonClass, "Chart kind", 0xFFFF, BS_GROUPBOX, 7, 7, 80, 60);
    dialog.AddItem(kButtonClass, "&Bar", kGxChWizardBar, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 20,
                   60, 10);
    dialog.AddItem(kButtonClass, "&Line", kGxChWizardLine, BS_AUTORADIOBUTTON, 14, 34, 60, 10);
    dialog.AddItem(kButtonClass, "&Pie", kGxChWizardPie, BS_AUTORADIOBUTTON, 14, 48, 60, 10);
    dialog.AddItem(kStaticClass, "&Title:", 0xFFFF, SS_LEFT | WS_GROUP, 94, 10, 80, 8);
    dialog.AddItem(kEditClass, "", kGxChWizardChartTitle, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 94, 20, 79,
                   12);
    dialog.AddItem(kButtonClass, "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 69, 74, 50, 14);
    dialog.AddItem(kButtonClass, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 123, 74, 50, 14);
    return dialog;
}

void ShowLook(HWND dialog, const ChartLook& look) {
    // This unchecks the buttons with ids from the first to the second and checks the third, so the
    // three ids must lie in that range.
    CheckRadioButton(dialog, kGxChWizardBar, kGxChWizardPie, kKindButtons[look.kind]);
    // The limit holds for what the user types, and it matches the buffer in TakeLook.
    SendDlgItemMessageA(dialog, kGxChWizardChartTitle, EM_LIMITTEXT, kMaxTitleBytes, 0);
    SetDlgItemTextA(dialog, kGxChWizardChartTitle, look.title.c_str());
}

void TakeLook(HWND dialog, ChartLook& look) {
    // With no button checked, the kind stays as it was.
    for (int kind = GxChBar; kind <= GxChPie; ++kind) {
        if (IsDlgButtonChecked(dialog, kKindButtons[kind]) == BST_CHECKED) {
            look.kind = static_cast<GxChKind>(kind);
        }
    }
    char title[kMaxTitleBytes + 1] = {};
    GetDlgItemTextA(dialog, kGxChWizardChartTitle, title, sizeof title);
    look.title = title;
}

INT_PTR CALLBACK WizardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // lParam points to the copy in RunChartWizard, which outlives the modal dialog. It is kept
        // with the window because WM_COMMAND does not carry it.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ShowLook(dialog, *reinterpret_cast<ChartLook*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The look is read before EndDialog, while the controls still exist.
            TakeLook(dialog, *reinterpret_cast<ChartLook*>(GetWindowLongPtrA(dialog, DWLP_USER)));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // The Escape key and the close box arrive here as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

HINSTANCE PlotaraModule() {
    HMODULE module = nullptr;
    // The function's own address finds the module, whichever binary this is linked into. The
    // reference count stays unchanged, so nobody has to free the handle.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&PlotaraModule), &module);
    return module;
}

std::optional<ChartLook> RunChartWizard(HWND owner, const ChartLook& look) {
    const DialogTemplate dialog = WizardTemplate();
    ChartLook edited = look;
    const INT_PTR answer = DialogBoxIndirectParamA(PlotaraModule(), dialog.Get(), owner, WizardProc,
                                                   reinterpret_cast<LPARAM>(&edited));
    // A dialog that could not be created answers 0 or -1, which ends here just like Cancel.
    if (answer != IDOK) {
        return std::nullopt;
    }
    return edited;
}
