// tests/support/gdi_test_support.h - What every test of drawing shares: a
// memory device context on a 32-bit top-down DIB section whose pixels can be read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>

/// A memory device context drawing into a white width x height DIB section.
class MemoryBitmap {
public:
    MemoryBitmap(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down: row 0 first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap =
            CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        Clear();
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
    ~MemoryBitmap() {
        SelectObject(m_dc, m_oldBitmap);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    HDC dc() const { return m_dc; }
    bool valid() const { return m_dc != nullptr && m_bits != nullptr; }

    /// Fills every pixel with white.
    void Clear() {
        GdiFlush();
        for (int i = 0; i < m_width * m_height; ++i) {
            m_bits[i] = 0xFFFFFF;
        }
    }
    /// The pixel as a COLORREF (0x00BBGGRR).
    COLORREF Pixel(int x, int y) const {
        GdiFlush();
        const uint32_t bgr = m_bits[y * m_width + x] & 0xFFFFFF;
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    /// The bounding box of the non-white pixels inside area (empty rectangle: none).
    RECT InkBounds(const RECT& area) const {
        RECT ink = {area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (Pixel(x, y) != RGB(255, 255, 255)) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
            }
        }
        return ink;
    }
    bool HasInk(const RECT& area) const {
        const RECT ink = InkBounds(area);
        return ink.left < ink.right;
    }
    RECT Whole() const { return RECT{0, 0, m_width, m_height}; }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
};
