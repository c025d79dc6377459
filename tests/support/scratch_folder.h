//===- tests/support/scratch_folder.h - A folder of a test's own -*- C++ -*-===//
//
// A test that writes files works in a folder of its own, so that it sees every file it
// leaves behind and the locale runs of a program can go side by side. The folder goes,
// with every file in it, when the test ends.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class ScratchFolder {
public:
    /// Makes the folder `path` (without a closing separator).
    explicit ScratchFolder(std::string path) : m_path(std::move(path)) {
        m_made = !m_path.empty() && CreateDirectoryA(m_path.c_str(), nullptr) != FALSE;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (!m_made)
            return;
        for (const std::string& name : Files())
            DeleteFileA(PathOf(name).c_str());
        RemoveDirectoryA(m_path.c_str());
    }

    /// A name in the temporary folder that no file or folder has yet, starting with
    /// `prefix` (up to three characters); empty when the system gives none.
    static std::string UniqueName(const char* prefix) {
        char temp[MAX_PATH];
        char unique[MAX_PATH];
        if (GetTempPathA(MAX_PATH, temp) == 0 || GetTempFileNameA(temp, prefix, 0, unique) == 0)
            return {};
        DeleteFileA(unique);
        return unique;
    }

    bool IsMade() const { return m_made; }
    /// The folder with its closing separator.
    std::string Path() const { return m_path + "\\"; }
    std::string PathOf(const std::string& name) const { return Path() + name; }
    /// The names of the files in the folder, in the system's order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(PathOf("*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

private:
    std::string m_path;
    bool m_made = false;
};
