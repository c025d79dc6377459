//===- model/number_rendering.h - Rendering values through formats -*- C++ -*-===//
//
// Turns a cell value and a compiled number format into display text. Every
// rendering goes into the one process-wide FormatRenderState: the text, the colour
// the format chose, the fill character and where it repeats, the positions whose
// width the painter leaves blank, and the span of a General number that the painter
// may shorten to fit a cell. Callers copy the text before they render again.
//
// FormatSection::Render and NumberFormatRecord::FormatValue (declared with the
// records) are defined here. The header also gives the General number text, the
// digit conversion the placeholders are filled from, and the fraction conversion.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/mbcs_strings.h"
#include "model/dates.h"

#include <cstddef>
#include <cstdint>

/// Room a caller gives GeneralNumberText: the longest text it writes (sign, 15
/// digits, point, "E", exponent sign and three digits, or a fixed form with four
/// leading zeros) plus margin. It writes no terminator.
constexpr size_t kMaxGeneralNumberText = 32;

/// Writes `number` with `digits` significant digits (taken from its 15-digit decimal
/// form; clamped to 1..15) at `out`, which must have kMaxGeneralNumberText bytes of
/// room, and moves `out` past the text (no terminator). Exponent form (one integer
/// digit, "E", the exponent's sign and at least three digits) when the decimal
/// exponent is below -4 or at least `digits`, fixed form otherwise; trailing zeros
/// after the point and a trailing point go. `canonical` writes "+", "-", "." and
/// "E"; otherwise the localised symbols of the format grammar. A non-finite number
/// (which no value holds) writes "#NUM!".
void GeneralNumberText(char*& out, double number, int digits, bool canonical);

/// The digits of a number for the placeholders. `length` digits without a point;
/// `exponent` is the position of the decimal point (digits before it, negative for a
/// number below 0.1).
class FormatSection;

struct DigitText {
    /// The most digits one conversion yields; longer requests are cut to it.
    static constexpr int kMaxDigits = 1100;
    char digits[kMaxDigits + 2];
    int length = 0;
    int exponent = 0;
    bool negative = false;
};

/// What DigitString's count means.
enum DigitMode : int {
    DigitsAfterPoint = 0, ///< digits after the decimal point
    SignificantDigits = 1 ///< significant digits
};

/// The digits of `number` rounded to 15 significant digits, cut to `count` digits
/// after the point or significant digits (zeros past the 15th), rounded half up on
/// the 15-digit form, a carry out of the first digit adding "1" in front and raising
/// the exponent. A count that leaves no digit gives none (and no rounding). Zero has
/// no digits and exponent 0. `number` must be finite.
void DigitString(DigitMode mode, double number, int count, DigitText& out);

/// The state of one digit group while a section renders.
struct RenderGroup {
    int16_t placeholdersLeft = 0;
    int16_t digitsLeft = 0;
    /// Digits fill from the left: decimals after a point, a denominator of "?".
    bool leftAligned = false;
    bool thousands = false;
    const char* nextDigit = nullptr;
    /// What the fraction conversion leaves: integer part, numerator, denominator.
    double number = 0;
};

/// A position whose width the painter leaves blank: the width of `character`.
struct SpacerSlot {
    uint16_t position = 0;
    MbcsChar character = 0;
};

/// The one process-wide output of the number formatter, overwritten by every
/// rendering. Positions are byte offsets into `output`, all at most `outputLength`.
struct FormatRenderState {
    static constexpr size_t kOutputSize = 1024;
    static constexpr int kMaxSpacers = 127;

    char output[kOutputSize] = {};
    uint16_t outputLength = 0;
    /// True when the output had to be cut to fit.
    bool truncated = false;

    bool rgbColourSet = false;
    uint8_t red = 0, green = 0, blue = 0;
    bool paletteColourSet = false;
    uint16_t paletteNumber = 0; ///< N - 1 of "[ColorN]"

    uint16_t fillPosition = 0;
    MbcsChar fillCharacter = 0; ///< 0: no fill

    SpacerSlot spacers[kMaxSpacers];
    uint16_t spacerCount = 0;

    uint16_t generalStart = 0, generalEnd = 0;
    double generalValue = 0; ///< the absolute value the General token wrote
    uint16_t generalDigits = 0;
    bool generalWritten = false;

    DateRec date;
    RenderGroup groups[3];
    DigitText groupDigits[3];
};

/// The process-wide render state.
FormatRenderState& TheFormatRenderState();

/// Clears the fill character, both colour flags, the output, the General-number flag
/// and the spacer slots.
void ResetFormatRenderState();

/// The fraction conversion of a fraction section: takes the sign into `negative`,
/// splits |number| into integer part, numerator and denominator (left in the groups'
/// `number`s; with `makeDigits` also as the groups' digits) and leaves the rounded
/// absolute value in `number`. The groups must be loaded from the section (their
/// placeholder counts and alignment). `fixedDenominator` is the denominator a
/// section writes as literal digits after its bar (0 when none). Returns false when
/// the fraction part is not shown (a zero numerator under a "?" denominator after
/// integer placeholders).
bool RenderFraction(double& number, bool& negative, RenderGroup (&groups)[3], bool makeDigits,
                    uint64_t fixedDenominator = 0);

/// The fraction finder as precision-as-displayed rounding uses it: `value` becomes its
/// integer part plus the fraction that `section` (a fraction section) shows for it.
/// False when the section shows no fraction part for it; `value` is then unchanged.
/// Leaves the render state alone.
bool FindDisplayedFraction(const FormatSection& section, double& value);

/// Shortens the General number in the output by at least one character, writing it
/// with fewer significant digits; moves everything after it. False when even one
/// digit is not shorter (and on every later call), or no General number was written.
bool FitNumberToWidth();

/// Inserts one copy of the fill character at the fill position, moving every
/// recorded position at or after it. False when there is no fill character or no
/// room left in the output, so that a caller's fill loop ends.
bool InsertFillCharacter();
