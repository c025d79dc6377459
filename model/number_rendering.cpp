//===- model/number_rendering.cpp - Rendering values through formats ------===//
//
// Every write into the output goes through OutputWriter, which keeps the text
// within the buffer (whole characters only) and marks the state truncated when
// something did not fit; digit work areas are cut to their size in DigitString.
// Doubles are converted to integers only after a range check.
//
//===----------------------------------------------------------------------===//
#include "model/number_rendering.h"

#include "values/formula_value.h"
#include "model/fraction_finder.h"
#include "model/intl_settings.h"
#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The single render state shared by the renderer, the digit conversion and the public functions at
// the end. A new FormatValue call resets it, so the output, colours and spacers of one value must
// be taken before the next value is formatted.
FormatRenderState g_renderState;

/// Whole numbers of a double are exact below this; larger doubles have no fraction.
constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53

//===----------------------------------------------------------------------===//
// Bounded output
//===----------------------------------------------------------------------===//

/// Appends to the render state's output, never past its last byte but one (kept for
/// the terminator).
class OutputWriter {
public:
    explicit OutputWriter(FormatRenderState& state) : m_state(state) {}

    size_t Position() const { return m_state.outputLength; }

    // A code above 0xFF is a two-byte character, written low byte first. Room is checked for both
    // bytes together, so a character is not split at the end of the buffer.
    void Char(MbcsChar c) {
        if (c > 0xFF) {
            if (!Fits(2))
                return;
            Put(static_cast<char>(c & 0xFF));
            Put(static_cast<char>(c >> 8));
        } else if (Fits(1)) {
            Put(static_cast<char>(c));
        }
    }

    /// Appends whole characters of `text` while they fit.
    void Text(const char* text) {
        if (!text)
            return;
        while (*text) {
            const char* next = CSSCharNext(text);
            const size_t size = static_cast<size_t>(next - text);
            // Stops at the first character that does not fit. Nothing blocks later calls: a
            // shorter piece appended afterwards may still find room, so truncated text can have a
            // gap in it.
            if (!Fits(size))
                return;
            for (const char* p = text; p < next; ++p)
                Put(*p);
            text = next;
        }
    }

    /// Appends `size` bytes that form whole characters.
    void Bytes(const char* bytes, size_t size) {
        // All or nothing: if the whole run does not fit, none of it is written and the state is
        // marked truncated.
        if (!Fits(size))
            return;
        for (size_t i = 0; i < size; ++i)
            Put(bytes[i]);
    }

    /// A non-negative whole number with at least `minDigits` digits (leading zeros).
    void Number(uint64_t value, int minDigits) {
        // 24 places are enough because the largest uint64_t has 20 decimal digits. The digits are
        // collected last one first and written in reverse. Number(7, 2) collects one digit, writes
        // one padding zero and gives "07"; a value of 0 still gives one digit.
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = count; i < minDigits && i < 24; ++i)
            Char('0');
        while (count > 0)
            Char(static_cast<unsigned char>(digits[--count]));
    }

    // Records a gap as wide as `c` at the current position without writing a byte. Positions are
    // byte offsets into the output, so code that later inserts or removes text has to move them,
    // as FitNumberToWidth and InsertFillCharacter do.
    void Spacer(MbcsChar c) {
        if (m_state.spacerCount >= FormatRenderState::kMaxSpacers) {
            m_state.truncated = true;
            return;
        }
        SpacerSlot& slot = m_state.spacers[m_state.spacerCount++];
        slot.position = static_cast<uint16_t>(Position());
        slot.character = c;
    }

    // The strict comparison in Fits leaves the last byte of the buffer free, so there is room for
    // the terminator even after truncation. It does not count towards outputLength.
    void Terminate() { m_state.output[m_state.outputLength] = '\0'; }

private:
    bool Fits(size_t size) {
        if (m_state.outputLength + size < FormatRenderState::kOutputSize)
            return true;
        m_state.truncated = true;
        return false;
    }
    void Put(char c) { m_state.output[m_state.outputLength++] = c; }

    FormatRenderState& m_state;
};

//===----------------------------------------------------------------------===//
// Fixed denominators
//===----------------------------------------------------------------------===//

/// The denominator a fraction section writes as literal digits directly after its
/// bar ("# ?/8"); 0 when there is none or it has more than 15 digits.
uint64_t FixedDenominator(const FormatSection& section) {
    // Skips to the bar, then reads digits until the first token that is not a literal digit. After
    // "/16" the value goes 1, then 1 * 10 + 6 = 16.
    FormatTokenCursor t(section);
    while (!t.Done() && t.Code() != FmtFractionBar)
        t.Next();
    if (t.Done())
        return 0;
    uint64_t value = 0;
    int digits = 0;
    for (t.Next(); !t.Done() && t.Code() == FmtLiteral && t.Operand(0) >= '0' && t.Operand(0) <= '9';
         t.Next()) {
        // Fifteen digits stay below 2^53, so RenderFraction can turn the result into a double
        // without losing a unit.
        if (++digits > 15)
            return 0;
        value = value * 10 + (t.Operand(0) - '0');
    }
    return value;
}

//===----------------------------------------------------------------------===//
// Symbols
//===----------------------------------------------------------------------===//

MbcsChar LocalSymbol(int index) {
    return LocalFormatSymbols().chars[index];
}

MbcsChar ThousandsSeparator() {
    return g_intlSettings.thousandsSeparator;
}

MbcsChar DecimalSeparator() {
    return g_intlSettings.decimalSeparator;
}

// True just for the condition "less than 0". Such a section gets no automatic minus, because its
// own tokens say how a negative number looks. A section for "less than -5" does not count, and its
// numbers keep the minus.
bool IsNegativeSection(const FormatSection& section) {
    return section.conditionOperator == FormatOpLess && section.conditionValue == 0.0;
}

//===----------------------------------------------------------------------===//
// Section rendering
//===----------------------------------------------------------------------===//

constexpr uint8_t kNamedColours[8][3] = {
    {0, 0, 0},     {0, 0, 255}, {0, 255, 255},   {0, 255, 0},
    {255, 0, 255}, {255, 0, 0}, {255, 255, 255}, {255, 255, 0},
};

/// Renders one section's tokens for one value.
class SectionRenderer {
public:
    // Keeps references to the section and the value, so both must outlive the renderer. The
    // constructor does not clear the shared state; output is appended at the current outputLength.
    SectionRenderer(const FormatSection& section, const FormulaValue& value, FormatBlanks blanks)
        : m_section(section), m_value(value), m_blanks(blanks), m_state(g_renderState), m_out(g_renderState) {
    }

    bool Render();

private:
    void ApplyColour();
    bool ConvertDate();
    void LoadGroups();
    bool ConvertNumber(double number);
    void ConvertFixed(double number);
    void ConvertScientific(double number);
    void SetGroupDigits(int group, const char* digits, int count);

    void RenderTokens();
    void DigitPlaceholder(uint8_t code, int group);
    void WriteDigit(RenderGroup& group);
    void ThousandsAfter(const RenderGroup& group);
    void GeneralToken();
    void SecondFraction(int digits);
    int LocaleSecondDigits() const;
    int ElapsedDaysHours() const;
    void ReplaceBlanks();

    const FormatSection& m_section;
    const FormulaValue& m_value;
    const FormatBlanks m_blanks;
    FormatRenderState& m_state;
    OutputWriter m_out;
    // The value's own text, filled by Render for a text section or for a value that is not a
    // number. m_hasText tells whether it was filled.
    char m_text[FormulaValue::kFormatBufferSize] = {};
    bool m_hasText = false;
    bool m_isNumber = false;
    double m_number = 0;
    bool m_negative = false;
    // Stays true for sections that are not fractions. When RenderFraction sets it to false, the
    // bar and the digits around it become spacers of the same width.
    bool m_fractionShown = true;
    // The exponent's digits are stored without a sign; the exponent token reads the sign from
    // here.
    bool m_exponentNegative = false;
    bool m_dayCarried = false;
};

// Prepares the digits, date or text for the section's kind first, then lets RenderTokens write
// them in the order of the format. It returns false just for a date or time that cannot be
// converted; the "#NUM!" case counts as rendered.
bool SectionRenderer::Render() {
    ApplyColour();
    m_isNumber = m_value.IsNumber();
    m_number = m_value.GetNumber();
    const uint32_t kind = m_section.kind;
    if (kind == ZtStringType || !m_isNumber) {
        m_value.FormatText(m_text);
        m_hasText = true;
        if (kind != ZtStringType && kind != ZtGeneralType) {
            // Only numbers have digits, dates and times: another value shows its text.
            m_out.Text(m_text);
            m_out.Terminate();
            return true;
        }
    } else if (kind == ZtDateType || kind == ZtDateTimeType) {
        if (!ConvertDate()) {
            // Replaces whatever was written so far with 255 '#' characters. This bypasses the
            // writer, so the length and the terminator are set by hand.
            std::memset(m_state.output, '#', 255);
            m_state.outputLength = 255;
            m_state.output[255] = '\0';
            return false;
        }
    } else if (m_section.IsNumeric()) {
        if (!ConvertNumber(m_number)) {
            // Scaling ran out of range: there are no digits to show.
            m_out.Text("#NUM!");
            m_out.Terminate();
            return true;
        }
        // The minus goes out before the first token, so it stands in front of a currency symbol or
        // other leading literals. m_negative is already false when the number rounded to zero.
        if (m_negative && !IsNegativeSection(m_section))
            m_out.Char(LocalSymbol(FmtSymMinus));
    }
    RenderTokens();
    m_out.Terminate();
    // Runs after Terminate because ReplaceBlanks scans up to the terminator. Text shown by a text
    // section, or by a General section for a value that is not a number, keeps its ordinary
    // blanks.
    if (m_blanks == FormatBlanks::NoBreak && kind != ZtStringType && !(kind == ZtGeneralType && !m_isNumber))
        ReplaceBlanks();
    return true;
}

void SectionRenderer::ApplyColour() {
    if (!(m_section.flags & FormatHasColour))
        return;
    // A numbered colour is passed on as a palette number, a named one as red, green and blue
    // bytes. A named index of 8 or more lies outside the table and changes nothing.
    if (m_section.colour == FormatColourNumbered) {
        m_state.rgbColourSet = false;
        m_state.paletteColourSet = true;
        m_state.paletteNumber = m_section.colourNumber;
    } else if (m_section.colour < 8) {
        m_state.rgbColourSet = true;
        m_state.red = kNamedColours[m_section.colour][0];
        m_state.green = kNamedColours[m_section.colour][1];
        m_state.blue = kNamedColours[m_section.colour][2];
    }
}

bool SectionRenderer::ConvertDate() {
    DateRec& date = m_state.date;
    // Starts from an empty record so that no field of an earlier value can show up in this one.
    date = DateRec{};
    date.serial = m_number;
    const bool showsDate = (m_section.flags & FormatShowsDate) != 0;
    const bool showsTime = (m_section.flags & FormatShowsTime) != 0;
    bool converted;
    // The date part is converted first, and the time part is tried only if that succeeded. A
    // section with neither flag takes the time path below.
    if (showsDate && showsTime)
        converted = date.FromSerial() && date.TimeFromSerial();
    else if (showsDate)
        converted = date.FromSerial();
    else
        converted = date.TimeFromSerial();
    if (!converted)
        return false;
    // Rounds to the number of second digits the section shows, so that SecondFraction can simply
    // cut the milliseconds. Locale formats are left unrounded because they choose their digits
    // from the milliseconds themselves.
    if (showsTime && !(m_section.flags & FormatLocaleFormat)) {
        const int hourBefore = date.hour;
        date.RoundTime(m_section.SecondFractionDigits());
        // Elapsed hours count whole days from the serial; a rounding that ran into
        // the next day must count that day too.
        m_dayCarried = hourBefore == 23 && date.hour == 0;
    }
    return true;
}

// Resets the three digit groups from the section. Group 0 holds the integer digits. Groups 1 and 2
// are decimals and exponent, or numerator and denominator in a fraction section. It must run
// before the conversions, which read placeholdersLeft and then set the digits.
void SectionRenderer::LoadGroups() {
    for (int i = 0; i < 3; ++i) {
        RenderGroup& group = m_state.groups[i];
        group = RenderGroup{};
        // A negative count in the section is treated as no placeholders.
        group.placeholdersLeft = std::max<int16_t>(m_section.groups[i].count, 0);
        group.leftAligned = (m_section.groups[i].flags & 1u) != 0;
        // Thousands separators apply to the integer group alone; the flag is ignored on the other
        // two.
        group.thousands = i == 0 && (m_section.groups[i].flags & FormatGroupThousands) != 0;
        group.nextDigit = m_state.groupDigits[i].digits;
    }
}

void SectionRenderer::SetGroupDigits(int group, const char* digits, int count) {
    // Stores the pointer and copies nothing, so the digit area must stay unchanged until
    // RenderTokens has used it. Groups 0 and 1 may point into the same area, one behind the other.
    m_state.groups[group].nextDigit = digits;
    m_state.groups[group].digitsLeft = static_cast<int16_t>(std::clamp(count, 0, int(DigitText::kMaxDigits)));
}

bool SectionRenderer::ConvertNumber(double number) {
    // A positive shift scales down: with 3, the number 1234567 becomes 1234.567. A negative one
    // scales up: with -2, the number 0.25 becomes 25.
    if (m_section.decimalShift > 0)
        number /= std::pow(10.0, m_section.decimalShift);
    else if (m_section.decimalShift < 0)
        number *= std::pow(10.0, -m_section.decimalShift);
    LoadGroups();
    // Tested after the scaling, since the multiplication can overflow to infinity. Render then
    // shows "#NUM!".
    if (!std::isfinite(number))
        return false;
    switch (m_section.kind) {
    case ZtScientificType:
        ConvertScientific(number);
        break;
    case ZtFractionType: {
        // Digits written after the bar are the denominator only where it has no
        // placeholders; otherwise they are literal text beside them.
        double value = number;
        const uint64_t fixed = m_section.groups[2].count > 0 ? 0 : FixedDenominator(m_section);
        // Works on a copy because RenderFraction writes the number it shows back into its first
        // argument. It also fills the groups and decides the sign.
        m_fractionShown = RenderFraction(value, m_negative, m_state.groups, true, fixed);
        break;
    }
    default:
        ConvertFixed(number);
        break;
    }
    return true;
}

// Splits the rounded digits at the decimal point into group 0 and group 1. For 1234.5 with two
// decimals DigitString gives "123450" and exponent 4. The last zero is trimmed, which leaves
// "1234" and "5". A '0' placeholder puts the missing zero back; a '#' leaves it out.
void SectionRenderer::ConvertFixed(double number) {
    DigitText& text = m_state.groupDigits[0];
    DigitString(DigitsAfterPoint, number, m_state.groups[1].placeholdersLeft, text);
    m_negative = text.negative;
    // A negative exponent means zeros between the point and the first digit, and they have to
    // become real digits. 0.05 with two decimals arrives as "5" with exponent -1, and one zero in
    // front makes it "05". The number of zeros is limited to the space left in the digit area.
    if (text.exponent < 0 && text.length > 0) {
        const int zeros = std::min(-text.exponent, DigitText::kMaxDigits - text.length);
        std::memmove(text.digits + zeros, text.digits, static_cast<size_t>(text.length));
        std::memset(text.digits, '0', static_cast<size_t>(zeros));
        text.length += zeros;
        text.exponent = 0;
    }
    // Still negative here if the number rounded away completely and left no digits.
    if (text.exponent < 0)
        text.exponent = 0;
    // Trims zeros behind the point only. Zeros of the integer part are kept, so 100 does not
    // become 1.
    while (text.length > text.exponent && text.digits[text.length - 1] == '0')
        --text.length;
    // No digits left means the number is shown as zero, so -0.001 with two decimals gets no minus.
    if (text.length == 0)
        m_negative = false;
    const int integers = std::min(text.exponent, DigitText::kMaxDigits);
    while (text.length < integers)
        text.digits[text.length++] = '0';
    SetGroupDigits(0, text.digits, integers);
    SetGroupDigits(1, text.digits + integers, text.length - integers);
}

// The integer placeholders set how many digits stand before the point, and the exponent follows
// from that. 12345 in "0.00E+00" gives the digits "123" with exponent 5; one integer place leaves
// "1", "23" and 5 - 1 = 4, shown as 1.23E+04. With three integer places and one decimal it is
// 123.5 and exponent 2.
void SectionRenderer::ConvertScientific(double number) {
    RenderGroup* groups = m_state.groups;
    const int integerPlaces = groups[0].placeholdersLeft;
    DigitText& text = m_state.groupDigits[0];
    int exponent = 0;
    // Zero gets no digits and exponent 0; the '0' placeholders supply the zeros that are shown.
    if (number == 0.0) {
        text.length = 0;
        m_negative = false;
        SetGroupDigits(0, text.digits, 0);
        SetGroupDigits(1, text.digits, 0);
    } else {
        const int wanted = integerPlaces + groups[1].placeholdersLeft;
        DigitString(SignificantDigits, number, wanted, text);
        m_negative = text.negative;
        // 9.999 with three digits carries to "1000" and exponent 2. Cutting it back to "100" loses
        // just a zero, and the exponent already contains the carry, so the result is 1.00E+01.
        text.length = std::min(text.length, std::max(wanted, 0)); // a carry adds a digit
        const int integers = std::min(integerPlaces, text.length);
        int decimals = text.length - integers;
        // Trailing zeros among the decimals are dropped so that the placeholders decide whether
        // they appear.
        while (decimals > 0 && text.digits[integers + decimals - 1] == '0')
            --decimals;
        SetGroupDigits(0, text.digits, integers);
        SetGroupDigits(1, text.digits + integers, decimals);
        exponent = text.exponent - integerPlaces;
    }
    m_exponentNegative = exponent < 0;
    // The exponent has its own digit area because the first one still holds the digits of groups 0
    // and 1.
    DigitText& exponentText = m_state.groupDigits[2];
    char* end =
        std::to_chars(exponentText.digits, exponentText.digits + 8, exponent < 0 ? -exponent : exponent).ptr;
    exponentText.length = static_cast<int>(end - exponentText.digits);
    SetGroupDigits(2, exponentText.digits, exponentText.length);
}

// Walks the tokens once from left to right. The digit placeholders use up the groups as they go,
// so the conversion has to be repeated before the same number can be rendered again.
void SectionRenderer::RenderTokens() {
    const IntlSettings& intl = g_intlSettings;
    const DateRec& date = m_state.date;
    const DateWords& words = TheDateWords();
    bool afterHiddenBar = false; // a hidden fraction also hides the digits of a fixed denominator
    for (FormatTokenCursor token(m_section); !token.Done(); token.Next()) {
        const uint8_t code = token.Code();
        // The flag covers one token at a time. A hidden digit sets it again for the next token, so
        // both digits of "/16" are hidden, while any other token ends the run.
        const bool hideDigits = afterHiddenBar;
        afterHiddenBar = false;
        switch (code) {
        case FmtGeneral:
            GeneralToken();
            break;
        case FmtDigitZero:
        case FmtDigitHash:
        case FmtDigitQuestion:
            DigitPlaceholder(code, token.Operand(0));
            break;
        case FmtDecimalPoint:
            m_out.Char(DecimalSeparator());
            break;
        case FmtCurrency:
            m_out.Text(intl.currencySymbol);
            break;
        case FmtExponent: {
            const uint8_t flags = token.Operand(0);
            MbcsChar letter = LocalSymbol(FmtSymExponent);
            if (flags & FmtExponentLower)
                letter = CSSCharLower(letter);
            m_out.Char(letter);
            // A negative exponent shows its minus whatever the flags say; the plus appears only if
            // the format asks for it.
            if (m_exponentNegative)
                m_out.Char(LocalSymbol(FmtSymMinus));
            else if (flags & FmtExponentPlus)
                m_out.Char(LocalSymbol(FmtSymPlus));
            break;
        }
        case FmtPercent:
            m_out.Char(LocalSymbol(FmtSymPercent));
            break;
        case FmtFractionBar:
            if (m_fractionShown) {
                m_out.Char(LocalSymbol(FmtSymFractionBar));
            } else {
                // The hidden bar leaves a gap of its own width, so that values in a column stay
                // aligned.
                m_out.Spacer(LocalSymbol(FmtSymFractionBar));
                afterHiddenBar = true;
            }
            break;
        case FmtMonthLong:
        case FmtMonthShort:
            // A month outside 1 to 12 writes nothing and is not used as an index into the name
            // table.
            if (date.month >= 1 && date.month <= 12)
                m_out.Text(code == FmtMonthLong ? words.monthNames[date.month - 1]
                                                : words.monthAbbreviations[date.month - 1]);
            break;
        case FmtMonth2:
        case FmtMonth1:
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.month, 0)), code == FmtMonth2 ? 2 : 1);
            break;
        case FmtDayLong:
        case FmtDayShort:
        case FmtNativeDayLong:
        case FmtNativeDayShort:
            // Weekdays count from 1, the name tables from 0.
            if (date.weekday >= 1 && date.weekday <= 7) {
                const int i = date.weekday - 1;
                const char* name = code == FmtDayLong         ? words.dayNames[i]
                                   : code == FmtDayShort      ? words.dayAbbreviations[i]
                                   : code == FmtNativeDayLong ? words.nativeDayNames[i]
                                                              : words.nativeDayAbbreviations[i];
                m_out.Text(name);
            }
            break;
        case FmtDay2:
        case FmtDay1:
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.day, 0)), code == FmtDay2 ? 2 : 1);
            break;
        case FmtYear4:
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.year, 0)), 4);
            break;
        case FmtYear2:
            // The remainder is padded to two digits: 2005 gives 5, shown as "05".
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.year, 0) % 100), 2);
            break;
        case FmtEraLong:
        case FmtEraFirst:
        case FmtEraShort: {
            const int era = EraIndex(date.month, date.day, date.year);
            if (code == FmtEraShort) {
                m_out.Text(EraAbbreviation(era));
            } else if (code == FmtEraLong) {
                m_out.Text(EraName(era));
            } else {
                // Writes the first whole character of the era's name, which may be more than one
                // byte. An empty or missing name writes nothing.
                const char* name = EraName(era);
                if (name && *name)
                    m_out.Bytes(name, static_cast<size_t>(CSSCharNext(name) - name));
            }
            break;
        }
        case FmtEraYear2:
        case FmtEraYear1:
            m_out.Number(static_cast<uint64_t>(std::max(EraYear(date.month, date.day, date.year), 0)),
                         code == FmtEraYear2 ? 2 : 1);
            break;
        case FmtHour2:
        case FmtHour1: {
            // A non-zero operand selects the 12-hour clock for this token.
            const bool twelveHour = token.Operand(0) != 0;
            const int hour = twelveHour ? date.hour12 : date.hour;
            m_out.Number(static_cast<uint64_t>(std::max(hour, 0)), code == FmtHour2 ? 2 : 1);
            break;
        }
        case FmtMinute2:
        case FmtMinute1:
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.minute, 0)), code == FmtMinute2 ? 2 : 1);
            break;
        case FmtSecond2:
        case FmtSecond1: {
            const int digits = token.Operand(0);
            m_out.Number(static_cast<uint64_t>(std::max<int>(date.second, 0)), code == FmtSecond2 ? 2 : 1);
            SecondFraction(digits);
            break;
        }
        case FmtAmPm:
        case FmtAP:
        case FmtLocaleAmPm: {
            // The token carries both texts itself: the first for hours before 12, the second from
            // 12 on. The lengths come with them, so the texts are written as byte runs.
            size_t firstLength = 0, secondLength = 0;
            const char* first = token.Text(0, firstLength);
            const char* second = token.Text(1, secondLength);
            if (date.hour < 12)
                m_out.Bytes(first, firstLength);
            else
                m_out.Bytes(second, secondLength);
            break;
        }
        case FmtLiteral: {
            const MbcsChar c = token.Character();
            if (hideDigits && c >= '0' && c <= '9') {
                m_out.Spacer(c);
                afterHiddenBar = true;
            } else {
                m_out.Char(c);
            }
            break;
        }
        case FmtQuoted: {
            size_t length = 0;
            const char* text = token.Text(0, length);
            m_out.Bytes(text, length);
            break;
        }
        case FmtTextValue:
            // A number in a date or numeric section has no text loaded, so this token then writes
            // nothing.
            if (m_hasText)
                m_out.Text(m_text);
            break;
        case FmtFill:
            // Only remembers the character and where it belongs; InsertFillCharacter puts it into
            // the output later. With several fill tokens in a section the last one counts.
            m_state.fillCharacter = token.Character();
            m_state.fillPosition = static_cast<uint16_t>(m_out.Position());
            break;
        case FmtSkip:
            m_out.Spacer(token.Character());
            break;
        case FmtDateSeparator:
            m_out.Char(intl.dateSeparator);
            break;
        case FmtTimeSeparator:
            m_out.Char(intl.timeSeparator);
            break;
        case FmtElapsedHours:
            m_out.Number(static_cast<uint64_t>(ElapsedDaysHours()), token.Operand(0));
            break;
        case FmtElapsedMinutes:
            // The elapsed hours already include whole days: 36 hours and 0 minutes give 36 * 60 =
            // 2160.
            m_out.Number(static_cast<uint64_t>(ElapsedDaysHours()) * 60 + static_cast<uint64_t>(date.minute),
                         token.Operand(0));
            break;
        case FmtElapsedSeconds: {
            const int count = token.Operand(0);
            const int digits = token.Operand(1);
            const uint64_t minutes =
                static_cast<uint64_t>(ElapsedDaysHours()) * 60 + static_cast<uint64_t>(date.minute);
            m_out.Number(minutes * 60 + static_cast<uint64_t>(date.second), count);
            SecondFraction(digits);
            break;
        }
        default:
            return; // an unknown code: its operands cannot be skipped safely
        }
    }
}

/// Whole days of the serial x 24 + hour (the date record holds a time that passed
/// TimeFromSerial, so the serial lies in 0 to below 65381).
int SectionRenderer::ElapsedDaysHours() const {
    const DateRec& date = m_state.date;
    // Takes the time of day off the total minutes and divides the rest by the 1440 minutes of a
    // day. With a total of 2160 at 12:00, (2160 - 720) / 1440 is 1 day, so the result is 24 + 12 =
    // 36 hours. After a rounding past midnight the hour is 0 again, and m_dayCarried supplies the
    // missing 24.
    const int days = (date.TotalMinutes() - date.hour * 60 - date.minute) / 1440 + (m_dayCarried ? 1 : 0);
    return std::max(days * 24 + date.hour, 0);
}

int SectionRenderer::LocaleSecondDigits() const {
    // Finds the fewest digits that show the milliseconds without loss: 500 needs one, 250 two, 125
    // three and 0 none.
    const int ms = m_state.date.millisecond;
    if (ms == 0)
        return 0;
    if (ms % 100 == 0)
        return 1;
    if (ms % 10 == 0)
        return 2;
    return 3;
}

void SectionRenderer::SecondFraction(int digits) {
    if (m_section.flags & FormatLocaleFormat)
        digits = LocaleSecondDigits();
    if (digits <= 0)
        return;
    digits = std::min(digits, 3);
    // Cuts the milliseconds to the digits shown. For two digits 250 / 10 gives 25, and 50 / 10
    // gives 5, which Number pads to "05". A request for more than three digits is limited to
    // three.
    static constexpr int kDivisors[4] = {1000, 100, 10, 1};
    m_out.Char(DecimalSeparator());
    m_out.Number(static_cast<uint64_t>(std::clamp<int>(m_state.date.millisecond, 0, 999) / kDivisors[digits]),
                 digits);
}

void SectionRenderer::GeneralToken() {
    if (!m_isNumber) {
        if (m_hasText)
            m_out.Text(m_text);
        return;
    }
    double number = m_number;
    // Continues with the magnitude and writes the sign separately, before generalStart.
    // FitNumberToWidth can then replace the digits without touching the minus.
    if (number < 0) {
        number = -number;
        if (!IsNegativeSection(m_section))
            m_out.Char(LocalSymbol(FmtSymMinus));
    }
    char text[kMaxGeneralNumberText];
    char* end = text;
    constexpr int kGeneralDigits = 10;
    GeneralNumberText(end, number, kGeneralDigits, false);
    // Records where the text lies, its value and its digit count so that FitNumberToWidth can
    // write it again with fewer digits. If the text did not fit, start and end are equal and there
    // is nothing to shorten.
    m_state.generalStart = static_cast<uint16_t>(m_out.Position());
    m_out.Bytes(text, static_cast<size_t>(end - text));
    m_state.generalEnd = static_cast<uint16_t>(m_out.Position());
    m_state.generalValue = number;
    m_state.generalDigits = kGeneralDigits;
    m_state.generalWritten = true;
}

// The caller must have checked that digitsLeft is above 0; the pointer is not tested here.
void SectionRenderer::WriteDigit(RenderGroup& group) {
    m_out.Char(static_cast<unsigned char>(*group.nextDigit++));
    --group.digitsLeft;
}

void SectionRenderer::ThousandsAfter(const RenderGroup& group) {
    // Counts the digits still to come: in 1234567 six remain after the '1' and three after the
    // '4', which gives 1,234,567. With none left there is no separator.
    if (group.thousands && group.digitsLeft > 0 && group.digitsLeft % 3 == 0)
        m_out.Char(ThousandsSeparator());
}

// Writes what one placeholder stands for. 5 in "000" has three placeholders and one digit: the
// first two write '0', and the digit is due when both counts are 1, giving "005".
void SectionRenderer::DigitPlaceholder(uint8_t code, int groupIndex) {
    if (groupIndex < 0 || groupIndex > 2)
        groupIndex = 2;
    // Moves on to the next group when this one has no placeholders left; group 2 is the last
    // resort.
    while (m_state.groups[groupIndex].placeholdersLeft <= 0 && groupIndex < 2)
        ++groupIndex;
    RenderGroup& group = m_state.groups[groupIndex];
    const bool fraction = m_section.kind == ZtFractionType;
    if (fraction && !m_fractionShown && groupIndex > 0) {
        // A hidden fraction part keeps its width.
        m_out.Spacer('0');
        --group.placeholdersLeft;
        return;
    }
    // A number longer than its placeholders loses nothing: the first placeholder writes the
    // surplus digits. 1234567 in "#,##0" has seven digits for four places, so "1,23" goes out here
    // before the placeholder's own '4'.
    while (group.digitsLeft > group.placeholdersLeft) {
        WriteDigit(group);
        ThousandsAfter(group);
    }
    // A '?' in the denominator fills from the left, so the digits follow the bar directly and the
    // gap comes after them. Left-aligned groups take the next digit at once; the others wait until
    // the digits left equal the places left.
    const bool denominatorQuestion = fraction && groupIndex == 2 && code == FmtDigitQuestion;
    const bool due = (group.leftAligned || denominatorQuestion)
                         ? group.digitsLeft > 0
                         : group.digitsLeft > 0 && group.digitsLeft == group.placeholdersLeft;
    bool written = true;
    if (due)
        WriteDigit(group);
    else if (code == FmtDigitZero)
        m_out.Char('0');
    else if (fraction && !m_fractionShown && groupIndex == 0 && group.placeholdersLeft == 1)
        m_out.Char('0'); // the units place of a whole number whose fraction is hidden
    else {
        written = false;
        // An unused '?' keeps the width of a digit, an unused '#' leaves no trace.
        if (code == FmtDigitQuestion)
            m_out.Spacer('0');
    }
    if (written)
        ThousandsAfter(group);
    --group.placeholdersLeft;
}

void SectionRenderer::ReplaceBlanks() {
    const char blank = MbcsNoBreakSpace();
    if (blank == ' ')
        return;
    // Moves by whole characters, so a second byte is not mistaken for a blank. One byte replaces
    // one byte, which keeps the recorded positions valid.
    for (char* p = m_state.output; *p; p = CSSCharNext(p))
        if (*p == ' ')
            *p = blank;
}

/// The digits of a whole number (already rounded) into a group's digit area.
void WholeNumberDigits(double value, RenderGroup& group, DigitText& text) {
    // Zero produces no digits at all; a caller that wants a visible 0 has to supply it, as
    // RenderFraction does for the numerator.
    DigitString(DigitsAfterPoint, value, 0, text);
    group.nextDigit = text.digits;
    group.digitsLeft = static_cast<int16_t>(std::max(text.length, 0));
}

} // namespace

//===----------------------------------------------------------------------===//
// Public functions
//===----------------------------------------------------------------------===//

FormatRenderState& TheFormatRenderState() {
    return g_renderState;
}

// Clears what a new value must not inherit. The date, the groups and the General text's record
// keep their old contents: the first two are reset when they are filled, and the last counts only
// while generalWritten is true.
void ResetFormatRenderState() {
    FormatRenderState& state = g_renderState;
    state.fillCharacter = 0;
    state.fillPosition = 0;
    state.rgbColourSet = false;
    state.paletteColourSet = false;
    state.outputLength = 0;
    state.truncated = false;
    state.generalWritten = false;
    state.spacerCount = 0;
    state.output[0] = '\0';
}

// Gives digits without a point, where `exponent` is the number of digits before it: 12.5 is "125"
// with exponent 2, and 0.05 is "5" with exponent -1. Zero, infinity and NaN give no digits and
// exponent 0.
void DigitString(DigitMode mode, double number, int count, DigitText& out) {
    out.negative = number < 0;
    out.length = 0;
    out.exponent = 0;
    const double magnitude = std::fabs(number);
    if (magnitude == 0.0 || !std::isfinite(magnitude))
        return;
    // The 15-digit decimal form: d.dddddddddddddde+x, correctly rounded.
    char form[40];
    // Rounding works on this decimal form and not on the binary value. 1.005 is stored slightly
    // below 1.005, but its 15 digits end in 500000000000, so two decimals give 1.01.
    const auto result = std::to_chars(form, form + sizeof form, magnitude, std::chars_format::scientific, 14);
    if (result.ec != std::errc())
        return;
    char digits15[15];
    int have = 0;
    const char* p = form;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && have < 15)
            digits15[have++] = *p;
    int scientific = 0;
    // from_chars accepts a minus but no leading plus, so a plus after the 'e' is skipped.
    std::from_chars(p < result.ptr ? p + 1 + (p[1] == '+') : result.ptr, result.ptr, scientific);
    while (have < 15)
        digits15[have++] = '0';
    out.exponent = scientific + 1;

    // For digits after the point the integer digits are added: 12.345 with two decimals needs 2 +
    // 2 = 4. Below 0.1 the exponent is negative and reduces the count.
    int wanted = mode == DigitsAfterPoint ? count + out.exponent : count;
    // The number is too small to round up to the last place, such as 0.0001 with two decimals (2 -
    // 3 = -1). A count of exactly 0 goes on, because rounding can still produce a digit.
    if (wanted < 0)
        return;
    wanted = std::min(wanted, DigitText::kMaxDigits);
    // Places beyond the fifteenth are filled with zeros, as the decimal form has no more digits.
    for (int i = 0; i < wanted; ++i)
        out.digits[i] = i < 15 ? digits15[i] : '0';
    out.length = wanted;
    // Rounds half up on the first digit that is left out and carries through nines.
    if (wanted < 15 && digits15[wanted] >= '5') {
        int i = wanted - 1;
        while (i >= 0 && out.digits[i] == '9')
            out.digits[i--] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {
            // The carry ran past the first digit, so the result is one digit longer than asked
            // for. 99.9 without decimals goes from "99" to "00" to "100", with exponent 3. 0.005
            // with two decimals starts with no digits and becomes "1" with exponent -1, which is
            // 0.01.
            std::memmove(out.digits + 1, out.digits, static_cast<size_t>(out.length));
            out.digits[0] = '1';
            ++out.length;
            ++out.exponent;
        }
    }
}

// Writes at `out` and moves it past the text without a terminator. The caller provides the space;
// the callers here use kMaxGeneralNumberText bytes.
void GeneralNumberText(char*& out, double number, int digits, bool canonical) {
    if (!std::isfinite(number)) {
        for (const char* p = "#NUM!"; *p; ++p)
            *out++ = *p;
        return;
    }
    digits = std::clamp(digits, 1, 15);
    const FormatSymbols* symbols = canonical ? nullptr : &LocalFormatSymbols();
    auto put = [&](MbcsChar canonicalChar, int index) {
        // The canonical form uses the fixed characters, the local one the table of symbols. A
        // symbol of 0 in that table falls back to the fixed character.
        const MbcsChar c = symbols ? symbols->chars[index] : canonicalChar;
        if (c > 0xFF) {
            *out++ = static_cast<char>(c & 0xFF);
            *out++ = static_cast<char>(c >> 8);
        } else {
            *out++ = static_cast<char>(c ? c : canonicalChar);
        }
    };
    DigitText text;
    DigitString(SignificantDigits, number, digits, text);
    if (text.length == 0) {
        *out++ = '0';
        return;
    }
    // 9.99 with two digits carries to "100" and is cut to "10". The exponent already includes the
    // carry, so the result is 10.
    text.length = std::min(text.length, digits); // a carry adds a digit
    int length = text.length;
    const int exponent = text.exponent - 1;
    if (text.negative)
        put('-', FmtSymMinus);
    // Scientific form is used when the number needs more integer digits than allowed or lies below
    // 0.0001. So 0.0001 is written out, while 0.00001 becomes 1E-005.
    if (exponent < -4 || exponent >= digits) {
        while (length > 1 && text.digits[length - 1] == '0')
            --length;
        *out++ = text.digits[0];
        if (length > 1) {
            put('.', FmtSymDecimalPoint);
            for (int i = 1; i < length; ++i)
                *out++ = text.digits[i];
        }
        put('E', FmtSymExponent);
        put(exponent < 0 ? '-' : '+', exponent < 0 ? FmtSymMinus : FmtSymPlus);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        char expDigits[8];
        char* end = std::to_chars(expDigits, expDigits + sizeof expDigits, magnitude).ptr;
        // The exponent has at least three digits.
        for (int pad = static_cast<int>(end - expDigits); pad < 3; ++pad)
            *out++ = '0';
        for (const char* p = expDigits; p < end; ++p)
            *out++ = *p;
        return;
    }
    const int integers = exponent + 1; // digits before the point; 0 or less below 1
    // Only zeros behind the point are dropped; those before it give the number its size.
    while (length > std::max(integers, 0) && text.digits[length - 1] == '0')
        --length;
    if (integers <= 0) {
        *out++ = '0';
        put('.', FmtSymDecimalPoint);
        // 0.05 has the digit "5" and `integers` of -1, so one zero goes between the point and the
        // digit.
        for (int i = integers; i < 0; ++i)
            *out++ = '0';
        for (int i = 0; i < length; ++i)
            *out++ = text.digits[i];
        return;
    }
    for (int i = 0; i < integers; ++i)
        *out++ = i < length ? text.digits[i] : '0';
    if (length > integers) {
        put('.', FmtSymDecimalPoint);
        for (int i = integers; i < length; ++i)
            *out++ = text.digits[i];
    }
}

// Replaces `value` with the number the fraction format would show: 0.3 in "# ?/8" is 2/8, so 0.25.
// It passes its own groups and asks for no digits, so the render state stays as it is. On false
// `value` is unchanged.
bool FindDisplayedFraction(const FormatSection& section, double& value) {
    if (!std::isfinite(value))
        return false;
    RenderGroup groups[3];
    for (int i = 0; i < 3; ++i) {
        groups[i].placeholdersLeft = std::max<int16_t>(section.groups[i].count, 0);
        groups[i].leftAligned = (section.groups[i].flags & 1u) != 0;
    }
    const uint64_t fixed = section.groups[2].count > 0 ? 0 : FixedDenominator(section);
    double number = value;
    bool negative = false;
    if (!RenderFraction(number, negative, groups, false, fixed) || groups[2].number == 0)
        return false;
    const double shown = groups[0].number + groups[1].number / groups[2].number;
    value = negative ? -shown : shown;
    return true;
}

// Splits the number into whole part, numerator and denominator. The groups must already hold their
// placeholder counts and alignment. On return `number` is a magnitude without its sign, and the
// result tells whether the fraction is visible.
bool RenderFraction(double& number, bool& negative, RenderGroup (&groups)[3], bool makeDigits,
                    uint64_t fixedDenominator) {
    negative = number < 0;
    double x = std::fabs(number);
    const bool hasIntegers = groups[0].placeholdersLeft > 0;
    const bool denominatorQuestion = groups[2].leftAligned;
    const int denominatorDigits = groups[2].placeholdersLeft;
    double whole = 0, numerator = 0, denominator = 1;
    if (x >= kExactIntegerLimit) {
        // No fractional part is left in a double this large.
        whole = hasIntegers ? x : 0;
        numerator = hasIntegers ? 0 : x;
    } else if (fixedDenominator > 0 || denominatorDigits <= 0) {
        // A denominator written as digits ("# ?/8"), or none at all (then 1): the
        // numerator is the number of such parts, rounded.
        denominator = fixedDenominator > 0 ? static_cast<double>(fixedDenominator) : 1.0;
        // Rounding the total number of parts lets a full fraction carry into the whole. 2.99 in
        // eighths is 23.92, rounded to 24, which gives 3 and no fraction instead of 2 8/8.
        const double parts = std::floor(x * denominator + 0.5);
        if (hasIntegers) {
            whole = std::floor(parts / denominator);
            numerator = parts - whole * denominator;
        } else {
            numerator = parts;
        }
        x = parts / denominator;
    } else {
        // With one digit the largest denominator is 9, so a fraction within half of 1/9 below the
        // next whole counts as that whole. 2.95 + 0.0556 passes 3 and is shown as 3. The limit of
        // 300 keeps the power finite.
        const double limit = std::pow(10.0, std::min(denominatorDigits, 300));
        whole = std::floor(x + 0.5 / (limit - 1));
        if (x < whole)
            x = whole;
        const double f = x - whole;
        // With integer placeholders only the fraction is left for the numerator. Without them the
        // whole stays in x, so 1.5 with denominator 2 becomes 3/2.
        if (hasIntegers)
            x = f;
        else
            whole = 0;
        denominator = f != 0 ? static_cast<double>(FractionDenominator(f, denominatorDigits)) : 1.0;
        numerator = std::floor(x * denominator + 0.5);
        x = whole + x;
    }
    bool shown = true;
    if (numerator == 0) {
        // A written denominator ("# ?/4") hides like a "?" one: nothing to line up.
        if ((denominatorQuestion || fixedDenominator > 0) && hasIntegers) {
            shown = false;
            // Nothing but zero remains visible, so -0.01 in "# ?/8" shows no minus.
            if (whole == 0)
                negative = false;
        }
        if (fixedDenominator == 0)
            denominator = 1;
    }
    groups[0].number = whole;
    groups[1].number = numerator;
    groups[2].number = denominator;
    number = x;
    if (makeDigits) {
        FormatRenderState& state = g_renderState;
        WholeNumberDigits(whole, groups[0], state.groupDigits[0]);
        // A visible zero numerator needs its digit placed by hand, because WholeNumberDigits gives
        // none for 0.
        if (shown && numerator == 0) {
            state.groupDigits[1].digits[0] = '0';
            state.groupDigits[1].length = 1;
            groups[1].nextDigit = state.groupDigits[1].digits;
            groups[1].digitsLeft = 1;
        } else {
            WholeNumberDigits(shown ? numerator : 0, groups[1], state.groupDigits[1]);
        }
        // A fixed denominator is written by the format's own literals, so its group stays without
        // digits.
        WholeNumberDigits(shown && fixedDenominator == 0 ? denominator : 0, groups[2], state.groupDigits[2]);
    }
    return shown;
}

// Makes the General number shorter by one step and returns true, so a caller can measure again and
// repeat. It returns false when there is no General text or even one digit gives nothing shorter.
bool FitNumberToWidth() {
    FormatRenderState& state = g_renderState;
    if (!state.generalWritten)
        return false;
    const size_t start = state.generalStart, end = state.generalEnd;
    if (start > end || end > state.outputLength)
        return false;
    while (state.generalDigits >= 2) {
        --state.generalDigits;
        char text[kMaxGeneralNumberText];
        char* textEnd = text;
        GeneralNumberText(textEnd, state.generalValue, state.generalDigits, false);
        const size_t length = static_cast<size_t>(textEnd - text);
        // One digit less often gives the same text because trailing zeros are trimmed. 1.25 stays
        // "1.25" from nine digits down to three, and two digits give "1.3".
        if (length >= end - start)
            continue;
        const size_t shift = end - start - length;
        std::memcpy(state.output + start, text, length);
        // Closes the gap behind the shorter text; the extra byte brings the terminator along.
        // Positions at or after the old end then move back by the same amount.
        std::memmove(state.output + start + length, state.output + end, state.outputLength - end + 1);
        for (int i = 0; i < state.spacerCount; ++i)
            if (state.spacers[i].position >= end)
                state.spacers[i].position = static_cast<uint16_t>(state.spacers[i].position - shift);
        if (state.fillPosition >= end)
            state.fillPosition = static_cast<uint16_t>(state.fillPosition - shift);
        state.generalEnd = static_cast<uint16_t>(start + length);
        state.outputLength = static_cast<uint16_t>(state.outputLength - shift);
        return true;
    }
    return false;
}

// Inserts the fill character once and returns true, so a caller can repeat it until the text is
// wide enough. It returns false without a fill token or when the buffer is full, and does not mark
// the state truncated.
bool InsertFillCharacter() {
    FormatRenderState& state = g_renderState;
    const MbcsChar fill = state.fillCharacter;
    if (fill == 0)
        return false;
    const size_t size = fill > 0xFF ? 2 : 1;
    const size_t at = std::min<size_t>(state.fillPosition, state.outputLength);
    if (state.outputLength + size >= FormatRenderState::kOutputSize)
        return false;
    std::memmove(state.output + at + size, state.output + at, state.outputLength - at + 1);
    state.output[at] = static_cast<char>(fill & 0xFF);
    if (size == 2)
        state.output[at + 1] = static_cast<char>(fill >> 8);
    // Positions at or behind the insertion point move with the text. The fill position moves too,
    // so a repeated call inserts behind the character just added.
    auto move = [&](uint16_t& position) {
        if (position >= at)
            position = static_cast<uint16_t>(position + size);
    };
    for (int i = 0; i < state.spacerCount; ++i)
        move(state.spacers[i].position);
    move(state.generalStart);
    move(state.generalEnd);
    move(state.fillPosition);
    state.outputLength = static_cast<uint16_t>(state.outputLength + size);
    return true;
}

//===----------------------------------------------------------------------===//
// The record's and the section's rendering
//===----------------------------------------------------------------------===//

bool FormatSection::Render(const FormulaValue& value, FormatBlanks blanks) const {
    // Appends to the current state without clearing it; FormatValue resets the state before it
    // calls this.
    return SectionRenderer(*this, value, blanks).Render();
}

bool NumberFormatRecord::FormatValue(const FormulaValue& value, FormatBlanks blanks) const {
    ResetFormatRenderState();
    // Counts the sections up to the first empty one; later sections are not looked at.
    const int last = [&] {
        int count = 0;
        while (count < kSectionCount && !Section(count).IsEmpty())
            ++count;
        return count;
    }();
    // A number goes to the first section whose condition it meets, and the search ends at a text
    // section. If the first section is a text section, the number is treated like text below.
    if (value.IsNumber() && last > 0 && Section(0).kind != ZtStringType) {
        const double number = value.GetNumber();
        for (int i = 0; i < last; ++i) {
            const FormatSection& section = Section(i);
            if (section.kind == ZtStringType)
                break;
            if (section.MatchesCondition(number))
                return section.Render(value, blanks);
        }
        return true; // no section takes the number: empty output
    }
    // Text and other values that are not numbers go to the first text section. Without one they go
    // to a General section, provided that it is the last one in use.
    for (int i = 0; i < last; ++i)
        if (Section(i).kind == ZtStringType)
            return Section(i).Render(value, blanks);
    for (int i = 0; i < last; ++i)
        if (Section(i).kind == ZtGeneralType && (i == kSectionCount - 1 || Section(i + 1).IsEmpty()))
            return Section(i).Render(value, blanks);
    // No section applies, so the value's own text is written without colours or spacers.
    char text[FormulaValue::kFormatBufferSize];
    value.FormatText(text);
    OutputWriter out(g_renderState);
    out.Text(text);
    out.Terminate();
    return true;
}
