//===- fileio/workbook_files.cpp - Workbooks and ranges to and from files ------===//
//
// Reading picks the reader by the file's first bytes, never by its name or a type a
// caller gives: a compact native file, an Excel 5 BOF, an Excel 4 worksheet's BOF
// (its one sheet read into the first and named after the file), else text when the
// first bytes look like text; a file that is none of these is tried as a compound file whose
// "Book" stream must begin with the Excel 5 BOF too. The book being read is marked
// as reading for the whole read, failures included, so nothing it meets asks the user.
//
// Writing picks the writer by the file type: Excel 5/7 (4) in a compound file, the
// native format (5) in a compound file or, with Compressed on, a flat file of compact
// records, the first sheet as an Excel 4 worksheet (2) or native 2.x file (1) in a
// flat file, tab-separated text (3, 6) and HTML (9, 10). Every file is written under a
// temporary name in its target's folder and takes the target's place only once it
// is complete, so a write that fails leaves whatever file was there as it was, and
// no half-written file behind.
//
//===----------------------------------------------------------------------===//

#include "fileio/workbook_files.h"

#include "fileio/excel4_sheets.h"
#include "fileio/excel5_reader.h"
#include "fileio/file_types.h"
#include "fileio/html_table_writer.h"
#include "fileio/tab_text_reader.h"
#include "fileio/tab_text_writer.h"
#include "fileio/workbook_writer.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

#include <objbase.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

/// The longest path, in UTF-16 letters, that a compound file is opened or made with.
constexpr size_t kMaxWidePath = 1024;
constexpr char kBookStream[] = "Book";

/// Every cell of a sheet; the text writer narrows it to the sheet's used range.
constexpr CSSRange kWholeSheet(0, 0, kMaxRow, kMaxCol);

/// A file made under a temporary name, deleted when it goes unless it was renamed
/// into its target's place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_name.empty())
            ::DeleteFileA(m_name.c_str());
    }

    /// Makes a new empty file with a unique name in `folder`; false when the folder
    /// takes none (it is missing, read-only or its name too long).
    bool Make(const std::string& folder, const char* prefix = "ztw") {
        char name[MAX_PATH];
        if (::GetTempFileNameA(folder.c_str(), prefix, 0, name) == 0)
            return false;
        m_name = name;
        return true;
    }
    /// Puts the file in the place of `target`, replacing a file of that name; false
    /// when it cannot (the temporary file is deleted then).
    bool ReplaceTarget(const std::string& target) {
        if (!::MoveFileExA(m_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
        m_name.clear();
        return true;
    }

    const char* GetName() const { return m_name.c_str(); }

private:
    std::string m_name;
};

/// The full name of the file `path` names and the folder it lies in, as the system
/// splits them (it knows the double-byte characters of the code page); false when
/// the path names no file.
bool SplitTargetPath(const char* path, std::string& target, std::string& folder) {
    char full[CSSFile::kMaxName];
    char* name = nullptr;
    const DWORD length = ::GetFullPathNameA(path, sizeof full, full, &name);
    if (length == 0 || length >= sizeof full || name == nullptr || *name == '\0')
        return false;
    target.assign(full, length);
    folder.assign(full, name);
    return true;
}

/// Whether a range can be written as that file type: text or HTML.
bool IsRangeFileType(int32_t fileType) {
    return IsTabbedTextFileType(fileType) || IsHtmlFileType(fileType);
}

/// Writes `range` of `sheet` as `fileType` (3, 6 tab-separated text; 9, 10 HTML)
/// into `output`; with `page` merges the HTML table into it at `anchor` (0 or 6 in
/// `error`). Throws what the writers throw.
void WriteRangeAs(CSSSheet& sheet, const CSSRange& range, int32_t fileType, const char* anchor, CSSFile* page,
                  CSSFile& output, int32_t& error) {
    if (IsTabbedTextFileType(fileType)) {
        constexpr BOOL kNotQuoted = FALSE;
        WriteTabbedText(sheet, range, fileType == SSFileTabbedTextValuesOnly, output, kNotQuoted);
    } else {
        MergeHtmlAtAnchor(sheet, range, fileType, anchor, error, page, output);
    }
}

/// Writes `range` of `sheet` as `fileType` (3, 6, 9 or 10) to the file `path`; with
/// `anchor` the file is an existing page whose anchor of that name takes the HTML
/// table. The new file is made beside its target and replaces it in one step once it
/// is complete, so a failure leaves the old file (the page) as it was and nothing
/// behind. 0; 11 when a file cannot be opened, made or put in place; 6 when the page
/// has no such anchor; 19 when writing fails.
int32_t WriteRangeFileAt(CSSSheet& sheet, const CSSRange& range, const char* path, int32_t fileType,
                         const char* anchor) {
    std::string target;
    std::string folder;
    if (path == nullptr || !SplitTargetPath(path, target, folder))
        return SSErrorUnableToOpenFile;
    CSSFile page;
    if (anchor && !page.Open(target.c_str(), CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr))
        return SSErrorUnableToOpenFile;
    TemporaryFile written;
    if (!written.Make(folder, anchor ? "HZt" : "ztw"))
        return SSErrorUnableToOpenFile;
    CSSFile file;
    if (!file.Open(written.GetName(), CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr))
        return SSErrorUnableToOpenFile;
    int32_t error = SSErrorNone;
    try {
        WriteRangeAs(sheet, range, fileType, anchor, anchor ? &page : nullptr, file, error);
        file.Close();
        page.Close();
    } catch (const CSSException&) {
        file.Abort();
        page.Abort();
        return error != SSErrorNone ? error : SSErrorUnableToWriteFile;
    } catch (const std::bad_alloc&) {
        // A page line too long to hold.
        file.Abort();
        page.Abort();
        return SSErrorUnableToWriteFile;
    }
    return written.ReplaceTarget(target) ? SSErrorNone : SSErrorUnableToOpenFile;
}

/// What a file names, as the UTF-16 path that structured storage takes; false when it
/// does not convert or does not fit kMaxWidePath (a path is never cut).
bool ToWidePath(const char* path, std::wstring& wide) {
    const int length = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 1 || size_t(length) > kMaxWidePath + 1)
        return false;
    wide.resize(size_t(length));
    if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length) != length)
        return false;
    wide.resize(size_t(length) - 1);
    return true;
}

/// A COM interface released when it goes.
template <class Interface>
class ComReference {
public:
    ComReference() = default;
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;
    ~ComReference() {
        if (m_pointer)
            m_pointer->Release();
    }
    Interface** Receive() { return &m_pointer; }
    Interface* Get() const { return m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

//===-- Reading ----------------------------------------------------------------===//

/// Fewer bytes than asked for come back at the end of a file; a memory file throws
/// instead, which says the same.
uint32_t ReadUpTo(CSSFile& file, uint8_t* dest, uint32_t n) {
    try {
        return file.Read(dest, n);
    } catch (const CSSFileException& error) {
        if (error.GetCause() != FileCauseEndOfFile)
            throw;
        return 0;
    }
}

/// Reads another file through a buffer: the readers ask for a few bytes at a time,
/// and each read of a plain file is a system call, of a compound file's stream a call
/// through its interface.
class BufferedReadFile : public CSSFile {
public:
    /// The buffer of a plain file.
    static constexpr uint32_t kFileBufferSize = 28672;
    /// A compound file's stream is read in larger pieces: each read walks the
    /// stream's chain of sectors.
    static constexpr uint32_t kStreamBufferSize = 1u << 20;

    BufferedReadFile(CSSFile& source, uint32_t bufferSize) : m_source(source), m_bufferSize(bufferSize) {}

    uint32_t Read(void* buffer, uint32_t n) override {
        auto* out = static_cast<uint8_t*>(buffer);
        uint32_t copied = 0;
        while (copied < n) {
            if (m_next == m_filled && !Refill())
                break;
            const uint32_t chunk = std::min(n - copied, m_filled - m_next);
            std::memcpy(out + copied, m_buffer.get() + m_next, chunk);
            m_next += chunk;
            copied += chunk;
        }
        return copied;
    }
    uint32_t Seek(int32_t offset, int32_t origin) override {
        // The source's own position lies past the buffered bytes: a move from the
        // current position is a move from where the reader stands.
        if (origin == 1) {
            const int64_t target = int64_t(GetPosition()) + offset;
            if (target < 0 || target > INT32_MAX)
                ThrowFileException(FileCauseBadSeek, ERROR_NEGATIVE_SEEK, nullptr);
            offset = static_cast<int32_t>(target);
            origin = 0;
        }
        // A move within the bytes in the buffer costs no call of the source.
        if (origin == 0 && offset >= 0 && uint32_t(offset) >= m_bufferStart &&
            uint32_t(offset) <= m_bufferStart + m_filled) {
            m_next = uint32_t(offset) - m_bufferStart;
            return uint32_t(offset);
        }
        m_next = m_filled = 0;
        m_bufferStart = m_source.Seek(offset, origin);
        return m_bufferStart;
    }
    uint32_t GetPosition() override { return m_bufferStart + m_next; }

private:
    bool Refill() {
        if (!m_buffer)
            m_buffer = std::make_unique<uint8_t[]>(m_bufferSize);
        m_bufferStart += m_filled;
        m_next = m_filled = 0;
        m_filled = ReadUpTo(m_source, m_buffer.get(), m_bufferSize);
        return m_filled != 0;
    }

    CSSFile& m_source;
    uint32_t m_bufferSize;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_bufferStart = 0; ///< the source position of the buffer's first byte
    uint32_t m_filled = 0;
    uint32_t m_next = 0;
};

/// Marks a book as being read for a scope: what the read meets never asks the user.
class ReadingMark {
public:
    explicit ReadingMark(CSSBook& book) : m_book(book), m_was(book.IsReadingFile()) {
        book.SetReadingFile(true);
    }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;
    ~ReadingMark() { m_book.SetReadingFile(m_was); }

private:
    CSSBook& m_book;
    bool m_was;
};

constexpr uint8_t kCompactBof[] = {0x09, 0x00, 0x05, 0x05, 0x00};
constexpr uint8_t kPlainBofStart[] = {0x09, 0x08, 0x08, 0x00, 0x00};
constexpr uint8_t kPlainBofRest[] = {0x05, 0x05, 0x00};
constexpr uint8_t kExcel4Bof[] = {0x09, 0x04, 0x06, 0x00};
constexpr uint8_t kExcel4Worksheet = 0x10;

/// Empties a book for a reader as the read entry points are given it: defaults, no
/// built-in tables yet (the reader fills them). A book's views are reset with it.
void EmptyForRead(CSSBook& book) {
    if (ModelView* view = book.GetFirstView()) {
        view->AfterLoad(FALSE);
        return;
    }
    book.Clear();
    book.SetDefaults();
}

/// Resets a book to an empty default one, through its first view when it has one (the
/// views lay out again), else directly, as a reset after a load does.
void ResetBook(CSSBook& book) {
    if (ModelView* view = book.GetFirstView()) {
        view->AfterLoad(TRUE);
        return;
    }
    book.Clear();
    book.SetDefaults();
    book.EnsureBuiltinTables();
}

/// Whether the first bytes of a file look like text: no NUL and no control character
/// but white space, a double-byte character read whole. The last byte is not
/// judged, since it may be the lead byte of a character cut off by the count.
bool LooksLikeText(const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint8_t b = bytes[i];
        if (IsLeadByteValue(b)) {
            ++i;
            continue;
        }
        const bool whiteSpace = b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
        if (b == 0 || (b < 0x20 && !whiteSpace))
            return false;
    }
    return true;
}

/// Reads the text of `source` into the first sheet of the emptied `book`.
int32_t ReadTextBook(CSSBook& book, FileTextSource& source, int32_t& fileType) {
    ResetBook(book);
    CSSSheet* sheet = book.GetSheet(0);
    if (sheet == nullptr)
        return SSErrorNoMemory;
    int32_t rows = 0;
    int32_t columns = 0;
    constexpr int kNoLimit = -1;
    const int32_t code = ReadTabbedText(*sheet, 0, 0, rows, columns, source, false, kNoLimit, kNoLimit);
    if (code == SSErrorNone)
        fileType = SSFileTabbedText;
    return code;
}

/// The reader of Excel 5/7 and native records, from the record after the BOF.
int32_t ReadExcel5Records(CSSBook& book, CSSFile& file, int32_t& fileType, bool compact) {
    ReadExcel5Book(book, file, &fileType, compact ? TRUE : FALSE, Excel5Start::AfterBof);
    return SSErrorNone;
}

/// The name an Excel 4 file gives its sheet: the file name after the last backslash,
/// slash (which the system takes for one) or colon, without a last extension ".xls" in
/// any case.
std::string SheetNameOfPath(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p = CSSCharNext(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    std::string text(name);
    constexpr size_t kExtension = 4;
    if (text.size() >= kExtension && ::lstrcmpiA(text.c_str() + text.size() - kExtension, ".xls") == 0)
        text.resize(text.size() - kExtension);
    return text;
}

/// Reads an Excel 4 worksheet or native 2.x file after its BOF into the first sheet
/// of `book`, which then takes the name of the file at `path` (when given).
int32_t ReadExcel4File(CSSBook& book, CSSFile& file, const char* path, ModelView* messageView,
                       int32_t& fileType) {
    if (book.GetSheetCount() == 0)
        book.CreateSheet(false);
    CSSSheet* sheet = book.GetSheet(0);
    if (sheet == nullptr)
        return SSErrorNoMemory;
    ReadExcel4Sheet(book, *sheet, file, fileType, messageView);
    if (path != nullptr) {
        const std::string name = SheetNameOfPath(path);
        // A name the book refuses leaves the sheet its own; the reading flag keeps the
        // user from being asked.
        if (!name.empty() && sheet->SetName(name.c_str(), false, false) == SSErrorNoMemory)
            return SSErrorNoMemory;
    }
    return SSErrorNone;
}

/// Detects the kind of `file` by its first bytes and reads it into `book`. A text is
/// read only when `text` is given; an Excel 4 sheet is named after `path` when given,
/// and shows its messages on `messageView` (null: none). 0 or the reader's code; 12
/// for a file of no known kind; reader exceptions pass on.
int32_t ReadByContent(CSSBook& book, CSSFile& file, FileTextSource* text, const char* path,
                      ModelView* messageView, int32_t& fileType) {
    uint8_t head[12] = {};
    uint32_t count = ReadUpTo(file, head, 5);
    if (count == 5 && std::memcmp(head, kCompactBof, 5) == 0)
        return ReadExcel5Records(book, file, fileType, true);
    if (count == 5 && std::memcmp(head, kPlainBofStart, 5) == 0) {
        // The rest of the BOF: version 0x0500 of the workbook globals, nothing else.
        if (ReadUpTo(file, head + 5, 7) != 7 || std::memcmp(head + 5, kPlainBofRest, 3) != 0)
            return SSErrorInvalidFile;
        return ReadExcel5Records(book, file, fileType, false);
    }
    if (count == 5)
        count += ReadUpTo(file, head + 5, 5);
    if (count == 10 && std::memcmp(head, kExcel4Bof, 4) == 0 && head[6] == kExcel4Worksheet)
        return ReadExcel4File(book, file, path, messageView, fileType);
    if (count == 0 || text == nullptr || !LooksLikeText(head, count))
        return SSErrorInvalidFile;
    return ReadTextBook(book, *text, fileType);
}

/// The code of a reader's exception.
int32_t ReadFailureCode(const CSSException& error) {
    return dynamic_cast<const CSSMemoryException*>(&error) ? SSErrorNoMemory : SSErrorInvalidFile;
}

/// The first eight bytes of every compound file.
constexpr uint8_t kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
/// A compound file is at least its 512-byte header.
constexpr uint64_t kCompoundHeaderSize = 512;

/// Whether `file` starts with the compound file signature; the position is moved.
bool HasCompoundSignature(HANDLE file) {
    uint8_t head[sizeof kCompoundSignature] = {};
    LARGE_INTEGER start = {};
    DWORD read = 0;
    return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
           ::ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head &&
           std::memcmp(head, kCompoundSignature, sizeof head) == 0;
}

/// The bytes of a file open for reading, mapped into memory, as the byte array a
/// storage is opened on. The system's file-based storage reads a file a sector at a
/// time, each a file read of its own; over the mapping every read is a memory copy.
/// The file stays open, shared for reading only, as long as the array lives, so no
/// one can change or shorten it under the mapping. Writes are refused.
class MappedFileBytes final : public ILockBytes {
public:
    /// Takes the file handle `file` of `size` bytes (at least a header); null when
    /// the file cannot be mapped (the handle is closed then).
    static MappedFileBytes* Map(HANDLE file, uint64_t size) {
        HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        const void* view = mapping ? ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view == nullptr) {
            if (mapping)
                ::CloseHandle(mapping);
            ::CloseHandle(file);
            return nullptr;
        }
        auto* bytes =
            new (std::nothrow) MappedFileBytes(file, mapping, static_cast<const uint8_t*>(view), size);
        if (bytes == nullptr) {
            ::UnmapViewOfFile(view);
            ::CloseHandle(mapping);
            ::CloseHandle(file);
        }
        return bytes;
    }

    MappedFileBytes(const MappedFileBytes&) = delete;
    MappedFileBytes& operator=(const MappedFileBytes&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ILockBytes)) {
            *object = static_cast<ILockBytes*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    /// Copies what of [offset, offset + count) lies in the file; fewer bytes at its end.
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* dest, ULONG count, ULONG* read) override {
        ULONG copied = 0;
        if (offset.QuadPart < m_size) {
            const uint64_t available = m_size - offset.QuadPart;
            copied = available < count ? static_cast<ULONG>(available) : count;
            std::memcpy(dest, m_view + offset.QuadPart, copied);
        }
        if (read)
            *read = copied;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG* written) override {
        if (written)
            *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    // The file's share mode already keeps writers out: no region locks.
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_LOCKBYTES;
        stat->cbSize.QuadPart = m_size;
        stat->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
        return S_OK;
    }

private:
    MappedFileBytes(HANDLE file, HANDLE mapping, const uint8_t* view, uint64_t size)
        : m_file(file), m_mapping(mapping), m_view(view), m_size(size) {}
    ~MappedFileBytes() {
        ::UnmapViewOfFile(m_view);
        ::CloseHandle(m_mapping);
        ::CloseHandle(m_file);
    }

    ULONG m_references = 1;
    HANDLE m_file;
    HANDLE m_mapping;
    const uint8_t* m_view;
    uint64_t m_size;
};

/// How opening a compound file ended.
enum class CompoundOpening { Opened, NotCompound, NoMemory };

/// Opens the compound file `wide` for reading over its bytes mapped into memory. A
/// file that cannot be opened or is no compound file is not opened; a compound file
/// too large to map is answered as memory.
CompoundOpening OpenStorageInMemory(const std::wstring& wide, ComReference<IStorage>& storage) {
    // Shared as the storage would share it: others may read, nobody may write.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CompoundOpening::NotCompound;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) < kCompoundHeaderSize) {
        ::CloseHandle(file);
        return CompoundOpening::NotCompound;
    }
    const bool compound = HasCompoundSignature(file);
    ComReference<ILockBytes> bytes;
    *bytes.Receive() = MappedFileBytes::Map(file, static_cast<uint64_t>(size.QuadPart));
    if (bytes.Get() == nullptr)
        return compound ? CompoundOpening::NoMemory : CompoundOpening::NotCompound;
    if (FAILED(::StgOpenStorageOnILockBytes(bytes.Get(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                            0, storage.Receive())))
        return CompoundOpening::NotCompound;
    return CompoundOpening::Opened;
}

/// Reads the "Book" stream of the compound file `path`. 0 or a code; 11 when the
/// stream is missing; `opened` says whether the path was a compound file at all.
int32_t ReadCompoundBook(CSSBook& book, const char* path, int32_t& fileType, bool& opened) {
    opened = false;
    std::wstring wide;
    if (!ToWidePath(path, wide))
        return SSErrorUnableToOpenFile;
    ComReference<IStorage> storage;
    switch (OpenStorageInMemory(wide, storage)) {
    case CompoundOpening::NotCompound:
        return SSErrorUnableToOpenFile;
    case CompoundOpening::NoMemory:
        opened = true;
        return SSErrorNoMemory;
    case CompoundOpening::Opened:
        break;
    }
    opened = true;
    CSSStreamFile stream;
    if (!stream.OpenStream(storage.Get(), kBookStream, CSSFile::ModeRead | CSSFile::ShareExclusive, nullptr))
        return SSErrorUnableToOpenFile;
    try {
        BufferedReadFile buffered(stream, BufferedReadFile::kStreamBufferSize);
        // The stream must start with the Excel 5 BOF, as a flat file must.
        uint8_t bof[12] = {};
        if (ReadUpTo(buffered, bof, sizeof bof) != sizeof bof || std::memcmp(bof, kPlainBofStart, 5) != 0 ||
            std::memcmp(bof + 5, kPlainBofRest, 3) != 0)
            return SSErrorInvalidFile;
        return ReadExcel5Records(book, buffered, fileType, false);
    } catch (const CSSException& error) {
        stream.Abort();
        return ReadFailureCode(error);
    }
}

/// What a read ends with: on success the views lay out again; on failure the book
/// is emptied (a book being read has no view: the caller's stays as it was).
int32_t FinishRead(CSSBook& book, int32_t code) {
    if (code != SSErrorNone)
        ResetBook(book);
    book.RepaintViews(true);
    return code;
}

//===-- Writing ----------------------------------------------------------------===//

bool IsWorkbookType(int32_t fileType) {
    return fileType == SSFileExcel5 || fileType == SSFileZentab3;
}

bool IsExcel4Type(int32_t fileType) {
    return fileType == SSFileZentab || fileType == SSFileExcel4;
}

/// Whether a type is one the entry points know, written or not yet.
bool IsKnownFileType(int32_t fileType) {
    switch (fileType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}

/// Recalculates a book with a recalculation pending before it is saved, when it
/// recalculates by itself or asks for it before saving.
void RecalcBeforeSave(CSSBook& book, bool always) {
    const uint16_t flags = book.GetFlags();
    if (!(flags & kBookRecalcPending))
        return;
    if (always || (flags & (kBookAutoRecalc | kBookRecalcBeforeSave)))
        RecalcBook(book, -1);
}

/// Writes the workbook into the stream "Book" of a new compound file at `temporary`.
int32_t WriteCompoundBook(CSSBook& book, ModelView* view, const char* temporary, int32_t fileType) {
    std::wstring wide;
    if (!ToWidePath(temporary, wide))
        return SSErrorUnableToOpenFile;
    ComReference<IStorage> storage;
    if (FAILED(::StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                  storage.Receive())))
        return SSErrorUnableToOpenFile;
    CSSStreamFile stream;
    if (!stream.CreateStream(storage.Get(), kBookStream,
                             CSSFile::ModeCreate | CSSFile::ModeReadWrite | CSSFile::ShareExclusive, nullptr))
        return SSErrorUnableToOpenFile;
    try {
        WriteExcel5Book(book, view, stream, fileType);
        stream.Close();
    } catch (const CSSException&) {
        stream.Abort();
        return SSErrorUnableToWriteFile;
    }
    return SUCCEEDED(storage.Get()->Commit(STGC_DEFAULT)) ? SSErrorNone : SSErrorUnableToWriteFile;
}

/// Writes the workbook's first sheet as an Excel 4 file of `fileType` at `temporary`.
int32_t WriteExcel4File(CSSBook& book, ModelView* view, const char* temporary, int32_t fileType) {
    CSSSheet* sheet = book.GetSheet(0);
    if (sheet == nullptr)
        return SSErrorUnableToWriteFile;
    CSSFile file;
    if (!file.Open(temporary, CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr))
        return SSErrorUnableToOpenFile;
    try {
        WriteExcel4Sheet(book, view, *sheet, file, fileType);
        file.Close();
    } catch (const CSSException&) {
        file.Abort();
        return SSErrorUnableToWriteFile;
    }
    return SSErrorNone;
}

/// Writes the workbook as a flat file of compact native records at `temporary`.
int32_t WriteFlatBook(CSSBook& book, ModelView* view, const char* temporary) {
    CSSFile file;
    if (!file.Open(temporary, CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr))
        return SSErrorUnableToOpenFile;
    try {
        WriteExcel5Book(book, view, file, SSFileZentab3);
        file.Close();
    } catch (const CSSException&) {
        file.Abort();
        return SSErrorUnableToWriteFile;
    }
    return SSErrorNone;
}

} // namespace

int32_t ReadWorkbookFile(CSSBook* book, const char* path, int32_t& fileType) {
    fileType = 0;
    if (book == nullptr || path == nullptr)
        return SSErrorBadArgument;
    ReadingMark reading(*book);
    int32_t code = SSErrorNone;
    {
        CSSFile file;
        if (!file.Open(path, CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr))
            return SSErrorUnableToOpenFile;
        try {
            BufferedReadFile buffered(file, BufferedReadFile::kFileBufferSize);
            FileTextSource text(buffered);
            code = ReadByContent(*book, buffered, &text, path, book->GetFirstView(), fileType);
            file.Close();
        } catch (const CSSException& error) {
            file.Abort();
            code = ReadFailureCode(error);
        }
    }
    if (code != SSErrorNone) {
        // Not a flat file of a known kind: perhaps a compound file, read into the
        // book emptied again as the caller gave it.
        EmptyForRead(*book);
        int32_t compoundType = 0;
        bool opened = false;
        const int32_t compoundCode = ReadCompoundBook(*book, path, compoundType, opened);
        if (opened) {
            code = compoundCode;
            fileType = compoundType;
        }
    }
    if (code != SSErrorNone)
        fileType = 0;
    return FinishRead(*book, code);
}

int32_t ReadWorkbookMemory(CSSBook* book, HGLOBAL block, uint32_t reserved) {
    if (book == nullptr || block == nullptr)
        return SSErrorBadArgument;
    ReadingMark reading(*book);
    int32_t code = SSErrorNone;
    try {
        CSSMemFile file(block, reserved);
        int32_t fileType = 0;
        // A blob is read for a host that may show no window: it reports by its code.
        code = ReadByContent(*book, file, nullptr, nullptr, nullptr, fileType);
    } catch (const CSSException& error) {
        code = ReadFailureCode(error);
    }
    return FinishRead(*book, code);
}

int32_t WriteWorkbookFile(CSSBook* book, ModelView* view, CSSSheet* sheet, const char* path,
                          int32_t fileType) {
    if (!IsKnownFileType(fileType))
        return SSErrorBadArgument;
    if (IsRangeFileType(fileType)) {
        // Text and HTML hold one sheet: the one the view shows.
        if (sheet == nullptr)
            return SSErrorUnableToWriteFile;
        if (book != nullptr)
            RecalcBeforeSave(*book, false);
        constexpr const char* kNoAnchor = nullptr;
        return WriteRangeFileAt(*sheet, kWholeSheet, path, fileType, kNoAnchor);
    }
    if ((!IsWorkbookType(fileType) && !IsExcel4Type(fileType)) || book == nullptr)
        return SSErrorUnableToWriteFile;
    std::string target;
    std::string folder;
    std::wstring wide;
    if (path == nullptr || !SplitTargetPath(path, target, folder) || !ToWidePath(target.c_str(), wide))
        return SSErrorUnableToOpenFile;
    RecalcBeforeSave(*book, false);
    TemporaryFile written;
    if (!written.Make(folder))
        return SSErrorUnableToOpenFile;
    const bool compact = fileType == SSFileZentab3 && (book->GetFlags() & kBookCompressedFiles);
    int32_t code = SSErrorNone;
    if (IsExcel4Type(fileType))
        code = WriteExcel4File(*book, view, written.GetName(), fileType);
    else if (compact)
        code = WriteFlatBook(*book, view, written.GetName());
    else
        code = WriteCompoundBook(*book, view, written.GetName(), fileType);
    if (code != SSErrorNone)
        return code;
    return written.ReplaceTarget(target) ? SSErrorNone : SSErrorUnableToOpenFile;
}

int32_t WriteWorkbookMemory(CSSBook* book, ModelView* view, HGLOBAL& block, uint32_t reserved) {
    block = nullptr;
    if (book == nullptr)
        return SSErrorUnableToWriteFile;
    try {
        RecalcBeforeSave(*book, true);
        CSSMemFile file(nullptr, reserved);
        WriteExcel5Book(*book, view, file, SSFileZentab3);
        block = file.Detach();
    } catch (const CSSException&) {
        return SSErrorUnableToWriteFile;
    }
    return block ? SSErrorNone : SSErrorUnableToWriteFile;
}

int32_t WriteRangeToFile(CSSSheet* sheet, const CSSRange& range, const char* path, int32_t fileType,
                         const char* anchor) {
    if (anchor != nullptr && *anchor == '\0')
        anchor = nullptr;
    if (!IsRangeFileType(fileType) || (anchor && !IsHtmlFileType(fileType)) || sheet == nullptr)
        return SSErrorBadArgument;
    if (CSSBook* book = sheet->GetBook())
        RecalcBeforeSave(*book, false);
    return WriteRangeFileAt(*sheet, range, path, fileType, anchor);
}
