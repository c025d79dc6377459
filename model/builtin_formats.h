//===- model/builtin_formats.h - The 64 built-in number formats ----*- C++ -*-===//
//
// Every book starts with 64 built-in number formats, ids 0 to 63 as spreadsheet files
// number them. The locale-dependent ones (currency, accounting, the short date, the
// AM/PM times) come from format generators fed by the regional settings. This header
// defines the descriptor language built-in formats and their resource overrides are
// written in, the generators, LocaleFormatCode, and the built-in table with its
// aliases, 16-bit file codes and canonical texts.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "resources/string_ids.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr int kBuiltinFormatCount = 64;
/// Resource id of the override of built-in id 0; id n is kBuiltinOverrideBase + n.
constexpr UINT kBuiltinOverrideBase = IDS_BUILTIN_FORMAT_FIRST;
/// Resource id of the currency format descriptor of the text functions.
constexpr UINT kTextCurrencyFormatId = IDS_TEXT_CURRENCY_FORMAT;

/// Generator numbers of the descriptor language ("n:" before the fields).
enum FormatGeneratorKind : int {
    FormatGenCode = 0,           ///< the text is the format code itself
    FormatGenCurrency = 1,       ///< currency (template)
    FormatGenNegativeNumber = 2, ///< number with the locale's negative form (template)
    FormatGenAccountingCurrency = 3,
    FormatGenAccounting = 4,     ///< accounting without currency (template)
    FormatGenDate = 5,           ///< fields: year word, month word, day word, separator
    FormatGenTime = 6,           ///< time with AM/PM words (template)
    FormatGenCurrencyBare = 7,   ///< as 1, the currency symbol bare; second field kept
    FormatGenAccountingBare = 8, ///< as 3, the currency symbol bare; second field kept
    FormatGenDateTime = 9,       ///< as 5, then a time template for generator 6
    FormatGenShortDate = 100,    ///< built-in only: three "%s" filled in date order
    FormatGenNone = -1,          ///< no descriptor: no code
};

/// A descriptor read into its parts.
struct FormatList {
    static constexpr size_t kTextSize = 2048;

    int generator = FormatGenNone;
    uint16_t aliasFlag = 0;
    int32_t aliasId = -1;
    char text[kTextSize] = {};
    char secondText[kTextSize] = {};

    /// Reads "n:fields". For n = 5 and 9 the date code is assembled here (the locale's
    /// date order; "[AUTO]" as year word gives "yyyy" or "yy"), leaving for 9 the time
    /// template in place for generator 6. An n outside 0-9, a missing ":" or a text that
    /// does not fit gives generator FormatGenNone and no text.
    void Read(const char* descriptor);
};

/// The generators. Build fills the descriptor's template from the regional settings
/// by counted substitution: each "%s" takes the next piece, "%%" stands for "%"; the
/// template is never a printf format. The result is in a process-wide buffer valid
/// until the next Build; null for a list without generator.
class FormatGenerator {
public:
    static const char* Build(const FormatList& list);
};

/// A format code expanded from a descriptor: from string resource `id` (or the
/// override of built-in id `id` when `overrideFlag` is set) or from descriptor text.
/// A resource that is empty or ";" gives no descriptor and no code.
class LocaleFormatCode {
public:
    LocaleFormatCode(UINT id, bool overrideFlag);
    explicit LocaleFormatCode(const char* descriptor);
    LocaleFormatCode(const LocaleFormatCode&) = delete;
    LocaleFormatCode& operator=(const LocaleFormatCode&) = delete;
    ~LocaleFormatCode();

    /// The expanded code, or null when there is none.
    const char* Code() const { return m_code; }
    const FormatList& List() const { return m_list; }

private:
    void Expand(const char* descriptor);

    FormatList m_list;
    char* m_code = nullptr; ///< pooled text
};

/// The code of built-in `id` in file form (literals escaped, the currency symbol
/// quoted), as books read it; null for an id outside 0-63. Builds the table on first use.
const char* BuiltinFormatCode(int id);
/// The 16-bit code the native and Excel 4 writers store for built-in `id` (low byte
/// first); 0 outside 0-63.
uint16_t BuiltinFormatFileCode(int id);
/// True when built-in `id` stands for another id.
bool BuiltinFormatIsAlias(int id);
/// The id built-in `id` stands for, or -1.
int BuiltinFormatAliasId(int id);
/// The text built-in `id` reports in canonical mode whatever the locale, or null when
/// it reports its format written back in canonical mode.
const char* BuiltinFormatCanonicalText(int id);
/// Builds the table again from the current regional settings and resources. The
/// table is built once per process; this serves start-up and tests that change the
/// settings.
void RebuildBuiltinFormats();
