//===- tests/control/chart_paths_test.cpp - Charts through each form of the charting control -===//
//
// The program sits beside zentab.dll and both forms of the charting control, so each
// test chooses what a chart finds: the COM class registered, the DLL form alone (the
// class not registered, HBPLDL32.DLL on the path), or neither. The link objects are
// the module's own, made without the registry.

#include "control_test_support.h"

#include "api/link_interface.h"
#include "fileio/file_types.h"
#include "fileio/record_stream.h"
#include "foundation/error_codes.h"
#include "support/record_bytes.h"
#include "model/book.h"
#include "model/sheet.h"
#include "model/reference_adjusters.h"
#include "model/sheet_group.h"
#include "model/sheet_group_walk.h"
#include "support/gdi_test_support.h"
#include "support/test_books.h"
#include "view/objects/chart_dll_adapter.h"
#include "view/objects/chart_object.h"
#include "view/view_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

enum class ChartForm { Registered, DllOnly };

/// A book with a small table, a chart object on it and the form of the charting
/// control the test chose.
class ChartPathTest : public ::testing::TestWithParam<ChartForm> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        if (GetParam() == ChartForm::Registered) {
            m_ocx = LoadLibraryA(kPlotaraOcxName);
            ASSERT_NE(m_ocx, nullptr);
            ASSERT_EQ(Server("DllRegisterServer")(), S_OK);
        } else {
            static const char* const kDllOnly[] = {kPlotaraDllName};
            ChartDllAdapter::SetLibraryNames(kDllOnly, 1);
        }
        m_book = NewReadyBook();
        CSSSheet& sheet = *m_book->GetSheet(0);
        sheet.SetCellText(CellRef(0, 0), "North");
        sheet.SetCellNumber(CellRef(0, 1), 12.5);
        sheet.SetCellText(CellRef(1, 0), "South");
        sheet.SetCellNumber(CellRef(1, 2), 10);
        ASSERT_EQ(sheet.EnterEntry(nullptr, CellRef(1, 1), "=C2*3"), SSErrorNone);
    }
    void TearDown() override {
        delete m_book;
        ChartDllAdapter::SetLibraryNames(nullptr, 0);
        if (m_ocx) {
            EXPECT_EQ(Server("DllUnregisterServer")(), S_OK);
            FreeLibrary(m_ocx);
        }
        CoUninitialize();
    }
    using ServerFunction = HRESULT(WINAPI*)();
    ServerFunction Server(const char* name) {
        return reinterpret_cast<ServerFunction>(reinterpret_cast<void*>(GetProcAddress(m_ocx, name)));
    }
    CSSSheet& Sheet() { return *m_book->GetSheet(0); }
    ChartObject* NewChart() {
        GraphicObject* object = nullptr;
        EXPECT_EQ(Sheet().CreateObject(kObjChart, object), SSErrorNone);
        return static_cast<ChartObject*>(object);
    }

    CSSBook* m_book = nullptr;
    HMODULE m_ocx = nullptr;
};

/// The value the chart holds at a 1-based row and column, as text ("" for none).
std::string ValueText(ChartObject& chart, ChartForm form, long row, long column) {
    char text[64] = {};
    GxChValue value{GxChValueNone, 0, text, sizeof text};
    if (form == ChartForm::Registered) {
        IPlotaraInspect* inspect = nullptr;
        if (FAILED(chart.GetChart()->QueryInterface(IID_IPlotaraInspect, reinterpret_cast<void**>(&inspect))))
            return "no inspection";
        inspect->GetValue(row, column, &value);
        inspect->Release();
    } else {
        auto* adapter = static_cast<ChartDllAdapter*>(chart.GetChart());
        auto getValue = reinterpret_cast<PlotaraGetValueFunction>(
            reinterpret_cast<void*>(GetProcAddress(adapter->Library(), "PlotaraGetValue")));
        if (!getValue)
            return "no inspection";
        getValue(adapter->ChartHandle(), row, column, &value);
    }
    if (value.type == GxChValueNumber) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", value.number);
        return number;
    }
    return value.type == GxChValueText ? text : "";
}

// The link object is the module's own, made without the registry: the chart has its
// data although the program registers no class of zentab.dll.
TEST_P(ChartPathTest, TheChartShowsItsRangeAndFollowsItsCells) {
    ChartObject* chart = NewChart();
    ASSERT_TRUE(chart->HasChart());
    ASSERT_EQ(chart->SetRange("A1:B2"), SSErrorNone);
    SSUpdate();
    EXPECT_EQ(ValueText(*chart, GetParam(), 1, 1), "North");
    // The cells' text holds numbers in the user's symbols; the data callback reads
    // them so.
    if (GetParam() == ChartForm::DllOnly) {
        EXPECT_EQ(ValueText(*chart, GetParam(), 1, 2), "12.5") << "the same number under every locale";
    }
    EXPECT_EQ(ValueText(*chart, GetParam(), 2, 2), "30");

    // The idle pass recalculates, then the link sends the new results.
    Sheet().SetCellNumber(CellRef(1, 2), 15);
    SSUpdate();
    EXPECT_EQ(ValueText(*chart, GetParam(), 2, 2), "45");
}

// The link reads its reference as a formula of the workbook's first sheet: a chart on
// another sheet still shows the cells of its own.
TEST_P(ChartPathTest, AChartOnAnotherSheetShowsThatSheetsCells) {
    m_book->CreateSheet(true);
    CSSSheet& second = *m_book->GetSheet(1);
    second.SetCellText(CellRef(0, 0), "West");
    GraphicObject* object = nullptr;
    ASSERT_EQ(second.CreateObject(kObjChart, object), SSErrorNone);
    auto* chart = static_cast<ChartObject*>(object);
    ASSERT_TRUE(chart->HasChart());
    ASSERT_EQ(chart->SetRange("A1:B2"), SSErrorNone);
    SSUpdate();
    EXPECT_EQ(ValueText(*chart, GetParam(), 1, 1), "West");
}

// Inserting rows above the range rewrites its tokens; the link follows the cells to
// where they went.
TEST_P(ChartPathTest, ARangeMovedByInsertedRowsStaysLinkedToItsCells) {
    ChartObject* chart = NewChart();
    ASSERT_TRUE(chart->HasChart());
    ASSERT_EQ(chart->SetRange("A1:B2"), SSErrorNone);
    SSUpdate();
    CSSView* view = NewViewOf(m_book);
    m_book = nullptr; // the view owns it now
    SheetGroupIter rows(view);
    ASSERT_EQ(SheetGroup::InsertRange(rows, CSSRange(0, 0, 1, kMaxCol), ZtShiftRows, kFixupNormal), 0);
    EXPECT_EQ(chart->GetRangeText(), "A3:B4");
    view->GetSheet()->SetCellNumber(CellRef(3, 2), 20);
    SSUpdate();
    EXPECT_EQ(ValueText(*chart, GetParam(), 1, 1), "North");
    EXPECT_EQ(ValueText(*chart, GetParam(), 2, 2), "60");
    CSSView::Delete(view);
}

TEST_P(ChartPathTest, ContentsGoWithACopyAndDrawingShowsTheChart) {
    ChartObject* chart = NewChart();
    ASSERT_TRUE(chart->HasChart());
    ASSERT_EQ(chart->SetRange("A1:B2"), SSErrorNone);
    SSUpdate();
    const HGLOBAL contents = chart->WriteBlob();
    ASSERT_NE(contents, nullptr);

    GraphicObject* copied = nullptr;
    ASSERT_EQ(Sheet().CreateObject(kObjChart, copied), SSErrorNone);
    auto* copy = static_cast<ChartObject*>(copied);
    copy->CopyAttributes(*chart);
    EXPECT_EQ(copy->GetRangeText(), "A1:B2");
    const HGLOBAL copiedContents = copy->WriteBlob();
    ASSERT_NE(copiedContents, nullptr);
    ASSERT_EQ(GlobalSize(copiedContents), GlobalSize(contents));
    EXPECT_EQ(0, memcmp(GlobalLock(copiedContents), GlobalLock(contents), GlobalSize(contents)));
    GlobalUnlock(copiedContents);
    GlobalUnlock(contents);
    GlobalFree(copiedContents);
    GlobalFree(contents);

    MemoryBitmap bitmap(200, 120);
    chart->DrawChart(bitmap.dc(), GxChDrawScreen, 200, 120);
    EXPECT_TRUE(bitmap.HasInk(bitmap.Whole()));
}

PlotaraDescription Describe(ChartObject& chart, ChartForm form) {
    PlotaraDescription description{};
    if (form == ChartForm::Registered) {
        IPlotaraInspect* inspect = nullptr;
        if (SUCCEEDED(
                chart.GetChart()->QueryInterface(IID_IPlotaraInspect, reinterpret_cast<void**>(&inspect)))) {
            inspect->Describe(&description);
            inspect->Release();
        }
    } else {
        auto* adapter = static_cast<ChartDllAdapter*>(chart.GetChart());
        auto describe = reinterpret_cast<PlotaraDescribeFunction>(
            reinterpret_cast<void*>(GetProcAddress(adapter->Library(), "PlotaraDescribe")));
        if (describe)
            describe(adapter->ChartHandle(), &description);
    }
    return description;
}

// The wizard's change counts as a change of the workbook; reading contents into the
// chart (a copy) does not.
TEST_P(ChartPathTest, TheWizardRunsOverTheSelectedRangeAndItsChangeMarksTheBook) {
    ChartObject* chart = NewChart();
    ASSERT_TRUE(chart->HasChart());
    m_book->ClearModified();
    {
        DialogDriver wizard(kGxChWizardTitle, {[](HWND dialog) {
                                                   PressButton(dialog, kGxChWizardPie);
                                                   return true;
                                               },
                                               [](HWND dialog) {
                                                   PressButton(dialog, IDOK);
                                                   return true;
                                               }});
        ASSERT_EQ(chart->SetRangeFromSelection(CSSRange(0, 0, 1, 1)), SSErrorNone);
        EXPECT_TRUE(wizard.Finished());
    }
    EXPECT_EQ(chart->GetRangeText(), "$A$1:$B$2");
    const PlotaraDescription described = Describe(*chart, GetParam());
    EXPECT_EQ(described.kind, GxChPie);
    EXPECT_EQ(described.rows, 2) << "the wizard ran over the range's cells";
    EXPECT_TRUE(m_book->IsModified());

    GraphicObject* copied = nullptr;
    ASSERT_EQ(Sheet().CreateObject(kObjChart, copied), SSErrorNone);
    m_book->ClearModified();
    copied->CopyAttributes(*chart);
    EXPECT_EQ(Describe(*static_cast<ChartObject*>(copied), GetParam()).kind, GxChPie);
    EXPECT_FALSE(m_book->IsModified());

    // The chart's contents go through its object record into another chart.
    ByteFile file;
    {
        RecordStream stream(m_book, FALSE);
        stream.BeginRecord(0x005D);
        ASSERT_TRUE(chart->WriteRecord(file, SSFileZentab3, stream));
        stream.WriteCurrentRecord(file);
    }
    GraphicObject* read = nullptr;
    ASSERT_EQ(Sheet().CreateObject(kObjChart, read), SSErrorNone);
    ByteFile written(file.GetBytes());
    RecordStream stream(m_book, FALSE);
    uint16_t length = 0;
    ASSERT_EQ(stream.ReadNextRecord(written, length), 0x005Du);
    ASSERT_EQ(stream.ReadU16(), kObjChart);
    read->ReadRecord(written, SSFileZentab3, stream);
    auto* readChart = static_cast<ChartObject*>(read);
    EXPECT_EQ(Describe(*readChart, GetParam()).kind, GxChPie);
    EXPECT_EQ(readChart->GetRangeText(), "$A$1:$B$2");
}

// The DLL form takes its data only as "Harbrook Text Format" in global memory, and
// takes the medium over only when asked to.
TEST(ChartDllAdapter, TakesOnlyItsTextFormatInGlobalMemory) {
    static const char* const kDllOnly[] = {kPlotaraDllName};
    ChartDllAdapter::SetLibraryNames(kDllOnly, 1);
    auto* adapter = new ChartDllAdapter();
    ChartDllAdapter::SetLibraryNames(nullptr, 0);
    ASSERT_TRUE(adapter->HasChart());
    const char text[] = "\"a\"\t1\r\n\"b\"\t2\t3\r\n";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    FORMATETC plainText{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(adapter->SetData(&plainText, &medium, FALSE), DV_E_FORMATETC);
    FORMATETC harbrook{HarbrookClipboardFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(adapter->SetData(&harbrook, &medium, FALSE), DV_E_FORMATETC);
    harbrook.tymed = TYMED_HGLOBAL;
    ASSERT_EQ(adapter->SetData(&harbrook, &medium, FALSE), S_OK);
    EXPECT_EQ(adapter->DataText().Rows(), 2);
    EXPECT_EQ(adapter->DataText().Columns(), 3);
    EXPECT_NE(GlobalSize(block), 0u) << "the caller's block is left alone";
    ASSERT_EQ(adapter->SetData(&harbrook, &medium, TRUE), S_OK);
    EXPECT_EQ(adapter->GetData(&harbrook, &medium), E_NOTIMPL);
    adapter->Release();
}

INSTANTIATE_TEST_SUITE_P(Forms, ChartPathTest, ::testing::Values(ChartForm::Registered, ChartForm::DllOnly),
                         [](const auto& info) {
                             return info.param == ChartForm::Registered ? std::string("Registered")
                                                                        : std::string("DllOnly");
                         });

} // namespace
