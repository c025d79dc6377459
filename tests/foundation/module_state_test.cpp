// Module start-up and shutdown, the message filter, the OLE clipboard ownership record,
// the wait cursor and the application cursors, with the test program as the own module.
#include "foundation/module_state.h"

#include "foundation/css_window.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "foundation/system_controls.h"
#include "resources/cursors.h"
#include "window_test_support.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A null name yields the handle of the running program itself. The call takes no reference, so the
// handle is not freed anywhere.
HMODULE Exe() {
    return GetModuleHandleA(nullptr);
}

// The result keeps its trailing backslash, so a file name can be appended directly: "C:\t\x.exe"
// has its last backslash at index 4 and gives the first 5 characters, "C:\t\". Without a
// backslash, npos + 1 wraps to 0 and the result is empty.
std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

// Looks the class up under the test program's instance, the same handle Start passes as own
// module. The filled structure is discarded; the return value alone tells whether the name is
// registered.
bool ClassRegistered(const char* name) {
    WNDCLASSA info;
    return GetClassInfoA(Exe(), name, &info) != FALSE;
}

const char* const kLibraryClasses[] = {"CSSWINDOW", "CSSBUTTON", "CSSEDITCTL", "CSSCOMBOBOX", "CSSSCROLLBAR"};

//===-- A services table that records what start-up calls ----------------------------===//

std::vector<std::string> g_calls;
// Start-up gets this buffer through TestHelpPath and writes the new file name into it in place. It
// therefore has to be writable and of the full path size, not just as long as its first text.
char g_helpPath[kHelpPathSize];
COLORREF g_seenWindowText = 0;
COLORREF g_seenWindow = 0;
int g_fontFacesFreed = 0;

BOOL RegionalSettingsLoad() {
    g_calls.push_back("regional");
    return TRUE;
}
BOOL RegionalSettingsFail() {
    g_calls.push_back("regional");
    return FALSE;
}
BOOL HookA() {
    g_calls.push_back("a");
    return TRUE;
}
BOOL HookB() {
    g_calls.push_back("b");
    return TRUE;
}
BOOL HookC() {
    g_calls.push_back("c");
    return TRUE;
}
// The call is recorded before the failure is returned, so the expected lists end with "fails"
// itself.
BOOL HookFails() {
    g_calls.push_back("fails");
    return FALSE;
}
/// The code-page check of a code page of up to four bytes per character.
int InitUtf8CodePage(HMODULE, HMODULE, BOOL) {
    return SupportedCharSize(CP_UTF8);
}
// The build version carries its major number in the high word, so this is 22 * 65536 with a minor
// part of 0. Start-up must turn it down.
DWORD OleVersion22() {
    return MAKELONG(0, 22);
}
char* TestHelpPath() {
    return g_helpPath;
}
void SeeSystemColors(COLORREF windowText, COLORREF window) {
    g_seenWindowText = windowText;
    g_seenWindow = window;
}
void FreeFontFaces() {
    ++g_fontFacesFreed;
}

constexpr ModuleHook kHooks[] = {{"a", HookA}, {"b", HookB}, {"c", HookC}};
// The failing hook stands in the middle: "a" shows that hooks before it ran, and a missing "c"
// shows that the run stopped there.
constexpr ModuleHook kHooksWithFailure[] = {{"a", HookA}, {"fails", HookFails}, {"c", HookC}};

// Returns a fresh table by value, so a test can replace one entry without changing what the next
// test gets. Entries not set here, such as initCodePage and oleBuildVersion, keep the values
// ModuleServices gives them.
ModuleServices TestServices() {
    ModuleServices services;
    services.loadRegionalSettings = RegionalSettingsLoad;
    services.hooks = kHooks;
    services.helpFilePath = TestHelpPath;
    services.systemColorsChanged = SeeSystemColors;
    services.releaseFontFaces = FreeFontFaces;
    return services;
}

class ModuleStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_fontFacesFreed = 0;
        std::strcpy(g_helpPath, "C:\\Program Files\\Zentab\\HbZt5.hlp");
    }
    // Runs after tests that have already shut down and after start-ups that failed, so
    // ModuleShutdown has to tolerate a module that is not started. The resource modules are then
    // put back to the test program for the tests that follow.
    void TearDown() override {
        ModuleShutdown();
        SetResourceModules(Exe(), nullptr);
    }
    static BOOL Start(const ModuleServices& services) {
        return ModuleStartup(Exe(), Exe(), "Guide.hlp", services);
    }
};

//===-- Start-up and shutdown ------------------------------------------------------===//

TEST_F(ModuleStartupTest, RunsItsStepsInOrderAndShutdownUndoesThem) {
    ASSERT_TRUE(Start(TestServices()));
    EXPECT_TRUE(IsModuleStarted());
    EXPECT_EQ(SSErrorNone, CheckModuleStarted());
    // The recorded order is part of the contract: regional settings come before the hooks, and the
    // hooks run in table order.
    EXPECT_EQ((std::vector<std::string>{"regional", "a", "b", "c"}), g_calls);
    EXPECT_STREQ("Zentab", g_appTitle.GetText());
    EXPECT_STREQ("C:\\Program Files\\Zentab\\Guide.hlp", g_helpPath);
    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(name)) << name;
    }

    const ModuleState& state = GetModuleState();
    EXPECT_EQ(Exe(), state.ownModule);
    // System cursors are shared, and loading one again returns the same handle, so comparing
    // handles is enough to identify the cursor.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), state.cursors[CursorArrow]);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZENESW), state.cursors[CursorSizeNESW]);
    for (UINT id : {IDC_CELL_CURSOR, IDC_FILL_CURSOR, IDC_COLUMN_SIZE_CURSOR, IDC_ROW_SIZE_CURSOR}) {
        EXPECT_NE(nullptr, LoadCursorA(Exe(), MAKEINTRESOURCEA(id))) << id;
    }
    EXPECT_EQ(LoadCursorA(Exe(), MAKEINTRESOURCEA(IDC_CELL_CURSOR)), state.cursors[CursorCell]);
    EXPECT_EQ(LoadCursorA(Exe(), MAKEINTRESOURCEA(IDC_ROW_SIZE_CURSOR)), state.cursors[CursorRowSize]);

    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(state.interfaceFont.GetHandle(), sizeof font, &font));
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);
    // A negative height asks for a character height rather than a cell height. Ten points at 96
    // pixels per inch give 10 * 96 / 72 = 13 in integer division, hence -13. The test repeats the
    // same order of operations so that both sides round alike.
    EXPECT_EQ(-(10 * state.pixelsPerInchY / 72), font.lfHeight);
    ASSERT_TRUE(GetObjectA(state.scrollBarFont.GetHandle(), sizeof font, &font));
    EXPECT_STREQ("Arial", font.lfFaceName);
    // This height is positive, so it is a cell height: one pixel less than the horizontal scroll
    // bar, for example 16 for a bar of 17.
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL) - 1, font.lfHeight);

    RECT box;
    // GetRgnBox returns 0 for an invalid handle and NULLREGION for an existing region without
    // area, so this checks both that the regions were created and that they are empty.
    for (const CSSRgn& region : state.emptyRegions) {
        EXPECT_EQ(NULLREGION, GetRgnBox(region.GetHandle(), &box));
    }
    // Stock objects are shared by the system, so equal handles prove the right one was taken. The
    // button face brush below is compared by its colour instead, read back through GetObjectA.
    EXPECT_EQ(GetStockObject(NULL_BRUSH), state.nullBrush.GetSafeHandle());
    EXPECT_EQ(GetStockObject(DKGRAY_BRUSH), state.darkGrayBrush.GetSafeHandle());
    EXPECT_EQ(GetStockObject(BLACK_PEN), state.blackPen.GetSafeHandle());
    EXPECT_EQ(1, state.flags[2]);
    LOGBRUSH brush{};
    ASSERT_TRUE(GetObjectA(state.buttonFaceBrush.GetHandle(), sizeof brush, &brush));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), brush.lbColor);
    // The colours arrived through the systemColorsChanged service, which start-up therefore has to
    // call once itself, without waiting for a colour change.
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), g_seenWindowText);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), g_seenWindow);

    ModuleShutdown();
    EXPECT_FALSE(IsModuleStarted());
    EXPECT_EQ(SSErrorGeneral, CheckModuleStarted());
    for (const char* name : kLibraryClasses) {
        EXPECT_FALSE(ClassRegistered(name)) << name;
    }
    // Checked before TearDown shuts down a second time. SetUp set the counter to 0, so the 1 comes
    // from the shutdown above.
    EXPECT_EQ(1, g_fontFacesFreed);
}

// Windows refuses to register a class name twice for one module, so the second start-up can
// succeed only if the shutdown removed the classes of the first.
TEST_F(ModuleStartupTest, StartsAgainAfterShutdown) {
    ASSERT_TRUE(Start(TestServices()));
    ModuleShutdown();
    ASSERT_TRUE(Start(TestServices()));
    EXPECT_TRUE(ClassRegistered("CSSWINDOW"));
    EXPECT_NE(nullptr, GetModuleState().interfaceFont.GetHandle());
}

// One way to make start-up fail. The change is applied to a fresh services table, and calls lists
// the recorded steps up to and including the one that fails.
struct FailureCase {
    const char* name;
    void (*change)(ModuleServices&);
    std::vector<std::string> calls;
    const char* message; ///< shown to the user; null: none
};

// The cases follow the order of start-up, which the growing call lists show: the code page is
// checked before anything is recorded, and the OLE version after the last hook has run.
const FailureCase kFailures[] = {
    {"code page of more than two bytes",
     [](ModuleServices& s) { s.initCodePage = InitUtf8CodePage; },
     {},
     "MBCS environments (>2 byte/character) not supported."},
    {"regional settings",
     [](ModuleServices& s) { s.loadRegionalSettings = RegionalSettingsFail; },
     {"regional"},
     "Could not load regional settings."},
    {"a module hook",
     [](ModuleServices& s) { s.hooks = kHooksWithFailure; },
     {"regional", "a", "fails"},
     nullptr},
    {"OLE version",
     [](ModuleServices& s) { s.oleBuildVersion = OleVersion22; },
     {"regional", "a", "b", "c"},
     nullptr},
};

TEST_F(ModuleStartupTest, AFailedStepEndsStartupAndLeavesTheModuleNotStarted) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop, so the calls of the previous case have to be dropped
        // here.
        g_calls.clear();
        ModuleServices services = TestServices();
        c.change(services);
        // Has to exist before Start, because a message box holds up the calling thread until it is
        // answered. Cases without a message pass an empty list.
        MessageBoxAnswerer answerer(c.message != nullptr ? std::vector<std::string>{c.message}
                                                         : std::vector<std::string>{});
        // No shutdown separates the cases. A failed start-up must clean up after itself, or the
        // next one would be refused as a second start-up and record no calls.
        EXPECT_FALSE(Start(services));
        EXPECT_EQ(c.calls, g_calls);
        EXPECT_FALSE(IsModuleStarted());
        EXPECT_EQ(SSErrorGeneral, CheckModuleStarted());
        EXPECT_FALSE(ClassRegistered("CSSWINDOW"));
        if (c.message != nullptr && answerer.seen().size() == 1) {
            EXPECT_EQ("Zentab", answerer.seen()[0].caption);
        }
    }
}

// A start-up of a running library is refused before it runs a step: the running
// library keeps its classes and stays started.
TEST_F(ModuleStartupTest, ASecondStartupIsRefusedAndTheRunningLibraryStays) {
    ASSERT_TRUE(Start(TestServices()));
    ModuleServices failing = TestServices();
    failing.hooks = kHooksWithFailure;
    // The failing table is tried as well because a failed start-up leaves no window class
    // registered. If its steps ran here, the failure could take away the classes of the running
    // library.
    for (const ModuleServices& again : {TestServices(), failing}) {
        g_calls.clear();
        EXPECT_FALSE(Start(again));
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(SSErrorNone, CheckModuleStarted());
        for (const char* name : kLibraryClasses) {
            EXPECT_TRUE(ClassRegistered(name)) << name;
        }
    }
}

bool SameDate(const ModuleDate& date, const SYSTEMTIME& time) {
    return date.year == time.wYear && date.month == time.wMonth && date.day == time.wDay &&
           date.weekday == time.wDayOfWeek;
}

// The module-wide values a new module object reads from the system: the platform,
// the screen's resolution and today's date.
TEST(ModuleStateTest, TheConstructorReadsTheSystemsValues) {
    // The clock is read on both sides of the construction because midnight may fall in between. If
    // the first reading is still the 31st and the object already sees the 1st, the second reading
    // matches.
    SYSTEMTIME before;
    GetLocalTime(&before);
    const ModuleState state;
    SYSTEMTIME after;
    GetLocalTime(&after);
    EXPECT_TRUE(SameDate(state.today, before) || SameDate(state.today, after))
        << state.today.year << "-" << state.today.month << "-" << state.today.day;
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), state.platformId);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), state.pixelsPerInchY);
    ReleaseDC(nullptr, screen);
}

TEST(ModuleHooksTest, RunStopsAfterTheFirstFailure) {
    // An empty list counts as success, so a module without hooks can start.
    SetModuleHooks({});
    EXPECT_TRUE(RunModuleHooks());
    g_calls.clear();
    SetModuleHooks(kHooksWithFailure);
    EXPECT_FALSE(RunModuleHooks());
    EXPECT_EQ((std::vector<std::string>{"a", "fails"}), g_calls);
    // The hook list is module-wide, so the failing one must not stay behind for later tests.
    SetModuleHooks({});
}

TEST(HelpPathTest, TheGivenNameReplacesTheFileName) {
    // Everything after the last backslash is replaced, and the whole text where there is none.
    // With "ab" the new name is longer than the old path: it grows from 2 to 5 characters, so the
    // limit is the buffer's size and not the old length.
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    } const cases[] = {
        {"C:\\Zentab\\HbZt5.hlp", "Guide.hlp", "C:\\Zentab\\Guide.hlp"},
        {"C:\\My Folder\\x-y\\Ab12.hlp", "N.hlp", "C:\\My Folder\\x-y\\N.hlp"},
        {"HbZt5.hlp", "Other.hlp", "Other.hlp"},
        {"ab", "c.hlp", "c.hlp"},
    };
    for (const Case& c : cases) {
        char path[kHelpPathSize];
        std::strcpy(path, c.path);
        EXPECT_TRUE(ReplaceHelpFileName(path, c.name));
        EXPECT_STREQ(c.expected, path);
    }
    // A name that would run past the path's 256 bytes leaves the path as it was.
    char path[kHelpPathSize];
    // The folder part has 3 + 240 + 1 = 244 characters. With the 9 of the old name and the
    // terminator the path takes 254 bytes and fits; with the 21 of the new name it would need 266.
    const std::string folder = "C:\\" + std::string(240, 'd') + "\\HbZt5.hlp";
    std::strcpy(path, folder.c_str());
    EXPECT_FALSE(ReplaceHelpFileName(path, "AVeryLongHelpName.hlp"));
    EXPECT_EQ(folder, path);
}

//===-- Application cursors ------------------------------------------------------------===//

TEST(AppCursorTest, TheLanguageLibraryServesFirstAndTheOwnModuleFillsIn) {
    // The test writes to the live module state, so both handles are saved first and put back at
    // the end.
    ModuleState& state = GetModuleState();
    const HMODULE savedOwn = state.ownModule;
    const HMODULE savedResource = state.resourceModule;
    const HCURSOR own = LoadCursorA(Exe(), MAKEINTRESOURCEA(IDC_CELL_CURSOR));
    ASSERT_NE(nullptr, own);

    // Loaded as a data file, the library runs no code and only offers its resources. Both
    // libraries must lie beside the test program.
    HMODULE withCursor =
        LoadLibraryExA((ProgramDirectory() + "HBZT5CUR.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE withoutCursor =
        LoadLibraryExA((ProgramDirectory() + "HBZT5XYZ.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // These assertions leave the function on failure, so they come before the first write to the
    // module state.
    ASSERT_NE(nullptr, withCursor);
    ASSERT_NE(nullptr, withoutCursor);
    state.ownModule = Exe();

    state.resourceModule = withCursor;
    const HCURSOR fromLibrary = LoadAppCursor(IDC_CELL_CURSOR);
    EXPECT_NE(nullptr, fromLibrary);
    // A handle different from the own module's cursor shows that the library's cursor was really
    // used and not the fallback.
    EXPECT_NE(own, fromLibrary);
    // What the library lacks still comes from the own module.
    EXPECT_EQ(LoadCursorA(Exe(), MAKEINTRESOURCEA(IDC_ROW_SIZE_CURSOR)), LoadAppCursor(IDC_ROW_SIZE_CURSOR));

    state.resourceModule = withoutCursor;
    EXPECT_EQ(own, LoadAppCursor(IDC_CELL_CURSOR));
    state.resourceModule = Exe();
    EXPECT_EQ(own, LoadAppCursor(IDC_CELL_CURSOR));

    // The state is restored before the libraries are freed, so it does not keep the handle of an
    // unloaded module.
    state.ownModule = savedOwn;
    state.resourceModule = savedResource;
    FreeLibrary(withCursor);
    FreeLibrary(withoutCursor);
}

//===-- Wait cursor ------------------------------------------------------------------===//

TEST(WaitCursorTest, NestedScopesRestoreTheCursorOfBeforeTheFirst) {
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    // The cross differs from the wait cursor, so the checks below can tell a restored cursor from
    // one that was left alone.
    SetCursor(cross);
    {
        WaitCursorScope outer;
        EXPECT_EQ(wait, GetCursor());
        {
            WaitCursorScope inner;
            // Nested scopes share one module-wide count, which goes 0, 1, 2 and back. The cursor
            // is restored when it returns to 0.
            EXPECT_EQ(2, GetModuleState().waitCount);
        }
        // One end of two leaves the wait cursor.
        EXPECT_EQ(wait, GetCursor());
        // Something else changed the cursor: a step of 0 shows the wait cursor again.
        SetCursor(cross);
        // A step of 0 leaves the count at 1, so the end of the outer scope still brings it to 0
        // and restores the cross.
        WaitCursorStep(0);
        EXPECT_EQ(wait, GetCursor());
    }
    EXPECT_EQ(cross, GetCursor());
    EXPECT_EQ(0, GetModuleState().waitCount);

    // An end without a begin changes nothing.
    EndWaitCursor();
    // The count must not drop below 0: at -1, the next begin would only reach 0 and its wait
    // cursor would not be tracked.
    EXPECT_EQ(0, GetModuleState().waitCount);
    EXPECT_EQ(cross, GetCursor());
    // With no wait in progress, a step of 0 must not bring up the wait cursor.
    WaitCursorStep(0);
    EXPECT_EQ(cross, GetCursor());
}

//===-- Message filter ----------------------------------------------------------------===//

/// A window that records the key and character messages it receives and keeps the key
/// 'A' for itself before translation.
class KeyRecorder : public CSSWindow {
public:
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;

    // TRUE claims the message, and FilterMessage is expected to pass that answer on to its caller.
    BOOL PreTranslateMessage(MSG* message) override {
        return message->message == WM_KEYDOWN && message->wParam == 'A';
    }
    // Messages are recorded and then still given to the base class, so the window behaves as it
    // would without the recorder.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_CHAR) {
            seen.push_back({message, wParam, lParam});
        }
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
};

class FilterMessageTest : public WindowClassesTest {};

TEST_F(FilterMessageTest, TheKeypadDecimalTypesTheRegionalSeparator) {
    KeyRecorder window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr));
    // The value matters only in that the same one must come back with the characters the filter
    // produces.
    const LPARAM keyData = 0x00530001;
    MSG key{window.GetSafeHwnd(), WM_KEYDOWN, VK_DECIMAL, keyData, 0, {}};
    // TRUE means the filter has dealt with the key completely. No message loop runs here, so what
    // the window has seen afterwards was delivered to it during this call.
    EXPECT_TRUE(FilterMessage(&key));

    char separator[8] = {};
    // The returned length includes the terminator, so more than 1 means at least one separator
    // character.
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator), 1);
    if (PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_GERMAN) {
        EXPECT_STREQ(",", separator);
    }
    // The window gets the key message itself and then one WM_CHAR per byte of the separator: two
    // messages for ",".
    ASSERT_EQ(1 + std::strlen(separator), window.seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), window.seen[0].message);
    for (size_t i = 0; separator[i] != '\0'; ++i) {
        EXPECT_EQ(static_cast<UINT>(WM_CHAR), window.seen[i + 1].message);
        // The cast keeps a byte above 127 from being sign-extended, which would make it differ
        // from the wParam sent.
        EXPECT_EQ(static_cast<unsigned char>(separator[i]), window.seen[i + 1].wParam);
        EXPECT_EQ(keyData, window.seen[i + 1].lParam);
    }
    window.DestroyWindow();
}

TEST_F(FilterMessageTest, OtherMessagesGoToTheBoundWindow) {
    KeyRecorder window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr));
    // A plain system control with no CSSWindow object behind it, so there is nobody to ask about
    // the message and the answer must be FALSE, even for 'A'.
    HWND unbound = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, unbound);
    struct Case {
        HWND hwnd;
        WPARAM key;
        BOOL handled;
    } const cases[] = {
        {nullptr, VK_DECIMAL, FALSE}, // no window: not handled
        {window.GetSafeHwnd(), 'A', TRUE},
        {window.GetSafeHwnd(), 'B', FALSE},
        {unbound, 'A', FALSE},
    };
    for (const Case& c : cases) {
        MSG key{c.hwnd, WM_KEYDOWN, c.key, 0, 0, {}};
        EXPECT_EQ(c.handled, FilterMessage(&key)) << c.key;
    }
    // Neither was dispatched by the filter.
    EXPECT_TRUE(window.seen.empty());
    DestroyWindow(unbound);
    window.DestroyWindow();
}

//===-- OLE clipboard ownership -------------------------------------------------------===//

/// A data object that offers one text and counts its references.
class TextDataObject : public IDataObject {
public:
    explicit TextDataObject(const char* text) : m_text(text) {}
    ULONG refs() const { return m_refs; }

    // A successful query hands out a new reference that the caller must release. On failure the
    // out pointer is set to null, as COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDataObject))) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because m_refs no longer exists once the object has
        // deleted itself.
        const ULONG refs = --m_refs;
        if (refs == 0) {
            delete this;
        }
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        // Each call makes a new block, one byte longer than the text because CF_TEXT ends with a
        // null. With pUnkForRelease null, the block belongs to the receiver, who frees it.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
        if (block == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(GlobalLock(block), m_text.c_str(), m_text.size() + 1);
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // tymed is a set of bits, so a caller that accepts several media is served as long as a
        // global memory block is among them.
        return format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // COM wants the target device pointer cleared even when the call is not implemented, since
        // callers may look at it.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    // The OLE clipboard learns from this enumeration which formats to offer and which to render on
    // a flush, so the text format must be listed here as well as accepted by QueryGetData.
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) {
            return E_NOTIMPL;
        }
        FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &text, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Private, so outside code can neither delete the object nor create one on the stack. Release
    // is the way it ends.
    virtual ~TextDataObject() = default;
    std::string m_text;
    // Starts at 1 for the creator, who has to call Release once. Anything above that is held by
    // the clipboard or the module.
    ULONG m_refs = 1;
};

std::string ClipboardText() {
    std::string text;
    if (OpenClipboard(nullptr)) {
        // The handle stays the clipboard's property: it is unlocked but not freed, and the text is
        // copied before the clipboard is closed. The result is empty if the clipboard cannot be
        // opened or holds no text.
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
    }
    return text;
}

class OleClipboardTest : public ::testing::Test {
protected:
    // SUCCEEDED also accepts S_FALSE, which OleInitialize returns when the thread was initialised
    // before; that call too needs its OleUninitialize.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override {
        // The flush needs OLE still running, so it comes first. It also drops the recorded owner
        // before the next test.
        FlushOleClipboard();
        OleUninitialize();
    }
};

TEST_F(OleClipboardTest, TheLastObjectPutOnTheClipboardIsTheOwner) {
    TextDataObject* first = new TextDataObject("first");
    TextDataObject* second = new TextDataObject("second");
    ASSERT_EQ(S_OK, SetOleClipboard(first));
    EXPECT_EQ(first, GetOleClipboardObject());
    EXPECT_TRUE(ValidateOleClipboardOwner());
    // Only "more than the creator's own" is checked, since how many references OLE holds is its
    // own affair.
    EXPECT_GT(first->refs(), 1u);

    ASSERT_EQ(S_OK, SetOleClipboard(second));
    EXPECT_EQ(second, GetOleClipboardObject());
    // Neither the clipboard nor the module holds the first one any more.
    EXPECT_EQ(1u, first->refs());
    first->Release();

    ASSERT_EQ(S_OK, FlushOleClipboard());
    EXPECT_EQ(nullptr, GetOleClipboardObject());
    EXPECT_EQ(1u, second->refs());
    // The data was rendered onto the clipboard and outlives its object.
    second->Release();
    // By now the object has released its last reference, so the text can only come from the data
    // rendered by the flush.
    EXPECT_EQ("second", ClipboardText());
    EXPECT_EQ(S_OK, FlushOleClipboard());
}

TEST_F(OleClipboardTest, AnotherProgramTakingTheClipboardReleasesTheOwner) {
    TextDataObject* object = new TextDataObject("ours");
    // Raises the test's own share to two references, so that the Release further down can report a
    // count while the object is still alive.
    object->AddRef();
    ASSERT_EQ(S_OK, SetOleClipboard(object));
    HWND other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // EmptyClipboard gives the clipboard to the window named here. A null window would leave it
    // without an owner, and SetClipboardData would then fail.
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    // Seven bytes are the six letters of "theirs" and the terminator. Once SetClipboardData
    // succeeds the block belongs to the system, so the test does not free it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 7);
    std::memcpy(GlobalLock(block), "theirs", 7);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();

    EXPECT_EQ(nullptr, GetOleClipboardObject());
    EXPECT_FALSE(ValidateOleClipboardOwner());
    // A result of 1 means that one of the test's two references is left, so the clipboard and the
    // module have given up theirs.
    EXPECT_EQ(1u, object->Release());
    // Nothing of ours is flushed over their data.
    EXPECT_EQ(S_OK, FlushOleClipboard());
    EXPECT_EQ("theirs", ClipboardText());
    object->Release();
    DestroyWindow(other);
}

TEST_F(OleClipboardTest, ShutdownFlushesTheClipboard) {
    TextDataObject* object = new TextDataObject("kept after unload");
    ASSERT_EQ(S_OK, SetOleClipboard(object));
    // This test has not started the module, so the flush must not depend on a completed start-up.
    ModuleShutdown();
    EXPECT_EQ(nullptr, GetOleClipboardObject());
    // A result of 0 shows that the creator's reference was the last one: shutdown left none
    // behind, and the text checked next outlives its object.
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ("kept after unload", ClipboardText());
}

} // namespace
