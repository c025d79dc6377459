//===- tests/support/thread_dialogs.cpp - Answering the test thread's own dialogs -===//
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

/// Ticks of 10 ms that an answered box may take to close, and that a driven dialog may
/// stay open: far beyond what a loaded machine needs, far below the test's timeout.
constexpr UINT kTickMs = 10;
constexpr int kTicksToClose = 300;
constexpr int kDriverTicks = 500;
/// Boxes one answerer handles before it takes the code under test to be looping.
constexpr size_t kMostBoxes = 64;
/// The control a message box shows its text in.
constexpr int kMessageBoxTextId = 0xFFFF;

bool IsDialogClass(HWND hwnd) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}

/// The visible dialogs of the calling thread, in z-order.
std::vector<HWND> ThreadDialogs() {
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) -> BOOL {
            if (IsDialogClass(hwnd) && IsWindowVisible(hwnd))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

/// Ends the test program when boxes keep opening: a test that loops on a box can
/// only be stopped from outside the loop.
[[noreturn]] void StopLoopingProgram(const std::string& text) {
    std::fprintf(stderr, "message boxes keep opening (the last: \"%s\"); the program stops\n", text.c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    std::abort();
}

/// Whether a dialog is one of the system's message boxes: its dialog procedure is the
/// system's own, not a program's (a template dialog) or a common dialog library's.
bool IsSystemMessageBox(HWND hwnd) {
    if (!IsDialogClass(hwnd) || (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) != 0)
        return false;
    const auto procedure = reinterpret_cast<LPCSTR>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            procedure, &module))
        return false;
    return module == GetModuleHandleA("user32.dll");
}

/// Sees each window of the thread as it becomes active: a message box does when its
/// modal loop first shows it. (A hook on every message would slow every test down.)
LRESULT CALLBACK OnActivation(int code, WPARAM wParam, LPARAM lParam) {
    const auto hwnd = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && !MessageBoxAnswerer::Active() && !DialogDriver::Active() &&
        IsSystemMessageBox(hwnd)) {
        ADD_FAILURE() << "a message box nobody expected: \"" << WindowText(hwnd) << "\": \"" << MessageBoxText(hwnd)
                      << "\"";
        EndDialog(hwnd, IDCANCEL);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void GuardAgainstUnexpectedMessageBoxes() {
    static thread_local HHOOK hook = nullptr;
    if (hook == nullptr)
        hook = SetWindowsHookExA(WH_CBT, OnActivation, nullptr, GetCurrentThreadId());
}

HWND FindThreadDialog(const char* caption) {
    for (HWND hwnd : ThreadDialogs())
        if (caption == nullptr || *caption == '\0' || WindowText(hwnd) == caption)
            return hwnd;
    return nullptr;
}

std::string WindowText(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string MessageBoxText(HWND box) {
    if (HWND message = GetDlgItem(box, kMessageBoxTextId))
        return WindowText(message);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        const std::string text = WindowText(child);
        if (lstrcmpiA(name, "Static") == 0 && !text.empty())
            return text;
    }
    return {};
}

void PressButton(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// ---- MessageBoxAnswerer --------------------------------------------------------

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<std::string> expectedTexts, int button)
    : m_outer(s_current), m_expected(std::move(expectedTexts)), m_button(button) {
    for (HWND open : ThreadDialogs())
        m_known.insert(open);
    s_current = this;
    m_timer = SetTimer(nullptr, 0, kTickMs, &MessageBoxAnswerer::Tick);
    EXPECT_NE(0u, m_timer) << "no timer to answer message boxes with";
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    KillTimer(nullptr, m_timer);
    s_current = m_outer;
    for (size_t i = m_seen.size(); i < m_expected.size(); ++i)
        ADD_FAILURE() << "the expected message box \"" << m_expected[i] << "\" never opened";
}

std::vector<std::string> MessageBoxAnswerer::texts() const {
    std::vector<std::string> result;
    for (const SeenMessageBox& box : m_seen)
        result.push_back(box.text);
    return result;
}

void CALLBACK MessageBoxAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    MessageBoxAnswerer* answerer = s_current;
    if (answerer == nullptr)
        return;
    answerer->EndStuckBox();
    for (HWND box : ThreadDialogs())
        if (answerer->m_known.insert(box).second)
            answerer->Answer(box);
}

void MessageBoxAnswerer::Answer(HWND box) {
    const size_t index = m_seen.size();
    m_seen.push_back({WindowText(box), MessageBoxText(box), GetWindow(box, GW_OWNER)});
    const SeenMessageBox& seen = m_seen.back();
    if (index >= kMostBoxes)
        StopLoopingProgram(seen.text);
    if (index < m_expected.size() && seen.text == m_expected[index]) {
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(m_button), 0);
        m_pressed = box;
        m_ticksSincePress = 0;
        return;
    }
    ADD_FAILURE() << "unexpected message box \"" << seen.caption << "\": \"" << seen.text << "\""
                  << (index < m_expected.size() ? " instead of \"" + m_expected[index] + "\"" : std::string());
    EndDialog(box, IDCANCEL);
}

void MessageBoxAnswerer::EndStuckBox() {
    if (m_pressed == nullptr)
        return;
    if (!IsWindow(m_pressed) || !IsWindowVisible(m_pressed)) {
        m_pressed = nullptr;
        return;
    }
    if (++m_ticksSincePress < kTicksToClose)
        return;
    ADD_FAILURE() << "the message box \"" << WindowText(m_pressed) << "\" stayed open after it was answered";
    EndDialog(m_pressed, IDCANCEL);
    m_pressed = nullptr;
}

// ---- DialogDriver ----------------------------------------------------------------

DialogDriver::DialogDriver(std::string caption, std::vector<DialogDriver::Step> steps)
    : m_outer(s_current), m_caption(std::move(caption)), m_steps(std::move(steps)) {
    s_current = this;
    m_timer = SetTimer(nullptr, 0, kTickMs, &DialogDriver::Tick);
    EXPECT_NE(0u, m_timer) << "no timer to drive the dialog with";
}

DialogDriver::~DialogDriver() {
    KillTimer(nullptr, m_timer);
    s_current = m_outer;
}

void CALLBACK DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (s_current != nullptr)
        s_current->RunTick();
}

void DialogDriver::RunTick() {
    HWND dialog = FindThreadDialog(m_caption.c_str());
    if (++m_ticks > kDriverTicks) {
        // Whatever holds the thread in a modal loop now, the steps expected no such wait.
        if (HWND open = dialog != nullptr ? dialog : FindThreadDialog()) {
            ADD_FAILURE() << "the dialog \"" << WindowText(open) << "\" was still open after step " << m_next;
            EndDialog(open, 99);
            // A property sheet runs a modal loop of its own that EndDialog does not end;
            // its Cancel does.
            PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return;
    }
    if (Finished() || (dialog == nullptr && m_next == 0))
        return;
    if (m_steps[m_next](dialog))
        ++m_next;
}
