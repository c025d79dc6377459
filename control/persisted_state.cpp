//===- control/persisted_state.cpp - The control's persisted state ------------===//

#include "control/persisted_state.h"

#include "api/api_conventions.h"
#include "control/automation_dispatch.h"
#include "control/book_control.h"
#include "ctlframe/error_report.h"
#include "fileio/property_bag_text.h"
#include "foundation/resource_strings.h"
#include "resources/string_ids.h"
#include "view/book_notify.h"

#include "zentab_h.h"

#include <olectl.h>

#include <cstring>
#include <vector>

namespace {

/// The native workbook file type of a FileName's file.
constexpr int kNativeWorkbookFile = 5;

// Word A of the flags record.
constexpr uint16_t kFlagEnabled = 1u << 0;
// Bits 1 to 4 of word A hold the border style, between the enabled bit below and the designer bit
// above. The mask applies before shifting left on save and after shifting right on load, so both
// directions must keep the same width.
constexpr int kBorderStyleShift = 1;
constexpr uint16_t kBorderStyleMask = 15;
constexpr uint16_t kFlagAllowDesigner = 1u << 5;
constexpr uint16_t kFlagDoSafeEvents = 1u << 6;

/// Word B of the flags record: the event flag each bit holds (bit 1 is the view's own
/// double-click enable).
constexpr int kDoubleClickBit = 1;
// The index is the bit in word B and the value is the event flag, so bit 0 carries flag 6, bit 2
// carries flag 0 and bit 8 carries flag 7. The -1 keeps bit 1 out of both loops that walk the
// table. Reordering entries changes the meaning of states already saved.
constexpr int kEventFlagOfBit[16] = {6, -1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};

/// The header a picture's persisted stream starts with: "lt\0\0" and the byte count.
constexpr uint32_t kPictureHeaderMagic = 0x0000746C;

// Turns an engine code into an HRESULT: 0 is success and any other code is offset from the
// automation error base. LoadAddress's -1 is not an engine code, so callers test for it before
// coming here.
HRESULT EngineFailure(int code) {
    return code == 0 ? S_OK : AutomationErrorResult(kAutomationErrorBase + code);
}

// Converts in two passes, the first only measuring. The explicit length means no terminator is
// counted and embedded nulls survive. Characters outside the system's ANSI code page are lost,
// which affects the titles and paths passed to the engine.
std::string AnsiOf(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string ansi(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr,
                        nullptr);
    return ansi;
}

std::wstring WideOf(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// An empty text succeeds with a null BSTR, which by convention equals an empty string. A null
// result is therefore an allocation failure only when there was text to copy. The caller frees the
// string.
HRESULT NewBstr(const std::wstring& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (text.empty()) {
        return S_OK;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

/// The bytes a stream still holds after its current position.
HRESULT RemainingBytes(IStream* stream, uint64_t& remaining) {
    // Seeking by zero from the current position moves nothing and only reports where the stream
    // stands.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    if (const HRESULT sought = stream->Seek(zero, STREAM_SEEK_CUR, &position); FAILED(sought)) {
        return sought;
    }
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    STATSTG status{};
    if (const HRESULT stated = stream->Stat(&status, STATFLAG_NONAME); FAILED(stated)) {
        return stated;
    }
    // A position at or past the end gives 0, because the unsigned subtraction would otherwise wrap
    // to a huge count and let any size pass.
    remaining = status.cbSize.QuadPart > position.QuadPart ? status.cbSize.QuadPart - position.QuadPart : 0;
    return S_OK;
}

HRESULT WriteTag(IStream* stream, StateTag tag) {
    const uint16_t value = static_cast<uint16_t>(tag);
    return WriteBytes(stream, &value, sizeof value);
}

// The argument's type sets how many bytes go to the stream, so callers pass exactly the width the
// loader reads: uint16_t for a text count, uint32_t for a block size, int16_t for the mouse
// pointer.
template <class Number>
HRESULT WriteNumber(IStream* stream, Number value) {
    return WriteBytes(stream, &value, sizeof value);
}

/// Whether a file exists at the path, as anything the file system names.
bool PathExists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

//===-- Record operations --------------------------------------------------------===//

HRESULT WriteBytes(IStream* stream, const void* bytes, ULONG count) {
    ULONG written = 0;
    if (const HRESULT result = stream->Write(bytes, count, &written); FAILED(result)) {
        return result;
    }
    // A stream may report success after taking only part of the bytes, so the count is compared as
    // well.
    return written == count ? S_OK : STG_E_CANTSAVE;
}

HRESULT ReadBytes(IStream* stream, void* bytes, ULONG count) {
    ULONG read = 0;
    if (const HRESULT result = stream->Read(bytes, count, &read); FAILED(result)) {
        return result;
    }
    // Reading past the end commonly gives S_FALSE, which FAILED does not catch. The count
    // comparison is what turns a truncated record into an error.
    return read == count ? S_OK : STG_E_UNKNOWN;
}

HRESULT WriteStringRecord(IStream* stream, StateTag tag, const std::wstring& text) {
    // The count is in UTF-16 units and must fit 16 bits, hence the cut at 65535. The text "AB"
    // becomes the tag, the count 2 and four bytes; an empty text is just the tag and a zero count.
    const uint16_t count = static_cast<uint16_t>(text.size() < kMaxRecordText ? text.size() : kMaxRecordText);
    HRESULT result = WriteTag(stream, tag);
    if (SUCCEEDED(result)) {
        result = WriteNumber(stream, count);
    }
    if (SUCCEEDED(result) && count > 0) {
        result = WriteBytes(stream, text.data(), count * sizeof(wchar_t));
    }
    return result;
}

HRESULT ReadStringRecord(IStream* stream, std::wstring& text) {
    uint16_t count = 0;
    if (const HRESULT read = ReadBytes(stream, &count, sizeof count); FAILED(read)) {
        return read;
    }
    // The units go into a local string first, so a short read leaves the caller's text as it was.
    // The count is at most 65535, which bounds this allocation at 128 KB whatever the stream says.
    std::wstring units(count, L'\0');
    if (count > 0) {
        if (const HRESULT read = ReadBytes(stream, units.data(), count * sizeof(wchar_t)); FAILED(read)) {
            return read;
        }
    }
    text = std::move(units);
    return S_OK;
}

HRESULT WriteBlobRecord(IStream* stream, StateTag tag, HGLOBAL block) {
    // GlobalSize may exceed what was asked for when the block was made, so it serves only as an
    // upper limit for the count word. Nothing has been written yet if the lock below fails.
    const size_t allocated = GlobalSize(block);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (bytes == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The count word says how many of the allocated bytes are the workbook's.
    uint32_t used = 0;
    if (allocated >= sizeof(uint32_t)) {
        uint32_t counted = 0;
        std::memcpy(&counted, bytes, sizeof counted);
        // The size written includes the count word itself: with 4096 bytes allocated and a count
        // of 1000, 1004 bytes are written. A count larger than the room after the word falls back
        // to the whole allocation, so the copy never runs past the block.
        used = counted <= allocated - sizeof(uint32_t) ? counted + static_cast<uint32_t>(sizeof(uint32_t))
                                                       : static_cast<uint32_t>(allocated);
    }
    HRESULT result = WriteTag(stream, tag);
    if (SUCCEEDED(result)) {
        result = WriteNumber(stream, used);
    }
    if (SUCCEEDED(result) && used > 0) {
        result = WriteBytes(stream, bytes, used);
    }
    GlobalUnlock(block);
    return result;
}

// On success the caller owns the block and must free it with GlobalFree; on each failure the
// output is null and nothing is left allocated.
HRESULT ReadBlobRecord(IStream* stream, HGLOBAL& block) {
    block = nullptr;
    uint32_t size = 0;
    if (const HRESULT read = ReadBytes(stream, &size, sizeof size); FAILED(read)) {
        return read;
    }
    // A size the stream cannot hold is a short read, found before any allocation.
    uint64_t remaining = 0;
    if (const HRESULT measured = RemainingBytes(stream, remaining); FAILED(measured)) {
        return measured;
    }
    if (size > remaining) {
        return STG_E_UNKNOWN;
    }
    // A moveable allocation of zero bytes gives a discarded block that cannot be locked, so at
    // least one byte is requested. A zero size then reaches the count word check below and is
    // refused there.
    HGLOBAL made = GlobalAlloc(GMEM_MOVEABLE, size > 0 ? size : 1);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    auto* bytes = static_cast<uint8_t*>(GlobalLock(made));
    HRESULT result = bytes != nullptr ? ReadBytes(stream, bytes, size) : E_OUTOFMEMORY;
    if (SUCCEEDED(result)) {
        uint32_t counted = 0;
        if (size >= sizeof counted) {
            std::memcpy(&counted, bytes, sizeof counted);
        }
        // The count word must stay within the bytes the record carried.
        if (size < sizeof counted || counted > size - sizeof counted) {
            result = STG_E_UNKNOWN;
        }
    }
    if (bytes != nullptr) {
        GlobalUnlock(made);
    }
    if (FAILED(result)) {
        GlobalFree(made);
        return result;
    }
    block = made;
    return S_OK;
}

//===-- Saving -------------------------------------------------------------------===//

HRESULT ZtBook::SaveToStream(IStream* stream) {
    // Design mode decides what is kept. There the bindings are saved, and a workbook bound to a
    // file stays out of the stream; at run time no binding is written and the workbook itself
    // always is.
    const bool design = IsInDesignMode();
    const HSS view = m_automation.View();
    // With the control enabled, border style 1, and the designer and safe events on, the word is 1
    // + 2 + 32 + 64 = 99. ReadFlagsRecord gets the border back as (99 >> 1) & 15 = 1.
    const uint16_t wordA = static_cast<uint16_t>(
        (m_enabled ? kFlagEnabled : 0) |
        ((static_cast<uint16_t>(m_borderStyle) & kBorderStyleMask) << kBorderStyleShift) |
        (m_automation.AllowDesigner() != 0 ? kFlagAllowDesigner : 0) |
        (m_automation.DoSafeEvents() != 0 ? kFlagDoSafeEvents : 0));
    int doubleClick = 0;
    SSGetNotifyEnabled(view, kNotifyDblClick, &doubleClick);
    uint16_t wordB = doubleClick != 0 ? static_cast<uint16_t>(1u << kDoubleClickBit) : 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (kEventFlagOfBit[bit] >= 0 && m_automation.EventFlag(kEventFlagOfBit[bit]) != 0) {
            wordB = static_cast<uint16_t>(wordB | (1u << bit));
        }
    }
    // The record has a fixed four words. The last two are written as zero and the loader reads
    // them without using them, so the payload length must stay at eight bytes.
    const uint16_t flags[4] = {wordA, wordB, 0, 0};
    HRESULT result = WriteTag(stream, StateTag::Flags);
    if (SUCCEEDED(result)) {
        result = WriteBytes(stream, flags, sizeof flags);
    }
    const SIZE extent = GetControlSize();
    const uint32_t size[2] = {static_cast<uint32_t>(extent.cx), static_cast<uint32_t>(extent.cy)};
    if (SUCCEEDED(result)) {
        result = WriteTag(stream, StateTag::Extent);
    }
    if (SUCCEEDED(result)) {
        result = WriteBytes(stream, size, sizeof size);
    }
    // The address must precede the workbook and file name records, because their loaders look at
    // the bound address to decide whether to load anything.
    if (SUCCEEDED(result) && design && !m_binding.url.empty()) {
        result = WriteStringRecord(stream, StateTag::Url, m_binding.url);
    }
    // In design mode a workbook bound to a file is kept in that file.
    if (SUCCEEDED(result) && !(design && !m_binding.fileName.empty())) {
        result = WriteWorkbookRecord(stream);
    }
    // Only the path goes into the stream; the workbook is written to the named file as part of
    // this save, so a failed file write fails the whole save. When an address is also bound,
    // neither this record nor the file is written.
    if (SUCCEEDED(result) && design && !m_binding.fileName.empty() && m_binding.url.empty()) {
        result = WriteStringRecord(stream, StateTag::FileName, m_binding.fileName);
        if (SUCCEEDED(result)) {
            result = EngineFailure(SSWrite(view, AnsiOf(m_binding.fileName).c_str(), kNativeWorkbookFile));
        }
    }
    if (SUCCEEDED(result)) {
        result = WriteStringRecord(stream, StateTag::Title, WideOf(Title()));
    }
    if (SUCCEEDED(result)) {
        BSTR appName = nullptr;
        m_automation.get_AppName(&appName);
        // SysStringLen gives the stored length, so the copy does not depend on a terminator. A
        // null BSTR is saved as empty text, and SysFreeString accepts null.
        result = WriteStringRecord(stream, StateTag::AppName,
                                   appName != nullptr ? std::wstring(appName, SysStringLen(appName)) : L"");
        SysFreeString(appName);
    }
    // A zero pointer is left out: with no record, the loaded control keeps what SetDefaults gave
    // it.
    if (SUCCEEDED(result) && m_automation.MousePointer() != 0) {
        result = WriteTag(stream, StateTag::MousePointer);
        if (SUCCEEDED(result)) {
            result = WriteNumber(stream, static_cast<int16_t>(m_automation.MousePointer()));
        }
    }
    if (SUCCEEDED(result)) {
        result = WriteMouseIconRecord(stream);
    }
    if (SUCCEEDED(result)) {
        // The end tag stops LoadFromStream here, so bytes that follow in the same stream are not
        // taken for further records.
        WriteTag(stream, StateTag::End);
    }
    return result;
}

HRESULT ZtBook::WriteWorkbookRecord(IStream* stream) {
    const HSS view = m_automation.View();
    // The window information is saved before the block is built. A failure in either engine call
    // returns before the tag is written, so the stream gets no partial record.
    if (const int code = SSSaveWindowInfo(view); code != 0) {
        return EngineFailure(code);
    }
    void* block = nullptr;
    if (const int code = SSWriteToBlob(view, &block, 0); code != 0) {
        return EngineFailure(code);
    }
    const HRESULT result = WriteBlobRecord(stream, StateTag::Workbook, static_cast<HGLOBAL>(block));
    // The engine's block belongs to this method and is freed whether or not the record was
    // written.
    GlobalFree(static_cast<HGLOBAL>(block));
    return result;
}

HRESULT ZtBook::WriteMouseIconRecord(IStream* stream) {
    // Only an icon is a picture to keep: the empty default has nothing to save (and
    // cannot be saved by every picture implementation).
    IPicture* picture = m_automation.MouseIcon();
    SHORT type = PICTYPE_UNINITIALIZED;
    if (picture == nullptr || FAILED(picture->get_Type(&type)) || type != PICTYPE_ICON) {
        return S_OK;
    }
    IPersistStream* persist = nullptr;
    // The interface is obtained before the tag is written; otherwise a picture that cannot be
    // persisted would leave a tag without its payload.
    if (const HRESULT found = picture->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        FAILED(found)) {
        return found;
    }
    HRESULT result = WriteTag(stream, StateTag::MouseIcon);
    if (SUCCEEDED(result)) {
        // FALSE leaves the picture's own modified mark alone, since saving the control's state
        // does not clear it.
        result = persist->Save(stream, FALSE);
    }
    persist->Release();
    return result;
}

HRESULT ZtBook::SaveToPropertyBag(IPropertyBag* bag, BOOL) {
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, so releasing the stream also frees the buffer. The bag
    // is given the stream only once every record has been written.
    if (const HRESULT made = CreateStreamOnHGlobal(nullptr, TRUE, &stream); FAILED(made)) {
        return made;
    }
    HRESULT result = SaveToStream(stream);
    if (SUCCEEDED(result)) {
        result = PropBagSave(bag, stream);
    }
    stream->Release();
    return result;
}

//===-- Loading ------------------------------------------------------------------===//

HRESULT ZtBook::LoadFromPropertyBag(IPropertyBag* bag, IErrorLog*) {
    IStream* stream = nullptr;
    if (const HRESULT rebuilt = PropBagLoad(bag, &stream); FAILED(rebuilt)) {
        return rebuilt;
    }
    // PropBagLoad hands over a stream reference, released here even when the load fails.
    const HRESULT result = LoadFromStream(stream);
    stream->Release();
    return result;
}

HRESULT ZtBook::LoadFromStream(IStream* stream) {
    // Defaults come first because the save leaves records out, such as a zero mouse pointer;
    // whatever has no record must not keep a value from before the load.
    SetDefaults();
    HRESULT status = S_OK;
    for (;;) {
        uint16_t tag = 0;
        ULONG read = 0;
        // Running out of bytes where a tag should start ends the load without an error, so a
        // stream lacking the end tag still loads. Only a record cut short inside its payload
        // fails.
        if (FAILED(stream->Read(&tag, sizeof tag, &read)) || read < sizeof tag) {
            break;
        }
        // An unknown tag is read over as a tag: nothing of a payload is skipped.
        if (tag < static_cast<uint16_t>(StateTag::Flags) || tag > static_cast<uint16_t>(StateTag::Extent)) {
            continue;
        }
        bool ended = false;
        status = ReadStateRecord(stream, static_cast<StateTag>(tag), ended);
        // A failed record stops the load, but the records already applied stay in effect; nothing
        // is rolled back.
        if (FAILED(status) || ended) {
            break;
        }
    }
    // Pointer and icon arrive in separate records, so the cursor is refreshed once after both have
    // had their chance.
    if (SUCCEEDED(status) && m_binding.pointerLoaded) {
        UpdateMousePointer();
    }
    // A workbook just loaded counts as not modified, whatever the load did.
    SSSetModified(m_automation.View(), 0);
    return status;
}

HRESULT ZtBook::ReadStateRecord(IStream* stream, StateTag tag, bool& ended) {
    switch (tag) {
    case StateTag::Flags:
        return ReadFlagsRecord(stream);
    case StateTag::Title:
    case StateTag::AppName: {
        std::wstring text;
        if (const HRESULT read = ReadStringRecord(stream, text); FAILED(read)) {
            return read;
        }
        const std::string ansi = AnsiOf(text);
        if (tag == StateTag::Title) {
            SetTitle(ansi);
        } else {
            SSSetAppName(m_automation.View(), ansi.c_str());
        }
        return S_OK;
    }
    case StateTag::Workbook: {
        HGLOBAL block = nullptr;
        // The block is read even when it will not be used, because that is what moves the stream
        // to the next tag.
        if (const HRESULT read = ReadBlobRecord(stream, block); FAILED(read)) {
            return read;
        }
        int code = 0;
        // The embedded workbook is skipped at run time when the address has supplied one. It is
        // loaded when there is no address, when the address failed and in design mode, where
        // ReadUrlRecord does not download.
        if (m_binding.url.empty() || m_binding.urlFailed || IsInDesignMode()) {
            code = m_automation.Api().ReadFromBlob(block, 0);
        }
        GlobalFree(block);
        return EngineFailure(code);
    }
    case StateTag::FileName:
        return ReadFileNameRecord(stream);
    case StateTag::End:
        ended = true;
        return S_OK;
    case StateTag::Url:
        return ReadUrlRecord(stream);
    case StateTag::MousePointer: {
        int16_t pointer = 0;
        if (const HRESULT read = ReadBytes(stream, &pointer, sizeof pointer); FAILED(read)) {
            return read;
        }
        // A pointer of no meaning keeps the default.
        if (IsKnownMousePointer(pointer)) {
            m_automation.SetMousePointer(pointer);
            m_binding.pointerLoaded = true;
        }
        return S_OK;
    }
    case StateTag::MouseIcon:
        return ReadMouseIconRecord(stream);
    case StateTag::Extent:
        return ReadExtentRecord(stream);
    }
    return S_OK;
}

HRESULT ZtBook::ReadFlagsRecord(IStream* stream) {
    uint16_t flags[4] = {};
    // All four words are read before anything is applied, so a truncated record changes no
    // setting.
    if (const HRESULT read = ReadBytes(stream, flags, sizeof flags); FAILED(read)) {
        return read;
    }
    const uint16_t wordA = flags[0], wordB = flags[1];
    m_automation.SetAllowDesigner((wordA & kFlagAllowDesigner) != 0);
    m_automation.SetDoSafeEvents((wordA & kFlagDoSafeEvents) != 0);
    for (int bit = 0; bit < 16; ++bit) {
        if (kEventFlagOfBit[bit] >= 0) {
            // Both states are set, not only the enabled ones, so each mapped event flag ends up as
            // saved. A word B of 5 has bits 0 and 2 set and turns on flags 6 and 0 and turns off
            // the other thirteen.
            m_automation.SetEventFlag(kEventFlagOfBit[bit], (wordB & (1u << bit)) != 0);
        }
    }
    SSSetNotifyEnabled(m_automation.View(), kNotifyDblClick, (wordB & (1u << kDoubleClickBit)) != 0 ? 1 : 0);
    PutEnabled((wordA & kFlagEnabled) != 0);
    // Only 0 and 1 are border styles; any other stored value gets the default.
    const long border = (wordA >> kBorderStyleShift) & kBorderStyleMask;
    PutBorderStyle(border == 0 ? 0 : 1);
    return S_OK;
}

HRESULT ZtBook::ReadFileNameRecord(IStream* stream) {
    if (const HRESULT read = ReadStringRecord(stream, m_binding.fileName); FAILED(read)) {
        return read;
    }
    // An address takes precedence over a file. The name is still kept in the binding, but the file
    // is not read.
    if (!m_binding.url.empty() || m_binding.fileName.empty()) {
        return S_OK;
    }
    // Controls bound to the same file share one workbook. This comes before the safe mode test
    // because attaching to a loaded view reads no file.
    if (ZtBook* other = FindBoundControl(&BookBinding::fileName, m_binding.fileName)) {
        return EngineFailure(m_automation.Api().AttachToSS(other->m_automation.View()));
    }
    // A page in safe mode never has the control read a local file.
    if (IsModuleInSafeMode()) {
        return S_OK;
    }
    int fileType = 0;
    return EngineFailure(m_automation.Api().Read(AnsiOf(m_binding.fileName).c_str(), &fileType));
}

// At run time the address is loaded straight away; in design mode it is only remembered. The
// return value decides whether the remaining records are read at all.
HRESULT ZtBook::ReadUrlRecord(IStream* stream) {
    if (const HRESULT read = ReadStringRecord(stream, m_binding.url); FAILED(read)) {
        return read;
    }
    if (IsInDesignMode() || m_binding.url.empty()) {
        return S_OK;
    }
    for (;;) {
        // The search is repeated on each retry, so a control that has been bound to the address
        // while the message was up can be shared instead of downloading again.
        if (ZtBook* other = FindBoundControl(&BookBinding::url, m_binding.url)) {
            return EngineFailure(m_automation.Api().AttachToSS(other->m_automation.View()));
        }
        HRESULT failure = S_OK;
        const int code = LoadAddress(m_binding.url, &failure);
        if (code == 0) {
            return S_OK;
        }
        // Set before the question so that, if the user chooses to ignore the failure, a workbook
        // record later in the stream is loaded in place of the address.
        m_binding.urlFailed = true;
        const int answer = AskUser(IDS_URL_NOT_FOUND, IDS_APP_TITLE, MB_ABORTRETRYIGNORE | MB_ICONWARNING);
        if (answer == IDRETRY) {
            continue;
        }
        if (answer == IDIGNORE) {
            return S_OK;
        }
        // Reached on Abort, and also when the box could not be shown and answered 0. A positive
        // code came from the engine reading the file; -1 means the download failed and its own
        // HRESULT is returned.
        return code > 0 ? EngineFailure(code) : failure;
    }
}

HRESULT ZtBook::ReadMouseIconRecord(IStream* stream) {
    // A picture's own header names its size: one the stream cannot hold is refused
    // before the picture allocates for it.
    uint64_t remaining = 0;
    if (const HRESULT measured = RemainingBytes(stream, remaining); FAILED(measured)) {
        return measured;
    }
    uint32_t header[2] = {};
    if (const HRESULT read = ReadBytes(stream, header, sizeof header); FAILED(read)) {
        return read;
    }
    // The remaining count was measured before the header was read, so the header's eight bytes are
    // taken off. With 774 bytes left, a picture of 766 bytes fits and one of 767 is refused. Other
    // header values are left for the picture's Load to judge.
    if (header[0] == kPictureHeaderMagic && header[1] > remaining - sizeof header) {
        return STG_E_UNKNOWN;
    }
    LARGE_INTEGER back{};
    // The picture's Load expects to read the header itself, so the stream goes back over the eight
    // bytes peeked at.
    back.QuadPart = -static_cast<LONGLONG>(sizeof header);
    if (const HRESULT sought = stream->Seek(back, STREAM_SEEK_CUR, nullptr); FAILED(sought)) {
        return sought;
    }
    IPersistStream* persist = nullptr;
    // A null description makes an empty picture, which Load then fills from the stream.
    if (const HRESULT made =
            OleCreatePictureIndirect(nullptr, IID_IPersistStream, TRUE, reinterpret_cast<void**>(&persist));
        FAILED(made)) {
        return made;
    }
    HRESULT result = persist->Load(stream);
    if (SUCCEEDED(result)) {
        // Only an icon can be the control's pointer; any other picture keeps the default.
        if (SUCCEEDED(m_automation.PutMouseIcon(persist))) {
            m_binding.pointerLoaded = true;
        }
    }
    persist->Release();
    return result;
}

HRESULT ZtBook::ReadExtentRecord(IStream* stream) {
    uint32_t size[2] = {};
    if (const HRESULT read = ReadBytes(stream, size, sizeof size); FAILED(read)) {
        return read;
    }
    // The values are compared while unsigned, before the casts to int: a stored -1 is 0xFFFFFFFF
    // and fails the test, so SetControlSize gets only 0 to 32767. A size that it rejects also
    // fails the load.
    if (size[0] > kMaxPersistedExtent || size[1] > kMaxPersistedExtent ||
        !SetControlSize(static_cast<int>(size[0]), static_cast<int>(size[1]))) {
        return STG_E_UNKNOWN;
    }
    return S_OK;
}

//===-- FileName and URL ---------------------------------------------------------===//

ZtBook* ZtBook::FindBoundControl(const std::wstring BookBinding::*key, const std::wstring& value) const {
    // Unbound controls hold empty strings, so without this test they would all match one another.
    if (value.empty()) {
        return nullptr;
    }
    for (ZtBook* control = FirstControl(); control != nullptr; control = control->m_next) {
        // A control that already shows this control's view is passed over, as attaching to it
        // would change nothing.
        if (control != this && control->m_automation.View() != m_automation.View() &&
            control->m_binding.*key == value) {
            return control;
        }
    }
    return nullptr;
}

// Returns 0 when the workbook was loaded, -1 when the download failed, or the engine's code when
// the downloaded file could not be read. The HRESULT is set only in the -1 case, so callers check
// the code's sign before using it.
int ZtBook::LoadAddress(const std::wstring& address, HRESULT* failure) {
    wchar_t localPath[UrlDownloadCallback::kLocalPathSize] = {};
    const HRESULT downloaded =
        m_binding.download.Download(address.c_str(), localPath, UrlDownloadCallback::kLocalPathSize);
    if (FAILED(downloaded)) {
        *failure = downloaded;
        return -1;
    }
    // Forcing the last unit to zero bounds the string conversion below to the buffer.
    localPath[UrlDownloadCallback::kLocalPathSize - 1] = L'\0';
    int fileType = 0;
    return m_automation.Api().Read(AnsiOf(localPath).c_str(), &fileType);
}

int ZtBook::AskUser(UINT textId, UINT captionId, UINT style) {
    const ResourceString text(textId);
    const ResourceString caption(captionId);
    HWND window = GetControlWindow();
    // Must be paired with PostModalDialog after the box, so no return may be added between them.
    PreModalDialog();
    // The control's own windows take no input while the box is up.
    const bool wasEnabled = window != nullptr && EnableWindow(window, FALSE) == 0;
    const int answer = MessageBoxA(GetActiveWindow(), text.GetText(), caption.GetText(), style);
    if (wasEnabled) {
        EnableWindow(window, TRUE);
    }
    PostModalDialog();
    return answer;
}

HRESULT ZtBook::GetFileName(BSTR* text) const {
    return NewBstr(m_binding.fileName, text);
}

HRESULT ZtBook::GetUrl(BSTR* text) const {
    return NewBstr(m_binding.url, text);
}

// Checks a new file name and binds the control to it. The binding is assigned only on the
// successful paths, so a refused name leaves the earlier one in place. Null or empty text skips
// the checks and clears the binding.
HRESULT ZtBook::PutFileName(const wchar_t* text) {
    std::wstring fullPath;
    if (text != nullptr && text[0] != L'\0') {
        const std::string ansi = AnsiOf(text);
        char buffer[kFullPathSize];
        // On success the length excludes the terminator; when the buffer is too small it is the
        // size needed, terminator included. A path of 1023 characters therefore fits, and any
        // result of 1024 or more is refused.
        const DWORD length = GetFullPathNameA(ansi.c_str(), kFullPathSize, buffer, nullptr);
        // A path that does not fit is as bad a name as one that cannot be resolved.
        if (length == 0 || length >= kFullPathSize) {
            return CTL_E_BADFILENAME;
        }
        fullPath = WideOf(std::string(buffer, length));
    }
    if (!fullPath.empty()) {
        // Another control with this file has already opened it, so its workbook is shared and the
        // checks on disk are skipped.
        if (ZtBook* other = FindBoundControl(&BookBinding::fileName, fullPath)) {
            m_automation.Api().AttachToSS(other->m_automation.View());
            m_binding.fileName = fullPath;
            return S_OK;
        }
        // Opening an existing file for reading and writing changes nothing in it.
        HANDLE file = CreateFileW(fullPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            // The user is asked only in design mode; at run time an existing file is bound without
            // being read here. In the box, No binds the name and keeps the current workbook, while
            // Cancel, or a box that failed to show, refuses the name.
            if (IsInDesignMode()) {
                const int answer = AskUser(IDS_FILE_EXISTS_READ_IN, IDS_FILE_EXISTS_CAPTION,
                                           MB_YESNOCANCEL | MB_ICONQUESTION);
                if (answer == IDCANCEL || answer == 0) {
                    return CTL_E_FILEALREADYEXISTS;
                }
                if (answer == IDYES) {
                    int fileType = 0;
                    m_automation.Api().Read(AnsiOf(fullPath).c_str(), &fileType);
                }
            }
        } else if (PathExists(fullPath.c_str())) {
            return CTL_E_BADFILENAME;
        } else {
            // A file that can be made is a good name; only the file made here is removed.
            file = CreateFileW(fullPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                return CTL_E_BADFILENAME;
            }
            CloseHandle(file);
            DeleteFileW(fullPath.c_str());
        }
    }
    m_binding.fileName = fullPath;
    return S_OK;
}

HRESULT ZtBook::PutUrl(const wchar_t* text) {
    const wchar_t* address = text != nullptr ? text : L"";
    // Only leading spaces are removed; trailing ones stay part of the address and count when it is
    // compared with other controls' addresses.
    while (*address == L' ') {
        ++address;
    }
    const std::wstring trimmed = address;
    // In design mode, or for an empty address, the text is only stored. At run time the workbook
    // is shared or loaded first.
    if (!trimmed.empty() && !IsInDesignMode()) {
        if (ZtBook* other = FindBoundControl(&BookBinding::url, trimmed)) {
            m_automation.Api().AttachToSS(other->m_automation.View());
        } else {
            HRESULT failure = S_OK;
            const int code = LoadAddress(trimmed, &failure);
            if (code != 0) {
                // Returning here keeps the previous address. The -1 of a failed download is
                // reported as not found, while engine codes are raised as they are.
                return m_automation.RaiseBookError(code > 0 ? code : ZT_ERROR_NOT_FOUND);
            }
        }
    }
    m_binding.url = trimmed;
    return S_OK;
}
