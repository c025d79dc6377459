//===- control/automation_text.cpp - Text across the automation boundary ---===//

#include "control/automation_text.h"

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
