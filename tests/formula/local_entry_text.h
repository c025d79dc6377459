//===- tests/formula/local_entry_text.h - Entries as the locale types them -*- C++ -*-===//
//
// Dates and amounts are typed differently under each locale: in its date order with
// its date separator, with its currency symbol and number separators. The tables that
// enter them build their texts from the regional settings the entry parser reads, so
// one table holds under en_US, de_DE and ja_JP alike.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/mbcs_strings.h"
#include "model/intl_settings.h"

#include <regex>
#include <string>

namespace formula_test {

/// The one- or two-byte text of a character code of the string layer.
inline std::string CharacterText(MbcsChar c) {
    char bytes[3] = {};
    CSSCharPut(bytes, c);
    return bytes;
}

/// The date as a user types it under the regional settings: day, month and year in
/// their date order, joined by their date separator ("/" when they give none).
inline std::string LocalDateText(int year, int month, int day) {
    const IntlSettings& intl = g_intlSettings;
    const std::string separator = CharacterText(intl.dateSeparator != 0 ? intl.dateSeparator : '/');
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    if (intl.Has(IntlDateDMY))
        return d + separator + m + separator + y;
    if (intl.Has(IntlDateYMD))
        return y + separator + m + separator + d;
    return m + separator + d + separator + y;
}

/// `text` with every month/day/four-digit-year date in it typed as LocalDateText.
inline std::string WithLocalDates(const std::string& text) {
    static const std::regex date(R"((\d{1,2})/(\d{1,2})/(\d{4}))");
    std::string out;
    auto rest = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), date), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.append(rest, m[0].first);
        out += LocalDateText(std::stoi(m[3]), std::stoi(m[1]), std::stoi(m[2]));
        rest = m[0].second;
    }
    out.append(rest, text.cend());
    return out;
}

/// An amount of `thousands`, three more integer digits `units` and the decimals
/// `decimals` ("1", "234", "50" is 1234.50) as a user types it under the regional
/// settings: with their thousands and decimal separators and their currency symbol
/// on the side they put it.
inline std::string LocalCurrencyText(const char* thousands, const char* units, const char* decimals) {
    const IntlSettings& intl = g_intlSettings;
    const std::string number = std::string(thousands) + CharacterText(intl.thousandsSeparator) + units +
                               CharacterText(intl.decimalSeparator) + decimals;
    return intl.Has(IntlCurrencyAfter) ? number + intl.currencySymbol : intl.currencySymbol + number;
}

} // namespace formula_test
