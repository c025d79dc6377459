// Tests of CSSString, CSSTempString and the resource texts. The test program carries
// the real string table and a test table in its own module; two resource-only
// libraries built beside it (HBZT5XYZ.dll, HBZT5XY.dll) play the language library.
#include "foundation/css_string.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"

#include "foundation/fixtures/string_fixture_ids.h"
#include "resources/string_ids.h"
#include "support/scratch_folder.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The returned folder keeps its trailing separator, so callers append a file name directly. In a
// path without a separator, find_last_of gives npos, npos + 1 wraps to 0 and the result is empty.
std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory(path, n);
    return directory.substr(0, directory.find_last_of("\\/") + 1);
}

/// Loads one of the test language libraries as the resource module for a test.
class ResourceTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE));
        // The fallback is null here, so a missing library shows up as a null handle instead of
        // quietly becoming another module.
        m_language = LoadLanguageResourceLibraryFrom(ProgramDirectory().c_str(), "XYZ", nullptr);
        ASSERT_NE(nullptr, m_language) << "HBZT5XYZ.dll beside the test program";
        SetResourceModules(GetModuleHandleA(nullptr), m_language);
    }
    void TearDown() override {
        // The language module is taken out of the lookup before it is freed, so that no later text
        // load reaches an unloaded library. TearDown also runs when an assertion in SetUp failed,
        // hence the null check below.
        SetResourceModules(GetModuleHandleA(nullptr), nullptr);
        if (m_language)
            FreeLibrary(m_language);
    }
    HMODULE m_language = nullptr;
};

// Loads a text through the growing-buffer interface. The buffer starts as null, LoadResString
// allocates it, and the caller releases it with free. The returned size counts the terminator, so
// "own only" gives 9 for 8 characters.
std::string Loaded(UINT id, size_t step = 256) {
    char* buffer = nullptr;
    size_t size = LoadResString(buffer, step, id);
    std::string text(buffer);
    EXPECT_EQ(text.size() + 1, size);
    std::free(buffer);
    return text;
}

//===-- CSSString ----------------------------------------------------------===//

TEST(CSSStringTest, GrowsInStepsOf32AndSharesOneEmptyText) {
    CSSString s;
    // The address is kept, not just the text: later checks compare pointers to prove that empty
    // strings share one static text and hold no buffer.
    const char* sharedEmpty = s.GetText();
    EXPECT_STREQ("", sharedEmpty);
    EXPECT_EQ(0u, s.GetCapacity());
    s.Append("abc");
    EXPECT_EQ(32u, s.GetCapacity());
    EXPECT_EQ(3u, s.GetLength());
    s.Append(std::string(40, 'x').c_str());
    // 43 characters and the terminator need 44 bytes, which round up to the next multiple of 32.
    EXPECT_EQ(64u, s.GetCapacity());
    EXPECT_EQ(43u, s.GetLength());
    EXPECT_EQ("abc" + std::string(40, 'x'), s.GetText());
    s.Reserve(65);
    EXPECT_EQ(96u, s.GetCapacity());
    EXPECT_EQ(43u, s.GetLength());
    s.Append("");
    EXPECT_EQ(43u, s.GetLength());
    s.Assign("");
    // Both sides are char pointers, so this compares addresses. Assigning an empty text must give
    // the buffer up and return to the shared text, not merely store a terminator in the old
    // buffer.
    EXPECT_EQ(sharedEmpty, s.GetText());
    EXPECT_EQ(0u, s.GetCapacity());
    EXPECT_EQ(0u, s.GetLength());
    CSSString other;
    EXPECT_EQ(sharedEmpty, other.GetText());
}

TEST(CSSStringTest, TakesItsOwnTextAsArgument) {
    CSSString s("abc");
    // The source is the string's own buffer: 3 + 3 characters and the terminator take 7 of its 32
    // bytes, so no reallocation happens. The copy must not run on past the old terminator, which
    // the first copied character overwrites.
    s.Append(s.GetText()); // fits the buffer
    EXPECT_STREQ("abcabc", s.GetText());
    // 30 characters and the terminator fit in 32 bytes, but the doubled text needs 61. The old
    // buffer must therefore outlive the copy into the new one.
    CSSString big(std::string(30, 'q').c_str());
    big.Append(big.GetText()); // needs a new buffer while reading the old one
    EXPECT_EQ(std::string(60, 'q'), big.GetText());
    EXPECT_EQ(60u, big.GetLength());
    // The source lies inside the destination and overlaps it: "abcabc" from offset 2 is "cabc".
    s.Assign(s.GetText() + 2);
    EXPECT_STREQ("cabc", s.GetText());
    s = s;
    EXPECT_STREQ("cabc", s.GetText());
}

TEST(CSSStringTest, CopiesAndMovesOwnTheirBuffers) {
    CSSString a("text");
    CSSString b(a);
    EXPECT_NE(a.GetText(), b.GetText());
    EXPECT_STREQ("text", b.GetText());
    CSSString c(std::move(a));
    EXPECT_STREQ("text", c.GetText());
    // A moved-from string is back in the empty state with no capacity, so it stays usable and its
    // destructor has no buffer to release twice.
    EXPECT_STREQ("", a.GetText());
    EXPECT_EQ(0u, a.GetCapacity());
    b = std::move(c);
    EXPECT_STREQ("text", b.GetText());
}

TEST(CSSStringTest, RefusedMemoryThrows) {
    CSSString s("abc");
    // More than a 32-bit capacity can describe: refused before the heap is asked.
    EXPECT_THROW(s.Reserve(size_t{1} << 33), CSSMemoryException);
    // A refused reservation leaves the old text in place, so a caller that catches the exception
    // still has a valid string.
    EXPECT_STREQ("abc", s.GetText());
}

TEST(CSSTempStringTest, HoldsAnEmptyTextOrAWholeCopy) {
    CSSTempString empty(16);
    EXPECT_EQ(16u, empty.GetSize());
    EXPECT_STREQ("", empty.Get());
    CSSTempString copy(CSSStrSize("hello"), "hello");
    EXPECT_STREQ("hello", copy.Get());
    CSSTempString cut(4, "hello"); // too small: cut, still terminated
    EXPECT_STREQ("hel", cut.Get());
    // A request for no bytes still yields one, because the terminator needs a place.
    CSSTempString none(0);
    EXPECT_EQ(1u, none.GetSize());
    EXPECT_STREQ("", none.Get());
}

//===-- Loading texts -------------------------------------------------------===//

TEST_F(ResourceTextTest, LanguageLibraryFirstThenOwnModule) {
    EXPECT_EQ("language text", Loaded(IDS_TEST_IN_BOTH));
    EXPECT_EQ("own only", Loaded(IDS_TEST_OWN_ONLY));
    EXPECT_EQ("", Loaded(IDS_TEST_MISSING));
    EXPECT_EQ("Zentab", Loaded(IDS_APP_TITLE));
    // This only removes the language library from the lookup. The fixture still holds its handle,
    // and TearDown frees it.
    SetResourceModules(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ("own text", Loaded(IDS_TEST_IN_BOTH));
    EXPECT_EQ(GetModuleHandleA(nullptr), GetResourceModule());

    EXPECT_STREQ("own only", ResourceString(IDS_TEST_OWN_ONLY).GetText());
    EXPECT_STREQ("", ResourceString(IDS_TEST_MISSING).GetText());
}

TEST_F(ResourceTextTest, LongTextsAreLoadedWhole) {
    char* buffer = nullptr;
    // 255 characters fill a 256-byte buffer exactly, so they may have been cut:
    // the second attempt with 512 bytes tells.
    EXPECT_EQ(256u, LoadResString(buffer, 256, IDS_TEST_255));
    EXPECT_EQ(512u, _msize(buffer));
    EXPECT_EQ(255u, std::strlen(buffer));
    // The block from the previous call is passed in again, still owned by this test, and one free
    // at the end covers both calls.
    EXPECT_EQ(601u, LoadResString(buffer, 256, IDS_TEST_600));
    EXPECT_EQ(std::string(600, 'a'), buffer);
    std::free(buffer);
    // The step affects only how the buffer grows, never the result: 7 bytes is far below the 601
    // needed, yet the text arrives whole.
    EXPECT_EQ(std::string(600, 'a'), Loaded(IDS_TEST_600, 7));
}

TEST_F(ResourceTextTest, LoadResStringFitLeavesABufferTooSmallUntouched) {
    char buffer[16] = "untouched";
    EXPECT_FALSE(LoadResStringFit(buffer, IDS_TEST_OWN_ONLY, 8)); // "own only" needs 9
    EXPECT_STREQ("untouched", buffer);
    EXPECT_TRUE(LoadResStringFit(buffer, IDS_TEST_OWN_ONLY, 9));
    EXPECT_STREQ("own only", buffer);
    // A missing text counts as an empty one that was loaded, so a single byte for the terminator
    // is enough room.
    EXPECT_TRUE(LoadResStringFit(buffer, IDS_TEST_MISSING, 1));
    EXPECT_STREQ("", buffer);
}

TEST_F(ResourceTextTest, StringLoadsFromResource) {
    CSSString s("previous");
    EXPECT_TRUE(s.LoadFromResource(IDS_TEST_IN_BOTH));
    EXPECT_STREQ("language text", s.GetText());
    EXPECT_EQ(13u, s.GetLength());
    // Loading sizes the buffer to the text, 13 characters and the terminator, without rounding to
    // 32. The Append that follows needs 15 bytes and so has to grow it.
    EXPECT_EQ(14u, s.GetCapacity());
    s.Append("!");
    EXPECT_STREQ("language text!", s.GetText());
    // A missing id does not keep the previous text: the string is emptied and its capacity drops
    // to 0.
    EXPECT_FALSE(s.LoadFromResource(IDS_TEST_MISSING));
    EXPECT_STREQ("", s.GetText());
    EXPECT_EQ(0u, s.GetCapacity());
}

TEST_F(ResourceTextTest, FormatResourceStringSubstitutesAndChecksRoom) {
    struct Case {
        UINT id;
        const char* arg1;
        const char* arg2;
        const char* expect;
    };
    // A null argument leaves its placeholder standing, while an empty one replaces it with
    // nothing.
    const Case cases[] = {
        {IDS_TEST_OF, "3", "5", "3 of 5"},
        {IDS_TEST_OF, "3", nullptr, "3 of %2"},
        {IDS_TEST_OF, nullptr, nullptr, "%1 of %2"},
        {IDS_TEST_OF, "", "five", " of five"},
        {IDS_TEST_OF, "%2", "x", "%2 of x"}, // arguments are never scanned again
        {IDS_TEST_PERCENT, "a", "b", "a is 50% of b%"},
        {IDS_TEST_STRAY_PERCENT, "a", "b", "%3 %x %"},
        {IDS_TEST_MISSING, "a", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        const int needed = static_cast<int>(std::strlen(c.expect)) + 1;
        // A null buffer of size 0 only measures. The result counts the terminator, so "3 of 5"
        // gives 7, and that many bytes must then be exactly enough, while one fewer gives -1.
        EXPECT_EQ(needed, FormatResourceString(nullptr, 0, c.id, c.arg1, c.arg2));
        std::string buffer(static_cast<size_t>(needed), 'x');
        EXPECT_EQ(needed, FormatResourceString(buffer.data(), buffer.size(), c.id, c.arg1, c.arg2));
        EXPECT_STREQ(c.expect, buffer.c_str());
        EXPECT_EQ(-1, FormatResourceString(buffer.data(), buffer.size() - 1, c.id, c.arg1, c.arg2));
    }
    // The message text is a template, never a printf format: "%x" stays as it is.
    char buffer[32];
    EXPECT_EQ(8, FormatResourceString(buffer, sizeof buffer, IDS_TEST_STRAY_PERCENT, nullptr, nullptr));
}

TEST_F(ResourceTextTest, FormatResourceStringKeepsTwoByteCharactersWhole) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    // The template is kanji, "%1", kanji: 5 bytes with a one-byte argument.
    char buffer[8];
    // Two bytes, one byte and two bytes make 5, and the terminator makes 6.
    EXPECT_EQ(6, FormatResourceString(buffer, 6, IDS_TEST_KANJI, "x", nullptr));
    EXPECT_STREQ("\x8A\xBFx\x8E\x9A", buffer);
    EXPECT_EQ(-1, FormatResourceString(buffer, 5, IDS_TEST_KANJI, "x", nullptr));
    EXPECT_EQ(
        -1, FormatResourceString(buffer, 2, IDS_TEST_KANJI, "x", nullptr)); // first kanji needs the last byte
}

TEST(LanguageLibraryTest, ThreeLettersThenTwoThenOwnModule) {
    const std::string directory = ProgramDirectory();
    HMODULE fallback = GetModuleHandleA(nullptr);
    struct Case {
        const char* abbreviation;
        const char* which; // null: the fallback
    };
    // "XYQ" has no library of its own and is cut to its first two letters, which finds
    // HBZT5XY.dll. "QQQ" finds nothing at either length.
    const Case cases[] = {
        {"XYZ", "three letters"}, {"XYQ", "two letters"}, {"XY", "two letters"},
        {"QQQ", nullptr},         {"X", nullptr},         {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abbreviation);
        HMODULE library = LoadLanguageResourceLibraryFrom(directory.c_str(), c.abbreviation, fallback);
        if (!c.which) {
            EXPECT_EQ(fallback, library);
            continue;
        }
        ASSERT_NE(fallback, library);
        char text[32];
        EXPECT_GT(LoadStringA(library, IDS_TEST_WHICH_LIBRARY, text, sizeof text), 0);
        EXPECT_STREQ(c.which, text);
        // Only a library that was really loaded is freed. The fallback comes from
        // GetModuleHandleA, which takes no reference, so the loop leaves it alone.
        FreeLibrary(library);
    }
    // No language library of the user's language beside the test program.
    EXPECT_EQ(fallback, LoadLanguageResourceLibrary(fallback));
}

/// Copies source into folder as name; the copy's path, empty when it failed.
std::string CopyInto(const ScratchFolder& folder, const std::string& source, const char* name) {
    const std::string target = folder.PathOf(name);
    return CopyFileA(source.c_str(), target.c_str(), FALSE) ? target : std::string();
}

TEST(LanguageLibraryTest, APathWhoseTrailBytesAreBackslashesIsSplitByCharacters) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    ASSERT_NE(0, InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE));
    // The katakana "so" is 0x83 0x5C: its trail byte is a backslash.
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    ScratchFolder folder(std::string(temp) + "zt\x83\x5C" + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(folder.IsMade());
    char abbreviation[16] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation),
              0);
    // The three-letter test library is copied under the name for the current user's language,
    // since LoadLanguageResourceLibrary takes no abbreviation from its caller.
    const std::string language = std::string("HBZT5") + abbreviation + ".dll";
    ASSERT_FALSE(CopyInto(folder, ProgramDirectory() + "HBZT5XYZ.dll", language.c_str()).empty());
    // Any module will do as the own one: a resource-only library loaded as a module,
    // whose name ends in the katakana too, so that the last 0x5C byte of its path is
    // no separator.
    const std::string own = CopyInto(folder, ProgramDirectory() + "HBZT5XY.dll", "own\x83\x5C.dll");
    ASSERT_FALSE(own.empty());
    HMODULE ownModule = LoadLibraryA(own.c_str());
    ASSERT_NE(nullptr, ownModule);

    // A search for the last 0x5C byte would cut the module path inside "own\x83\x5C.dll" and look
    // for the library in a folder that does not exist.
    HMODULE library = LoadLanguageResourceLibrary(ownModule);
    EXPECT_NE(ownModule, library) << "the library beside the module is found";
    if (library != ownModule) {
        char text[32];
        EXPECT_GT(LoadStringA(library, IDS_TEST_WHICH_LIBRARY, text, sizeof text), 0);
        EXPECT_STREQ("three letters", text);
        FreeLibrary(library);
    }
    // Both modules are released before the folder object goes out of scope, because Windows does
    // not delete the file of a loaded DLL. The check on the library above is an EXPECT, so this
    // line is reached even when it fails.
    FreeLibrary(ownModule);
}

TEST(LanguageLibraryTest, TheEnglishLibraryCarriesTheStringTable) {
    HMODULE library =
        LoadLanguageResourceLibraryFrom((ProgramDirectory() + "..\\control\\").c_str(), "ENU", nullptr);
    ASSERT_NE(nullptr, library) << "HBZT5ENU.dll beside zentab.dll";
    char text[80];
    EXPECT_GT(LoadStringA(library, IDS_MBCS_NOT_SUPPORTED, text, sizeof text), 0);
    EXPECT_STREQ("MBCS environments (>2 byte/character) not supported.", text);
    FreeLibrary(library);
}

//===-- Message box and formatted print ----------------------------------------===//

TEST(ResourceMessageBoxTest, ShowsTheMessageUnderTheApplicationTitle) {
    SetResourceModules(GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(LoadAppTitle());
    EXPECT_STREQ("Zentab", g_appTitle.GetText());
    // The answerer must exist before the call below, since a message box blocks its thread until
    // it is answered. Cancel is not the default button of MB_OKCANCEL, so getting it back shows
    // that the answer was passed through.
    MessageBoxAnswerer answerer({"MBCS environments (>2 byte/character) not supported."}, IDCANCEL);
    EXPECT_EQ(IDCANCEL, ResourceMessageBox(IDS_MBCS_NOT_SUPPORTED, MB_OKCANCEL));
    ASSERT_EQ(1u, answerer.seen().size());
    EXPECT_EQ("Zentab", answerer.seen()[0].caption);
}

TEST(SSPrintfTest, WritesWithinTheRoomGiven) {
    char buffer[8];
    // The result excludes the terminator, unlike that of FormatResourceString: "ab=007" gives 6.
    EXPECT_EQ(6, SSPrintf(buffer, sizeof buffer, "%s=%03d", "ab", 7));
    EXPECT_STREQ("ab=007", buffer);
    // Output that does not fit is cut to 7 characters and a terminator, and the result is -1
    // rather than the length needed.
    EXPECT_EQ(-1, SSPrintf(buffer, sizeof buffer, "%s", "0123456789"));
    EXPECT_STREQ("0123456", buffer);
    EXPECT_EQ(-1, SSPrintf(buffer, 0, "%d", 1));
    EXPECT_EQ(4, SSPrintf(buffer, sizeof buffer, "%zu", size_t{1234}));
}

} // namespace
