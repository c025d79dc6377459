//===- tests/api/measure_dialog_steps.h - Typing measures into dialogs -*- C++ -*-===//
//
// The steps of the dialogs that take measures in a unit of the user's choosing (the
// row height and column width dialogs, Page Setup): measures typed with the locale's
// decimal separator, the unit chosen from the dialog's list, and the presses and
// message-box answers that wait for the dialog's own message boxes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/intl_settings.h"
#include "support/thread_dialogs.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

/// The unit list the measure dialogs share.
constexpr int kUnitList = 10218;

/// `text` with every '#' replaced by the locale's decimal separator.
inline std::string Localised(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p)
        out += *p == '#' ? static_cast<char>(g_intlSettings.decimalSeparator) : *p;
    return out;
}

inline DialogDriver::Step TypeInto(int id, std::string text) {
    return [id, text](HWND dialog) {
        SetDlgItemTextA(dialog, id, text.c_str());
        return true;
    };
}

/// Presses `id` once the dialog takes input again: while a message box of its own is
/// up, the dialog waits, disabled.
inline DialogDriver::Step Press(int id) {
    return [id](HWND dialog) {
        if (!IsWindowEnabled(dialog))
            return false;
        PressButton(dialog, id);
        return true;
    };
}

/// Chooses the unit at `index` of the unit list as a click would.
inline DialogDriver::Step ChooseUnit(int index) {
    return [index](HWND dialog) {
        SendDlgItemMessageA(dialog, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kUnitList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kUnitList)));
        return true;
    };
}

/// Starts answering the dialog's message boxes once the dialog is open (an answerer
/// takes every dialog that opens after it for a box).
inline DialogDriver::Step AnswerBoxes(std::optional<MessageBoxAnswerer>& answerer,
                                      std::vector<std::string> texts) {
    return [&answerer, texts](HWND) {
        answerer.emplace(texts);
        return true;
    };
}
