// Entry point of zentab.dll. The module attach and detach routines grow here as the control's
// subsystems arrive; for now the library only records its own instance handle.
#include <windows.h>

namespace {
HINSTANCE g_moduleInstance = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_moduleInstance = instance;
        // The control is apartment-threaded and never needs per-thread notifications.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
