//===- control/automation_text.cpp - Text across the automation boundary ---===//

#include "control/automation_text.h"

// Moves text between UTF-16 and the bytes of a code page, in three one-way conversions that keep
// no state. Each asks the Windows converter for the length first, then allocates and converts. The
// BSTR's stored length is used here, so text after an embedded null is converted too, and a null
// or empty BSTR gives an empty string.
std::string AnsiFromBstr(BSTR text) {
    const int wideLength = text != nullptr ? static_cast<int>(SysStringLen(text)) : 0;
    if (wideLength == 0) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_ACP, 0, text, wideLength, ansi.data(), length, nullptr, nullptr);
    }
    return ansi;
}

HRESULT BstrFromAnsi(const char* text, BSTR* out) {
    *out = nullptr;
    if (text == nullptr) {
        return S_OK;
    }
    // Passing -1 counts the terminator: "abc" gives 4, so 3 characters are allocated.
    // SysAllocStringLen adds room for the terminator itself, which is why the second call may
    // write all 4.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) {
        return E_OUTOFMEMORY;
    }
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
    if (wide == nullptr) {
        return E_OUTOFMEMORY;
    }
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length);
    *out = wide;
    return S_OK;
}

int CopyAnsiTextFit(const wchar_t* text, int length, UINT codePage, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const int needed =
        length > 0 ? WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    std::string ansi(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0) {
        WideCharToMultiByte(codePage, 0, text, length, ansi.data(), needed, nullptr, nullptr);
    }
    // Step over whole characters: a lead byte and its trail byte go together or not at all.
    size_t fits = 0;
    const size_t room = static_cast<size_t>(size - 1);
    // With size 4 the room is 3: a single byte and a double-byte pair fill it, and a further pair
    // would need 5, so the loop stops at 3.
    while (fits < ansi.size()) {
        const bool pair = fits + 1 < ansi.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(ansi[fits]));
        const size_t step = pair ? 2 : 1;
        if (fits + step > room) {
            break;
        }
        fits += step;
    }
    ansi.copy(buffer, fits);
    buffer[fits] = '\0';
    return static_cast<int>(fits);
}
