//===- dialogs/measurement_units.cpp - Typed measures and their units -----===//

#include "dialogs/measurement_units.h"

#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/entry_parsing.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/number_rendering.h"
#include "model/reference_text.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Typed measures such as "2.5 cm" become a number with a unit, which can then be converted to
// stored units or inches, or formatted back into text. Init picks a converter's default unit
// (m_code) and has to come before the other calls; m_valueUnit is the unit of the value held,
// which a typed suffix can make different. The metric switch and the localized unit texts are
// shared by all converters, and the texts stay empty until LoadUnitTexts has run.
constexpr UINT kCentimetreTextId = 12409;
constexpr UINT kInchTextId = 12410;
constexpr size_t kUnitTextSize = 16;

bool g_metric = false;
char g_centimetreText[kUnitTextSize] = {};
char g_inchText[kUnitTextSize] = {};

// Twips in a centimetre: 1440 twips to the inch divided by 2.54.
constexpr float kCentimetreFactor = 566.92914f;

/// Stored units per unit: 1/256 of a character per character, twips otherwise.
double StoredPerUnit(int32_t unit) {
    switch (unit) {
    case kUnitCentimetres:
        return kCentimetreFactor;
    case kUnitInches:
        return 1440.0;
    default:
        return 256.0;
    }
}

void LoadUnitText(char (&text)[kUnitTextSize], UINT id) {
    if (!LoadResStringFit(text, id, sizeof text)) {
        // An empty text is harmless later on: MatchUnitText gives 0 for it and Format leaves the
        // unit off.
        text[0] = '\0';
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Appends the character at `p` to `out` as it stands and moves past it.
void CopyChar(const char*& p, std::string& out) {
    const char* next = CSSCharNext(p);
    out.append(p, next);
    p = next;
}

/// Reads the number at `p` in the locale's sign and decimal separator into the
/// canonical form TextToDouble reads; false when it is no number.
bool ScanLocalNumber(const char*& p, std::string& canonical) {
    const FormatSymbols& symbols = LocalFormatSymbols();
    const MbcsChar first = CSSCharGet(p);
    // The plain ASCII sign is accepted beside the locale's own.
    if (first == symbols.chars[FmtSymMinus] || first == '-') {
        canonical += '-';
        p = CSSCharNext(p);
    } else if (first == symbols.chars[FmtSymPlus] || first == '+') {
        p = CSSCharNext(p);
    }
    bool separatorSeen = false;
    bool digitSeen = false;
    bool digitAfterSeparator = false;
    while (*p != '\0') {
        const MbcsChar c = CSSCharGet(p);
        // The test against 0x80 comes before the cast, which would cut a double-byte code down to
        // its low byte: 0x8131 would pass for the digit 1.
        if (c < 0x80 && IsDigit(static_cast<char>(c))) {
            digitSeen = true;
            // Stays false for "5," because no digit follows the separator, and the number is
            // refused. For ",5" it becomes true, so a missing leading zero is accepted here.
            digitAfterSeparator = separatorSeen;
            CopyChar(p, canonical);
        } else if (c == g_intlSettings.decimalSeparator) {
            if (separatorSeen) {
                return false;
            }
            separatorSeen = true;
            canonical += '.';
            p = CSSCharNext(p);
        } else {
            break;
        }
    }
    return digitSeen && (!separatorSeen || digitAfterSeparator);
}

/// How many bytes of `text` the unit text `entry` covers when it is a prefix of it
/// (case folded by the locale); 0 when it is not or is empty.
size_t MatchUnitText(const char* text, const char* entry) {
    const char* t = text;
    const char* e = entry;
    while (*e != '\0') {
        if (*t == '\0' || CSSCharUpper(CSSCharGet(t)) != CSSCharUpper(CSSCharGet(e))) {
            return 0;
        }
        t = CSSCharNext(t);
        e = CSSCharNext(e);
    }
    return static_cast<size_t>(t - text);
}

/// The unit a text after the number names, or `unit` when it names none.
int32_t UnitOfSuffix(const char* text, int32_t unit) {
    // "cm", "in" and the inch mark are understood whatever the localized texts are.
    const char* const centimetreTable[] = {g_centimetreText, "cm"};
    const char* const inchTable[] = {g_inchText, "\"", "in"};
    size_t bestCentimetre = 0;
    for (const char* entry : centimetreTable) {
        const size_t length = MatchUnitText(text, entry);
        if (length > bestCentimetre) {
            bestCentimetre = length;
            unit = kUnitCentimetres;
        }
    }
    for (const char* entry : inchTable) {
        // An inch entry must be strictly longer than the best centimetre match, so a tie goes to
        // centimetres. For "in" the centimetre entries normally match 0 bytes and "in" matches 2,
        // which gives inches.
        if (MatchUnitText(text, entry) > bestCentimetre) {
            return kUnitInches;
        }
    }
    return unit;
}

const char* UnitText(int32_t unit) {
    switch (unit) {
    case kUnitCentimetres:
        return g_centimetreText;
    case kUnitInches:
        return g_inchText;
    default:
        return "";
    }
}

bool StartsWithLetterOrDigit(const char* text) {
    // isalnum is undefined for negative values, hence the unsigned byte. Bytes from 0x80 up are
    // judged by the Windows code page instead.
    const unsigned char first = static_cast<unsigned char>(text[0]);
    return first != 0 && (first >= 0x80 ? IsCharAlphaNumericA(static_cast<CHAR>(first)) != FALSE
                                        : (std::isalnum(first) != 0));
}

} // namespace

BOOL LoadUnitTexts() {
    // Overwrites the switch from the locale settings, so a SetMetricMeasurement made before this
    // call is lost.
    g_metric = g_intlSettings.Has(IntlMetric);
    LoadUnitText(g_centimetreText, kCentimetreTextId);
    LoadUnitText(g_inchText, kInchTextId);
    return TRUE;
}

bool IsMetricMeasurement() {
    return g_metric;
}

void SetMetricMeasurement(bool metric) {
    g_metric = metric;
}

const char* CentimetreText() {
    return g_centimetreText;
}

const char* InchText() {
    return g_inchText;
}

void UnitConverter::Init(int32_t code) {
    // The current system is resolved once, here; switching it later does not affect a converter
    // already set up.
    if (code == kUnitCurrent) {
        code = g_metric ? kUnitCentimetres : kUnitInches;
    }
    m_code = code;
    m_valueUnit = code;
    m_value = 0.0f;
}

void UnitConverter::FromTwips(uint16_t stored) {
    m_valueUnit = m_code;
    // In the character unit, `stored` counts 1/256 of a character despite the method's name: 640
    // gives 2.5 characters. In inches, 1440 gives 1.
    m_value = static_cast<float>(stored / StoredPerUnit(m_code));
}

void UnitConverter::FromInches(float inches) {
    m_valueUnit = m_code;
    m_value = m_code == kUnitInches ? inches : inches * 2.54f;
}

int32_t UnitConverter::ToTwips() const {
    // Parse bounds the value to the dialogs' 0 to 120, far inside 32 bits; a value
    // set otherwise is still kept in range before the cast.
    const double stored = std::floor(m_value * StoredPerUnit(m_valueUnit) + 0.5);
    // Written as a negation so that NaN also ends up as 0, along with negative values. As for
    // rounding, 2.5 cm is about 1417.32 and becomes 1417.
    if (!(stored > 0.0)) {
        return 0;
    }
    return stored >= double(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(stored);
}

float UnitConverter::ToInches() const {
    // The factor is 1 / 2.54. The test is on the value's unit, since a typed suffix may have
    // overridden the default.
    return m_valueUnit == kUnitInches ? m_value : static_cast<float>(m_value * 0.39370078740157477);
}

bool UnitConverter::ToWidth(bool twips, const WidthUnitMetrics& metrics, uint16_t& width) const {
    const int32_t stored = ToTwips();
    if (stored > kMaxColumnWidth) {
        return false;
    }
    uint16_t value = static_cast<uint16_t>(stored);
    const bool valueInTwips = m_valueUnit != kUnitCharacters;
    // Conversion happens only when the value's unit differs from the one the caller wants. It
    // works on a local copy, so `width` keeps its old value on failure.
    if (valueInTwips != twips && !ConvertWidthUnits(metrics, value, twips)) {
        return false;
    }
    width = value;
    return true;
}

// Note the parameter order: the maximum comes before the minimum.
BOOL UnitConverter::Parse(const char* text, float maximum, float minimum) {
    if (text == nullptr) {
        return FALSE;
    }
    const char* p = text;
    while (IsBlank(*p)) {
        ++p;
    }
    std::string canonical;
    double number = 0.0;
    if (!ScanLocalNumber(p, canonical) || !TextToDouble(canonical.c_str(), number)) {
        return FALSE;
    }
    const float value = static_cast<float>(number);
    // The bounds apply to the number as typed, before its unit is known, so a maximum of 120
    // allows both 120 cm and 120 inches. The negated form also refuses NaN.
    if (!(value >= minimum && value <= maximum)) {
        return FALSE;
    }
    while (IsBlank(*p)) {
        ++p;
    }
    // Members are set only after every test has passed, so a failed Parse keeps the earlier value.
    // The suffix changes m_valueUnit alone, leaving m_code as the default for the next text.
    m_value = value;
    m_valueUnit = *p != '\0' ? UnitOfSuffix(p, m_code) : m_code;
    return TRUE;
}

std::string UnitConverter::Format(int digits) const {
    char number[kMaxGeneralNumberText + 1] = {};
    char* end = number;
    // Moves `end` past the digits it writes; the terminator is added afterwards, which is what the
    // extra byte in the buffer is for.
    GeneralNumberText(end, m_value, digits, false);
    *end = '\0';
    std::string text = number;
    const char* unitText = UnitText(m_valueUnit);
    if (*unitText != '\0') {
        // Gives "1 cm" with a blank but 1" without one.
        if (StartsWithLetterOrDigit(unitText)) {
            text += ' ';
        }
        text += unitText;
    }
    return text;
}
