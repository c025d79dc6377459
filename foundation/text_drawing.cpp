//===- foundation/text_drawing.cpp - Wrapped text ---------------------------===//

#include "foundation/text_drawing.h"

#include "foundation/device_context.h"
#include "foundation/mbcs_strings.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

/// Turns the string layer's composite option off for a scope and restores it.
class CompositeOptionOff {
public:
    CompositeOptionOff() : m_previous(SetCompositeOption(FALSE)) {}
    CompositeOptionOff(const CompositeOptionOff&) = delete;
    CompositeOptionOff& operator=(const CompositeOptionOff&) = delete;
    ~CompositeOptionOff() { SetCompositeOption(m_previous); }

private:
    BOOL m_previous;
};

/// The text being wrapped: positions are byte offsets below its length.
class WrapText {
public:
    WrapText(const char* text, int length) : m_text(text), m_length(length) {}

    int Length() const { return m_length; }
    const char* At(int position) const { return m_text + position; }

    /// The position after the character at position. A lead byte at the last position
    /// is a character of its own: nothing beyond the length is read.
    int Next(int position) const {
        if (position + 1 >= m_length) {
            return m_length;
        }
        return std::min(static_cast<int>(CSSCharNext(At(position)) - m_text), m_length);
    }
    /// The character at position, which ends at next.
    MbcsChar CharAt(int position, int next) const {
        return next - position == 1 ? static_cast<unsigned char>(m_text[position]) : CSSCharGet(At(position));
    }

private:
    const char* m_text;
    int m_length;
};

int AlignedX(const CSSRect& rect, UINT format, int width) {
    if (format & DT_RIGHT) {
        return rect.right - width;
    }
    if (format & DT_CENTER) {
        return rect.left + (rect.right - width - rect.left) / 2;
    }
    return rect.left;
}

int AlignedY(const CSSRect& rect, UINT format, int height) {
    if (format & DT_BOTTOM) {
        return rect.bottom - height;
    }
    if (format & DT_VCENTER) {
        return rect.top + (rect.bottom - height - rect.top) / 2;
    }
    return rect.top;
}

int DrawSingleLine(CSSDC& dc, const char* text, int length, CSSRect& rect, UINT format) {
    const SIZE extent = dc.GetTextExtent(text, length);
    if (format & DT_CALCRECT) {
        rect.Set(0, 0, extent.cx, extent.cy);
    } else {
        const CSSRect clip = rect;
        dc.ExtTextOut(AlignedX(clip, format, extent.cx), AlignedY(clip, format, extent.cy), ETO_CLIPPED,
                      &clip, text, static_cast<UINT>(length), nullptr);
    }
    return extent.cy;
}

constexpr int kNone = -1;

/// Where one line of a wrapped text ends.
struct LineEnd {
    int breakPosition; ///< where the next line begins (before skipping a line break)
    int drawEnd;       ///< the end of the part that is drawn
    bool lineBreak;    ///< ended by a carriage return or line feed at breakPosition
};

/// Scans one line from start. previousClass is the break class of the character
/// before (carried from line to line).
LineEnd ScanLine(CSSDC& dc, const WrapText& text, int start, int lineWidth, int& previousClass) {
    int breakPosition = start;
    int whiteStart = kNone;
    for (int q = start; q < text.Length();) {
        const int next = text.Next(q);
        const MbcsChar c = text.CharAt(q, next);
        const int charClass = CSSCharBreakClass(c);
        switch (charClass) {
        case BreakClassFree:
        case BreakClassKeepsNext:
            if (previousClass != BreakClassKeepsNext) {
                breakPosition = q;
                if (previousClass != BreakClassSpace) {
                    whiteStart = kNone;
                }
            }
            break;
        case BreakClassKeepsBefore:
            if (previousClass == BreakClassSpace) {
                breakPosition = q;
                whiteStart = kNone;
            }
            break;
        default:
            if (previousClass != BreakClassSpace) {
                whiteStart = q;
            }
            break;
        }
        previousClass = charClass;

        if (c == '\r' || c == '\n') {
            return {q, whiteStart != kNone ? whiteStart : q, true};
        }
        const int measuredEnd = charClass == BreakClassSpace && whiteStart != kNone ? whiteStart : next;
        const int width = dc.GetTextExtent(text.At(start), measuredEnd - start).cx;
        if (width > lineWidth) {
            if (breakPosition == start) {
                breakPosition = q == start ? next : q;
            }
            return {breakPosition, whiteStart != kNone ? whiteStart : breakPosition, false};
        }
        if (next == text.Length() && charClass != BreakClassSpace) {
            whiteStart = kNone;
        }
        q = next;
    }
    return {text.Length(), whiteStart != kNone ? whiteStart : text.Length(), false};
}

/// Where the line after end begins: behind a carriage return, a line feed, or the pair.
int NextLineStart(const WrapText& text, const LineEnd& end) {
    if (!end.lineBreak) {
        return end.breakPosition;
    }
    int position = end.breakPosition + 1;
    if (*text.At(end.breakPosition) == '\r' && position < text.Length() && *text.At(position) == '\n') {
        ++position;
    }
    return position;
}

int DrawLines(CSSDC& dc, const WrapText& text, CSSRect& rect, UINT format) {
    const int lineHeight = dc.GetTextExtent(text.At(0), text.Length()).cy;
    const int lineWidth = rect.right - rect.left;
    const CSSRect clip = rect;
    int previousClass = BreakClassSpace;
    int lines = 0;
    int widest = 0;
    for (int start = 0; start < text.Length();) {
        const LineEnd end = ScanLine(dc, text, start, lineWidth, previousClass);
        const int drawnLength = end.drawEnd - start;
        const int drawnWidth = dc.GetTextExtent(text.At(start), drawnLength).cx;
        if (!(format & DT_CALCRECT) && drawnLength > 0) {
            dc.ExtTextOut(AlignedX(clip, format, drawnWidth), clip.top + lines * lineHeight, ETO_CLIPPED,
                          &clip, text.At(start), static_cast<UINT>(drawnLength), nullptr);
        }
        ++lines;
        widest = std::max(widest, drawnWidth);
        start = NextLineStart(text, end);
    }
    if (format & DT_CALCRECT) {
        rect.Set(0, 0, widest, lines * lineHeight);
    }
    return lines * lineHeight;
}

} // namespace

int DrawWrappedText(CSSDC& dc, const char* text, int length, CSSRect& rect, UINT format) {
    if (text == nullptr) {
        length = 0;
        text = "";
    } else if (length < 0) {
        length = static_cast<int>(std::min<size_t>(std::strlen(text), INT_MAX));
    }
    if (format & DT_SINGLELINE) {
        return DrawSingleLine(dc, text, length, rect, format);
    }
    const CompositeOptionOff compositeOff;
    return DrawLines(dc, WrapText(text, length), rect, format);
}
