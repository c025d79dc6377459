// One step of the control's modal loops: messages pass the module's filter before they
// are translated, and the end of the thread's loop is not swallowed.
#include "control/message_pump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

void DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

TEST(PumpMessageTest, TheKeypadDecimalIsFilteredBeforeTranslation) {
    DispatchPending();
    HWND edit = CreateWindowA("EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    // Through the system's own loop alone the key-down types nothing here...
    ASSERT_TRUE(PostMessageA(edit, WM_KEYDOWN, VK_DECIMAL, 0x00530001));
    DispatchPending();
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    ASSERT_STREQ("", text);
    // ...so the separator typed below comes from the filter.
    ASSERT_TRUE(PostMessageA(edit, WM_KEYDOWN, VK_DECIMAL, 0x00530001));
    EXPECT_TRUE(PumpMessage());
    DispatchPending();
    char separator[8] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator), 1);
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_EQ(std::string(separator), text);
    DestroyWindow(edit);
}

TEST(PumpMessageTest, QuitEndsTheStepAndStaysForTheOuterLoop) {
    DispatchPending();
    PostQuitMessage(7);
    EXPECT_FALSE(PumpMessage());
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

} // namespace
