// The attach and detach routines with this program as the module: the language
// library they choose beside it, what start-up leaves set, the help path, the safety
// word, and the entry points' answers when start-up failed.
#include "control/module_entry.h"
#include "control/module_hooks.h"
#include "control/object_safety.h"

#include "api/idle_pass.h"

#include "control_test_support.h"
#include "dialogs/dialog_launch.h"
#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/registered_function.h"
#include "formula/worksheet_function.h"
#include "foundation/exceptions.h"
#include "foundation/idle_pump.h"
#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "model/font_faces.h"
#include "model/intl_settings.h"
#include "model/palette.h"
#include "resources/string_ids.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The library the attach routine must choose for the user's language: the first of
/// the three-letter and two-letter names that exists beside the program, else none.
std::string ExpectedLanguageLibrary() {
    char abbreviation[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation);
    for (size_t letters : {3, 2}) {
        const std::string name = "HBZT5" + std::string(abbreviation, letters) + ".dll";
        if (GetFileAttributesA((ProgramDirectory() + name).c_str()) != INVALID_FILE_ATTRIBUTES) {
            return name;
        }
    }
    return {};
}

class ModuleEntryTest : public ::testing::Test {
protected:
    void TearDown() override { DetachModule(); }
};

TEST_F(ModuleEntryTest, AttachChoosesTheLanguageLibraryAndStartsTheModule) {
    InitModule(Exe());
    ASSERT_TRUE(IsModuleStarted());

    const std::string expected = ExpectedLanguageLibrary();
    char abbreviation[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation);
    if (std::strncmp(abbreviation, "ENU", 3) == 0) {
        EXPECT_EQ("HBZT5ENU.dll", expected) << "the English library is built beside the program";
    }
    const HMODULE library = GetLanguageResourceModule();
    if (expected.empty()) {
        EXPECT_EQ(Exe(), library);
    } else {
        EXPECT_NE(Exe(), library);
        char text[80] = {};
        EXPECT_GT(LoadStringA(library, IDS_MBCS_NOT_SUPPORTED, text, sizeof text), 0);
    }
    EXPECT_EQ(library, GetResourceModule());
    EXPECT_EQ(library, GetModuleState().resourceModule);

    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(Exe(), name)) << name;
    }
    EXPECT_STREQ((ProgramDirectory() + "HbZt5.hlp").c_str(), GetHelpFilePath());

    // The regional settings were read and the system colours reached the palette.
    char decimal[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
    EXPECT_EQ(static_cast<unsigned char>(decimal[0]), g_intlSettings.decimalSeparator);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const PALETTEENTRY& entry = DefaultPaletteEntries()[0];
    EXPECT_EQ(text, RGB(entry.peRed, entry.peGreen, entry.peBlue));

    void* factory = &factory;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory));
    EXPECT_EQ(nullptr, factory);
}

TEST_F(ModuleEntryTest, StartUpGivesTheIdlePumpItsPass) {
    SetIdlePass(nullptr);
    InitModule(Exe());
    ASSERT_TRUE(IsModuleStarted());
    const IdlePassFunction installed = SetIdlePass(nullptr);
    SetIdlePass(installed);
    EXPECT_EQ(installed, &SSUpdate);
}

TEST_F(ModuleEntryTest, DetachUndoesTheAttach) {
    InitModule(Exe());
    FontFaceList::Lookup("Arial");
    ASSERT_GT(FontFaceList::GetCount(), 0);
    // A library that nothing else in the program loads, held by a registered function.
    constexpr const char* kRegisteredLibrary = "msacm32.dll";
    ASSERT_EQ(nullptr, GetModuleHandleA(kRegisteredLibrary));
    auto* registered = new RegisteredFunction();
    ASSERT_EQ(0, registered->Load(kRegisteredLibrary, "acmGetVersion", "J"));
    GetFunctionRegistry().FindOrAdd(registered);

    ExitModule();
    EXPECT_EQ(nullptr, GetModuleHandleA(kRegisteredLibrary)) << "registered functions go at shutdown";
    FreeResourceLibrary();
    EXPECT_FALSE(IsModuleStarted());
    for (const char* name : kLibraryClasses) {
        EXPECT_FALSE(ClassRegistered(Exe(), name)) << name;
    }
    EXPECT_EQ(0, FontFaceList::GetCount());
    // No text is looked up in the freed library.
    EXPECT_EQ(Exe(), GetResourceModule());
    EXPECT_EQ(Exe(), GetLanguageResourceModule());
}

/// What a foundation that did not start answers: no dialog, and no window class of
/// the library left registered.
void ExpectFoundationNotStarted() {
    EXPECT_FALSE(IsModuleStarted());
    const LaunchCheck check = CheckDialogLaunch(DialogLauncher::Goto, DialogLaunchState{});
    EXPECT_FALSE(check.proceed);
    EXPECT_EQ(SSErrorGeneral, check.result);
    EXPECT_EQ(SSErrorNone, check.message);
    for (const char* name : kLibraryClasses) {
        EXPECT_FALSE(ClassRegistered(Exe(), name)) << name;
    }
}

TEST_F(ModuleEntryTest, EntryPointsAnswerACodeWhenStartupFailed) {
    ModuleServices failing = ControlModuleServices();
    static constexpr ModuleHook kFailingHooks[] = {{"fails", [] { return FALSE; }}};
    failing.hooks = kFailingHooks;
    ASSERT_FALSE(ModuleStartup(Exe(), Exe(), kDefaultHelpFileName, failing));
    ExpectFoundationNotStarted();
}

// A step that throws (out of memory) fails the start-up as a whole, with nothing
// registered, and the next start-up succeeds.
TEST_F(ModuleEntryTest, StartupThatThrowsFailsAndCanBeRetried) {
    ModuleServices throwing = ControlModuleServices();
    static constexpr ModuleHook kThrowingHooks[] = {{"throws", [] {
                                                         ThrowMemoryException();
                                                         return TRUE;
                                                     }}};
    throwing.hooks = kThrowingHooks;
    ASSERT_FALSE(ModuleStartup(Exe(), Exe(), kDefaultHelpFileName, throwing));
    ExpectFoundationNotStarted();
    ASSERT_TRUE(ModuleStartup(Exe(), Exe(), kDefaultHelpFileName, ControlModuleServices()));
    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(Exe(), name)) << name;
    }
    ModuleShutdown();
}

/// What a module whose attach failed answers: no factory either, and a later entry
/// point does not try again before the detach.
void ExpectNotStarted() {
    void* factory = &factory;
    EXPECT_EQ(E_UNEXPECTED, DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory));
    EXPECT_EQ(nullptr, factory);
    ExpectFoundationNotStarted();
}

// An attach whose start-up failed (a class of the library's name is taken) leaves
// nothing registered; the entry points answer a code, without trying again, until
// the detach, and the next entry point then starts the module.
TEST_F(ModuleEntryTest, AFailedAttachAnswersACodeUntilTheDetach) {
    WNDCLASSA taken{};
    taken.style = CS_GLOBALCLASS; // the library's own is global, and the last it registers
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = Exe();
    taken.lpszClassName = "CSSSCROLLBAR";
    ASSERT_NE(0, RegisterClassA(&taken));
    ExpectNotStarted();
    UnregisterClassA(taken.lpszClassName, Exe()); // the obstacle is gone ...
    ExpectNotStarted();                            // ... but nothing tries again

    EXPECT_EQ(S_OK, DllCanUnloadNow());
    void* factory = &factory;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory));
    EXPECT_TRUE(IsModuleStarted());
    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(Exe(), name)) << name;
    }
}

// The entry point starts the module once: later calls find it running, and a second
// start-up of the foundation is refused instead of unregistering the running classes.
TEST_F(ModuleEntryTest, TheFirstEntryPointAttachesOnce) {
    ASSERT_FALSE(IsModuleStarted());
    void* factory = nullptr;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory));
    ASSERT_TRUE(IsModuleStarted());
    const HMODULE library = GetLanguageResourceModule();
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory));
    InitModule(Exe());
    EXPECT_EQ(library, GetLanguageResourceModule()) << "the language library was not loaded again";

    EXPECT_FALSE(ModuleStartup(Exe(), Exe(), kDefaultHelpFileName, ControlModuleServices()));
    EXPECT_TRUE(IsModuleStarted());
    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(Exe(), name)) << name;
    }

    EXPECT_EQ(S_OK, DllCanUnloadNow());
    EXPECT_FALSE(IsModuleStarted());
    for (const char* name : kLibraryClasses) {
        EXPECT_FALSE(ClassRegistered(Exe(), name)) << name;
    }
}

// Start-up that runs out of memory at any allocation leaves the module not started
// with nothing registered; after the detach the next entry point starts it. (A box
// nobody expects, such as the regional-settings failure, fails the test.)
TEST_F(ModuleEntryTest, StartupThatRunsOutOfMemoryLeavesNothingAndCanBeRetried) {
    bool started = false;
    long allowed = 0;
    for (; allowed < 100000 && !started; ++allowed) {
        SCOPED_TRACE(allowed);
        {
            const ScopedPoolFailure failure(allowed);
            void* factory = nullptr;
            started = DllGetClassObject(CLSID_NULL, IID_IClassFactory, &factory) == CLASS_E_CLASSNOTAVAILABLE;
        }
        if (!started) {
            ExpectNotStarted(); // once failed, the module stays so until the detach
            EXPECT_EQ(S_OK, DllCanUnloadNow());
            if (HasFailure()) {
                break;
            }
        }
    }
    ASSERT_TRUE(started);
    for (const char* name : kLibraryClasses) {
        EXPECT_TRUE(ClassRegistered(Exe(), name)) << name;
    }
}

TEST(ControlHooksTest, RunInTheirOrderAndAllContinue) {
    const std::span<const ModuleHook> hooks = ControlModuleHooks();
    const char* const expected[] = {"operator texts",       "function names",
                                    "number-format tokens", "currency template of the text functions",
                                    "date words",           "unit texts"};
    ASSERT_EQ(std::size(expected), hooks.size());
    for (size_t i = 0; i < hooks.size(); ++i) {
        EXPECT_STREQ(expected[i], hooks[i].name);
        EXPECT_TRUE(hooks[i].Run()) << hooks[i].name;
    }
}

TEST(HelpFilePathTest, SetCopiesAtMost255Bytes) {
    const std::string saved = GetHelpFilePath();
    SetHelpFilePath("D:\\Help\\Custom.hlp");
    EXPECT_STREQ("D:\\Help\\Custom.hlp", GetHelpFilePath());
    const std::string longPath(400, 'x');
    SetHelpFilePath(longPath.c_str());
    EXPECT_EQ(std::string(kHelpPathSize - 1, 'x'), GetHelpFilePath());
    SetHelpFilePath(saved.c_str());
}

TEST(SafetyTest, SafeModeLastsWhileAnObjectThatAskedForItLives) {
    auto first = std::make_unique<ObjectSafetyPart>();
    auto second = std::make_unique<ObjectSafetyPart>();
    EXPECT_EQ(S_OK, first->SetInterfaceSafetyOptions(IID_IDispatch, 0, 0));
    EXPECT_EQ(kSafetySafeForScripting, GetModuleSafetyWord() & kSafetySafeForScripting);
    // Whatever the interface and options, and asking twice counts once.
    EXPECT_EQ(S_OK, second->SetInterfaceSafetyOptions(IID_IUnknown, 3, 0));
    EXPECT_EQ(S_OK, second->SetInterfaceSafetyOptions(IID_IUnknown, 3, 3));
    EXPECT_EQ(2, SafeModeClaimCount());
    DWORD supported = 9, enabled = 9;
    EXPECT_EQ(S_OK, first->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled));
    EXPECT_EQ(0u, supported);
    EXPECT_EQ(0u, enabled);
    EXPECT_EQ(E_POINTER, first->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled));
    first.reset();
    EXPECT_EQ(kSafetySafeForScripting, GetModuleSafetyWord() & kSafetySafeForScripting)
        << "one object still asks for safe mode";
    {
        // An object that never asked has no say in it.
        ObjectSafetyPart bystander;
    }
    EXPECT_EQ(kSafetySafeForScripting, GetModuleSafetyWord() & kSafetySafeForScripting);

    // Formulas may no longer load or call other DLLs: CALL and REGISTER.ID answer
    // #N/A and load nothing.
    struct Attempt {
        uint16_t number;
        std::vector<const char*> texts;
    } const attempts[] = {{150, {"msacm32.dll", "acmGetVersion", "J"}},
                          {267, {"msacm32.dll", "acmGetVersion", "J"}},
                          {150, {"-65536"}}};
    ASSERT_EQ(nullptr, GetModuleHandleA("msacm32.dll"));
    for (const Attempt& attempt : attempts) {
        FormulaValue slots[3];
        for (size_t i = 0; i < attempt.texts.size(); ++i)
            slots[i].SetText(attempt.texts[i]);
        BuiltinFunctions().Find(attempt.number)->Evaluate(slots, uint32_t(attempt.texts.size()));
        EXPECT_EQ(kErrorNA, slots[0].GetErrorCode()) << attempt.number;
    }
    EXPECT_EQ(nullptr, GetModuleHandleA("msacm32.dll"));

    second.reset();
    EXPECT_EQ(0u, GetModuleSafetyWord() & kSafetySafeForScripting) << "the last object that asked is gone";
}

} // namespace
