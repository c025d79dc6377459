//===- foundation/exceptions.h - The CSSException family ----------*- C++ -*-===//
//
// The conditions the system reports by throwing rather than by returning codes:
// exhausted pools and fixed tables, failed GDI objects and windows, file errors,
// stream errors and dialog input the user was already told about. They are thrown
// by value and told apart by type; the Workbook API and a few other entry points
// catch them and turn them into error codes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

/// Root of the class library's dynamic objects: only a virtual destructor.
class CSSDynamicObject {
public:
    virtual ~CSSDynamicObject() = default;
};

/// Base of every exception the system throws. GetHResult describes the failure
/// for callers that need a COM code; the Workbook API maps to its own codes instead.
class CSSException : public CSSDynamicObject {
public:
    /// The HRESULT that describes the exception: E_UNEXPECTED unless a class says otherwise.
    virtual HRESULT GetHResult() const;
};

/// The operation was abandoned after the user had already been told why.
class CSSUserException : public CSSException {};

/// A GDI object, device context or window could not be created.
class CSSResourceException : public CSSException {};

/// A COM or structured-storage call failed; carries its SCODE.
class CSSOleException : public CSSException {
public:
    explicit CSSOleException(SCODE scode) : m_scode(scode) {}
    CSSOleException(const CSSOleException&) = default;
    HRESULT GetHResult() const override;
    SCODE GetSCode() const { return m_scode; }

private:
    SCODE m_scode;
};

/// A pool chunk, global memory block or array storage could not be had, or a
/// fixed-capacity table was full. Reports E_OUTOFMEMORY.
class CSSMemoryException : public CSSException {
public:
    HRESULT GetHResult() const override;
};

/// Causes of a file exception: what went wrong, independent of the system's code.
enum FileExceptionCause : int32_t {
    FileCauseNone = 0,
    FileCauseGeneric = 1,
    FileCauseFileNotFound = 2,
    FileCauseBadPath = 3,
    FileCauseTooManyOpenFiles = 4,
    FileCauseAccessDenied = 5,
    FileCauseInvalidFile = 6,
    FileCauseRemoveCurrentDir = 7,
    FileCauseDirectoryFull = 8,
    FileCauseBadSeek = 9,
    FileCauseHardIO = 10,
    FileCauseSharingViolation = 11,
    FileCauseLockViolation = 12,
    FileCauseDiskFull = 13,
    FileCauseEndOfFile = 14,
};

/// A file operation failed. Keeps the cause, the system error code and the
/// file name (at most kMaxFileName - 1 bytes; the file classes never hold longer names).
class CSSFileException : public CSSException {
public:
    static constexpr size_t kMaxFileName = 2048;

    /// A null name gives an empty name; a longer one keeps its first kMaxFileName - 1 bytes.
    CSSFileException(int32_t cause, int32_t osError, const char* fileName);
    CSSFileException(const CSSFileException& other);
    CSSFileException& operator=(const CSSFileException& other);

    int32_t GetCause() const { return m_cause; }
    int32_t GetOsError() const { return m_osError; }
    const char* GetFileName() const { return m_fileName; }

private:
    int32_t m_cause;
    int32_t m_osError;
    char m_fileName[kMaxFileName];
};

[[noreturn]] void ThrowUserException();
[[noreturn]] void ThrowResourceException();
[[noreturn]] void ThrowOleException(SCODE scode);
[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowFileException(int32_t cause, int32_t osError, const char* fileName);
/// Throws a CSSFileException whose cause FileErrorCause derives from osError.
[[noreturn]] void ThrowFileExceptionFromOsError(int32_t osError, const char* fileName);
/// Throws for the calling thread's last system error.
[[noreturn]] void ThrowLastFileError(const char* fileName);

/// Maps a system error code to a file-exception cause; unknown codes give FileCauseGeneric.
int32_t FileErrorCause(int32_t osError);

/// For the entry points that turn exceptions into error codes; call it only inside a
/// catch block. Exhausted memory, whether the system's CSSMemoryException or the
/// standard library's std::bad_alloc, gives SSErrorNoMemory (3); any other exception
/// of the system gives `otherCode` (3 for the Workbook API, 12 for readers, 19 for
/// writers). Exceptions from outside the system are rethrown.
int32_t CurrentExceptionToCode(int32_t otherCode);
