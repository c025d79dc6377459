// The "Book" stream of an Excel 95 fixture file (a compound file), read whole
// through the stream file class, for tests that walk its records.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/files.h"

#include "formula_token_builder.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

/// The bytes of the fixture's "Book" stream; empty (with a test failure) when the
/// file cannot be opened.
inline formula_test::Bytes ReadBookStream(const std::string& path) {
    const std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    const HRESULT hr = StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
    EXPECT_EQ(S_OK, hr) << path;
    formula_test::Bytes book;
    if (FAILED(hr))
        return book;
    {
        CSSStreamFile file;
        CSSFileException error(0, 0, nullptr);
        EXPECT_TRUE(file.OpenStream(storage, "Book", CSSFile::ModeRead | CSSFile::ShareExclusive, &error));
        uint8_t chunk[4096];
        for (uint32_t got; (got = file.Read(chunk, sizeof chunk)) != 0;)
            book.insert(book.end(), chunk, chunk + got);
    }
    storage->Release();
    return book;
}
