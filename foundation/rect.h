//===- foundation/rect.h - The rectangle value type ---------------*- C++ -*-===//
//
// CSSRect is the rectangle that painting, hit testing, object placement and the
// conversions to twips pass around. Its unit (pixels, device units or twips) is
// whatever the user of the value says; the type itself only does the arithmetic.
// The four edges stay 32-bit on the 64-bit build, so the value converts to and from
// a Win32 RECT without loss.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

/// A rectangle by its four edges. Nothing orders the edges: a rectangle whose right
/// edge lies left of its left edge is a legitimate value that callers may normalise.
/// Sums wrap as 32-bit two's complement numbers, as the GDI coordinates they mirror.
struct CSSRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CSSRect() = default;
    constexpr CSSRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr explicit CSSRect(const RECT& rc)
        : left(rc.left), top(rc.top), right(rc.right), bottom(rc.bottom) {}

    /// The same edges as a Win32 RECT, for GDI and USER calls.
    constexpr RECT ToRECT() const { return RECT{left, top, right, bottom}; }

    /// Sets the four edges; returns the rectangle.
    constexpr CSSRect& Set(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }

    /// Sets the rectangle from its origin and size: right = x + width, bottom = y + height.
    constexpr CSSRect& SetXYWH(int32_t x, int32_t y, int32_t width, int32_t height) {
        return Set(x, y, Wrap(int64_t(x) + width), Wrap(int64_t(y) + height));
    }

    /// Moves every edge inwards by its own amount (negative amounts move it outwards).
    constexpr CSSRect& Deflate(int32_t dl, int32_t dt, int32_t dr, int32_t db) {
        return Set(Wrap(int64_t(left) + dl), Wrap(int64_t(top) + dt), Wrap(int64_t(right) - dr),
                   Wrap(int64_t(bottom) - db));
    }

    /// Moves every edge outwards by its own amount (negative amounts move it inwards).
    constexpr CSSRect& Inflate(int32_t dl, int32_t dt, int32_t dr, int32_t db) {
        return Set(Wrap(int64_t(left) - dl), Wrap(int64_t(top) - dt), Wrap(int64_t(right) + dr),
                   Wrap(int64_t(bottom) + db));
    }

    /// A copy moved by dx horizontally and dy vertically; this rectangle is unchanged.
    constexpr CSSRect OffsetCopy(int32_t dx, int32_t dy) const {
        return CSSRect(Wrap(int64_t(left) + dx), Wrap(int64_t(top) + dy), Wrap(int64_t(right) + dx),
                       Wrap(int64_t(bottom) + dy));
    }

    constexpr int32_t Width() const { return Wrap(int64_t(right) - left); }
    constexpr int32_t Height() const { return Wrap(int64_t(bottom) - top); }

    friend constexpr bool operator==(const CSSRect&, const CSSRect&) = default;

private:
    // Signed overflow is undefined and trapped in the test build; the edges are GDI
    // coordinates, which wrap, so the sums are taken wide and wrapped explicitly.
    static constexpr int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
};

static_assert(sizeof(CSSRect) == 16, "four 32-bit edges, as a Win32 RECT");
