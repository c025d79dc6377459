// tests/control/control_test_support.h - What the control's tests share: where the
// program and zentab.dll are, whether a window class exists, and a timer that answers
// message boxes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

inline HMODULE Exe() {
    return GetModuleHandleA(nullptr);
}

/// The program's folder (also zentab.dll's), ending in a separator.
inline std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

inline bool ClassRegistered(HMODULE module, const char* name) {
    WNDCLASSA info;
    return GetClassInfoA(module, name, &info) != FALSE;
}

inline const char* const kLibraryClasses[] = {"CSSWINDOW", "CSSBUTTON", "CSSEDITCTL", "CSSCOMBOBOX",
                                              "CSSSCROLLBAR"};

/// Answers every message box of this thread from a timer, as a person would, and keeps
/// the text each showed.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        s_texts.clear();
        m_timer = SetTimer(nullptr, 0, 20, Tick);
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;
    ~MessageBoxAnswerer() { KillTimer(nullptr, m_timer); }

    const std::vector<std::string>& texts() const { return s_texts; }

private:
    static BOOL CALLBACK Answer(HWND window, LPARAM) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::strcmp(className, "#32770") == 0 && IsWindowVisible(window)) {
            char text[256] = {};
            GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
            s_texts.push_back(text);
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), Answer, 0);
    }

    static inline std::vector<std::string> s_texts;
    UINT_PTR m_timer = 0;
};
