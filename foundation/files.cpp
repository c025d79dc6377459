//===- foundation/files.cpp - The file classes ----------------------------===//
#include "foundation/files.h"

#include "foundation/mbcs_strings.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <iterator>

namespace {

// Our own refusals use these system codes so that callers see the usual causes.
constexpr int32_t kNameTooLong = ERROR_FILENAME_EXCED_RANGE;
constexpr int32_t kBadArgument = ERROR_INVALID_PARAMETER;

// Sharing bits to CreateFile's share mode; FALSE for values the mode word does not use.
BOOL ShareModeFromBits(uint32_t mode, DWORD& share) {
    switch (mode & CSSFile::ShareMask) {
    // A mode word without sharing bits means exclusive, the same as in StorageModeFromBits.
    case 0:
    case CSSFile::ShareExclusive:
        share = 0;
        return TRUE;
    // CreateFile takes what others may do, the mode word what they may not, so denying writes
    // becomes permission to read.
    case CSSFile::ShareDenyWrite:
        share = FILE_SHARE_READ;
        return TRUE;
    case CSSFile::ShareDenyRead:
        share = FILE_SHARE_WRITE;
        return TRUE;
    case CSSFile::ShareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL AccessFromBits(uint32_t mode, DWORD& access) {
    switch (mode & CSSFile::ModeAccessMask) {
    case CSSFile::ModeRead:
        access = GENERIC_READ;
        return TRUE;
    case CSSFile::ModeWrite:
        access = GENERIC_WRITE;
        return TRUE;
    case CSSFile::ModeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        return TRUE;
    default:
        return FALSE;
    }
}

// The mode word's access and sharing values are the structured-storage ones; only
// the exclusive default for sharing 0 and the create flag need saying.
BOOL StorageModeFromBits(uint32_t mode, BOOL allowCreate, DWORD& stgm) {
    uint32_t access = mode & CSSFile::ModeAccessMask;
    // The access bits go into the storage mode unchanged, so the one pattern that names no access
    // must be refused here.
    if (access == CSSFile::ModeAccessMask)
        return FALSE;
    DWORD share = 0;
    switch (mode & CSSFile::ShareMask) {
    case 0:
    case CSSFile::ShareExclusive:
        share = STGM_SHARE_EXCLUSIVE;
        break;
    case CSSFile::ShareDenyWrite:
        share = STGM_SHARE_DENY_WRITE;
        break;
    case CSSFile::ShareDenyRead:
        share = STGM_SHARE_DENY_READ;
        break;
    case CSSFile::ShareDenyNone:
        share = STGM_SHARE_DENY_NONE;
        break;
    default:
        return FALSE;
    }
    // OpenStream passes allowCreate as FALSE, so a create flag in its mode is dropped silently and
    // an existing stream is not replaced.
    stgm = access | share | ((allowCreate && (mode & CSSFile::ModeCreate)) ? STGM_CREATE : 0);
    return TRUE;
}

// The runtime's error numbers are not system error codes, so they get causes of their own.
int32_t CrtErrorCause(int32_t crtError) {
    // Both number sets overlap with different meanings: EACCES is 13 in the runtime, and
    // FileErrorCause would call 13 generic instead of access denied.
    switch (crtError) {
    case ENOENT:
        return FileCauseFileNotFound;
    case EACCES:
    case EEXIST:
        return FileCauseAccessDenied;
    case EMFILE:
    case ENFILE:
        return FileCauseTooManyOpenFiles;
    case EBADF:
        return FileCauseInvalidFile;
    case ENOSPC:
        return FileCauseDiskFull;
    case ENAMETOOLONG:
    case ENOTDIR:
        return FileCauseBadPath;
    default:
        return FileCauseGeneric;
    }
}

uint32_t ReadLittleEndian32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so the top byte cannot run into a sign
    // bit. The bytes 2C 01 00 00 give 300, whatever the alignment of p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLittleEndian32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

[[noreturn]] void ThrowInvalidBlob() {
    ThrowFileException(FileCauseInvalidFile, ERROR_INVALID_DATA, nullptr);
}
[[noreturn]] void ThrowMemEndOfFile() {
    // The cause is given directly because no system call failed; -1 stands in the error field and
    // FileErrorCause would make it generic.
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

} // namespace

//===----------------------------------------------------------------------===//
// CSSFile
//===----------------------------------------------------------------------===//

CSSFile::~CSSFile() {
    // A failed close goes unreported here, as a destructor must not throw; callers who need to
    // know use Close first. With m_closeOnDelete FALSE the handle stays open for whoever else
    // holds it.
    if (m_hFile && m_closeOnDelete)
        CloseHandle(m_hFile);
}

// Leaves the handle alone, so callers release or clear it themselves first.
void CSSFile::ResetClosed() {
    m_fileName[0] = '\0';
    m_closeOnDelete = TRUE;
}

BOOL CSSFile::SetFileName(const char* name) {
    if (CSSStrCopyFit(m_fileName, name, kMaxName))
        return TRUE;
    // An empty name is kept in preference to a partial one, which could name another file.
    m_fileName[0] = '\0';
    return FALSE;
}

void CSSFile::FillError(CSSFileException* error, int32_t osError, const char* name) {
    if (error)
        *error = CSSFileException(FileErrorCause(osError), osError, name);
}

// The longest name accepted has kMaxName - 1 bytes, which leaves room for the terminator in
// m_fileName. The bounded scan stops at kMaxName, however long the text is.
BOOL CSSFile::CheckNameFits(const char* name, CSSFileException* error) {
    if (!name) {
        FillError(error, kBadArgument, nullptr);
        return FALSE;
    }
    // Cutting a name would open a different file, so a name that does not fit is refused.
    if (strnlen(name, kMaxName) >= kMaxName) {
        FillError(error, kNameTooLong, name);
        return FALSE;
    }
    return TRUE;
}

// Ignores the result of closing, so unlike Close it does not throw and Open can use it to drop the
// previous file.
void CSSFile::Abort() {
    if (m_hFile)
        CloseHandle(m_hFile);
    m_hFile = nullptr;
    ResetClosed();
}

void CSSFile::Close() {
    // The throw comes before ResetClosed because the exception still needs the file name.
    if (m_hFile && !CloseHandle(m_hFile))
        ThrowLastFileError(m_fileName);
    m_hFile = nullptr;
    ResetClosed();
}

uint32_t CSSFile::GetPosition() {
    LARGE_INTEGER position{};
    // Moving by zero from the current place changes nothing and reports the position, of which the
    // low 32 bits are returned.
    if (!SetFilePointerEx(m_hFile, LARGE_INTEGER{}, &position, FILE_CURRENT))
        ThrowLastFileError(m_fileName);
    return static_cast<uint32_t>(position.QuadPart);
}

// The new file is opened before the old one is let go, so a refused mode, a bad name or a failed
// open leaves the object with the file it had.
BOOL CSSFile::Open(const char* name, uint32_t mode, CSSFileException* error) {
    if (!CheckNameFits(name, error))
        return FALSE;
    DWORD access = 0;
    DWORD share = 0;
    if (!AccessFromBits(mode, access) || !ShareModeFromBits(mode, share)) {
        FillError(error, kBadArgument, name);
        return FALSE;
    }
    DWORD disposition = OPEN_EXISTING;
    // ModeCreate alone empties an existing file; with ModeNoTruncate its contents stay and a
    // missing file is made. Without ModeCreate the file must exist and ModeNoTruncate has no
    // effect.
    if (mode & ModeCreate)
        disposition = (mode & ModeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE file = CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FillError(error, static_cast<int32_t>(GetLastError()), name);
        return FALSE;
    }
    // The name may be this file's own (reopening under the same name): keep it before
    // letting go of what the file had.
    const std::string keptName(name);
    Abort(); // a file opened again lets go of what it had
    m_hFile = file;
    SetFileName(keptName.c_str());
    m_closeOnDelete = TRUE;
    return TRUE;
}

uint32_t CSSFile::Read(void* buffer, uint32_t n) {
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, n, &read, nullptr))
        ThrowLastFileError(m_fileName);
    // A count below n is not an error: at the end of the file the read succeeds with 0.
    return read;
}

uint32_t CSSFile::Seek(int32_t offset, int32_t origin) {
    LARGE_INTEGER distance{};
    // The signed offset is widened with its sign, so -10 moves backwards. The origin is handed on
    // as the system's move method: 0 start, 1 current, 2 end.
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, distance, &position, static_cast<DWORD>(origin)))
        ThrowLastFileError(m_fileName);
    return static_cast<uint32_t>(position.QuadPart);
}

void CSSFile::Write(const void* buffer, uint32_t n) {
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, n, &written, nullptr))
        ThrowLastFileError(m_fileName);
    // A write that succeeds but stores fewer bytes is reported as a full disk, so a normal return
    // means that all n bytes were accepted.
    if (written != n)
        ThrowFileExceptionFromOsError(ERROR_DISK_FULL, m_fileName);
}

void CSSFile::Remove(const char* name) {
    if (!DeleteFileA(name))
        ThrowLastFileError(name);
}

// Without the flag that allows copying, the move fails when the two names are on different
// volumes, so a temporary file belongs on its target's volume. The exception names the target.
void CSSFile::Rename(const char* oldName, const char* newName) {
    // A file written under a temporary name replaces its target only here, so the
    // rename must be able to replace.
    if (!MoveFileExA(oldName, newName, MOVEFILE_REPLACE_EXISTING))
        ThrowLastFileError(newName);
}

//===----------------------------------------------------------------------===//
// CSSStreamFile
//===----------------------------------------------------------------------===//

CSSStreamFile::CSSStreamFile(IStream* stream) {
    // A null stream leaves the file unbound; Read, Write and Seek throw until Attach, CreateStream
    // or OpenStream binds one.
    if (!stream)
        return;
    // Attach takes no reference when it fails, so throwing from the constructor, which skips this
    // class's destructor, leaks nothing.
    HRESULT hr = Attach(stream);
    if (FAILED(hr))
        ThrowOleException(hr);
}

CSSStreamFile::~CSSStreamFile() {
    ReleaseStream();
}

// Adds a reference of its own, and the caller keeps and releases its own. Stat runs first, so a
// failure leaves the earlier stream bound.
HRESULT CSSStreamFile::Attach(IStream* stream) {
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_DEFAULT);
    if (FAILED(hr))
        return hr;
    // The name now lies in a shared static buffer, so the system's copy can be freed, but no other
    // conversion may run before SetFileName has copied it.
    const char* name = WideToAnsiScratch(stat.pwcsName);
    CoTaskMemFree(stat.pwcsName);
    stream->AddRef(); // before letting go of the old one, which may be the same stream
    // Clears the file name too, so this has to come before the new name is set.
    ReleaseStream();
    m_stream = stream;
    SetFileName(name); // the scratch text always fits the name field
    // The file's own reference is released whichever way it ends, so the
    // destructor always closes a stream file.
    m_closeOnDelete = TRUE;
    return S_OK;
}

void CSSStreamFile::ReleaseStream() {
    if (m_stream)
        m_stream->Release();
    m_stream = nullptr;
    ResetClosed();
}

void CSSStreamFile::ThrowStreamError(HRESULT hr) const {
    // Goes through two tables: STG_E_MEDIUMFULL becomes 112, and 112 becomes FileCauseDiskFull.
    int32_t osError = StgErrorToSystemError(hr);
    ThrowFileException(FileErrorCause(osError), osError, m_fileName);
}

namespace {
// Stream names are short; one that does not fit the conversion is refused, not cut.
BOOL StreamNameToWide(const char* name, wchar_t (&wide)[1024]) {
    // The length -1 converts the terminator as well, so at most 1023 wide characters fit; the call
    // returns 0 for more.
    return name && MultiByteToWideChar(CP_ACP, 0, name, -1, wide, static_cast<int>(std::size(wide))) > 0;
}
} // namespace

BOOL CSSStreamFile::CreateStream(IStorage* storage, const char* name, uint32_t mode,
                                 CSSFileException* error) {
    return BindStream(storage, name, mode, TRUE, error);
}

BOOL CSSStreamFile::OpenStream(IStorage* storage, const char* name, uint32_t mode, CSSFileException* error) {
    return BindStream(storage, name, mode, FALSE, error);
}

// Shared by CreateStream and OpenStream. Arguments and name are checked before the storage is
// touched, and the current stream is replaced only once Attach succeeds.
BOOL CSSStreamFile::BindStream(IStorage* storage, const char* name, uint32_t mode, BOOL create,
                               CSSFileException* error) {
    DWORD stgm = 0;
    wchar_t wide[1024];
    if (!storage || !StorageModeFromBits(mode, create, stgm)) {
        FillError(error, kBadArgument, name);
        return FALSE;
    }
    if (!StreamNameToWide(name, wide)) {
        FillError(error, name ? kNameTooLong : kBadArgument, name);
        return FALSE;
    }
    IStream* stream = nullptr;
    HRESULT hr = create ? storage->CreateStream(wide, stgm, 0, 0, &stream)
                        : storage->OpenStream(wide, nullptr, stgm, 0, &stream);
    if (SUCCEEDED(hr)) {
        hr = Attach(stream);
        // Drops the reference the storage handed out. After a successful Attach the file's own
        // keeps the stream alive; after a failed one nothing here holds it.
        stream->Release();
    }
    // Catches a failure of either the storage call or Attach, since both leave their result in hr.
    if (FAILED(hr)) {
        FillError(error, StgErrorToSystemError(hr), name);
        return FALSE;
    }
    return TRUE;
}

void CSSStreamFile::Abort() {
    // Revert concerns changes to a transacted stream that are not yet committed, so it must
    // precede the release.
    if (m_stream)
        m_stream->Revert();
    ReleaseStream();
}

void CSSStreamFile::Close() {
    ReleaseStream();
}

uint32_t CSSStreamFile::GetPosition() {
    return Seek(0, STREAM_SEEK_CUR);
}

// A stream is reached through its storage, not by a path, so this refuses and leaves the bound
// stream as it is.
BOOL CSSStreamFile::Open(const char* name, uint32_t, CSSFileException* error) {
    FillError(error, ERROR_INVALID_FUNCTION, name);
    return FALSE;
}

uint32_t CSSStreamFile::Read(void* buffer, uint32_t n) {
    if (!m_stream)
        ThrowFileExceptionFromOsError(ERROR_INVALID_HANDLE, m_fileName);
    ULONG read = 0;
    HRESULT hr = m_stream->Read(buffer, n, &read);
    if (FAILED(hr))
        ThrowStreamError(hr);
    // As with CSSFile, fewer bytes than asked is a normal result near the end, not a failure.
    return read;
}

uint32_t CSSStreamFile::Seek(int32_t offset, int32_t origin) {
    if (!m_stream)
        ThrowFileExceptionFromOsError(ERROR_INVALID_HANDLE, m_fileName);
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    HRESULT hr = m_stream->Seek(move, static_cast<DWORD>(origin), &position);
    if (FAILED(hr))
        ThrowStreamError(hr);
    return position.LowPart;
}

void CSSStreamFile::Write(const void* buffer, uint32_t n) {
    if (!m_stream)
        ThrowFileExceptionFromOsError(ERROR_INVALID_HANDLE, m_fileName);
    ULONG written = 0;
    HRESULT hr = m_stream->Write(buffer, n, &written);
    if (FAILED(hr))
        ThrowStreamError(hr);
    // Uses the storage code for a full medium, so a short write ends as the same cause as in
    // CSSFile::Write.
    if (written != n)
        ThrowStreamError(STG_E_MEDIUMFULL);
}

// The results are numbers that FileErrorCause understands: STG_E_ACCESSDENIED gives 5 and so
// FileCauseAccessDenied. A code missing from the table gives 1, which has no row there and ends as
// generic.
int32_t StgErrorToSystemError(HRESULT hr) {
    struct Translation {
        HRESULT storageCode;
        int32_t systemError;
    };
    static constexpr Translation kTable[] = {
        {S_OK, 0},
        {STG_E_INVALIDFUNCTION, 1},
        {STG_E_FILENOTFOUND, 2},
        {STG_E_TOOMANYOPENFILES, 4},
        {STG_E_ACCESSDENIED, 5},
        {STG_E_INSUFFICIENTMEMORY, 8},
        {STG_E_INVALIDPOINTER, 25},
        {STG_E_WRITEFAULT, 29},
        {STG_E_FILEALREADYEXISTS, 80},
        {STG_E_INVALIDPARAMETER, 87},
        {STG_E_MEDIUMFULL, 112},
        {STG_E_INVALIDNAME, 123},
        {STG_E_INVALIDFLAG, 186},
        {STG_E_REVERTED, 55},
        {STG_E_CANTSAVE, 29},
    };
    for (const Translation& t : kTable)
        if (t.storageCode == hr)
            return t.systemError;
    return 1;
}

//===----------------------------------------------------------------------===//
// CSSCrtFile
//===----------------------------------------------------------------------===//

CSSCrtFile::~CSSCrtFile() {
    // Zero is a valid file number, so a closed file is marked by a negative one.
    if (m_fd >= 0 && m_closeOnDelete)
        _close(m_fd);
}

void CSSCrtFile::ThrowCrtError() const {
    // errno is saved first because later runtime calls may change it. The exception's system error
    // field then holds an errno value, not a Windows code.
    int32_t crtError = errno;
    ThrowFileException(CrtErrorCause(crtError), crtError, m_fileName);
}

void CSSCrtFile::CheckOpen() const {
    // The runtime may treat a bad file number as a program error, so it never gets one.
    if (m_fd < 0)
        ThrowFileException(CrtErrorCause(EBADF), EBADF, m_fileName);
}

void CSSCrtFile::Abort() {
    if (m_fd >= 0)
        _close(m_fd);
    m_fd = -1;
    ResetClosed();
}

void CSSCrtFile::Close() {
    if (m_fd >= 0 && _close(m_fd) != 0)
        ThrowCrtError();
    m_fd = -1;
    ResetClosed();
}

uint32_t CSSCrtFile::GetPosition() {
    return Seek(0, SEEK_CUR);
}

// Works like CSSFile::Open, keeping the old file until the new one is open, but reports errno
// values and does not look at the sharing bits.
BOOL CSSCrtFile::Open(const char* name, uint32_t mode, CSSFileException* error) {
    if (!name || strnlen(name, kMaxName) >= kMaxName) {
        int32_t crtError = name ? ENAMETOOLONG : EINVAL;
        if (error)
            *error = CSSFileException(CrtErrorCause(crtError), crtError, name);
        return FALSE;
    }
    int flags = 0;
    // Text wins when both flags are set; with neither, the runtime's default translation applies
    // and is looked up after opening.
    if (mode & ModeText)
        flags |= _O_TEXT;
    else if (mode & ModeBinary)
        flags |= _O_BINARY;
    switch (mode & ModeAccessMask) {
    case ModeWrite:
        flags |= _O_WRONLY;
        break;
    case ModeReadWrite:
        flags |= _O_RDWR;
        break;
    // An access value that CSSFile::Open would refuse opens the file read-only here.
    default:
        flags |= _O_RDONLY;
        break;
    }
    if (mode & ModeCreate)
        flags |= _O_CREAT | ((mode & ModeNoTruncate) ? 0 : _O_TRUNC);
    // The permission argument matters only when the call creates the file.
    int fd = _open(name, flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        int32_t crtError = errno;
        if (error)
            *error = CSSFileException(CrtErrorCause(crtError), crtError, name);
        return FALSE;
    }
    // Without an explicit mode the runtime's default applies; ask which one it was.
    int translation = _setmode(fd, _O_TEXT);
    // _setmode returns the mode it replaces, so the call above switches to text just to learn the
    // old mode, and this one puts it back before any byte is read.
    _setmode(fd, translation);
    const std::string keptName(name); // may be this file's own name
    Abort();
    m_fd = fd;
    // ReadLine relies on this flag to choose how it returns surplus bytes.
    m_textMode = translation == _O_TEXT;
    SetFileName(keptName.c_str());
    m_closeOnDelete = TRUE;
    return TRUE;
}

uint32_t CSSCrtFile::Read(void* buffer, uint32_t n) {
    CheckOpen();
    // The runtime reports the count as an int, so a larger request is cut to what an int can hold.
    // In text mode the count can fall short before the end; only 0 means the end.
    int read = _read(m_fd, buffer, std::min<uint32_t>(n, INT32_MAX));
    if (read < 0)
        ThrowCrtError();
    return static_cast<uint32_t>(read);
}

uint32_t CSSCrtFile::Seek(int32_t offset, int32_t origin) {
    CheckOpen();
    long position = _lseek(m_fd, offset, origin);
    if (position < 0)
        ThrowCrtError();
    return static_cast<uint32_t>(position);
}

void CSSCrtFile::Write(const void* buffer, uint32_t n) {
    CheckOpen();
    const char* bytes = static_cast<const char*>(buffer);
    // Continues after a partial write and splits requests above INT32_MAX, so a normal return
    // means all bytes were taken. With n 0 the loop does not run, though a closed file has already
    // thrown.
    while (n > 0) {
        int written = _write(m_fd, bytes, std::min<uint32_t>(n, INT32_MAX));
        if (written <= 0) {
            // Writing nothing is not a runtime error and sets no errno, so one is supplied for
            // ThrowCrtError to report as a full disk.
            if (written == 0)
                errno = ENOSPC;
            ThrowCrtError();
        }
        bytes += written;
        n -= static_cast<uint32_t>(written);
    }
}

// Stops after the read that brought a line feed, at n bytes or at the end of the file. Bytes after
// the line feed may be in the buffer too; ReadLine gives them back.
uint32_t CSSCrtFile::ReadUntilLineFeed(char* buffer, uint32_t n) {
    // A text-mode read returns fewer bytes than asked whenever it drops carriage
    // returns, so one read says nothing about the end of the file: read on.
    uint32_t got = 0;
    while (got < n) {
        uint32_t read = Read(buffer + got, n - got);
        if (read == 0)
            break;
        const char* lineFeed = static_cast<const char*>(std::memchr(buffer + got, '\n', read));
        got += read;
        if (lineFeed)
            break;
    }
    return got;
}

// Reads a block, finds the end of its first line and moves the file back to just after it. n
// includes the terminator, so a longer line arrives in pieces without a line feed. Null means the
// end of the file, or a buffer with no room for text.
char* CSSCrtFile::ReadLine(char* buffer, uint32_t n) {
    if (n == 0)
        return nullptr;
    buffer[n - 1] = '\0';
    if (n == 1)
        return nullptr;

    // Must be taken before reading, since in text mode the start cannot be worked out afterwards
    // from the number of bytes received.
    uint32_t start = m_textMode ? GetPosition() : 0;

    uint32_t got = ReadUntilLineFeed(buffer, n - 1);
    buffer[got] = '\0';
    if (got == 0)
        return nullptr;

    // Keep the first line, up to and including its line feed.
    const char* end = buffer + got;
    const char* p = buffer;
    const char* last = buffer;
    bool lineFeed = false;
    // Steps by whole characters so that last ends on the start of the final one, which the
    // split-character test needs. The min keeps p inside the buffer when a lead byte has lost its
    // trail byte.
    while (p < end && !lineFeed) {
        last = p;
        lineFeed = *p == '\n';
        p = std::min(CSSCharNext(p), end);
    }
    // A full buffer may end in the lead byte of a double-byte character whose trail
    // byte is still in the file; that character is read again with the rest of the line.
    if (!lineFeed && got == n - 1 && end - last == 1 && last > buffer &&
        IsLeadByteValue(static_cast<unsigned char>(*last)))
        p = last;
    // With n 4 and the bytes A, B and a lead byte, got is 3 and keep is 2, so the lead byte is
    // left for the next call. Requiring last > buffer keeps at least one byte, so each call moves
    // forward.
    uint32_t keep = static_cast<uint32_t>(p - buffer);

    if (keep < got) {
        if (m_textMode) {
            // Text-mode offsets count the dropped carriage returns: go back to the
            // start and read the kept characters again instead of seeking back.
            Seek(static_cast<int32_t>(start), SEEK_SET);
            // Reads exactly keep bytes, in several rounds if the runtime returns fewer. These were
            // read a moment ago, so reaching the end now is treated as a seek failure.
            for (uint32_t again = 0; again < keep;) {
                uint32_t read = Read(buffer + again, keep - again);
                if (read == 0)
                    ThrowFileException(FileCauseBadSeek, ERROR_SEEK, m_fileName);
                again += read;
            }
        } else {
            // Binary bytes match file offsets one to one. With n 10 and a line of two letters plus
            // line feed, 9 bytes are read, 3 kept, and the file goes back 6.
            Seek(-static_cast<int32_t>(got - keep), SEEK_CUR);
        }
        buffer[keep] = '\0';
    }
    return buffer;
}

//===----------------------------------------------------------------------===//
// CSSMemFile
//===----------------------------------------------------------------------===//

CSSMemFile::CSSMemFile(HGLOBAL block, uint32_t reservedBytes) {
    // Added in 64 bits, so a reserve near the 32-bit limit is refused and does not wrap to a tiny
    // header.
    uint64_t headerSize = 4ull + reservedBytes;
    if (headerSize > UINT32_MAX)
        ThrowInvalidBlob();
    m_headerSize = static_cast<uint32_t>(headerSize);
    // Without a block the file starts empty, and GrowTo allocates one at the first write or at
    // Detach.
    if (!block)
        return;

    // A blob comes from the host: its length word is believed only as far as the
    // block really reaches.
    SIZE_T blockSize = GlobalSize(block);
    if (blockSize < headerSize)
        ThrowInvalidBlob();
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    if (!base)
        ThrowInvalidBlob();
    uint32_t length = ReadLittleEndian32(base);
    // The length word counts the reserved bytes and the data but not itself. With 8 reserved bytes
    // and 20 of data it holds 28, the block needs at least 32 bytes, and m_size becomes 20.
    if (length < reservedBytes || 4ull + length > blockSize) {
        // The destructor does not run when the constructor throws, so the lock must be undone
        // here.
        GlobalUnlock(block);
        ThrowInvalidBlob();
    }
    m_hBlock = block;
    m_data = base + m_headerSize;
    m_capacity = static_cast<uint32_t>(std::min<SIZE_T>(blockSize, UINT32_MAX));
    m_size = length - reservedBytes;
    // The block still belongs to the caller, who must keep it alive while this file uses it. Write
    // refuses it, and Release unlocks it without freeing.
    m_owns = FALSE;
}

CSSMemFile::~CSSMemFile() {
    Release();
}

void CSSMemFile::Release() {
    if (!m_hBlock)
        return;
    GlobalUnlock(m_hBlock);
    if (m_owns)
        GlobalFree(m_hBlock);
    m_hBlock = nullptr;
    m_data = nullptr;
}

// Like Close, clears only the name. The block, size and position remain, so the contents can still
// be read or detached afterwards.
void CSSMemFile::Abort() {
    ResetClosed();
}

void CSSMemFile::Close() {
    ResetClosed();
}

BOOL CSSMemFile::Open(const char* name, uint32_t, CSSFileException* error) {
    FillError(error, ERROR_INVALID_FUNCTION, name);
    return FALSE;
}

// All or nothing, unlike the other file classes: with 10 bytes of data at position 8, asking for 4
// throws and the position stays 8.
uint32_t CSSMemFile::Read(void* buffer, uint32_t n) {
    if (uint64_t(m_position) + n > m_size)
        ThrowMemEndOfFile();
    // An empty file may have no block, so a null m_data must not reach memcpy.
    if (n == 0)
        return 0;
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

uint32_t CSSMemFile::Seek(int32_t offset, int32_t origin) {
    int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = int64_t(m_position) + offset;
        break;
    case 2:
        target = int64_t(m_size) + offset;
        break;
    default:
        ThrowFileException(FileCauseBadSeek, ERROR_INVALID_PARAMETER, nullptr);
    }
    // The end itself is a valid position, but nothing beyond it, so a later write cannot leave a
    // gap of undefined bytes.
    if (target < 0 || target > int64_t(m_size))
        ThrowMemEndOfFile();
    m_position = static_cast<uint32_t>(target);
    return m_position;
}

// Makes the block hold at least needed bytes, header included. The block may move, so pointers
// derived from m_data earlier are invalid afterwards.
void CSSMemFile::GrowTo(uint64_t needed) {
    if (needed > UINT32_MAX)
        ThrowMemoryException();
    // Double small blocks, then grow in 64 KB steps.
    uint64_t capacity = m_capacity;
    // From 0 with 5000 needed, two steps of 4096 give 8192; from 100000 each step adds 65536.
    while (capacity < needed)
        capacity += std::clamp<uint64_t>(capacity, 4096, 65536);
    capacity = std::min<uint64_t>(capacity, UINT32_MAX);

    HGLOBAL block = nullptr;
    if (m_hBlock) {
        // The lock is released so the system may move the block while resizing; m_data is stale
        // until the block is locked again.
        GlobalUnlock(m_hBlock);
        block = GlobalReAlloc(m_hBlock, capacity, GMEM_MOVEABLE);
        if (!block) {
            // The old block is still whole: keep it locked so the file stays usable.
            auto* old = static_cast<uint8_t*>(GlobalLock(m_hBlock));
            m_data = old ? old + m_headerSize : nullptr;
            ThrowMemoryException();
        }
    } else {
        // Zeroed, so the reserved bytes are defined even if the caller never fills them.
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, capacity);
        if (!block)
            ThrowMemoryException();
    }
    m_hBlock = block;
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    if (!base) {
        // The fields are emptied along with the block, so Release does not free it a second time.
        GlobalFree(block);
        m_hBlock = nullptr;
        m_data = nullptr;
        m_capacity = 0;
        m_size = 0;
        m_position = 0;
        ThrowMemoryException();
    }
    m_data = base + m_headerSize;
    m_capacity = static_cast<uint32_t>(capacity);
}

// Overwrites in place and extends only past the end: with size 10 and position 4, writing 3 bytes
// moves the position to 7 and leaves the size 10.
void CSSMemFile::Write(const void* buffer, uint32_t n) {
    if (!m_owns)
        ThrowFileException(FileCauseAccessDenied, ERROR_ACCESS_DENIED, nullptr);
    if (n == 0)
        return;
    uint64_t end = uint64_t(m_position) + n;
    // Capacity covers the whole block, so the header has to be counted with the data.
    if (m_headerSize + end > m_capacity)
        GrowTo(m_headerSize + end);
    std::memcpy(m_data + m_position, buffer, n);
    m_position = static_cast<uint32_t>(end);
    m_size = std::max(m_size, m_position);
}

// Hands the block to the caller, who then owns it if this file did. The object is left as an
// empty, writable file with the same header size.
HGLOBAL CSSMemFile::Detach() {
    if (m_owns) {
        // Even a file never written gives a block, made of the header alone.
        if (!m_hBlock)
            GrowTo(m_headerSize);
        // The length word is written only now, in the form the constructor reads: size 20 with 8
        // reserved bytes gives 20 + (12 - 4) = 28. A borrowed block keeps its own.
        WriteLittleEndian32(m_data - m_headerSize, m_size + (m_headerSize - 4));
    }
    HGLOBAL block = m_hBlock;
    GlobalUnlock(block);
    m_hBlock = nullptr;
    m_data = nullptr;
    m_capacity = 0;
    m_position = 0;
    m_size = 0;
    m_owns = TRUE;
    return block;
}

//===----------------------------------------------------------------------===//
// Text conversion
//===----------------------------------------------------------------------===//

const char* WideToAnsiScratch(const wchar_t* wide) {
    // One buffer serves all calls, so a result lasts until the next conversion and two threads
    // must not convert at once.
    static char scratch[2048];
    constexpr int kRoom = static_cast<int>(sizeof scratch) - 1;
    scratch[0] = '\0';
    if (!wide)
        return scratch;
    int length = static_cast<int>(std::min<size_t>(wcslen(wide), INT32_MAX));
    auto bytesFor = [wide](int count) {
        // With no output buffer the call only returns the bytes needed, which can exceed the
        // character count in a double-byte code page.
        return WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
    };
    if (length > 0 && bytesFor(length) > kRoom) {
        // Cut after the longest run of whole characters that fits.
        int fits = 0;
        int tooMany = length;
        // Binary search in which fits characters always fit and tooMany never do. For 3000
        // single-byte characters and 2047 bytes of room it ends with fits 2047 and tooMany 2048.
        while (tooMany - fits > 1) {
            int middle = fits + (tooMany - fits) / 2;
            (bytesFor(middle) <= kRoom ? fits : tooMany) = middle;
        }
        // A cut after a high surrogate would split a pair, so that half is dropped as well.
        if (fits > 0 && IS_HIGH_SURROGATE(wide[fits - 1]))
            --fits;
        length = fits;
    }
    int written =
        length > 0 ? WideCharToMultiByte(CP_ACP, 0, wide, length, scratch, kRoom, nullptr, nullptr) : 0;
    // Converting a counted length adds no terminator, so it is placed here; a failed conversion
    // returns 0 and leaves an empty text.
    scratch[std::max(written, 0)] = '\0';
    return scratch;
}
