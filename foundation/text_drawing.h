//===- foundation/text_drawing.h - Wrapped text ---------------------*- C++ -*-===//
//
// Cell text and dialog labels are drawn line by line: the text is broken where the
// line-break classes of the string layer allow it, measured on a device-context
// wrapper's attribute context and drawn with its output context, so the same routine
// serves the screen, the printer and metafiles and can also only measure.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"

#include <windows.h>

class CSSDC;

/// Draws text (length bytes; -1: up to the terminator) inside rect and answers the
/// height of what was drawn. Format bits are the system's text-drawing flags:
/// DT_CENTER, DT_RIGHT, DT_VCENTER and DT_BOTTOM align, DT_SINGLELINE draws one line,
/// DT_CALCRECT only measures and sets rect to (0, 0, widest line, height).
///
/// Several lines: a line ends at a carriage return, a line feed or a pair of both (the
/// next line starts behind it), where the next character would overflow the width
/// (breaking where the line-break classes allow, else before that character; a line
/// holds at least one character), or at the end; a text that ends with a line break
/// has no empty last line. Trailing white space of a line is not drawn. Every line has
/// the height of the whole text's extent; vertical alignment applies to single lines only.
/// Text is drawn with the wrapper's ExtTextOut, clipped to rect. The string layer's
/// composite option is off during the call and restored however the call ends.
int DrawWrappedText(CSSDC& dc, const char* text, int length, CSSRect& rect, UINT format);

/// a < b, compared unsigned; a comparison callback of the text routines.
inline bool IsLessUnsigned(unsigned a, unsigned b) {
    return a < b;
}
