// tests/plotara/plotara_test_support.h - What the charting control's tests share: the
// two DLLs loaded from beside zentab.dll as a host loads them, their functions looked
// up by name, charts of the DLL form that delete themselves, and the texts and blocks
// the tests hand to a chart.
#pragma once

#include "plotara/plotara_interface.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

/// The path of a DLL of the control in the build.
inline std::string PlotaraPath(const char* name) {
    return std::string(ZT_PLOTARA_DIR) + "\\" + name;
}

/// A DLL of the control with every GxCh function and the two inspecting ones.
struct PlotaraLibrary {
    explicit PlotaraLibrary(const char* name) : module(LoadLibraryA(PlotaraPath(name).c_str())) {
        if (module == nullptr) {
            return;
        }
        const auto find = [&](const char* function) {
            return reinterpret_cast<void*>(GetProcAddress(module, function));
        };
        // The order of kGxChFunctionNames.
        winProc = reinterpret_cast<GxChWinProcFunction>(find("GxChWinProc"));
        setHwnd = reinterpret_cast<GxChSetHWNDFunction>(find("GxChSetHWND"));
        create = reinterpret_cast<GxChNewFunction>(find("GxChNew"));
        destroy = reinterpret_cast<GxChDeleteFunction>(find("GxChDelete"));
        draw = reinterpret_cast<GxChDrawFunction>(find("GxChDraw"));
        getBackdrop = reinterpret_cast<GxChGetChartBackdropFunction>(find("GxChGetChartBackdrop"));
        setBackdrop = reinterpret_cast<GxChSetChartBackdropFunction>(find("GxChSetChartBackdrop"));
        setEventHandler = reinterpret_cast<GxChSetEventHandlerFunction>(find("GxChSetEventHandler"));
        getHwnd = reinterpret_cast<GxChGetHWNDFunction>(find("GxChGetHWND"));
        writeToBlob = reinterpret_cast<GxChWriteToBlobFunction>(find("GxChWriteToBlob"));
        readFromBlob = reinterpret_cast<GxChReadFromBlobFunction>(find("GxChReadFromBlob"));
        newLink = reinterpret_cast<GxChNewLinkFunction>(find("GxChNewLink"));
        deleteLink = reinterpret_cast<GxChDeleteLinkFunction>(find("GxChDeleteLink"));
        updateLink = reinterpret_cast<GxChUpdateLinkFunction>(find("GxChUpdateLink"));
        copy = reinterpret_cast<GxChCopyFunction>(find("GxChCopy"));
        selectPart = reinterpret_cast<GxChSelectPartFunction>(find("GxChSelectPart"));
        useWizard = reinterpret_cast<GxChUseWizardFunction>(find("GxChUseWizard"));
        describe = reinterpret_cast<PlotaraDescribeFunction>(find("PlotaraDescribe"));
        getValue = reinterpret_cast<PlotaraGetValueFunction>(find("PlotaraGetValue"));
    }
    ~PlotaraLibrary() {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
    PlotaraLibrary(const PlotaraLibrary&) = delete;
    PlotaraLibrary& operator=(const PlotaraLibrary&) = delete;

    HMODULE module;
    GxChWinProcFunction winProc = nullptr;
    GxChSetHWNDFunction setHwnd = nullptr;
    GxChNewFunction create = nullptr;
    GxChDeleteFunction destroy = nullptr;
    GxChDrawFunction draw = nullptr;
    GxChGetChartBackdropFunction getBackdrop = nullptr;
    GxChSetChartBackdropFunction setBackdrop = nullptr;
    GxChSetEventHandlerFunction setEventHandler = nullptr;
    GxChGetHWNDFunction getHwnd = nullptr;
    GxChWriteToBlobFunction writeToBlob = nullptr;
    GxChReadFromBlobFunction readFromBlob = nullptr;
    GxChNewLinkFunction newLink = nullptr;
    GxChDeleteLinkFunction deleteLink = nullptr;
    GxChUpdateLinkFunction updateLink = nullptr;
    GxChCopyFunction copy = nullptr;
    GxChSelectPartFunction selectPart = nullptr;
    GxChUseWizardFunction useWizard = nullptr;
    PlotaraDescribeFunction describe = nullptr;
    PlotaraGetValueFunction getValue = nullptr;
};

/// The DLL-only form, loaded once for the program.
inline PlotaraLibrary& DllForm() {
    static PlotaraLibrary library(kPlotaraDllName);
    return library;
}

/// A chart of the DLL form, deleted with the wrapper unless the test deleted it.
class HandleChartForTest {
public:
    explicit HandleChartForTest(PlotaraLibrary& library = DllForm()) : m_library(library) {
        EXPECT_EQ(m_library.create(&m_handle, 0), GxChOk);
    }
    ~HandleChartForTest() {
        if (m_handle != 0) {
            m_library.destroy(m_handle);
        }
    }
    HandleChartForTest(const HandleChartForTest&) = delete;
    HandleChartForTest& operator=(const HandleChartForTest&) = delete;

    GxChartHandle handle() const { return m_handle; }
    PlotaraDescription Describe() const {
        PlotaraDescription description{};
        EXPECT_EQ(m_library.describe(m_handle, &description), GxChOk);
        return description;
    }

private:
    PlotaraLibrary& m_library;
    GxChartHandle m_handle = 0;
};

/// A moveable global memory block holding the bytes (a text is given without its NUL).
inline HGLOBAL GlobalOf(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block != nullptr && size != 0) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

inline HGLOBAL GlobalOf(const std::vector<uint8_t>& bytes) {
    return GlobalOf(bytes.data(), bytes.size());
}

/// The bytes of a global memory block, as many as GlobalSize says.
inline std::vector<uint8_t> BytesOf(HGLOBAL block) {
    std::vector<uint8_t> bytes(GlobalSize(block));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
        GlobalUnlock(block);
    }
    return bytes;
}

/// A contents block as the control's own layout has it.
inline std::vector<uint8_t> ContentsBlock(uint16_t kind, uint32_t backdrop, const std::string& title) {
    std::vector<uint8_t> bytes = {'P', 'L', 'T', 'A'};
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    put(static_cast<uint32_t>(18 + title.size()), 4);
    put(1, 2);
    put(kind, 2);
    put(backdrop, 4);
    put(static_cast<uint32_t>(title.size()), 2);
    bytes.insert(bytes.end(), title.begin(), title.end());
    return bytes;
}

/// What a value of the control holds, as a test compares it.
struct SeenValue {
    long type = GxChValueNone;
    double number = 0;
    std::string text;
    bool operator==(const SeenValue&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenValue& value) {
    return out << "{type " << value.type << ", " << value.number << ", \"" << value.text << "\"}";
}

/// A host whose data are a table of texts: an empty text is no value, a text that is
/// all number is that number.
class TextTableHost {
public:
    using Rows = std::vector<std::vector<std::string>>;

    /// Links the chart to the table and sends it.
    TextTableHost(GxChartHandle chart, Rows rows) : m_rows(std::move(rows)) {
        EXPECT_EQ(DllForm().newLink(chart, &Answer, reinterpret_cast<LPARAM>(this), kGxChLinkTable), GxChOk);
        long columns = 0;
        for (const auto& row : m_rows) {
            columns = std::max(columns, static_cast<long>(row.size()));
        }
        const GxChLinkDescription description{static_cast<long>(m_rows.size()), columns, 1, 1};
        EXPECT_EQ(DllForm().updateLink(chart, 0, &description), GxChOk);
    }

private:
    static void WINAPI Answer(GxChartHandle, LPARAM context, long, long row, long column, GxChValue* value) {
        const Rows& rows = reinterpret_cast<TextTableHost*>(context)->m_rows;
        if (row > static_cast<long>(rows.size()) || column > static_cast<long>(rows[row - 1].size())) {
            return;
        }
        const std::string& text = rows[row - 1][column - 1];
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        if (text.empty()) {
            return;
        }
        if (*end == '\0') {
            value->type = GxChValueNumber;
            value->number = number;
        } else {
            value->type = GxChValueText;
            std::snprintf(value->text, static_cast<size_t>(value->textCapacity), "%s", text.c_str());
        }
    }

    Rows m_rows;
};
