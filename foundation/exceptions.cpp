//===- foundation/exceptions.cpp - The CSSException family ----------------===//
#include "foundation/exceptions.h"

#include "foundation/error_codes.h"

#include <algorithm>
#include <cstring>
#include <new>

// Supplies the bodies behind the exception classes, the helpers that throw them and the two
// mappings out of them. A system error number passes through FileErrorCause to become a
// CSSFileException holding both the cause and the number. At an entry point,
// CurrentExceptionToCode turns whatever is in flight into an error code.
HRESULT CSSException::GetHResult() const {
    return E_UNEXPECTED;
}

HRESULT CSSOleException::GetHResult() const {
    return m_scode;
}

HRESULT CSSMemoryException::GetHResult() const {
    return E_OUTOFMEMORY;
}

namespace {
// Taking the array by reference keeps its size known, so a name of 2048 bytes or more is cut to
// 2047 and the terminator still fits.
void CopyFileName(char (&target)[CSSFileException::kMaxFileName], const char* name) {
    size_t length = name ? std::min(std::strlen(name), sizeof target - 1) : 0;
    if (length)
        std::memcpy(target, name, length);
    target[length] = '\0';
}
} // namespace

CSSFileException::CSSFileException(int32_t cause, int32_t osError, const char* fileName)
    : m_cause(cause), m_osError(osError) {
    CopyFileName(m_fileName, fileName);
}

CSSFileException::CSSFileException(const CSSFileException& other)
    : CSSException(other), m_cause(other.m_cause), m_osError(other.m_osError) {
    CopyFileName(m_fileName, other.m_fileName);
}

CSSFileException& CSSFileException::operator=(const CSSFileException& other) {
    m_cause = other.m_cause;
    m_osError = other.m_osError;
    // Self-assignment must skip the copy, because memcpy does not allow overlapping source and
    // target.
    if (this != &other)
        CopyFileName(m_fileName, other.m_fileName);
    return *this;
}

void ThrowUserException() {
    throw CSSUserException();
}
void ThrowResourceException() {
    throw CSSResourceException();
}
void ThrowOleException(SCODE scode) {
    throw CSSOleException(scode);
}
void ThrowMemoryException() {
    throw CSSMemoryException();
}

void ThrowFileException(int32_t cause, int32_t osError, const char* fileName) {
    throw CSSFileException(cause, osError, fileName);
}

void ThrowFileExceptionFromOsError(int32_t osError, const char* fileName) {
    ThrowFileException(FileErrorCause(osError), osError, fileName);
}

void ThrowLastFileError(const char* fileName) {
    // GetLastError has to be read before any other system call can overwrite it, so call this
    // directly after the failure.
    ThrowFileExceptionFromOsError(static_cast<int32_t>(GetLastError()), fileName);
}

namespace {
struct CauseCodes {
    int32_t cause;
    // The arrays behind these lists live as long as the table because it is initialised in place
    // at namespace scope.
    std::initializer_list<int32_t> codes;
};

// System error codes by the cause they mean; every code not listed is a generic failure.
const CauseCodes kCauseTable[] = {
    {FileCauseNone, {0}},
    {FileCauseFileNotFound, {2, 6, 18, 107}},
    {FileCauseBadPath,
     {3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267}},
    {FileCauseTooManyOpenFiles, {4, 36, 68, 113}},
    {FileCauseAccessDenied, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}},
    {FileCauseInvalidFile, {11, 26, 60, 66, 114, 182, 191, 193}},
    {FileCauseRemoveCurrentDir, {16, 145}},
    {FileCauseDirectoryFull, {62}},
    {FileCauseBadSeek, {24, 25, 27, 30, 131, 132}},
    {FileCauseHardIO, {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997}},
    {FileCauseSharingViolation, {32}},
    {FileCauseLockViolation, {33, 108, 167}},
    {FileCauseDiskFull, {39, 112}},
    {FileCauseEndOfFile, {38}},
};
} // namespace

int32_t FileErrorCause(int32_t osError) {
    for (const CauseCodes& row : kCauseTable)
        if (std::find(row.codes.begin(), row.codes.end(), osError) != row.codes.end())
            return row.cause;
    // For example, 112 finds the disk-full row, while 87 is in no row and ends here.
    return FileCauseGeneric;
}

int32_t CurrentExceptionToCode(int32_t otherCode) {
    try {
        // Rethrows the exception being handled so the clauses below can sort it by type.
        // CSSMemoryException must come before its base CSSException, or it would yield otherCode.
        // A type that matches no clause leaves the function.
        throw;
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    } catch (const CSSException&) {
        return otherCode;
    }
}
