// The file classes against the real system: Win32 files and their sharing rules in a
// temporary folder, the C runtime's files, OLE compound files (one made here and read
// back by Debian's olefile, one made by Gnumeric) and blobs in global memory.
#include "foundation/files.h"

#include "foundation/mbcs_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the file classes against four kinds of storage: memory blocks, Win32 handles, C runtime
// files and OLE streams. An open that fails returns false and fills the CSSFileException passed to
// it, while a failed read, write or seek throws one, which FileErrorOf catches and returns for
// checking. Disk tests use the FilesTest fixture, whose folder is made before a test and emptied
// after it. Put and Get go straight to the system, so the classes are not judged by their own
// reads and writes. A storage created exclusively must be released before its file is opened
// again.
std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

// Makes test bytes whose blocks of 256 differ. The term i * 7 alone would repeat every 256 bytes,
// so i / 256 shifts each block: byte 0 is 0, byte 256 is (1792 + 1) & 0xFF = 1. A block read from
// the wrong offset therefore shows up in a comparison.
std::string Pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// A private folder per test program run, so the locale runs can go side by side.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id keeps parallel runs apart. The trailing backslash matters, because Path
        // and TearDown append names directly.
        m_folder = std::string(temp) + "zt_files_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    // RemoveDirectoryA removes only an empty folder, so the files go first and the search handle
    // is closed before it. The search also yields "." and "..", on which DeleteFileA merely fails.
    // A file still open without delete sharing would survive and keep the folder, so tests let go
    // of their files first.
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_folder + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((m_folder + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* name) const { return m_folder + name; }
    // Replaces any earlier content. Sharing is 0, so the call fails while another handle to the
    // file is open.
    static void Put(const std::string& path, const std::string& bytes) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    // Returns "<missing>" for any failed open, which keeps a file that cannot be opened distinct
    // from an empty one. Because delete sharing is not offered and exclusive handles refuse this
    // open, the tests close their file before calling it.
    static std::string Get(const std::string& path) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD read = 0;
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(h);
        return bytes;
    }

    std::string m_folder;
};

// Runs the action and returns a copy of the file exception it throws, so several fields can be
// checked after the handler ends. When nothing is thrown the test is marked failed but goes on
// with an all-zero exception. Exceptions of another type pass through to the caller.
template <typename Action>
CSSFileException FileErrorOf(Action action) {
    try {
        action();
    } catch (const CSSFileException& e) {
        return e;
    }
    ADD_FAILURE() << "no CSSFileException";
    return CSSFileException(0, 0, nullptr);
}

// Lets unique_ptr give up a COM reference with Release instead of delete. unique_ptr does not call
// the deleter for a null pointer, so a failed create or open needs no special case.
struct StorageRelease {
    void operator()(IStorage* storage) const { storage->Release(); }
};
using StoragePtr = std::unique_ptr<IStorage, StorageRelease>;

// Returns an empty pointer on failure. A function with a return value cannot use the ASSERT
// macros, so callers must check the result themselves before using it.
StoragePtr CreateDocfile(const std::string& path) {
    IStorage* storage = nullptr;
    HRESULT hr = StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                  &storage);
    EXPECT_EQ(hr, S_OK);
    return StoragePtr(storage);
}

// Opens for reading only, which is why a write through a stream of this storage is later expected
// to fail with access denied. As in CreateDocfile, the caller has to check for an empty pointer.
StoragePtr OpenDocfile(const std::string& path) {
    IStorage* storage = nullptr;
    HRESULT hr =
        StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
    EXPECT_EQ(hr, S_OK) << path;
    return StoragePtr(storage);
}

//===----------------------------------------------------------------------===//
// Memory files
//===----------------------------------------------------------------------===//

HGLOBAL MakeBlock(SIZE_T size, uint32_t lengthWord) {
    // Builds a blob by hand: a zeroed block whose first four bytes hold the length word, lowest
    // byte first. The word may disagree with the block's real size, which is what the refusal
    // cases need. A block under 4 bytes gets no length word. The caller frees the block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (size >= 4) {
        auto* p = static_cast<uint8_t*>(GlobalLock(block));
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(lengthWord >> (8 * i));
        GlobalUnlock(block);
    }
    return block;
}

// Follows one blob from writer to reader. Its layout is a 4-byte length word, the reserved bytes,
// then the data: here 4 + 8 + 100 bytes. Sizes and positions seen through CSSMemFile count the
// data alone.
TEST(MemFile, BlobRoundTripKeepsReservedBytesAndEndsAtItsData) {
    const std::string data = Pattern(100);
    // A null block makes the file allocate its own memory, which can grow; a block passed in is
    // only read.
    CSSMemFile writer(nullptr, 8);
    writer.Write(data.data(), 60);
    writer.Write(data.data() + 60, 40);
    // Detach hands the block over: from here on the test owns it and must free it with GlobalFree.
    HGLOBAL block = writer.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(writer.GetSize(), 0u) << "a detached file is empty";

    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    // The length word counts the reserved bytes and the data but not itself: 8 + 100 = 108.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 108);
    std::memcpy(bytes + 4, "RESERVED", 8); // the caller's to fill
    EXPECT_EQ(std::memcmp(bytes + 12, data.data(), 100), 0);
    GlobalUnlock(block);

    {
        // The inner scope ends the reader before the block is examined again, so the checks below
        // also cover what its destructor does.
        CSSMemFile reader(block, 8);
        EXPECT_EQ(reader.GetSize(), 100u);
        std::string back(100, '\0');
        EXPECT_EQ(reader.Read(back.data(), 100), 100u);
        EXPECT_EQ(back, data);
        char extra = 0;
        // At the end of its data a memory file throws instead of returning a short count, as the
        // system and stream files do. The system error is -1, since no system call failed, and the
        // position stays at 100.
        CSSFileException e = FileErrorOf([&] { reader.Read(&extra, 1); });
        EXPECT_EQ(e.GetCause(), FileCauseEndOfFile);
        EXPECT_EQ(e.GetOsError(), -1);
        EXPECT_STREQ(e.GetFileName(), "");
        EXPECT_EQ(reader.GetPosition(), 100u);

        EXPECT_EQ(reader.Seek(0, 0), 0u);
        // The second argument of Seek is the origin: 0 for the start, 1 for the current position,
        // 2 for the end. Position 100, just behind the last byte, is valid; 101 is not.
        EXPECT_EQ(reader.Seek(0, 2), 100u);
        EXPECT_EQ(FileErrorOf([&] { reader.Seek(101, 0); }).GetCause(), FileCauseEndOfFile);
        EXPECT_EQ(FileErrorOf([&] { reader.Seek(-1, 0); }).GetCause(), FileCauseEndOfFile);
        EXPECT_EQ(reader.GetPosition(), 100u) << "a refused seek keeps the position";
        // Relative to the current position: 100 - 30 = 70.
        EXPECT_EQ(reader.Seek(-30, 1), 70u);
        EXPECT_EQ(FileErrorOf([&] { reader.Write("x", 1); }).GetCause(), FileCauseAccessDenied)
            << "a block from outside is read only";
    }
    // The reader neither freed nor changed the caller's block.
    bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes + 4, "RESERVED", 8), 0);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(MemFile, DetachWithoutWritingGivesAHeaderOnlyBlob) {
    // Even with nothing written, Detach must return a block that a reader accepts: a length word
    // followed by the 3 reserved bytes, leaving a data size of 0.
    CSSMemFile writer(nullptr, 3);
    HGLOBAL block = writer.Detach();
    ASSERT_NE(block, nullptr);
    {
        CSSMemFile reader(block, 3);
        EXPECT_EQ(reader.GetSize(), 0u);
    }
    GlobalFree(block);
}

TEST(MemFile, GrowsByDoublingThenBy64K) {
    // Bytes of data written at once (header 4) and the capacity the block ends with.
    struct Case {
        uint32_t data;
        SIZE_T capacity;
    } cases[] = {
        {1, 4096},      {4092, 4096},   {4093, 8192},    {8188, 8192},     {8189, 16384},
        {30000, 32768}, {60000, 65536}, {65533, 131072}, {131072, 196608}, {200000, 262144},
    };
    // The 4-byte header counts towards the capacity: 4092 + 4 fills 4096 exactly, while 4093 + 4 =
    // 4097 needs 8192. From 131072 on the step is 65536: 131072 + 4 no longer fits, and the block
    // becomes 196608 instead of doubling to 262144.
    for (const Case& c : cases) {
        CSSMemFile file;
        std::vector<char> data(c.data, 'd');
        file.Write(data.data(), c.data);
        HGLOBAL block = file.Detach();
        EXPECT_EQ(GlobalSize(block), c.capacity) << c.data << " bytes";
        GlobalFree(block);
    }
    // Many small writes reach the same steps as one large one.
    CSSMemFile file;
    // With the header this makes 65537 bytes, one more than 65536, so the last byte written forces
    // the final step to 131072.
    for (int i = 0; i < 65533; ++i)
        file.Write("z", 1);
    HGLOBAL block = file.Detach();
    EXPECT_EQ(GlobalSize(block), 131072u);
    GlobalFree(block);
}

TEST(MemFile, RefusesBlobsWhoseLengthWordDoesNotFitTheBlock) {
    // A blob is accepted when its length word covers the reserved bytes and, with its own 4 bytes,
    // fits the block. The two huge values guard against 32-bit wraparound: 0xFFFFFFFF + 4 would
    // wrap to 3 and seem to fit in 16 bytes.
    struct Case {
        SIZE_T blockSize;
        uint32_t lengthWord;
        uint32_t reserved;
        bool accepted;
        uint32_t size;
    } cases[] = {
        {2, 0, 0, false, 0},           // no room for the length word
        {8, 4, 8, false, 0},           // no room for the reserved bytes
        {12, 8, 8, true, 0},           // reserved bytes only
        {12, 7, 8, false, 0},          // fewer bytes than the reserved ones
        {12, 9, 8, false, 0},          // one byte more than the block holds
        {16, 12, 8, true, 4},          // exactly the block
        {16, 4, 0, true, 4},           // a block larger than its blob
        {16, 0xFFFFFFFF, 0, false, 0}, // a length word from a damaged blob
        {16, 0xFFFFFFFC, 4, false, 0}, // the same, less the reserved bytes
    };
    for (const Case& c : cases) {
        HGLOBAL block = MakeBlock(c.blockSize, c.lengthWord);
        ASSERT_GE(GlobalSize(block), c.blockSize);
        SCOPED_TRACE(testing::Message() << "block " << c.blockSize << ", length " << c.lengthWord
                                        << ", reserved " << c.reserved);
        if (c.accepted) {
            // The size is the length word less the reserved bytes: 12 - 8 = 4. In the row with
            // length 4 in a 16-byte block, the 8 bytes behind the blob must stay out of reach.
            CSSMemFile file(block, c.reserved);
            EXPECT_EQ(file.GetSize(), c.size);
            // One byte more than the data, so the buffer is not empty for size 0 and the read past
            // the end has a valid target.
            std::vector<char> all(c.size + 1);
            EXPECT_EQ(file.Read(all.data(), c.size), c.size);
            EXPECT_EQ(FileErrorOf([&] { file.Read(all.data(), 1); }).GetCause(), FileCauseEndOfFile);
        } else {
            // The refusal comes from the constructor. No destructor runs for an object whose
            // constructor threw, so the constructor itself has to undo any lock it took, which the
            // lock count below checks.
            CSSFileException e = FileErrorOf([&] { CSSMemFile file(block, c.reserved); });
            EXPECT_EQ(e.GetCause(), FileCauseInvalidFile);
            EXPECT_EQ(e.GetOsError(), ERROR_INVALID_DATA);
        }
        EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "the block is left unlocked";
        GlobalFree(block);
    }
}

TEST(MemFile, IsNotOpenedByName) {
    CSSMemFile file;
    CSSFileException error(0, 0, nullptr);
    // The inherited Open refuses by returning false and filling the error, without throwing.
    EXPECT_FALSE(file.Open("book.gxs", CSSFile::ModeRead, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_INVALID_FUNCTION);
}

//===----------------------------------------------------------------------===//
// System files
//===----------------------------------------------------------------------===//

TEST_F(FilesTest, OpenModesCreateTruncateOrKeep) {
    // Each row gives the file before the open, the mode, the expected error and the content
    // afterwards. ModeCreate alone empties an existing file, and with ModeNoTruncate keeps it.
    // Without ModeCreate a missing file is an error and is not created. The three numeric modes
    // are refused and must leave the file untouched.
    struct Case {
        const char* before; // null: the file does not exist
        uint32_t mode;
        int32_t osError; // 0: opens
        const char* after;
    } cases[] = {
        {nullptr, CSSFile::ModeRead, ERROR_FILE_NOT_FOUND, "<missing>"},
        {nullptr, CSSFile::ModeReadWrite | CSSFile::ShareDenyNone, ERROR_FILE_NOT_FOUND, "<missing>"},
        {nullptr, CSSFile::ModeCreate | CSSFile::ModeNoTruncate | CSSFile::ModeWrite, 0, ""},
        {nullptr, CSSFile::ModeCreate | CSSFile::ModeWrite, 0, ""},
        {"old", CSSFile::ModeCreate | CSSFile::ModeWrite, 0, ""},
        {"old", CSSFile::ModeCreate | CSSFile::ModeNoTruncate | CSSFile::ModeReadWrite, 0, "old"},
        {"old", CSSFile::ModeRead | CSSFile::ShareDenyWrite, 0, "old"},
        {"old", 0x0003, ERROR_INVALID_PARAMETER, "old"},
        {"old", 0x0050, ERROR_INVALID_PARAMETER, "old"},
        {"old", 0x0070, ERROR_INVALID_PARAMETER, "old"},
    };
    const std::string path = Path("modes.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode << (c.before ? " on a file" : ""));
        // Rows must not depend on each other, so each starts without the file and puts it back
        // only if the row asks for it.
        DeleteFileA(path.c_str());
        if (c.before)
            Put(path, c.before);
        CSSFile file;
        CSSFileException error(0, 0, nullptr);
        BOOL opened = file.Open(path.c_str(), c.mode, &error);
        EXPECT_EQ(opened, c.osError == 0);
        if (opened) {
            EXPECT_EQ(file.GetFileName(), path);
        } else {
            EXPECT_EQ(error.GetOsError(), c.osError);
            EXPECT_EQ(error.GetCause(), FileErrorCause(c.osError));
            // On failure the name travels in the error, while the file object itself stays
            // nameless.
            EXPECT_EQ(error.GetFileName(), path);
            EXPECT_STREQ(file.GetFileName(), "");
        }
        // Also runs after a failed open, where there is nothing to close. It has to precede Get,
        // because a file opened without sharing bits would refuse the second handle.
        file.Close();
        EXPECT_EQ(Get(path), c.after);
    }
}

TEST_F(FilesTest, SharingModesAgainstASecondOpen) {
    using F = CSSFile;
    // The system checks both directions: the second open's access against what the first one
    // shares, and the first one's access against what the second shares. A reader that denies
    // writing is therefore refused when the first handle can write, even though that first handle
    // shares everything.
    struct Case {
        uint32_t first;
        uint32_t second;
        bool secondOpens;
    } cases[] = {
        {F::ModeRead | F::ShareDenyWrite, F::ModeRead | F::ShareDenyWrite, true}, // readers side by side
        {F::ModeRead | F::ShareDenyWrite, F::ModeWrite | F::ShareDenyNone, false},
        {F::ModeRead | F::ShareExclusive, F::ModeRead | F::ShareDenyNone, false},
        {F::ModeRead, F::ModeRead | F::ShareDenyNone, false}, // sharing 0 is exclusive
        {F::ModeRead | F::ShareDenyNone, F::ModeReadWrite | F::ShareDenyNone, true},
        {F::ModeWrite | F::ShareDenyRead, F::ModeRead | F::ShareDenyNone, false},
        {F::ModeWrite | F::ShareDenyRead, F::ModeWrite | F::ShareDenyNone, true},
        {F::ModeReadWrite | F::ShareDenyNone, F::ModeRead | F::ShareDenyWrite, false}, // first one writes
        {F::ModeCreate | F::ModeWrite | F::ShareExclusive, F::ModeRead | F::ShareDenyNone, false},
    };
    const std::string path = Path("shared.bin");
    Put(path, "shared");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.first << " then 0x" << c.second);
        // Declared inside the loop so that both handles are closed at the end of each round; one
        // left open would spoil the next row.
        CSSFile first;
        CSSFile second;
        ASSERT_TRUE(first.Open(path.c_str(), c.first, nullptr));
        CSSFileException error(0, 0, nullptr);
        EXPECT_EQ(second.Open(path.c_str(), c.second, &error), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(error.GetOsError(), ERROR_SHARING_VIOLATION);
            EXPECT_EQ(error.GetCause(), FileCauseSharingViolation);
        }
    }
    // The destructors closed every handle: an exclusive open works again.
    CSSFile last;
    EXPECT_TRUE(last.Open(path.c_str(), CSSFile::ModeReadWrite | CSSFile::ShareExclusive, nullptr));
}

TEST_F(FilesTest, ReadWriteSeekAndClose) {
    const std::string path = Path("rw.bin");
    CSSFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CSSFile::ModeCreate | CSSFile::ModeReadWrite, nullptr));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.Seek(0, 0), 0u);
    char buffer[100] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Five bytes back from the end: 11 - 5 = 6, the start of "world".
    EXPECT_EQ(file.Seek(-5, 2), 6u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u) << "fewer bytes at the end";
    EXPECT_EQ(std::string(buffer, 5), "world");
    // At the end a system file returns 0 and does not throw, so callers have to look at the count.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // Seeking past the end is allowed here, unlike in a memory file: 11 + 3 = 14. Moving the
    // position writes nothing, so the file still has 11 bytes when it is read back.
    EXPECT_EQ(file.Seek(3, 1), 14u);
    file.Close();
    EXPECT_STREQ(file.GetFileName(), "");
    file.Close(); // a closed file closes quietly
    file.Abort();
    EXPECT_EQ(Get(path), "hello world");

    // Operations on a closed file throw rather than touch a stale handle.
    EXPECT_EQ(FileErrorOf([&] { file.Write("x", 1); }).GetOsError(), ERROR_INVALID_HANDLE);

    CSSFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr));
    // The open succeeded, so the refusal comes from the write itself, and the exception carries
    // the name the file was opened under.
    CSSFileException e = FileErrorOf([&] { reader.Write("x", 1); });
    EXPECT_EQ(e.GetCause(), FileCauseAccessDenied);
    EXPECT_EQ(e.GetFileName(), path);
}

// Opening a file again under its own name keeps the name (it is read before the old
// file is let go of).
TEST_F(FilesTest, ReopeningUnderItsOwnNameKeepsTheName) {
    const std::string path = Path("again.txt");
    Put(path, "line\n");
    CSSFile file;
    // Both opens let others read, so the second is not refused while the first is open.
    ASSERT_TRUE(file.Open(path.c_str(), CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr));
    ASSERT_TRUE(file.Open(file.GetFileName(), CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr));
    EXPECT_EQ(file.GetFileName(), path);
    file.Close();

    CSSCrtFile crt;
    ASSERT_TRUE(crt.Open(path.c_str(), CSSFile::ModeRead | CSSFile::ModeBinary, nullptr));
    // The argument points to the object's own name, so the same rule has to hold here: closing the
    // old file clears that name, as the other tests show.
    ASSERT_TRUE(crt.Open(crt.GetFileName(), CSSFile::ModeRead | CSSFile::ModeBinary, nullptr));
    EXPECT_EQ(crt.GetFileName(), path);
    crt.Close();
}

TEST_F(FilesTest, NamesLongerThanTheNameFieldAreRefusedNotCut) {
    // A cut name would name another file, so the classes refuse it before the system sees it.
    const std::string path = Path("long.txt");
    // Pads the path to exactly kMaxName characters, a length that is already refused.
    const std::string tooLong = path + std::string(CSSFile::kMaxName - path.size(), 'n');
    ASSERT_EQ(tooLong.size(), CSSFile::kMaxName);

    CSSFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr));
    CSSFileException error(0, 0, nullptr);
    EXPECT_FALSE(file.Open(tooLong.c_str(), CSSFile::ModeCreate | CSSFile::ModeWrite, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(error.GetCause(), FileCauseBadPath);
    EXPECT_EQ(file.GetFileName(), path) << "a refused open leaves the open file as it was";
    // Shows that the first handle is still open and usable, not merely that its name was kept.
    file.Write("kept", 4);
    file.Close();
    EXPECT_EQ(Get(path), "kept");

    CSSCrtFile crt;
    EXPECT_FALSE(crt.Open(tooLong.c_str(), CSSFile::ModeCreate | CSSFile::ModeWrite, &error));
    // The C runtime class reports errno values, while the system class reports Win32 error codes.
    // Both lead to the same cause, so code that handles either class should compare causes.
    EXPECT_EQ(error.GetOsError(), ENAMETOOLONG);
    EXPECT_EQ(error.GetCause(), FileCauseBadPath);

    StoragePtr storage = CreateDocfile(Path("names.cfb"));
    ASSERT_TRUE(storage);
    CSSStreamFile stream;
    // Stream names have a limit as well; the refusal uses the Win32 code, although no path is
    // involved.
    EXPECT_FALSE(stream.CreateStream(storage.get(), std::string(1100, 's').c_str(),
                                     CSSFile::ModeCreate | CSSFile::ModeReadWrite, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(FilesTest, RemoveAndRename) {
    const std::string a = Path("a.txt");
    const std::string b = Path("b.txt");
    Put(a, "a");
    CSSFile::Rename(a.c_str(), b.c_str());
    EXPECT_EQ(Get(a), "<missing>");
    EXPECT_EQ(Get(b), "a");
    // The source was moved away above, so the rename fails for lack of a file, yet the exception
    // names the target.
    CSSFileException e = FileErrorOf([&] { CSSFile::Rename(a.c_str(), Path("c.txt").c_str()); });
    EXPECT_EQ(e.GetCause(), FileCauseFileNotFound);
    EXPECT_EQ(e.GetFileName(), Path("c.txt")) << "a failed rename names the new name";
    CSSFile::Remove(b.c_str());
    EXPECT_EQ(Get(b), "<missing>");
    EXPECT_EQ(FileErrorOf([&] { CSSFile::Remove(b.c_str()); }).GetCause(), FileCauseFileNotFound);
    // A finished file takes the place of the one it replaces.
    Put(a, "new");
    Put(b, "old");
    // The target exists this time, and the rename must replace it instead of failing.
    CSSFile::Rename(a.c_str(), b.c_str());
    EXPECT_EQ(Get(a), "<missing>");
    EXPECT_EQ(Get(b), "new");
    CSSFile::Remove(b.c_str());
}

//===----------------------------------------------------------------------===//
// C runtime files
//===----------------------------------------------------------------------===//

std::vector<std::string> ReadAllLines(const std::string& path, uint32_t mode, uint32_t bufferSize) {
    // Collects what ReadLine returns until it gives null. An empty line comes back as "\n" and so
    // cannot be taken for the end. A file that does not open yields a single marker entry, which
    // makes the comparison fail visibly.
    std::vector<std::string> lines;
    CSSCrtFile file;
    if (!file.Open(path.c_str(), mode, nullptr))
        return {"<not opened>"};
    std::vector<char> buffer(bufferSize);
    while (const char* line = file.ReadLine(buffer.data(), bufferSize)) {
        lines.emplace_back(line);
        // Keeps a ReadLine that does not reach its end from looping forever: the loop stops once
        // 101 lines are collected.
        if (lines.size() > 100)
            break;
    }
    return lines;
}

TEST_F(FilesTest, CrtReadLineReturnsOneLineAtATime) {
    using Lines = std::vector<std::string>;
    const std::string unixText = "0123456789\n" + std::string(60, 'x') + "\nthird\n\nlast without end";
    const std::string dosText = "first\r\nsecond line\r\n\r\nend\r\n";
    // The text member is a reference, so both strings above must outlive the table. The buffer
    // size includes the terminating zero: a size of 32 returns at most 31 characters, which splits
    // the line of 60 into 31 and 29 plus its newline. The rest of a cut line comes with the next
    // call, so a piece without a newline is not a whole line.
    struct Case {
        const char* what;
        const std::string& text;
        uint32_t mode;
        uint32_t bufferSize;
        Lines lines;
    } cases[] = {
        {"binary",
         unixText,
         CSSFile::ModeBinary,
         80,
         {"0123456789\n", std::string(60, 'x') + "\n", "third\n", "\n", "last without end"}},
        {"text, LF",
         unixText,
         CSSFile::ModeText,
         80,
         {"0123456789\n", std::string(60, 'x') + "\n", "third\n", "\n", "last without end"}},
        {"binary, long lines cut",
         unixText,
         CSSFile::ModeBinary,
         32,
         {"0123456789\n", std::string(31, 'x'), std::string(29, 'x') + "\n", "third\n", "\n",
          "last without end"}},
        {"text, CR LF", dosText, CSSFile::ModeText, 80, {"first\n", "second line\n", "\n", "end\n"}},
        {"text by default", dosText, CSSFile::ModeRead, 80, {"first\n", "second line\n", "\n", "end\n"}},
        {"text, CR LF, small buffer",
         dosText,
         CSSFile::ModeText,
         5,
         {"firs", "t\n", "seco", "nd l", "ine\n", "\n", "end\n"}},
        {"binary, CR LF",
         dosText,
         CSSFile::ModeBinary,
         80,
         {"first\r\n", "second line\r\n", "\r\n", "end\r\n"}},
    };
    const std::string path = Path("lines.txt");
    for (const Case& c : cases) {
        // Put writes the bytes untranslated, so any CR LF that turns into a bare LF was changed by
        // the class in text mode.
        Put(path, c.text);
        EXPECT_EQ(ReadAllLines(path, c.mode, c.bufferSize), c.lines) << c.what;
    }
}

TEST_F(FilesTest, CrtReadLineKeepsDoubleByteCharactersWhole) {
    // The bytes 82 A0 form one character only under a code page such as 932, so the test is
    // skipped elsewhere.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    // "ab", HIRAGANA A (82 A0), "cd": a 3-byte read ends on the lead byte.
    const std::string path = Path("dbcs.txt");
    Put(path, "ab\x82\xa0"
              "cd\n");
    // A buffer of 4 leaves room for 3 bytes: "a", "b" and the lead byte 82. The lead byte is held
    // back, so "ab" is returned and the next call starts at 82, giving 82 A0 and "c". The last
    // call returns "d" and the newline.
    EXPECT_EQ(ReadAllLines(path, CSSFile::ModeBinary, 4), (std::vector<std::string>{"ab",
                                                                                    "\x82\xa0"
                                                                                    "c",
                                                                                    "d\n"}));
}

TEST_F(FilesTest, CrtOpenWriteAndErrors) {
    const std::string path = Path("crt.bin");
    CSSCrtFile file;
    CSSFileException error(0, 0, nullptr);
    EXPECT_FALSE(file.Open(path.c_str(), CSSFile::ModeRead, &error));
    EXPECT_EQ(error.GetOsError(), ENOENT);
    EXPECT_EQ(error.GetCause(), FileCauseFileNotFound);

    ASSERT_TRUE(
        file.Open(path.c_str(), CSSFile::ModeCreate | CSSFile::ModeReadWrite | CSSFile::ModeBinary, nullptr));
    file.Write("one\ntwo\n", 8);
    EXPECT_EQ(file.GetPosition(), 8u);
    // Offset 4 is just behind "one\n", since binary mode stores the newline as one byte. The read
    // asks for 16 bytes and gets the 4 that are left; the zeroed buffer supplies the terminator
    // for the string comparison.
    EXPECT_EQ(file.Seek(4, 0), 4u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "two\n");
    file.Close();
    EXPECT_STREQ(file.GetFileName(), "");
    EXPECT_EQ(Get(path), "one\ntwo\n");

    // Create with keep appends nothing and truncates nothing.
    ASSERT_TRUE(
        file.Open(path.c_str(), CSSFile::ModeCreate | CSSFile::ModeNoTruncate | CSSFile::ModeWrite, nullptr));
    file.Close();
    EXPECT_EQ(Get(path), "one\ntwo\n");
    ASSERT_TRUE(file.Open(path.c_str(), CSSFile::ModeCreate | CSSFile::ModeWrite, nullptr));
    file.Close();
    EXPECT_EQ(Get(path), "");

    ASSERT_TRUE(file.Open(path.c_str(), CSSFile::ModeRead, nullptr));
    // The file is open but only for reading, and errno reports that as EBADF, where the system
    // class gives access denied.
    CSSFileException e = FileErrorOf([&] { file.Write("x", 1); });
    EXPECT_EQ(e.GetOsError(), EBADF);
    EXPECT_EQ(e.GetFileName(), path);
    file.Close();
    char byte;
    EXPECT_EQ(FileErrorOf([&] { file.Read(&byte, 1); }).GetOsError(), EBADF) << "closed";
    // On a closed file ReadLine returns null, while Read throws.
    EXPECT_EQ(file.ReadLine(buffer, 1), nullptr);
}

//===----------------------------------------------------------------------===//
// Compound-file streams
//===----------------------------------------------------------------------===//

std::string ReadWholeStream(CSSFile& file) {
    // Seek returns the new position, so seeking to the end yields the size; the second seek goes
    // back to the start. The position is left at the end, which the callers' later reads rely on.
    uint32_t size = file.Seek(0, 2);
    file.Seek(0, 0);
    std::string bytes(size, '\0');
    EXPECT_EQ(file.Read(bytes.data(), size), size);
    return bytes;
}

const char kNote[] = "written through the stream file";

// Where the compound file goes that another program reads back after this one.
std::string CompoundFileForOthers(const std::string& fallback) {
    char path[MAX_PATH];
    // Returns 0 when the variable is not set, and the size needed when the buffer is too small.
    // Both cases fall back to the given path, so a cut path is not used.
    DWORD n = GetEnvironmentVariableA("ZT_COMPOUND_FILE_OUT", path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(path) : fallback;
}

TEST_F(FilesTest, StreamFileWritesACompoundFileAndReadsItBack) {
    const std::string path = CompoundFileForOthers(Path("written.cfb"));
    const std::string book = Pattern(5000);
    // The path may lie outside the test folder, where TearDown does not clean up, so a file from
    // an earlier run is removed first.
    DeleteFileA(path.c_str());
    {
        // The storage is opened exclusively and must be gone before OpenDocfile below. Locals are
        // destroyed in reverse order, so the stream file declared after it releases its stream
        // before the storage is released.
        StoragePtr storage = CreateDocfile(path);
        ASSERT_TRUE(storage);
        CSSStreamFile file;
        CSSFileException error(0, 0, nullptr);
        ASSERT_TRUE(file.CreateStream(storage.get(), "Book",
                                      CSSFile::ModeCreate | CSSFile::ModeReadWrite | CSSFile::ShareExclusive,
                                      &error));
        EXPECT_STREQ(file.GetFileName(), "Book") << "the stream's own name";
        file.Write(book.data(), 3000);
        // The second write continues where the first ended, so the position is 3000 + 2000 = 5000,
        // and 10 back from the end is 4990.
        file.Write(book.data() + 3000, 2000);
        EXPECT_EQ(file.GetPosition(), 5000u);
        EXPECT_EQ(file.Seek(-10, 2), 4990u);
        EXPECT_EQ(file.Seek(0, 0), 0u);
        char head[4];
        EXPECT_EQ(file.Read(head, 4), 4u);
        EXPECT_EQ(std::string(head, 4), book.substr(0, 4));
        file.Close();
        EXPECT_STREQ(file.GetFileName(), "");

        EXPECT_FALSE(file.CreateStream(storage.get(), "Book", CSSFile::ModeReadWrite, &error))
            << "without the create bit an existing stream stays";
        // The storage reports that the name is taken; this becomes the Win32 code 80, whose cause
        // is access denied.
        EXPECT_EQ(error.GetOsError(), ERROR_FILE_EXISTS);
        EXPECT_EQ(error.GetCause(), FileCauseAccessDenied);
        EXPECT_STREQ(error.GetFileName(), "Book");

        ASSERT_TRUE(
            file.CreateStream(storage.get(), "Note", CSSFile::ModeCreate | CSSFile::ModeReadWrite, nullptr));
        // Leaves out the terminating zero, so the stream equals kNote when it is compared as a
        // string later.
        file.Write(kNote, sizeof kNote - 1);
        // The file holds its stream until it is closed or destroyed, not the storage.
    }

    StoragePtr storage = OpenDocfile(path);
    ASSERT_TRUE(storage);
    CSSStreamFile file;
    CSSFileException error(0, 0, nullptr);
    EXPECT_FALSE(file.OpenStream(storage.get(), "Sheet", CSSFile::ShareExclusive, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.GetCause(), FileCauseFileNotFound);
    EXPECT_FALSE(file.OpenStream(storage.get(), "Book", 0x0003, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_INVALID_PARAMETER);

    ASSERT_TRUE(file.OpenStream(storage.get(), "Book", CSSFile::ModeRead | CSSFile::ShareExclusive, &error));
    EXPECT_EQ(ReadWholeStream(file), book);
    char extra;
    // ReadWholeStream left the position at the end. A stream returns 0 there, as a system file
    // does and a memory file does not.
    EXPECT_EQ(file.Read(&extra, 1), 0u) << "fewer bytes at the end of a stream";
    CSSFileException e = FileErrorOf([&] { file.Write("x", 1); });
    EXPECT_EQ(e.GetOsError(), ERROR_ACCESS_DENIED) << "the storage is open for reading";
    EXPECT_STREQ(e.GetFileName(), "Book");

    ASSERT_TRUE(file.OpenStream(storage.get(), "Note", CSSFile::ModeRead, nullptr))
        << "opening again closes first";
    EXPECT_EQ(ReadWholeStream(file), kNote);
}

TEST(StreamFile, AttachedStreamKeepsTheCallersReference) {
    IStream* stream = nullptr;
    // The stream starts with one reference, the test's own. TRUE makes it free its memory when the
    // last reference goes.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    {
        // The constructor takes a reference of its own and the destructor gives it back, so the
        // caller's stays valid.
        CSSStreamFile file(stream);
        EXPECT_EQ(file.GetStream(), stream);
        file.Write("abc", 3);
        EXPECT_EQ(file.GetPosition(), 3u);
    }
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    EXPECT_EQ(stream->Seek(zero, STREAM_SEEK_END, &end), S_OK) << "still ours after the file went";
    EXPECT_EQ(end.QuadPart, 3u);
    {
        CSSStreamFile file(stream);
        // The destructor still runs after this and must not release a second time.
        file.Close(); // releases the file's reference, not ours
    }
    // A result of 0 proves the count is balanced: both stream files gave back exactly the
    // reference they took.
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(StreamFile, ClosedOrUnopenableStreamFileThrowsOrRefuses) {
    CSSStreamFile file;
    char byte;
    EXPECT_EQ(FileErrorOf([&] { file.Read(&byte, 1); }).GetOsError(), ERROR_INVALID_HANDLE);
    CSSFileException error(0, 0, nullptr);
    EXPECT_FALSE(file.Open("book.xls", CSSFile::ModeRead, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_INVALID_FUNCTION);
    // A null storage is refused with an error before anything is called on it.
    EXPECT_FALSE(file.OpenStream(nullptr, "Book", CSSFile::ModeRead, &error));
    EXPECT_EQ(error.GetOsError(), ERROR_INVALID_PARAMETER);
}

TEST(StreamFile, ReadsTheBookStreamOfAnExcel95FileFromGnumeric) {
    const std::string path = ZT_FIXTURE_DIR "/excel95_book.xls";

    // As a plain file it is no record stream: it starts with the compound-file signature.
    CSSFile plain;
    ASSERT_TRUE(plain.Open(path.c_str(), CSSFile::ModeRead | CSSFile::ShareDenyWrite, nullptr)) << path;
    unsigned char signature[8];
    ASSERT_EQ(plain.Read(signature, 8), 8u);
    EXPECT_EQ(std::memcmp(signature, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0);
    plain.Close();

    StoragePtr storage = OpenDocfile(path);
    ASSERT_TRUE(storage);
    CSSStreamFile file;
    ASSERT_TRUE(file.OpenStream(storage.get(), "Book", CSSFile::ShareExclusive, nullptr));
    const std::string book = ReadWholeStream(file);
    ASSERT_GT(book.size(), 8u);

    // Excel 5 records tile the stream exactly: BOF (0x0809, version 0x0500) first, EOF last.
    auto u16 = [&](size_t at) { return unsigned(uint8_t(book[at])) | unsigned(uint8_t(book[at + 1])) << 8; };
    EXPECT_EQ(u16(0), 0x0809u);
    EXPECT_EQ(u16(4), 0x0500u);
    size_t at = 0;
    unsigned lastType = 0;
    // A record is a 2-byte type, a 2-byte body length and the body, so the next one starts 4 +
    // length further on. The condition ensures that a whole header is left to read.
    while (at + 4 <= book.size()) {
        lastType = u16(at);
        at += 4 + u16(at + 2);
    }
    // A wrong length anywhere would make the walk overshoot or stop short, so landing exactly on
    // the size shows that the whole stream was read intact.
    EXPECT_EQ(at, book.size());
    EXPECT_EQ(lastType, 0x000Au);
    EXPECT_NE(book.find("alpha"), std::string::npos);
    EXPECT_NE(book.find("beta"), std::string::npos);
}

TEST(StreamFile, StorageErrorsTranslateToSystemErrors) {
    // Pairs a storage result with the Win32 code it becomes. The last two rows show the fallback:
    // a result without a translation gives 1, and that includes STG_E_SHAREVIOLATION.
    struct Case {
        HRESULT storage;
        int32_t system;
    } cases[] = {
        {S_OK, 0},
        {STG_E_FILENOTFOUND, 2},
        {STG_E_ACCESSDENIED, 5},
        {STG_E_INVALIDPOINTER, 25},
        {STG_E_FILEALREADYEXISTS, 80},
        {STG_E_INVALIDNAME, 123},
        {STG_E_REVERTED, 55},
        {STG_E_CANTSAVE, 29},
        {E_FAIL, 1},
        {STG_E_SHAREVIOLATION, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StgErrorToSystemError(c.storage), c.system) << std::hex << c.storage;
}

//===----------------------------------------------------------------------===//
// Wide text to the scratch buffer
//===----------------------------------------------------------------------===//

TEST(WideToAnsiScratch, ConvertsAndCutsWholeCharacters) {
    EXPECT_STREQ(WideToAnsiScratch(nullptr), "");
    EXPECT_STREQ(WideToAnsiScratch(L"Book"), "Book");
    std::wstring longText(3000, L'x');
    // Text that is too long is cut to 2047 bytes without an error.
    EXPECT_EQ(std::string(WideToAnsiScratch(longText.c_str())), std::string(2047, 'x'));
    if (GetACP() == 932) {
        // The 1500 characters need 3000 bytes. The limit of 2047 is odd, so the last whole
        // character ends at 1023 * 2 = 2046 and the spare byte stays unused.
        std::wstring kana(1500, L'\x3042'); // two bytes each in code page 932
        EXPECT_EQ(std::strlen(WideToAnsiScratch(kana.c_str())), 2046u) << "no half character at the end";
    }
}

} // namespace
