// tests/foundation/text_drawing_test.cpp - Wrapped text on a memory device context: the
// segments drawn and their positions (recorded at the wrapper's text output), line
// breaks, alignment, measuring only, and the pixels where drawing matters.

#include "foundation/device_context.h"
#include "foundation/mbcs_strings.h"
#include "foundation/text_drawing.h"

#include "support/gdi_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// One call of the wrapper's text output.
struct Segment {
    int x;
    int y;
    std::string text;
    // True only when the ETO_CLIPPED flag and a rectangle were both passed, since the flag clips
    // nothing without one.
    bool clipped;
    // The composite option as it stood during the call, which a test could not read after the
    // wrapping has returned.
    bool compositeOption;
};

/// A wrapper over a memory bitmap that records every text output before drawing it.
class RecordingDC : public CSSDC {
public:
    // One handle serves as both output and attribute context, so measuring and drawing see the
    // same selected font.
    explicit RecordingDC(HDC context) {
        SetOutputDC(context);
        SetAttribDC(context);
    }
    // The handle belongs to whoever passed it in, so both roles are released before the base
    // destructor runs.
    ~RecordingDC() override {
        ReleaseOutputDC();
        ReleaseAttribDC();
    }

    BOOL ExtTextOut(int x, int y, UINT options, const CSSRect* rect, const char* text, UINT length,
                    const int* spacing) override {
        // Throwing comes before recording, so a refused output leaves no segment behind.
        if (m_throw) {
            throw std::runtime_error("refused");
        }
        // The text is copied by its length, because a segment is a slice of a longer string and
        // need not end in a terminator.
        m_segments.push_back({x, y, std::string(text, length), (options & ETO_CLIPPED) && rect != nullptr,
                              GetCompositeOption() != FALSE});
        // The call still goes through to the real output, so the pixel tests can look for ink in
        // the bitmap.
        return CSSDC::ExtTextOut(x, y, options, rect, text, length, spacing);
    }

    std::vector<Segment> m_segments;
    bool m_throw = false;
};

class WrappedTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(0, InitCodePage(nullptr, nullptr, TRUE)); }

    void SetUp() override {
        ASSERT_TRUE(bitmap.valid());
        // A negative height asks for a character height of 13 pixels rather than a cell height.
        // The exact font does not matter to the expectations, which are measured from it.
        font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
        oldFont = SelectObject(bitmap.dc(), font);
        SetTextColor(bitmap.dc(), RGB(0, 0, 0));
        SetBkMode(bitmap.dc(), TRANSPARENT);
        // Used to cut the bitmap into bands, one for each line, in the pixel test.
        lineHeight = Extent("Ag").cy;
        ASSERT_GT(lineHeight, 0);
    }
    void TearDown() override {
        // GDI needs a font deselected before it is deleted, so the old one goes back first.
        SelectObject(bitmap.dc(), oldFont);
        DeleteObject(font);
    }

    // Measures with GDI directly instead of through the wrapper, so the expected values do not
    // depend on the code under test.
    SIZE Extent(const std::string& text) const {
        SIZE size = {};
        GetTextExtentPoint32A(bitmap.dc(), text.data(), static_cast<int>(text.size()), &size);
        return size;
    }
    int Width(const std::string& text) const { return Extent(text).cx; }

    MemoryBitmap bitmap{300, 120};
    // Declared after the bitmap, so it is destroyed first and lets go of the context while the
    // bitmap still exists.
    RecordingDC dc{bitmap.dc()};
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    int lineHeight = 0;
};

TEST_F(WrappedTextTest, LinesBreakWhereTheyShould) {
    struct Case {
        const char* name;
        std::string text;
        std::string widthOf;                            // the rectangle is as wide as this text (empty: wide)
        std::vector<std::pair<int, std::string>> lines; // line index and text drawn there
        // Counts empty lines too, so it can exceed the number of segments: "a", an empty line and
        // "b" make 3 lines but 2 segments.
        int lineCount;
    };
    const Case cases[] = {
        {"two words", "abc def", "abc d", {{0, "abc"}, {1, "def"}}, 2},
        {"one fitting line", "abc def", "", {{0, "abc def"}}, 1},
        {"word broken before the overflow", "abcdefgh", "abcd", {{0, "abcd"}, {1, "efgh"}}, 2},
        {"character wider than the line", "WW", "", {{0, "W"}, {1, "W"}}, 2},
        {"after a hyphen", "ab-cd", "ab-c", {{0, "ab-"}, {1, "cd"}}, 2},
        {"run of spaces not drawn", "abc   def", "abc  d", {{0, "abc"}, {1, "def"}}, 2},
        {"trailing spaces not drawn", "ab  ", "", {{0, "ab"}}, 1},
        {"leading spaces drawn", "  ab", "", {{0, "  ab"}}, 1},
        {"CR LF", "a\r\nb", "", {{0, "a"}, {1, "b"}}, 2},
        {"LF", "a\nb", "", {{0, "a"}, {1, "b"}}, 2},
        {"lone CR", "a\rb", "", {{0, "a"}, {1, "b"}}, 2},
        {"CR at the end", "a\r", "", {{0, "a"}}, 1},
        {"text ending with LF", "a\nb\n", "", {{0, "a"}, {1, "b"}}, 2},
        {"empty line between", "a\r\n\r\nb", "", {{0, "a"}, {2, "b"}}, 3},
        {"two lone CRs", "a\r\rb", "", {{0, "a"}, {2, "b"}}, 3},
        {"space before a break", "ab \r\ncd", "", {{0, "ab"}, {1, "cd"}}, 2},
        {"empty text", "", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc.m_segments.clear();
        // One pixel is narrower than any letter here, which forces a line for each character. An
        // empty widthOf means 290 pixels, enough for every such text, so only its control
        // characters can break it.
        const int width = c.name == std::string("character wider than the line") ? 1
                          : c.widthOf.empty()                                    ? 290
                                                                                 : Width(c.widthOf);
        // The origin is away from zero on both axes, so a position computed without the
        // rectangle's offset fails.
        CSSRect rect(5, 7, 5 + width, 110);
        const int height = DrawWrappedText(dc, c.text.data(), static_cast<int>(c.text.size()), rect, 0);
        const int textHeight = c.text.empty() ? 0 : Extent(c.text).cy;
        EXPECT_EQ(c.lineCount * textHeight, height);
        // Stops the test on a mismatch, because the loop below indexes the segments by the
        // expected lines.
        ASSERT_EQ(c.lines.size(), dc.m_segments.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(c.lines[i].second, dc.m_segments[i].text);
            EXPECT_EQ(5, dc.m_segments[i].x);
            // The line index sets the position: with index 2, "b" sits two text heights below 7,
            // so an empty line takes up room although nothing is drawn for it.
            EXPECT_EQ(7 + c.lines[i].first * textHeight, dc.m_segments[i].y);
            EXPECT_TRUE(dc.m_segments[i].clipped);
        }
        EXPECT_EQ(CSSRect(5, 7, 5 + width, 110), rect) << "drawing leaves the rectangle";
    }
}

TEST_F(WrappedTextTest, LengthBoundsTheText) {
    CSSRect rect(0, 0, 290, 110);
    // The length of 3 ends just before the line feed, so "def" must not be reached.
    DrawWrappedText(dc, "abc\ndef", 3, rect, 0);
    ASSERT_EQ(1u, dc.m_segments.size());
    EXPECT_EQ("abc", dc.m_segments[0].text);

    dc.m_segments.clear();
    DrawWrappedText(dc, "abc\ndef", -1, rect, 0);
    EXPECT_EQ(2u, dc.m_segments.size()) << "-1 takes the text to its terminator";
}

TEST_F(WrappedTextTest, CalculateOnlyMeasuresWithoutDrawing) {
    // As wide as "abc d", so "abc def" has to wrap and the measured height covers two lines.
    CSSRect rect(10, 10, 10 + Width("abc d"), 100);
    const int height = DrawWrappedText(dc, "abc def", -1, rect, DT_CALCRECT);
    const int lineHeightOfText = Extent("abc def").cy;
    EXPECT_EQ(2 * lineHeightOfText, height);
    // The result is moved to the origin instead of staying at 10, 10, and its width is that of the
    // widest line, not of the rectangle passed in.
    EXPECT_EQ(CSSRect(0, 0, std::max(Width("abc"), Width("def")), 2 * lineHeightOfText), rect);
    EXPECT_TRUE(dc.m_segments.empty());
    EXPECT_FALSE(bitmap.HasInk(bitmap.Whole()));

    // Ten pixels square is too small for the text, yet measuring a single line replaces it with
    // the full extent and does not wrap.
    CSSRect single(10, 10, 20, 20);
    EXPECT_EQ(Extent("abc def").cy, DrawWrappedText(dc, "abc def", -1, single, DT_CALCRECT | DT_SINGLELINE));
    EXPECT_EQ(CSSRect(0, 0, Width("abc def"), Extent("abc def").cy), single);
    EXPECT_TRUE(dc.m_segments.empty());
}

TEST_F(WrappedTextTest, LinesAlignHorizontally) {
    // The last "e" does not fit in this width, so "abc de" breaks into "abc" and "de", two lines
    // of different widths.
    const int width = Width("abc d");
    struct Case {
        UINT format;
        int firstX;  // for "abc"
        int secondX; // for "de"
    };
    const int left = 20, right = 20 + width;
    // Centring shifts a line by half of the room left over: in a width of 50, a text of 30 would
    // start 10 from the left. Each line is centred by its own width.
    const Case cases[] = {
        {0, left, left},
        {DT_RIGHT, right - Width("abc"), right - Width("de")},
        {DT_CENTER, left + (right - Width("abc") - left) / 2, left + (right - Width("de") - left) / 2},
        {DT_CENTER | DT_BOTTOM, left + (right - Width("abc") - left) / 2,
         left + (right - Width("de") - left) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        dc.m_segments.clear();
        CSSRect rect(left, 5, right, 100);
        DrawWrappedText(dc, "abc de", -1, rect, c.format);
        ASSERT_EQ(2u, dc.m_segments.size());
        EXPECT_EQ(c.firstX, dc.m_segments[0].x);
        EXPECT_EQ(c.secondX, dc.m_segments[1].x);
        EXPECT_EQ(5, dc.m_segments[0].y) << "vertical alignment is for single lines only";
    }
}

TEST_F(WrappedTextTest, SingleLineAlignsBothWays) {
    const SIZE extent = Extent("abc def");
    const CSSRect area(10, 10, 200, 100);
    struct Case {
        UINT format;
        int x;
        int y;
    };
    // The bottom and right cases subtract the text's extent from the edges at 100 and 200; the
    // centred case halves the free room on each axis.
    const Case cases[] = {
        {DT_SINGLELINE, 10, 10},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 200 - extent.cx, 100 - extent.cy},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (200 - extent.cx - 10) / 2,
         10 + (100 - extent.cy - 10) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        dc.m_segments.clear();
        CSSRect rect = area;
        // The height returned is that of the text alone, whatever the vertical alignment added
        // above it.
        EXPECT_EQ(extent.cy, DrawWrappedText(dc, "abc def", -1, rect, c.format));
        ASSERT_EQ(1u, dc.m_segments.size());
        EXPECT_EQ("abc def", dc.m_segments[0].text);
        EXPECT_EQ(c.x, dc.m_segments[0].x);
        EXPECT_EQ(c.y, dc.m_segments[0].y);
    }
}

TEST_F(WrappedTextTest, PixelsLandInTheirLinesAndInsideTheRectangle) {
    const int width = Width("abc d");
    const int left = 30, top = 10, right = left + width;
    CSSRect rect(left, top, right, 100);
    // The space wraps and the lone CR breaks, which gives three lines: "abc", "def" and "xyz".
    DrawWrappedText(dc, "abc def\rxyz", -1, rect, DT_RIGHT);
    // Each band spans the whole bitmap width rather than the rectangle's, so ink that strays past
    // either side is found as well.
    const RECT line1 = bitmap.InkBounds(RECT{0, top, 300, top + lineHeight});
    const RECT line2 = bitmap.InkBounds(RECT{0, top + lineHeight, 300, top + 2 * lineHeight});
    const RECT line3 = bitmap.InkBounds(RECT{0, top + 2 * lineHeight, 300, top + 3 * lineHeight});
    for (const RECT& line : {line1, line2, line3}) {
        ASSERT_LT(line.left, line.right) << "every line has ink";
        EXPECT_LE(line.right, right);
        // The three pixels allow for the blank margin that a glyph may carry on its right.
        EXPECT_GE(line.right, right - 3) << "right-aligned ink ends near the right edge";
        EXPECT_GE(line.left, left);
    }
    EXPECT_FALSE(bitmap.HasInk(RECT{0, top + 3 * lineHeight, 300, 120})) << "no fourth line";

    // A single line too long for its rectangle is clipped to it.
    bitmap.Clear();
    CSSRect narrow(40, 60, 60, 60 + lineHeight);
    DrawWrappedText(dc, "WWWWWWWWWW", -1, narrow, DT_SINGLELINE);
    const RECT ink = bitmap.InkBounds(bitmap.Whole());
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 60);
}

TEST_F(WrappedTextTest, CompositeOptionIsOffWhileWrappingAndRestored) {
    // The option is not held by the device context, so the previous value is kept and put back at
    // the end for later tests.
    const BOOL before = SetCompositeOption(TRUE);
    CSSRect rect(0, 0, 290, 110);
    DrawWrappedText(dc, "a\nb", -1, rect, 0);
    ASSERT_EQ(2u, dc.m_segments.size());
    EXPECT_FALSE(dc.m_segments[0].compositeOption);
    EXPECT_TRUE(GetCompositeOption());

    // Makes the first text output throw, so the exception leaves from the middle of the wrapping.
    dc.m_throw = true;
    EXPECT_THROW(DrawWrappedText(dc, "a\nb", -1, rect, 0), std::runtime_error);
    EXPECT_TRUE(GetCompositeOption()) << "restored when the drawing throws";
    SetCompositeOption(before);
}

TEST_F(WrappedTextTest, Japanese932KeepsPunctuationWithItsNeighbours) {
    // The byte pairs below are double-byte characters only under this code page.
    if (GetACP() != 932) {
        GTEST_SKIP() << "needs code page 932";
    }
    const std::string a = "\x82\xA0", i = "\x82\xA2"; // hiragana a, i
    const std::string fullStop = "\x81\x42",
                      opening = "\x81\x75"; // ideographic full stop, opening corner bracket
    struct Case {
        std::string text;
        std::string widthOf;
        std::vector<std::string> lines;
    };
    // In the first case two characters fit, but breaking after them would leave the full stop
    // alone at the start of a line, so "i" moves down with it. The opening bracket likewise may
    // not end a line. The last case has neither and fills its first line.
    const Case cases[] = {
        // Each rectangle holds the second line, not the whole text.
        {a + i + fullStop, i + fullStop, {a, i + fullStop}},
        {a + opening + i, opening + i, {a, opening + i}},
        {a + i + a, a + i, {a + i, a}},
    };
    for (const Case& c : cases) {
        dc.m_segments.clear();
        // Guards the case itself: if the whole text fitted, no break would be tested.
        ASSERT_GT(Width(c.text), Width(c.widthOf));
        CSSRect rect(0, 0, Width(c.widthOf), 110);
        DrawWrappedText(dc, c.text.data(), static_cast<int>(c.text.size()), rect, 0);
        ASSERT_EQ(c.lines.size(), dc.m_segments.size());
        for (size_t n = 0; n < c.lines.size(); ++n) {
            EXPECT_EQ(c.lines[n], dc.m_segments[n].text) << "line " << n;
        }
    }
}

} // namespace
