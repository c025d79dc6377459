// tests/foundation/window_test_support.h - What the window and dialog tests share: the
// library's window classes registered for a test suite, a hidden top-level window to
// parent controls, and a timer that answers a modal dialog step by step.
#pragma once

#include "foundation/css_window.h"
#include "foundation/system_controls.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// Registers the library's window classes for the time of one test suite.
class WindowClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr))); }
    static void TearDownTestSuite() { UnregisterWindowClasses(GetModuleHandleA(nullptr)); }
};

inline std::string WindowText(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

/// The first visible dialog-class window of this thread, or null.
inline HWND FirstThreadDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM result) -> BOOL {
            char name[16] = {};
            GetClassNameA(hwnd, name, sizeof name);
            if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(result) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

/// Drives a modal dialog from a thread timer, as a person at the keyboard would: each
/// tick runs the next step with the dialog found by its caption. A step returns false
/// to wait for the next tick. After the last step, or after too many ticks, the timer
/// stops; a dialog still open then is ended with 99, so no test ever waits for a person.
/// An empty caption drives the first visible dialog of the thread (the system's own
/// dialogs are captioned in the user's language).
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;

    DialogDriver(std::string caption, std::vector<Step> steps)
        : m_caption(std::move(caption)), m_steps(std::move(steps)) {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 10, &DialogDriver::Tick);
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    ~DialogDriver() {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }

    bool Finished() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* driver = s_current;
        if (driver == nullptr) {
            return;
        }
        HWND dialog = driver->m_caption.empty() ? FirstThreadDialog()
                                                : FindWindowA(MAKEINTATOM(32770), driver->m_caption.c_str());
        if (++driver->m_ticks > 200) {
            if (dialog != nullptr) {
                EndDialog(dialog, 99);
            }
            return;
        }
        if (driver->Finished() || (dialog == nullptr && driver->m_next == 0)) {
            return;
        }
        if (driver->m_steps[driver->m_next](dialog)) {
            ++driver->m_next;
        }
    }

    static inline DialogDriver* s_current = nullptr;
    std::string m_caption;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
};

/// Presses the dialog's button id as a click would.
inline void PressButton(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

/// The text a message box shows: its first static control with text.
inline std::string MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        const std::string text = WindowText(child);
        if (lstrcmpiA(name, "Static") == 0 && !text.empty()) {
            return text;
        }
    }
    return {};
}

/// The visible dialog-class window captioned caption, or null.
inline HWND FindDialogWindow(const char* caption) {
    HWND found = FindWindowA(MAKEINTATOM(32770), caption);
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

/// Answers, from a thread timer, every message box captioned `caption` that opens while
/// it lives: records the box's text and its owner, then presses OK, as a person would.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::string caption) : m_caption(std::move(caption)) {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 10, &MessageBoxAnswerer::Tick);
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;
    ~MessageBoxAnswerer() {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }

    std::vector<std::string> texts;
    std::vector<HWND> owners;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MessageBoxAnswerer* answerer = s_current;
        if (answerer == nullptr) {
            return;
        }
        HWND box = FindDialogWindow(answerer->m_caption.c_str());
        if (box == nullptr || box == answerer->m_answered) {
            return;
        }
        answerer->m_answered = box;
        answerer->texts.push_back(MessageBoxText(box));
        answerer->owners.push_back(GetWindow(box, GW_OWNER));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }

    static inline MessageBoxAnswerer* s_current = nullptr;
    std::string m_caption;
    HWND m_answered = nullptr;
    UINT_PTR m_timer = 0;
};
