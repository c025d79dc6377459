// The English language library that the build puts beside zentab.dll, installed as
// the resource module for one scope: tests read the real string table through it.
#pragma once

#include "foundation/resource_strings.h"

#include <windows.h>

#include <string>

class EnglishLibrary {
public:
    EnglishLibrary() {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string library(path, length);
        library.erase(library.find_last_of('\\') + 1);
        library += "..\\control\\HBZT5ENU.dll";
        m_library = LoadLibraryExA(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_savedOwn = GetOwnModule();
        m_savedResource = GetResourceModule();
        if (m_library)
            SetResourceModules(m_savedOwn, m_library);
    }
    ~EnglishLibrary() {
        if (!m_library)
            return;
        SetResourceModules(m_savedOwn, m_savedResource == m_savedOwn ? nullptr : m_savedResource);
        FreeLibrary(m_library);
    }
    bool Loaded() const { return m_library != nullptr; }

private:
    HMODULE m_library = nullptr;
    HMODULE m_savedOwn = nullptr;
    HMODULE m_savedResource = nullptr;
};

