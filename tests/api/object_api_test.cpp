// The drawing object functions on real objects: creation at an anchor, walking and
// finding, selection and order, position, the control properties, name, visibility,
// polygon points, pictures and the tool modes.
#include "api_test_support.h"

#include "api/object_api.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/selection.h"
#include "model/sheet.h"
#include "model/sheet_objects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

/// A sheet view whose pane is a uniform grid: columns 64 pixels wide, rows 16 high,
/// both scale units 96, so that objects can be placed before the painter measures.
class MeasuredView : public CSSView {
public:
    BOOL EnsureDeviceSetup() override { return TRUE; }
    int32_t GetHorzScaleUnit() override { return 96; }
    int32_t GetVertScaleUnit() override { return 96; }
    // The divisor 16 fixes the fraction units: 1024 of them fill a 64-pixel column and 256 fill a
    // 16-pixel row. An anchor with firstCol 2 and firstColFraction 512 starts at 2 * 64 + 512 / 16
    // = 160 pixels.
    CSSRect ObjectAnchorToRect(const CSSObjectAnchor& a) override {
        return CSSRect(a.firstCol * 64 + a.firstColFraction / 16, a.firstRow * 16 + a.firstRowFraction / 16,
                       a.lastCol * 64 + a.lastColFraction / 16, a.lastRow * 16 + a.lastRowFraction / 16);
    }
};

// A plain function, because SetApiViewFactory is given it by name in SetUp; views that NewView
// makes after that are MeasuredViews.
ApiView* NewMeasuredView() {
    return new MeasuredView();
}

/// Every kind in one class: what each kind has of the control properties, polygon
/// points and a metafile, as the view's kinds will have them. Like many getters, its
/// buffer getters empty the buffer before copying.
class KindObject : public GraphicObject {
public:
    KindObject(CSSSheet* sheet, int32_t type) : GraphicObject(sheet), m_type(type) {}
    // The object owns the metafile handle it was last given, so a test must not delete a handle
    // that a picture has accepted.
    ~KindObject() override {
        if (picture.handle)
            ::DeleteMetaFile(picture.handle);
    }
    // Carries over the kind alone. Were the picture copied too, two objects would hold one handle
    // and both destructors would delete it.
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new KindObject(sheet, m_type); }
    int32_t GetType() const override { return m_type; }

    // The comma expression stores the value and then yields 0. A kind without the property yields
    // 37 and changes nothing, the same pattern as in the other accessors here.
    int32_t SetValue(int32_t v) override { return IsControl() ? (value = v, 0) : 37; }
    int32_t GetValue(int32_t& v) const override { return IsControl() ? (v = value, 0) : 37; }
    // Keeps the cell exactly as the API packed it, so that a test can look at the packed form
    // through linkCell.
    int32_t SetCellLink(int32_t hasLink, uint32_t cell) override {
        if (!IsControl())
            return 37;
        linkType = hasLink;
        linkCell = cell;
        return 0;
    }
    int32_t GetCellLink(int32_t& hasLink, uint32_t& cell) const override {
        if (!IsControl())
            return 37;
        hasLink = linkType;
        cell = linkCell;
        return 0;
    }
    int32_t GetItemCount(int32_t& count) const override { return IsList() ? (count = int32_t(items.size()), 0) : 37; }
    // The index must name an existing item, otherwise the answer is 2. Null text is stored as an
    // empty string, since a std::string cannot be assigned from a null pointer.
    int32_t SetItem(int32_t index, const char* text) override {
        if (!IsList())
            return 37;
        if (index < 0 || index >= int32_t(items.size()))
            return 2;
        items[size_t(index)] = text ? text : "";
        return 0;
    }
    int32_t GetItem(int32_t index, char* buffer, uint32_t size) const override {
        if (!IsList())
            return 37;
        // Writes one byte without looking at size, so the caller must have refused a buffer of no
        // room beforehand. BufferGettersWriteNothingIntoABufferOfNoRoom depends on this write to
        // notice a missing check.
        buffer[0] = '\0';
        if (index < 0 || index >= int32_t(items.size()))
            return 2;
        return CopyTextToBuffer(buffer, items[size_t(index)].c_str(), int32_t(size));
    }
    // Needs no kind check of its own: a kind without a list has no items, so this becomes an
    // insertion at 0, which InsertItem refuses with 37.
    int32_t AddItem(const char* text) override { return InsertItem(int32_t(items.size()), text); }
    int32_t InsertItem(int32_t index, const char* text) override {
        if (!IsList())
            return 37;
        // Unlike the other index checks, this one lets the index equal the count, which appends.
        // With two items, 2 is accepted here but refused by SetItem, GetItem and DeleteItem.
        if (index < 0 || index > int32_t(items.size()))
            return 2;
        items.insert(items.begin() + index, text ? text : "");
        return 0;
    }
    int32_t DeleteItem(int32_t index) override {
        if (!IsList())
            return 37;
        if (index < 0 || index >= int32_t(items.size()))
            return 2;
        items.erase(items.begin() + index);
        return 0;
    }
    // Replaces the whole list by one item holding the text as it stands; tabs are not split here,
    // although GetItems joins the items with them.
    int32_t SetItems(const char* text) override {
        if (!IsList())
            return 37;
        items.assign(1, text ? text : "");
        return 0;
    }
    int32_t GetItems(char* buffer, uint32_t size) const override {
        if (!IsList())
            return 37;
        buffer[0] = '\0';
        std::string all;
        for (const std::string& item : items)
            all += (all.empty() ? "" : "\t") + item;
        return CopyTextToBuffer(buffer, all.c_str(), int32_t(size));
    }
    int32_t SetText(const char* t) override { return HasText() ? (text = t ? t : "", 0) : 37; }
    int32_t GetText(char* buffer, uint32_t size) const override {
        if (!HasText())
            return 37;
        buffer[0] = '\0';
        return CopyTextToBuffer(buffer, text.c_str(), int32_t(size));
    }
    // The kind is checked first, then the forced failure, and only then are the points replaced,
    // so a refused call leaves the old points and the closed flag alone.
    int32_t SetPoints(const POINT* p, int32_t count, BOOL isClosed) override {
        if (m_type != kObjPolygon)
            return 37;
        if (failPointCopy)
            return 3;
        // Copies the points, so the caller's array need not outlive the call.
        points.assign(p, p + count);
        closed = isClosed;
        return 0;
    }
    // Only overwrites the stored description. This method does not delete the handle that was
    // there before, so whoever replaces a picture has to see to that.
    int32_t SetMetafile(const ObjectMetafile& p) override { return m_type == kObjPicture ? (picture = p, 0) : 37; }
    int32_t GetMetafile(ObjectMetafile& p) const override { return m_type == kObjPicture ? (p = picture, 0) : 37; }

    // Static because SSObjNewPolygon creates the object and sets its points in one call, leaving a
    // test no moment to set a flag on the object itself. SetUp clears it, since it would otherwise
    // carry over into the next test.
    static inline bool failPointCopy = false;
    int32_t value = 0;
    int32_t linkType = 0;
    uint32_t linkCell = 0;
    std::vector<std::string> items;
    std::string text;
    std::vector<POINT> points;
    BOOL closed = FALSE;
    ObjectMetafile picture;

private:
    // These three predicates decide which calls answer 37. A check box has a value, a linked cell
    // and text; a drop-down has a value, a linked cell and items; a button has text alone; a
    // rectangle has none of them.
    bool IsControl() const { return m_type == kObjCheckBox || m_type == kObjDropDown; }
    bool IsList() const { return m_type == kObjDropDown; }
    bool HasText() const { return m_type == kObjButton || m_type == kObjCheckBox; }

    int32_t m_type;
};

// Makes a KindObject whatever the type is, which is what allows the static_cast in
// ObjectApiTest::Object.
GraphicObject* MakeKind(int32_t type, CSSSheet* sheet) {
    return new KindObject(sheet, type);
}

/// A small metafile of one line.
HMETAFILE NewMetafile() {
    // A null file name makes a metafile in memory, so nothing is left on disk.
    HDC dc = ::CreateMetaFileA(nullptr);
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, 100, 100);
    // Closing ends the device context and yields the handle. The caller owns it until a picture
    // object accepts it.
    return ::CloseMetaFile(dc);
}

// With a null buffer the call returns the size that the metafile's bits need, and 0 if it fails,
// as it does for a deleted handle. No bits are copied.
bool IsLiveMetafile(HMETAFILE metafile) {
    return ::GetMetaFileBitsEx(metafile, 0, nullptr) != 0;
}

/// A measured view with its workbook, whose objects are KindObject.
class ObjectApiTest : public ApiViewTest {
protected:
    // The factory and the object maker have to be in place before NewView and the first SSObjNew,
    // or the view and its objects would be of other classes than the helpers below expect.
    void SetUp() override {
        ApiViewTest::SetUp();
        SetApiViewFactory(NewMeasuredView);
        InstallGraphicObjectMaker(MakeKind);
        KindObject::failPointCopy = false;
        handle = NewView();
        // Called for its side effect, not for the count: a view fresh from NewView has no workbook
        // and SSObjNew answers 10 on it, while after this call objects can be created.
        ASSERT_EQ(SSObjGetSelectionCount(handle, &scratch), 0);
    }
    // Puts the sheet view factory back after the base class has cleaned up, so that later tests do
    // not get measured views.
    void TearDown() override {
        ApiViewTest::TearDown();
        InstallSheetViewFactory();
    }

    CSSSheet& Sheet() { return *ViewOf(handle)->GetSheet(); }
    int32_t ObjectCount() { return Sheet().Objects().GetCount(); }
    // The id must belong to an object on the sheet, since the lookup's result is dereferenced
    // unchecked. The cast holds because MakeKind made the objects.
    KindObject& Object(int id) { return *static_cast<KindObject*>(Sheet().Objects().FindById(uint16_t(id))); }
    /// A new object of public type `type` at columns 1 to 2, rows 3 to 4.5.
    int New(int type) {
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT cannot be used in a function that
        // returns a value. If creation fails, the test goes on with an id of -1.
        int id = -1;
        EXPECT_EQ(SSObjNew(handle, type, 1.0f, 3.0f, 2.0f, 4.5f, &id), 0);
        return id;
    }
    // Lists the ids from the head of the sheet's list onwards. The head is the back of the drawing
    // order: SSObjSendToBack moves objects there and SSObjBringToFront moves them to the end.
    std::vector<int> IdsInOrder() {
        std::vector<int> ids;
        for (const GraphicObject* o = Sheet().Objects().GetHead(); o; o = o->GetNext())
            ids.push_back(o->GetId());
        return ids;
    }

    HSS handle = 0;
    int scratch = 0;
};

const POINT kTriangle[] = {{0, 0}, {10, 0}, {5, 8}};
// The API takes points as a flat run of ints, x before y. A Windows POINT is two 32-bit integers,
// so the array can be read as 0, 0, 10, 0, 5, 8.
const int* TrianglePoints() {
    return reinterpret_cast<const int*>(kTriangle);
}

TEST(ObjectTypeTables, ConvertBothWaysAndEndInMinusOne) {
    struct Row {
        int32_t published, kind;
    };
    // Modes 0 to 7 in this list equal their internal kinds; the last three differ: 8 stands for 9,
    // 9 for 102 and 10 for 101. Each pair is checked in both directions.
    for (Row row : {Row{0, 0}, {1, 1}, {4, 4}, {5, 5}, {7, 7}, {8, 9}, {9, 102}, {10, 101}}) {
        EXPECT_EQ(ObjectKindOfMode(row.published), row.kind) << row.published;
        EXPECT_EQ(ModeOfObjectKind(row.kind), row.published) << row.kind;
    }
    // 101 is a valid internal kind, but it must not pass as a published mode.
    for (int32_t unknown : {6, 11, -1, 101})
        EXPECT_EQ(ObjectKindOfMode(unknown), -1) << unknown;
    struct TypeRow {
        int32_t internal, published;
    };
    // Object types have a table of their own that differs from the modes: internal 103 is
    // published as type 5 and internal 5 has no type at all, whereas mode 5 and kind 5 match each
    // other. One table cannot stand in for the other.
    for (TypeRow row : {TypeRow{1, 1}, {9, 8}, {102, 9}, {101, 10}, {8, 11}, {103, 5}, {5, -1}, {6, -1}})
        EXPECT_EQ(PublicObjectType(row.internal), row.published) << row.internal;
}

TEST_F(ObjectApiTest, NewPlacesEachCreatableKindAndReportsItsPublicType) {
    // Types 8 and 11 are left out because polygons and pictures need points or a metafile and are
    // made by SSObjNewPolygon and SSObjNewPicture.
    for (int type : {1, 2, 3, 4, 5, 7, 9, 10}) {
        const int id = New(type);
        int reported = -1;
        ASSERT_EQ(SSObjGetType(handle, id, &reported), 0);
        EXPECT_EQ(reported, type);
    }
    float x1, y1, x2, y2;
    // The first object on a sheet gets id 1, so this reads back the one of type 1. All four
    // coordinates are exact in a float and in the anchor's fractions, which permits comparing for
    // equality.
    ASSERT_EQ(SSObjGetPos(handle, 1, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({1.0f, 3.0f, 2.0f, 4.5f}));
    EXPECT_EQ(ObjectCount(), 8);
}

TEST_F(ObjectApiTest, NewRefusesBadTypesCoordinatesAndPointersCreatingNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int id = -1;
    // 8 and 11 are real public types, yet refused here since they have their own creating
    // functions; 102 is an internal kind and no public type.
    for (int type : {8, 6, 11, 0, -1, 102})
        EXPECT_EQ(SSObjNew(handle, type, 1, 1, 2, 2, &id), 37) << type;
    EXPECT_EQ(SSObjNew(handle, 2, nan, 1, 2, 2, &id), 2);
    EXPECT_EQ(SSObjNew(handle, 2, 1, 1, 2, inf, &id), 2);
    EXPECT_EQ(SSObjNew(handle, 2, 1, 1, 200, 2, &id), 2) << "wider than the pane allows";
    EXPECT_EQ(SSObjNew(handle, 2, 1, 1, 2, 2, nullptr), 2);
    // The id is written only on success, so after this row of refusals it still has its starting
    // value.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(SSObjNew(0x12345678u, 2, 1, 1, 2, 2, &id), 8);
}

TEST_F(ObjectApiTest, NewNeedsAWorkbookButNoWindow) {
    // Unlike the fixture's handle, this view has had no call that gives it a workbook, hence the
    // 10.
    const HSS bare = NewView();
    int id = -1;
    EXPECT_EQ(SSObjNew(bare, 2, 1, 1, 2, 2, &id), 10);
    EXPECT_EQ(ViewOf(handle)->GetWindowObject().GetSafeHwnd(), nullptr);
    EXPECT_EQ(SSObjNew(handle, 2, 1, 1, 2, 2, &id), 0);
}

TEST_F(ObjectApiTest, ThePlainSheetViewPlacesObjectsWithoutAWindow) {
    // Affects only views made from here on: the fixture's handle remains a MeasuredView, while the
    // next one measures for itself. TearDown undoes the change.
    SetApiViewFactory(NewSheetView);
    const HSS plain = NewView();
    ASSERT_EQ(SSObjGetSelectionCount(plain, &scratch), 0);
    int id = -1;
    EXPECT_EQ(SSObjNew(plain, 2, 1, 1, 2, 2, &id), 0) << "measured on the screen";
    EXPECT_EQ(ViewOf(plain)->GetSheet()->Objects().GetCount(), 1);
}

TEST_F(ObjectApiTest, NewPolygonChecksItsPointCountAndKeepsACopy) {
    // Two ints for each point, so 8192 points really exist and the refusal below is due to the
    // count, not to a short array.
    std::vector<int> many(2 * 8192, 1);
    int id = -1;
    // Together these calls pin the accepted range: 2 and 8192 points are refused, 3 and 8191 are
    // taken.
    EXPECT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, TrianglePoints(), 2, 1), 2);
    EXPECT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, many.data(), 8192, 1), 2);
    EXPECT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, nullptr, 3, 1), 2);
    EXPECT_EQ(ObjectCount(), 0);
    ASSERT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, many.data(), 8191, 0), 0);
    EXPECT_EQ(Object(id).points.size(), 8191u);
    ASSERT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, TrianglePoints(), 3, 1), 0);
    EXPECT_EQ(Object(id).points[2].y, 8);
    EXPECT_TRUE(Object(id).closed);
    int type = 0;
    ASSERT_EQ(SSObjGetType(handle, id, &type), 0);
    EXPECT_EQ(type, 8);
}

// The object exists before its points are set, so a failure at that step has to take it off the
// sheet again. The caller gets the code from SetPoints, here 3, and its id stays untouched.
TEST_F(ObjectApiTest, APolygonWhosePointsCannotBeCopiedIsRemovedAgain) {
    KindObject::failPointCopy = true;
    int id = -1;
    EXPECT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &id, TrianglePoints(), 3, 1), 3);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(id, -1);
}

TEST_F(ObjectApiTest, SetPolygonPointsOnlyOnPolygonsWithAPolygonsCount) {
    const int rectangle = New(2);
    int polygon = -1;
    ASSERT_EQ(SSObjNewPolygon(handle, 1, 1, 2, 2, &polygon, TrianglePoints(), 3, 1), 0);
    const POINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const int* squarePoints = reinterpret_cast<const int*>(square);
    EXPECT_EQ(SSObjSetPolygonPoints(handle, rectangle, squarePoints, 4, 0), 37);
    EXPECT_EQ(SSObjSetPolygonPoints(handle, polygon, squarePoints, 2, 0), 2);
    // The array holds only four points, so the count must be refused before any point is read.
    EXPECT_EQ(SSObjSetPolygonPoints(handle, polygon, squarePoints, 8192, 0), 2);
    EXPECT_EQ(Object(polygon).points.size(), 3u);
    ASSERT_EQ(SSObjSetPolygonPoints(handle, polygon, squarePoints, 4, 0), 0);
    EXPECT_EQ(Object(polygon).points.size(), 4u);
    EXPECT_FALSE(Object(polygon).closed);
}

TEST_F(ObjectApiTest, NewPictureTakesAValidMetafileWithItsMappingAndExtents) {
    int id = -1;
    EXPECT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, nullptr, MM_ANISOTROPIC, 100, 100), 2);
    // The mapping mode is valid here, 8 being MM_ANISOTROPIC; it is the handle, which names no
    // metafile, that causes the refusal.
    EXPECT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, reinterpret_cast<HMETAFILE>(0x4321), 8, 100, 100), 2);
    HMETAFILE metafile = NewMetafile();
    // The extents have to fit in 16 signed bits: 40000 and -40000 lie outside -32768 to 32767. A
    // negative extent as such is allowed, as the -200 below shows.
    EXPECT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, metafile, MM_ANISOTROPIC, 40000, 100), 2);
    EXPECT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, metafile, MM_ANISOTROPIC, 100, -40000), 2);
    EXPECT_EQ(ObjectCount(), 0);
    // The same metafile is used again after two refusals, so a refused call must neither delete it
    // nor take it over.
    ASSERT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, metafile, MM_ANISOTROPIC, 300, -200), 0);
    const ObjectMetafile& held = Object(id).picture;
    EXPECT_EQ(held.handle, metafile);
    EXPECT_EQ(held.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(held.extentX, 300);
    EXPECT_EQ(held.extentY, -200);
    EXPECT_TRUE(held.holdsHandle);
    int type = 0;
    ASSERT_EQ(SSObjGetType(handle, id, &type), 0);
    EXPECT_EQ(type, 11);
}

TEST_F(ObjectApiTest, SetPictureDeletesTheOldMetafileButKeepsTheSameOne) {
    HMETAFILE first = NewMetafile();
    int id = -1;
    ASSERT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, first, MM_ANISOTROPIC, 10, 10), 0);
    // Passing the handle the picture already holds must update the mapping mode and extents
    // without deleting the metafile, or the picture would be left with a dead handle.
    ASSERT_EQ(SSObjSetPicture(handle, id, first, MM_ISOTROPIC, 20, 30), 0);
    EXPECT_TRUE(IsLiveMetafile(first)) << "the picture's own metafile was freed";
    EXPECT_EQ(Object(id).picture.mapMode, MM_ISOTROPIC);
    EXPECT_EQ(Object(id).picture.extentY, 30);

    HMETAFILE second = NewMetafile();
    ASSERT_EQ(SSObjSetPicture(handle, id, second, MM_ANISOTROPIC, 20, 30), 0);
    // Once another metafile is accepted the old one is deleted, so the test frees neither of them;
    // the second goes with its object.
    EXPECT_FALSE(IsLiveMetafile(first));
    EXPECT_EQ(Object(id).picture.handle, second);
    EXPECT_TRUE(IsLiveMetafile(second));
}

TEST_F(ObjectApiTest, SetPictureRefusesOtherKindsBadMetafilesAndKeepsThePicture) {
    HMETAFILE first = NewMetafile();
    int id = -1;
    ASSERT_EQ(SSObjNewPicture(handle, 1, 1, 2, 2, &id, first, MM_ANISOTROPIC, 10, 10), 0);
    HMETAFILE spare = NewMetafile();
    EXPECT_EQ(SSObjSetPicture(handle, New(2), spare, MM_ANISOTROPIC, 10, 10), 37);
    // A picture whose holdsHandle is false is refused with 37 like an object of another kind, even
    // though its type is still a picture. The flag is set back so that the following refusals have
    // their own causes.
    Object(id).picture.holdsHandle = false;
    EXPECT_EQ(SSObjSetPicture(handle, id, spare, MM_ANISOTROPIC, 10, 10), 37);
    Object(id).picture.holdsHandle = true;
    EXPECT_EQ(SSObjSetPicture(handle, id, nullptr, MM_ANISOTROPIC, 10, 10), 2);
    EXPECT_EQ(SSObjSetPicture(handle, id, spare, MM_ANISOTROPIC, 10, 70000), 2);
    // Success here shows that the refusals above left the spare metafile usable. From now on the
    // picture owns it, and the call with the unknown id must not disturb that.
    EXPECT_EQ(SSObjSetPicture(handle, id, spare, MM_ANISOTROPIC, 10, 10), 0);
    EXPECT_EQ(SSObjSetPicture(handle, 999, spare, MM_ANISOTROPIC, 10, 10), 38);
    EXPECT_EQ(Object(id).picture.handle, spare);
}

TEST_F(ObjectApiTest, WalksTheSheetsObjectsAndFindsThemByName) {
    int id = -1;
    EXPECT_EQ(SSObjFirstID(handle, &id), 38);
    const int a = New(2), b = New(3), c = New(7);
    ASSERT_EQ(SSObjFirstID(handle, &id), 0);
    EXPECT_EQ(id, a);
    ASSERT_EQ(SSObjNextID(handle, a, &id), 0);
    EXPECT_EQ(id, b);
    ASSERT_EQ(SSObjNextID(handle, b, &id), 0);
    EXPECT_EQ(id, c);
    EXPECT_EQ(SSObjNextID(handle, c, &id), 38);
    EXPECT_EQ(SSObjNextID(handle, 999, &id), 38);
    // Cut to 16 bits, a + 65536 would equal a and the call would wrongly find b.
    EXPECT_EQ(SSObjNextID(handle, a + 65536, &id), 38) << "ids are 16-bit, never cut";
    EXPECT_EQ(SSObjNextID(handle, -1, &id), 38);

    ASSERT_EQ(SSSetObjName(handle, b, "Price Chart"), 0);
    // Names are matched without regard to case.
    ASSERT_EQ(SSObjNameToID(handle, "price CHART", &id), 0);
    EXPECT_EQ(id, b);
    EXPECT_EQ(SSObjNameToID(handle, "Volume", &id), 38);
    EXPECT_EQ(SSObjNameToID(handle, nullptr, &id), 2);
}

TEST_F(ObjectApiTest, SelectsObjectsAndReordersTheSelected) {
    const int a = New(2), b = New(3), c = New(4);
    ASSERT_EQ(SSObjSetSelection(handle, b), 0);
    ASSERT_EQ(SSObjAddSelection(handle, a), 0);
    int count = 0, id = 0;
    ASSERT_EQ(SSObjGetSelectionCount(handle, &count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(SSObjGetSelection(handle, 0, &id), 0);
    // Selected objects are numbered from 0 in the order they were selected, b before a, not in
    // their order on the sheet.
    EXPECT_EQ(id, b);
    ASSERT_EQ(SSObjGetSelection(handle, 1, &id), 0);
    EXPECT_EQ(id, a);
    EXPECT_EQ(SSObjGetSelection(handle, 2, &id), 38);
    EXPECT_EQ(SSObjGetSelection(handle, -1, &id), 38);
    EXPECT_EQ(SSObjSetSelection(handle, 999), 38);

    ASSERT_EQ(SSObjBringToFront(handle), 0);
    // The order was a, b, c. The selected a and b move to the end and keep their order on the
    // sheet, although b was selected first.
    EXPECT_EQ(IdsInOrder(), std::vector<int>({c, a, b}));
    ASSERT_EQ(SSObjSetSelection(handle, c), 0);
    ASSERT_EQ(SSObjGetSelectionCount(handle, &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(SSObjSendToBack(handle), 0);
    // Setting a selection replaces the former one, so only c is sent back; it is already at the
    // back and nothing moves. Sending b back afterwards gives b, c, a.
    EXPECT_EQ(IdsInOrder(), std::vector<int>({c, a, b}));
    ASSERT_EQ(SSObjSetSelection(handle, b), 0);
    ASSERT_EQ(SSObjSendToBack(handle), 0);
    EXPECT_EQ(IdsInOrder(), std::vector<int>({b, c, a}));
}

TEST_F(ObjectApiTest, SetPosMovesTheObjectAndRefusesWithoutChange) {
    const int id = New(2);
    // The corners are given bottom right first and come back sorted, top left first.
    ASSERT_EQ(SSObjSetPos(handle, id, 5.25f, 10.5f, 3.0f, 8.0f), 0);
    float x1, y1, x2, y2;
    ASSERT_EQ(SSObjGetPos(handle, id, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({3.0f, 8.0f, 5.25f, 10.5f}));
    const CSSObjectAnchor before = Object(id).Anchor();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SSObjSetPos(handle, id, nan, 1, 2, 2), 2);
    EXPECT_EQ(SSObjSetPos(handle, id, 1, -inf, 2, 2), 2);
    EXPECT_EQ(SSObjSetPos(handle, id, 1, 1, 300, 2), 2);
    EXPECT_EQ(SSObjSetPos(handle, 999, 1, 1, 2, 2), 38);
    // Compares the whole anchor, so that even a partial move by one of the refused calls would
    // show.
    EXPECT_TRUE(Object(id).Anchor() == before);
    EXPECT_EQ(SSObjGetPos(handle, id, nullptr, &y1, &x2, &y2), 2);
}

TEST_F(ObjectApiTest, PosToTwipsChecksItsCoordinatesBeforeThePane) {
    int x, y, width, height, shown;
    // Bad coordinates and null pointers answer 2 even though this view could only answer 1 in the
    // end, which proves that the arguments are checked first.
    EXPECT_EQ(SSObjPosToTwips(handle, std::nanf(""), 1, 2, 2, &x, &y, &width, &height, &shown), 2);
    EXPECT_EQ(SSObjPosToTwips(handle, 1, 1, 2, 2, nullptr, &y, &width, &height, &shown), 2);
    // The measured view checks anchors, but its screen pane has no device for twips.
    EXPECT_EQ(SSObjPosToTwips(handle, 1, 1, 2, 2, &x, &y, &width, &height, &shown), 1);
}

TEST_F(ObjectApiTest, KindsWithoutAPropertyAnswerInvalidObjectType) {
    const int id = New(2);
    char buffer[8] = "keep";
    int out = 0;
    // A rectangle has no control properties, so each call must give 37. Gathering the codes in one
    // vector makes a failure show all of them at once, in the order of the calls.
    const std::vector<int> codes = {
        SSSetObjValue(handle, id, 1),
        SSGetObjValue(handle, id, &out),
        SSObjSetCell(handle, id, 1, 1, 1),
        SSObjGetCell(handle, id, &out, &out, &out),
        SSObjGetItemCount(handle, id, &out),
        SSSetObjItem(handle, id, 0, "a"),
        SSGetObjItem(handle, id, 0, buffer, sizeof buffer),
        SSObjAddItem(handle, id, "a"),
        SSObjInsertItem(handle, id, 0, "a"),
        SSObjDeleteItem(handle, id, 0),
        SSSetObjItems(handle, id, "a"),
        SSGetObjItems(handle, id, buffer, sizeof buffer),
        SSSetObjText(handle, id, "a"),
        SSGetObjText(handle, id, buffer, sizeof buffer),
    };
    EXPECT_EQ(codes, std::vector<int>(codes.size(), 37));
}

TEST_F(ObjectApiTest, ValueAndLinkedCellOfACheckBox) {
    const int id = New(9);
    int value = -1;
    ASSERT_EQ(SSSetObjValue(handle, id, 1), 0);
    ASSERT_EQ(SSGetObjValue(handle, id, &value), 0);
    EXPECT_EQ(value, 1);

    // Cleared first, because creating the object and setting its value may already have marked the
    // book; the flag seen below then comes from SSObjSetCell.
    ViewOf(handle)->GetBook()->ClearFlags(kBookModified);
    ASSERT_EQ(SSObjSetCell(handle, id, 2, 5, 3), 0);
    EXPECT_TRUE(ViewOf(handle)->GetBook()->GetFlags() & kBookModified);
    // Row and column are counted from 1 outside and from 0 inside, with the row in the low 16 bits
    // and the column above it: row 5, column 3 becomes 4 | (2 << 16), or 131076.
    EXPECT_EQ(Object(id).linkCell, 4u | (2u << 16));
    int type = -1, row = -1, col = -1;
    ASSERT_EQ(SSObjGetCell(handle, id, &type, &row, &col), 0);
    EXPECT_EQ(std::vector<int>({type, row, col}), std::vector<int>({2, 5, 3}));

    // 1 << 16 would turn into 0 if cut to 16 bits, so the type has to be checked at full width.
    for (int badType : {3, -1, 1 << 16})
        EXPECT_EQ(SSObjSetCell(handle, id, badType, 1, 1), 2) << badType;
    // A row of 0 lies before the first row; 16385 and 257 lie past the last row and column. The
    // earlier link must survive all of these refusals.
    EXPECT_EQ(SSObjSetCell(handle, id, 1, 0, 1), 7);
    EXPECT_EQ(SSObjSetCell(handle, id, 1, 16385, 1), 7);
    EXPECT_EQ(SSObjSetCell(handle, id, 1, 1, 257), 7);
    EXPECT_EQ(Object(id).linkType, 2);
    EXPECT_EQ(Object(id).linkCell, 4u | (2u << 16));
}

TEST_F(ObjectApiTest, ListItemsOfADropDown) {
    const int id = New(10);
    // Item indexes count from 0. The list grows from one to one, three, then one, two, three, and
    // the last item is then overwritten.
    ASSERT_EQ(SSSetObjItems(handle, id, "one"), 0);
    ASSERT_EQ(SSObjAddItem(handle, id, "three"), 0);
    ASSERT_EQ(SSObjInsertItem(handle, id, 1, "two"), 0);
    ASSERT_EQ(SSSetObjItem(handle, id, 2, "THREE"), 0);
    int count = 0;
    ASSERT_EQ(SSObjGetItemCount(handle, id, &count), 0);
    EXPECT_EQ(count, 3);
    char buffer[32];
    ASSERT_EQ(SSGetObjItem(handle, id, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "two");
    ASSERT_EQ(SSGetObjItems(handle, id, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "one\ttwo\tTHREE");
    // The joined text has 13 characters and cannot fit in 5 bytes, so the answer is 5, the code
    // for a buffer that is too small.
    EXPECT_EQ(SSGetObjItems(handle, id, buffer, 5), 5);
    ASSERT_EQ(SSObjDeleteItem(handle, id, 0), 0);
    // Two items are left after the deletion, so index 2 is now one past the end.
    EXPECT_EQ(SSObjDeleteItem(handle, id, 2), 2);
    EXPECT_EQ(Object(id).items, std::vector<std::string>({"two", "THREE"}));
}

TEST_F(ObjectApiTest, BufferGettersWriteNothingIntoABufferOfNoRoom) {
    const int list = New(10);
    const int button = New(7);
    ASSERT_EQ(SSObjAddItem(handle, list, "item"), 0);
    ASSERT_EQ(SSSetObjText(handle, button, "OK"), 0);
    ASSERT_EQ(SSSetObjName(handle, button, "Go"), 0);
    // The contents serve as a marker: KindObject's getters empty the buffer first, so a size of 0
    // let through to them would turn "xyz" into an empty string.
    char buffer[4] = "xyz";
    EXPECT_EQ(SSGetObjItem(handle, list, 0, buffer, 0), 5);
    EXPECT_EQ(SSGetObjItems(handle, list, buffer, 0), 5);
    EXPECT_EQ(SSGetObjText(handle, button, buffer, 0), 5);
    EXPECT_EQ(SSGetObjName(handle, button, buffer, 0), 5);
    // Converted to unsigned, -3 would look like an enormous buffer, so the sign must be checked
    // before the size is passed on.
    EXPECT_EQ(SSGetObjText(handle, button, buffer, -3), 5);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(SSGetObjText(handle, button, nullptr, 4), 2);
}

TEST_F(ObjectApiTest, TextNameAndVisibility) {
    const int id = New(7);
    ViewOf(handle)->GetBook()->ClearFlags(kBookModified);
    ASSERT_EQ(SSSetObjText(handle, id, "Press"), 0);
    EXPECT_TRUE(ViewOf(handle)->GetBook()->GetFlags() & kBookModified);
    char buffer[300];
    ASSERT_EQ(SSGetObjText(handle, id, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Press");

    // 255 characters is the longest name taken; one more answers 25 and leaves the earlier name in
    // place, as the reading back shows.
    const std::string longest(255, 'n');
    ASSERT_EQ(SSSetObjName(handle, id, longest.c_str()), 0);
    EXPECT_EQ(SSSetObjName(handle, id, (longest + "n").c_str()), 25);
    ASSERT_EQ(SSGetObjName(handle, id, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), longest);
    EXPECT_EQ(SSGetObjName(handle, id, buffer, 10), 5);

    int visible = -1;
    ASSERT_EQ(SSGetObjVisible(handle, id, &visible), 0);
    EXPECT_EQ(visible, 1);
    ASSERT_EQ(SSSetObjVisible(handle, id, 0), 0);
    ASSERT_EQ(SSGetObjVisible(handle, id, &visible), 0);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(SSGetObjVisible(handle, id, nullptr), 2);
}

TEST_F(ObjectApiTest, ToolModesGoThroughTheModeTable) {
    int mode = -1;
    ASSERT_EQ(SSGetMode(handle, &mode), 0);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(SSSetMode(handle, 9), 0);
    // The view stores the internal kind while the API speaks in published modes, so 9 is held as
    // kObjCheckBox and converted back to 9 on reading.
    EXPECT_EQ(ViewOf(handle)->GetMode(), kObjCheckBox);
    ASSERT_EQ(SSGetMode(handle, &mode), 0);
    EXPECT_EQ(mode, 9);
    ASSERT_EQ(SSSetMode(handle, 8), 0);
    EXPECT_EQ(ViewOf(handle)->GetMode(), kObjPolygon);
    // 102 is the internal number of a check box, which must not be accepted as a mode. After the
    // refusals the polygon mode, 8, is still set.
    for (int bad : {6, 11, -1, 102})
        EXPECT_EQ(SSSetMode(handle, bad), 2) << bad;
    ASSERT_EQ(SSGetMode(handle, &mode), 0);
    EXPECT_EQ(mode, 8);

    ASSERT_EQ(SSSetPolyEditMode(handle, 1), 0);
    // The refused 2 must leave the polygon edit mode at the 1 set just before.
    EXPECT_EQ(SSSetPolyEditMode(handle, 2), 2);
    ASSERT_EQ(SSGetPolyEditMode(handle, &mode), 0);
    EXPECT_EQ(mode, 1);
}

} // namespace
