//===- foundation/files.h - The file classes -----------------------*- C++ -*-===//
//
// One file interface, CSSFile, with four kinds behind it: a system file opened by
// name, one stream of an OLE compound file (CSSStreamFile), a file of the C
// runtime's low-level file numbers (CSSCrtFile, the only kind that reads lines) and
// a growable global memory block (CSSMemFile, for workbooks kept in blobs). The
// record readers and writers see only the interface, so the same code reads and
// writes flat files, compound-file streams and blobs.
//
// Every failure throws CSSFileException (or CSSOleException, CSSMemoryException),
// except the opening functions, which return FALSE and fill an error record.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/exceptions.h"

#include <windows.h>
#include <objidl.h>

#include <cstdint>

/// A file: a system file opened by name, and the base of the other kinds.
///
/// Invariant: a closed file has no handle and an empty name; every close and
/// abort returns the file to that state. The name always fits in kMaxName
/// bytes with its terminator: longer names are refused when opening, never cut.
class CSSFile : public CSSDynamicObject {
public:
    /// Room for a file name, terminator included.
    static constexpr size_t kMaxName = 2048;

    // Open-mode bits: one access value, one sharing value and the flags.
    static constexpr uint32_t ModeRead = 0x0000;
    static constexpr uint32_t ModeWrite = 0x0001;
    static constexpr uint32_t ModeReadWrite = 0x0002;
    static constexpr uint32_t ModeAccessMask = 0x0003;
    static constexpr uint32_t ShareExclusive = 0x0010; ///< 0 means exclusive as well.
    static constexpr uint32_t ShareDenyWrite = 0x0020;
    static constexpr uint32_t ShareDenyRead = 0x0030;
    static constexpr uint32_t ShareDenyNone = 0x0040;
    static constexpr uint32_t ShareMask = 0x0070;
    static constexpr uint32_t ModeCreate = 0x1000;
    static constexpr uint32_t ModeNoTruncate = 0x2000; ///< With ModeCreate: open an existing file as it is.
    static constexpr uint32_t ModeText = 0x4000;       ///< CSSCrtFile only.
    static constexpr uint32_t ModeBinary = 0x8000;     ///< CSSCrtFile only.

    CSSFile() = default;
    CSSFile(const CSSFile&) = delete;
    CSSFile& operator=(const CSSFile&) = delete;
    /// Closes a handle that is still open when the close flag is set; never throws.
    ~CSSFile() override;

    // Virtual operations, in slot order.

    /// Closes and ignores any failure.
    virtual void Abort();
    /// Closes the file. A failure throws and leaves the file as it was; closing a
    /// closed file does nothing.
    virtual void Close();
    /// The current position from the start of the file.
    virtual uint32_t GetPosition();
    /// Opens the file \p name with the open-mode bits \p mode. Never throws: on
    /// failure fills \p error (when given) with the cause, the system error and the
    /// name, and returns FALSE. A name of kMaxName bytes or more is refused with
    /// ERROR_FILENAME_EXCED_RANGE; access 3 and sharing 0x50 to 0x70 with
    /// ERROR_INVALID_PARAMETER.
    virtual BOOL Open(const char* name, uint32_t mode, CSSFileException* error);
    /// Reads up to \p n bytes into \p buffer; returns how many were read (fewer only
    /// at the end of the file). A failure throws.
    virtual uint32_t Read(void* buffer, uint32_t n);
    /// Moves to \p offset from origin 0 (start), 1 (current position) or 2 (end);
    /// returns the new position. A failure throws.
    virtual uint32_t Seek(int32_t offset, int32_t origin);
    /// Writes \p n bytes from \p buffer; a failure or a short write throws.
    virtual void Write(const void* buffer, uint32_t n);

    /// Deletes the file \p name; a failure throws naming it.
    static void Remove(const char* name);
    /// Renames or moves \p oldName to \p newName, replacing a file of that name; a
    /// failure throws naming \p newName.
    static void Rename(const char* oldName, const char* newName);

    /// The name the file was opened with, or the stream's name; empty when closed.
    const char* GetFileName() const { return m_fileName; }

protected:
    /// Stores \p name; FALSE (and nothing stored) when it does not fit.
    BOOL SetFileName(const char* name);
    /// Back to the closed state: no name, close flag set. The kinds drop their handles.
    void ResetClosed();
    /// Fills \p error, when given, for system error \p osError on \p name.
    static void FillError(CSSFileException* error, int32_t osError, const char* name);
    /// TRUE when \p name fits the name field; otherwise fills \p error and gives FALSE.
    static BOOL CheckNameFits(const char* name, CSSFileException* error);

    HANDLE m_hFile = nullptr; ///< The system file handle; null when closed.
    BOOL m_closeOnDelete = TRUE;
    char m_fileName[kMaxName] = {};
};

/// One stream of a structured-storage compound file.
///
/// The file holds its own counted reference to its stream, whether it opened the
/// stream itself or was given it, and releases that reference when it is closed,
/// aborted or destroyed; a caller's own references are never consumed.
class CSSStreamFile : public CSSFile {
public:
    /// Attaches \p stream when one is given (see Attach); throws CSSOleException
    /// when the stream cannot describe itself.
    explicit CSSStreamFile(IStream* stream = nullptr);
    ~CSSStreamFile() override;

    /// Creates the stream \p name in \p storage (ModeCreate replaces an existing
    /// one). Never throws: FALSE with \p error filled on failure.
    BOOL CreateStream(IStorage* storage, const char* name, uint32_t mode, CSSFileException* error);
    /// Opens the existing stream \p name of \p storage. Never throws: FALSE with
    /// \p error filled on failure (STG_E_FILENOTFOUND gives system error 2).
    BOOL OpenStream(IStorage* storage, const char* name, uint32_t mode, CSSFileException* error);

    /// Reverts uncommitted changes, then releases the stream; ignores failures.
    void Abort() override;
    /// Releases the stream.
    void Close() override;
    uint32_t GetPosition() override;
    /// A stream file is opened through a storage only: always FALSE with
    /// ERROR_INVALID_FUNCTION.
    BOOL Open(const char* name, uint32_t mode, CSSFileException* error) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    /// The offset is extended to 64 bits; returns the low 32 bits of the new position.
    uint32_t Seek(int32_t offset, int32_t origin) override;
    void Write(const void* buffer, uint32_t n) override;

    /// The attached stream, or null; the file keeps its reference.
    IStream* GetStream() const { return m_stream; }

private:
    /// Takes a reference to \p stream and takes the stream's name as the file
    /// name. Returns the failing code of the statistics call (nothing attached
    /// then), else S_OK.
    HRESULT Attach(IStream* stream);
    /// CreateStream (create set) or OpenStream.
    BOOL BindStream(IStorage* storage, const char* name, uint32_t mode, BOOL create, CSSFileException* error);
    void ReleaseStream();
    [[noreturn]] void ThrowStreamError(HRESULT hr) const;

    IStream* m_stream = nullptr;
};

/// A file of the C runtime's low-level file numbers; the one kind that reads lines.
class CSSCrtFile : public CSSFile {
public:
    CSSCrtFile() = default;
    ~CSSCrtFile() override;

    void Abort() override;
    void Close() override;
    uint32_t GetPosition() override;
    /// Opens with the runtime's low-level open: ModeText or ModeBinary (else the
    /// runtime's default, text), access 1 write-only, 2 read-write, else read-only;
    /// ModeCreate adds create and, without ModeNoTruncate, truncate. Sharing bits
    /// are not used. FALSE with the runtime's error number in \p error on failure.
    BOOL Open(const char* name, uint32_t mode, CSSFileException* error) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    uint32_t Seek(int32_t offset, int32_t origin) override;
    void Write(const void* buffer, uint32_t n) override;

    /// Reads the next line into \p buffer of \p n bytes: the line up to and
    /// including its line feed, or the first n - 1 bytes of a longer line (never
    /// splitting a double-byte character), or what is left at the end of the
    /// file; always terminated. The file is left at the start of what was not
    /// returned, in text and in binary mode. Returns \p buffer, or null at the end
    /// of the file (and when \p n < 2 leaves no room). A read or seek failure throws.
    virtual char* ReadLine(char* buffer, uint32_t n);

private:
    [[noreturn]] void ThrowCrtError() const;
    /// Throws EBADF for a closed file.
    void CheckOpen() const;
    /// Reads until \p buffer holds \p n bytes, a line feed or the end of the file.
    uint32_t ReadUntilLineFeed(char* buffer, uint32_t n);

    int m_fd = -1;           ///< The runtime's file number; -1 when closed.
    bool m_textMode = false; ///< The runtime turns CR LF into LF on reading.
};

/// A file in a growable global memory block, laid out as a blob: an unsigned
/// 32-bit length word (the bytes that follow it), the caller's reserved bytes,
/// then the data.
///
/// Without a block the file starts empty, owns the movable block it allocates and
/// grows it as it is written. Given a block, the file reads it only, never owns
/// it, and first checks its length word against the block's real size.
/// Invariant: header size + size <= capacity whenever a block is held.
class CSSMemFile : public CSSFile {
public:
    /// Opens \p block (or none) with \p reservedBytes before the data. A given
    /// block whose size cannot hold the header, or whose length word is below the
    /// reserved bytes or claims more bytes than the block holds, throws
    /// CSSFileException (FileCauseInvalidFile, ERROR_INVALID_DATA).
    explicit CSSMemFile(HGLOBAL block = nullptr, uint32_t reservedBytes = 0);
    /// Unlocks the block; frees it when the file owns it.
    ~CSSMemFile() override;

    /// Memory files have no handle to close: the block stays until Detach or
    /// destruction.
    void Abort() override;
    void Close() override;
    uint32_t GetPosition() override { return m_position; }
    /// Memory files are not opened by name: always FALSE with ERROR_INVALID_FUNCTION.
    BOOL Open(const char* name, uint32_t mode, CSSFileException* error) override;
    /// Reads exactly \p n bytes; reading beyond the data throws FileCauseEndOfFile
    /// (OS error -1, no name) and reads nothing.
    uint32_t Read(void* buffer, uint32_t n) override;
    /// Origin 0, 1 or 2 as for every file; a position outside 0 to size throws
    /// FileCauseEndOfFile and keeps the old position.
    uint32_t Seek(int32_t offset, int32_t origin) override;
    /// Grows the block as needed (CSSMemoryException when it cannot); a file over
    /// a given block is read only and throws FileCauseAccessDenied.
    void Write(const void* buffer, uint32_t n) override;

    /// Writes the length word (size + reserved bytes) into a block the file owns,
    /// unlocks the block and hands it to the caller; the file is empty afterwards.
    /// A file that never wrote hands out a block holding just the header.
    HGLOBAL Detach();

    /// Bytes of data.
    uint32_t GetSize() const { return m_size; }

private:
    /// Grows the owned block until \p needed bytes (header included) fit.
    void GrowTo(uint64_t needed);
    void Release();

    HGLOBAL m_hBlock = nullptr;
    uint8_t* m_data = nullptr; ///< The locked block's address plus the header size.
    uint32_t m_capacity = 0;   ///< Bytes allocated, header included.
    uint32_t m_position = 0;
    uint32_t m_size = 0;
    uint32_t m_headerSize = 4;
    BOOL m_owns = TRUE;
};

/// Translates a structured-storage error into the system error that means the
/// same (every unknown code gives 1).
int32_t StgErrorToSystemError(HRESULT hr);

/// Converts the UTF-16 \p wide (null gives "") from the ANSI code page into one
/// process-wide 2048-byte buffer and returns it; the next call overwrites it. A
/// text that does not fit is cut after the last whole character that does.
const char* WideToAnsiScratch(const wchar_t* wide);
