//===- tests/view/clipboard_test.cpp - Copies, pastes, drops and the edit commands -===//

#include "view_test_support.h"

#include "foundation/error_codes.h"
#include "foundation/module_state.h"
#include "model/sheet_objects.h"
#include "view/clipboard_data.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Casts to int16_t in one place, so that the tests can pass plain int rows and columns.
CellRef At(int row, int column) {
    return CellRef(int16_t(row), int16_t(column));
}

// Returns the whole block as GlobalSize reports it, with any NUL and any bytes behind it. Tests
// that compare text therefore cut the result with UpToNul. The block stays the caller's to free.
std::string BlockText(HGLOBAL block) {
    const char* text = static_cast<const char*>(::GlobalLock(block));
    std::string result(text, ::GlobalSize(block));
    ::GlobalUnlock(block);
    return result;
}

/// The clipboard's `format` through the OLE clipboard, as another program reads it;
/// "<none>" when it is not offered.
std::string ClipboardBytes(CLIPFORMAT format) {
    // OleGetClipboard hands out a reference, which the Release at the end gives back. The early
    // return has no object to release.
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || data == nullptr)
        return "<no clipboard>";
    FORMATETC request;
    FillFormatEtc(format, request);
    STGMEDIUM medium{};
    std::string result = "<none>";
    if (data->GetData(&request, &medium) == S_OK) {
        result = medium.hGlobal ? BlockText(medium.hGlobal) : "<null>";
        ::ReleaseStgMedium(&medium);
    }
    data->Release();
    return result;
}

/// Text as far as its first NUL.
std::string UpToNul(const std::string& bytes) {
    // Without a NUL, find returns npos and substr then keeps the whole string, so unterminated
    // blocks come through uncut.
    return bytes.substr(0, bytes.find('\0'));
}

/// A block of exactly the text's bytes and no NUL, cut down from a larger block of
/// "x" bytes so that what the heap keeps behind it is not a NUL either.
HGLOBAL BlockWithoutNul(const std::string& text) {
    // The filling only reaches behind the text when the text is shorter than these 512 bytes.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 512);
    std::memset(::GlobalLock(block), 'x', 512);
    ::GlobalUnlock(block);
    // A movable block may come back under another handle, so the result replaces `block` before it
    // is locked again.
    block = ::GlobalReAlloc(block, text.size(), GMEM_MOVEABLE);
    std::memcpy(::GlobalLock(block), text.data(), text.size());
    ::GlobalUnlock(block);
    return block;
}

/// Another program's data object: it offers what it is given, text in global memory
/// and a metafile picture.
class ForeignData final : public CSSDataObject {
public:
    // Owned by this object: the destructor frees it, so a test hands over its block and must not
    // free it itself.
    HGLOBAL text = nullptr;
    /// Text handed out in a block of its exact size, without a NUL.
    std::string rawText;
    // Its metafile stays the test's: the destructor leaves it alone, and GetData hands out copies.
    METAFILEPICT picture{};
    bool hasPicture = false;

    ~ForeignData() override {
        if (text)
            ::GlobalFree(text);
    }
    int FormatCount() override { return int(HasText()) + int(hasPicture); }
    // Text comes first when there is any. With text and a picture, index 0 is CF_TEXT and index 1
    // the picture; with a picture alone, index 0 is already CF_METAFILEPICT.
    CLIPFORMAT FormatAt(int index) override { return HasText() && index == 0 ? CF_TEXT : CF_METAFILEPICT; }
    bool HasText() const { return text != nullptr || !rawText.empty(); }
    // The caller receives its own copy and `text` stays with this object. Any other format, or a
    // missing `text`, still answers S_OK but with a null block, so a caller has to look at the
    // block as well as the result.
    HRESULT RenderFormat(CLIPFORMAT format, HGLOBAL* block) override {
        *block = format == CF_TEXT && text ? CopyHGlobal(text) : nullptr;
        return S_OK;
    }
    // Answers the two cases that need a special medium: `rawText`, which goes before `text`, and
    // the picture. Everything else is left to CSSDataObject.
    STDMETHODIMP GetData(FORMATETC* request, STGMEDIUM* medium) override {
        if (request->cfFormat == CF_TEXT && !rawText.empty()) {
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = BlockWithoutNul(rawText);
            // With no pUnkForRelease the receiver owns the block, and its ReleaseStgMedium frees
            // it.
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        if (request->cfFormat != CF_METAFILEPICT || !hasPicture)
            return CSSDataObject::GetData(request, medium);
        // ReleaseStgMedium deletes the medium's metafile: each medium gets a copy.
        METAFILEPICT handedOut = picture;
        // A picture without a metafile is still handed out, with a null hMF.
        // MetafileThatCannotBeCopiedMakesNothing relies on that.
        handedOut.hMF = picture.hMF ? ::CopyMetaFileA(picture.hMF, nullptr) : nullptr;
        // TYMED_MFPICT carries a global block that holds the METAFILEPICT, not the metafile handle
        // itself.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof handedOut);
        std::memcpy(::GlobalLock(block), &handedOut, sizeof handedOut);
        ::GlobalUnlock(block);
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
};

/// A metafile of one rectangle.
HMETAFILE SmallMetafile() {
    // A null file name keeps the metafile in memory. CloseMetaFile turns the device context into
    // the handle returned here, which the caller deletes with DeleteMetaFile.
    HDC dc = ::CreateMetaFileA(nullptr);
    ::Rectangle(dc, 0, 0, 100, 50);
    return ::CloseMetaFile(dc);
}

/// A picture kind for the tests: it takes the metafile it is given.
class TestPicture final : public GraphicObject {
public:
    explicit TestPicture(CSSSheet* sheet) : GraphicObject(sheet) {}
    // The picture owns the handle given to SetMetafile, so it goes with the object when the sheet
    // or the test deletes it.
    ~TestPicture() override {
        if (metafile.handle)
            ::DeleteMetaFile(metafile.handle);
    }
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new TestPicture(sheet); }
    int32_t GetType() const override { return kObjPicture; }
    // Stores the handle itself without copying it. The caller gives up ownership, and later tests
    // read `metafile` to see what the paste delivered.
    int32_t SetMetafile(const ObjectMetafile& picture) override {
        metafile = picture;
        return 0;
    }
    // Lends out the same handle, which still belongs to this object.
    int32_t GetMetafile(ObjectMetafile& picture) const override {
        picture = metafile;
        return 0;
    }
    ObjectMetafile metafile;
};

/// Two views of two books on visible windows, the OLE clipboard emptied around each
/// test.
class ClipboardTest : public ::testing::Test {
protected:
    // The views get their windows before Update, so that later calls that turn cells into points
    // and rectangles have a window to work with. `view` has a book of two sheets for the tests
    // that need a second one, `other` a book of one.
    void SetUp() override {
        // The OLE clipboard calls need OLE initialized on this thread; TearDown balances it with
        // OleUninitialize.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        EmptyClipboard();
        window = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 640, 400);
        otherWindow = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 640, 400);
        view = NewViewOf(NewReadyBook(2));
        other = NewViewOf(NewReadyBook(1));
        view->SetWindow(window);
        other->SetWindow(otherWindow);
        view->Update();
        other->Update();
    }
    // The order matters: the clipboard lets go of any copy while OLE still runs, then the views go
    // before the windows they were set on, and OLE is closed last. A test that deletes `view`
    // itself sets it to null, so that it isn't deleted twice.
    void TearDown() override {
        EmptyClipboard();
        CSSView::Delete(view);
        CSSView::Delete(other);
        ::DestroyWindow(window);
        ::DestroyWindow(otherWindow);
        ::OleUninitialize();
    }
    // Works in two rounds: OleSetClipboard with null withdraws a data object, and the plain Win32
    // calls then clear what was put there without OLE, as PutForeignText does. If the clipboard
    // can't be opened, the second round is skipped silently.
    static void EmptyClipboard() {
        ::OleSetClipboard(nullptr);
        ValidateOleClipboardOwner();
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }

    // A null `of` means `view`, and the helpers below pass their own default through to here.
    CSSSheet& Sheet(CSSView* of = nullptr, int index = 0) {
        return *(of ? of : view)->GetBook()->GetSheet(index);
    }
    // ASSERT in a helper returns from the helper alone, so after a failed entry the test is marked
    // as failed but runs on.
    void Enter(int row, int column, const char* text, CSSView* of = nullptr) {
        ASSERT_EQ(Sheet(of).EnterEntry(nullptr, At(row, column), text), 0) << text;
    }
    // The displayed result, so a formula cell gives its value: "20" where Formula gives "A3*10".
    std::string Text(int row, int column, CSSView* of = nullptr) {
        return Sheet(of).GetCellText(At(row, column), true);
    }
    // The formula comes without its equals sign, and a cell that holds a plain value gives an
    // empty string.
    std::string Formula(int row, int column, CSSView* of = nullptr) {
        return Sheet(of).GetFormulaText(At(row, column), false);
    }
    // The first corner is also passed as the active cell, which is where foreign text is pasted.
    void Select(CSSView* of, int row1, int column1, int row2, int column2) {
        ASSERT_EQ(of->SetSelection(At(row1, column1), At(row2, column2), At(row1, column1), TRUE), 0);
    }
    // Selects A1 and D4:E5. The tests use it for commands that refuse more than one range, and
    // ClearRemovesWhatItsTypeSaysOnEverySelectedRange counts on E5 lying inside.
    void SelectTwo(CSSView* of) {
        const CSSRange ranges[] = {CSSRange(0, 0, 0, 0), CSSRange(3, 3, 4, 4)};
        ASSERT_EQ(of->GetSelection().SetRanges(2, ranges), 0);
    }
    /// A foreign data object put on the clipboard as another program would.
    void PutForeignText(const char* text) {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        // The block has room for the closing NUL and must be movable, as the clipboard requires.
        // Once SetClipboardData has taken it the system owns it, so nothing here frees it.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::strcpy(static_cast<char*>(::GlobalLock(block)), text);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_TEXT, block);
        ::CloseClipboard();
    }
    // The middle of a cell in the view's window, well away from its borders, for use as a drag
    // position. It returns a value, so it can only EXPECT that the cell has a rectangle.
    POINT Inside(CSSView* of, int row, int column) {
        CSSRect rect;
        EXPECT_TRUE(
            of->GetCellRangeRect(CSSRange(int16_t(row), int16_t(column), int16_t(row), int16_t(column)),
                                 CSSView::kAllParts, rect));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    HWND window = nullptr;
    HWND otherWindow = nullptr;
    CSSView* view = nullptr;
    CSSView* other = nullptr;
};

//===-- What a copy offers -------------------------------------------------------===//

TEST_F(ClipboardTest, CopyOffersDisplayedTextTheLinkAndTheTickToOtherPrograms) {
    // B2 holds 1, C2 computes 2, B3 holds x and C3 stays empty. The text of B2:C3 is therefore
    // "1", tab, "2", then "x", tab and nothing: the empty last field keeps its tab, and each row
    // ends with CR LF.
    Enter(1, 1, "1");
    Enter(1, 2, "=B2*2");
    Enter(2, 1, "x");
    ASSERT_EQ(view->GetBook()->SetTableName("Loans", false), 0);
    Select(view, 1, 1, 2, 2);
    ASSERT_EQ(view->EditCopy(), 0);

    EXPECT_EQ(UpToNul(ClipboardBytes(CF_TEXT)), "1\t2\r\nx\t\r\n");
    const std::string link = ClipboardBytes(CLIPFORMAT(::RegisterClipboardFormatA("HBZTFILink")));
    EXPECT_EQ(link.size(), kLinkBlockSize);
    // The table name and the range each end with a NUL: 6 bytes for "Loans" and 10 for
    // "$B$2:$C$3". The length 16 must be given because the literal itself contains NULs.
    EXPECT_EQ(link.substr(0, 16), std::string("Loans\0$B$2:$C$3\0", 16));
    const std::string tick =
        ClipboardBytes(CLIPFORMAT(::RegisterClipboardFormatA("ZtInternalClipboardFormat")));
    ASSERT_EQ(tick.size(), 4u);
    DWORD stored = 0;
    std::memcpy(&stored, tick.data(), 4);
    // The four bytes are the tick count of the last copy, which ties the clipboard's contents to
    // that copy.
    EXPECT_EQ(stored, LastCopyTickCount());

    Select(view, 4, 0, 4, 0);
    ASSERT_EQ(view->EditCopy(), 0);
    // Offset 6 skips "Loans" and its NUL. A single cell is written as "$A$5", without a colon and
    // a second corner.
    EXPECT_EQ(UpToNul(ClipboardBytes(CLIPFORMAT(::RegisterClipboardFormatA("HBZTFILink"))).substr(6)),
              "$A$5");
}

TEST_F(ClipboardTest, LinkBlockHoldsATableNameLongerThanItsCustomarySize) {
    // The block has to grow with the name instead of cutting it. The range must then start right
    // behind the name's NUL, here at offset 2001.
    const std::string name(2000, 'n');
    ASSERT_EQ(view->GetBook()->SetTableName(name.c_str(), false), 0);
    Select(view, 0, 0, 0, 1);
    ASSERT_EQ(view->EditCopy(), 0);
    const std::string link = ClipboardBytes(CLIPFORMAT(::RegisterClipboardFormatA("HBZTFILink")));
    ASSERT_GE(link.size(), name.size() + 1 + 8);
    EXPECT_EQ(UpToNul(link), name);
    EXPECT_EQ(UpToNul(link.substr(name.size() + 1)), "$A$1:$B$1");
}

TEST_F(ClipboardTest, CopyOfSeveralRangesFailsAndLeavesTheClipboard) {
    Enter(0, 0, "kept");
    Select(view, 0, 0, 0, 0);
    ASSERT_EQ(view->EditCopy(), 0);
    SelectTwo(view);
    EXPECT_EQ(view->EditCopy(), SSErrorOnlyOneRange);
    EXPECT_EQ(view->EditCut(), SSErrorOnlyOneRange);
    // Read after both refused commands, so it shows that neither touches the clipboard before it
    // has checked the selection.
    EXPECT_EQ(UpToNul(ClipboardBytes(CF_TEXT)), "kept\r\n");
}

TEST_F(ClipboardTest, CopyOfObjectsOffersOnlyTheFormatsItRendered) {
    // The maker is shared by the whole process, so the one found here is put back at the end of
    // the test.
    const GraphicObjectMaker previous = InstalledGraphicObjectMaker();
    InstallGraphicObjectMaker(
        [](int32_t, CSSSheet* sheet) -> GraphicObject* { return new TestObject(sheet); });
    GraphicObject* object = nullptr;
    ASSERT_EQ(Sheet().AddObjectAt(view, kObjRectangle, object, 2.0f, 2.0f, 4.0f, 5.0f), 0);
    view->GetSelection().SelectObject(object);
    ZtDataObject* copy = nullptr;
    // CreateForCopy builds the data object without putting it on the clipboard, so the test can
    // look inside it. The reference it returns is released below.
    ASSERT_EQ(ZtDataObject::CreateForCopy(*view, copy), 0);
    EXPECT_TRUE(copy->HoldsObjects());
    FORMATETC text;
    FillFormatEtc(CF_TEXT, text);
    // A copied object has no cell text to offer, so the internal format is left as the single one.
    EXPECT_EQ(copy->QueryGetData(&text), DV_E_FORMATETC);
    EXPECT_EQ(copy->FormatCount(), 1);
    EXPECT_EQ(copy->FormatAt(0), CLIPFORMAT(::RegisterClipboardFormatA("ZtInternalClipboardFormat")));
    // The copy starts at the origin, whatever cell the object sat on.
    const GraphicObject* copied = copy->GetScratchBook()->GetSheet(0)->Objects().GetHead();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Anchor().firstRow, 0);
    EXPECT_EQ(copied->Anchor().firstCol, 0);
    copy->Release();

    // Pasted into the other book, the object comes with its size and is selected.
    view->GetSelection().SelectObject(object);
    ASSERT_EQ(view->EditCopy(), 0);
    EXPECT_TRUE(other->CanEditPaste());
    // Paste special works on cells, so it isn't offered for copied objects although the plain
    // paste is.
    EXPECT_FALSE(other->CanEditPasteSpecial());
    Select(other, 3, 3, 3, 3);
    ASSERT_EQ(other->EditPaste(FALSE), 0);
    ASSERT_EQ(Sheet(other).Objects().GetCount(), 1);
    EXPECT_EQ(other->GetSelection().CountObjects(), 1);
    // Sizes are compared as rectangles, because the pasted anchor names other cells than the
    // source's.
    const CSSRect source = view->ObjectAnchorToRect(object->Anchor());
    const CSSRect pasted = other->ObjectAnchorToRect(Sheet(other).Objects().GetHead()->Anchor());
    EXPECT_EQ(pasted.right - pasted.left, source.right - source.left);
    EXPECT_EQ(pasted.bottom - pasted.top, source.bottom - source.top);
    // Emptied before the maker is restored, so the copy on the clipboard is dropped while the
    // maker that served its objects is still installed.
    EmptyClipboard();
    InstallGraphicObjectMaker(previous);
}

//===-- Pasting this program's copies -------------------------------------------===//

TEST_F(ClipboardTest, PasteInsideTheProcessKeepsFormulasAndTilesTheSelection) {
    // B1 refers to its left neighbour, so each pasted copy shows by its formula whether it was
    // adjusted to the place where it landed.
    Enter(0, 0, "2");
    Enter(0, 1, "=A1*10");
    Select(view, 0, 0, 0, 1);
    ASSERT_EQ(view->EditCopy(), 0);
    // Into the other book: the formula comes along, relative to where it lands.
    Select(other, 2, 0, 3, 3);
    EXPECT_TRUE(other->CanEditPasteSpecial());
    ASSERT_EQ(other->EditPaste(FALSE), 0);
    // The copy is one row by two columns and the selection A3:D4 is two by four, so it is laid
    // down four times. B3 then reads A3 and D4 reads C4; C4 holds the copied 2, which makes D4
    // show 20.
    EXPECT_EQ(Formula(2, 1, other), "A3*10");
    EXPECT_EQ(Formula(3, 3, other), "C4*10");
    EXPECT_EQ(Text(3, 3, other), "20");
    // Values only, and paste special with formats only.
    Select(other, 6, 0, 6, 1);
    ASSERT_EQ(other->EditPaste(TRUE), 0);
    // A values paste brings the result 20 and leaves the formula behind.
    EXPECT_EQ(Formula(6, 1, other), "");
    EXPECT_EQ(Text(6, 1, other), "20");
    Select(other, 8, 0, 8, 1);
    ASSERT_EQ(other->EditPasteSpecial(ZtPasteFormats, 0), 0);
    // Formats alone put nothing into the cell.
    EXPECT_EQ(Text(8, 1, other), "");

    SelectTwo(other);
    EXPECT_FALSE(other->CanEditPaste());
    EXPECT_EQ(other->EditPaste(FALSE), SSErrorNothingToPaste);
    EXPECT_EQ(other->EditPasteSpecial(ZtPasteAll, 0), SSErrorNothingToPaste);
}

TEST_F(ClipboardTest, CutThenPasteMovesTheCellsAndASecondPasteCopies) {
    Enter(0, 0, "5");
    // D1 watches the cut cell from outside the cut range: its formula tells a move, which takes
    // references along, from a copy, which doesn't.
    Enter(0, 3, "=A1+1");
    Select(view, 0, 0, 0, 0);
    ASSERT_EQ(view->EditCut(), 0);
    // The source is emptied by the cut itself, before any paste.
    EXPECT_EQ(Text(0, 0), "");
    Select(view, 4, 1, 4, 1);
    ASSERT_EQ(view->EditPaste(FALSE), 0);
    EXPECT_EQ(Text(4, 1), "5");
    // The first paste moved A1 to B5, so D1 now follows it there. After the second paste, into B7,
    // D1 must still name B5.
    EXPECT_EQ(Formula(0, 3), "B5+1");
    Select(view, 6, 1, 6, 1);
    ASSERT_EQ(view->EditPaste(FALSE), 0);
    EXPECT_EQ(Text(6, 1), "5");
    EXPECT_EQ(Formula(0, 3), "B5+1");
}

TEST_F(ClipboardTest, CutIsRefusedOnLockedCells) {
    Enter(0, 0, "5");
    // No cell was unlocked, so turning protection on is enough to lock A1.
    Sheet().SetEnableProtection(true);
    Select(view, 0, 0, 0, 0);
    EXPECT_EQ(view->EditCut(), SSErrorLockedCellsCannotBeModified);
    EXPECT_EQ(Text(0, 0), "5");
}

TEST_F(ClipboardTest, CopyOutlivesItsSourceBookAndForgetsACutSheetThatWent) {
    // The cut's sheet is deleted, then its book's last view goes: the paste copies
    // from the copy's own cells and moves no references.
    CSSView* source = NewViewOf(NewReadyBook(2), 1);
    // This goes into the fixture's `view`, a different book from `source`, so a paste that
    // delivered "cut" instead of "7" would have read the wrong cells.
    Enter(0, 0, "cut", nullptr);
    ASSERT_EQ(source->GetBook()->GetSheet(1)->EnterEntry(nullptr, At(0, 0), "7"), 0);
    ASSERT_EQ(source->SetSelection(At(0, 0), At(0, 0), At(0, 0), TRUE), 0);
    ASSERT_EQ(source->EditCut(), 0);
    // The cut was made on the second sheet, which is on display; the view moves to the first sheet
    // before the second is deleted.
    source->ActivateSheet(0);
    ASSERT_EQ(source->GetBook()->DeleteSheets(1, 1), 0);
    CSSView::Delete(source);
    Select(other, 2, 2, 2, 2);
    ASSERT_EQ(other->EditPaste(FALSE), 0);
    EXPECT_EQ(Text(2, 2, other), "7");
}

//===-- Other programs' data ----------------------------------------------------===//

TEST_F(ClipboardTest, ForeignTextPastesAtTheActiveCellWhenOneRangeIsSelected) {
    PutForeignText("a\tb\r\nc\td\r\n");
    // The selection B3:D4 is wider than the text of two by two fields. The text is written once
    // from B3 without repeating, and the selection shrinks to the B3:C4 it filled.
    Select(view, 2, 1, 3, 3);
    ASSERT_TRUE(view->CanEditPaste());
    EXPECT_FALSE(view->CanEditPasteSpecial());
    ASSERT_EQ(view->EditPaste(FALSE), 0);
    EXPECT_EQ(Text(2, 1) + Text(2, 2) + Text(3, 1) + Text(3, 2), "abcd");
    const CSSRange selected = view->GetSelection().GetRanges()[0];
    EXPECT_EQ(selected, CSSRange(2, 1, 3, 2));

    SelectTwo(view);
    EXPECT_FALSE(view->CanEditPaste());
    EXPECT_EQ(view->EditPaste(FALSE), SSErrorNothingToPaste);

    PutForeignText("x\r\ny\r\n");
    // Two lines don't fit below the last row. The paste is refused as a whole, so even the line
    // that would fit isn't written.
    Select(view, kMaxRow, 0, kMaxRow, 0);
    EXPECT_EQ(view->EditPaste(FALSE), SSErrorPasteWouldOverflowSheet);
    EXPECT_EQ(Text(kMaxRow, 0), "");
}

TEST_F(ClipboardTest, ForeignTextWithoutANulIsReadOnlyToTheEndOfItsBlock) {
    // The test holds the object's first reference and gives it back at the end; pasting must leave
    // that one alone.
    auto* data = new ForeignData();
    data->rawText = "ab\tcd";
    EXPECT_EQ(PasteFromDataObject(*view, data, 0, 0, TRUE), 0);
    EXPECT_EQ(Text(0, 0), "ab");
    EXPECT_EQ(Text(0, 1), "cd");
    data->Release();
}

TEST_F(ClipboardTest, DataObjectWithNeitherTextNorPictureGivesOne) {
    // A fresh object has neither text nor a picture, so the paste must report an error and not
    // pass for an empty success.
    auto* data = new ForeignData();
    EXPECT_EQ(PasteFromDataObject(*view, data, 0, 0, FALSE), SSErrorGeneral);
    data->Release();
}

//===-- Pictures ----------------------------------------------------------------===//

TEST(MetafilePictureSizeTest, FollowsTheMappingModeAndKeepsLargeExtents) {
    struct Case {
        int32_t mode, x, y;
        LONG width, height;
    };
    // In the modes with a fixed unit, the extent is turned into inches and then into pixels: 2540
    // hundredths of a millimetre are one inch, so 96 pixels, and 1500 thousandths of an inch are
    // 144. MM_TEXT extents are pixels already. MM_ISOTROPIC uses the proportions alone: 300 by 100
    // becomes 96 by 32.
    const Case cases[] = {
        {MM_TEXT, 120, 30, 120, 30},
        {MM_HIMETRIC, 2540, 1270, 96, 48},
        {MM_LOMETRIC, 254, 127, 96, 48},
        {MM_HIENGLISH, 1000, 1500, 96, 144},
        {MM_LOENGLISH, 50, 25, 48, 24},
        {MM_TWIPS, 1440, 720, 96, 48},
        {MM_ANISOTROPIC, 2540, 5080, 96, 192},   // hundredths of a millimetre
        {MM_ANISOTROPIC, 0, 0, 96, 96},          // no extents: one inch square
        {MM_ISOTROPIC, 300, 100, 96, 32},        // wider: one inch wide
        {MM_ISOTROPIC, 100, 400, 24, 96},        // taller: one inch high
        {MM_ANISOTROPIC, 70000, 35000, 96, 48},  // beyond 16 bits, aspect kept
        {MM_HIMETRIC, 2540000, 1270, 32767, 48}, // clamped to what a rectangle holds
        {MM_TEXT, INT32_MAX, INT32_MIN, 32767, 0},
    };
    for (const Case& c : cases) {
        // Both resolutions are 96 pixels per inch. At that rate 2540000 in MM_HIMETRIC would give
        // 96000 pixels and is held at 32767, while a negative extent ends at 0. The 70000 by 35000
        // case keeps just its 2:1 shape, one inch wide.
        const SIZE size = MetafilePictureSize(c.mode, c.x, c.y, 96, 96);
        EXPECT_EQ(size.cx, c.width) << c.mode << " " << c.x << " x " << c.y;
        EXPECT_EQ(size.cy, c.height) << c.mode << " " << c.x << " x " << c.y;
    }
}

// Installs a maker that answers for pictures and gives null for any other type, so a paste that
// asked for another kind of object would get none.
class PictureTest : public ClipboardTest {
protected:
    void SetUp() override {
        ClipboardTest::SetUp();
        previous = InstalledGraphicObjectMaker();
        InstallGraphicObjectMaker([](int32_t type, CSSSheet* sheet) -> GraphicObject* {
            return type == kObjPicture ? new TestPicture(sheet) : nullptr;
        });
    }
    // The views and their pictures go first, while the maker that made them is still installed.
    void TearDown() override {
        ClipboardTest::TearDown();
        InstallGraphicObjectMaker(previous);
    }
    // The caller releases the returned object and keeps ownership of `metafile`, which it has to
    // delete itself.
    ForeignData* NewPicture(int32_t mode, int32_t x, int32_t y, HMETAFILE metafile) {
        auto* data = new ForeignData();
        data->hasPicture = true;
        data->picture = METAFILEPICT{mode, x, y, metafile};
        return data;
    }
    GraphicObjectMaker previous = nullptr;
};

TEST_F(PictureTest, ForeignMetafileBecomesASelectedPictureAtTheCell) {
    HMETAFILE metafile = SmallMetafile();
    ForeignData* data = NewPicture(MM_ANISOTROPIC, 70000, 35000, metafile);
    ASSERT_EQ(PasteFromDataObject(*view, data, 2, 1, FALSE), 0);
    ASSERT_EQ(Sheet().Objects().GetCount(), 1);
    auto* picture = static_cast<TestPicture*>(Sheet().Objects().GetHead());
    EXPECT_EQ(view->GetSelection().GetObjectAt(0), picture);
    EXPECT_NE(picture->metafile.handle, nullptr);
    // The picture holds a copy of its own, so the test can delete the original afterwards without
    // deleting a handle twice.
    EXPECT_NE(picture->metafile.handle, metafile);
    EXPECT_EQ(picture->metafile.mapMode, MM_ANISOTROPIC);
    // The 16-bit extents keep the picture's aspect.
    EXPECT_EQ(picture->metafile.extentX, 70000 / 3);
    EXPECT_EQ(picture->metafile.extentY, 35000 / 3);
    const int32_t perInch = view->GetPane().zoomedPerInchX;
    const CSSRect rect = view->ObjectAnchorToRect(picture->Anchor());
    const CSSRect cell = view->ObjectAnchorToRect(CSSObjectAnchor{2, 1, 2, 1});
    EXPECT_EQ(rect.left, cell.left);
    EXPECT_EQ(rect.top, cell.top);
    // Extents this large give one inch of width and, at 2:1, half an inch of height, measured at
    // the view's zoomed resolution.
    EXPECT_EQ(rect.right - rect.left, perInch);
    EXPECT_EQ(rect.bottom - rect.top, perInch / 2);
    data->Release();
    ::DeleteMetaFile(metafile);
}

TEST_F(PictureTest, MetafileThatCannotBeCopiedMakesNothing) {
    // The null metafile makes the copy fail inside GetData. The paste must notice this before it
    // leaves an empty picture on the sheet.
    ForeignData* data = NewPicture(MM_TEXT, 10, 10, nullptr);
    EXPECT_EQ(PasteFromDataObject(*view, data, 0, 0, FALSE), SSErrorNoMemory);
    EXPECT_EQ(Sheet().Objects().GetCount(), 0);
    data->Release();
}

//===-- Another process -----------------------------------------------------------===//

/// The peer program's output and exit code; it runs while this process pumps its
/// messages, as an owner of delayed clipboard data must.
std::string RunPeer(DWORD& exitCode) {
    // The handles are inheritable so that the peer can write to the pipe. The read end is then
    // taken out again, as the peer has no use for it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return "<no pipe>";
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // A writable array, because CreateProcess takes its command line through a non-const pointer.
    char command[MAX_PATH] = ZT_CLIPBOARD_PEER;
    const BOOL started =
        ::CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return "<not started>";
    }
    // The peer has 30 seconds. The wait runs in slices of at most 200 ms, so the deadline is also
    // checked when no messages arrive.
    const DWORD deadline = ::GetTickCount() + 30000;
    while (::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 200, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() < deadline) {
        MSG message;
        // The peer's requests for delayed data reach this thread as messages. Without this loop
        // the peer would wait for an answer while this process waits for the peer.
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
    }
    std::string output;
    char buffer[512];
    DWORD read = 0;
    // This process closed its own write end right after starting the peer, so ReadFile stops once
    // the peer has gone. Reading begins after the wait, so the peer's output has to fit into the
    // pipe's buffer.
    while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
        output.append(buffer, read);
    // A value that isn't success, in case the exit code can't be fetched.
    exitCode = ~0u;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(readEnd);
    // Drops the CR of each line end, so the expected text can be written with LF alone.
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    return output;
}

TEST_F(ClipboardTest, AnotherProcessReadsTheCopyAndLeavesItsText) {
    Enter(1, 1, "7");
    Enter(1, 2, "=B2*6");
    ASSERT_EQ(view->GetBook()->SetTableName("Book1", false), 0);
    Select(view, 1, 1, 1, 2);
    ASSERT_EQ(view->EditCopy(), 0);
    // RunPeer leaves this at 0 when it can't start the peer; the text it returns then makes the
    // comparison of the output fail.
    DWORD exitCode = 0;
    const std::string output = RunPeer(exitCode);
    EXPECT_EQ(exitCode, 0u);
    // B2 holds 7 and C2 computes 42. The peer's line shows the tab as a backslash and a t.
    EXPECT_EQ(output, "text:7\\t42|\nlink:Book1!$B$2:$C$2\n");

    // What it left is another program's: text first, pasted at the active cell.
    EXPECT_EQ(ZtDataObject::FromClipboard(), nullptr);
    Select(other, 3, 0, 3, 0);
    ASSERT_TRUE(other->CanEditPaste());
    EXPECT_FALSE(other->CanEditPasteSpecial());
    ASSERT_EQ(other->EditPaste(FALSE), 0);
    EXPECT_EQ(Text(3, 0, other) + "|" + Text(3, 1, other), "peer|42");
}

//===-- Drops -------------------------------------------------------------------===//

TEST_F(ClipboardTest, DropTargetTakesTextOnCellsAndRefusesTheHeadings) {
    ViewDropTarget* target = view->GetDropTarget();
    ASSERT_NE(target, nullptr);
    auto* data = new ForeignData();
    // The dropped text has no closing NUL, so the drop too must stop at the block's size. `data`
    // owns the block from here on.
    data->text = BlockWithoutNul("dropped");
    // With false the test keeps its own reference, released at the end. The object made for
    // `empty` below passes true and hands its single reference over.
    DataObjectRef ref(data, false);
    const POINT cell = Inside(view, 2, 2);
    // A drag without keys moves, and holding Ctrl makes it a copy.
    EXPECT_EQ(target->OnDragOver(window, ref, 0, cell), DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(target->OnDragOver(window, ref, MK_CONTROL, cell), DWORD(DROPEFFECT_COPY));
    // The cell's x with a y halfway down the column headings: inside the window, but on no cell.
    const POINT heading{cell.x, view->GetPane().Rows().GetHeadingEnd() / 2};
    EXPECT_EQ(target->OnDragOver(window, ref, 0, heading), DWORD(DROPEFFECT_NONE));
    // The drop checks the place itself and doesn't rely on an earlier OnDragOver having refused
    // it.
    EXPECT_FALSE(target->OnDrop(window, ref, DROPEFFECT_MOVE, heading));
    EXPECT_EQ(Text(0, 2), "");
    ASSERT_TRUE(target->OnDrop(window, ref, DROPEFFECT_MOVE, cell));
    EXPECT_EQ(Text(2, 2), "dropped");

    DataObjectRef empty(new ForeignData(), true);
    // Over the same cell that took the text, so the refusal comes from the data having nothing to
    // offer.
    EXPECT_EQ(target->OnDragOver(window, empty, 0, cell), DWORD(DROPEFFECT_NONE));
    data->Release();
}

TEST_F(ClipboardTest, DropNearTheEdgeScrollsOneLine) {
    ViewDropTarget* target = view->GetDropTarget();
    ASSERT_NE(target, nullptr);
    RECT client{};
    ::GetClientRect(window, &client);
    const int top = view->GetPane().Rows().GetFirst();
    const POINT middle = Inside(view, 3, 3);
    // Both calls return 0, so the first visible row tells whether anything was scrolled.
    EXPECT_EQ(target->OnDragScroll(window, 0, middle), 0u);
    EXPECT_EQ(view->GetPane().Rows().GetFirst(), top);
    // Two pixels above the window's lower edge counts as near it, and one call moves the view by
    // exactly one row.
    EXPECT_EQ(target->OnDragScroll(window, 0, POINT{middle.x, client.bottom - 2}), 0u);
    EXPECT_EQ(view->GetPane().Rows().GetFirst(), top + 1);
}

//===-- The host's data object ----------------------------------------------------===//

TEST_F(ClipboardTest, HostDataObjectRendersTheSelectionAndTakesTextAsHeadingsSay) {
    ViewDataObject* data = view->GetHostDataObject();
    ASSERT_NE(data, nullptr);
    data->AddRef(); // held past the view, as a host may hold it
    Enter(0, 0, "h");
    Enter(1, 0, "v");
    Select(view, 0, 0, 1, 0);
    HGLOBAL block = nullptr;
    ASSERT_EQ(data->RenderFormat(CF_TEXT, &block), S_OK);
    EXPECT_EQ(UpToNul(BlockText(block)), "h\r\nv\r\n");
    ::GlobalFree(block);
    SelectTwo(view);
    // Two ranges have no single block of text, so rendering is declined.
    EXPECT_EQ(data->RenderFormat(CF_TEXT, &block), E_NOTIMPL);

    const CLIPFORMAT extended = CLIPFORMAT(::RegisterClipboardFormatA("Pellmark Extended Text Format"));
    // Offers a text as a host would. TRUE passes the block on to the data object when SetData
    // succeeds, which is why nothing is freed here.
    auto give = [&](CLIPFORMAT format, const char* text) {
        FORMATETC request;
        FillFormatEtc(format, request);
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::strcpy(static_cast<char*>(::GlobalLock(medium.hGlobal)), text);
        ::GlobalUnlock(medium.hGlobal);
        return data->SetData(&request, &medium, TRUE);
    };
    EXPECT_EQ(give(CF_TEXT, "1"), S_OK);
    EXPECT_EQ(Text(0, 0), "1");
    // The extended format carries the heading, so it is refused until the view is told that data
    // comes with headings.
    EXPECT_EQ(give(extended, "2"), E_FAIL);
    view->GetWindowInfo().windowFlags |= kDataTransferHeadings;
    EXPECT_EQ(give(CF_TEXT, "3"), S_OK);
    // With headings on, plain text goes below the heading's row: 3 lands in A2, and A1 keeps the 1
    // from before.
    EXPECT_EQ(Text(0, 0) + Text(1, 0), "13");
    EXPECT_EQ(give(extended, "title"), S_OK);
    EXPECT_EQ(Text(0, 0), "title");

    // The reference taken above keeps the object alive without its view. It must answer E_FAIL
    // from then on and not reach for the deleted view.
    CSSView::Delete(view);
    view = nullptr;
    EXPECT_EQ(give(CF_TEXT, "4"), E_FAIL);
    data->Release();
}

TEST_F(ClipboardTest, HostTextFillsTheDataTransferRangeOfItsSheet) {
    ViewDataObject* data = view->GetHostDataObject();
    ASSERT_NE(data, nullptr);
    // As in the test before, the block goes to the data object with the call.
    auto give = [&](const char* text) {
        FORMATETC request;
        FillFormatEtc(CF_TEXT, request);
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::strcpy(static_cast<char*>(::GlobalLock(medium.hGlobal)), text);
        ::GlobalUnlock(medium.hGlobal);
        return data->SetData(&request, &medium, TRUE);
    };
    auto sheetText = [&](int sheet, int row, int column) -> std::string {
        return view->GetBook()->GetSheet(sheet)->GetCellText(At(row, column), true);
    };
    const struct {
        const char* what;
        bool headings;
        int firstRow; // where the text lands on the second sheet
    } cases[] = {
        {"without headings", false, 1},
        {"below the headings' row", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the text of the case before can't stand in for a missing
        // one.
        view->GetBook()->GetSheet(1)->ClearRange(0, 0, 10, 10, false, false, ZtClearAll, false);
        view->GetWindowInfo().dataTransferRange.Set(1, 1, 1, 1, 4, 2); // the second sheet's B2:C5
        if (c.headings)
            view->GetWindowInfo().windowFlags |= kDataTransferHeadings;
        else
            view->GetWindowInfo().windowFlags &= ~kDataTransferHeadings;
        ASSERT_EQ(give("a\tb\nc\td\n"), S_OK);
        // The range starts at B2. Without headings "ab" fills B2:C2 and "cd" the row below; with
        // headings the first row is left free and "ab" starts at B3.
        EXPECT_EQ(sheetText(1, c.firstRow, 1) + sheetText(1, c.firstRow, 2), "ab");
        EXPECT_EQ(sheetText(1, c.firstRow + 1, 1) + sheetText(1, c.firstRow + 1, 2), "cd");
        EXPECT_EQ(Text(0, 0) + Text(1, 1) + Text(2, 1), "") << "the first sheet is not the target";
    }
    // The book has two sheets, so index 5 must be refused rather than fall back to another sheet.
    view->GetWindowInfo().dataTransferRange.Set(5, 0, 0, 5, 0, 0); // a sheet the book lacks
    EXPECT_EQ(give("x"), E_FAIL);
}

/// A control as the host data object sees it: the outer object, answering the
/// control's stream interface and writing a fixed state.
class ControlStandIn final : public IZtControlStream {
public:
    std::string loaded;
    // Knows two interfaces, both answered with the same pointer, and adds the reference the caller
    // has to release.
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object =
            id == IID_IUnknown || id == IID_IZtControlStream ? static_cast<IZtControlStream*>(this) : nullptr;
        return *object ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Counts without deleting, because the object lives on the test's stack. The test can then
    // read the count to see that nothing was kept.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream) override { return stream->Write("state", 5, nullptr); }
    // Keeps just the bytes that were really read: five for "state", although the buffer holds
    // eight.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        char bytes[8] = {};
        ULONG read = 0;
        stream->Read(bytes, sizeof bytes, &read);
        loaded.assign(bytes, read);
        return S_OK;
    }
    // Starts with the test's own reference, so 1 means that nobody else holds the object.
    ULONG references = 1;
};

TEST_F(ClipboardTest, HostDataObjectCarriesTheAggregatingControlsStateInAStream) {
    ViewDataObject* data = view->GetHostDataObject();
    ASSERT_NE(data, nullptr);
    const CLIPFORMAT propertySet =
        CLIPFORMAT(::RegisterClipboardFormatA("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    EXPECT_EQ(data->PropertySetFormat(), propertySet);
    IStream* stream = nullptr;
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    FORMATETC request;
    FillFormatEtc(propertySet, request);
    request.tymed = TYMED_ISTREAM;
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    // Without an outer control there is no state to write, so the format itself counts as unknown.
    // Once a control is set, a wrong request fails with E_FAIL instead.
    EXPECT_EQ(data->GetDataHere(&request, &medium), DV_E_FORMATETC) << "no control aggregates it";

    ControlStandIn control;
    data->SetOuter(&control);
    ASSERT_EQ(data->GetDataHere(&request, &medium), S_OK);
    // Saving left the stream behind the five bytes it wrote. Without going back to the start, Load
    // would read nothing.
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    // FALSE leaves the stream with the test, which uses it again below and releases it at the end.
    ASSERT_EQ(data->SetData(&request, &medium, FALSE), S_OK);
    EXPECT_EQ(control.loaded, "state");
    EXPECT_EQ(control.references, 1u) << "every reference taken was given back";

    const struct {
        const char* what;
        CLIPFORMAT format;
        DWORD medium;
    } refused[] = {
        {"another format", CF_TEXT, TYMED_ISTREAM},
        {"another medium", propertySet, TYMED_HGLOBAL},
        {"a medium among others", propertySet, TYMED_ISTREAM | TYMED_HGLOBAL},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        FORMATETC other = request;
        other.cfFormat = r.format;
        // The request keeps asking for TYMED_ISTREAM, so in the last two cases the refusal rests
        // on the medium given. It must be a stream and nothing else, even where the stream's bit
        // is set among others.
        STGMEDIUM wrong = medium;
        wrong.tymed = r.medium;
        EXPECT_EQ(data->GetDataHere(&other, &wrong), E_FAIL);
    }
    // The control is taken away before the view goes, so the object's end can't lead back to it.
    data->SetOuter(nullptr);
    CSSView::Delete(view); // the view lets go of its data object
    view = nullptr;
    EXPECT_EQ(control.references, 1u);
    stream->Release();
}

//===-- The copy's drop source --------------------------------------------------===//

TEST_F(ClipboardTest, ADragThatComesBackOverTheViewIsCancelled) {
    Enter(0, 0, "1");
    Select(view, 0, 0, 0, 0);
    ZtDataObject* copy = nullptr;
    ASSERT_EQ(ZtDataObject::CreateForCopy(*view, copy), 0);
    IDropSource* source = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&source)), S_OK);
    // A left-button drag, started as the system's loop starts it: the pointer moved.
    auto* dropSource = static_cast<CSSDropSource*>(source);
    SetButtons(true, false);
    ::PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 300));
    ASSERT_TRUE(dropSource->WaitForDragStart(window));
    SetButtons(false, false);

    // The cursor stays where it is (other programs of the desktop feel it move): the
    // windows are placed around it instead, and the drag, started with a loop that
    // only returns, records the view window where it then is.
    POINT cursor{};
    ASSERT_TRUE(::GetCursorPos(&cursor));
    // The loop is shared by the process, so the one returned here is put back after the cases.
    const DragLoop previous = SetDragLoop([](ZtDataObject&) { return DWORD(DROPEFFECT_NONE); });
    auto place = [&](HWND which, int x, int y) {
        ::SetWindowPos(which, HWND_TOP, x, y, 200, 200, SWP_NOACTIVATE);
    };
    // StartDrag records where the window is at that moment, so the window must be in place first.
    auto startDragAt = [&](int x, int y) {
        place(window, x, y);
        EXPECT_EQ(copy->StartDrag(window), DWORD(DROPEFFECT_NONE));
    };
    enum Placement { OverTheView, Elsewhere, UnderAnotherWindow };
    const struct {
        const char* what;
        Placement placement;
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } cases[] = {
        {"over the view, button held", OverTheView, FALSE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {"over the view, button released", OverTheView, FALSE, 0, DRAGDROP_S_CANCEL},
        {"under a window laid over the view", UnderAnotherWindow, FALSE, MK_LBUTTON, S_OK},
        {"elsewhere, button held", Elsewhere, FALSE, MK_LBUTTON, S_OK},
        {"elsewhere, button released", Elsewhere, FALSE, 0, DRAGDROP_S_DROP},
        {"elsewhere, escape", Elsewhere, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {"elsewhere, the other button too", Elsewhere, FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Moved 400 pixels from the cursor each time, so a window left on top by an earlier case
        // can't cover the view in this one.
        place(otherWindow, cursor.x + 400, cursor.y + 400);
        if (c.placement == Elsewhere) {
            startDragAt(cursor.x + 300, cursor.y + 300);
        } else {
            // The window is 200 pixels square and starts 20 before the cursor, so the cursor lies
            // inside it. The 300 used for Elsewhere leaves it outside.
            startDragAt(cursor.x - 20, cursor.y - 20);
            // Laid over the view after the drag has started. The cursor is still inside the view's
            // rectangle, but the drag goes on, because the window really under the pointer
            // decides.
            if (c.placement == UnderAnotherWindow)
                place(otherWindow, cursor.x - 10, cursor.y - 10);
        }
        // Set again for every case, so no case depends on what the one before left behind.
        dropSource->SetStarted(true);
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer);
    }
    SetDragLoop(previous);
    source->Release();
    copy->NonDelegatingUnknown()->Release();
}

//===-- Clear, delete and fill --------------------------------------------------===//

TEST_F(ClipboardTest, ClearRemovesWhatItsTypeSaysOnEverySelectedRange) {
    // A1 and E5 lie in the two selected ranges and G7 outside them, so the 3 alone may remain.
    Enter(0, 0, "1");
    Enter(4, 4, "2");
    Enter(6, 6, "3");
    SelectTwo(view);
    ASSERT_EQ(view->EditClear(ZtClearValues, TRUE), 0);
    EXPECT_EQ(Text(0, 0) + Text(4, 4) + Text(6, 6), "3");
    // With no range selected the command has nothing to do and reports success.
    view->GetSelection().SetRanges(0, nullptr);
    EXPECT_EQ(view->EditClear(ZtClearDlg, TRUE), 0);
    Sheet().SetEnableProtection(true);
    Select(view, 6, 6, 6, 6);
    EXPECT_EQ(view->EditClear(ZtClearAll, TRUE), SSErrorLockedCellsCannotBeModified);
    EXPECT_EQ(Text(6, 6), "3");
}

TEST_F(ClipboardTest, DeleteNeedsOneRangeOnAnUnprotectedSheet) {
    Enter(3, 0, "below");
    Select(view, 1, 0, 2, 0);
    ASSERT_EQ(view->EditDelete(ZtShiftVertical), 0);
    // Removing A2:A3 pulls the cells below up by two rows, so A4 arrives in A2.
    EXPECT_EQ(Text(1, 0), "below");
    SelectTwo(view);
    EXPECT_EQ(view->EditDelete(ZtShiftVertical), SSErrorOnlyOneRange);
    Sheet().SetEnableProtection(true);
    Select(view, 0, 0, 0, 0);
    // Deleting shifts other cells, so it is refused for the protected sheet as a whole, with
    // another error than the one EditClear gives for locked cells.
    EXPECT_EQ(view->EditDelete(ZtShiftVertical), SSErrorLockedDocCannotBeModified);
}

TEST_F(ClipboardTest, FillDownAndRightCopyTheFirstRowAndColumnOfEachRange) {
    Enter(0, 0, "=ROW()");
    Enter(1, 0, "old");
    Enter(5, 0, "r");
    // A1:A3 has rows to fill down but a single column, and A6:C6 has columns to fill but a single
    // row, so each command changes one range and leaves the other alone.
    const CSSRange ranges[] = {CSSRange(0, 0, 2, 0), CSSRange(5, 0, 5, 2)};
    ASSERT_EQ(view->GetSelection().SetRanges(2, ranges), 0);
    ASSERT_EQ(view->EditCopyDown(), 0);
    EXPECT_EQ(Formula(2, 0), "ROW()");
    // The fill replaces what stood there, and ROW() is computed anew in A2.
    EXPECT_EQ(Text(1, 0), "2");
    EXPECT_EQ(Text(5, 0), "r"); // a one-row range fills nothing down
    ASSERT_EQ(view->EditCopyRight(), 0);
    EXPECT_EQ(Text(5, 2), "r");
}

} // namespace
