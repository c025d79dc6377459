// tests/foundation/thread_dialogs_test.cpp - The answering of message boxes that every
// test program shares: it sees the boxes of its own thread only, never another's with
// the same caption (the programs run side by side on one desktop), and a box it was not
// told to expect fails the test instead of being answered.
#include "support/thread_dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

/// Shows a message box on a thread of its own until told to close it.
class OtherThreadsBox {
public:
    OtherThreadsBox(const char* caption, const char* text) : m_caption(caption), m_text(text) {
        m_shown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, &OtherThreadsBox::Run, this, 0, nullptr);
    }
    ~OtherThreadsBox() {
        if (m_box != nullptr)
            PostMessageA(m_box, WM_COMMAND, IDOK, 0);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_shown);
    }
    OtherThreadsBox(const OtherThreadsBox&) = delete;
    OtherThreadsBox& operator=(const OtherThreadsBox&) = delete;

    /// The box, once it is on screen.
    HWND WaitUntilShown() {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_shown, 30000));
        return m_box;
    }

private:
    static DWORD WINAPI Run(void* parameter) {
        auto* self = static_cast<OtherThreadsBox*>(parameter);
        s_self = self;
        // The first tick runs inside the box's own loop, when the box is up.
        SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
            if (HWND box = FindThreadDialog(s_self->m_caption)) {
                KillTimer(nullptr, timer);
                s_self->m_box = box;
                SetEvent(s_self->m_shown);
            }
        });
        MessageBoxA(nullptr, self->m_text, self->m_caption, MB_OK);
        return 0;
    }

    static inline thread_local OtherThreadsBox* s_self = nullptr;
    const char* m_caption;
    const char* m_text;
    HANDLE m_shown = nullptr;
    HANDLE m_thread = nullptr;
    HWND m_box = nullptr;
};

TEST(ThreadDialogs, AnotherThreadsBoxWithTheSameCaptionIsNeitherFoundNorAnswered) {
    OtherThreadsBox other("Zentab", "another program's message");
    HWND otherBox = other.WaitUntilShown();
    ASSERT_NE(nullptr, otherBox);
    EXPECT_EQ(nullptr, FindThreadDialog("Zentab"));
    {
        MessageBoxAnswerer answerer({"this test's message"});
        EXPECT_EQ(IDOK, MessageBoxA(nullptr, "this test's message", "Zentab", MB_OK));
        EXPECT_EQ(1u, answerer.seen().size());
    }
    EXPECT_TRUE(IsWindow(otherBox) && IsWindowVisible(otherBox)) << "the other thread's box was answered";
}

TEST(ThreadDialogs, ABoxNobodyExpectedFailsTheTestAndIsClosed) {
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxAnswerer answerer({});
            MessageBoxA(nullptr, "surprise", "Zentab", MB_OK);
        },
        "unexpected message box \"Zentab\": \"surprise\"");
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxAnswerer answerer({"expected"});
            MessageBoxA(nullptr, "other", "Zentab", MB_OK);
        },
        "instead of \"expected\"");
    EXPECT_NONFATAL_FAILURE({ MessageBoxAnswerer answerer({"never shown"}); }, "never opened");
    // With nobody answering at all, the box fails the test and returns at once.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "unanswered", "Zentab", MB_OK)),
                            "a message box nobody expected: \"Zentab\": \"unanswered\"");
}

} // namespace
