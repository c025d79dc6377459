// Views bound to windows and hosts, workbooks shared and exchanged between views, and
// workbooks read and written through the file entry points (real ones refuse until the
// readers exist; stand-ins here read and write what each test needs).
#include "api_test_support.h"

#include "api/file_api.h"
#include "fileio/workbook_files.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"
#include "support/thread_dialogs.h"

#include <algorithm>
#include <dlgs.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

/// The file code as the module installs it.
const WorkbookFileEntryPoints kRealFiles{ReadWorkbookFile, WriteWorkbookFile, ReadWorkbookMemory,
                                         WriteWorkbookMemory, WriteRangeToFile};

/// What the stand-in file code was asked and how it answers.
struct FakeFiles {
    static inline int calls = 0;
    static inline std::string path;
    static inline int32_t type = 0;
    // The byte count handed to the memory functions: the bytes to skip when reading, the room to
    // leave when writing. The file functions leave it alone.
    static inline uint32_t reserved = 0;
    static inline CSSSheet* sheet = nullptr;
    // Set by WriteRange alone and not cleared by Reset, so it means something only after a range
    // has been written in the same test.
    static inline CSSRange range;
    static inline std::string anchor;
    /// What the reader puts in the book before it answers `answer`: a number in A1 of
    /// each of `sheets` sheets.
    static inline int sheets = 1;
    // The number for the first sheet; later sheets count up from it. With `number` 50 and `sheets`
    // 2, A1 holds 50 on the first sheet and 51 on the second.
    static inline double number = 0;
    // Returned only after the work is done, so a non-zero code stands for file code that failed
    // late, with the book already altered.
    static inline int32_t answer = 0;
    static inline SIZE_T blockSize = 0;

    // The members are static and outlive a test, so the fixture resets them before each one. Tests
    // that loop call it again to start `calls` from 0 in each round.
    static void Reset(int32_t code) {
        calls = 0;
        path.clear();
        type = 0;
        reserved = 0;
        sheet = nullptr;
        anchor.clear();
        sheets = 1;
        number = 0;
        answer = code;
        blockSize = 0;
    }
    // Changes the book first and answers last. With a non-zero `answer` the caller therefore sees
    // a read that failed half way, not one that failed before touching anything. A failure of its
    // own returns its own code in place of `answer`.
    static int32_t Fill(CSSBook& book) {
        if (book.SetSheetCount(sheets) != 0)
            return SSErrorInvalidFile;
        // The sheets must exist before their cells are set, hence the count above. A refused cell
        // is reported as lack of memory, the outcome the allocation-failure test provokes on
        // purpose.
        for (int i = 0; i < sheets; ++i)
            if (book.GetSheet(i)->SetCellNumber(CellRef(0, 0), number + i) != 0)
                return SSErrorNoMemory;
        book.EnsureBuiltinTables();
        return answer;
    }
    // Sets the type before filling the book, even when the answer will be an error. That lets a
    // test see whether SSRead passes the type on after a failed read: its caller's 99 must
    // survive.
    static int32_t ReadFile(CSSBook* book, const char* file, int32_t& fileType) {
        ++calls;
        path = file;
        fileType = 4;
        return Fill(*book);
    }
    // Ignores the block's contents and records only how many bytes it was told to skip, so a test
    // may pass an uninitialised block.
    static int32_t ReadMemory(CSSBook* book, HGLOBAL, uint32_t skipped) {
        ++calls;
        reserved = skipped;
        return Fill(*book);
    }
    static int32_t WriteFile(CSSBook*, ModelView*, CSSSheet* shown, const char* file, int32_t fileType) {
        ++calls;
        path = file;
        type = fileType;
        sheet = shown;
        return answer;
    }
    /// A block of `blockSize` bytes, every one 0xCC.
    static int32_t WriteMemory(CSSBook*, ModelView*, HGLOBAL& block, uint32_t room) {
        // The fill value differs from zero so that a test can tell the bytes SSWriteToBlob clears
        // from those it leaves. The block goes to the caller, whatever the answer is.
        ++calls;
        reserved = room;
        block = GlobalAlloc(GMEM_MOVEABLE, blockSize);
        if (void* data = GlobalLock(block)) {
            std::memset(data, 0xCC, blockSize);
            GlobalUnlock(block);
        }
        return answer;
    }
    static int32_t WriteRange(CSSSheet* target, const CSSRange& written, const char* file, int32_t fileType,
                              const char* at) {
        ++calls;
        sheet = target;
        range = written;
        path = file;
        type = fileType;
        // A null anchor is recorded as a marker text, which keeps it distinct from an empty anchor
        // and avoids building a string from a null pointer.
        anchor = at ? at : "(null)";
        return answer;
    }
};

// The members are matched by position, so the order must stay that of kRealFiles: read file, write
// file, read memory, write memory, write range.
const WorkbookFileEntryPoints kFakeFiles{FakeFiles::ReadFile, FakeFiles::WriteFile, FakeFiles::ReadMemory,
                                         FakeFiles::WriteMemory, FakeFiles::WriteRange};

class FileApiTest : public ApiViewTest {
protected:
    // The entry points are shared by the whole process, so they are set here as well as in
    // TearDown; a test never depends on what the one before it installed.
    void SetUp() override {
        ApiViewTest::SetUp();
        FakeFiles::Reset(0);
        SetWorkbookFileEntryPoints(kRealFiles);
        m_booksBefore = OpenBookCount();
    }
    void TearDown() override {
        // The base teardown has to come first: the workbooks are counted only after it, when the
        // test's views should no longer hold any.
        ApiViewTest::TearDown();
        SetWorkbookFileEntryPoints(kRealFiles);
        EXPECT_EQ(OpenBookCount(), m_booksBefore) << "a workbook outlived its views";
    }

    // Walks the chain of open workbooks, which includes those that no view shows any more;
    // ExpectReferencesMatchViews cannot see these.
    static int OpenBookCount() {
        int count = 0;
        for (CSSBook* book = CSSBook::FirstOpenBook(); book; book = book->NextOpenBook())
            ++count;
        return count;
    }

    /// A view with a default workbook of `sheets` sheets, sheet i holding i + 1 in A1.
    HSS ViewWithSheets(int sheets) {
        const HSS handle = NewView();
        ApiView* view = nullptr;
        // This lookup is what gives the new view its workbook. A view straight from NewView has
        // none, as other tests check with BookOf, and the next line uses the workbook without
        // testing for null.
        EXPECT_EQ(SSViewFromHandle(handle, view), 0);
        EXPECT_EQ(view->GetBook()->SetSheetCount(sheets), 0);
        for (int i = 0; i < sheets; ++i)
            EXPECT_EQ(SSSetNumberSRC(handle, i + 1, 1, 1, i + 1.0), 0);
        return handle;
    }

    // Needs a live handle, since the result of ViewOf is used unchecked. The workbook itself may
    // be null, for a view that has none.
    static CSSBook* BookOf(HSS handle) { return ViewOf(handle)->GetBook(); }
    // Counts from 0, whereas the sheet numbers passed to the SS functions count from 1: a result
    // of 2 is sheet 3 there. A view without a sheet gives -1.
    static int ShownIndex(HSS handle) {
        const CSSSheet* sheet = ViewOf(handle)->GetSheet();
        return sheet ? sheet->GetIndex() : -1;
    }
    // Takes the sheet number from 1. The start value of -1 is a number no test here stores, so a
    // read that fails cannot pass for a cell's contents; a cleared cell reads as 0.
    static double NumberAt(HSS handle, int sheet) {
        double number = -1;
        EXPECT_EQ(SSGetNumberSRC(handle, sheet, 1, 1, &number), 0);
        return number;
    }

    /// Every live view's workbook holds exactly one reference for each view showing it.
    static void ExpectReferencesMatchViews(const std::vector<HSS>& views) {
        // Counts the listed views by workbook. Two views on one workbook must give a count of 2,
        // so every view that shows a listed workbook has to be in the list, or the comparison
        // below fails. Deleted handles and views without a workbook are skipped.
        std::map<CSSBook*, int> shown;
        for (HSS handle : views)
            if (CSSView* view = ViewOf(handle); view && view->GetBook())
                ++shown[view->GetBook()];
        for (const auto& [book, count] : shown) {
            EXPECT_TRUE(IsBookOpen(book));
            EXPECT_EQ(book->GetReferences(), count);
        }
    }

private:
    int m_booksBefore = 0;
};

// Writes the handle in decimal, the form SSAttach reads after the prefix.
std::string AttachText(HSS handle) {
    return "/HSS:" + std::to_string(handle);
}

/// A window for the views to bind, destroyed with the test.
struct TestWindow {
    // Registers the class each time it is called. The window lacks WS_VISIBLE, so it never appears
    // on screen. The result is null if creation fails, which each test checks before use.
    static HWND Make() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZtFileApiTestWindow";
        RegisterClassA(&windowClass); // a second registration fails harmlessly
        return CreateWindowExA(0, windowClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    }
    HWND hwnd = Make();
    // One test has the window destroyed earlier through WM_CLOSE; the call here then merely fails.
    ~TestWindow() { DestroyWindow(hwnd); }
};

using FileWindowApiTest = FileApiTest;

} // namespace

//===-- Handles ------------------------------------------------------------===//

TEST_F(FileApiTest, FunctionsWithoutAPrologueRefuseMadeUpAndStaleHandles) {
    // The deleted handle must be refused even after another view has been made, so the live view
    // is created after the deletion. The loop adds numbers never given out, among them the one
    // just past the newest handle.
    const HSS stale = NewView();
    ASSERT_EQ(SSDeleteView(stale, FALSE), 0);
    const HSS live = NewView();
    for (const HSS handle : {stale, HSS(0x7FFF0001), HSS(0xFFFFFFFF), live + 1}) {
        SCOPED_TRACE(handle);
        // Neither TRUE nor FALSE, so the check further down shows that the refused query wrote
        // nothing.
        BOOL flag = 7;
        EXPECT_EQ(SSSetWindow(handle, nullptr), SSErrorBadHSS);
        EXPECT_EQ(SSDetachView(handle), SSErrorBadHSS);
        EXPECT_EQ(SSSetWindowProcHook(handle, DefWindowProcA), SSErrorBadHSS);
        EXPECT_EQ(SSSetNotifySink(handle, nullptr), SSErrorBadHSS);
        EXPECT_EQ(SSSetNotifyEnabled(handle, 1025, TRUE), SSErrorBadHSS);
        EXPECT_EQ(SSGetNotifyEnabled(handle, 1025, &flag), SSErrorBadHSS);
        EXPECT_EQ(flag, 7);
        EXPECT_EQ(SSAttach(handle, "/HSS:1"), SSErrorBadHSS);
        EXPECT_EQ(SSInitTable(handle), SSErrorBadHSS);
        // Returns a message result, not an error code, so a bad handle gives 0 here where the
        // other functions give SSErrorBadHSS.
        EXPECT_EQ(SSDefWindowProc(handle, WM_CLOSE, 0, 0), 0);
        int type = 0;
        EXPECT_EQ(SSRead(handle, "x", &type), SSErrorBadHSS);
        EXPECT_EQ(SSReadFromBlob(handle, nullptr, 0), SSErrorBadHSS);
        // Functions taking two handles are tried with the bad one in either place. The live view
        // must come through untouched, which the check after the loop confirms.
        EXPECT_EQ(SSAttachToSS(handle, live), SSErrorBadHSS);
        EXPECT_EQ(SSAttachToSS(live, handle), SSErrorBadHSS);
        EXPECT_EQ(SSSwapTables(live, handle), SSErrorBadHSS);
        EXPECT_EQ(SSCopyAll(handle, live), SSErrorBadHSS);
    }
    EXPECT_EQ(BookOf(live), nullptr) << "no refused call made the live view a workbook";
}

TEST_F(FileApiTest, AttachTextsNameViewsOnlyThroughTheHandleTable) {
    const HSS source = ViewWithSheets(1);
    const HSS bookless = NewView();
    const HSS stale = NewView();
    ASSERT_EQ(SSDeleteView(stale, FALSE), 0);
    const HSS view = NewView();
    struct Case {
        std::string text;
        int32_t code;
    };
    const Case cases[] = {
        // A text that names no view names no workbook either: not found, like any
        // other text that names none.
        {"/HSS:" + std::to_string(stale), SSErrorNotFound},
        {"/HSS:305419896", SSErrorNotFound},  // 0x12345678, never given out
        {"/HSS:4294967295", SSErrorNotFound}, // fits 32 bits, names no view
        {"/HSS:4294967296", SSErrorNotFound}, // one past 32 bits
        {"/HSS:99999999999999999999", SSErrorNotFound},
        {"/HSS:", SSErrorNotFound},
        {"/HSS:-1", SSErrorNotFound},
        {"/HSS:+" + std::to_string(source), SSErrorNotFound},
        {"/HSS: " + std::to_string(source), SSErrorNotFound},
        {"/HSS:" + std::to_string(source) + " ", SSErrorNotFound},
        {"/HSS:" + std::to_string(source) + "x", SSErrorNotFound},
        {"/hss:" + std::to_string(source), SSErrorNotFound},
        {"/HSS:" + std::to_string(bookless), SSErrorNotFound},
        {"", SSErrorNotFound},
        {"Nothing by this name", SSErrorNotFound},
    };
    // The view starts without a workbook and must still have none after each refusal, so every
    // text is tried under the same conditions.
    for (const Case& c : cases) {
        EXPECT_EQ(SSAttach(view, c.text.c_str()), c.code) << c.text;
        EXPECT_EQ(BookOf(view), nullptr) << c.text;
    }
    // A null text is a bad argument, unlike the empty text in the table, which is a valid text
    // that finds nothing.
    EXPECT_EQ(SSAttach(view, nullptr), SSErrorBadArgument);
    EXPECT_EQ(BookOf(bookless), nullptr);

    // Leading zeros are accepted: for a handle of 5 the text would be "/HSS:005". Signs, blanks
    // and trailing characters are not, as the table shows.
    EXPECT_EQ(SSAttach(view, ("/HSS:00" + std::to_string(source)).c_str()), 0);
    EXPECT_EQ(BookOf(view), BookOf(source));
    // A workbook's own name wins over the prefix, whatever its case.
    const HSS named = ViewWithSheets(1);
    // The name differs from the attach text only in case. Attaching must find this workbook, so
    // names are searched before the text is read as a handle; the other way round, handle 1 would
    // decide the result.
    ASSERT_EQ(SSSetTableName(named, "/hss:1"), 0);
    EXPECT_EQ(SSAttach(view, "/HSS:1"), 0);
    EXPECT_EQ(BookOf(view), BookOf(named));
    ExpectReferencesMatchViews({source, view, named});
}

//===-- Attach, swap, copy -------------------------------------------------===//

TEST_F(FileApiTest, AttachingAViewToTheWorkbookItHoldsKeepsIt) {
    // The view holds the only reference. If attaching released the old workbook before taking the
    // new one, the count would go from 1 to 0 and the workbook would be freed while it was being
    // attached.
    const HSS view = ViewWithSheets(2);
    CSSBook* book = BookOf(view);
    ASSERT_EQ(SSSetTableName(view, "Kept"), 0);
    for (const std::string& text : {AttachText(view), std::string("Kept")}) {
        EXPECT_EQ(SSAttach(view, text.c_str()), 0) << text;
        ASSERT_EQ(BookOf(view), book) << text;
        EXPECT_EQ(book->GetReferences(), 1);
        EXPECT_EQ(NumberAt(view, 2), 2.0);
    }
}

TEST_F(FileApiTest, AttachShowsTheSameSheetIndexOrTheFirstSheet) {
    const HSS view = ViewWithSheets(3);
    ViewOf(view)->ActivateSheet(2);
    ASSERT_EQ(ShownIndex(view), 2);
    const HSS wide = ViewWithSheets(4);
    const HSS narrow = ViewWithSheets(2);
    ASSERT_EQ(SSSetTableName(narrow, "Narrow"), 0);

    // The view stands at index 2. The wide workbook has four sheets, so the index is kept; the
    // narrow one has two, so the view falls back to index 0.
    EXPECT_EQ(SSAttach(view, AttachText(wide).c_str()), 0);
    EXPECT_EQ(BookOf(view), BookOf(wide));
    EXPECT_EQ(ShownIndex(view), 2);
    EXPECT_EQ(SSAttach(view, AttachText(narrow).c_str()), 0);
    EXPECT_EQ(BookOf(view), BookOf(narrow));
    EXPECT_EQ(ShownIndex(view), 0) << "index 2 is beyond the other workbook's sheets";
    // Index 1 exists in both workbooks and is carried over to the wide one by handle. The attach
    // by name that follows could keep it too, so ending at 0 shows that a name leads to the first
    // sheet, not to the same index.
    ViewOf(view)->ActivateSheet(1);
    EXPECT_EQ(SSAttach(view, AttachText(wide).c_str()), 0);
    EXPECT_EQ(SSAttach(view, "Narrow"), 0);
    EXPECT_EQ(ShownIndex(view), 0) << "by name: the first sheet";
    ExpectReferencesMatchViews({view, wide, narrow});
}

TEST_F(FileApiTest, AttachToSSSharesTheSourcesWorkbookAtItsSheet) {
    const HSS source = ViewWithSheets(3);
    ViewOf(source)->ActivateSheet(1);
    const HSS view = ViewWithSheets(1);
    const HSS bookless = NewView();
    // A source without a workbook is an error here and the view keeps what it had. SSSwapTables
    // and SSCopyAll differ: they succeed and pass the lack of a workbook on.
    EXPECT_EQ(SSAttachToSS(view, bookless), SSErrorNoTable);
    EXPECT_NE(BookOf(view), nullptr);
    EXPECT_EQ(SSAttachToSS(view, source), 0);
    EXPECT_EQ(BookOf(view), BookOf(source));
    // The sheet comes from the source, which shows index 1; the view's own index was 0.
    EXPECT_EQ(ShownIndex(view), 1);
    EXPECT_EQ(SSAttachToSS(view, view), 0);
    EXPECT_EQ(BookOf(view), BookOf(source));
    ExpectReferencesMatchViews({source, view, bookless});
}

TEST_F(FileApiTest, SharingThroughAttachSwapAndDeleteInEveryOrderNeitherLeaksNorFreesEarly) {
    // AttachSecond puts the first view on the second's workbook, AttachFirst the reverse. Each
    // order deletes both views at some point, so by the end only the third view is left and any
    // reference too many keeps a workbook open past the test.
    enum Step { AttachSecond, AttachFirst, Swap, SwapBack, DeleteFirst, DeleteSecond, DetachFirst };
    const std::vector<std::vector<Step>> orders = {
        {AttachSecond, Swap, DeleteFirst, DeleteSecond},
        {AttachSecond, Swap, DeleteSecond, DeleteFirst},
        {Swap, AttachSecond, DeleteFirst, DeleteSecond},
        {Swap, AttachFirst, SwapBack, DeleteSecond, DeleteFirst},
        {AttachFirst, DeleteSecond, Swap, DeleteFirst},
        {AttachSecond, DetachFirst, Swap, DeleteSecond, DeleteFirst},
        {DetachFirst, Swap, SwapBack, AttachFirst, DeleteFirst, DeleteSecond},
        {DeleteFirst, Swap, DeleteSecond},
    };
    for (size_t order = 0; order < orders.size(); ++order) {
        SCOPED_TRACE(order);
        const HSS first = ViewWithSheets(2);
        const HSS second = ViewWithSheets(3);
        const HSS third = ViewWithSheets(1);
        // The views start on sheets other than the first, so a step that changes workbooks has to
        // deal with an index that may not exist in the new one: index 2 of the second is beyond
        // the first's two sheets.
        ViewOf(first)->ActivateSheet(1);
        ViewOf(second)->ActivateSheet(2);
        std::vector<HSS> live = {first, second, third};
        for (const Step step : orders[order]) {
            SCOPED_TRACE(static_cast<int>(step));
            const HSS other = step == DeleteFirst ? first : second;
            switch (step) {
            case AttachSecond: EXPECT_EQ(SSAttach(first, AttachText(second).c_str()), 0); break;
            case AttachFirst:
                // A view without a workbook cannot be attached to by handle. In the seventh order
                // the first view is detached, the two swaps pass its lack of a workbook to the
                // second view and back, and the attach is then refused.
                EXPECT_EQ(SSAttach(second, AttachText(first).c_str()), BookOf(first) ? 0 : SSErrorNotFound);
                break;
            case Swap:
            case SwapBack: {
                // Read before the swap, because afterwards the old owners can no longer be told. A
                // deleted view has to be caught here, since BookOf would use a null view.
                CSSBook* const firstBook = ViewOf(first) ? BookOf(first) : nullptr;
                CSSBook* const secondBook = ViewOf(second) ? BookOf(second) : nullptr;
                // Some orders swap after one of the views has been deleted. The call must then
                // fail without touching the survivor, which the reference check after the switch
                // verifies.
                const int32_t expected = ViewOf(first) && ViewOf(second) ? 0 : SSErrorBadHSS;
                ASSERT_EQ(SSSwapTables(first, second), expected);
                if (expected == 0) {
                    EXPECT_EQ(BookOf(first), secondBook);
                    EXPECT_EQ(BookOf(second), firstBook);
                }
                // Swapping a view with itself must change nothing; releasing the workbook first
                // would free it, as the third view holds its only reference.
                EXPECT_EQ(SSSwapTables(third, third), 0);
                break;
            }
            case DeleteFirst:
            case DeleteSecond:
                EXPECT_EQ(SSDeleteView(other, TRUE), 0);
                // The list has to follow the deletions, because the checks after each step use the
                // listed handles without testing whether the view still exists.
                std::erase(live, other);
                break;
            case DetachFirst:
                EXPECT_EQ(SSDetachView(first), 0);
                EXPECT_EQ(BookOf(first), nullptr);
                break;
            }
            ExpectReferencesMatchViews(live);
            for (HSS handle : live) {
                // A view may lack a workbook, but one that has a workbook must also show a sheet
                // of it.
                if (BookOf(handle)) {
                    EXPECT_NE(ViewOf(handle)->GetSheet(), nullptr);
                }
            }
        }
        EXPECT_EQ(SSDeleteView(third, FALSE), 0);
    }
}

TEST_F(FileApiTest, SwapGivesEachViewTheOthersWorkbookAtTheOthersSheet) {
    const HSS first = ViewWithSheets(2);
    const HSS second = ViewWithSheets(3);
    ViewOf(first)->ActivateSheet(1);
    ViewOf(second)->ActivateSheet(2);
    CSSBook* firstBook = BookOf(first);
    CSSBook* secondBook = BookOf(second);
    // The shown sheets travel with the workbooks: the first view goes from index 1 to 2, the
    // second from 2 to 1.
    EXPECT_EQ(SSSwapTables(first, second), 0);
    EXPECT_EQ(BookOf(first), secondBook);
    EXPECT_EQ(ShownIndex(first), 2);
    EXPECT_EQ(BookOf(second), firstBook);
    EXPECT_EQ(ShownIndex(second), 1);
    // A view without a workbook gives the other view none.
    const HSS bookless = NewView();
    // The first view holds the second's old workbook by now, so that is the one the new view
    // receives.
    EXPECT_EQ(SSSwapTables(bookless, first), 0);
    EXPECT_EQ(BookOf(bookless), secondBook);
    EXPECT_EQ(BookOf(first), nullptr);
    ExpectReferencesMatchViews({first, second, bookless});
}

TEST_F(FileApiTest, CopyAllCopiesTheSourcesWorkbook) {
    const HSS source = ViewWithSheets(3);
    const HSS destination = ViewWithSheets(1);
    CSSBook* destinationBook = BookOf(destination);
    // Copying a view onto itself must be a no-op; emptying the destination first would destroy the
    // source.
    EXPECT_EQ(SSCopyAll(destination, destination), 0);
    EXPECT_EQ(BookOf(destination), destinationBook);
    EXPECT_EQ(destinationBook->GetSheetCount(), 1);

    EXPECT_EQ(SSCopyAll(destination, source), 0);
    EXPECT_EQ(BookOf(destination), destinationBook) << "copied into its own workbook";
    EXPECT_EQ(NumberAt(destination, 3), 3.0);

    const HSS bookless = NewView();
    EXPECT_EQ(SSCopyAll(bookless, source), 0);
    ASSERT_NE(BookOf(bookless), nullptr);
    EXPECT_NE(BookOf(bookless), BookOf(source));
    EXPECT_EQ(NumberAt(bookless, 2), 2.0);

    // Sharing the source's workbook: the destination leaves it and gets a copy.
    ASSERT_EQ(SSAttach(bookless, AttachText(source).c_str()), 0);
    // Both views hold one workbook at this point, so copying in place would overwrite the source
    // with itself. The destination must end up with a workbook of its own and the source must stay
    // whole.
    EXPECT_EQ(SSCopyAll(bookless, source), 0);
    EXPECT_NE(BookOf(bookless), BookOf(source));
    EXPECT_EQ(NumberAt(bookless, 3), 3.0);

    // A source without a workbook leaves the destination without one.
    const HSS empty = NewView();
    // The destination gives up its workbook and succeeds, rather than keeping the old contents or
    // receiving an empty workbook.
    EXPECT_EQ(SSCopyAll(destination, empty), 0);
    EXPECT_EQ(BookOf(destination), nullptr);
    EXPECT_EQ(BookOf(empty), nullptr);
    ExpectReferencesMatchViews({source, destination, bookless, empty});
}

TEST_F(FileApiTest, ACopyThatRunsOutOfMemoryOnlyReleasesTheDestinationsReference) {
    // Four sheets with forty texts each give the copy plenty of allocations, so that it can fail
    // at many different depths.
    const HSS source = ViewWithSheets(4);
    for (int i = 1; i <= 4; ++i)
        for (int row = 1; row <= 40; ++row)
            ASSERT_EQ(SSSetTextSRC(source, i, row, 2, "some text to copy"), 0);
    int failures = 0;
    // Each round allows one more allocation than the last, so every point of failure is visited in
    // turn until a copy succeeds. The limit only keeps the loop finite.
    for (long allowed = 0; allowed < 2000; ++allowed) {
        SCOPED_TRACE(allowed);
        const HSS destination = ViewWithSheets(1);
        // A second view on the destination's workbook keeps it alive after the destination lets
        // go. Its count must then drop from 2 to exactly 1, which could not be examined if the
        // workbook had been freed.
        const HSS sharer = NewView();
        ASSERT_EQ(SSAttach(sharer, AttachText(destination).c_str()), 0);
        CSSBook* shared = BookOf(destination);
        int32_t code = 0;
        {
            // The failure covers the copy alone. Were it still active below, the checks and the
            // deletion of the views could run short of memory themselves.
            ScopedPoolFailure failure(allowed);
            code = SSCopyAll(destination, source);
        }
        if (code != 0) {
            ++failures;
            EXPECT_EQ(code, SSErrorNoMemory);
            EXPECT_EQ(BookOf(destination), nullptr);
            EXPECT_EQ(BookOf(sharer), shared) << "the sharing view keeps the workbook";
            EXPECT_EQ(shared->GetReferences(), 1);
            // The copy may have got as far as replacing the sheets; a sheet left is shown.
            if (shared->GetSheetCount() > 0) {
                EXPECT_NE(ViewOf(sharer)->GetSheet(), nullptr);
            }
        } else {
            EXPECT_EQ(NumberAt(destination, 4), 4.0);
        }
        ExpectReferencesMatchViews({source, destination, sharer});
        // Both views go in each round, so no state is carried into the next allowance.
        EXPECT_EQ(SSDeleteView(sharer, FALSE), 0);
        EXPECT_EQ(SSDeleteView(destination, FALSE), 0);
        if (code == 0)
            break;
    }
    // If the very first copy had succeeded, no failure would have been tested at all.
    EXPECT_GT(failures, 0);
}

//===-- The shown sheet and the selected tabs ------------------------------===//

// Commands act on every selected tab of a view, so after any change of its workbook
// or sheet the shown sheet must be one of them and no tab may name a sheet that is
// gone: otherwise writes land on a sheet the view does not show, or nowhere at all.
TEST_F(FileApiTest, AfterEveryChangeOfWorkbookWritesLandOnTheShownSheet) {
    // Each entry makes its own views and brings one of them to a new workbook or sheet by a
    // different route; the loop below then applies the same writes and checks to whichever view it
    // returns.
    struct Path {
        const char* what;
        std::function<HSS()> run; ///< the view to write through afterwards
    };
    const Path paths[] = {
        {"swap: sheet 3 of the other workbook, whose saved tabs name sheet 1",
         [&] {
             const HSS first = ViewWithSheets(2);
             const HSS second = ViewWithSheets(3);
             ViewOf(second)->ActivateSheet(2);
             EXPECT_EQ(SSSwapTables(first, second), 0);
             return first;
         }},
        {"attach by handle: the same sheet index of the other workbook",
         [&] {
             const HSS source = ViewWithSheets(4);
             const HSS view = ViewWithSheets(3);
             ViewOf(view)->ActivateSheet(2);
             EXPECT_EQ(SSAttach(view, AttachText(source).c_str()), 0);
             return view;
         }},
        {"copy of a workbook with fewer sheets: sheet 3 is gone",
         [&] {
             const HSS source = ViewWithSheets(1);
             const HSS destination = ViewWithSheets(3);
             ViewOf(destination)->ActivateSheet(2);
             EXPECT_EQ(SSCopyAll(destination, source), 0);
             return destination;
         }},
        {"reset of a workbook that another view shows at sheet 4",
         [&] {
             const HSS first = ViewWithSheets(4);
             const HSS second = NewView();
             EXPECT_EQ(SSAttach(second, AttachText(first).c_str()), 0);
             ViewOf(second)->ActivateSheet(3);
             EXPECT_EQ(SSInitTable(first), 0);
             return second;
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        const HSS handle = path.run();
        CSSBook* book = BookOf(handle);
        ASSERT_NE(book, nullptr);
        const int shown = ShownIndex(handle);
        ASSERT_GE(shown, 0);
        const int sheets = book->GetSheetCount();
        // Taken before the writes, since the views come with different contents. Only the shown
        // sheet may differ from these numbers afterwards.
        std::vector<double> before;
        for (int i = 1; i <= sheets; ++i)
            before.push_back(NumberAt(handle, i));

        EXPECT_EQ(SSSetTextRC(handle, 9, 9, "written"), 0);
        // The text is 299 characters long. With no selected sheet to act on, the command could do
        // nothing and still report success, so the error proves that it reached a sheet.
        EXPECT_EQ(SSSetTextRC(handle, 9, 10, std::string(299, 'x').c_str()), SSErrorStringTooLong)
            << "a refusal needs a sheet to refuse it";
        EXPECT_EQ(SSClearRange(handle, 1, 1, 1, 1, 3), 0);
        // For the first route the shown index is 2: sheet 3 must hold the text and an empty A1,
        // which reads as 0, while sheets 1 and 2 keep their numbers and have no text.
        for (int i = 0; i < sheets; ++i) {
            SCOPED_TRACE(i + 1);
            char text[16] = "?";
            EXPECT_EQ(SSGetTextSRC(handle, i + 1, 9, 9, text, sizeof text), 0);
            EXPECT_STREQ(text, i == shown ? "written" : "");
            EXPECT_EQ(NumberAt(handle, i + 1), i == shown ? 0.0 : before[size_t(i)]);
        }
    }
}

//===-- Resets and reads ---------------------------------------------------===//

TEST_F(FileApiTest, ResettingASharedWorkbookEndsEveryEditAndMovesViewsToSheetOne) {
    const HSS first = ViewWithSheets(4);
    const HSS second = NewView();
    ASSERT_EQ(SSAttach(second, AttachText(first).c_str()), 0);
    ViewOf(second)->ActivateSheet(3);
    // Both views' counts are noted, because the reset is called through one view and must end an
    // edit in the other too. Only a rise is checked later, not its size.
    const uint32_t firstEdits = ViewOf(first)->GetEntryGeneration();
    const uint32_t secondEdits = ViewOf(second)->GetEntryGeneration();
    EXPECT_EQ(SSInitTable(first), 0);
    ASSERT_EQ(BookOf(second), BookOf(first));
    EXPECT_EQ(BookOf(first)->GetSheetCount(), 1);
    EXPECT_EQ(ViewOf(second)->GetSheet(), BookOf(first)->GetSheet(0));
    EXPECT_GT(ViewOf(first)->GetEntryGeneration(), firstEdits);
    EXPECT_GT(ViewOf(second)->GetEntryGeneration(), secondEdits);
    ExpectReferencesMatchViews({first, second});
}

TEST_F(FileApiTest, AFailedReadLeavesEveryCellAsItWas) {
    const HSS first = ViewWithSheets(3);
    const HSS second = NewView();
    ASSERT_EQ(SSAttach(second, AttachText(first).c_str()), 0);
    ViewOf(second)->ActivateSheet(2);
    CSSBook* book = BookOf(first);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
    // The ASSERT macros return from the function they stand in, so this lambda must return
    // nothing, and a failure ends the lambda but not the test. They guard the workbook and the
    // sheet count before the cells are read.
    auto unchanged = [&] {
        ASSERT_EQ(BookOf(first), book);
        ASSERT_EQ(BookOf(second), book);
        ASSERT_EQ(book->GetSheetCount(), 3);
        EXPECT_EQ(ShownIndex(first), 0);
        EXPECT_EQ(ShownIndex(second), 2);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(NumberAt(first, i), double(i));
        EXPECT_EQ(book->GetReferences(), 2);
    };

    // The file code as it is: every read refused.
    int type = 99;
    EXPECT_EQ(SSRead(first, "Z:\\no\\such\\book.zt3", &type), SSErrorUnableToOpenFile);
    // The caller's type is written only by a read that succeeds; 99 is there to show any stray
    // write.
    EXPECT_EQ(type, 99);
    unchanged();
    EXPECT_EQ(SSReadFromBlob(second, block, 0), SSErrorInvalidFile);
    unchanged();

    // A damaged file: the reader gets some way, then gives up.
    SetWorkbookFileEntryPoints(kFakeFiles);
    FakeFiles::Reset(SSErrorInvalidFile);
    FakeFiles::sheets = 2;
    FakeFiles::number = 50;
    EXPECT_EQ(SSRead(first, "damaged.zt3", &type), SSErrorInvalidFile);
    EXPECT_EQ(FakeFiles::calls, 1);
    EXPECT_EQ(type, 99);
    unchanged();
    EXPECT_EQ(SSReadFromBlob(first, block, 8), SSErrorInvalidFile);
    EXPECT_EQ(FakeFiles::calls, 2);
    unchanged();

    // Nor does running out of memory on the way lose anything.
    FakeFiles::Reset(0);
    FakeFiles::sheets = 2;
    FakeFiles::number = 50;
    // The check passed along can hold only after a failed attempt, as a successful read leaves two
    // sheets instead of three. This covers shortages both in the reader and in the steps SSRead
    // takes around it.
    UntilAllocationsSuffice([&] { return SSRead(first, "good.zt3", &type) == 0; }, unchanged, 5000);
    EXPECT_EQ(NumberAt(first, 2), 51.0);
    GlobalFree(block);
}

TEST_F(FileApiTest, AReadReplacesTheContentsForEveryViewSharingTheWorkbook) {
    SetWorkbookFileEntryPoints(kFakeFiles);
    const HSS first = ViewWithSheets(4);
    ASSERT_EQ(SSSetTableName(first, "Shared"), 0);
    const HSS second = NewView();
    ASSERT_EQ(SSAttach(second, "Shared"), 0);
    ViewOf(second)->ActivateSheet(3);
    CSSBook* book = BookOf(first);
    // The read is made through the first view, yet both views' counts must rise, since an edit
    // open in either would refer to a sheet that has been replaced.
    const uint32_t secondEdits = ViewOf(second)->GetEntryGeneration();
    const uint32_t firstEdits = ViewOf(first)->GetEntryGeneration();
    FakeFiles::sheets = 2;
    FakeFiles::number = 10;
    int type = 0;
    EXPECT_EQ(SSRead(first, "book.xls", &type), 0);
    EXPECT_EQ(FakeFiles::path, "book.xls");
    EXPECT_EQ(type, 4);
    ASSERT_EQ(BookOf(first), book) << "the workbook itself stays, with its views";
    ASSERT_EQ(BookOf(second), book);
    EXPECT_EQ(book->GetReferences(), 2);
    EXPECT_EQ(book->GetSheetCount(), 2);
    EXPECT_EQ(NumberAt(second, 2), 11.0);
    EXPECT_EQ(ViewOf(second)->GetSheet(), book->GetSheet(0)) << "its sheet 4 is gone";
    EXPECT_EQ(ViewOf(first)->GetSheet(), book->GetSheet(0));
    EXPECT_GT(ViewOf(first)->GetEntryGeneration(), firstEdits);
    EXPECT_GT(ViewOf(second)->GetEntryGeneration(), secondEdits);
    // The name belongs to the workbook that stays and must outlive its contents; otherwise a later
    // attach by name would no longer find it.
    EXPECT_STREQ(book->GetTableNameText(), "Shared");
    EXPECT_FALSE(book->IsModified());

    // A view without a workbook gets one only from a read that succeeds.
    const HSS bookless = NewView();
    FakeFiles::answer = SSErrorInvalidFile;
    // A workbook created for the read must be dropped again on failure, so the view is as empty as
    // before.
    EXPECT_EQ(SSRead(bookless, "bad.xls", &type), SSErrorInvalidFile);
    EXPECT_EQ(BookOf(bookless), nullptr);
    FakeFiles::answer = 0;
    // The block's count word comes before the room.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 20);
    // The block has 20 bytes: 4 for the count word and the 16 to skip, so the room reaches exactly
    // to its end.
    EXPECT_EQ(SSReadFromBlob(bookless, block, 16), 0);
    EXPECT_EQ(FakeFiles::reserved, 16u);
    ASSERT_NE(BookOf(bookless), nullptr);
    EXPECT_EQ(NumberAt(bookless, 1), 10.0);
    GlobalFree(block);
    ExpectReferencesMatchViews({first, second, bookless});

    EXPECT_EQ(SSRead(first, nullptr, &type), SSErrorBadArgument);
    EXPECT_EQ(SSRead(first, "book.xls", nullptr), SSErrorBadArgument);
}

// The file code itself: what a view writes, another reads, showing the sheet that
// was active with that sheet among its selected ones; a blob the same.
TEST_F(FileApiTest, AReadShowsTheFilesActiveSheetInASheetGroupThatHoldsIt) {
    const HSS writer = ViewWithSheets(3);
    ViewOf(writer)->ActivateSheet(2);
    char folder[MAX_PATH];
    char path[MAX_PATH];
    // GetTempFileNameA with a zero number also creates the file, so the name is reserved from here
    // on and the file has to be deleted even if nothing is written to it.
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "ztr", 0, path), 0u);
    // Both file forms must carry the active sheet and the selection. The second round overwrites
    // the file of the first.
    for (const BOOL compressed : {FALSE, TRUE}) {
        ASSERT_EQ(SSSetCompressed(writer, compressed), 0);
        ASSERT_EQ(SSWrite(writer, path, 5), 0);
        // The reader shows the only sheet of its workbook, index 0. Showing index 2 after the read
        // can therefore come only from the file.
        const HSS reader = ViewWithSheets(1);
        int type = 0;
        ASSERT_EQ(SSRead(reader, path, &type), 0) << compressed;
        EXPECT_EQ(type, 5);
        ASSERT_EQ(BookOf(reader)->GetSheetCount(), 3);
        EXPECT_EQ(ShownIndex(reader), 2) << compressed;
        EXPECT_TRUE(ViewOf(reader)->GetWindowInfo().IsSheetSelected(2));
        EXPECT_EQ(NumberAt(reader, 3), 3.0);
    }
    DeleteFileA(path);
    void* block = nullptr;
    // The read must be given the same room, 4 bytes, as the write; the workbook's data starts
    // after it. The caller owns the block and frees it.
    ASSERT_EQ(SSWriteToBlob(writer, &block, 4), 0);
    const HSS fromBlob = NewView();
    ASSERT_EQ(SSReadFromBlob(fromBlob, block, 4), 0);
    EXPECT_EQ(ShownIndex(fromBlob), 2);
    EXPECT_EQ(NumberAt(fromBlob, 3), 3.0);
    GlobalFree(block);
}

//===-- Memory blocks ------------------------------------------------------===//

TEST_F(FileApiTest, ReservedBytesAreCheckedAgainstTheBlockAndZeroedWhenWritten) {
    SetWorkbookFileEntryPoints(kFakeFiles);
    const HSS view = ViewWithSheets(1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 32);
    // The system may round an allocation up, so the first size that is too large is worked out
    // from the real size, not from the 32 asked for.
    const SIZE_T size = GlobalSize(block);
    ASSERT_GE(size, 32u);
    EXPECT_EQ(SSReadFromBlob(view, block, static_cast<uint32_t>(size) + 1), SSErrorInvalidFile);
    // Counts with the top bit set are refused as bad arguments, a different error from a room that
    // merely exceeds the block.
    EXPECT_EQ(SSReadFromBlob(view, block, 0x80000000u), SSErrorBadArgument);
    EXPECT_EQ(SSReadFromBlob(view, block, 0xFFFFFFFFu), SSErrorBadArgument);
    EXPECT_EQ(SSReadFromBlob(view, nullptr, 0), SSErrorBadArgument);
    EXPECT_EQ(FakeFiles::calls, 0) << "no refused block reaches the reader";
    EXPECT_EQ(NumberAt(view, 1), 1.0);
    GlobalFree(block);

    // A recognisable value that is never used as an address. A refused write must leave the
    // caller's pointer exactly as it was.
    void* written = reinterpret_cast<void*>(1);
    EXPECT_EQ(SSWriteToBlob(view, &written, 0x80000000u), SSErrorBadArgument);
    EXPECT_EQ(SSWriteToBlob(view, nullptr, 0), SSErrorBadArgument);
    EXPECT_EQ(FakeFiles::calls, 0);
    EXPECT_EQ(written, reinterpret_cast<void*>(1));

    // The room follows the block's count word, which stays as the writer made it.
    FakeFiles::blockSize = 16;
    // The 16 bytes divide into 4 for the count word, 8 of room and 4 of data. Only bytes 4 to 11
    // may be cleared; the others must still hold the writer's fill.
    EXPECT_EQ(SSWriteToBlob(view, &written, 8), 0);
    EXPECT_EQ(FakeFiles::reserved, 8u);
    ASSERT_NE(written, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(written));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], i >= 4 && i < 12 ? 0 : 0xCC) << i;
    GlobalUnlock(written);
    GlobalFree(written);

    // A writer that left less room than asked did not write what was asked.
    FakeFiles::blockSize = 11;
    // The previous block has just been freed. Starting from null lets the check below show that no
    // block is handed out on failure: 11 bytes are one short of the 4 + 8 needed.
    written = nullptr;
    EXPECT_EQ(SSWriteToBlob(view, &written, 8), SSErrorUnableToWriteFile);
    EXPECT_EQ(written, nullptr);
    // The file code writes a native book after the room asked for.
    SetWorkbookFileEntryPoints(kRealFiles);
    ASSERT_EQ(SSWriteToBlob(view, &written, 8), 0);
    ASSERT_NE(written, nullptr);
    bytes = static_cast<const unsigned char*>(GlobalLock(written));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(bytes + 4, bytes + 12), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(std::vector<unsigned char>(bytes + 12, bytes + 17),
              (std::vector<unsigned char>{0x09, 0x00, 0x05, 0x05, 0x00}))
        << "the compact BOF of a new workbook";
    GlobalUnlock(written);
    GlobalFree(written);
}

//===-- Writing files, the compressed flag ---------------------------------===//

TEST_F(FileApiTest, WriteTakesOnlyTheWritableTypes) {
    SetWorkbookFileEntryPoints(kFakeFiles);
    const HSS view = ViewWithSheets(2);
    // Runs past both ends of the list of types, so the values just outside it are tried as well as
    // the gaps at 0, 7 and 8.
    for (int32_t type = -1; type <= 11; ++type) {
        FakeFiles::Reset(0);
        const bool writable = (type >= 1 && type <= 6) || type == 9 || type == 10;
        EXPECT_EQ(SSWrite(view, "out.file", type), writable ? 0 : SSErrorBadArgument) << type;
        EXPECT_EQ(FakeFiles::calls, writable ? 1 : 0) << type;
        if (writable) {
            EXPECT_EQ(FakeFiles::type, type);
            EXPECT_EQ(FakeFiles::sheet, ViewOf(view)->GetSheet());
        }
    }
    EXPECT_EQ(SSWrite(view, nullptr, 5), SSErrorBadArgument);
    FakeFiles::Reset(SSErrorUnableToWriteFile);
    // The writer's own error comes back to the caller unchanged.
    EXPECT_EQ(SSWrite(view, "out.file", 5), SSErrorUnableToWriteFile);
    SetWorkbookFileEntryPoints(kRealFiles);
    EXPECT_EQ(SSWrite(view, "out.file", 5), 0);
    EXPECT_TRUE(DeleteFileA("out.file"));
}

TEST_F(FileApiTest, WriteRangeChecksTheRangeThenTheSheetThenTheType) {
    SetWorkbookFileEntryPoints(kFakeFiles);
    const HSS view = ViewWithSheets(2);
    // Sheets, rows and columns count from 1. Several rows are wrong in more than one way, and the
    // code tells which check came first.
    struct Case {
        int32_t sheet, row1, col1, row2, col2, type;
        int32_t code;
    };
    // The first case has a row of 0, a sheet beyond the two there are and a type this call
    // refuses, yet gives SSErrorBadRC. Column 257 is one past the last. Sheet 0 does not mean the
    // shown sheet. Types 4 and 5, which SSWrite accepts, are refused for a range.
    const Case cases[] = {
        {3, 0, 1, 2, 2, 5, SSErrorBadRC},    // the range before the sheet and the type
        {0, 1, 1, 2, 257, 3, SSErrorBadRC},
        {3, 1, 1, 2, 2, 3, SSErrorBadArgument},
        {0, 1, 1, 2, 2, 3, SSErrorBadArgument},
        {2, 1, 1, 2, 2, 5, SSErrorBadArgument},
        {2, 1, 1, 2, 2, 4, SSErrorBadArgument},
        {2, 1, 1, 2, 2, 11, SSErrorBadArgument},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SSWriteRange(view, c.sheet, c.row1, c.col1, c.row2, c.col2, "r.txt", c.type, nullptr), c.code)
            << c.sheet << " " << c.type;
    EXPECT_EQ(SSWriteRange(view, 2, 1, 1, 2, 2, nullptr, 3, nullptr), SSErrorBadArgument);
    EXPECT_EQ(FakeFiles::calls, 0);
    for (const int32_t type : {3, 6, 9, 10}) {
        EXPECT_EQ(SSWriteRange(view, 2, 2, 3, 4, 5, "r.htm", type, "here"), 0);
        EXPECT_EQ(FakeFiles::type, type);
    }
    EXPECT_EQ(FakeFiles::sheet, BookOf(view)->GetSheet(1));
    // Rows and columns reach the writer counted from 0, so 2, 3, 4, 5 becomes 1, 2, 3, 4. The
    // sheet is converted likewise: 2 is index 1.
    EXPECT_EQ(FakeFiles::range, CSSRange(1, 2, 3, 4));
    EXPECT_EQ(FakeFiles::anchor, "here");
    // These coordinates stand for the whole sheet, which the writer receives as the full range of
    // 16384 rows by 256 columns.
    EXPECT_EQ(SSWriteRange(view, 1, -1, -1, 0, 0, "r.txt", 3, nullptr), 0);
    EXPECT_EQ(FakeFiles::range, CSSRange(0, 0, 16383, 255));
    EXPECT_EQ(FakeFiles::anchor, "(null)");
    SetWorkbookFileEntryPoints(kRealFiles);
    EXPECT_EQ(SSWriteRange(view, 1, 1, 1, 1, 1, "no\\such\\r.htm", 9, nullptr), SSErrorUnableToOpenFile);
}

TEST_F(FileApiTest, TextTypesWriteTheShownSheetOrTheRangeAndTheOtherTypesStillRefuse) {
    const HSS view = ViewWithSheets(2);
    ViewOf(view)->ActivateSheet(1);
    // Together with the 2 that ViewWithSheets puts in A1, the sheet now has a number in B1, a text
    // in A2 and nothing in B2. The percent format below is given to B1 alone, so 0.25 is displayed
    // as 25%.
    ASSERT_EQ(SSSetNumberRC(view, 1, 2, 0.25), 0);
    ASSERT_EQ(SSSetTextRC(view, 2, 1, "text"), 0);
    ASSERT_EQ(SSSetSelection(view, 1, 2, 1, 2), 0);
    ASSERT_EQ(SSSetNumberFormat(view, "0%"), 0);
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "zta", 0, path), 0u);
    // Opened in binary, so that the line ends are compared as the two characters they are in the
    // file.
    auto written = [&] {
        std::ifstream file(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    };
    // The expected texts show that an empty cell still takes its place: B2 gives the empty field
    // after the tab, or an empty line when only column B is written. The whole-sheet range stops
    // at the last cell in use, giving one line.
    struct Case {
        const char* what;
        std::function<int32_t()> write;
        const char* text;
    } const cases[] = {
        {"the shown sheet as displayed", [&] { return SSWrite(view, path, 3); }, "2\t25%\r\ntext\t\r\n"},
        {"the shown sheet's values", [&] { return SSWrite(view, path, 6); }, "2\t0.25\r\ntext\t\r\n"},
        {"a range as displayed", [&] { return SSWriteRange(view, 2, 1, 2, 2, 2, path, 3, nullptr); },
         "25%\r\n\r\n"},
        {"a range's values", [&] { return SSWriteRange(view, 2, 1, 2, 1, 2, path, 6, nullptr); }, "0.25\r\n"},
        {"another sheet's range", [&] { return SSWriteRange(view, 1, -1, -1, 0, 0, path, 6, nullptr); },
         "1\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.write(), 0) << c.what;
        EXPECT_EQ(written(), c.text) << c.what;
    }
    for (const int32_t type : {7, 8})
        EXPECT_EQ(SSWrite(view, path, type), SSErrorBadArgument) << type;
    // These types put the range at an anchor in an existing page. The file holds only the text
    // from the last case, so the anchor is not found and nothing may be written.
    for (const int32_t type : {9, 10})
        EXPECT_EQ(SSWriteRange(view, 2, 1, 1, 2, 2, path, type, "anchor"), SSErrorNotFound) << type;
    EXPECT_EQ(written(), "1\r\n") << "a refused type and a page without the anchor leave the file as it was";
    // The workbook types write the whole workbook.
    EXPECT_EQ(SSWrite(view, path, 5), 0);
    // The length is given explicitly because the expected bytes contain zeros, at which a plain
    // string literal would be cut short.
    EXPECT_EQ(written().substr(0, 5), std::string("\x09\x00\x05\x05\x00", 5));
    DeleteFileA(path);
}

TEST_F(FileApiTest, TheCompressedFlagMarksTheWorkbookOnlyWhenItChanges) {
    const HSS view = ViewWithSheets(1);
    CSSBook* book = BookOf(view);
    BOOL compressed = 7;
    EXPECT_EQ(SSGetCompressed(view, &compressed), 0);
    EXPECT_EQ(compressed, TRUE) << "new workbooks write compressed";
    EXPECT_EQ(SSGetCompressed(view, nullptr), SSErrorBadArgument);
    book->ClearModified();
    // Any non-zero value counts as TRUE, which the flag already is, so 5 is no change and must not
    // mark the workbook. Comparing the raw values would see one.
    EXPECT_EQ(SSSetCompressed(view, 5), 0);
    EXPECT_FALSE(book->IsModified());
    EXPECT_EQ(SSSetCompressed(view, FALSE), 0);
    EXPECT_TRUE(book->IsModified());
    EXPECT_EQ(SSGetCompressed(view, &compressed), 0);
    EXPECT_EQ(compressed, FALSE);
    EXPECT_EQ(book->GetFlags() & kBookCompressedFiles, 0);
}

//===-- Window, host and notifications -------------------------------------===//

namespace {

// Records what reaches the host and answers with a value that sets it apart from the 0 and
// MA_ACTIVATE otherwise expected, so a test can tell who answered.
struct HostProcedure {
    static inline std::vector<UINT> messages;
    static LRESULT CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) {
        messages.push_back(message);
        return 77;
    }
};

} // namespace

TEST_F(FileWindowApiTest, TheDefaultWindowProcedureLeavesTheLifetimeMessagesToTheHost) {
    TestWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    const HSS view = ViewWithSheets(1);
    // Before a window is bound, messages of different kinds all get 0, whether or not the view
    // would handle them.
    for (const UINT message : {UINT(WM_CLOSE), UINT(WM_CREATE), UINT(WM_PAINT), UINT(WM_USER + 7)})
        EXPECT_EQ(SSDefWindowProc(view, message, 0, 0), 0) << "no window: " << message;

    EXPECT_EQ(SSSetWindow(view, window.hwnd), 0);
    EXPECT_EQ(ViewOf(view)->GetSafeHwnd(), window.hwnd);
    // The list is static, and binding the window comes first, so only messages sent from here on
    // are compared.
    HostProcedure::messages.clear();
    EXPECT_EQ(SSSetWindowProcHook(view, HostProcedure::Proc), 0);
    EXPECT_EQ(SSDefWindowProc(view, WM_CLOSE, 0, 0), 77);
    EXPECT_EQ(SSDefWindowProc(view, WM_MOUSEACTIVATE, 0, 0), 77);
    // These two messages are answered without the host: they give 0 instead of its 77 and are
    // missing from the recorded list.
    EXPECT_EQ(SSDefWindowProc(view, WM_RENDERFORMAT, CF_TEXT, 0), 0);
    EXPECT_EQ(SSDefWindowProc(view, WM_QUERYNEWPALETTE, 0, 0), 0);
    EXPECT_EQ(HostProcedure::messages, (std::vector<UINT>{WM_CLOSE, WM_MOUSEACTIVATE}));
    // Without a host procedure the system's default answers (WM_MOUSEACTIVATE: activate).
    EXPECT_EQ(SSSetWindowProcHook(view, nullptr), 0);
    EXPECT_EQ(SSDefWindowProc(view, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
    EXPECT_EQ(SSSetWindow(view, nullptr), 0);
    EXPECT_EQ(ViewOf(view)->GetSafeHwnd(), nullptr);
    EXPECT_EQ(SSDefWindowProc(view, WM_CLOSE, 0, 0), 0);
}

namespace {

/// A host window procedure that is also the view's hook and hands every message to
/// SSDefWindowProc, as a host that subclasses the view's window would. The depth is
/// capped so that a fault shows as a count, not a stack overflow.
struct SelfHookingHost {
    static inline HSS view = 0;
    static inline int depth = 0;
    static inline int deepest = 0;
    static constexpr int kCap = 50;
    static LRESULT CALLBACK Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        // The answer at the cap is one the test never expects, so runaway calls fail the
        // comparison as well as the depth check.
        if (depth >= kCap)
            return -2;
        ++depth;
        // The deepest nesting is kept because `depth` is back at 0 by the time the test can look.
        deepest = std::max(deepest, depth);
        const LRESULT result = SSDefWindowProc(view, message, wParam, lParam);
        --depth;
        return result;
    }
};

} // namespace

TEST_F(FileWindowApiTest, AHostProcedureThatIsItsOwnHookGetsTheSystemDefaultTheSecondTime) {
    TestWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    // The procedure receives only what the system passes to a window procedure, so it finds its
    // view through this static member.
    SelfHookingHost::view = ViewWithSheets(1);
    ASSERT_EQ(SSSetWindow(SelfHookingHost::view, window.hwnd), 0);
    ASSERT_EQ(SSSetWindowProcHook(SelfHookingHost::view, SelfHookingHost::Proc), 0);
    struct Case {
        UINT message;
        LRESULT expected; // the system default's answer
    };
    // Twice: once the hook has returned, the next message goes to it again.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : {Case{WM_MOUSEACTIVATE, MA_ACTIVATE}, Case{WM_CREATE, 0}}) {
            SCOPED_TRACE(c.message);
            SelfHookingHost::deepest = 0;
            // SSDefWindowProc calls the hook, the hook calls SSDefWindowProc again, and that inner
            // call must go to the system default instead of the hook. Its answer then travels back
            // through both, leaving a depth of 1.
            EXPECT_EQ(SSDefWindowProc(SelfHookingHost::view, c.message, 0, 0), c.expected);
            EXPECT_EQ(SelfHookingHost::deepest, 1) << "the hook ran once, then the system default answered";
        }
    }
    // The system's default for WM_CLOSE destroys the window.
    SelfHookingHost::deepest = 0;
    EXPECT_EQ(SSDefWindowProc(SelfHookingHost::view, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(SelfHookingHost::deepest, 1);
    EXPECT_FALSE(IsWindow(window.hwnd));
    // The view still holds the handle of the destroyed window, so it is unbound before the test
    // ends.
    EXPECT_EQ(SSSetWindow(SelfHookingHost::view, nullptr), 0);
}

TEST_F(FileApiTest, NotificationEnablesTakeTheViewCodesOnly) {
    const HSS view = NewView();
    struct Case {
        int32_t code;
        int32_t result;
    };
    // The accepted codes run from 1024 to 1056. The cases take both ends, the values just outside
    // them, a negative one and one from the middle.
    for (const Case c : {Case{1023, SSErrorBadArgument}, Case{1057, SSErrorBadArgument},
                         Case{-1, SSErrorBadArgument}, Case{1024, 0}, Case{1056, 0}, Case{1031, 0}}) {
        BOOL flag = 7;
        EXPECT_EQ(SSSetNotifyEnabled(view, c.code, TRUE), c.result) << c.code;
        EXPECT_EQ(SSGetNotifyEnabled(view, c.code, &flag), c.result) << c.code;
        // An accepted code reads back what was just set; a refused one leaves the 7 alone.
        EXPECT_EQ(flag, c.result == 0 ? TRUE : 7) << c.code;
        if (c.result == 0) {
            EXPECT_EQ(SSSetNotifyEnabled(view, c.code, FALSE), 0);
            EXPECT_EQ(SSGetNotifyEnabled(view, c.code, &flag), 0);
            EXPECT_EQ(flag, FALSE);
        }
    }
    EXPECT_EQ(SSGetNotifyEnabled(view, 1024, nullptr), SSErrorBadArgument);
    EXPECT_EQ(BookOf(view), nullptr) << "the enables need no workbook";
}

TEST_F(FileApiTest, TheUpdateCallbackRunsAfterTheIdleRefreshAndTheSinkReceivesReports) {
    const HSS view = NewView();
    // Static because the callback is a plain function pointer, which a lambda can become only if
    // it captures nothing. The count is set by hand below, as a static keeps its value if the test
    // is repeated in one run.
    static int calls;
    static void* seen;
    calls = 0;
    int token = 0;
    EXPECT_EQ(SSSetUpdateCallback(
                  view,
                  [](void* data) {
                      ++calls;
                      seen = data;
                  },
                  &token),
              0);
    ASSERT_NE(BookOf(view), nullptr) << "the callback's prologue makes the workbook";
    SSUpdate();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(seen, &token);
    // A null callback switches the calls off, and the second update proves it. Without this the
    // view would keep a pointer to a local variable.
    EXPECT_EQ(SSSetUpdateCallback(view, nullptr, nullptr), 0);
    calls = 0;
    SSUpdate();
    EXPECT_EQ(calls, 0);

    // The sink lives on the stack of this test, and the view calls it through the pointer it is
    // given, so the pointer must be taken back before the test returns.
    struct Sink : BookNotify {
        int modified = 0;
        void Modified() override { ++modified; }
    } sink;
    EXPECT_EQ(SSSetNotifySink(view, &sink), 0);
    EXPECT_EQ(SSSetNotifyEnabled(view, kNotifyModified, TRUE), 0);
    EXPECT_EQ(SSSetNumber(view, 4), 0);
    EXPECT_EQ(sink.modified, 1);
    EXPECT_EQ(SSSetNotifySink(view, nullptr), 0);
    EXPECT_EQ(ViewOf(view)->GetNotifySink(), nullptr);
}

TEST_F(FileApiTest, SaveWindowInfoStoresTheSelectionInTheSheet) {
    const HSS view = ViewWithSheets(2);
    ViewOf(view)->ActivateSheet(1);
    // The active cell lies inside the selection, not at a corner, so the later comparison cannot
    // succeed by taking either end of the range.
    ASSERT_EQ(ViewOf(view)->SetSelection(CellRef(3, 2), CellRef(5, 4), CellRef(4, 3), TRUE), 0);
    EXPECT_EQ(SSSaveWindowInfo(view), 0);
    const CSSSheet* sheet = BookOf(view)->GetSheet(1);
    EXPECT_EQ(sheet->ViewSettings().selection.GetActiveCell(), CellRef(4, 3));
    EXPECT_EQ(BookOf(view)->GetWindowInfo().activeSheet, 1);
}

//===-- File dialogs -------------------------------------------------------===//

namespace {


/// The file-name box of a file dialog.
HWND FileNameBox(HWND dialog) {
    // The name is typed into an edit box in some forms of the dialog and into a combo box in
    // others. The result is null if the dialog has neither.
    HWND name = GetDlgItem(dialog, edt1);
    return name ? name : GetDlgItem(dialog, cmb13);
}

} // namespace

TEST_F(FileWindowApiTest, TheOpenDialogGivesThePathOrCancel) {
    // The old text must be gone after a cancel, so that a caller cannot mistake it for a chosen
    // path.
    char buffer[64] = "left over";
    std::string caption;
    {
        // The dialog call does not return until the dialog closes, so the driver has to be in
        // place before it. Finished then confirms that its step really ran.
        DialogDriver cancel("", {[&](HWND dialog) {
                                caption = WindowText(dialog);
                                PressButton(dialog, IDCANCEL);
                                return true;
                            }});
        EXPECT_EQ(SSOpenFileDlg("Open a workbook", nullptr, buffer, sizeof buffer), SSErrorCancel);
        EXPECT_TRUE(cancel.Finished());
    }
    EXPECT_EQ(caption, "Open a workbook");
    EXPECT_STREQ(buffer, "");

    // The dialog wants an existing file.
    const char* path = "C:\\windows\\win.ini";
    {
        DialogDriver choose("", {[&](HWND dialog) {
                                SetWindowTextA(FileNameBox(dialog), path);
                                PressButton(dialog, IDOK);
                                return true;
                            }});
        EXPECT_EQ(SSOpenFileDlg(nullptr, nullptr, buffer, sizeof buffer), 0);
        EXPECT_TRUE(choose.Finished());
    }
    EXPECT_STREQ(buffer, path);
    EXPECT_EQ(SSOpenFileDlg(nullptr, nullptr, nullptr, 10), SSErrorBadArgument);
}

TEST_F(FileWindowApiTest, TheSaveDialogsProposeTheWorkbooksNameOrTheBuffers) {
    const HSS view = ViewWithSheets(1);
    ASSERT_EQ(SSSetTableName(view, "Budget.zt3"), 0);
    // The plain function proposes the workbook's table name and ignores the buffer; the extended
    // one proposes what the buffer holds. Both leave the chosen path in the buffer.
    struct Case {
        bool extended;
        const char* proposed;
    };
    for (const Case c : {Case{false, "Budget.zt3"}, Case{true, "given.zt3"}}) {
        char buffer[64] = "given.zt3";
        std::string shown;
        int type = 9;
        // The step notes the proposed name before replacing it. It refers to locals of this round,
        // so the driver is created anew in each.
        DialogDriver driver("", {[&](HWND dialog) {
                                shown = WindowText(FileNameBox(dialog));
                                SetWindowTextA(FileNameBox(dialog), "Z:\\tmp\\chosen.htm");
                                PressButton(dialog, IDOK);
                                return true;
                            }});
        const int32_t code = c.extended ? SSSaveFileDlgEx(view, "Save", buffer, sizeof buffer, &type)
                                        : SSSaveFileDlg(view, "Save", buffer, sizeof buffer, &type);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(shown, c.proposed);
        EXPECT_STREQ(buffer, "Z:\\tmp\\chosen.htm");
        EXPECT_EQ(type, 9);
    }
    char small[4] = "";
    int type = 5;
    {
        DialogDriver cancel("", {[&](HWND dialog) {
                                PressButton(dialog, IDCANCEL);
                                return true;
                            }});
        EXPECT_EQ(SSSaveFileDlgEx(view, nullptr, small, sizeof small, &type), SSErrorCancel);
    }
    // A cancelled dialog leaves the caller's type as it was.
    EXPECT_EQ(type, 5);
    EXPECT_EQ(SSSaveFileDlgEx(view, nullptr, small, sizeof small, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSSaveFileDlg(view, nullptr, nullptr, 4, &type), SSErrorBadArgument);
}
