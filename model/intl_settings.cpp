//===- model/intl_settings.cpp - The user's regional settings -----------===//
//
// Reads the regional settings once from the locale services. Every text is
// fetched whole and then cut to its field at a character boundary, so a long
// locale text can neither overflow a field nor leave half a character behind.
//
//===----------------------------------------------------------------------===//
#include "model/intl_settings.h"

#include "foundation/mbcs_strings.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>

IntlSettings g_intlSettings;

namespace {

constexpr LCID kUserLocale = LOCALE_USER_DEFAULT;

/// The locale's text for item, or an empty text when the locale gives none.
std::string LocaleText(LCTYPE item) {
    int size = GetLocaleInfoA(kUserLocale, item, nullptr, 0);
    if (size <= 1)
        return {};
    std::string text(static_cast<size_t>(size), '\0');
    size = GetLocaleInfoA(kUserLocale, item, text.data(), size);
    if (size <= 1)
        return {};
    text.resize(static_cast<size_t>(size - 1));
    return text;
}

/// Copies text into a field of N bytes, cut at a character boundary.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    CSSStrCopyFit(field, text.c_str(), N);
}

/// Replaces field by the locale's text for item; keeps it when there is none.
template <size_t N>
void LoadField(char (&field)[N], LCTYPE item) {
    std::string text = LocaleText(item);
    if (!text.empty())
        CopyField(field, text);
}

/// Replaces character by the first character of the locale's text for item.
void LoadCharacter(uint16_t& character, LCTYPE item) {
    std::string text = LocaleText(item);
    if (!text.empty())
        character = CSSCharGet(text.c_str());
}

/// The locale's numeric item, or fallback when the locale gives none.
int LocaleNumber(LCTYPE item, int fallback) {
    std::string text = LocaleText(item);
    if (text.empty())
        return fallback;
    return std::atoi(text.c_str());
}

uint8_t DefaultGuiCharSet() {
    LOGFONTA font{};
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    if (stock == nullptr || GetObjectA(stock, sizeof font, &font) == 0)
        return DEFAULT_CHARSET;
    return font.lfCharSet;
}

void LoadLanguage(IntlSettings& settings) {
    const std::string text = LocaleText(LOCALE_SABBREVLANGNAME);
    if (!text.empty()) {
        std::string upper;
        for (const char* p = text.c_str(); *p != '\0'; p = CSSCharNext(p)) {
            char bytes[2];
            upper.append(bytes, CSSCharPut(bytes, CSSCharUpper(CSSCharGet(p))));
        }
        CopyField(settings.language, upper);
    }
    if (settings.language[0] == 'J' && settings.language[1] == 'P')
        settings.flags |= IntlJapanese;
}

/// The list separator may not equal the decimal separator, or "1,5" could not be
/// told from two arguments: it then becomes ";" (or "," where ";" is the decimal
/// separator). Needs the decimal separator already read.
void LoadListSeparator(IntlSettings& settings) {
    LoadCharacter(settings.listSeparator, LOCALE_SLIST);
    if (settings.listSeparator == settings.decimalSeparator)
        settings.listSeparator = settings.decimalSeparator == ';' ? ',' : ';';
    CSSCharPutEnd(settings.listSeparatorText, settings.listSeparator);
}

void LoadCurrencySymbol(IntlSettings& settings) {
    LoadField(settings.currencySymbol, LOCALE_SCURRENCY);
    settings.currencySymbolLength = static_cast<uint16_t>(CSSStrSize(settings.currencySymbol) - 1);
    int units = MultiByteToWideChar(CP_ACP, 0, settings.currencySymbol, -1, settings.wideCurrencySymbol,
                                    static_cast<int>(std::size(settings.wideCurrencySymbol)));
    if (units <= 0) {
        settings.wideCurrencySymbol[0] = L'\0';
        units = 1;
    }
    settings.wideCurrencySymbolLength = static_cast<uint16_t>(units - 1);
}

bool IsOneOf(int value, std::initializer_list<int> set) {
    for (int member : set)
        if (value == member)
            return true;
    return false;
}

/// The currency flags follow the negative-currency mode (0-15) of the locale,
/// which tells where the symbol, the sign and the space go.
void LoadCurrencyLayout(IntlSettings& settings) {
    const int mode = LocaleNumber(LOCALE_INEGCURR, -1);
    auto set = [&](IntlFlag flag, bool on) {
        if (on)
            settings.flags |= flag;
    };
    set(IntlCurrencyAfter, IsOneOf(mode, {4, 5, 6, 7, 8, 10, 13, 15}));
    set(IntlCurrencyMinusBetween, IsOneOf(mode, {2, 6, 12, 13}));
    set(IntlCurrencySpace, mode > 7);
    set(IntlCurrencyMinusAfter, IsOneOf(mode, {3, 6, 7, 10, 11, 13}));
    set(IntlCurrencyParens, IsOneOf(mode, {0, 4, 14, 15}));

    // The escaped space goes on the side of the symbol that faces the number.
    const bool space = settings.Has(IntlCurrencySpace);
    const bool after = settings.Has(IntlCurrencyAfter);
    const std::string before = space && after ? "\\ " : "";
    const std::string behind = space && !after ? "\\ " : "";
    CopyField(settings.currencyFormatPart, before + "\"" + settings.currencySymbol + "\"" + behind);
    CopyField(settings.currencyNumberTemplate, before + "%s" + behind);
}

void LoadAmPm(IntlSettings& settings) {
    LoadField(settings.amText, LOCALE_S1159);
    LoadField(settings.pmText, LOCALE_S2359);
    const std::string pair = std::string(settings.amText) + "/" + settings.pmText;
    CopyField(settings.amPmText, pair);
    const bool first = settings.Has(IntlAmPmFirst);
    CopyField(settings.amPmFormatPart, first ? pair + " " : " " + pair);
}

void LoadDateOrder(IntlSettings& settings) {
    switch (LocaleNumber(LOCALE_IDATE, -1)) {
    case 0:
        settings.flags |= IntlDateMDY;
        break;
    case 1:
        settings.flags |= IntlDateDMY;
        break;
    case 2:
        settings.flags |= IntlDateYMD;
        break;
    default:
        break;
    }
}

/// The English names that Japanese locales use for months and days, since the
/// locale's own month names are numerals.
constexpr std::array<const char*, 12> kEnglishMonths = {"January",   "February", "March",    "April",
                                                        "May",       "June",     "July",     "August",
                                                        "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kEnglishDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};

void LoadMonthNames(IntlSettings& settings) {
    const bool japanese = settings.Has(IntlJapanese);
    for (int m = 0; m < 12; ++m) {
        if (japanese) {
            CopyField(settings.monthNames[m], kEnglishMonths[m]);
            CopyField(settings.shortMonthNames[m], std::string(kEnglishMonths[m], 3));
        } else {
            LoadField(settings.monthNames[m], LOCALE_SMONTHNAME1 + m);
            LoadField(settings.shortMonthNames[m], LOCALE_SABBREVMONTHNAME1 + m);
        }
    }
}

/// The locale numbers its days from Monday (1) to Sunday (7); the record keeps
/// them from Sunday.
LCTYPE DayItem(LCTYPE mondayItem, int sundayFirstIndex) {
    return sundayFirstIndex == 0 ? mondayItem + 6 : mondayItem + static_cast<LCTYPE>(sundayFirstIndex - 1);
}

void LoadDayNames(IntlSettings& settings) {
    const bool japanese = settings.Has(IntlJapanese);
    for (int d = 0; d < 7; ++d) {
        char(&longName)[32] = japanese ? settings.localDayNames[d] : settings.dayNames[d];
        char(&shortName)[8] = japanese ? settings.localShortDayNames[d] : settings.shortDayNames[d];
        LoadField(longName, DayItem(LOCALE_SDAYNAME1, d));
        LoadField(shortName, DayItem(LOCALE_SABBREVDAYNAME1, d));
        if (japanese) {
            CopyField(settings.dayNames[d], kEnglishDays[d]);
            CopyField(settings.shortDayNames[d], std::string(kEnglishDays[d], 3));
        }
    }
}

} // namespace

bool LoadIntlSettings(IntlSettings& settings) {
    settings.flags = 0;
    settings.charSet = DefaultGuiCharSet();
    if (LocaleText(LOCALE_IMEASURE) == "0")
        settings.flags |= IntlMetric;
    LoadLanguage(settings);
    // The decimal separator comes before the list separator, which must differ from it.
    LoadCharacter(settings.thousandsSeparator, LOCALE_STHOUSAND);
    LoadCharacter(settings.decimalSeparator, LOCALE_SDECIMAL);
    LoadListSeparator(settings);
    settings.currencyDigits =
        static_cast<uint32_t>(LocaleNumber(LOCALE_ICURRDIGITS, static_cast<int>(settings.currencyDigits)));
    LoadCurrencySymbol(settings);
    LoadCurrencyLayout(settings);
    if (LocaleText(LOCALE_STIMEFORMAT).starts_with('t'))
        settings.flags |= IntlAmPmFirst;
    LoadAmPm(settings);
    LoadCharacter(settings.timeSeparator, LOCALE_STIME);
    if (LocaleText(LOCALE_ITIME) == "1")
        settings.flags |= Intl24Hour;
    if (LocaleNumber(LOCALE_ICENTURY, 0) != 0)
        settings.flags |= IntlFourDigitYear;
    LoadField(settings.shortDateFormat, LOCALE_SSHORTDATE);
    LoadCharacter(settings.dateSeparator, LOCALE_SDATE);
    LoadDateOrder(settings);
    LoadMonthNames(settings);
    LoadDayNames(settings);
    return true;
}

bool ReloadIntlSettings() {
    g_intlSettings = IntlSettings();
    return LoadIntlSettings(g_intlSettings);
}
