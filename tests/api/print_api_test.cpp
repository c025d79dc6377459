// The print options through the API: each read back through the API and through the
// sheet's print settings, each refused value leaving the settings as they were, which
// changes mark the workbook modified, the printer's device-mode block, print area and
// titles, and the checks before printing, preview and drawing.
#include "api_test_support.h"

#include "api/print_api.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"
#include "support/engine_start_up.h"
#include "support/thread_dialogs.h"
#include "view/view_test_support.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

namespace {

// Checks the print calls of the API against the settings object they write to, so that a getter
// and setter that merely agree with each other do not pass. SetUp gives every test a view with a
// workbook that is not marked modified. Most groups run one test over a table of get and set
// functions, first with values that must be kept and then with refused ones, comparing a Snapshot
// from before with the settings afterwards. The last tests call printing, preview and drawing
// without a printer and look at the codes returned and at the deferred deletions run by the idle
// pass.
class PrintApiTest : public ApiViewTest {
protected:
    void SetUp() override {
        ApiViewTest::SetUp();
        // Print areas and titles are names with formulas.
        InstallEngineStartUp();
        m_hss = NewView();
        // The first call gives the view its workbook.
        int flag = 0;
        ASSERT_EQ(SSGetPrintGridLines(m_hss, &flag), 0);
        // Possible only after the call above, since Book() dereferences the view's workbook.
        // Clearing the mark here lets a test take IsModified as the effect of its own calls.
        Book().ClearModified();
    }

    HSS Hss() const { return m_hss; }
    CSSBook& Book() const { return *ViewOf(m_hss)->GetBook(); }
    // Refers to the live settings of the sheet, so each use shows the present state. Use Snapshot
    // to keep an earlier one.
    PrintSettings& Settings() const { return ViewOf(m_hss)->GetSheet()->GetPrintSettings(); }

private:
    HSS m_hss = 0;
};

/// What a refused call must leave as it was.
auto Snapshot(const PrintSettings& s) {
    const PrintMargins& m = s.GetMargins();
    // Everything is taken by value. The header and footer are copied into strings, because
    // comparing the bare pointers would compare addresses and miss changed text. The device mode
    // is compared by its handle, not by its contents.
    return std::make_tuple(s.GetFlags(), s.GetScale(), s.GetPagesAcross(), s.GetPagesDown(), m.left, m.right,
                           m.top, m.bottom, m.header, m.footer, std::string(s.GetHeader()),
                           std::string(s.GetFooter()), s.GetDevMode(), s.GetPaperSize(), s.GetCopies());
}

//===-- Flags ----------------------------------------------------------------------===//

struct FlagCase {
    const char* name;
    // Gives back an error code, with the flag itself written through the pointer as 0 or 1.
    int (*get)(HSS, int*);
    int (*set)(HSS, int);
    // The bit of GetFlags that this pair reads and writes. The test masks it out to see whether
    // any other bit moved.
    uint16_t bit;
    bool changesPages; ///< marks the workbook modified and gives up the printer's defaults
};

// Grid lines, headings and centring leave the workbook unmarked; print order, colour and
// orientation mark it.
const FlagCase kFlagCases[] = {
    {"grid lines", SSGetPrintGridLines, SSSetPrintGridLines, kPrintGridlines, false},
    {"row headings", SSGetPrintRowHeading, SSSetPrintRowHeading, kPrintRowHeadings, false},
    {"column headings", SSGetPrintColHeading, SSSetPrintColHeading, kPrintColumnHeadings, false},
    {"centre horizontally", SSGetPrintHCenter, SSSetPrintHCenter, kPrintCenterHorizontally, false},
    {"centre vertically", SSGetPrintVCenter, SSSetPrintVCenter, kPrintCenterVertically, false},
    {"left to right", SSGetPrintLeftToRight, SSSetPrintLeftToRight, kPrintAcrossThenDown, true},
    {"no colour", SSGetPrintNoColor, SSSetPrintNoColor, kPrintBlackAndWhite, true},
    {"landscape", SSGetPrintLandscape, SSSetPrintLandscape, kPrintLandscape, true},
};

TEST_F(PrintApiTest, FlagsReadBackAndOnlyPageChangesMarkTheWorkbook) {
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the defaults, because an earlier page change has already cleared
        // the orientation bit and would hide its clearing here.
        Settings().SetDefaults();
        Book().ClearModified();
        const uint16_t others = static_cast<uint16_t>(Settings().GetFlags() & ~c.bit);

        ASSERT_EQ(c.set(Hss(), 7), 0) << "any nonzero value is true";
        int flag = -1;
        ASSERT_EQ(c.get(Hss(), &flag), 0);
        EXPECT_EQ(flag, 1);
        EXPECT_NE(Settings().GetFlags() & c.bit, 0);
        // For landscape the orientation-unset bit must go, so the other bits are expected without
        // it. For grid lines the mask is 0 and the other bits must match exactly.
        const uint16_t clearedDefaults = c.changesPages ? kPrintOrientationUnset : 0;
        EXPECT_EQ(Settings().GetFlags() & ~c.bit, others & ~clearedDefaults) << "no other bit changes";
        EXPECT_EQ(Book().IsModified(), c.changesPages);

        ASSERT_EQ(c.set(Hss(), 0), 0);
        ASSERT_EQ(c.get(Hss(), &flag), 0);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(Settings().GetFlags() & c.bit, 0);

        // The two handles below take both forms of a bad one: 0, and a nonzero number that belongs
        // to no view.
        EXPECT_EQ(c.get(Hss(), nullptr), SSErrorBadArgument);
        EXPECT_EQ(c.get(0, &flag), SSErrorBadHSS);
        EXPECT_EQ(c.set(0x7FFF0001u, 1), SSErrorBadHSS);
    }
}

// Orientation has a third state, not set yet. The first 0 leaves that state and marks the
// workbook, a second 0 changes nothing, and 1 is a real change again. The mark is cleared in
// between so that each check sees one call.
TEST_F(PrintApiTest, LandscapeUnchangedOnceSetLeavesTheWorkbookUnmarked) {
    ASSERT_EQ(SSSetPrintLandscape(Hss(), 0), 0);
    EXPECT_TRUE(Book().IsModified()) << "the first setting gives up the printer's default";
    Book().ClearModified();
    ASSERT_EQ(SSSetPrintLandscape(Hss(), 0), 0);
    EXPECT_FALSE(Book().IsModified());
    ASSERT_EQ(SSSetPrintLandscape(Hss(), 1), 0);
    EXPECT_TRUE(Book().IsModified());
}

// The host's callback deletes the view in the middle of the call that caused it. The call still
// has to return 0, so it may not use the view after the notice has gone out.
TEST_F(PrintApiTest, AHostThatDeletesTheViewWhenToldOfAChangeDoesNoHarm) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    {
        auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
        // The size must be declared, since a device mode whose declared size is short of the
        // fields read is refused.
        mode->dmSize = sizeof(DEVMODEA);
        // Landscape makes this block change the orientation, which marks the workbook and so sends
        // the notice the test waits for.
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        GlobalUnlock(block);
    }
    // Each of these changes marks the workbook modified. The block serves one case only, because
    // the sheet takes it over.
    const struct {
        const char* name;
        std::function<int(HSS)> change;
    } changes[] = {
        {"no colour", [](HSS h) { return SSSetPrintNoColor(h, 1); }},
        {"landscape", [](HSS h) { return SSSetPrintLandscape(h, 1); }},
        {"scale", [](HSS h) { return SSSetPrintScale(h, 50, 1, 1, 1); }},
        {"header", [](HSS h) { return SSSetPrintHeader(h, "&A"); }},
        {"device mode", [&](HSS h) { return SSSetPrintDevMode(h, block); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Static, so that the callback below can use it without capturing anything. It is assigned
        // on its own line because a static initialiser would run for the first case only.
        static HSS handle = 0;
        handle = NewView();
        int flag = 0;
        ASSERT_EQ(SSGetPrintGridLines(handle, &flag), 0);
        // The workbook must be unmarked before the sink is attached, so that the one notice
        // counted comes from the change under test.
        ViewOf(handle)->GetBook()->ClearModified();
        CountingSink sink;
        sink.onModified = [] { SSDeleteView(handle, TRUE); };
        ViewOf(handle)->SetNotifySink(&sink);
        ViewOf(handle)->SetNotifyEnable(kNotifyModified, TRUE);
        // By the time this call returns, the view it was given no longer exists.
        EXPECT_EQ(c.change(handle), 0);
        EXPECT_EQ(sink.modified, 1);
        EXPECT_EQ(ViewOf(handle), nullptr);
    }
}

//===-- Margins --------------------------------------------------------------------===//

struct MarginCase {
    const char* name;
    int (*get)(HSS, double*);
    int (*set)(HSS, double);
    // Points at the stored margin itself, so a pair that reads and writes the wrong side is caught
    // even though its own values agree.
    double PrintMargins::*field;
};

const MarginCase kMarginCases[] = {
    {"left", SSGetPrintLeftMargin, SSSetPrintLeftMargin, &PrintMargins::left},
    {"top", SSGetPrintTopMargin, SSSetPrintTopMargin, &PrintMargins::top},
    {"right", SSGetPrintRightMargin, SSSetPrintRightMargin, &PrintMargins::right},
    {"bottom", SSGetPrintBottomMargin, SSSetPrintBottomMargin, &PrintMargins::bottom},
    {"header", SSGetPrintHeaderMargin, SSSetPrintHeaderMargin, &PrintMargins::header},
    {"footer", SSGetPrintFooterMargin, SSSetPrintFooterMargin, &PrintMargins::footer},
};

TEST_F(PrintApiTest, MarginsTakeZeroToFortyEightInchesAndNothingElse) {
    // -0.01 and 48.01 lie just outside the range, and -1e-300 shows that the lower limit is
    // exactly 0 with no tolerance. NaN fails every comparison, so a check written only as below 0
    // or above 48 would let it through.
    const double refused[] = {-0.01,
                              48.01,
                              -1e-300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const MarginCase& c : kMarginCases) {
        SCOPED_TRACE(c.name);
        // Both ends of the range are included. The three values have exact binary forms, so they
        // can be compared for equality.
        for (double inches : {0.0, 48.0, 1.25}) {
            ASSERT_EQ(c.set(Hss(), inches), 0) << inches;
            double read = -1;
            ASSERT_EQ(c.get(Hss(), &read), 0);
            EXPECT_EQ(read, inches);
            EXPECT_EQ(Settings().GetMargins().*c.field, inches);
        }
        // Taken after the accepted values, so the margin a refusal has to preserve is the last one
        // set, 1.25.
        const auto before = Snapshot(Settings());
        for (double inches : refused) {
            EXPECT_EQ(c.set(Hss(), inches), SSErrorBadArgument) << inches;
            EXPECT_EQ(Snapshot(Settings()), before) << inches;
        }
        // The mark is not cleared between cases, so this covers the margins tested so far,
        // accepted and refused values alike.
        EXPECT_FALSE(Book().IsModified()) << "margins do not mark the workbook";
        EXPECT_EQ(c.get(Hss(), nullptr), SSErrorBadArgument);
        EXPECT_EQ(c.set(0, 1.0), SSErrorBadHSS);
    }
}

//===-- Header and footer ----------------------------------------------------------===//

struct TextCase {
    const char* name;
    int (*get)(HSS, char*, int);
    int (*set)(HSS, const char*);
    // Reads the stored text directly from the settings, without going through the API's getter.
    const char* (PrintSettings::*stored)() const;
};

const TextCase kTextCases[] = {
    {"header", SSGetPrintHeader, SSSetPrintHeader, &PrintSettings::GetHeader},
    {"footer", SSGetPrintFooter, SSSetPrintFooter, &PrintSettings::GetFooter},
};

// The limit counts bytes without the terminator: 255 are kept whole, 256 are refused and the 255
// stay.
TEST_F(PrintApiTest, HeaderAndFooterKeep255BytesAndRefuseMore) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        // The header case marks the workbook, so the mark is cleared again before the footer is
        // tried.
        Book().ClearModified();
        const std::string longest(255, 'h');
        ASSERT_EQ(c.set(Hss(), longest.c_str()), 0);
        EXPECT_EQ((Settings().*c.stored)(), longest);
        EXPECT_TRUE(Book().IsModified());
        char buffer[300] = "junk";
        ASSERT_EQ(c.get(Hss(), buffer, sizeof buffer), 0);
        EXPECT_EQ(std::string(buffer), longest);

        const auto before = Snapshot(Settings());
        EXPECT_EQ(c.set(Hss(), std::string(256, 'x').c_str()), SSErrorBadArgument);
        EXPECT_EQ(c.set(Hss(), nullptr), SSErrorBadArgument);
        EXPECT_EQ(Snapshot(Settings()), before);

        ASSERT_EQ(c.set(Hss(), "Page &P"), 0);
        // Room for four characters and the terminator. "Page &P" has seven, so the getter reports
        // a short buffer but still leaves "Page", properly ended.
        char small[5] = "junk";
        EXPECT_EQ(c.get(Hss(), small, sizeof small), SSErrorBufTooShort);
        EXPECT_STREQ(small, "Page");
        char untouched[2] = {'u', 'u'};
        EXPECT_EQ(c.get(Hss(), untouched, 0), SSErrorBufTooShort);
        EXPECT_EQ(untouched[0], 'u') << "a size of 0 writes nothing";
        // Filled again so that the empty string expected after the bad handle is known to come
        // from the getter.
        std::strcpy(buffer, "junk");
        EXPECT_EQ(c.get(0, buffer, sizeof buffer), SSErrorBadHSS);
        EXPECT_STREQ(buffer, "") << "the buffer is emptied first";
    }
}

TEST_F(PrintApiTest, AHeaderThatFindsNoMemoryLeavesTheOldOne) {
    ASSERT_EQ(SSSetPrintHeader(Hss(), "Before"), 0);
    Book().ClearModified();
    // The first function makes the attempt and tells whether it succeeded; the second checks what
    // a failed attempt must leave: the old header and an unmarked workbook.
    UntilAllocationsSuffice(
        [&] {
            const int code = SSSetPrintHeader(Hss(), "After &P of &N");
            // Running out of memory is the one failure allowed here. Any other code is an error in
            // the test's eyes.
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            return code == 0;
        },
        [&] {
            EXPECT_STREQ(Settings().GetHeader(), "Before");
            EXPECT_FALSE(Book().IsModified());
        });
    EXPECT_STREQ(Settings().GetHeader(), "After &P of &N");
}

//===-- Scale and fit --------------------------------------------------------------===//

TEST_F(PrintApiTest, ScaleAndFitReadBackThroughTheApiAndTheSettings) {
    // The order is scale, fit, pages down, pages across. The four values differ, so arguments
    // mixed up on the way in or out would show.
    ASSERT_EQ(SSSetPrintScale(Hss(), 55, 1, 3, 2), 0);
    int scale = 0, fit = 0, down = 0, across = 0;
    ASSERT_EQ(SSGetPrintScale(Hss(), &scale, &fit, &down, &across), 0);
    EXPECT_EQ(std::make_tuple(scale, fit, down, across), std::make_tuple(55, 1, 3, 2));
    EXPECT_EQ(Settings().GetScale(), 55);
    EXPECT_EQ(Settings().GetPagesDown(), 3);
    EXPECT_EQ(Settings().GetPagesAcross(), 2);
    EXPECT_NE(Settings().GetFlags() & kPrintFitToPages, 0);
    EXPECT_EQ(Settings().GetFlags() & kPrintOrientationUnset, 0);
    EXPECT_TRUE(Book().IsModified());

    // Without fitting the counts are kept as given, 0 included.
    ASSERT_EQ(SSSetPrintScale(Hss(), 400, 0, 0, 65535), 0);
    ASSERT_EQ(SSGetPrintScale(Hss(), &scale, &fit, &down, &across), 0);
    // 400 and 65535 are accepted here, and the refused values 401 and 65536 of the next test lie
    // one above them.
    EXPECT_EQ(std::make_tuple(scale, fit, down, across), std::make_tuple(400, 0, 0, 65535));
    EXPECT_EQ(Settings().GetFlags() & kPrintFitToPages, 0);

    EXPECT_EQ(SSGetPrintScale(Hss(), &scale, &fit, &down, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetPrintScale(Hss(), nullptr, &fit, &down, &across), SSErrorBadArgument);
    EXPECT_EQ(SSGetPrintScale(0, &scale, &fit, &down, &across), SSErrorBadHSS);
}

// Begins with settings that were set on purpose, so a refused call that fell back to defaults
// would differ from the snapshot.
TEST_F(PrintApiTest, ScaleOrPageCountOutOfRangeChangesNothing) {
    ASSERT_EQ(SSSetPrintScale(Hss(), 80, 1, 2, 2), 0);
    Book().ClearModified();
    const auto before = Snapshot(Settings());
    struct Refused {
        int scale, fit, down, across;
    };
    // A page count of 0 is refused only when fitting is on, and a fit of 5 counts as on. 65536
    // does not fit in 16 bits and would become 0 if it were cut down before the check. Negative
    // counts are refused with or without fitting.
    const Refused refused[] = {
        {9, 0, 1, 1},  {401, 0, 1, 1}, {-100, 0, 1, 1},   {10, 1, 1, 0},     {10, 1, 0, 1},
        {10, 5, 0, 0}, {10, 0, -1, 1}, {10, 0, 1, 65536}, {10, 1, 65536, 1}, {100, 0, INT32_MIN, 1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(::testing::Message() << r.scale << " " << r.fit << " " << r.down << " " << r.across);
        EXPECT_EQ(SSSetPrintScale(Hss(), r.scale, r.fit, r.down, r.across), SSErrorBadArgument);
        EXPECT_EQ(Snapshot(Settings()), before);
    }
    EXPECT_FALSE(Book().IsModified());
    EXPECT_EQ(SSSetPrintScale(0, 100, 0, 1, 1), SSErrorBadHSS);
}

//===-- Device mode ----------------------------------------------------------------===//

/// A moveable block of `blockSize` bytes (0: exactly what it declares) holding a
/// device mode that declares `declaredSize` and `driverExtra`.
HGLOBAL MakeDevMode(short orientation, WORD declaredSize = sizeof(DEVMODEA), WORD driverExtra = 8,
                    size_t blockSize = 0) {
    // With the default arguments the block holds one DEVMODEA and 8 driver bytes, exactly what the
    // header declares.
    if (blockSize == 0)
        blockSize = size_t{declaredSize} + driverExtra;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    DEVMODEA mode = {};
    mode.dmSize = declaredSize;
    mode.dmDriverExtra = driverExtra;
    mode.dmOrientation = orientation;
    mode.dmPaperSize = DMPAPER_A4;
    mode.dmCopies = 2;
    mode.dmPrintQuality = DMRES_HIGH;
    mode.dmYResolution = 300;
    // Copies no more than the block can hold. A block of 8 bytes gets only the start of the device
    // name, and none of the fields set above.
    std::memcpy(bytes, &mode, std::min(blockSize, sizeof mode));
    GlobalUnlock(block);
    // The caller owns the block until SSSetPrintDevMode accepts it.
    return block;
}

TEST_F(PrintApiTest, ADeviceModeIsTakenOverAndKeptByTheSheet) {
    HGLOBAL block = MakeDevMode(DMORIENT_LANDSCAPE);
    ASSERT_EQ(SSSetPrintDevMode(Hss(), block), 0);
    void* kept = nullptr;
    ASSERT_EQ(SSGetPrintDevMode(Hss(), &kept), 0);
    // The very handle comes back, so the sheet keeps the caller's block and not a copy.
    EXPECT_EQ(kept, block);
    EXPECT_TRUE(Settings().IsLandscape());
    EXPECT_EQ(Settings().GetPaperSize(), DMPAPER_A4);
    EXPECT_EQ(Settings().GetCopies(), 2);
    // DMRES_HIGH is a negative number, -4, and the settings keep it as an unsigned 16-bit value,
    // 65532. The cast brings the expected value into the same form.
    EXPECT_EQ(Settings().GetPrintQuality(), static_cast<uint16_t>(DMRES_HIGH));
    EXPECT_EQ(Settings().GetVerticalResolution(), 300);
    EXPECT_EQ(Settings().GetFlags() & kPrintOrientationUnset, 0);
    EXPECT_TRUE(Book().IsModified()) << "the orientation was set";
    int landscape = 0;
    ASSERT_EQ(SSGetPrintLandscape(Hss(), &landscape), 0);
    EXPECT_EQ(landscape, 1);

    // A second block replaces (and frees) the first; 0 frees the kept one.
    HGLOBAL second = MakeDevMode(DMORIENT_PORTRAIT);
    ASSERT_EQ(SSSetPrintDevMode(Hss(), second), 0);
    EXPECT_FALSE(Settings().IsLandscape());
    ASSERT_EQ(SSGetPrintDevMode(Hss(), &kept), 0);
    EXPECT_EQ(kept, second);
    ASSERT_EQ(SSSetPrintDevMode(Hss(), nullptr), 0);
    ASSERT_EQ(SSGetPrintDevMode(Hss(), &kept), 0);
    EXPECT_EQ(kept, nullptr);

    EXPECT_EQ(SSGetPrintDevMode(Hss(), nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetPrintDevMode(0, &kept), SSErrorBadHSS);
}

TEST_F(PrintApiTest, ADeviceModeBlockShorterThanItsFieldsIsRefusedAndStaysTheCallers) {
    // A device mode is installed first. Its handle is part of the snapshot, so a refused block
    // that replaced or dropped it would be noticed.
    HGLOBAL good = MakeDevMode(DMORIENT_PORTRAIT);
    ASSERT_EQ(SSSetPrintDevMode(Hss(), good), 0);
    Book().ClearModified();
    const auto before = Snapshot(Settings());
    const WORD full = sizeof(DEVMODEA);
    struct Bad {
        const char* name;
        WORD declaredSize;
        WORD driverExtra;
        size_t blockSize;
    };
    // Each block breaks one size rule. In the fourth, the header declares the full size plus 64
    // driver bytes while the block has room for 63, one byte short. In the last, the block is
    // large enough, but the declared size ends where dmYResolution begins.
    const Bad bad[] = {
        {"block shorter than the fixed part", full, 0, offsetof(DEVMODEA, dmYResolution)},
        {"block of a few bytes", full, 0, 8},
        {"declared size past the block", full, 0, full - 1},
        {"driver bytes past the block", full, 64, full + 63},
        {"declared size short of the fields read", offsetof(DEVMODEA, dmYResolution), 0, full},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Landscape differs from the portrait block in use, so fields taken from a refused block
        // would change the snapshot.
        HGLOBAL block = MakeDevMode(DMORIENT_LANDSCAPE, b.declaredSize, b.driverExtra, b.blockSize);
        EXPECT_EQ(SSSetPrintDevMode(Hss(), block), SSErrorBadArgument);
        EXPECT_EQ(Snapshot(Settings()), before);
        EXPECT_FALSE(Book().IsModified());
        // Still the caller's to free: the sheet neither kept nor freed it.
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
    // No view is named here, so the call is refused on its handle and the block stays with the
    // sheet that took it above.
    EXPECT_EQ(SSSetPrintDevMode(0, good), SSErrorBadHSS);
}

//===-- Print area and titles ----------------------------------------------------------===//

struct NameCase {
    const char* name;
    // The name under which the workbook must hold the reference. The test looks it up there after
    // setting it.
    const char* definedName;
    int (*get)(HSS, char*, int);
    int (*set)(HSS, const char*);
};

const NameCase kNameCases[] = {
    {"area", "Print_Area", SSGetPrintArea, SSSetPrintArea},
    {"titles", "Print_Titles", SSGetPrintTitles, SSSetPrintTitles},
};

TEST_F(PrintApiTest, PrintAreaAndTitlesAreTheWorkbooksNames) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        // Before anything is set the getter answers that nothing was found, and it still has to
        // replace this text with an empty string.
        char buffer[64] = "junk";
        EXPECT_EQ(c.get(Hss(), buffer, sizeof buffer), SSErrorNotFound);
        EXPECT_STREQ(buffer, "");

        ASSERT_EQ(c.set(Hss(), "$A$1:$C$4"), 0);
        EXPECT_NE(Book().FindName(c.definedName), nullptr);
        ASSERT_EQ(c.get(Hss(), buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "$A$1:$C$4");
        // The reference "$A$1:$C$4" needs nine characters and a terminator, so four bytes cannot
        // hold it.
        char small[4] = "xyz";
        EXPECT_EQ(c.get(Hss(), small, sizeof small), SSErrorBufTooShort);

        // The second corner is missing. The old reference has to survive, which means the new one
        // is parsed before the name is replaced.
        EXPECT_EQ(c.set(Hss(), "$A$1:"), SSErrorBadFormula);
        ASSERT_EQ(c.get(Hss(), buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "$A$1:$C$4") << "a refused reference keeps the old one";
        EXPECT_EQ(c.set(Hss(), nullptr), SSErrorBadArgument);
        EXPECT_EQ(c.set(0, "$A$1"), SSErrorBadHSS);
        EXPECT_EQ(c.get(0, buffer, sizeof buffer), SSErrorBadHSS);
    }
}

//===-- Printing, preview and drawing ------------------------------------------------===//

TEST_F(PrintApiTest, PrintingAndPreviewAnswerTheViewsCodes) {
    // No printer is set up here: printing reports it, and preview finds no room on a
    // page; a preview needs a window.
    EXPECT_EQ(SSFilePrint(Hss(), 0), SSErrorUnableToInitializePrinter);
    EXPECT_EQ(SSFilePrintEx(Hss(), 0, 1), SSErrorUnableToInitializePrinter);
    {
        // The preview opens (with nothing on its page) and closes without printing.
        DialogDriver driver("Print Preview", {[](HWND dialog) {
                                // The preview holds the thread until it is closed, so the driver
                                // is set up before the call and cancels it from inside.
                                PressButton(dialog, IDCANCEL);
                                return true;
                            }});
        EXPECT_EQ(SSFilePrintPreview(Hss()), SSErrorNone);
        // Shows that the preview really opened, since the step can finish only with the dialog in
        // hand.
        EXPECT_TRUE(driver.Finished());
    }
    // Starts at -1 so that the 0 below is known to be written by the call, even though it fails.
    int pages = -1;
    EXPECT_EQ(SSPrintPreviewEx(Hss(), nullptr, 0, 0, 100, 100, 1, &pages), SSErrorNoWindow);
    EXPECT_EQ(pages, 0);

    HDC dc = CreateCompatibleDC(nullptr);
    pages = -1;
    EXPECT_EQ(SSPrintPreviewDCEx(Hss(), dc, 0, &pages), SSErrorPrintMarginsDontFit);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(SSPrintPreviewDCEx(Hss(), nullptr, 1, &pages), SSErrorBadArgument);
    EXPECT_EQ(SSPrintPreviewDCEx(Hss(), dc, 1, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSPrintPreviewEx(Hss(), nullptr, 0, 0, 1, 1, 1, nullptr), SSErrorBadArgument);
    DeleteDC(dc);

    // The names are defined from the view's selection (A1 here).
    EXPECT_EQ(SSSetPrintAreaFromSelection(Hss()), 0);
    EXPECT_EQ(SSSetPrintTitlesFromSelection(Hss()), 0);

    EXPECT_EQ(SSFilePrint(0, 0), SSErrorBadHSS);
    EXPECT_EQ(SSFilePrintEx(0, 0, 0), SSErrorBadHSS);
    EXPECT_EQ(SSFilePrintPreview(0), SSErrorBadHSS);
    EXPECT_EQ(SSPrintPreviewEx(0, nullptr, 0, 0, 1, 1, 1, &pages), SSErrorBadHSS);
    EXPECT_EQ(SSPrintPreviewDCEx(0, nullptr, 1, &pages), SSErrorBadHSS);
    EXPECT_EQ(SSSetPrintAreaFromSelection(0), SSErrorBadHSS);
    EXPECT_EQ(SSSetPrintTitlesFromSelection(0), SSErrorBadHSS);
}

/// Tells when the idle pass deleted it.
class Parked : public CSSObject {
public:
    explicit Parked(bool& deleted) : m_deleted(deleted) {}
    ~Parked() override { m_deleted = true; }

private:
    // Refers to the test's own flag, which has to live until the idle pass has deleted this
    // object.
    bool& m_deleted;
};

TEST_F(PrintApiTest, PrintingAndPreviewRunTheIdlePassFirst) {
    HDC dc = CreateCompatibleDC(nullptr);
    const struct {
        const char* name;
        std::function<int()> render;
    } renderings[] = {
        {"print", [&] { return SSFilePrint(Hss(), 0); }},
        {"print the workbook", [&] { return SSFilePrintEx(Hss(), 0, 1); }},
        {"preview",
         [&] {
             // The driver lives inside this function, so it exists only while the preview that it
             // cancels is open.
             DialogDriver driver("Print Preview", {[](HWND dialog) {
                                     PressButton(dialog, IDCANCEL);
                                     return true;
                                 }});
             return SSFilePrintPreview(Hss());
         }},
        {"preview in a window",
         [&] {
             int pages = 0;
             return SSPrintPreviewEx(Hss(), nullptr, 0, 0, 10, 10, 1, &pages);
         }},
        {"preview into a device context",
         [&] {
             int pages = 0;
             return SSPrintPreviewDCEx(Hss(), dc, 1, &pages);
         }},
    };
    for (const auto& r : renderings) {
        SCOPED_TRACE(r.name);
        bool deleted = false;
        // Hands the object over to the idle pass, which deletes it. The flag then tells whether a
        // pass took place.
        DeferDelete(new Parked(deleted));
        // The code returned is ignored, as several of these calls fail for lack of a printer or
        // window. The pass must have run before they got that far.
        r.render();
        EXPECT_TRUE(deleted) << "the pass ran before rendering";
    }
    DeleteDC(dc);
    // Drawing into a caller's device context is no printing: it leaves the pass alone.
    bool deleted = false;
    DeferDelete(new Parked(deleted));
    SSDraw(Hss(), nullptr, 0, 0, 10, 10, 1, 1, nullptr, nullptr, 1, 1, 0, 0);
    EXPECT_FALSE(deleted);
    // The same object goes now, which proves that it was waiting and that drawing had merely left
    // it alone.
    SSUpdate();
    EXPECT_TRUE(deleted);
}

// Both calls fail, one at the printer and one on its null device context. Each way out has to give
// back any hold it took on the idle pass.
TEST_F(PrintApiTest, PrintingLeavesTheIdlePassFree) {
    ASSERT_EQ(SSFilePrint(Hss(), 0), SSErrorUnableToInitializePrinter);
    int pages = 0;
    ASSERT_EQ(SSPrintPreviewDCEx(Hss(), nullptr, 1, &pages), SSErrorBadArgument);
    EXPECT_EQ(SSIdleLock(), 0) << "every hold taken for rendering was dropped";
    // Gives back the hold that the check itself has just taken.
    SSIdleUnlock();
}

TEST_F(PrintApiTest, DrawRefusesCellsAndCountsOffTheSheet) {
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* name;
        int row, col, rows, cols, fixedRow, fixedCol, fixedRows, fixedCols;
        int32_t expected;
    };
    // What lies on the sheet is drawn (0); every refusal is the API's own check.
    const Case cases[] = {
        {"whole sheet", 1, 1, 16384, 256, 1, 1, 0, 0, SSErrorNone},
        {"last cell", 16384, 256, 1, 1, 16384, 256, 1, 1, SSErrorNone},
        {"row 0", 0, 1, 1, 1, 1, 1, 0, 0, SSErrorBadRC},
        {"column 257", 1, 257, 1, 1, 1, 1, 0, 0, SSErrorBadRC},
        {"fixed row 0", 1, 1, 1, 1, 0, 1, 0, 0, SSErrorBadRC},
        {"fixed column 257", 1, 1, 1, 1, 1, 257, 0, 0, SSErrorBadRC},
        {"rows past the last row", 2, 1, 16384, 1, 1, 1, 0, 0, SSErrorBadRC},
        {"columns past the last column", 1, 2, 1, 256, 1, 1, 0, 0, SSErrorBadRC},
        {"negative rows", 1, 1, -1, 1, 1, 1, 0, 0, SSErrorBadRC},
        {"negative columns", 1, 1, 1, -1, 1, 1, 0, 0, SSErrorBadRC},
        {"fixed rows past the last row", 1, 1, 1, 1, 16384, 1, 2, 0, SSErrorBadRC},
        {"fixed columns past the last column", 1, 1, 1, 1, 1, 256, 0, 2, SSErrorBadRC},
        {"negative fixed rows", 1, 1, 1, 1, 1, 1, -1, 0, SSErrorBadRC},
        {"huge row count", 1, 1, INT32_MAX, 1, 1, 1, 0, 0, SSErrorBadRC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SSDraw takes the counts by address, so each case passes its own copies and the table
        // stays constant.
        int rows = c.rows;
        int cols = c.cols;
        EXPECT_EQ(SSDraw(Hss(), dc, 0, 0, 100, 100, c.row, c.col, &rows, &cols, c.fixedRow, c.fixedCol,
                         c.fixedRows, c.fixedCols),
                  c.expected);
    }
    // Null counts stand for 0.
    EXPECT_EQ(SSDraw(Hss(), dc, 0, 0, 10, 10, 16384, 256, nullptr, nullptr, 1, 1, 0, 0), SSErrorNone);
    EXPECT_EQ(SSDraw(0, dc, 0, 0, 10, 10, 1, 1, nullptr, nullptr, 1, 1, 0, 0), SSErrorBadHSS);
    DeleteDC(dc);
}

} // namespace
