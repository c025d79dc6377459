//===- control/persisted_state.h - The control's persisted state -----*- C++ -*-===//
//
// The container saves and restores a ZtBook as a sequence of records, each a 16-bit
// tag and its payload (little-endian numbers, UTF-16 text without terminator): the
// flags and event enables, the extent, the address or file its workbook is bound to,
// the workbook itself as an in-memory native workbook file, the Title and AppName, the
// mouse pointer and icon. A property bag carries the same stream as text.
//
// The state arrives from outside (a page, a form file), so every count is checked
// against what the stream holds before anything is allocated, and values the control
// cannot show (a pointer or border style of no meaning, an extent beyond any screen)
// are refused or taken as the defaults.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "control/url_download.h"

#include <objidl.h>
#include <windows.h>

#include <cstdint>
#include <string>

/// The record tags of the persisted state.
enum class StateTag : uint16_t {
    Flags = 1,
    Title = 2,
    AppName = 3,
    Workbook = 4,
    FileName = 5,
    End = 6,
    Url = 7,
    MousePointer = 8,
    MouseIcon = 9,
    Extent = 10,
};

/// The longest text a record holds: longer ones are cut to it.
inline constexpr size_t kMaxRecordText = 0xFFFF;
/// The largest extent, in pixels each way, that a loaded state may give the control.
inline constexpr uint32_t kMaxPersistedExtent = 0x7FFF;
/// Units of the full path a FileName holds, its terminator included.
inline constexpr DWORD kFullPathSize = 1024;

// Record operations. A short read gives STG_E_UNKNOWN, a short write STG_E_CANTSAVE, a
// failed allocation E_OUTOFMEMORY; a stream's own error is passed on.
HRESULT WriteStringRecord(IStream* stream, StateTag tag, const std::wstring& text);
/// Reads the count and the units after the tag.
HRESULT ReadStringRecord(IStream* stream, std::wstring& text);
/// Writes the tag, the size and the used bytes of a workbook block: its count word and
/// the bytes that word counts, never the slack of the allocation.
HRESULT WriteBlobRecord(IStream* stream, StateTag tag, HGLOBAL block);
/// Reads the size and the bytes after the tag into a new moveable block. A size beyond
/// what the stream still holds is refused before anything is allocated, and so is a
/// block whose count word claims more bytes than the block has.
HRESULT ReadBlobRecord(IStream* stream, HGLOBAL& block);
HRESULT WriteBytes(IStream* stream, const void* bytes, ULONG count);
HRESULT ReadBytes(IStream* stream, void* bytes, ULONG count);

/// What binds a control's workbook to a file or an Internet address.
struct BookBinding {
    explicit BookBinding(IUnknown& owner) noexcept : download(owner) {}

    std::wstring fileName; ///< the full path; empty when none
    std::wstring url;      ///< empty when none
    bool urlFailed = false;
    bool pointerLoaded = false;
    UrlDownloadCallback download;

    void Clear() {
        fileName.clear();
        url.clear();
        urlFailed = pointerLoaded = false;
    }
};
