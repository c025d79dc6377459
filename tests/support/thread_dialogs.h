//===- tests/support/thread_dialogs.h - Answering the test thread's own dialogs -===//
//
// The test programs run side by side on one desktop, so a test answers only the
// message boxes and dialogs of its own thread: a box another program shows is never
// seen, let alone pressed. Answering runs from a thread timer, which fires inside the
// box's or dialog's own modal loop. Every answerer gives up after a bound, so a box
// nobody expected fails the test at once instead of waiting for a person.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

/// The visible top-level dialog-class window of the calling thread captioned `caption`,
/// or its first visible one when caption is null or empty; null when there is none.
HWND FindThreadDialog(const char* caption = nullptr);

/// A window's text (up to 255 characters).
std::string WindowText(HWND hwnd);

/// The text a message box shows: its message control's, or else its first static
/// control's with text.
std::string MessageBoxText(HWND box);

/// Presses the dialog's button `id` as a click would.
void PressButton(HWND dialog, int id);

/// Makes every message box of the system that the calling thread opens while no
/// MessageBoxAnswerer or DialogDriver runs fail the test and close at once, instead of
/// waiting for a person until the test's timeout. The test programs' entry point sets
/// it for their main thread.
void GuardAgainstUnexpectedMessageBoxes();

/// One message box as an answerer found it.
struct SeenMessageBox {
    std::string caption;
    std::string text;
    HWND owner = nullptr;
};

/// Answers the message boxes the thread shows while it lives, in the order they are
/// expected: a box showing the next expected text gets `button`. A box with any other
/// text, or one more than expected, fails the test and is ended with IDCANCEL; so is a
/// box still open a bounded number of ticks after it was answered. An expected box
/// that never opened fails the test when the answerer ends. Dialogs already open when
/// the answerer starts (a modeless dialog that owns the boxes) are left alone.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::vector<std::string> expectedTexts, int button = IDOK);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    /// Every box found so far, expected or not, in the order they opened.
    const std::vector<SeenMessageBox>& seen() const { return m_seen; }
    /// The texts of seen().
    std::vector<std::string> texts() const;
    /// Whether an answerer runs on the thread.
    static bool Active() { return s_current != nullptr; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Answer(HWND box);
    void EndStuckBox();

    static inline MessageBoxAnswerer* s_current = nullptr;
    MessageBoxAnswerer* m_outer = nullptr;
    std::vector<std::string> m_expected;
    int m_button;
    std::vector<SeenMessageBox> m_seen;
    std::set<HWND> m_known;
    HWND m_pressed = nullptr;
    int m_ticksSincePress = 0;
    UINT_PTR m_timer = 0;
};

/// Drives a modal dialog from a thread timer, as a person at the keyboard would: each
/// tick runs the next step with the thread's dialog found by its caption (any caption
/// when empty: the system's own dialogs are captioned in the user's language). A step
/// returns false to wait for the next tick. A dialog still open after a bounded number
/// of ticks fails the test and is ended with 99.
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;

    DialogDriver(std::string caption, std::vector<Step> steps);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool Finished() const { return m_next == m_steps.size(); }
    /// Whether a driver runs on the thread.
    static bool Active() { return s_current != nullptr; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunTick();

    static inline DialogDriver* s_current = nullptr;
    DialogDriver* m_outer = nullptr;
    std::string m_caption;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
};
