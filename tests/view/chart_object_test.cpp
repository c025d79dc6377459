//===- tests/view/chart_object_test.cpp - Charts on a sheet and their data ---------===//

#include "view_test_support.h"

#include "support/gdi_test_support.h"

#include "fileio/file_types.h"
#include "fileio/record_stream.h"
#include "fileio/workbook_files.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "support/record_bytes.h"
#include "support/scratch_folder.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "model/reference_adjusters.h"
#include "model/sheet_group.h"
#include "model/sheet_group_walk.h"
#include "resources/string_ids.h"
#include "values/compiled_formula.h"
#include "view/objects/chart_data_text.h"
#include "view/objects/chart_dll_adapter.h"
#include "view/objects/chart_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

//===-- The data callback's answers --------------------------------------------===//

struct DataCase {
    const char* name;
    const char* text;
    int32_t row, column;
    ChartDataValue::Type type;
    double number;
    const char* value;
};

// The raw text of a range: texts quoted, lines ended with CR LF.
TEST(ChartDataText, AnswersEachFieldAsTheChartAsksForIt) {
    // Numbers come in the user's symbols, as the cells' text holds them.
    const std::string decimal(1, static_cast<char>(g_intlSettings.decimalSeparator));
    const std::string text = "\"Name\"\t\"Q1\"\t\"Q2\"\r\n"
                             "\"North\"\t12\t-3" +
                             decimal +
                             "5\r\n"
                             "\"say \"hi\"\"\t\t1E3\r\n"
                             "plain\t\"\"\t7 apples\r\n";
    const char* const table = text.c_str();
    const DataCase cases[] = {
        {"quoted text loses its quotation marks", table, 1, 2, ChartDataValue::kText, 0, "Q1"},
        {"a number", table, 2, 2, ChartDataValue::kNumber, 12, nullptr},
        {"the last field of a line ends before the CR", table, 2, 3, ChartDataValue::kNumber, -3.5, nullptr},
        {"inner quotation marks stay", table, 3, 1, ChartDataValue::kText, 0, "say \"hi\""},
        {"an empty field is no value", table, 3, 2, ChartDataValue::kNone, 0, nullptr},
        {"an exponent", table, 3, 3, ChartDataValue::kNumber, 1000, nullptr},
        {"unquoted text ends before the CR", table, 4, 1, ChartDataValue::kText, 0, "plain"},
        {"an empty quoted text", table, 4, 2, ChartDataValue::kText, 0, ""},
        {"a number at the start of a field", table, 4, 3, ChartDataValue::kNumber, 7, nullptr},
        {"beyond the last field", table, 2, 4, ChartDataValue::kNone, 0, nullptr},
        {"beyond the last line", table, 5, 1, ChartDataValue::kNone, 0, nullptr},
        {"row 0", table, 0, 1, ChartDataValue::kNone, 0, nullptr},
        {"column 0", table, 1, 0, ChartDataValue::kNone, 0, nullptr},
        {"a line ended by LF alone", "a\tb\n\"c\"\n", 2, 1, ChartDataValue::kText, 0, "c"},
        {"text without a line end", "x\tlast", 1, 2, ChartDataValue::kText, 0, "last"},
        {"a lone CR ends the field", "abc\rdef\tg\n", 1, 1, ChartDataValue::kText, 0, "abc"},
        {"one quotation mark alone", "\"\n", 1, 1, ChartDataValue::kText, 0, ""},
    };
    for (const DataCase& c : cases) {
        ChartDataText data;
        ASSERT_TRUE(data.Assign(c.text, std::strlen(c.text) + 1)) << c.name;
        const ChartDataValue value = data.ValueAt(c.row, c.column);
        EXPECT_EQ(value.type, c.type) << c.name;
        if (c.type == ChartDataValue::kNumber) {
            EXPECT_DOUBLE_EQ(value.number, c.number) << c.name;
        } else if (c.type == ChartDataValue::kText) {
            EXPECT_EQ(std::string(value.text), c.value) << c.name;
        }
    }
}

TEST(ChartDataText, CountsLinesAndTheWidestLine) {
    struct {
        const char* text;
        int32_t rows, columns;
    } const cases[] = {
        {"", 0, 0},
        {"1\t2\t3\r\n4\r\n", 2, 3},
        {"1\r\n4\t5\t6\t7", 2, 4},
        {"\r\n\r\n", 2, 1},
    };
    for (const auto& c : cases) {
        ChartDataText data;
        ASSERT_TRUE(data.Assign(c.text, std::strlen(c.text)));
        EXPECT_EQ(data.Rows(), c.rows) << c.text;
        EXPECT_EQ(data.Columns(), c.columns) << c.text;
    }
}

// A range's text easily exceeds the string pool's largest block of 16 KB.
TEST(ChartDataText, KeepsATextLargerThanTheStringPoolsBlocks) {
    std::string text;
    for (int row = 0; row < 8000; ++row)
        text += "\"row\"\t" + std::to_string(row) + "\t2.5\r\n";
    ASSERT_GT(text.size(), 64u * 1024);
    ChartDataText data;
    ASSERT_TRUE(data.Assign(text.data(), text.size()));
    EXPECT_EQ(data.Rows(), 8000);
    const ChartDataValue last = data.ValueAt(8000, 2);
    EXPECT_EQ(last.type, ChartDataValue::kNumber);
    EXPECT_EQ(last.number, 7999);
}

//===-- Charts without the charting control ------------------------------------===//

/// Every test here chooses the form of the charting control the process sees.
class ChartWithoutControl : public ::testing::Test {
protected:
    void SetUp() override {
        static const char* const kNoLibrary[] = {"ZTNOSUCHCHART.DLL"};
        ChartDllAdapter::SetLibraryNames(kNoLibrary, 1);
        m_book = NewReadyBook(2);
        m_view = NewViewOf(m_book);
    }
    void TearDown() override {
        delete m_view;
        ChartDllAdapter::SetLibraryNames(nullptr, 0);
    }
    CSSSheet& Sheet(int i = 0) { return *m_book->GetSheet(i); }
    ChartObject* NewChart(int sheet = 0) {
        GraphicObject* object = nullptr;
        EXPECT_EQ(SSErrorNone, Sheet(sheet).CreateObject(kObjChart, object));
        return static_cast<ChartObject*>(object);
    }

    CSSBook* m_book = nullptr;
    CSSView* m_view = nullptr;
};

HGLOBAL BlockOf(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::string BytesOf(HGLOBAL block) {
    if (!block)
        return {};
    const auto* data = static_cast<const char*>(GlobalLock(block));
    std::string bytes(data, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

TEST_F(ChartWithoutControl, KeepsItsRangeAsFormulaTextAndRefusesBadText) {
    ChartObject* chart = NewChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->HasChart());
    EXPECT_EQ(chart->GetType(), kObjChart);
    EXPECT_EQ(chart->GetRangeText(), "");
    EXPECT_EQ(chart->GetAllowUserChanges(), 1);

    EXPECT_EQ(chart->SetRange("$A$1:$C$4"), SSErrorNone);
    EXPECT_EQ(chart->GetRangeText(), "$A$1:$C$4");
    EXPECT_EQ(chart->SetRange("(A1:"), SSErrorBadFormula);
    EXPECT_EQ(chart->GetRangeText(), "$A$1:$C$4") << "a refused text keeps the range";
    EXPECT_EQ(chart->SetRangeText(CSSRange(1, 1, 5, 2)), SSErrorNone);
    EXPECT_EQ(chart->GetRangeText(), "$B$2:$C$6");
    EXPECT_EQ(chart->SetRange(""), SSErrorNone);
    EXPECT_EQ(chart->GetRangeText(), "");
    EXPECT_EQ(chart->GetDataRange(), nullptr);
}

// The formula walks find a chart's range through GetFormula: inserting rows above it
// moves it as it moves the cells.
TEST_F(ChartWithoutControl, ItsRangeMovesWithInsertedRows) {
    ChartObject* chart = NewChart();
    ASSERT_EQ(chart->SetRange("A3:B5"), SSErrorNone);
    SheetGroupIter iter(m_view);
    ASSERT_EQ(0, SheetGroup::InsertRange(iter, CSSRange(0, 0, 1, kMaxCol), ZtShiftRows, kFixupNormal));
    EXPECT_EQ(chart->GetRangeText(), "A5:B7");
}

TEST_F(ChartWithoutControl, DrawsAFramedMessageWhereTheChartWouldBe) {
    const ResourceString message(IDS_CHART_CONTROL_MISSING);
    EXPECT_NE(std::string(message.GetText()).find("Plotara"), std::string::npos);

    ChartObject* chart = NewChart();
    MemoryBitmap bitmap(220, 120);
    ASSERT_TRUE(bitmap.valid());
    chart->DrawChart(bitmap.dc(), GxChDrawScreen, 200, 100);
    const COLORREF black = RGB(0, 0, 0);
    for (int x : {0, 100, 199}) {
        EXPECT_EQ(bitmap.Pixel(x, 0), black) << x;
        EXPECT_EQ(bitmap.Pixel(x, 99), black) << x;
    }
    for (int y : {0, 50, 99}) {
        EXPECT_EQ(bitmap.Pixel(0, y), black) << y;
        EXPECT_EQ(bitmap.Pixel(199, y), black) << y;
    }
    EXPECT_TRUE(bitmap.HasInk(RECT{2, 2, 198, 98})) << "the message inside the frame";
    EXPECT_FALSE(bitmap.HasInk(RECT{200, 0, 220, 120})) << "nothing outside the chart";
    EXPECT_FALSE(bitmap.HasInk(RECT{0, 100, 220, 120}));
}

// A painted sheet shows the chart's place as a framed message, through the face the
// chart draws wherever it is placed without a window of its own.
TEST_F(ChartWithoutControl, APaintedSheetShowsTheFramedMessageInTheChartsPlace) {
    const auto paint = [&](MemoryBitmap& bitmap) {
        int32_t rows = 0, columns = 0;
        ASSERT_EQ(m_view->Draw(bitmap.dc(), 0, 0, 640, 480, 0, 0, rows, columns, 0, 0, 0, 0), 0);
    };
    MemoryBitmap without(640, 480);
    paint(without); // the first picture also sets up what the view keeps for drawing
    without.Clear();
    paint(without);
    ChartObject* chart = NewChart();
    CSSObjectAnchor& anchor = chart->Anchor();
    anchor.firstRow = 2, anchor.firstCol = 1, anchor.lastRow = 8, anchor.lastCol = 2;
    MemoryBitmap with(640, 480);
    paint(with);

    RECT changed{640, 480, 0, 0};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (with.Pixel(x, y) != without.Pixel(x, y)) {
                changed.left = std::min<LONG>(changed.left, x), changed.top = std::min<LONG>(changed.top, y);
                changed.right = std::max<LONG>(changed.right, x + 1);
                changed.bottom = std::max<LONG>(changed.bottom, y + 1);
            }
    ASSERT_GT(changed.right - changed.left, 40);
    ASSERT_GT(changed.bottom - changed.top, 40);
    const COLORREF black = RGB(0, 0, 0);
    for (int x = changed.left; x < changed.right; ++x) {
        EXPECT_EQ(with.Pixel(x, changed.top), black) << x;
        EXPECT_EQ(with.Pixel(x, changed.bottom - 1), black) << x;
    }
    for (int y = changed.top; y < changed.bottom; ++y) {
        EXPECT_EQ(with.Pixel(changed.left, y), black) << y;
        EXPECT_EQ(with.Pixel(changed.right - 1, y), black) << y;
    }
    int text = 0, white = 0;
    for (int y = changed.top + 2; y < changed.bottom - 2; ++y)
        for (int x = changed.left + 2; x < changed.right - 2; ++x)
            (with.Pixel(x, y) == RGB(255, 255, 255) ? white : text) += 1;
    EXPECT_GT(text, 50) << "the message inside the frame";
    EXPECT_GT(white, text) << "on the white face, no grid lines";
}

// Contents read from a file while there is no charting control go with every copy,
// so that a copied chart writes them back as the original does.
TEST_F(ChartWithoutControl, ACopyKeepsTheStoredContentsAndTheRange) {
    ChartObject* chart = NewChart();
    const std::string contents("PLT\x01 opaque \0 bytes", 19);
    chart->ReadBlob(BlockOf(contents));
    ASSERT_EQ(chart->SetRange("A1:B2"), SSErrorNone);
    chart->SetAllowUserChanges(FALSE);

    GraphicObject* pasted = nullptr;
    ASSERT_EQ(Sheet(1).PasteObjects(*chart, m_view, true, 0, 0, pasted), SSErrorNone);
    auto* copy = static_cast<ChartObject*>(pasted);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BytesOf(copy->GetStoredContents()), contents);
    EXPECT_NE(copy->GetStoredContents(), chart->GetStoredContents());
    EXPECT_EQ(copy->GetRangeText(), "A1:B2");
    EXPECT_EQ(copy->GetAllowUserChanges(), FALSE);

    const HGLOBAL written = copy->WriteBlob();
    EXPECT_EQ(BytesOf(written), contents);
    GlobalFree(written);
}

// A range of another sheet, copied into another workbook, names that workbook's
// own sheet of the same name through its links.
TEST_F(ChartWithoutControl, ACopyInAnotherWorkbookRemapsItsRange) {
    ChartObject* chart = NewChart();
    ASSERT_EQ(chart->SetRange("Sheet2!A1:B2"), SSErrorNone);
    CSSBook* other = NewReadyBook(2);
    std::unique_ptr<CSSView> otherView(NewViewOf(other));
    GraphicObject* pasted = nullptr;
    ASSERT_EQ(other->GetSheet(0)->PasteObjects(*chart, otherView.get(), true, 0, 0, pasted), SSErrorNone);
    auto* copy = static_cast<ChartObject*>(pasted);
    EXPECT_EQ(copy->GetRangeText(), chart->GetRangeText());
}

//===-- The chart's object record ------------------------------------------------===//

/// `chart`'s object record as a file of `fileType` writes it, CONTINUE records
/// included.
Bytes RecordOf(ChartObject& chart, int32_t fileType) {
    ByteFile file;
    RecordStream stream(chart.GetSheet()->GetBook(), FALSE);
    stream.BeginRecord(0x005D);
    EXPECT_TRUE(chart.WriteRecord(file, fileType, stream));
    stream.WriteCurrentRecord(file);
    return file.GetBytes();
}

/// Reads `bytes` into `chart` as the file readers do: the type, then the chart's own.
void ReadInto(ChartObject& chart, const Bytes& bytes, int32_t fileType) {
    ByteFile file(bytes);
    RecordStream stream(chart.GetSheet()->GetBook(), FALSE);
    uint16_t length = 0;
    ASSERT_EQ(stream.ReadNextRecord(file, length), 0x005Du);
    ASSERT_EQ(stream.ReadU16(), kObjChart);
    chart.ReadRecord(file, fileType, stream);
}

// Without the charting control the contents read from a file are written back as
// they came, however long, over CONTINUE records.
TEST_F(ChartWithoutControl, ItsRecordKeepsFlagRangeAndContents) {
    ChartObject* chart = NewChart();
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += static_cast<char>(i * 7);
    chart->ReadBlob(BlockOf(contents));
    ASSERT_EQ(chart->SetRange("Sheet2!$B$2:$D$9"), SSErrorNone);
    chart->SetAllowUserChanges(FALSE);
    for (int32_t fileType : {SSFileExcel5, SSFileZentab3}) {
        SCOPED_TRACE(fileType);
        const Bytes record = RecordOf(*chart, fileType);
        ChartObject* copy = NewChart();
        ReadInto(*copy, record, fileType);
        EXPECT_EQ(copy->GetAllowUserChanges(), FALSE);
        EXPECT_EQ(copy->GetRangeText(), "Sheet2!$B$2:$D$9");
        EXPECT_EQ(BytesOf(copy->GetStoredContents()), contents);
        EXPECT_EQ(RecordOf(*copy, fileType), record) << "read and written again, the same bytes";
    }
}

// The chart's part after the shape's: u16 flag, u16 m, m token bytes, u32 count,
// the contents.
TEST_F(ChartWithoutControl, RecordsFromFilesAreCheckedBeforeAnythingIsKept) {
    ChartObject* model = NewChart();
    const Bytes plain = RecordOf(*model, SSFileExcel5);
    ASSERT_GE(plain.size(), 8u);
    // The header and the body up to the chart's own part: it ends with flag 1, m 0.
    const Bytes shape(plain.begin() + 4, plain.end() - 4);
    ASSERT_EQ(Bytes(plain.end() - 4, plain.end()), (Bytes{1, 0, 0, 0}));
    const auto record = [&](const Bytes& own) {
        return RecordBytes().Plain(0x005D, BodyBytes().Raw(shape).Raw(own)).Get();
    };

    ChartObject* chart = NewChart();
    // Tokens the verifier refuses (0x18 is no token) leave the chart without a range.
    ReadInto(*chart, record(BodyBytes().U16(1).U16(3).U8(0x18).U8(0).U8(0)), SSFileExcel5);
    EXPECT_EQ(chart->GetDataRange(), nullptr);
    // A formula longer than the record fails the read.
    EXPECT_THROW(ReadInto(*chart, record(BodyBytes().U16(1).U16(40).U8(0x25)), SSFileExcel5),
                 CSSFileException);
    // So does a contents count beyond what the record holds.
    EXPECT_THROW(ReadInto(*chart, record(BodyBytes().U16(1).U16(0).U32(5000).Text("abc")), SSFileExcel5),
                 CSSFileException);
    // Nor may the contents run on into a record that is no CONTINUE record.
    const Bytes followed = RecordBytes()
                               .Plain(0x005D, BodyBytes().Raw(shape).U16(1).U16(0).U32(5000).Text("abc"))
                               .Plain(0x0200, BodyBytes().Fill(6000))
                               .Get();
    EXPECT_THROW(ReadInto(*chart, followed, SSFileExcel5), CSSFileException);
    EXPECT_EQ(chart->GetStoredContents(), nullptr);
    // A record that ends after the range has no contents.
    ReadInto(*chart, record(BodyBytes().U16(0).U16(0)), SSFileExcel5);
    EXPECT_EQ(chart->GetStoredContents(), nullptr);
    EXPECT_EQ(chart->GetAllowUserChanges(), FALSE);
}

//===-- Workbook files -----------------------------------------------------------===//

// Native files keep charts with their contents, whether or not a charting control
// read them; Excel files have no record for them and leave them out.
TEST_F(ChartWithoutControl, NativeFilesKeepTheChartAndExcelFilesLeaveItOut) {
    ChartObject* chart = NewChart();
    const std::string contents("PLTA kept as it came", 20);
    chart->ReadBlob(BlockOf(contents));
    ASSERT_EQ(chart->SetRange("$A$1:$B$3"), SSErrorNone);
    chart->SetAllowUserChanges(FALSE);
    chart->SetName("Takings");
    chart->Anchor().firstRow = 4, chart->Anchor().lastRow = 12, chart->Anchor().lastCol = 3;
    Sheet().SetCellNumber(CellRef(0, 0), 7);
    ScratchFolder scratch{ScratchFolder::UniqueName("ztc")};
    for (int32_t fileType : {SSFileZentab3, SSFileExcel5}) {
        SCOPED_TRACE(fileType);
        const std::string path = scratch.PathOf("chart.dat");
        ASSERT_EQ(WriteWorkbookFile(m_book, m_view, &Sheet(), path.c_str(), fileType), 0);
        std::unique_ptr<CSSView> reader(NewViewOf(NewReadyBook(1)));
        int32_t typeRead = 0;
        ASSERT_EQ(ReadWorkbookFile(reader->GetBook(), path.c_str(), typeRead), 0);
        CSSSheet& sheet = *reader->GetBook()->GetSheet(0);
        EXPECT_EQ(sheet.GetCellText(CellRef(0, 0), false), std::string("7"));
        if (fileType == SSFileExcel5) {
            EXPECT_EQ(sheet.Objects().GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(sheet.Objects().GetCount(), 1u);
        auto* read = dynamic_cast<ChartObject*>(sheet.Objects().GetHead());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(BytesOf(read->GetStoredContents()), contents);
        EXPECT_EQ(read->GetRangeText(), "$A$1:$B$3");
        EXPECT_EQ(read->GetAllowUserChanges(), FALSE);
        EXPECT_STREQ(read->GetName(), "Takings");
        EXPECT_EQ(read->GetId(), chart->GetId());
        EXPECT_EQ(read->Anchor().lastRow, 12);
    }
}

} // namespace
