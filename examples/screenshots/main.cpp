//===- examples/screenshots/main.cpp - A sample sheet in a window, saved as PNG -===//
//
// Shows a sample sheet in a top-level window of the view and writes what the window
// shows as PNG files, for people to look at how the view paints. It is run by
// scripts/screenshots under Wine's X11 driver on a virtual display; nothing checks
// its pictures. The program links the control's libraries and so carries the
// module's start-up itself: it installs the layers' services as zentab.dll does
// when it is loaded, and the first SSNewView starts the module.
//
//===----------------------------------------------------------------------===//

#include "control/module_services.h"
#include "foundation/system_controls.h"
#include "include/zentab.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;

bool g_failed = false;

/// Reports a call that failed and goes on: one missing feature spoils one part of
/// the picture, not all of it.
void Check(int code, const char* what) {
    if (code != 0) {
        std::fprintf(stderr, "screenshots: %s failed with code %d\n", what, code);
        g_failed = true;
    }
}

void Select(HSS view, int row1, int col1, int row2, int col2) {
    Check(SSSetSelection(view, row1, col1, row2, col2), "SSSetSelection");
}

//===-- The sample sheet -------------------------------------------------------===//

void FillTexts(HSS view) {
    Check(SSSetTextRC(view, 1, 1, "Quarterly report: texts overflow into empty neighbours"), "overflow text");
    Check(SSSetTextRC(view, 2, 2, "Centred across B2:E2"), "centre-across text");
    Select(view, 2, 2, 2, 5);
    Check(SSSetAlignment(view, 7, 0, 3, 0), "centre across");
    Check(SSSetFont(view, "Arial", 12, 1, 0, 0, 0, RGB(0, 0, 160)), "bold font");

    Check(SSSetTextRC(view, 4, 1, "A long text wrapped inside its own cell"), "wrapped text");
    Select(view, 4, 1, 4, 1);
    Check(SSSetAlignment(view, 2, 1, 1, 0), "word wrap");
    Check(SSSetRowHeight(view, 4, 4, 900, 0), "row height");

    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    for (int col = 2; col <= 7; ++col) {
        Check(SSSetTextRC(view, 6, col, months[col - 2]), "month");
        for (int row = 7; row <= 10; ++row)
            Check(SSSetNumberRC(view, row, col, 100.0 * row + 7.5 * col), "number");
    }
    Check(SSSetEntryRC(view, 11, 2, "=SUM(B7:B10)"), "formula");
    Check(SSSetTextRC(view, 12, 4, "Right"), "right text");
    Select(view, 12, 4, 12, 4);
    Check(SSSetAlignment(view, 4, 0, 3, 0), "right alignment");
    Check(SSSetTextRC(view, 12, 6, "Italic red, struck"), "styled text");
    Select(view, 12, 6, 12, 6);
    Check(SSSetFont(view, "Times New Roman", 11, 0, 1, 0, 1, RGB(200, 0, 0)), "italic font");
}

void DrawBorders(HSS view) {
    // One row of cells, one border style each: thin, medium, dashed, dotted, thick,
    // double, hair.
    for (int style = 1; style <= 7; ++style) {
        const int col = 1 + style;
        Check(SSSetNumberRC(view, 14, col, style), "border label");
        Select(view, 14, col, 14, col);
        Check(SSSetBorder(view, style, -1, -1, -1, -1, 0, RGB(0, 0, 0), 0, 0, 0, 0), "border");
    }
    Select(view, 6, 2, 11, 7);
    Check(SSSetBorder(view, 5, -1, -1, -1, -1, 0, RGB(0, 100, 0), 0, 0, 0, 0), "table outline");
    Select(view, 6, 2, 6, 7);
    Check(SSSetBorder(view, -1, -1, -1, -1, 6, 0, 0, 0, 0, 0, RGB(0, 0, 0)), "heading underline");
}

void FillPatterns(HSS view) {
    // Every fill pattern in a row, alternating colour pairs.
    for (int pattern = 1; pattern <= 18; ++pattern) {
        const int row = 16 + (pattern - 1) / 9, col = 2 + (pattern - 1) % 9;
        Select(view, row, col, row, col);
        const COLORREF fore = pattern % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
        Check(SSSetPattern(view, pattern, fore, RGB(255, 255, 0)), "pattern");
    }
}

void MakeSheets(HSS view) {
    Check(SSSetNumSheets(view, 4), "SSSetNumSheets");
    const char* const names[] = {"Report", "Budget", "Notes", "Archive"};
    for (int sheet = 1; sheet <= 4; ++sheet)
        Check(SSSetSheetName(view, sheet, names[sheet - 1]), "SSSetSheetName");
    Check(SSSetShowTabs(view, ZT_TABS_BOTTOM), "SSSetShowTabs");
}

void FillSheet(HSS view) {
    MakeSheets(view);
    Check(SSSetSheet(view, 1), "SSSetSheet");
    Check(SSSetColWidth(view, 1, 1, 3000, 0), "column width");
    FillTexts(view);
    DrawBorders(view);
    FillPatterns(view);
    Check(SSSetFixedRow(view, 1, 1), "frozen row");
    Check(SSSetFixedCol(view, 1, 1), "frozen column");
    Select(view, 7, 3, 9, 4);
}

//===-- Capture and PNG --------------------------------------------------------===//

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

/// A zlib stream of stored (uncompressed) deflate blocks: larger than a compressed
/// one, but a PNG any viewer reads, with no library behind it.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t done = 0;
    do {
        const size_t block = std::min<size_t>(raw.size() - done, 65535);
        out.push_back(done + block == raw.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(block));
        out.push_back(static_cast<uint8_t>(block >> 8));
        out.push_back(static_cast<uint8_t>(~block));
        out.push_back(static_cast<uint8_t>(~block >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(done),
                   raw.begin() + static_cast<long>(done + block));
        done += block;
    } while (done < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

/// Writes top-down 32-bit BGRX pixels as an 8-bit RGB PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

/// Paints the window now and copies its client area, the view with its scroll bars and
/// tabs, into a PNG. (Under a display without a window manager, the caption and frame
/// are nobody's to draw.)
bool CaptureWindow(HWND window, const std::string& path) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool copied = bits && ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<uint32_t> pixels;
    if (copied) {
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    const bool written = copied && WritePng(path, width, height, pixels);
    std::printf("%s %s (%dx%d)\n", written ? "wrote" : "could not write", path.c_str(), width, height);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    InstallModuleServices();
    HSS view = 0;
    // The view's own window class is registered by the module's start-up, which the
    // first view starts: a view made without a window first, then given the frame.
    Check(SSNewView(nullptr, &view), "SSNewView");
    if (!view)
        return 1;
    HWND window =
        ::CreateWindowExA(0, kWindowClassName, "Zentab sample sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                          kWidth, kHeight, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        std::fprintf(stderr, "screenshots: no window (%lu)\n", ::GetLastError());
        return 1;
    }
    Check(SSSetWindow(view, window), "SSSetWindow");
    ::ShowWindow(window, SW_SHOWNORMAL);
    FillSheet(view);
    // Shown always: by default they show only while the view is active.
    Check(SSSetShowSelections(view, 1), "SSSetShowSelections");
    Check(SSSetShowHScrollBar(view, ZT_SHOW_ON), "SSSetShowHScrollBar");
    Check(SSSetShowVScrollBar(view, ZT_SHOW_ON), "SSSetShowVScrollBar");

    bool written = CaptureWindow(window, folder + "\\sheet.png");
    // Scrolled down and right: the frozen first row and column stay in place.
    Check(SSSetTopRow(view, 6), "SSSetTopRow");
    Check(SSSetLeftCol(view, 4), "SSSetLeftCol");
    written &= CaptureWindow(window, folder + "\\sheet-scrolled.png");
    Check(SSSetSheet(view, 2), "SSSetSheet");
    Check(SSSetTextRC(view, 2, 2, "The second sheet, its tab active"), "second sheet text");
    written &= CaptureWindow(window, folder + "\\second-sheet.png");

    SSDeleteView(view, 0);
    ::DestroyWindow(window);
    return written && !g_failed ? 0 : 1;
}
