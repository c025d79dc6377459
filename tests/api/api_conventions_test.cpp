// The conventions every workbook API function shares: handles, prologues, number
// checks, text buffers, messages and the exception guard.
#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/css_window.h"
#include "inert_view_controls.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

/// A view that records what the prologues ask of it; its book is one the test gives.
class FakeView : public InertViewControls<ApiView> {
public:
    // Gives back the one reference AttachNewBook took. A view that never got a book has nothing to
    // release.
    ~FakeView() {
        if (m_ownBook)
            m_ownBook->Release(false);
    }
    CSSBook* GetBook() const override { return m_book; }
    CSSSheet* GetSheet() const override { return nullptr; }
    ModelView* GetModelView() override { return nullptr; }
    CellRef GetActiveCell() const override { return CellRef(0, 0); }
    BOOL ResetUpdateRegion(HWND) override { return FALSE; }
    // Records the call instead of opening a box, so a test can tell whether a message got as far
    // as the view and with which owner.
    void ShowErrorMessageOwnedBy(int32_t code, HWND owner) override {
        shownCode = code;
        shownOwner = owner;
    }
    int32_t TwipsToCell(int32_t, int32_t, uint16_t&, uint16_t&) override { return SSErrorInvalidRequest; }
    int32_t RangeToTwips(const CSSRange&, int32_t&, int32_t&, int32_t&, int32_t&, BOOL&) override {
        return SSErrorInvalidRequest;
    }
    void Destroy(BOOL) override {}
    // Stands in for the reset that gives a view its default book. The call is counted before
    // either failure switch is looked at, so failed attempts count too. Both failures leave before
    // AttachNewBook, which keeps the book null, and a book already attached is kept.
    int32_t AfterLoad(BOOL relayout) override {
        ++afterLoadCalls;
        lastRelayout = relayout;
        if (failAfterLoad)
            return SSErrorNoMemory;
        if (throwInAfterLoad)
            ThrowMemoryException();
        if (m_book == nullptr)
            AttachNewBook(1);
        return SSErrorNone;
    }
    // The answer is set by the test, and the count shows whether a prologue asked for the device
    // at all or gave up earlier.
    BOOL EnsureDeviceSetup() override {
        ++deviceSetupCalls;
        return deviceSetUp;
    }
    // The window and host side is not what the prologues use.
    CSSWindow& GetWindowObject() override { return m_window; }
    BOOL SetWindow(HWND) override { return FALSE; }
    void SaveWindowInfo() override {}
    void SetHostCallback(WNDPROC) override {}
    WNDPROC GetHostCallback() const override { return nullptr; }
    void SetNotifySink(BookNotify*) override {}
    int32_t SetNotifyEnable(UINT, BOOL) override { return SSErrorNone; }
    int32_t GetNotifyEnable(UINT, BOOL&) const override { return SSErrorNone; }
    void SetUpdateCallback(SSUpdateCallback, void*) override {}
    void RenderClipboardText(UINT) override {}
    BOOL OnQueryNewPalette(BOOL) override { return FALSE; }
    void OnPaletteChanged(HWND) override {}
    void CancelTracking() override {}
    // Answers as if the user had cancelled, so no dialog can open and hold up the run.
    INT_PTR DoModalDialog(CSSDialog&) override { return IDCANCEL; }

    // Takes the reference that the destructor releases. The view keeps track of one book only, so
    // this is for a view that has none yet; AfterLoad checks that before it calls.
    void AttachNewBook(int sheets) {
        m_ownBook = new CSSBook();
        m_ownBook->AddRef();
        m_ownBook->SetDefaults();
        m_ownBook->SetSheetCount(sheets);
        m_book = m_ownBook;
    }

    int afterLoadCalls = 0;
    // Neither TRUE nor FALSE, so a test that expects FALSE cannot pass just because AfterLoad was
    // never called.
    BOOL lastRelayout = -1;
    bool failAfterLoad = false;
    bool throwInAfterLoad = false;
    int deviceSetupCalls = 0;
    BOOL deviceSetUp = TRUE;
    // No message has this code, so finding it unchanged proves that nothing was shown.
    int32_t shownCode = -1;
    HWND shownOwner = nullptr;

private:
    // What GetBook answers. It points to the same book as m_ownBook, which is the pointer the
    // destructor releases through.
    CSSBook* m_book = nullptr;
    CSSBook* m_ownBook = nullptr;
    CSSWindow m_window;
};

/// A fake view registered in the process's handle table for the test's duration.
class RegisteredView {
public:
    // The view is declared before the handle, so it is fully built by the time its address goes
    // into the table.
    RegisteredView() : handle(ViewHandles().Register(&view)) {}
    // A destructor's body runs before the members are destroyed, so the handle is dead before the
    // view it names goes away.
    ~RegisteredView() { ViewHandles().Release(handle); }
    FakeView view;
    HSS handle;
};

} // namespace

//===-- Handles ------------------------------------------------------------===//

TEST(ViewHandleTable, LiveHandlesFindTheirViewAndNothingElseDoes) {
    ViewHandleTable table;
    FakeView first, second;
    const HSS a = table.Register(&first);
    const HSS b = table.Register(&second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(table.Find(a), &first);
    EXPECT_EQ(table.Find(b), &second);
    // The low 16 bits of a handle are its slot and the high 16 its generation. Either half alone
    // must find nothing, which also means that neither half of a live handle may be 0. The sum
    // uses 2 because the next slot may be the second view's, and the XOR keeps the slot but
    // changes the generation.
    for (HSS madeUp : {HSS{0}, a & 0xFFFF, a & 0xFFFF0000, a + 2, a ^ 0x10000, HSS{0xFFFFFFFF}}) {
        EXPECT_EQ(table.Find(madeUp), nullptr) << madeUp;
    }
    // A null view is refused with 0, the value no live handle has.
    EXPECT_EQ(table.Register(nullptr), 0u);
}

TEST(ViewHandleTable, AReleasedHandleStaysDeadWhenItsSlotIsReused) {
    ViewHandleTable table;
    FakeView first, second;
    const HSS old = table.Register(&first);
    EXPECT_TRUE(table.Release(old));
    // Only the first release of a handle succeeds; the second finds it dead already and must not
    // disturb the slot.
    EXPECT_FALSE(table.Release(old));
    EXPECT_EQ(table.Find(old), nullptr);
    const HSS reused = table.Register(&second);
    EXPECT_EQ(reused & 0xFFFF, old & 0xFFFF); // the same slot, a new generation
    EXPECT_NE(reused, old);
    EXPECT_EQ(table.Find(old), nullptr);
    EXPECT_EQ(table.Find(reused), &second);
    // The count is of live views: two were registered in all, but the first one has been released.
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST(ViewHandleTable, AFullTableRefusesAndRecovers) {
    ViewHandleTable table;
    FakeView view;
    HSS last = 0;
    // The same view is registered again and again. The table does not look for duplicates, so each
    // call takes up a slot of its own.
    for (size_t i = 0; i < ViewHandleTable::kMaxViews; ++i)
        last = table.Register(&view);
    EXPECT_NE(last, 0u);
    EXPECT_EQ(table.Register(&view), 0u);
    // One freed slot is enough for the next registration to succeed.
    table.Release(last);
    EXPECT_NE(table.Register(&view), 0u);
}

//===-- Prologues ----------------------------------------------------------===//

TEST(ApiPrologues, UnknownOrStaleHandlesGiveBadHssAndStoreNothing) {
    // The inner scope ends before the handle is used, and RegisteredView's destructor has released
    // it by then. It was once valid, unlike the other two handles in the loop.
    HSS stale;
    {
        RegisteredView gone;
        stale = gone.handle;
    }
    for (HSS handle : {HSS{0}, stale, HSS{0x12345678}}) {
        ApiView* view = nullptr;
        ApiView* other = nullptr;
        EXPECT_EQ(SSViewFromHandle(handle, view), SSErrorBadHSS);
        EXPECT_EQ(SSViewWithWindow(handle, view), SSErrorBadHSS);
        EXPECT_EQ(SSViewForRead(handle, view), SSErrorBadHSS);
        EXPECT_EQ(SSTwoViews(handle, handle, view, other), SSErrorBadHSS);
        // Checked after all four prologues have run, so a store by any one of them would show
        // here.
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(other, nullptr);
    }
}

TEST(ApiPrologues, ViewFromHandleMakesADefaultBookOnlyWhenThereIsNone) {
    RegisteredView registered;
    ApiView* view = nullptr;
    ASSERT_EQ(SSViewFromHandle(registered.handle, view), SSErrorNone);
    EXPECT_EQ(view, &registered.view);
    EXPECT_EQ(registered.view.afterLoadCalls, 1);
    EXPECT_EQ(registered.view.lastRelayout, TRUE);
    ASSERT_NE(registered.view.GetBook(), nullptr);
    // The first call found no book and had AfterLoad attach one. This call finds that book, so the
    // count must stay at 1.
    ASSERT_EQ(SSViewFromHandle(registered.handle, view), SSErrorNone);
    EXPECT_EQ(registered.view.afterLoadCalls, 1);
}

TEST(ApiPrologues, AFailedDefaultBookGivesNoMemoryWhetherReturnedOrThrown) {
    for (bool thrown : {false, true}) {
        RegisteredView registered;
        // Each pass sets exactly one switch: first AfterLoad returns the error, then it throws.
        // Callers must get the same code either way.
        registered.view.failAfterLoad = !thrown;
        registered.view.throwInAfterLoad = thrown;
        ApiView* view = nullptr;
        EXPECT_EQ(SSViewFromHandle(registered.handle, view), SSErrorNoMemory) << thrown;
        // The failed first attempt left the view without a book, so this prologue tries AfterLoad
        // again and fails in its turn.
        EXPECT_EQ(SSViewForRead(registered.handle, view), SSErrorNoMemory) << thrown;
        EXPECT_EQ(registered.view.GetBook(), nullptr);
    }
}

TEST(ApiPrologues, ViewWithWindowNeedsABookAndMetricsAndMakesNoBook) {
    RegisteredView registered;
    ApiView* view = nullptr;
    // The book is checked before the device: without one the answer is SSErrorNoTable and
    // EnsureDeviceSetup is not even asked, as the zero count below shows.
    EXPECT_EQ(SSViewWithWindow(registered.handle, view), SSErrorNoTable);
    EXPECT_EQ(registered.view.afterLoadCalls, 0);
    EXPECT_EQ(registered.view.deviceSetupCalls, 0);
    EXPECT_EQ(registered.view.GetBook(), nullptr);

    registered.view.AttachNewBook(1);
    // With a book in place, a failed device setup is now the only reason left to refuse.
    registered.view.deviceSetUp = FALSE;
    EXPECT_EQ(SSViewWithWindow(registered.handle, view), SSErrorNoWindow);
    registered.view.deviceSetUp = TRUE;
    EXPECT_EQ(SSViewWithWindow(registered.handle, view), SSErrorNone);
    EXPECT_EQ(view, &registered.view);
}

TEST(ApiPrologues, ViewForReadResetsWithoutLayoutAndTwoViewsMakesNoBook) {
    RegisteredView first, second;
    ApiView* view = nullptr;
    // Like SSViewFromHandle this makes a missing book, but it passes FALSE to AfterLoad, so a mere
    // read does not ask for a new layout.
    ASSERT_EQ(SSViewForRead(first.handle, view), SSErrorNone);
    EXPECT_EQ(first.view.lastRelayout, FALSE);
    ApiView* a = nullptr;
    ApiView* b = nullptr;
    ASSERT_EQ(SSTwoViews(first.handle, second.handle, a, b), SSErrorNone);
    EXPECT_EQ(a, &first.view);
    EXPECT_EQ(b, &second.view);
    // The second view still has no book although SSTwoViews succeeded, so its callers cannot count
    // on one being there.
    EXPECT_EQ(second.view.afterLoadCalls, 0);
}

//===-- Checks -------------------------------------------------------------===//

TEST(ApiChecks, SheetNumbersAreOneBasedWithinTheBook) {
    FakeView view;
    view.AttachNewBook(3);
    // A good number is converted in place to a 0-based one, so sheet 3 of 3 becomes 2. For a
    // refused number only the code is compared; what the variable then holds is not checked.
    struct {
        int32_t sheet;
        int32_t code;
        int32_t converted;
    } cases[] = {{1, 0, 0}, {3, 0, 2}, {0, 2, -1}, {4, 2, 3}, {-5, 2, -6}, {INT32_MIN, 2, INT32_MIN}};
    for (auto& c : cases) {
        int32_t sheet = c.sheet;
        EXPECT_EQ(SSCheckSheet(view, sheet), c.code) << c.sheet;
        if (c.code == 0) {
            EXPECT_EQ(sheet, c.converted) << c.sheet;
        }
    }
    EXPECT_EQ(SSToOneBased(2), 3);
}

TEST(ApiChecks, RowAndColumnLimits) {
    // Valid rows are 1 to 16384 and valid columns 1 to 256. The large values catch a check made
    // after narrowing to 16 bits: 65536 + 16384 would come out as 16384, the last valid row, and
    // -65535 as 1.
    struct {
        int32_t row, col, code;
    } cases[] = {{1, 1, 0},
                 {16384, 256, 0},
                 {0, 1, 7},
                 {1, 0, 7},
                 {16385, 1, 7},
                 {1, 257, 7},
                 {INT32_MIN, 1, 7},
                 {1, INT32_MIN, 7},
                 {INT32_MAX, 1, 7},
                 {1, INT32_MAX, 7},
                 // Would be row 1 (column 1) once cut to 16 bits.
                 {65537, 1, 7},
                 {1, 65537, 7},
                 {65536 + 16384, 256, 7},
                 {-65535, 1, 7}};
    for (auto& c : cases) {
        int32_t row = c.row, col = c.col;
        EXPECT_EQ(SSCheckRowCol(row, col), c.code) << c.row << "," << c.col;
        if (c.code == 0) {
            EXPECT_EQ(row, c.row - 1);
            EXPECT_EQ(col, c.col - 1);
        }
    }
}

TEST(ApiChecks, RangesConvertWithMinusOneMeaningAll) {
    // Only a first row or column of exactly -1 means all, and then the last one is overwritten:
    // rows -1 to 99999 become 0 to 16383. -2 is refused. Choosing all rows does not excuse a bad
    // column, nor all columns a bad row. The empty outputs of refused ranges are not compared.
    struct {
        int32_t r1, c1, r2, c2, code;
        int32_t out[4];
    } cases[] = {
        {1, 1, 16384, 256, 0, {0, 0, 16383, 255}},
        {-1, 2, 99999, 3, 0, {0, 1, 16383, 2}}, // all rows, whatever the last row says
        {5, -1, 6, -7, 0, {4, 0, 5, 255}},      // all columns
        {6, 1, 5, 1, 7, {}},                    // first row after the last
        {1, 3, 1, 2, 7, {}},                    // first column after the last
        {0, 1, 1, 1, 7, {}},
        {1, 1, 16385, 1, 7, {}},
        {1, 1, 1, 257, 7, {}},
        {-2, 1, 1, 1, 7, {}},
        {INT32_MIN, 1, 1, 1, 7, {}},
        {1, 1, INT32_MIN, 1, 7, {}},
        {65537, 1, 65537, 1, 7, {}}, // row 1 once cut to 16 bits
        {1, 65537, 1, 65537, 7, {}},
        {1, 1, 65537, 1, 7, {}},
        {-1, 1, 1, 65537, 7, {}},
        {1, -1, 65537, 1, 7, {}},
    };
    for (auto& c : cases) {
        int32_t r1 = c.r1, c1 = c.c1, r2 = c.r2, c2 = c.c2;
        EXPECT_EQ(SSCheckRange(r1, c1, r2, c2), c.code) << c.r1 << "," << c.c1 << ":" << c.r2 << "," << c.c2;
        if (c.code == 0) {
            EXPECT_EQ(r1, c.out[0]);
            EXPECT_EQ(c1, c.out[1]);
            EXPECT_EQ(r2, c.out[2]);
            EXPECT_EQ(c2, c.out[3]);
        }
    }
    // The last row of 0 would be out of range by itself; with -1 as the first it is ignored and
    // replaced.
    int32_t first = -1, last = 0;
    EXPECT_EQ(SSCheckRowRange(first, last), 0);
    EXPECT_EQ(last, 16383);
    // One past the last column, 256.
    first = 1, last = 257;
    EXPECT_EQ(SSCheckColRange(first, last), 7);
    first = -1, last = 5;
    EXPECT_EQ(SSCheckColRange(first, last), 0);
    EXPECT_EQ(last, 255);
}

//===-- Text ---------------------------------------------------------------===//

// A text that does not fit comes back cut but terminated, and 5 says it was cut.
TEST(ApiText, CopyTextToBufferCutsWithATerminator) {
    // The size counts the terminator: "abcd" needs 5 bytes, and in 4 it comes back as "abc" with
    // code 5. With no room even for the terminator, an empty text fails as well. A null text is
    // copied as an empty one.
    struct {
        const char* text;
        int32_t size;
        int32_t code;
        const char* copied; // null: the buffer is untouched
    } cases[] = {
        {"abcd", 0, 5, nullptr}, {"abcd", -1, 5, nullptr}, {"", 0, 5, nullptr},
        {"abcd", 1, 5, ""},      {"abcd", 4, 5, "abc"},    {"abcd", 5, 0, "abcd"},
        {"abcd", 6, 0, "abcd"},  {"", 1, 0, ""},           {nullptr, 1, 0, ""},
    };
    for (auto& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CopyTextToBuffer(buffer, c.text, c.size), c.code) << c.text << " in " << c.size;
        if (c.copied == nullptr) {
            EXPECT_EQ(buffer[0], 'x') << c.size;
        } else {
            EXPECT_STREQ(buffer, c.copied) << c.text << " in " << c.size;
            // The filler must survive from the given size onwards, since a host's buffer may end
            // there.
            for (int32_t past = c.size; past < 8; ++past)
                EXPECT_EQ(buffer[past], 'x') << "written past the size " << c.size;
        }
    }
    EXPECT_EQ(CopyTextToBuffer(nullptr, "a", 4), SSErrorBadArgument);
}

TEST(ApiText, EmptyTextBufferWritesOnlyIntoRoom) {
    // Two bytes, so that the call with size 1 can be seen to write its terminator and nothing
    // after it.
    char buffer[2] = {'x', 'x'};
    EmptyTextBuffer(buffer, 0);
    EmptyTextBuffer(buffer, -3);
    EmptyTextBuffer(nullptr, 5);
    EXPECT_EQ(buffer[0], 'x');
    EmptyTextBuffer(buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

// Under a double-byte code page a cut never keeps half a character: the host would
// show the lead byte with whatever follows in its own memory.
TEST(ApiText, CopyTextToBufferCutsDoubleByteTextAtACharacterBoundary) {
    // Runs before the skip, so a failed code page setup fails the test under every code page.
    ASSERT_NE(InitCodePage(nullptr, nullptr, FALSE), 0);
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese code page (the ja_JP run)";
    const char* text = "\x82\xa0\x82\xa2"; // two hiragana letters, two bytes each
    // The whole text needs 5 bytes. Size 4 leaves 3 for text, which would split the second letter,
    // so only the first is kept. Size 2 leaves 1, which cannot hold even one letter, so the result
    // is empty.
    struct {
        int32_t size, code;
        const char* copied;
    } cases[] = {{1, 5, ""}, {2, 5, ""}, {3, 5, "\x82\xa0"}, {4, 5, "\x82\xa0"}, {5, 0, text}};
    for (auto& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CopyTextToBuffer(buffer, text, c.size), c.code) << c.size;
        EXPECT_STREQ(buffer, c.copied) << c.size;
    }
}

TEST(ApiText, ArgumentTextsAreLimitedTo255Bytes) {
    const std::string fits(255, 'a');
    const std::string tooLong(256, 'a');
    // A null text passes the check. The second argument is the code to answer when the text is too
    // long, so each caller chooses its own error.
    EXPECT_EQ(CheckArgumentText(nullptr, SSErrorStringTooLong), 0);
    EXPECT_EQ(CheckArgumentText(fits.c_str(), SSErrorStringTooLong), 0);
    EXPECT_EQ(CheckArgumentText(tooLong.c_str(), SSErrorStringTooLong), SSErrorStringTooLong);
    EXPECT_EQ(CheckArgumentText(tooLong.c_str(), SSErrorBadArgument), SSErrorBadArgument);
}

//===-- Messages, version and limits ---------------------------------------===//

TEST(ApiMessages, ErrorNumberToText) {
    char buffer[256];
    // Code 1 is valid but has an empty text, while 51 and -1 are refused. A refused code still
    // empties the buffer, which is why it is filled with junk before each call.
    struct {
        int32_t code, result;
        const char* text;
    } cases[] = {
        {0, 0, "No error."},
        {1, 0, ""},
        {2, 0, "Invalid argument."},
        {8, 0, "Invalid HSS."},
        {30, 0, "Sheet with protection enabled\ncannot be modified by this command."},
        {50, 0, "The property or method is not available while running under safe mode."},
        {51, 2, ""},
        {-1, 2, ""},
    };
    for (auto& c : cases) {
        std::strcpy(buffer, "junk");
        EXPECT_EQ(SSErrorNumberToText(c.code, buffer, sizeof buffer), c.result) << c.code;
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
    // Starts at 2 because code 1 has no text. A newly added error code without a message fails
    // here.
    for (int32_t code = 2; code <= kSSMaxErrorCode; ++code) {
        ASSERT_EQ(SSErrorNumberToText(code, buffer, sizeof buffer), 0) << code;
        EXPECT_NE(buffer[0], '\0') << "code " << code << " has no message";
    }
    // The boundaries: no room, room for the terminator only, the text without its
    // terminator, the text with it.
    const std::string message = "Invalid argument.";
    const int32_t length = static_cast<int32_t>(message.size());
    struct {
        int32_t size, code;
        // The message is 17 bytes long: a size of 17 yields its first 16 characters and code 5,
        // and 18 yields all of it.
        std::string text;
    } bounds[] = {{1, 5, ""}, {length, 5, message.substr(0, message.size() - 1)}, {length + 1, 0, message}};
    for (auto& b : bounds) {
        std::strcpy(buffer, "junk");
        EXPECT_EQ(SSErrorNumberToText(2, buffer, b.size), b.code) << b.size;
        EXPECT_EQ(std::string(buffer), b.text) << b.size;
    }
    // Size 0 stands apart from the table because the buffer must then keep its old content instead
    // of getting a text.
    std::strcpy(buffer, "junk");
    EXPECT_EQ(SSErrorNumberToText(2, buffer, 0), SSErrorBufTooShort);
    EXPECT_STREQ(buffer, "junk");
}

TEST(ApiMessages, CodeFortyFiveHasItsOwnMessage) {
    char buffer[256];
    ASSERT_EQ(SSErrorNumberToText(SSErrorUnsupportedFeature, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "This feature is not supported by this version of Zentab.");
}

TEST(ApiMessages, ErrorMessageBoxChecksTheCodeThenTheHandle) {
    RegisteredView registered;
    // Not a real window. The fake view only records the owner, so the value is never used as one.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(SSErrorMessageBox(registered.handle, 51, owner), SSErrorBadArgument);
    EXPECT_EQ(SSErrorMessageBox(registered.handle, -1, owner), SSErrorBadArgument);
    // Both arguments are wrong here and the code's error wins; the next call has a valid code, so
    // the handle's error comes out.
    EXPECT_EQ(SSErrorMessageBox(0x12345678, 51, owner), SSErrorBadArgument);
    EXPECT_EQ(SSErrorMessageBox(0x12345678, 2, owner), SSErrorBadHSS);
    // None of the four refused calls may reach the view.
    EXPECT_EQ(registered.view.shownCode, -1);
    EXPECT_EQ(SSErrorMessageBox(registered.handle, 7, owner), 0);
    EXPECT_EQ(registered.view.shownCode, 7);
    EXPECT_EQ(registered.view.shownOwner, owner);
}

TEST(ApiMessages, VersionAndLimits) {
    EXPECT_EQ(SSVersion(), 0x0500);
    // The same bounds that the row and column checks above accept as their last valid numbers.
    EXPECT_EQ(SSMaxRows(), 16384);
    EXPECT_EQ(SSMaxCols(), 256);
}

//===-- The exception guard ------------------------------------------------===//

TEST(ApiGuard, NoExceptionLeavesAndEachBecomesItsCode) {
    // Without an exception the function's own result passes through unchanged.
    EXPECT_EQ(SSGuard([] { return 17; }), 17);
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    EXPECT_EQ(SSGuard([]() -> int32_t { ThrowMemoryException(); }), SSErrorNoMemory);
    EXPECT_EQ(SSGuard([]() -> int32_t { ThrowUserException(); }), SSErrorNoMemory);
    EXPECT_EQ(SSGuard([]() -> int32_t { throw std::bad_alloc(); }), SSErrorNoMemory);
    // A thrown type the guard has no special code for becomes the general error; the thrown number
    // itself is not passed on as a result.
    EXPECT_EQ(SSGuard([]() -> int32_t { throw 42; }), SSErrorGeneral);
}
