// A language resource library made for one test: a copy of the test program with
// string-table entries added (UpdateResource), mapped as data and installed as the
// resource module. `reload` runs after it is installed and again after the modules are
// restored, so that whatever reads texts from the resource module sees each state.
#pragma once

#include "foundation/resource_strings.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ScopedLanguageLibrary {
public:
    ScopedLanguageLibrary(const std::vector<std::pair<UINT, std::string>>& entries,
                          std::function<void()> reload)
        : m_reload(std::move(reload)) {
        if (!WriteLibrary(entries))
            return;
        m_library = LoadLibraryExA(m_path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (m_library == nullptr)
            return;
        m_savedOwn = GetOwnModule();
        m_savedResource = GetResourceModule();
        SetResourceModules(m_savedOwn, m_library);
        m_reload();
    }
    ~ScopedLanguageLibrary() {
        if (m_library != nullptr) {
            SetResourceModules(m_savedOwn, m_savedResource == m_savedOwn ? nullptr : m_savedResource);
            FreeLibrary(m_library);
            m_reload();
        }
        if (m_path[0] != '\0')
            DeleteFileA(m_path);
    }
    ScopedLanguageLibrary(const ScopedLanguageLibrary&) = delete;
    ScopedLanguageLibrary& operator=(const ScopedLanguageLibrary&) = delete;
    bool Loaded() const { return m_library != nullptr; }

private:
    /// Copies this program and adds the entries in string blocks of 16 (ASCII only).
    bool WriteLibrary(const std::vector<std::pair<UINT, std::string>>& entries) {
        char self[MAX_PATH];
        char folder[MAX_PATH];
        if (GetModuleFileNameA(nullptr, self, sizeof self) == 0 || GetTempPathA(sizeof folder, folder) == 0 ||
            GetTempFileNameA(folder, "ztl", 0, m_path) == 0 || !CopyFileA(self, m_path, FALSE))
            return false;
        HANDLE update = BeginUpdateResourceA(m_path, FALSE);
        if (update == nullptr)
            return false;
        bool ok = true;
        for (UINT block = 0; block <= 0xFFFF / 16 && ok; ++block) {
            std::vector<WORD> data;
            bool any = false;
            for (UINT id = block * 16; id < block * 16 + 16; ++id) {
                std::wstring text;
                for (const auto& [entry, value] : entries)
                    if (entry == id) {
                        text.assign(value.begin(), value.end());
                        any = true;
                    }
                data.push_back(static_cast<WORD>(text.size()));
                data.insert(data.end(), text.begin(), text.end());
            }
            if (any)
                ok = UpdateResourceA(update, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(block + 1),
                                     MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data.data(),
                                     static_cast<DWORD>(data.size() * sizeof(WORD)));
        }
        return EndUpdateResourceA(update, !ok) && ok;
    }

    std::function<void()> m_reload;
    char m_path[MAX_PATH] = {};
    HMODULE m_library = nullptr;
    HMODULE m_savedOwn = nullptr;
    HMODULE m_savedResource = nullptr;
};
