// zentab.dll loaded as a host loads it: attach registers the library's window classes
// in the DLL's module and the entry points answer; unloading unregisters them again.
#include "control_test_support.h"
#include "dialogs/designer_frame.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

namespace {

using GetClassObjectProc = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowProc = HRESULT(STDAPICALLTYPE*)();

/// An export of module as the function type it has.
template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(DllAttachTest, LoadingStartsTheModuleAndUnloadingStopsIt) {
    const std::string path = ProgramDirectory() + "zentab.dll";
    // Twice: a second load after an unload must find everything undone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HMODULE dll = LoadLibraryA(path.c_str());
        ASSERT_NE(nullptr, dll) << path;
        for (const char* name : kLibraryClasses) {
            EXPECT_TRUE(ClassRegistered(dll, name)) << name;
        }
        // The designer frame has not arrived: its class is not registered.
        EXPECT_FALSE(ClassRegistered(dll, kDesignerClassName));

        auto getClassObject = Export<GetClassObjectProc>(dll, "DllGetClassObject");
        auto canUnloadNow = Export<CanUnloadNowProc>(dll, "DllCanUnloadNow");
        ASSERT_NE(nullptr, getClassObject);
        ASSERT_NE(nullptr, canUnloadNow);
        void* factory = &factory;
        // Started: the module answers that it serves no class yet, not that it is broken.
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(CLSID_NULL, IID_IClassFactory, &factory));
        EXPECT_EQ(nullptr, factory);
        EXPECT_EQ(E_POINTER, getClassObject(CLSID_NULL, IID_IClassFactory, nullptr));
        EXPECT_EQ(S_OK, canUnloadNow());

        ASSERT_TRUE(FreeLibrary(dll));
        for (const char* name : kLibraryClasses) {
            EXPECT_FALSE(ClassRegistered(dll, name)) << name;
        }
    }
}

} // namespace
