// tests/control/control_test_support.h - What the control's tests share: where the
// program and zentab.dll are, whether a window class exists, the answering of the
// thread's message boxes, and the module attached for a suite.
#pragma once

#include "control/module_entry.h"
#include "foundation/module_state.h"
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

/// The module attached as this program for the suite, as the DLL's attach starts it,
/// and detached at the suite's end with its language library freed.
class AttachedModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitModule(Exe());
        ASSERT_TRUE(IsModuleStarted());
    }
    static void TearDownTestSuite() {
        ExitModule();
        FreeResourceLibrary();
    }
};
