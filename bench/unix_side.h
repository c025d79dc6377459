//===- bench/unix_side.h - Running peers on the Unix side of Wine -*- C++ -*-===//
//
// Benchmarks that measure peers beside Zentab are Windows programs run by Wine; the
// peers are Unix programs. These start a script of bench/ through start.exe /unix in
// a folder of the run's own (bench programs of several trees may run at once), wait
// for it and read what it printed.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

/// Seconds since `since`.
inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The Unix path of `windowsPath` (Wine's own conversion), or "" outside Wine.
inline std::string UnixPathOf(const std::string& windowsPath) {
    using Converter = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Converter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        return "";
    const std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unixPath = convert(wide.c_str());
    if (unixPath == nullptr)
        return "";
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

/// The Unix path of bench/<name>: the first folder above the executable's that holds
/// it (a build folder sits in the source tree), or "" when there is none.
inline std::string FindBenchScript(const std::string& name) {
    char module[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, module, MAX_PATH) == 0)
        return "";
    std::string folder = module;
    for (size_t slash = folder.rfind('\\'); slash != std::string::npos; slash = folder.rfind('\\')) {
        folder.resize(slash);
        const std::string candidate = folder + "\\bench\\" + name;
        if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
            return UnixPathOf(candidate);
    }
    return "";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Where the peers run: bench/recalc_peers.sh, and a folder for the files of this run
/// alone, as bench programs of several trees may run at the same time and one run's
/// sheet or wrapper must not be another's.
struct UnixSide {
    std::string script;  // bench/recalc_peers.sh, a Unix path
    std::string folder;  // Z:\tmp\zt_bench_recalc.<n>
    std::string unixDir; // the same folder, a Unix path

    std::string File(const std::string& name) const { return folder + "\\" + name; }
    std::string UnixFile(const std::string& name) const { return unixDir + "/" + name; }
};

/// Makes a new folder for this run: the first `stem`<n> that is not there.
inline bool MakeRunFolder(UnixSide& side, const std::string& stem) {
    for (int number = 1; number < 10000; ++number) {
        const std::string folder = stem + std::to_string(number);
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            side.folder = folder;
            side.unixDir = UnixPathOf(folder);
            return !side.unixDir.empty();
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

/// Removes the run's folder and the files in it (it holds no folders).
inline void RemoveRunFolder(const UnixSide& side) {
    WIN32_FIND_DATAA found = {};
    const HANDLE search = FindFirstFileA(side.File("*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileA(side.File(found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(side.folder.c_str());
}

/// Runs `sh <script> <arguments>` on the Unix side and answers what it printed; false
/// (with its error output printed) when it failed. Wine's start.exe returns at once, so
/// a wrapper writes the exit status to a file last, and that file says it is done. The
/// wrapper exits on that line: a shell reads its script as it goes, and the next call
/// writes the file again.
inline bool RunOnUnixSide(const UnixSide& side, const std::string& arguments, const std::string& name,
                          std::string& output) {
    const std::string done = side.File(name + ".done");
    DeleteFileA(done.c_str());
    {
        std::ofstream wrapper(side.File(name + ".sh"), std::ios::binary);
        wrapper << "cd '" << side.unixDir << "' || exit 1\n"
                << "sh '" << side.script << "' " << arguments << " >" << name << ".out 2>" << name << ".err\n"
                << "echo $? >" << name << ".tmp && mv " << name << ".tmp " << name << ".done; exit\n";
    }
    const std::string command = "start.exe /unix /bin/sh " + side.UnixFile(name + ".sh");
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("could not start %s\n", command.c_str());
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto start = std::chrono::steady_clock::now();
    while (GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (Seconds(start) > 900) {
            std::printf("%s did not finish\n", name.c_str());
            return false;
        }
        Sleep(50);
    }
    if (std::atoi(ReadFile(done).c_str()) != 0) {
        std::printf("%s failed:\n%s", name.c_str(), ReadFile(side.File(name + ".err")).c_str());
        return false;
    }
    output = ReadFile(side.File(name + ".out"));
    return true;
}

/// A peer's output: each line is a key and its words ("build 0.81 0.79").
inline std::map<std::string, std::vector<std::string>> ParseLines(const std::string& output) {
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        auto& values = lines[key];
        for (std::string word; words >> word;)
            values.push_back(word);
    }
    return lines;
}

inline std::vector<double> Numbers(const std::vector<std::string>& words) {
    std::vector<double> numbers;
    for (const std::string& word : words)
        numbers.push_back(std::strtod(word.c_str(), nullptr));
    return numbers;
}
