//===- foundation/resource_strings.h - Texts from the string table -*- C++ -*-===//
//
// Every message, token and name the user sees comes from the string table: first
// from the resource library of the user's language, then from the system's own
// module. Messages take up to two arguments, "%1" and "%2", substituted here;
// resource texts are never used as printf formats.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

//===-- The two modules -------------------------------------------------------===//
//
// Start-up hands the string layer both modules (InitCodePage); until then both are
// the module that holds this code. The module object takes these over once it exists;
// it then calls SetResourceModules with the same pair.

/// Remembers the own module and the language resource module (null: the own module).
void SetResourceModules(HMODULE ownModule, HMODULE resourceModule);
/// The system's own module.
HMODULE GetOwnModule();
/// The language resource library, or the own module when there is none.
HMODULE GetResourceModule();
/// Where resource id of type is looked up: the language resource library when it
/// holds one, else the own module.
HMODULE ModuleWithResource(UINT id, LPCSTR type);

/// Loads the resource library of the user's language from the own module's folder:
/// "HBZT5" with the first three letters of the locale's language abbreviation and
/// ".dll", else with its first two letters; returns ownModule when neither exists.
/// The library is mapped as data, so none of its code runs. The module's path is
/// walked by characters: the string layer must know the code page (InitCodePage).
HMODULE LoadLanguageResourceLibrary(HMODULE ownModule);
/// The lookup of LoadLanguageResourceLibrary in directory (ending in a separator or
/// empty) for the given abbreviation, with fallback when no library is found.
HMODULE LoadLanguageResourceLibraryFrom(const char* directory, const char* languageAbbreviation,
                                        HMODULE fallback);

//===-- Loading texts -----------------------------------------------------------===//

/// Loads entry id into a new C-heap buffer (freed with free(); a previous buffer is
/// freed first) that grows in steps of step bytes until the text surely fitted.
/// Returns the text's size including the terminator; a missing entry gives "".
/// Throws CSSMemoryException when the heap refuses.
size_t LoadResString(char*& buffer, size_t step, UINT id);

/// An owned buffer holding string-table entry id ("" when it is missing).
class ResourceString : public CSSTempString {
public:
    explicit ResourceString(UINT id, size_t step = 256) : ResourceString(Load(id, step)) {}
    const char* GetText() const noexcept { return Get(); }

private:
    explicit ResourceString(std::pair<char*, size_t> loaded) noexcept
        : CSSTempString(loaded.first, loaded.second) {}
    static std::pair<char*, size_t> Load(UINT id, size_t step);
};

/// Loads entry id into buffer (n bytes). FALSE, with the buffer untouched, when the
/// text and its terminator need more than n bytes.
BOOL LoadResStringFit(char* buffer, UINT id, size_t n);

/// Writes the template of entry id into buffer (size bytes) with "%1" replaced by arg1
/// and "%2" by arg2 (a null argument leaves its marker as it is; "%%" gives "%").
/// Returns the bytes produced including the terminator, or -1 when they do not fit
/// (the buffer then holds a partial text). A null buffer only measures: the result
/// is the size a buffer must have.
int FormatResourceString(char* buffer, size_t size, UINT id, const char* arg1, const char* arg2);

/// `pattern` (a resource text such as "Page %u") with its first "%u" replaced by the
/// digits of `number`, or with the digits appended when a translation left the marker
/// out; no other marker is touched, since the text is never a printf format.
std::string SubstituteNumber(const std::string& pattern, uint32_t number);

/// The application title: the caption of every message box. Empty until
/// LoadAppTitle runs at start-up.
extern CSSString g_appTitle;
/// Loads the application title from its string-table entry; TRUE when found.
BOOL LoadAppTitle();

/// Shows entry id in the system's message box over the active window, captioned
/// with the application title; returns the button the user chose (0 on failure).
int ResourceMessageBox(UINT id, UINT style);

/// The C runtime's formatted print into a buffer of size bytes, always terminated when
/// size > 0. format must be a literal of the program, never a text from outside.
/// Returns the length written, or -1 when the text was cut (at a character boundary).
int SSPrintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
