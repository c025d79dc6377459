// The exception family: run-time types, HRESULTs and the file-error cause table.
#include "foundation/exceptions.h"

#include "foundation/error_codes.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

// Pins down how the exception classes, the throw helpers and the two error mappings agree. A
// helper throws one class of the family, a handler catches it by that class or as CSSException,
// and the accessors return the HRESULT, cause, system error or file name. FileErrorCause turns a
// system error into a cause, and CurrentExceptionToCode turns the exception being handled into an
// SSError code.
TEST(Exceptions, HResultsByClass) {
    EXPECT_EQ(CSSOleException(0x80030002).GetHResult(), HRESULT(0x80030002));
    EXPECT_EQ(CSSMemoryException().GetHResult(), HRESULT(0x8007000E));
    EXPECT_EQ(CSSUserException().GetHResult(), HRESULT(0x8000FFFF));
    EXPECT_EQ(CSSResourceException().GetHResult(), HRESULT(0x8000FFFF));
    EXPECT_EQ(CSSFileException(2, 2, "x").GetHResult(), HRESULT(0x8000FFFF));
}

TEST(Exceptions, ThrowHelpersThrowTheirClassCaughtAsBase) {
    EXPECT_THROW(ThrowUserException(), CSSUserException);
    EXPECT_THROW(ThrowResourceException(), CSSResourceException);
    EXPECT_THROW(ThrowMemoryException(), CSSMemoryException);
    try {
        ThrowOleException(STG_E_FILENOTFOUND);
        // Reached only when the helper returns, so a helper that does not throw fails the test.
        FAIL();
    } catch (const CSSException& e) {
        EXPECT_EQ(e.GetHResult(), STG_E_FILENOTFOUND);
        EXPECT_NE(dynamic_cast<const CSSOleException*>(&e), nullptr);
    }
}

TEST(Exceptions, FileExceptionFields) {
    try {
        ThrowFileException(FileCauseDiskFull, 112, nullptr);
        FAIL();
    } catch (const CSSFileException& e) {
        EXPECT_EQ(e.GetCause(), FileCauseDiskFull);
        EXPECT_EQ(e.GetOsError(), 112);
        EXPECT_STREQ(e.GetFileName(), "");
    }
    std::string longName(3000, 'n');
    CSSFileException e(1, 5, longName.c_str());
    // Of 3000 characters the first 2047 come back: a long name is cut without an error.
    EXPECT_EQ(std::string(e.GetFileName()), longName.substr(0, 2047));
    CSSFileException copy(e);
    EXPECT_STREQ(copy.GetFileName(), e.GetFileName());
    EXPECT_EQ(copy.GetOsError(), 5);
}

TEST(Exceptions, FromOsErrorAndLastError) {
    try {
        ThrowFileExceptionFromOsError(32, "book.xls");
    } catch (const CSSFileException& e) {
        EXPECT_EQ(e.GetCause(), FileCauseSharingViolation);
        EXPECT_STREQ(e.GetFileName(), "book.xls");
    }
    HANDLE h =
        CreateFileA("Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    try {
        // Works from the error code CreateFileA left behind, so no call that changes the last
        // error may come between them.
        ThrowLastFileError("file.txt");
    } catch (const CSSFileException& e) {
        EXPECT_EQ(e.GetCause(), FileCauseBadPath);
        EXPECT_EQ(e.GetOsError(), ERROR_PATH_NOT_FOUND);
    }
}

TEST(Exceptions, FileErrorCauseTable) {
    struct Case {
        // Many system errors share a cause, and numbers without one of their own give 1. The rows
        // 999 and 1000 sit on either side of a change from 5 to 1.
        int32_t osError, cause;
    } const cases[] = {
        {0, 0},    {2, 2},   {6, 2},    {107, 2},  {3, 3},   {267, 3}, {4, 4},    {113, 4},
        {5, 5},    {183, 5}, {999, 5},  {11, 6},   {193, 6}, {16, 7},  {145, 7},  {62, 8},
        {24, 9},   {132, 9}, {20, 10},  {997, 10}, {32, 11}, {33, 12}, {167, 12}, {39, 13},
        {112, 13}, {38, 14}, {1000, 1}, {1, 1},    {-1, 1},  {87, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorCause(c.osError), c.cause) << "system error " << c.osError;
}

TEST(Exceptions, CatchSitesMapMemoryExhaustionToThree) {
    auto codeFor = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return CurrentExceptionToCode(SSErrorInvalidFile);
        }
        // Both returns must deduce one type for the lambda; adding 0 makes this one a plain
        // integer.
        return SSErrorNone + 0;
    };
    EXPECT_EQ(codeFor([] { ThrowMemoryException(); }), SSErrorNoMemory);
    EXPECT_EQ(codeFor([] { throw std::bad_alloc(); }), SSErrorNoMemory);
    EXPECT_EQ(codeFor([] { ThrowFileException(FileCauseEndOfFile, 38, "x"); }), SSErrorInvalidFile);
    EXPECT_EQ(codeFor([] { ThrowResourceException(); }), SSErrorInvalidFile);
    // A foreign exception is not turned into a code: it leaves through the catch block and reaches
    // the caller.
    EXPECT_THROW(codeFor([] { throw std::logic_error("not ours"); }), std::logic_error);
}
