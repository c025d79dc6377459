// tests/control/control_test_support.h - What the control's tests share: where the
// program and zentab.dll are, whether a window class exists, and the answering of the
// thread's message boxes.
#pragma once

#include "support/thread_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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
