//===- tests/clipboardpeer/clipboard_peer.cpp - Another program on the clipboard -===//
//
// The view's clipboard test starts this program once, as the other program of an
// exchange: it prints the text and the link block it finds on the clipboard (through
// the OLE clipboard, as a container reads it), then leaves text of its own there,
// rendered at once so that it outlives the program.
//
// Output, one line each: "text:" and the CF_TEXT up to its NUL with tabs as "\t" and
// line ends as "|"; "link:" and the link block's two texts joined by "!".
//
//===----------------------------------------------------------------------===//

#include <objidl.h>
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Escaped(const char* text, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && text[i]; ++i) {
        if (text[i] == '\t')
            out += "\\t";
        else if (text[i] == '\n')
            out += "|";
        else if (text[i] != '\r')
            out += text[i];
    }
    return out;
}

/// The bytes of `format` on the OLE clipboard, or an empty text.
std::string Fetch(IDataObject* data, CLIPFORMAT format) {
    FORMATETC request{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK)
        return {};
    std::string bytes;
    if (const char* text = static_cast<const char*>(::GlobalLock(medium.hGlobal))) {
        bytes.assign(text, ::GlobalSize(medium.hGlobal));
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return bytes;
}

void PrintClipboard() {
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || data == nullptr) {
        std::printf("text:<none>\nlink:<none>\n");
        return;
    }
    const std::string text = Fetch(data, CF_TEXT);
    std::printf("text:%s\n", Escaped(text.data(), text.size()).c_str());
    const std::string link = Fetch(data, CLIPFORMAT(::RegisterClipboardFormatA("HBZTFILink")));
    const size_t nul = link.find('\0');
    if (nul == std::string::npos)
        std::printf("link:<none>\n");
    else
        std::printf("link:%s!%s\n", link.substr(0, nul).c_str(), link.c_str() + nul + 1);
    data->Release();
}

void LeaveText() {
    if (!::OpenClipboard(nullptr))
        return;
    ::EmptyClipboard();
    const char text[] = "peer\t42\r\n";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(::GlobalLock(block), text, sizeof text);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

} // namespace

int main() {
    if (FAILED(::OleInitialize(nullptr)))
        return 2;
    PrintClipboard();
    LeaveText();
    std::fflush(stdout);
    ::OleUninitialize();
    return 0;
}
