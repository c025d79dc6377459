//===- tests/view/notifications_test.cpp - Every report, both paths, help and buffers -===//

#include "view_test_support.h"

#include "foundation/mbcs_strings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

/// One report as a receiver heard it: the sink operation (or the message code) and
/// the numbers it carried.
struct Heard {
    // On the sink path this is the operation's name. On the host path it is the message code in
    // decimal, because HostCallback stores std::to_string(code).
    std::string what;
    // The empty default lets a report without numbers be written as {"SelChange"} in the tables
    // below.
    std::vector<int64_t> args = {};
    friend bool operator==(const Heard&, const Heard&) = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure output, so a
// click on the first cell prints as Click(1 1 ) instead of raw bytes.
void PrintTo(const Heard& heard, std::ostream* os) {
    *os << heard.what << "(";
    for (int64_t arg : heard.args)
        *os << arg << " ";
    *os << ")";
}

/// Hears every operation a view may call.
struct RecordingSink : BookNotify {
    // Kept in order of arrival. Comparing the whole vector also catches a report that was sent
    // twice.
    std::vector<Heard> heard;
    // Applied to edit text, the validation entry and the replacement text. The validation message
    // has its own hook, so a test can overfill one buffer and leave the other alone.
    std::function<void(char*)> rewriteText;
    std::function<void(char*)> rewriteMessage;

    void Hear(const char* what, std::vector<int64_t> args = {}) { heard.push_back({what, std::move(args)}); }
    // An empty hook leaves the buffer as the sender filled it. The check is needed because calling
    // an empty std::function throws.
    void Rewrite(char* text, const std::function<void(char*)>& how) {
        if (how)
            how(text);
    }

    void Click(int32_t row, int32_t column) override { Hear("Click", {row, column}); }
    void DblClick(int32_t row, int32_t column) override { Hear("DblClick", {row, column}); }
    void StartEdit(char* text, int32_t*) override {
        Hear("StartEdit");
        Rewrite(text, rewriteText);
    }
    void CancelEdit() override { Hear("CancelEdit"); }
    void EndEdit(char* text, int32_t*) override {
        Hear("EndEdit");
        Rewrite(text, rewriteText);
    }
    void StartRecalc() override { Hear("StartRecalc"); }
    void EndRecalc() override { Hear("EndRecalc"); }
    void SelChange() override { Hear("SelChange"); }
    void TopLeftChanged() override { Hear("TopLeftChanged"); }
    void InvalidateRect(const RECT*) override { Hear("InvalidateRect"); }
    void RequestFocus() override { Hear("RequestFocus"); }
    void Modified() override { Hear("Modified"); }
    // The data is widened to 64 bits, so a cut to 32 bits on the way here would show up in the
    // comparison with kWideData.
    void Help(ULONG_PTR data, int32_t command) override { Hear("Help", {int64_t(data), command}); }
    // The object operations record only the id, since the tests send a null object and expect id
    // 0.
    void ObjClick(const char*, int32_t id) override { Hear("ObjClick", {id}); }
    void ObjDblClick(const char*, int32_t id) override { Hear("ObjDblClick", {id}); }
    void RClick(int32_t row, int32_t column) override { Hear("RClick", {row, column}); }
    void RDblClick(int32_t row, int32_t column) override { Hear("RDblClick", {row, column}); }
    void ObjValueChanged(const char*, int32_t id) override { Hear("ObjValueChanged", {id}); }
    void ObjGotFocus(const char*, int32_t id) override { Hear("ObjGotFocus", {id}); }
    void ObjLostFocus(const char*, int32_t id) override { Hear("ObjLostFocus", {id}); }
    void ValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                          int16_t*) override {
        Hear("ValidationFailed", {sheet, row, column});
        Rewrite(entry, rewriteText);
        Rewrite(message, rewriteMessage);
    }
    void BeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t*) override {
        Hear("BeforeReplace", {sheet, row, column});
        Rewrite(text, rewriteText);
    }
    void Found(int32_t sheet, int32_t row, int32_t column, int32_t*) override {
        Hear("Found", {sheet, row, column});
    }
    void ODBCExecuteError(int32_t row, int32_t column, int16_t*) override {
        Hear("ODBCExecuteError", {row, column});
    }
};

/// What the host callback heard: the code and the numbers of its record.
std::vector<Heard> g_messages;
// The callback is a plain function with no context argument, so its rewrite hook and its record
// have to be globals. SetUp resets them for each test.
std::function<void(char*)> g_hostRewrite;

// The meaning of lParam depends on the code: a pointer to a record that differs by report, or the
// help data itself. Each case must cast to the record its sender builds. Answers 0 for every code.
LRESULT CALLBACK HostCallback(HWND, UINT code, WPARAM wParam, LPARAM lParam) {
    Heard heard{std::to_string(code), {}};
    auto rewrite = [](char* text) {
        if (g_hostRewrite)
            g_hostRewrite(text);
    };
    switch (code) {
    case kNotifyClick:
    case kNotifyDblClick:
    case kNotifyRClick:
    case kNotifyRDblClick: {
        const auto* cell = reinterpret_cast<const NotifyCellRecord*>(lParam);
        heard.args = {cell->row, cell->column};
        break;
    }
    case kNotifyStartEdit:
    case kNotifyEndEdit:
        rewrite(reinterpret_cast<NotifyEditRecord*>(lParam)->text);
        break;
    // Help has no record: the pointer-sized data travels in lParam and the command in wParam, and
    // they are stored in the same order as the sink stores them.
    case kNotifyHelp:
        heard.args = {int64_t(lParam), int64_t(wParam)};
        break;
    case kNotifyObjClick:
    case kNotifyObjDblClick:
    case kNotifyObjValueChanged:
    case kNotifyObjGotFocus:
    case kNotifyObjLostFocus:
        heard.args = {int64_t(wParam)};
        break;
    // Only the entry is rewritten on this path; the message buffer is exercised through the sink.
    case kNotifyValidationFailed: {
        auto* record = reinterpret_cast<NotifyValidationRecord*>(lParam);
        heard.args = {record->sheet, record->row, record->column};
        rewrite(record->entry);
        break;
    }
    case kNotifyFound: {
        const auto* record = reinterpret_cast<const NotifyFoundRecord*>(lParam);
        heard.args = {record->sheet, record->row, record->column};
        break;
    }
    case kNotifyBeforeReplace: {
        auto* record = reinterpret_cast<NotifyReplaceRecord*>(lParam);
        heard.args = {record->sheet, record->row, record->column};
        rewrite(record->text);
        break;
    }
    case kNotifyODBCExecuteError: {
        const auto* record = reinterpret_cast<const NotifyOdbcRecord*>(lParam);
        heard.args = {record->row, record->column};
        break;
    }
    }
    // Runs for codes without a case too, so a report that carries no numbers is still recorded,
    // with empty args.
    g_messages.push_back(heard);
    return 0;
}

/// What the help viewer was asked to open.
struct HelpOpened {
    HWND window;
    std::string file;
    UINT command;
    ULONG_PTR data;
};
std::vector<HelpOpened> g_helpOpened;
// A writable array, because the help path service returns char*. RecordHelp stands in for the
// viewer, so the file need not exist.
char g_helpPath[] = "C:\\Zentab\\HbZt5.hlp";

char* TestHelpPath() {
    return g_helpPath;
}

// Matches the signature of the WinHelp call so that it can be installed as the openHelp service.
// TRUE reports success to the view without opening a window.
BOOL WINAPI RecordHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
    g_helpOpened.push_back({window, file, command, data});
    return TRUE;
}

/// A view without a book whose help opens the recorder; the module's help set-up
/// comes back afterwards.
class Notifications : public ::testing::Test {
protected:
    // The string layer of the process's code page, as the module's start-up builds it.
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    void SetUp() override {
        // The help services are shared by the whole module, so the current set must be read before
        // it is replaced; TearDown puts it back.
        m_savedHelp = GetViewHelpServices();
        ViewHelpServices help;
        help.helpFilePath = TestHelpPath;
        help.openHelp = RecordHelp;
        SetViewHelpServices(help);
        // The recording globals outlive each fixture object, so leftovers from an earlier test
        // must go before this one counts reports.
        g_messages.clear();
        g_helpOpened.clear();
        g_hostRewrite = nullptr;
    }
    void TearDown() override {
        // The sink is a local of the test body and is already destroyed here, while the view lives
        // on until the fixture goes. Detaching it keeps the view from holding a dangling pointer.
        view.SetNotifySink(nullptr);
        SetViewHelpServices(m_savedHelp);
        g_hostRewrite = nullptr;
    }

    void EnableAll() {
        // Both ends are included, and each code in the range must be accepted with result 0, so
        // the notification codes have to stay contiguous.
        for (UINT code = kNotifyFirst; code <= kNotifyLast; ++code)
            ASSERT_EQ(view.SetNotifyEnable(code, TRUE), 0);
    }

    CSSView view;

private:
    ViewHelpServices m_savedHelp;
};

/// Data beyond 32 bits, as a pointer of the 64-bit build may be.
constexpr ULONG_PTR kWideData = ULONG_PTR(0x0000123456789ABCull);

// Each case is sent six times: to the sink, to the host callback, on both paths with its code
// disabled, and on both paths with the master switch off. Senders take zero-based positions and
// receivers hear them one-based: NotifyFound(0, 16383, 7) must arrive as 1, 16384, 8.
TEST_F(Notifications, EverySenderReachesItsOwnOperationOrItsCodeOneBasedAndNothingWhenOff) {
    char text[kEditTextSize] = "=A1";
    char entry[kValidationEntrySize] = "12";
    char message[kValidationMessageSize] = "";
    char replacement[kReplaceTextSize] = "new";
    int32_t cancel = 0;
    int16_t action = 1;
    struct Case {
        UINT code;
        std::function<void(CSSView&)> send;
        Heard sink;
        // The numbers expected on the host path; the expected code is taken from the code field.
        std::vector<int64_t> messageArgs;
    } const cases[] = {
        {kNotifySelChange, [](CSSView& v) { v.NotifySelChange(); }, {"SelChange"}, {}},
        {kNotifyStartEdit, [&](CSSView& v) { v.NotifyStartEdit(text, &cancel); }, {"StartEdit"}, {}},
        {kNotifyEndEdit, [&](CSSView& v) { v.NotifyEndEdit(text, &cancel); }, {"EndEdit"}, {}},
        {kNotifyStartRecalc, [](CSSView& v) { v.NotifyStartRecalc(); }, {"StartRecalc"}, {}},
        {kNotifyEndRecalc, [](CSSView& v) { v.NotifyEndRecalc(); }, {"EndRecalc"}, {}},
        {kNotifyClick, [](CSSView& v) { v.NotifyClick(0, 0); }, {"Click", {1, 1}}, {1, 1}},
        {kNotifyDblClick, [](CSSView& v) { v.NotifyDblClick(2, 4); }, {"DblClick", {3, 5}}, {3, 5}},
        {kNotifyTakeFocus, [](CSSView& v) { v.NotifyTakeFocus(); }, {"RequestFocus"}, {}},
        {kNotifyModified,
         [](CSSView& v) {
             // The mark is cleared first so that each of the repeated sends goes from unmodified
             // to modified.
             v.ClearModifiedMark();
             v.SetModified();
         },
         {"Modified"},
         {}},
        {kNotifyHelp,
         [](CSSView& v) { v.NotifyHelp(kWideData, HELP_PARTIALKEY); },
         {"Help", {int64_t(kWideData), HELP_PARTIALKEY}},
         {int64_t(kWideData), HELP_PARTIALKEY}},
        {kNotifyCancelEdit, [](CSSView& v) { v.NotifyCancelEdit(); }, {"CancelEdit"}, {}},
        {kNotifyTopLeftChanged, [](CSSView& v) { v.NotifyTopLeftChanged(); }, {"TopLeftChanged"}, {}},
        {kNotifyObjClick, [](CSSView& v) { v.NotifyObjClick(nullptr); }, {"ObjClick", {0}}, {0}},
        {kNotifyObjDblClick, [](CSSView& v) { v.NotifyObjDblClick(nullptr); }, {"ObjDblClick", {0}}, {0}},
        {kNotifyRClick, [](CSSView& v) { v.NotifyRClick(9, 0); }, {"RClick", {10, 1}}, {10, 1}},
        {kNotifyRDblClick, [](CSSView& v) { v.NotifyRDblClick(0, 255); }, {"RDblClick", {1, 256}}, {1, 256}},
        {kNotifyInvalidate, [](CSSView& v) { v.NotifyInvalidate(nullptr); }, {"InvalidateRect"}, {}},
        {kNotifyObjValueChanged,
         [](CSSView& v) { v.NotifyObjValueChanged(nullptr, 1); },
         {"ObjValueChanged", {0}},
         {0}},
        {kNotifyObjGotFocus, [](CSSView& v) { v.NotifyObjGotFocus(nullptr); }, {"ObjGotFocus", {0}}, {0}},
        {kNotifyObjLostFocus, [](CSSView& v) { v.NotifyObjLostFocus(nullptr); }, {"ObjLostFocus", {0}}, {0}},
        {kNotifyValidationFailed,
         [&](CSSView& v) { v.NotifyValidationFailed(entry, 1, 2, 3, message, &action); },
         {"ValidationFailed", {2, 3, 4}},
         {2, 3, 4}},
        {kNotifyFound,
         [&](CSSView& v) { v.NotifyFound(0, 16383, 7, &cancel); },
         {"Found", {1, 16384, 8}},
         {1, 16384, 8}},
        {kNotifyBeforeReplace,
         [&](CSSView& v) { v.NotifyBeforeReplace(replacement, 2, 0, 1, &action); },
         {"BeforeReplace", {3, 1, 2}},
         {3, 1, 2}},
        {kNotifyODBCExecuteError,
         [&](CSSView& v) { v.NotifyODBCExecuteError(4, 5, &action); },
         {"ODBCExecuteError", {5, 6}},
         {5, 6}},
    };
    RecordingSink sink;
    // The callback stays installed throughout, so an empty g_messages while a sink is attached
    // shows that the sink takes precedence.
    view.SetHostCallback(HostCallback);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sink.what);
        // With all codes on, a sender that reports under a wrong code is heard as a wrong
        // operation instead of being dropped unnoticed.
        EnableAll();
        view.SetNotifySink(&sink);
        sink.heard.clear();
        g_messages.clear();
        c.send(view);
        EXPECT_EQ(sink.heard, std::vector<Heard>{c.sink});
        EXPECT_TRUE(g_messages.empty()) << "a sink takes the report: no message";

        view.SetNotifySink(nullptr);
        // Without a sink the same send must fall through to the host callback.
        c.send(view);
        EXPECT_EQ(g_messages, (std::vector<Heard>{{std::to_string(c.code), c.messageArgs}}));

        g_messages.clear();
        // Only this case's code goes off and the others stay on, so silence shows that the sender
        // checks its own code. The first send below takes the host path, the second the sink path.
        ASSERT_EQ(view.SetNotifyEnable(c.code, FALSE), 0);
        c.send(view);
        view.SetNotifySink(&sink);
        sink.heard.clear();
        c.send(view);
        EXPECT_TRUE(sink.heard.empty()) << "disabled";
        EXPECT_TRUE(g_messages.empty()) << "disabled";

        // Turns the case's code back on, so that the silence below can come only from the master
        // switch.
        EnableAll();
        view.SetNotificationsOn(FALSE);
        c.send(view);
        view.SetNotifySink(nullptr);
        c.send(view);
        view.SetNotificationsOn(TRUE);
        EXPECT_TRUE(sink.heard.empty()) << "master switch off";
        EXPECT_TRUE(g_messages.empty()) << "master switch off";
    }
}

//===-- Help -------------------------------------------------------------------===//

TEST_F(Notifications, HelpTheOwnerDoesNotTakeOpensTheHelpFileWithTheWholeData) {
    static const char key[] = ""; // the designer's Help command: a partial-key search for nothing
    // The expected data is the address itself: the help opener must receive this very pointer.
    const auto keyData = reinterpret_cast<ULONG_PTR>(key);
    RecordingSink sink;
    view.SetNotifySink(&sink);

    view.NotifyHelp(keyData, HELP_PARTIALKEY); // the Help code is disabled
    // A fatal check, because the lines below index the first element.
    ASSERT_EQ(g_helpOpened.size(), 1u);
    EXPECT_EQ(g_helpOpened[0].file, g_helpPath);
    EXPECT_EQ(g_helpOpened[0].command, UINT(HELP_PARTIALKEY));
    EXPECT_EQ(g_helpOpened[0].data, keyData);
    EXPECT_EQ(g_helpOpened[0].window, view.GetSafeHwnd());
    EXPECT_TRUE(sink.heard.empty());

    g_helpOpened.clear();
    ASSERT_EQ(view.SetNotifyEnable(kNotifyHelp, TRUE), 0);
    // The Help code is on and a sink is attached, yet the report counts as not taken while the
    // master switch is off, so the help file opens.
    view.SetNotificationsOn(FALSE); // the master switch counts as well
    view.NotifyHelp(kWideData, HELP_CONTEXT);
    ASSERT_EQ(g_helpOpened.size(), 1u);
    EXPECT_EQ(g_helpOpened[0].data, kWideData) << "the data is pointer-sized";

    g_helpOpened.clear();
    view.SetNotificationsOn(TRUE);
    view.NotifyHelp(kWideData, HELP_PARTIALKEY); // enabled: the owner takes it
    EXPECT_TRUE(g_helpOpened.empty());
    EXPECT_EQ(sink.heard, (std::vector<Heard>{{"Help", {int64_t(kWideData), HELP_PARTIALKEY}}}));
}

TEST_F(Notifications, HelpOpensNothingWithoutAHelpFileOrForAViewBeingDeleted) {
    // Leaves helpFilePath at its default but installs the recorder, so an empty list shows that
    // the opener was not called.
    ViewHelpServices noFile;
    noFile.openHelp = RecordHelp;
    SetViewHelpServices(noFile);
    view.NotifyHelp(0, HELP_CONTENTS);
    EXPECT_TRUE(g_helpOpened.empty());

    ViewHelpServices help;
    help.helpFilePath = TestHelpPath;
    help.openHelp = RecordHelp;
    SetViewHelpServices(help);
    // Static, because a lambda converted to a plain callback pointer cannot capture; this is how
    // it reaches the view.
    static CSSView* s_deleted;
    // Allocated on the heap because it is disposed of through CSSView::Delete. The test must not
    // touch it once NotifyClick has returned.
    auto* doomed = new CSSView();
    s_deleted = doomed;
    doomed->SetNotifyEnable(kNotifyClick, TRUE);
    doomed->SetHostCallback([](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        CSSView::Delete(s_deleted); // pending while the report runs
        // The view still exists here because its deletion waits for the running report. A file and
        // an opener are both installed, so only the pending deletion can keep help closed.
        s_deleted->NotifyHelp(0, HELP_CONTENTS);
        return 0;
    });
    doomed->NotifyClick(0, 0);
    EXPECT_TRUE(g_helpOpened.empty()) << "a view that fell silent opens no help";
}

//===-- Buffers a receiver rewrites ----------------------------------------------===//

/// Fills all `size` bytes with 'x', the last two being one double-byte character of
/// code page 932 when that is the code page: a receiver that knows no terminator.
void FillWhole(char* text, size_t size) {
    // Overwrites any terminator as well. The size must be at least 2 to leave room for the closing
    // byte pair.
    std::memset(text, 'x', size);
    text[size - 2] = '\x82'; // a lead byte in code page 932, a plain character in 1252
    text[size - 1] = '\xA0';
}

/// The length a filled buffer keeps: the last byte goes for the terminator, and with
/// it a character whose trail byte it took.
size_t KeptLength(size_t size) {
    // For a buffer of 10, code page 1252 keeps 9 characters and a terminator at index 9. In code
    // page 932 that terminator replaces the trail byte at index 9, so the lead byte at index 8
    // must go too and 8 remain.
    return IsDBCSLeadByte(0x82) ? size - 2 : size - 1;
}

// The receiver fills the whole buffer without a terminator, and the view must then end the text
// inside it. Sink and host record are both tried, since each path hands the buffer over in its own
// way.
TEST_F(Notifications, WhatAReceiverWritesEndsInsideItsBufferAtACharacterBoundary) {
    // One byte past each buffer shows that nothing is written beyond it.
    char text[kEditTextSize + 1];
    char entry[kValidationEntrySize + 1];
    char message[kValidationMessageSize + 1];
    char replacement[kReplaceTextSize + 1];
    int32_t cancel = 0;
    int16_t action = 1;
    struct Case {
        const char* what;
        char* buffer;
        size_t size;
        // Chooses the path: true detaches the sink so that the report reaches HostCallback.
        bool viaHost;
        std::function<void(CSSView&)> send;
    } const cases[] = {
        {"StartEdit, sink", text, kEditTextSize, false,
         [&](CSSView& v) { v.NotifyStartEdit(text, &cancel); }},
        {"EndEdit, host record", text, kEditTextSize, true,
         [&](CSSView& v) { v.NotifyEndEdit(text, &cancel); }},
        {"ValidationFailed entry, sink", entry, kValidationEntrySize, false,
         [&](CSSView& v) { v.NotifyValidationFailed(entry, 0, 0, 0, message, &action); }},
        {"ValidationFailed entry, host record", entry, kValidationEntrySize, true,
         [&](CSSView& v) { v.NotifyValidationFailed(entry, 0, 0, 0, message, &action); }},
        {"BeforeReplace, sink", replacement, kReplaceTextSize, false,
         [&](CSSView& v) { v.NotifyBeforeReplace(replacement, 0, 0, 0, &action); }},
        {"BeforeReplace, host record", replacement, kReplaceTextSize, true,
         [&](CSSView& v) { v.NotifyBeforeReplace(replacement, 0, 0, 0, &action); }},
    };
    RecordingSink sink;
    view.SetHostCallback(HostCallback);
    EnableAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arrays start uninitialised and are shared between cases, so each round gives all
        // four a short terminated text. A validation report uses two of them at once.
        for (char* buffer : {text, entry, message, replacement})
            std::strcpy(buffer, "before");
        // The guard byte sits just past the size the view knows, in the extra element of the
        // array. It must survive the send.
        c.buffer[c.size] = '!';
        const size_t size = c.size;
        // Captures the size by value because the function is stored in the sink and in a global,
        // both of which outlive this round of the loop.
        auto fill = [size](char* written) { FillWhole(written, size); };
        sink.rewriteText = fill;
        g_hostRewrite = fill;
        view.SetNotifySink(c.viaHost ? nullptr : &sink);
        c.send(view);
        // A missing terminator would make the length run on into the guard byte and beyond, so
        // this checks both the terminator and where the cut falls.
        EXPECT_EQ(std::strlen(c.buffer), KeptLength(c.size));
        EXPECT_EQ(c.buffer[c.size], '!');
    }

    // The message of a validation report has its own, smaller buffer.
    std::strcpy(entry, "12");
    message[kValidationMessageSize] = '!';
    // With the text hook removed the entry is not rewritten, so the last check can show that
    // ending the message leaves the entry as it was.
    sink.rewriteText = nullptr;
    sink.rewriteMessage = [](char* written) { FillWhole(written, kValidationMessageSize); };
    view.SetNotifySink(&sink);
    view.NotifyValidationFailed(entry, 0, 0, 0, message, &action);
    EXPECT_EQ(std::strlen(message), KeptLength(kValidationMessageSize));
    EXPECT_EQ(message[kValidationMessageSize], '!');
    EXPECT_STREQ(entry, "12");
}

// The counterpart of the overfill test: text that already ends inside the buffer must not be cut
// or altered, even when it is longer than what it replaces, here five characters over three.
TEST_F(Notifications, AShortRewriteIsKeptAsWritten) {
    char text[kEditTextSize] = "=A1";
    int32_t cancel = 0;
    RecordingSink sink;
    // strcpy writes the terminator too, so the receiver leaves a complete string behind.
    sink.rewriteText = [](char* written) { std::strcpy(written, "=B2+1"); };
    view.SetNotifySink(&sink);
    ASSERT_EQ(view.SetNotifyEnable(kNotifyStartEdit, TRUE), 0);
    view.NotifyStartEdit(text, &cancel);
    EXPECT_STREQ(text, "=B2+1");
}

} // namespace
