// Drawing objects in Excel 5 and native files: every shape kind written and read back
// equal, the words the bodies carry, and what the reader makes of object records
// that are foreign, damaged or out of order.
#include "fileio/file_types.h"
#include "fileio/workbook_writer.h"
#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/sheet.h"
#include "model/sheet_objects.h"
#include "support/excel5_files.h"
#include "support/record_bytes.h"
#include "view/objects/object_kinds.h"
#include "view/objects/shape_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The record types that the tests put into a stream themselves or look for in a written one.
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kImageData = 0x007F;
constexpr uint16_t kCoordList = 0x00A9;
constexpr uint16_t kObjectName = 0x7EF1;

/// A metafile with one filled rectangle, as the bits a file carries.
Bytes RectangleMetafileBits() {
    // A null name makes the metafile in memory, so no file is left behind.
    HDC dc = ::CreateMetaFileA(nullptr);
    ::Rectangle(dc, 0, 0, 100, 50);
    HMETAFILE metafile = ::CloseMetaFile(dc);
    // Asked with no buffer, GetMetaFileBitsEx returns the size needed; the second call fills the
    // bytes. The copy does not depend on the handle, which is deleted next.
    Bytes bits(::GetMetaFileBitsEx(metafile, 0, nullptr));
    ::GetMetaFileBitsEx(metafile, UINT(bits.size()), bits.data());
    ::DeleteMetaFile(metafile);
    return bits;
}

// Makes a new metafile from the bits on each call, so no two pictures share a handle.
HMETAFILE MetafileOf(const Bytes& bits) {
    return ::SetMetaFileBitsEx(UINT(bits.size()), bits.data());
}

/// The common part of an OBJ body for `type` with `id`, anchored over B2:C3.
BodyBytes CommonPart(uint16_t type, uint16_t id) {
    // The body is 34 bytes long: number, type, id and options take 10, the anchor's eight words
    // 16, the macro length 2 and the reserved bytes 6. Cell indexes count from zero, so 1 stands
    // for column B or row 2.
    BodyBytes body;
    body.U32(1).U16(type).U16(id).U16(0x0200);
    body.U16(1).U16(0).U16(1).U16(0).U16(2).U16(512).U16(2).U16(128);
    body.U16(0).Fill(6);
    return body;
}

/// A rectangle's, picture's or polygon's fill and line part and shape option word.
BodyBytes& ShapePart(BodyBytes& body) {
    // Adds 10 bytes to the body it is given and returns that same body. It takes a reference that
    // cannot bind to a temporary, which is why callers keep each body in a variable first.
    return body.U8(8).U8(9).U8(1).U8(1).U8(0).U8(0).U8(0).U8(1).U16(0);
}

Bytes PolygonBody(uint16_t id, uint16_t count) {
    // The body is 66 bytes long. The point count follows the common part (34), the shape part
    // (10), a word and 10 more bytes, so it stands at offset 56.
    BodyBytes body = CommonPart(kObjPolygon, id);
    ShapePart(body).U16(0x0100).Fill(10).U16(count).Fill(8);
    return body.Get();
}

// Four bytes for each point, x before y. The points form a zigzag: number 2 is (8000, 0) and
// number 3 is (12000, 16384).
Bytes CoordList(uint16_t count) {
    BodyBytes body;
    for (uint16_t i = 0; i < count; ++i)
        body.U16(i * 4000).U16(i % 2 ? 16384 : 0);
    return body.Get();
}

/// The IMDATA record of `bits` in format `format`.
Bytes ImageData(const Bytes& bits, uint16_t format = 2) {
    BodyBytes body;
    // The header has 16 bytes. The length field does not count the first 8 of them, but does count
    // the mapping mode, the two extents and the word after them, hence the size of the bits plus
    // 8.
    body.U16(format).U16(1).U32(uint32_t(bits.size() + 8)).U16(MM_ANISOTROPIC).U16(100).U16(50).U16(0);
    body.Raw(bits);
    return body.Get();
}

// Tests fill `book` through Add() and pass it through RoundTrip(), or build a stream by hand with
// ReadSheetRecords(). Both end in ReadBack(), which leaves the result in `read` for ReadObjects().
// `written` keeps the bytes of the last round trip for tests that look into the records.
class ObjectRecordsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        // The maker is shared by the whole program, so the one found here is kept and put back in
        // TearDown. Otherwise later tests would run with this one.
        m_previousMaker = InstalledGraphicObjectMaker();
        // Installed before any object is made or read: Add() casts to the concrete shape classes
        // and so depends on which maker is in place.
        InstallGraphicObjectMaker(NewGraphicObject);
        book = NewBook();
        sheet = book->GetSheet(0);
    }
    void TearDown() override {
        // A test that never read a file back has no second book to release.
        if (read)
            read->Release(false);
        book->Release(false);
        InstallGraphicObjectMaker(m_previousMaker);
    }

    // The caller gets the book with one reference taken and has to give it back with Release.
    static CSSBook* NewBook() {
        auto* made = new CSSBook();
        made->AddRef();
        made->SetDefaults();
        made->EnsureBuiltinTables();
        return made;
    }

    template <class Kind>
    Kind& Add(int32_t type, int16_t row, int16_t column) {
        GraphicObject* object = nullptr;
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_EQ(sheet->CreateObject(type, object), 0);
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = row, anchor.firstCol = column;
        // The anchor covers three rows and two columns. The fractions of 64 and 512 differ from
        // each other and from zero, so a reader that drops or swaps them is noticed.
        anchor.lastRow = int16_t(row + 2), anchor.lastCol = int16_t(column + 1);
        anchor.firstRowFraction = 64, anchor.lastColFraction = 512;
        // A cast to a reference throws when the object is of another kind, so a wrong pair of
        // `Kind` and `type` ends the test at once.
        return dynamic_cast<Kind&>(*object);
    }

    /// The book written as `type` with plain headers, read back into `read`; the code.
    int32_t RoundTrip(int32_t type) {
        // Without this the records might not have the plain headers that WrittenBodies() walks
        // over.
        book->ClearFlags(kBookCompressedFiles);
        ByteFile file;
        WriteExcel5Book(*book, nullptr, file, type);
        written = file.GetBytes();
        return ReadBack(written);
    }
    // Releases the book of the previous read. Objects taken from it with ReadObjects() are gone
    // after this call and have to be fetched again.
    int32_t ReadBack(const Bytes& bytes) {
        if (read)
            read->Release(false);
        read = NewBookForReading();
        read->AddRef();
        return ReadExcel5Bytes(*read, bytes);
    }
    // The objects of the first sheet in list order. The pointers still belong to the book in
    // `read`.
    std::vector<GraphicObject*> ReadObjects() {
        std::vector<GraphicObject*> objects;
        for (GraphicObject* o = read->GetSheet(0)->Objects().GetHead(); o; o = o->GetNext())
            objects.push_back(o);
        return objects;
    }
    /// A one-sheet Excel 5 stream with `records` in the sheet, read into `read`.
    int32_t ReadSheetRecords(const std::vector<std::pair<uint16_t, Bytes>>& records) {
        // The records go into the sheet in the order given and with the bodies given, so a test
        // can leave one out, cut it short or put it where it does not belong.
        Excel5Stream stream;
        stream.Sheet("Sheet1");
        for (const auto& [type, body] : records)
            stream.Record(type, body);
        return ReadBack(stream.Build());
    }
    /// The bodies of the written records of `type`.
    std::vector<Bytes> WrittenBodies(uint16_t type) const {
        std::vector<Bytes> bodies;
        // Each record has a 4-byte header, type then body length, low byte first. The bytes 5D 00
        // 22 00 mean an OBJ record with 34 bytes of body, and the next header is 38 bytes on.
        // Fewer than 4 bytes at the end stop the walk.
        for (size_t at = 0; at + 4 <= written.size();) {
            const uint16_t t = uint16_t(written[at] | written[at + 1] << 8);
            const size_t length = size_t(written[at + 2] | written[at + 3] << 8);
            if (t == type)
                bodies.emplace_back(written.begin() + long(at + 4), written.begin() + long(at + 4 + length));
            at += 4 + length;
        }
        return bodies;
    }

    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
    CSSBook* read = nullptr;
    Bytes written;

private:
    GraphicObjectMaker m_previousMaker = nullptr;
};

TEST_F(ObjectRecordsTest, EveryShapeKindReadsBackEqualFromExcelAndNativeFiles) {
    LineObject& line = Add<LineObject>(kObjLine, 1, 1);
    line.SetArrow(2, 1, 2);
    line.SetDirection(2);
    line.SetLine(ObjectLine{12, 2, 1, 0});
    RectangleObject& rectangle = Add<RectangleObject>(kObjRectangle, 4, 2);
    rectangle.SetFill(ObjectFill{10, 12, 3, 0});
    rectangle.SetName("Box");
    Add<OvalObject>(kObjOval, 8, 1).SetFill(ObjectFill{9, 8, 0, 1});
    Add<ArcObject>(kObjArc, 12, 3).SetQuadrant(3);
    PolygonObject& polygon = Add<PolygonObject>(kObjPolygon, 16, 1);
    const POINT points[4] = {{0, 0}, {16384, 0}, {8192, 16384}, {0, 8000}};
    // TRUE closes the polygon. That is a mark of its own and not a repeated first point: four
    // points go in and four are expected back.
    ASSERT_EQ(polygon.SetPoints(points, 4, TRUE), 0);
    const Bytes bits = RectangleMetafileBits();
    ASSERT_EQ(Add<PictureObject>(kObjPicture, 20, 1)
                  .SetMetafile(ObjectMetafile{MetafileOf(bits), MM_ANISOTROPIC, 100, 50, true}),
              0);
    // The head of the list is the line, the first object added, so objects[0] is the hidden one in
    // the checks below.
    sheet->Objects().GetHead()->SetVisible(false);

    // Both passes write the same source book. `read` is replaced in each, so the objects are
    // collected anew inside the loop.
    for (int32_t type : {SSFileExcel5, SSFileZentab3}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(RoundTrip(type), 0);
        const std::vector<GraphicObject*> objects = ReadObjects();
        ASSERT_EQ(objects.size(), 6u);
        // The source list is walked in step with the objects read, which also proves that their
        // order survived. The count of six was asserted first, so the two cannot run apart.
        const GraphicObject* source = sheet->Objects().GetHead();
        for (const GraphicObject* object : objects) {
            EXPECT_EQ(object->GetType(), source->GetType());
            EXPECT_EQ(object->GetId(), source->GetId());
            // Compares the anchor as a block of bytes, so a field added to it later is covered
            // without a change here.
            EXPECT_EQ(std::memcmp(&object->Anchor(), &source->Anchor(), sizeof(CSSObjectAnchor)), 0);
            ObjectFill fill, sourceFill;
            // A source object without a fill answers false, and then nothing is asked of its
            // counterpart. The line below is treated the same way.
            if (source->GetFill(sourceFill)) {
                ASSERT_TRUE(object->GetFill(fill));
                EXPECT_EQ(std::memcmp(&fill, &sourceFill, sizeof fill), 0);
            }
            ObjectLine lineRecord, sourceLine;
            if (source->GetLine(sourceLine)) {
                ASSERT_TRUE(object->GetLine(lineRecord));
                EXPECT_EQ(std::memcmp(&lineRecord, &sourceLine, sizeof lineRecord), 0);
            }
            source = source->GetNext();
        }
        // Visibility and names travel in native files only.
        const bool native = type == SSFileZentab3;
        EXPECT_EQ(objects[0]->IsVisible(), !native);
        // An object without a name gives a null pointer, not an empty string, and STREQ tells
        // these two apart.
        EXPECT_STREQ(objects[1]->GetName(), native ? "Box" : nullptr);

        const auto& readLine = dynamic_cast<const LineObject&>(*objects[0]);
        EXPECT_EQ(readLine.GetArrowStyle(), 2);
        EXPECT_EQ(readLine.GetArrowWidth(), 1);
        EXPECT_EQ(readLine.GetArrowLength(), 2);
        EXPECT_EQ(readLine.GetDirection(), 2);
        EXPECT_EQ(dynamic_cast<const ArcObject&>(*objects[3]).GetQuadrant(), 3);
        const auto& readPolygon = dynamic_cast<const PolygonObject&>(*objects[4]);
        EXPECT_TRUE(readPolygon.IsClosed());
        ASSERT_EQ(readPolygon.Points().size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(readPolygon.Points()[i].x == points[i].x && readPolygon.Points()[i].y == points[i].y);
        ObjectMetafile picture;
        ASSERT_EQ(objects[5]->GetMetafile(picture), 0);
        ASSERT_TRUE(dynamic_cast<const PictureObject&>(*objects[5]).HoldsMetafile());
        EXPECT_EQ(::GetMetaFileBitsEx(picture.handle, 0, nullptr), bits.size());
        EXPECT_EQ(picture.extentX, 100);
        EXPECT_EQ(picture.extentY, 50);
    }
}

TEST_F(ObjectRecordsTest, TheBodiesCarryTheArrowWordTheQuadrantTwiceAndThePictureAndPointRecords) {
    LineObject& line = Add<LineObject>(kObjLine, 1, 1);
    line.SetArrow(2, 1, 2);
    Add<ArcObject>(kObjArc, 4, 1).SetQuadrant(3);
    PolygonObject& polygon = Add<PolygonObject>(kObjPolygon, 8, 1);
    const POINT points[3] = {{0, 0}, {16384, 100}, {200, 16384}};
    ASSERT_EQ(polygon.SetPoints(points, 3, FALSE), 0);
    const Bytes bits = RectangleMetafileBits();
    Add<PictureObject>(kObjPicture, 12, 1)
        .SetMetafile(ObjectMetafile{MetafileOf(bits), MM_TEXT, 100, 50, true});
    ASSERT_EQ(RoundTrip(SSFileExcel5), 0);

    const std::vector<Bytes> objects = WrittenBodies(kObj);
    ASSERT_EQ(objects.size(), 4u);
    constexpr size_t kCommon = 34; // number, type, id, options, anchor, macro length, reserved
    // The word is 0x0212: the width 1 is the middle digit, and style and length, both 2, stand on
    // either side of it. It is put together from two bytes, low byte first.
    EXPECT_EQ(objects[0][kCommon + 4] | objects[0][kCommon + 5] << 8, 0x0212) << "the arrow word";
    // An arc's body has the quadrant in both byte 42 and byte 43.
    EXPECT_EQ(objects[1][kCommon + 8], 3);
    EXPECT_EQ(objects[1][kCommon + 9], 3);
    // Offset 56, as PolygonBody() lays it out: 34 bytes of common part, 10 of shape part and 12
    // more before the count.
    EXPECT_EQ(objects[2][kCommon + 10 + 12] | objects[2][kCommon + 10 + 13] << 8, 3) << "the point count";
    const std::vector<Bytes> coordinates = WrittenBodies(kCoordList);
    ASSERT_EQ(coordinates.size(), 1u);
    // An open polygon of three points gives three pairs and no fourth that leads back to the
    // start.
    EXPECT_EQ(coordinates[0], BodyBytes().U16(0).U16(0).U16(16384).U16(100).U16(200).U16(16384).Get());
    const std::vector<Bytes> images = WrittenBodies(kImageData);
    ASSERT_EQ(images.size(), 1u);
    // In front of the bits stand the same 16 header bytes that ImageData() builds.
    EXPECT_EQ(images[0].size(), 16 + bits.size());
    EXPECT_EQ(std::memcmp(images[0].data() + 16, bits.data(), bits.size()), 0);
}

TEST_F(ObjectRecordsTest, IdsFromFilesThatAreZeroOrTakenGetTheNextFreeId) {
    // Two bodies claim id 7 and the third has id 0. The first to come keeps its id; the others
    // must get ids that are neither zero nor in use.
    BodyBytes first = CommonPart(kObjRectangle, 7), second = CommonPart(kObjRectangle, 7),
              third = CommonPart(kObjRectangle, 0);
    ASSERT_EQ(ReadSheetRecords({{kObj, ShapePart(first).Get()},
                                {kObj, ShapePart(second).Get()},
                                {kObj, ShapePart(third).Get()}}),
              0);
    const std::vector<GraphicObject*> objects = ReadObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->GetId(), 7);
    EXPECT_NE(objects[1]->GetId(), 7);
    EXPECT_NE(objects[1]->GetId(), 0);
    EXPECT_NE(objects[2]->GetId(), 0);
    EXPECT_NE(objects[2]->GetId(), objects[1]->GetId());
    EXPECT_NE(objects[2]->GetId(), 7);
}

TEST_F(ObjectRecordsTest, ForeignDamagedAndStrayObjectRecordsAreSkippedOrRefused) {
    const Bytes bits = RectangleMetafileBits();
    Bytes badRecordSize = bits;
    // A metafile's own header takes 18 bytes, so offset 18 is where the first record's size
    // begins, counted in 16-bit words. These two bytes make it claim at least 0x7FFF, or 32767,
    // words.
    badRecordSize[18] = 0xFF; // the first record claims more words than the metafile holds
    badRecordSize[19] = 0x7F;
    Bytes noEnd = bits;
    // The end record is 6 bytes long. The total size in the header, at offset 6 and counted in
    // words, is lowered to match (32 bytes would be 16 words), so the missing end record is the
    // only damage.
    noEnd.resize(noEnd.size() - 6); // the end record cut off (the header's size too)
    noEnd[6] = uint8_t(noEnd.size() / 2);
    noEnd[7] = uint8_t(noEnd.size() / 2 >> 8);
    BodyBytes picture = CommonPart(kObjPicture, 1);
    const Bytes pictureBody = ShapePart(picture).Get();
    BodyBytes excelChart = CommonPart(5, 1), excelCheckBox = CommonPart(11, 2);
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, Bytes>> records;
        int32_t code;
        // Compared only when the code is 0; after a refused file the sheet is not looked at.
        size_t objects;
    };
    // Each bad case has one fault. The anchor off the sheet has the full 44 bytes of a rectangle's
    // body and only a cell index of 300 too much, while the body cut short has a good anchor but
    // lacks the last 10 bytes. The 8192 points are refused on the count alone, as no point record
    // follows.
    const Case cases[] = {
        {"Excel's chart and check box make nothing",
         {{kObj, excelChart.Fill(20).Get()},
          {kObj, excelCheckBox.Fill(20).Get()},
          {kImageData, ImageData(bits)}},
         0,
         0},
        {"a picture that is no Windows metafile leaves the sheet",
         {{kObj, pictureBody}, {kImageData, ImageData(bits, 9)}},
         0,
         0},
        {"a well-formed metafile is kept", {{kObj, pictureBody}, {kImageData, ImageData(bits)}}, 0, 1},
        {"a metafile record larger than the metafile",
         {{kObj, pictureBody}, {kImageData, ImageData(badRecordSize)}},
         SSErrorInvalidFile,
         0},
        {"a metafile without its end record",
         {{kObj, pictureBody}, {kImageData, ImageData(noEnd)}},
         SSErrorInvalidFile,
         0},
        {"a data length past the file",
         {{kObj, pictureBody}, {kImageData, BodyBytes().U16(2).U16(1).U32(0x7FFFFFF0).Fill(8).Get()}},
         SSErrorInvalidFile,
         0},
        {"picture data without a picture", {{kImageData, ImageData(bits)}}, SSErrorInvalidFile, 0},
        {"points without a polygon", {{kCoordList, CoordList(3)}}, SSErrorInvalidFile, 0},
        {"fewer points than announced",
         {{kObj, PolygonBody(1, 5)}, {kCoordList, CoordList(4)}},
         SSErrorInvalidFile,
         0},
        {"more points than a polygon holds", {{kObj, PolygonBody(1, 8192)}}, SSErrorInvalidFile, 0},
        {"the points announced", {{kObj, PolygonBody(1, 5)}, {kCoordList, CoordList(5)}}, 0, 1},
        {"a body cut short", {{kObj, CommonPart(kObjRectangle, 1).Get()}}, SSErrorInvalidFile, 0},
        {"an anchor off the sheet",
         {{kObj,
           BodyBytes().U32(1).U16(kObjRectangle).U16(1).U16(0).U16(300).Fill(14).Fill(8).Fill(10).Get()}},
         SSErrorInvalidFile,
         0},
        {"a name before any object", {{kObjectName, BodyBytes().Short("Lost").Get()}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadSheetRecords(c.records), c.code);
        if (c.code == 0) {
            EXPECT_EQ(ReadObjects().size(), c.objects);
        }
    }
}

TEST_F(ObjectRecordsTest, DamagedObjectRecordsAnswerACodeAndNeverACrash) {
    Add<LineObject>(kObjLine, 1, 1).SetArrow(1, 2, 2);
    Add<RectangleObject>(kObjRectangle, 4, 2).SetName("Box");
    Add<ArcObject>(kObjArc, 8, 1);
    const POINT points[3] = {{0, 0}, {16384, 8192}, {0, 16384}};
    ASSERT_EQ(Add<PolygonObject>(kObjPolygon, 12, 1).SetPoints(points, 3, TRUE), 0);
    const Bytes bits = RectangleMetafileBits();
    Add<PictureObject>(kObjPicture, 16, 1)
        .SetMetafile(ObjectMetafile{MetafileOf(bits), MM_ANISOTROPIC, 100, 50, true});
    std::vector<Bytes> seeds;
    for (int32_t type : {SSFileExcel5, SSFileZentab3}) {
        ASSERT_EQ(RoundTrip(type), 0);
        // One clean file of each type, copied before the next round trip overwrites `written`. In
        // the loop below even cases start from the Excel 5 file and odd ones from the native file.
        seeds.push_back(written);
    }
    // The fixed seed makes every run go through the same damaged files. The generator's state
    // carries on from case to case, so repeating a single case means running those before it too.
    std::mt19937 random(20261228);
    for (int i = 0; i < 3000; ++i) {
        const int32_t code = ReadBack(MutateRecords(seeds[size_t(i) % seeds.size()], random));
        // Damage may happen to be harmless, so 0 is a proper answer as well. Any other code than
        // these three fails the test.
        ASSERT_TRUE(code == 0 || code == SSErrorNoMemory || code == SSErrorInvalidFile) << "case " << i;
        // Looked at after failed reads too: an object that made it into the sheet must have been
        // given an id.
        for (GraphicObject* o = read->GetSheet(0)->Objects().GetHead(); o; o = o->GetNext())
            ASSERT_NE(o->GetId(), 0) << "case " << i;
    }
}

} // namespace
