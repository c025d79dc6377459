// The charting control's contents block: what it reads it writes back byte for byte,
// and a damaged or short block is refused, leaving the chart as it was.

#include "plotara_test_support.h"

#include <objbase.h>

namespace {

/// The chart's contents as written now.
std::vector<uint8_t> ContentsOf(GxChartHandle chart) {
    // The control allocates the block and the caller frees it. On failure the result is an empty
    // vector, which equals no valid block.
    HGLOBAL block = nullptr;
    EXPECT_EQ(DllForm().writeToBlob(chart, &block), GxChOk);
    if (block == nullptr) {
        return {};
    }
    std::vector<uint8_t> bytes = BytesOf(block);
    GlobalFree(block);
    return bytes;
}

// The block is freed whatever the result, so the chart must have copied what it needs by the time
// the call returns.
long ReadInto(GxChartHandle chart, const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalOf(bytes);
    const long result = DllForm().readFromBlob(chart, block);
    GlobalFree(block);
    return result;
}

TEST(PlotaraContents, ANewChartWritesABarChartOnWhiteWithoutTitle) {
    HandleChartForTest chart;
    EXPECT_EQ(ContentsOf(chart.handle()), ContentsBlock(GxChBar, RGB(255, 255, 255), ""));
}

TEST(PlotaraContents, EveryBlockReadIsWrittenBackByteForByte) {
    // The titles cover the limits: none, the longest allowed at 255 bytes, bytes outside ASCII,
    // and a NUL in the middle, which survives only if the title goes by its stored length.
    const std::vector<std::vector<uint8_t>> blocks = {
        ContentsBlock(GxChBar, RGB(255, 255, 255), ""),
        ContentsBlock(GxChLine, RGB(0, 0, 0), "Sales 1996"),
        ContentsBlock(GxChPie, 0x00FFFFFF, std::string(255, '\xE9')),
        ContentsBlock(GxChPie, RGB(1, 2, 3), std::string("a\0b", 3)),
    };
    for (const std::vector<uint8_t>& block : blocks) {
        HandleChartForTest chart;
        ASSERT_EQ(ReadInto(chart.handle(), block), GxChOk);
        EXPECT_EQ(ContentsOf(chart.handle()), block);
        // Byte 10 is the low byte of the chart kind.
        EXPECT_EQ(chart.Describe().kind, block[10]);
        // And a second chart reading what the first wrote writes the same again.
        HandleChartForTest second;
        ASSERT_EQ(ReadInto(second.handle(), ContentsOf(chart.handle())), GxChOk);
        EXPECT_EQ(ContentsOf(second.handle()), block);
    }
}

TEST(PlotaraContents, BytesPastTheBlocksOwnSizeAreNeitherReadNorKept) {
    HandleChartForTest chart;
    std::vector<uint8_t> block = ContentsBlock(GxChLine, RGB(9, 9, 9), "T");
    const std::vector<uint8_t> exact = block;
    // A global block can be larger than was asked for, so the size stored in the contents has to
    // decide where they end.
    block.insert(block.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_EQ(ReadInto(chart.handle(), block), GxChOk);
    EXPECT_EQ(ContentsOf(chart.handle()), exact);
}

TEST(PlotaraContents, DamagedOrShortBlocksAreRefusedAndLeaveTheChartAsItWas) {
    const std::vector<uint8_t> good = ContentsBlock(GxChPie, RGB(10, 20, 30), "Kept");
    // Each call starts from a fresh copy of the good block, so a case differs from it in one byte
    // only.
    const auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The size starts at byte 4, low byte first, so 0x80 in byte 7 sets its top bit. The version
    // is at 8, the kind at 10 and 11, the backdrop ends at 15 and the title length is at 16: 5
    // there claims one byte more than "Kept" has.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 17)},
        {"title cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"magic", changed(0, 'X')},
        {"size larger than the block", changed(4, static_cast<uint8_t>(good.size() + 1))},
        {"size smaller than the title", changed(4, static_cast<uint8_t>(good.size() - 1))},
        {"size far out", changed(7, 0x80)},
        {"version 2", changed(8, 2)},
        {"version 0", changed(8, 0)},
        {"kind 3", changed(10, 3)},
        {"kind high byte", changed(11, 1)},
        {"backdrop not an RGB colour", changed(15, 0x01)},
        {"title longer than its size", changed(16, 5)},
        {"title longer than 255", ContentsBlock(GxChBar, 0, std::string(256, 't'))},
    };
    HandleChartForTest chart;
    // Differs from both a new chart and the good block in kind, colour and title, so a refused
    // block that was applied in part would show.
    const std::vector<uint8_t> before = ContentsBlock(GxChLine, RGB(5, 6, 7), "Before");
    ASSERT_EQ(ReadInto(chart.handle(), before), GxChOk);
    for (const Case& c : cases) {
        EXPECT_EQ(ReadInto(chart.handle(), c.bytes), GxChBadContents) << c.name;
        EXPECT_EQ(ContentsOf(chart.handle()), before) << c.name;
    }
    // No block at all gets the same answer as a damaged one.
    EXPECT_EQ(DllForm().readFromBlob(chart.handle(), nullptr), GxChBadContents);
    EXPECT_EQ(chart.Describe().kind, GxChLine);
}

TEST(PlotaraContents, TheComChartReadsAndWritesTheSameBlocks) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // The inner scope ends the library object before CoUninitialize.
        PlotaraLibrary ocx(kPlotaraOcxName);
        using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
        const auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(ocx.module, "DllGetClassObject")));
        ASSERT_NE(get, nullptr);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(get(CLSID_PlotaraChart, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        IGxChart* chart = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGxChart, reinterpret_cast<void**>(&chart)), S_OK);
        // The chart does not need its factory any more once it is made.
        factory->Release();

        const std::vector<uint8_t> block = ContentsBlock(GxChPie, RGB(1, 1, 1), "COM");
        HGLOBAL in = GlobalOf(block);
        EXPECT_EQ(chart->ReadContents(in, 0), S_OK);
        GlobalFree(in);
        HGLOBAL out = nullptr;
        ASSERT_EQ(chart->WriteContents(&out, 0), S_OK);
        EXPECT_EQ(BytesOf(out), block);
        GlobalFree(out);

        std::vector<uint8_t> damaged = block;
        // Byte 8 is the version. The COM form reports the refusal as E_FAIL, where the DLL form
        // has GxChBadContents.
        damaged[8] = 9;
        in = GlobalOf(damaged);
        EXPECT_EQ(chart->ReadContents(in, 0), E_FAIL);
        GlobalFree(in);
        // The refused read must leave the earlier contents, so the first block is expected again.
        ASSERT_EQ(chart->WriteContents(&out, 0), S_OK);
        EXPECT_EQ(BytesOf(out), block);
        GlobalFree(out);
        // The last reference has to go while ocx is still in scope, since the chart's code lives
        // in that library.
        chart->Release();
    }
    CoUninitialize();
}

} // namespace
