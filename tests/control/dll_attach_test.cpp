// zentab.dll loaded as a host loads it: loading does no start-up at all (it would
// run under the loader lock); the first entry point starts the module once, in the
// DLL's module, DllCanUnloadNow stops it, and unloading leaves no window class behind.
#include "control_test_support.h"
#include "dialogs/designer_frame.h"
#include "include/zentab.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>
#include <winternl.h>

namespace {

using GetClassObjectProc = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowProc = HRESULT(STDAPICALLTYPE*)();

/// An export of module as the function type it has.
template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void ExpectClasses(HMODULE dll, bool registered) {
    for (const char* name : kLibraryClasses) {
        EXPECT_EQ(registered, ClassRegistered(dll, name)) << name;
    }
    EXPECT_EQ(registered, ClassRegistered(dll, kDesignerClassName));
}

/// The DLL loaded for the test and its two entry points.
struct LoadedDll {
    HMODULE module = nullptr;
    GetClassObjectProc getClassObject = nullptr;
    CanUnloadNowProc canUnloadNow = nullptr;

    HRESULT AskForAFactory() const {
        void* factory = &factory;
        const HRESULT result = getClassObject(CLSID_NULL, IID_IClassFactory, &factory);
        EXPECT_EQ(nullptr, factory);
        return result;
    }
};

LoadedDll Load() {
    LoadedDll dll;
    const std::string path = ProgramDirectory() + "zentab.dll";
    dll.module = LoadLibraryA(path.c_str());
    EXPECT_NE(nullptr, dll.module) << path;
    if (dll.module != nullptr) {
        dll.getClassObject = Export<GetClassObjectProc>(dll.module, "DllGetClassObject");
        dll.canUnloadNow = Export<CanUnloadNowProc>(dll.module, "DllCanUnloadNow");
    }
    EXPECT_NE(nullptr, dll.getClassObject);
    EXPECT_NE(nullptr, dll.canUnloadNow);
    return dll;
}

TEST(DllAttachTest, TheFirstEntryPointStartsTheModuleAndCanUnloadNowStopsIt) {
    // Twice: a second load after an unload must find everything undone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const LoadedDll dll = Load();
        ASSERT_NE(nullptr, dll.getClassObject);
        ExpectClasses(dll.module, false);

        // Started: the module answers that it serves no class yet, not that it is broken.
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, dll.AskForAFactory());
        ExpectClasses(dll.module, true);
        // Once: a second start-up would have found its classes registered and failed.
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, dll.AskForAFactory());
        ExpectClasses(dll.module, true);
        EXPECT_EQ(E_POINTER, dll.getClassObject(CLSID_NULL, IID_IClassFactory, nullptr));

        EXPECT_EQ(S_OK, dll.canUnloadNow());
        ExpectClasses(dll.module, false);
        // A host may go on using the module it did not unload: it starts again.
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, dll.AskForAFactory());
        ExpectClasses(dll.module, true);
        EXPECT_EQ(S_OK, dll.canUnloadNow());

        ASSERT_TRUE(FreeLibrary(dll.module));
        ExpectClasses(dll.module, false);
    }
}

// A C host starts with SSNewView: making the view starts the module, and while the
// view lives DllCanUnloadNow keeps the module as it is.
TEST(DllAttachTest, AViewOfTheApiStartsTheModuleAndKeepsItLoaded) {
    using NewViewProc = int(ZTAPI*)(HWND, HSS*);
    using DeleteViewProc = int(ZTAPI*)(HSS, int);
    const LoadedDll dll = Load();
    ASSERT_NE(nullptr, dll.canUnloadNow);
    const auto newView = Export<NewViewProc>(dll.module, "SSNewView");
    const auto deleteView = Export<DeleteViewProc>(dll.module, "SSDeleteView");
    ASSERT_NE(nullptr, newView);
    ASSERT_NE(nullptr, deleteView);
    ExpectClasses(dll.module, false);
    HSS view = 0;
    ASSERT_EQ(0, newView(nullptr, &view));
    EXPECT_NE(0u, view);
    ExpectClasses(dll.module, true);
    EXPECT_EQ(S_FALSE, dll.canUnloadNow());
    ExpectClasses(dll.module, true);
    EXPECT_EQ(0, deleteView(view, 0));
    EXPECT_EQ(S_OK, dll.canUnloadNow());
    ExpectClasses(dll.module, false);
    ASSERT_TRUE(FreeLibrary(dll.module));
}

/// The loader's record of a module, as far as its flags (the layout of 64-bit Windows
/// and Wine, which the SDK's headers leave out).
struct LoaderEntry {
    LIST_ENTRY inLoadOrder;
    LIST_ENTRY inMemoryOrder;
    LIST_ENTRY inInitializationOrder;
    void* dllBase;
    void* entryPoint;
    ULONG sizeOfImage;
    UNICODE_STRING fullName;
    UNICODE_STRING baseName;
    ULONG flags;
};
/// The loader leaves the module out when threads start and end.
constexpr ULONG kLoaderNoThreadCalls = 0x00040000;

/// The loader's flags of module; 0 when the loader does not know it.
ULONG LoaderFlagsOf(HMODULE module) {
    using FindEntryProc = LONG(NTAPI*)(const void*, LoaderEntry**);
    const auto findEntry = Export<FindEntryProc>(GetModuleHandleA("ntdll.dll"), "LdrFindEntryForAddress");
    LoaderEntry* entry = nullptr;
    if (findEntry == nullptr || findEntry(module, &entry) != 0 || entry == nullptr)
        return 0;
    return entry->flags;
}

// The DLL links its runtime statically and starts a thread of its own (the idle pump's
// worker): the runtime frees each thread's own data only when the loader calls the DLL
// as threads end, so the DLL keeps those calls (the loader also keeps them for a DLL
// with thread-local storage of its own, whatever the DLL asks). With them the pump's
// worker runs the idle pass and is joined when the last view goes.
TEST(DllAttachTest, TheLoaderCallsTheModuleForThreadsAndThePumpStillRunsThePass) {
    using NewViewProc = int(ZTAPI*)(HWND, HSS*);
    using DeleteViewProc = int(ZTAPI*)(HSS, int);
    using SetEntryProc = int(ZTAPI*)(HSS, int, int, const char*);
    using GetNumberProc = int(ZTAPI*)(HSS, int, int, double*);
    const LoadedDll dll = Load();
    ASSERT_NE(nullptr, dll.module);
    EXPECT_EQ(0u, LoaderFlagsOf(dll.module) & kLoaderNoThreadCalls);

    const auto newView = Export<NewViewProc>(dll.module, "SSNewView");
    const auto deleteView = Export<DeleteViewProc>(dll.module, "SSDeleteView");
    const auto setEntry = Export<SetEntryProc>(dll.module, "SSSetEntryRC");
    const auto getNumber = Export<GetNumberProc>(dll.module, "SSGetNumberRC");
    ASSERT_TRUE(newView && deleteView && setEntry && getNumber);
    HSS view = 0;
    ASSERT_EQ(0, newView(nullptr, &view));
    ASSERT_EQ(0, setEntry(view, 1, 1, "20"));
    ASSERT_EQ(0, setEntry(view, 1, 2, "=A1+1"));
    ASSERT_EQ(0, setEntry(view, 1, 1, "41"));
    // The pass is the pump's to run: this thread only pumps its messages, a bounded
    // number of short rounds.
    double number = 0;
    for (int round = 0; round < 100 && (getNumber(view, 1, 2, &number) != 0 || number != 42); ++round) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    EXPECT_EQ(42, number) << "the idle pass recalculated";
    EXPECT_EQ(0, deleteView(view, 0));
    EXPECT_EQ(S_OK, dll.canUnloadNow());
    ASSERT_TRUE(FreeLibrary(dll.module));
}

// A host that unloads the module without asking DllCanUnloadNow: the unload takes
// the window classes with it, so that the next load can register them again.
TEST(DllAttachTest, UnloadingAStartedModuleUnregistersItsClasses) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const LoadedDll dll = Load();
        ASSERT_NE(nullptr, dll.getClassObject);
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, dll.AskForAFactory());
        ExpectClasses(dll.module, true);
        ASSERT_TRUE(FreeLibrary(dll.module));
        ExpectClasses(dll.module, false);
    }
}

// A host's link lives in the module: while it lives DllCanUnloadNow keeps the module,
// even with no view, so the link still hears of its workbook once one is opened.
TEST(DllAttachTest, ALiveLinkKeepsTheModuleLoaded) {
    using LinkNewExProc = int(ZTAPI*)(const char*, const char*, SSLinkCallback, void*, HSSLINK*);
    using LinkDeleteProc = int(ZTAPI*)(HSSLINK);
    const LoadedDll dll = Load();
    ASSERT_NE(nullptr, dll.canUnloadNow);
    const auto linkNewEx = Export<LinkNewExProc>(dll.module, "SSLinkNewEx");
    const auto linkDelete = Export<LinkDeleteProc>(dll.module, "SSLinkDelete");
    ASSERT_NE(nullptr, linkNewEx);
    ASSERT_NE(nullptr, linkDelete);
    const SSLinkCallback ignore = [](void*, int, const SSLinkInfo*) -> int { return 0; };
    HSSLINK link = 0;
    ASSERT_EQ(0, linkNewEx("NotOpenYet", "A1", ignore, nullptr, &link));
    EXPECT_EQ(S_FALSE, dll.canUnloadNow());
    EXPECT_EQ(0, linkDelete(link));
    EXPECT_EQ(S_OK, dll.canUnloadNow());
    ASSERT_TRUE(FreeLibrary(dll.module));
}

} // namespace
