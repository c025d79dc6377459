//===- tests/support/tabbed_dialog_steps.h - Driving a tabbed dialog by hand -===//
//
// What a test does in a tabbed dialog that a DialogDriver runs: find a page by a
// control only it has, read the tabs, click one, choose a list entry and press a
// button, each as a person's click would arrive.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/tabbed_dialog.h"
#include "support/thread_dialogs.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The first page of the dialog (a window it hosts directly) that `matches` takes,
/// or null.
template <typename Matches>
HWND FindPage(HWND dialog, Matches matches) {
    struct Search {
        HWND host;
        Matches& matches;
        HWND found;
    } search{dialog, matches, nullptr};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (GetParent(child) == s.host && s.matches(child)) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// The page of the dialog that holds a control with `id` (ids repeat across pages:
/// name one that only that page has), or null.
inline HWND PageWith(HWND dialog, int id) {
    return FindPage(dialog, [id](HWND page) { return GetDlgItem(page, id) != nullptr; });
}

/// The page the dialog shows, or null.
inline HWND VisiblePage(HWND dialog) {
    return FindPage(dialog, [](HWND page) {
        char name[16] = {};
        GetClassNameA(page, name, sizeof name);
        return IsWindowVisible(page) && std::string(name) == "#32770";
    });
}

inline HWND Tabs(HWND dialog) {
    return GetDlgItem(dialog, CSSTabbedDialog::kTabControlId);
}

inline std::vector<std::string> TabTexts(HWND dialog) {
    std::vector<std::string> texts;
    const auto count = static_cast<int>(SendMessageA(Tabs(dialog), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(Tabs(dialog), TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(text);
    }
    return texts;
}

/// Selects the tab `text` as a click would (the tab control sends no TCN_SELCHANGE
/// for TCM_SETCURSEL).
inline void ClickTab(HWND dialog, const std::string& text) {
    const std::vector<std::string> texts = TabTexts(dialog);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] != text)
            continue;
        SendMessageA(Tabs(dialog), TCM_SETCURSEL, i, 0);
        NMHDR header{Tabs(dialog), CSSTabbedDialog::kTabControlId, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(dialog, WM_NOTIFY, CSSTabbedDialog::kTabControlId, reinterpret_cast<LPARAM>(&header));
        return;
    }
    ADD_FAILURE() << "no tab " << text;
}

/// Chooses entry `index` of a drop-down list as the user would.
inline void ChooseComboEntry(HWND page, int id, int index) {
    SendDlgItemMessageA(page, id, CB_SETCURSEL, index, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

inline std::string ControlText(HWND page, int id) {
    return WindowText(GetDlgItem(page, id));
}

/// A step that presses a button once: the driver's timer also fires inside a message
/// box the press opens, and must not press again from in there.
inline DialogDriver::Step Press(int button) {
    return [button, pressing = false](HWND dialog) mutable {
        if (dialog == nullptr || pressing)
            return false;
        pressing = true;
        PressButton(dialog, button);
        pressing = false;
        return true;
    };
}

/// Runs `launch` while `steps` drive the dialog captioned `caption`: the launcher's
/// answer. The test fails when the dialog closed before its steps ran.
template <typename Launch>
int32_t RunDrivenDialog(const char* caption, Launch launch, std::vector<DialogDriver::Step> steps) {
    DialogDriver driver(caption, std::move(steps));
    const int32_t result = launch();
    EXPECT_TRUE(driver.Finished()) << "the dialog closed before its steps ran";
    return result;
}

/// The steps that read the open dialog's tabs into `tabs` and cancel it.
inline std::vector<DialogDriver::Step> ReadTabsThenCancel(std::vector<std::string>& tabs) {
    return {[&tabs](HWND dialog) {
                tabs = TabTexts(dialog);
                return true;
            },
            Press(IDCANCEL)};
}

/// What a dialog did with an OK that one of its pages refuses: the answerer of the
/// refusal's message box, and whether the dialog stayed open after it.
struct RefusedOk {
    std::unique_ptr<MessageBoxAnswerer> answerer;
    bool stillOpen = false;
};

/// The steps that run `fill` on the open dialog, press OK, note in `outcome` whether
/// the dialog stayed open after the one message box `message`, and cancel it. The
/// answerer starts once the dialog is up, so that it leaves the dialog alone.
inline std::vector<DialogDriver::Step>
RefusedOkSteps(const std::string& message, std::function<void(HWND dialog)> fill, RefusedOk& outcome) {
    return {[&outcome, message, fill](HWND dialog) {
                outcome.answerer = std::make_unique<MessageBoxAnswerer>(std::vector<std::string>{message});
                fill(dialog);
                return true;
            },
            Press(IDOK),
            [&outcome](HWND dialog) {
                outcome.stillOpen = dialog != nullptr && outcome.answerer->seen().size() == 1;
                return true;
            },
            Press(IDCANCEL)};
}
