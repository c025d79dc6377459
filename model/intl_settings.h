//===- model/intl_settings.h - The user's regional settings -------*- C++ -*-===//
//
// IntlSettings is the one process-wide record of the user's regional settings:
// separators, the currency symbol and its placement, the AM and PM texts, the
// date order and separators, and the month and day names. Number formats, dates,
// the entry parser, the formula parser and the file code read it. It is filled
// once at module start-up from the user's default locale and read-only after.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Bits of IntlSettings::flags.
enum IntlFlag : uint16_t {
    IntlMetric = 1u << 0,               ///< metric measurement
    IntlCurrencyAfter = 1u << 1,        ///< the currency symbol follows the number
    IntlCurrencyMinusBetween = 1u << 2, ///< minus sign between symbol and number
    IntlCurrencySpace = 1u << 3,        ///< a space between symbol and number
    IntlCurrencyMinusAfter = 1u << 4,   ///< minus sign after the number
    IntlCurrencyParens = 1u << 5,       ///< negative amounts in parentheses
    Intl24Hour = 1u << 6,               ///< 24-hour clock
    IntlAmPmFirst = 1u << 7,            ///< the AM/PM marker comes before the time
    IntlDateMDY = 1u << 8,              ///< date order month, day, year
    IntlDateDMY = 1u << 9,              ///< date order day, month, year
    IntlDateYMD = 1u << 10,             ///< date order year, month, day
    IntlJapanese = 1u << 11,            ///< Japanese language
    IntlFourDigitYear = 1u << 12,       ///< four-digit years
};

/// The user's regional settings. Texts are NUL-terminated ANSI code-page texts
/// that always fit their arrays (longer locale texts are cut at a character
/// boundary). Character fields hold one character code of the string layer: a
/// byte, or a two-byte character with its lead byte in the low 8 bits.
/// Day-name arrays run from Sunday (index 0) to Saturday (index 6).
struct IntlSettings {
    uint8_t charSet = 0;
    uint16_t thousandsSeparator = ',';
    uint16_t decimalSeparator = '.';
    uint16_t listSeparator = ',';
    char language[4] = {};
    char listSeparatorText[8] = ",";
    char currencySymbol[8] = "$";
    uint32_t currencyDigits = 0;
    char amText[32] = "AM";
    char pmText[32] = "PM";
    char amPmText[64] = {};
    char shortDateFormat[32] = {};
    uint16_t dateSeparator = 0;
    uint16_t timeSeparator = 0;
    uint16_t currencySymbolLength = 0;
    wchar_t wideCurrencySymbol[8] = L"$";
    uint16_t wideCurrencySymbolLength = 0;
    char currencyFormatPart[16] = {};
    char currencyNumberTemplate[16] = {};
    char amPmFormatPart[64] = {};
    uint16_t flags = 0;
    char monthNames[12][32] = {};
    char shortMonthNames[12][8] = {};
    char dayNames[7][32] = {};
    char shortDayNames[7][8] = {};
    char localDayNames[7][32] = {};
    char localShortDayNames[7][8] = {};

    /// The initial values: "," and "." separators, "$", "AM" and "PM", no names.
    constexpr IntlSettings() = default;

    bool Has(IntlFlag flag) const { return (flags & flag) != 0; }
};

/// The process-wide settings, constant-initialised when the module loads and
/// filled by LoadIntlSettings at start-up.
extern IntlSettings g_intlSettings;

/// Fills settings from the user's default locale (LOCALE_USER_DEFAULT) with
/// GetLocaleInfoA. An item the locale does not give keeps the record's current
/// value. Needs the code page initialised, since texts are cut and walked by
/// characters. Returns true.
bool LoadIntlSettings(IntlSettings& settings);

/// Resets the process-wide record to its initial values and loads it again.
/// Start-up loads the settings once; tests call this to undo changes they made
/// to the record.
bool ReloadIntlSettings();
