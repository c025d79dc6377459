//===- foundation/resource_strings.cpp - Texts from the string table ------===//
#include "foundation/resource_strings.h"

#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Finds string-table texts and turns them into finished strings. The module pair in g_modules, set
// by SetResourceModules and read through two getters, decides where a lookup starts and where it
// falls back. LoadResString does the loading and growing; ResourceString owns the buffer it
// yields, and the fixed-buffer copy, the template expansion and the message box go through a
// ResourceString. The language library search only returns a handle, which takes part in lookups
// once it is passed to SetResourceModules. LoadAppTitle has to run before message boxes can carry
// the title.
CSSString g_appTitle;

namespace {

// Looks the module up by this function's own address, so the answer is the module the code is
// linked into, even when that is a DLL inside another program. The reference count stays
// unchanged, so callers must not free the handle.
HMODULE ModuleOfThisCode() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
    return module;
}

struct ResourceModules {
    HMODULE own = nullptr;
    HMODULE resource = nullptr;
};
ResourceModules g_modules;

/// Loads entry id from module into buffer (size bytes, at least 2); the text's
/// length, 0 when the module lacks the entry (or it is empty).
size_t LoadFrom(HMODULE module, UINT id, char* buffer, size_t size) {
    const int n = LoadStringA(module, id, buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)));
    if (n <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    // Measured up to the first zero byte, so a zero embedded in the entry ends the text here too.
    return std::strlen(buffer);
}

/// The length of path's folder with its last separator (0 when it has none). Found
/// by characters: in a double-byte code page a trail byte may be a backslash.
size_t FolderLength(const char* path) {
    // For "C:\App\x.exe" the last separator is at offset 6, which gives 7, the length of
    // "C:\App\".
    size_t length = 0;
    for (const char* p = path; *p != '\0'; p = CSSCharNext(p)) {
        if (*p == '\\' || *p == '/')
            length = static_cast<size_t>(p - path) + 1;
    }
    return length;
}

HMODULE TryLanguageLibrary(const std::string& path) {
    // Mapped as data: a resource library only supplies resources, never code.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

} // namespace

void SetResourceModules(HMODULE ownModule, HMODULE resourceModule) {
    g_modules.own = ownModule;
    g_modules.resource = resourceModule;
}

HMODULE GetOwnModule() {
    return g_modules.own ? g_modules.own : ModuleOfThisCode();
}

HMODULE GetResourceModule() {
    return g_modules.resource ? g_modules.resource : GetOwnModule();
}

HMODULE ModuleWithResource(UINT id, LPCSTR type) {
    HMODULE language = GetResourceModule();
    // Tests only for existence. When neither module holds the resource the own module is still
    // returned, and the caller's load fails there.
    if (language != nullptr && ::FindResourceA(language, MAKEINTRESOURCEA(id), type) != nullptr)
        return language;
    return GetOwnModule();
}

HMODULE LoadLanguageResourceLibraryFrom(const char* directory, const char* languageAbbreviation,
                                        HMODULE fallback) {
    const std::string abbreviation = languageAbbreviation ? languageAbbreviation : "";
    // The longer name wins: "ENU" tries HBZT5ENU.dll and then HBZT5EN.dll. An abbreviation of two
    // letters skips the first round, and a null or shorter one goes straight to the fallback.
    for (size_t letters : {size_t{3}, size_t{2}}) {
        if (abbreviation.size() < letters)
            continue;
        std::string path =
            std::string(directory ? directory : "") + "HBZT5" + abbreviation.substr(0, letters) + ".dll";
        if (HMODULE library = TryLanguageLibrary(path))
            return library;
    }
    return fallback;
}

HMODULE LoadLanguageResourceLibrary(HMODULE ownModule) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(ownModule, path, sizeof path);
    // A path that did not fit is reported as the full buffer size, so n equal to that size is a
    // failure too; the folder of a cut path could be the wrong one.
    if (n == 0 || n >= sizeof path)
        return ownModule;
    const std::string directory(path, FolderLength(path));
    char abbreviation[16] = {};
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation))
        return ownModule;
    return LoadLanguageResourceLibraryFrom(directory.c_str(), abbreviation, ownModule);
}

size_t LoadResString(char*& buffer, size_t step, UINT id) {
    // A one-byte buffer holds only the terminator, so an existing entry would look missing and the
    // language library would be given up. A step of 0 would never grow the buffer.
    if (step < 2)
        step = 2;
    const HMODULE own = GetOwnModule();
    HMODULE module = GetResourceModule();
    // With a step of 256, a text of 254 bytes is accepted at once and 255 is returned; one of 255
    // bytes fills the buffer and is loaded again with 512.
    for (size_t size = step;; size += step) {
        // Each attempt reloads the whole text, so nothing needs carrying over. If the allocation
        // fails, buffer is already null when the exception leaves, and the caller holds no freed
        // pointer.
        std::free(buffer);
        buffer = static_cast<char*>(std::malloc(size));
        if (!buffer)
            ThrowMemoryException();
        size_t length = LoadFrom(module, id, buffer, size);
        if (length == 0 && module != own) {
            // The language library lacks the entry: the own module serves this and
            // every further attempt.
            module = own;
            length = LoadFrom(module, id, buffer, size);
        }
        // A text that filled the buffer may have been cut: try again with more room.
        if (length + 1 < size)
            return length + 1;
    }
}

std::pair<char*, size_t> ResourceString::Load(UINT id, size_t step) {
    // Must start as null, because LoadResString frees whatever it is handed.
    char* buffer = nullptr;
    const size_t size = LoadResString(buffer, step, id);
    return {buffer, size};
}

BOOL LoadResStringFit(char* buffer, UINT id, size_t n) {
    ResourceString text(id);
    const size_t size = CSSStrSize(text.GetText());
    if (size > n)
        return FALSE;
    std::memcpy(buffer, text.GetText(), size);
    return TRUE;
}

namespace {
/// Output of FormatResourceString: counts only when there is no buffer; every
/// piece must leave room for the terminator.
class TemplateOutput {
public:
    TemplateOutput(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {}
    bool Put(const char* bytes, size_t n) {
        if (m_buffer) {
            // The >= keeps a byte back for the terminator: a buffer of 8 takes at most 7 bytes of
            // text.
            if (m_used + n >= m_size)
                return false;
            std::memcpy(m_buffer + m_used, bytes, n);
        }
        m_used += n;
        return true;
    }
    bool Terminate() {
        if (m_buffer) {
            if (m_used >= m_size)
                return false;
            m_buffer[m_used] = '\0';
        }
        // Counted when measuring as well, so a measured result can be used directly as the buffer
        // size.
        ++m_used;
        return true;
    }
    size_t Used() const { return m_used; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
};
} // namespace

int FormatResourceString(char* buffer, size_t size, UINT id, const char* arg1, const char* arg2) {
    ResourceString pattern(id);
    TemplateOutput out(buffer, size);
    for (const char* p = pattern.GetText(); *p;) {
        if (*p == '%') {
            // At the end of the pattern p[1] is the terminator, so a lone "%" is an ordinary
            // character. With a null argument the "%" goes out below and its digit follows as
            // plain text.
            const char* arg = p[1] == '1' ? arg1 : p[1] == '2' ? arg2 : nullptr;
            if (arg) {
                if (!out.Put(arg, std::strlen(arg)))
                    return -1;
                // Steps over the marker only. The argument itself is not scanned, so a "%2" inside
                // arg1 appears literally.
                p += 2;
                continue;
            }
            if (!out.Put("%", 1))
                return -1;
            // "%%" gives one "%"; any other follower is processed on its own.
            p += p[1] == '%' ? 2 : 1;
            continue;
        }
        const char* next = CSSCharNext(p);
        if (!out.Put(p, static_cast<size_t>(next - p)))
            return -1;
        p = next;
    }
    if (!out.Terminate() || out.Used() > INT_MAX)
        return -1;
    return static_cast<int>(out.Used());
}

BOOL LoadAppTitle() {
    return g_appTitle.LoadFromResource(IDS_APP_TITLE);
}

int ResourceMessageBox(UINT id, UINT style) {
    ResourceString text(id);
    // Without an active window in the calling thread the owner is null, and the box is shown
    // unowned.
    return MessageBoxA(GetActiveWindow(), text.GetText(), g_appTitle.GetText(), style);
}

int SSPrintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = CSSStrVPrintf(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string SubstituteNumber(const std::string& pattern, uint32_t number) {
    std::string text = pattern;
    const std::string digits = std::to_string(number);
    // "Page %u" with 12 has its mark at 5 and becomes "Page 12".
    const size_t mark = text.find("%u");
    if (mark == std::string::npos)
        return text + digits;
    return text.replace(mark, 2, digits);
}
