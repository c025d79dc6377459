// tests/foundation/window_test_support.h - What the window and dialog tests share: the
// library's window classes registered for a test suite, and the answering of the
// thread's dialogs and message boxes.
#pragma once

#include "foundation/css_window.h"
#include "foundation/system_controls.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

/// Registers the library's window classes for the time of one test suite.
class WindowClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr))); }
    static void TearDownTestSuite() { UnregisterWindowClasses(GetModuleHandleA(nullptr)); }
};
