// Print settings: the defaults of a new sheet from the string table, copying, the
// printer device mode (taken over, checked against its own sizes, refused when
// truncated) and the sorted page-break lists.
#include "model/print_settings.h"

#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

/// The English language library, built beside zentab.dll, as the resource module
/// for the fixture's lifetime.
class PrintSettingsTest : public ::testing::Test {
protected:
    // Builds the library path from the test executable's own location, so the result does not
    // depend on the current directory: everything after the last backslash is cut and the relative
    // path to the language library is appended. The library then becomes the resource module until
    // TearDown.
    void SetUp() override {
        char path[MAX_PATH];
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        ASSERT_GT(length, 0u);
        std::string library(path, length);
        library.erase(library.find_last_of('\\') + 1);
        library += "..\\control\\HBZT5ENU.dll";
        // Loading as a data file maps the library for resource access without running its entry
        // point. If this fails, the assertion below leaves SetUp before the module settings are
        // touched.
        m_library = LoadLibraryExA(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_library, nullptr) << library;
        // Both handles are read before SetResourceModules replaces them; TearDown needs them to
        // put the process-wide state back for later tests.
        m_savedOwn = GetOwnModule();
        m_savedResource = GetResourceModule();
        SetResourceModules(m_savedOwn, m_library);
    }
    void TearDown() override {
        // A null handle means SetUp stopped before switching modules, so there is nothing to
        // restore or free.
        if (!m_library)
            return;
        // The modules are switched back before FreeLibrary, so the resource module does not keep
        // naming an unloaded library. A saved resource module equal to the own module is passed as
        // null, not as a separate handle.
        SetResourceModules(m_savedOwn, m_savedResource == m_savedOwn ? nullptr : m_savedResource);
        FreeLibrary(m_library);
    }

private:
    HMODULE m_library = nullptr;
    HMODULE m_savedOwn = nullptr;
    HMODULE m_savedResource = nullptr;
};

/// A moveable block holding a device mode of `declaredSize` structure bytes and
/// `driverExtra` driver bytes, `blockSize` bytes long (0: exactly what it declares).
HGLOBAL MakeDevMode(short orientation, WORD declaredSize = sizeof(DEVMODEA), WORD driverExtra = 16,
                    size_t blockSize = 0) {
    if (blockSize == 0)
        blockSize = size_t{declaredSize} + driverExtra;
    // Zero initialisation gives the driver bytes a defined content. The caller owns the returned
    // block until a LoadDevMode call accepts it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    DEVMODEA mode = {};
    std::strcpy(reinterpret_cast<char*>(mode.dmDeviceName), "Test Printer");
    // The declared sizes are written as given, even when they disagree with the block, which is
    // how the refusal cases are made.
    mode.dmSize = declaredSize;
    mode.dmDriverExtra = driverExtra;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
    mode.dmOrientation = orientation;
    mode.dmPaperSize = DMPAPER_A4;
    mode.dmCopies = 3;
    mode.dmPrintQuality = DMRES_HIGH;
    mode.dmYResolution = 600;
    // Copies no more than the block can hold. A 30-byte block ends inside the 32-byte device name,
    // so it does not even contain dmSize; a block with driver bytes gets the whole structure and
    // keeps zeros after it.
    std::memcpy(bytes, &mode, std::min(blockSize, sizeof mode));
    GlobalUnlock(block);
    return block;
}

// Reads the list through Count and At into a vector, so one comparison checks contents, order and
// length together.
std::vector<int16_t> Positions(const PageBreakList& list) {
    std::vector<int16_t> positions;
    for (uint32_t i = 0; i < list.Count(); ++i)
        positions.push_back(list.At(i));
    return positions;
}

TEST_F(PrintSettingsTest, NewSheetDefaults) {
    PrintSettings settings;
    EXPECT_STREQ(settings.GetHeader(), "");
    EXPECT_EQ(settings.GetDevMode(), nullptr);
    settings.SetDefaults();
    // Compares the whole flag word, so any additional flag set by default fails as well.
    EXPECT_EQ(settings.GetFlags(), kPrintGridlines | kPrintOrientationUnset)
        << "gridlines, no headings, down then across, portrait not yet chosen";
    EXPECT_EQ(settings.GetPaperSize(), DMPAPER_LETTER);
    EXPECT_EQ(settings.GetScale(), 100);
    EXPECT_EQ(settings.GetFirstPageNumber(), 1);
    EXPECT_EQ(settings.GetPagesAcross(), 1);
    EXPECT_EQ(settings.GetPagesDown(), 1);
    EXPECT_EQ(settings.GetPrintQuality(), 0);
    EXPECT_EQ(settings.GetVerticalResolution(), 0);
    EXPECT_EQ(settings.GetCopies(), 1);
    // These texts depend on the English library the fixture installed; a plain TEST without it
    // would have no such guarantee.
    EXPECT_STREQ(settings.GetHeader(), "&A");
    EXPECT_STREQ(settings.GetFooter(), "Page &P");
    const PrintMargins& m = settings.GetMargins();
    // Exact comparison of doubles works here because 0.75, 1.0 and 0.5 are all exactly
    // representable in binary.
    EXPECT_EQ(std::vector<double>({m.left, m.right, m.top, m.bottom, m.header, m.footer}),
              std::vector<double>({0.75, 0.75, 1.0, 1.0, 0.5, 0.5}));
    EXPECT_EQ(settings.GetDevMode(), nullptr);
    EXPECT_EQ(settings.RowBreaks().Count(), 0u);
}

TEST_F(PrintSettingsTest, DefaultsReplaceEverythingSetBefore) {
    PrintSettings settings;
    settings.SetDefaults();
    settings.SetHeader("Quarterly &D");
    // A null text is accepted and reads back as an empty string, not as a null pointer.
    settings.SetFooter(nullptr);
    settings.SetScale(55);
    settings.RowBreaks().Insert(9);
    // The block is created inline and never freed here, because a result of 0 means the settings
    // have taken it over. The sheet argument may be null.
    ASSERT_EQ(settings.LoadDevMode(nullptr, MakeDevMode(DMORIENT_LANDSCAPE)), 0);
    EXPECT_STREQ(settings.GetHeader(), "Quarterly &D");
    EXPECT_STREQ(settings.GetFooter(), "");
    settings.SetDefaults();
    EXPECT_STREQ(settings.GetHeader(), "&A");
    EXPECT_STREQ(settings.GetFooter(), "Page &P");
    EXPECT_EQ(settings.GetScale(), 100);
    EXPECT_EQ(settings.GetDevMode(), nullptr);
    EXPECT_EQ(settings.RowBreaks().Count(), 0u);
}

TEST_F(PrintSettingsTest, LandscapeDeviceModeIsTakenOver) {
    CSSBook book;
    CSSSheet sheet(&book, 0);
    PrintSettings& settings = sheet.GetPrintSettings();
    settings.SetDefaults();
    HGLOBAL landscape = MakeDevMode(DMORIENT_LANDSCAPE);
    ASSERT_EQ(settings.LoadDevMode(&sheet, landscape), 0);
    // Masks out both orientation bits: loading must set landscape and also clear the mark that no
    // orientation was chosen.
    EXPECT_EQ(settings.GetFlags() & (kPrintLandscape | kPrintOrientationUnset), kPrintLandscape);
    EXPECT_EQ(settings.GetPaperSize(), DMPAPER_A4);
    EXPECT_EQ(settings.GetCopies(), 3);
    // DMRES_HIGH is negative (-4). The cast to 16 signed bits makes the comparison hold even if
    // the getter returns the same bits as 65532.
    EXPECT_EQ(static_cast<int16_t>(settings.GetPrintQuality()), DMRES_HIGH);
    EXPECT_EQ(settings.GetVerticalResolution(), 600);
    EXPECT_EQ(settings.GetDevMode(), landscape) << "the settings own the block now";

    // The same block again is read again and kept; a portrait one replaces it.
    ASSERT_EQ(settings.LoadDevMode(&sheet, landscape), 0);
    // Reloading the block already held must not release it first, or the settings would keep a
    // dead handle.
    EXPECT_EQ(settings.GetDevMode(), landscape);
    HGLOBAL portrait = MakeDevMode(DMORIENT_PORTRAIT);
    ASSERT_EQ(settings.LoadDevMode(&sheet, portrait), 0);
    EXPECT_FALSE(settings.IsLandscape());
    EXPECT_EQ(settings.GetDevMode(), portrait);
    // Loading null succeeds and drops the held block, while the values read from it earlier stay.
    ASSERT_EQ(settings.LoadDevMode(&sheet, nullptr), 0);
    EXPECT_EQ(settings.GetDevMode(), nullptr);
    EXPECT_EQ(settings.GetCopies(), 3) << "no block, no values";
}

TEST_F(PrintSettingsTest, TruncatedDeviceModeIsRefused) {
    struct Case {
        const char* what;
        WORD declaredSize;
        WORD driverExtra;
        size_t blockSize;
    };
    const WORD full = sizeof(DEVMODEA);
    // The first block has room for the structure but only 10 of its 64 declared driver bytes. The
    // last is consistent with its own sizes, yet 40 bytes end just where dmFields begins, so none
    // of the settings could be read from it.
    const Case cases[] = {
        {"driver bytes cut off", full, 64, full + 10},
        {"structure cut off", full, 0, full - 8},
        {"shorter than its header", full, 0, 30},
        {"declares too few bytes for the fields read", 40, 0, 0},
    };
    PrintSettings settings;
    settings.SetDefaults();
    // The accepted block is portrait and the bad ones are landscape, so a value taken from a
    // refused block would show up in the orientation.
    HGLOBAL kept = MakeDevMode(DMORIENT_PORTRAIT);
    ASSERT_EQ(settings.LoadDevMode(nullptr, kept), 0);
    for (const Case& c : cases) {
        HGLOBAL bad = MakeDevMode(DMORIENT_LANDSCAPE, c.declaredSize, c.driverExtra, c.blockSize);
        EXPECT_EQ(settings.LoadDevMode(nullptr, bad), 2) << c.what;
        EXPECT_EQ(settings.GetDevMode(), kept) << c.what;
        EXPECT_FALSE(settings.IsLandscape()) << c.what;
        GlobalFree(bad); // a refused block stays the caller's
    }
    // The smallest block that holds what it declares is fine.
    HGLOBAL exact = MakeDevMode(DMORIENT_LANDSCAPE, full, 0, full);
    // Success replaces the kept block and passes ownership of this one, so neither is freed by the
    // test.
    EXPECT_EQ(settings.LoadDevMode(nullptr, exact), 0);
    EXPECT_TRUE(settings.IsLandscape());
}

TEST_F(PrintSettingsTest, BlockThatCannotBeLockedIsRefused) {
    PrintSettings settings;
    HGLOBAL freed = MakeDevMode(DMORIENT_LANDSCAPE);
    GlobalFree(freed);
    // Locking an already freed handle fails, which gives the same result 2 as a truncated block
    // and leaves the settings without a device mode.
    EXPECT_EQ(settings.LoadDevMode(nullptr, freed), 2);
    EXPECT_EQ(settings.GetDevMode(), nullptr);
}

TEST_F(PrintSettingsTest, CopyKeepsEverythingButThePageBreaks) {
    PrintSettings source;
    source.SetDefaults();
    source.SetHeader("Left &L");
    source.SetFooter("&P of &N");
    source.SetMargins({0.1, 0.2, 0.3, 0.4, 0.05, 0.06});
    source.SetFlags(kPrintRowHeadings | kPrintFitToPages | kPrintLandscape);
    source.SetFitPages(2, 3);
    source.SetFirstPageNumber(7);
    // Loaded after the setters, this also supplies the A4 paper size that the copy is checked for
    // below.
    ASSERT_EQ(source.LoadDevMode(nullptr, MakeDevMode(DMORIENT_LANDSCAPE)), 0);
    source.RowBreaks().Insert(20);
    source.ColumnBreaks().Insert(4);

    PrintSettings copy;
    copy.SetDefaults();
    // A break in the target beforehand shows that copying empties its list: neither 99 nor the
    // source's 20 may remain.
    copy.RowBreaks().Insert(99);
    copy.CopyFrom(source);
    EXPECT_STREQ(copy.GetHeader(), "Left &L");
    EXPECT_STREQ(copy.GetFooter(), "&P of &N");
    EXPECT_NE(copy.GetHeader(), source.GetHeader()) << "a copy of its own";
    EXPECT_EQ(copy.GetMargins().bottom, 0.4);
    EXPECT_EQ(copy.GetMargins().footer, 0.06);
    EXPECT_EQ(copy.GetFlags(), source.GetFlags());
    EXPECT_EQ(copy.GetPagesAcross(), 2);
    EXPECT_EQ(copy.GetPagesDown(), 3);
    EXPECT_EQ(copy.GetFirstPageNumber(), 7);
    EXPECT_EQ(copy.GetPaperSize(), DMPAPER_A4);
    EXPECT_EQ(copy.RowBreaks().Count(), 0u);
    EXPECT_EQ(copy.ColumnBreaks().Count(), 0u);

    ASSERT_NE(copy.GetDevMode(), nullptr);
    // Each object owns its block, so sharing one handle would have both release it.
    ASSERT_NE(copy.GetDevMode(), source.GetDevMode()) << "the block is duplicated";
    // Equal sizes must be established first, because the comparison below uses the copy's size to
    // read both blocks.
    ASSERT_EQ(GlobalSize(copy.GetDevMode()), GlobalSize(source.GetDevMode()));
    const void* a = GlobalLock(copy.GetDevMode());
    const void* b = GlobalLock(source.GetDevMode());
    EXPECT_EQ(std::memcmp(a, b, GlobalSize(copy.GetDevMode())), 0);
    GlobalUnlock(copy.GetDevMode());
    GlobalUnlock(source.GetDevMode());
}

TEST_F(PrintSettingsTest, SheetOrientationChangesOnlyWhenNeeded) {
    CSSBook book;
    CSSSheet sheet(&book, 0);
    PrintSettings& settings = sheet.GetPrintSettings();
    settings.SetDefaults();
    // The defaults are already not landscape, so the only visible effect of this call is clearing
    // the unset mark.
    sheet.SetPrintLandscape(false);
    EXPECT_EQ(settings.GetFlags() & (kPrintLandscape | kPrintOrientationUnset), 0)
        << "choosing portrait still marks the orientation as set";
    sheet.SetPrintLandscape(true);
    EXPECT_TRUE(settings.IsLandscape());
}

//===-- Page breaks ----------------------------------------------------------===//

TEST(PageBreakListTest, InsertKeepsOrderWithoutDuplicatesAndFindFromLooksAhead) {
    PageBreakList breaks;
    for (int16_t p : {10, 5, 10, 7})
        breaks.Insert(p);
    EXPECT_EQ(Positions(breaks), (std::vector<int16_t>{5, 7, 10}));
    struct Case {
        int from;
        int result;
        uint16_t found;
    };
    // The search includes its starting position: from 7 it finds 7, from 8 it finds 10, and from
    // 11 nothing is left, so it returns 0.
    for (const Case& c : {Case{8, 1, 10}, Case{7, 1, 7}, Case{0, 1, 5}, Case{11, 0, kNoPageBreak}}) {
        // The odd starting value proves that the output is written on failure too.
        uint16_t found = 1234;
        EXPECT_EQ(breaks.FindFrom(c.from, found), c.result) << c.from;
        EXPECT_EQ(found, c.found) << c.from;
    }
    // Removing a position that is not in the list leaves it unchanged.
    breaks.Remove(6);
    breaks.Remove(7);
    EXPECT_EQ(Positions(breaks), (std::vector<int16_t>{5, 10}));
    breaks.Remove(5);
    breaks.Remove(10);
    EXPECT_EQ(breaks.Count(), 0u);
    uint16_t found = 0;
    EXPECT_EQ(breaks.FindFrom(0, found), 0);
    EXPECT_EQ(found, kNoPageBreak);
}

TEST(PageBreakListTest, RandomInsertsAndRemovesMatchASortedSet) {
    // A fixed seed repeats the same sequence on each run with the same standard library, so a
    // reported step can be reproduced.
    std::mt19937 random(7);
    PageBreakList breaks;
    std::set<int16_t> model;
    for (int step = 0; step < 3000; ++step) {
        // With 3000 steps over 301 positions, repeated inserts and removals of absent positions
        // are bound to occur.
        const auto position = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 300)(random));
        if (random() % 3 == 0) {
            breaks.Remove(position);
            model.erase(position);
        } else {
            breaks.Insert(position);
            model.insert(position);
        }
        ASSERT_EQ(Positions(breaks), std::vector<int16_t>(model.begin(), model.end())) << "step " << step;
        // Probes reach 310 while positions stop at 300, so searches past the last break are
        // covered.
        const int probe = std::uniform_int_distribution<int>(0, 310)(random);
        // lower_bound gives the first element not less than the probe, the same inclusive rule
        // FindFrom follows.
        const auto next = model.lower_bound(static_cast<int16_t>(probe));
        uint16_t found = 0;
        ASSERT_EQ(breaks.FindFrom(probe, found), next != model.end() ? 1 : 0);
        ASSERT_EQ(found, next != model.end() ? static_cast<uint16_t>(*next) : kNoPageBreak);
    }
}

} // namespace
