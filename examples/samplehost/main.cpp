// The sample host: loads zentab.dll as a host would and reports what it finds.
#include <windows.h>
#include <cstdio>

int main(int argc, char** argv) {
    const char* dllPath = argc > 1 ? argv[1] : "zentab.dll";
    HMODULE module = LoadLibraryA(dllPath);
    if (!module) {
        std::printf("samplehost: cannot load %s (error %lu)\n", dllPath, GetLastError());
        return 1;
    }
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    std::printf("samplehost: loaded %s\n", path);
    FreeLibrary(module);
    return 0;
}
