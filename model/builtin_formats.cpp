//===- model/builtin_formats.cpp - The 64 built-in number formats ---------===//
//
// The built-in table, the descriptor reader, the generators and the alias check.
// Templates from the table and from language resources are filled by counted
// substitution only: a resource text is never handed to printf.
//
//===----------------------------------------------------------------------===//

#include "model/builtin_formats.h"

#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "model/number_format.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

//===-- Counted substitution ------------------------------------------------===//

/// Fills `tmpl` into `out`: each "%s" takes the next of `pieces` (nothing once they are
/// used up), "%%" gives "%". False when the result does not fit `size` bytes.
bool FillTemplate(char* out, size_t size, const char* tmpl, const std::string* pieces, size_t count) {
    std::string result;
    size_t next = 0;
    for (const char* p = tmpl; *p; ++p) {
        // A "%" followed by neither "s" nor "%" falls through and is copied as it stands. Looking
        // at p[1] stays inside the string because p[0] is not the terminator here.
        if (p[0] == '%' && p[1] == 's') {
            if (next < count)
                result += pieces[next];
            // Counts slots rather than pieces, so once the pieces run out a further "%s" is
            // dropped from the text without counting as a failure.
            ++next;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            result += '%';
            ++p;
        } else {
            result += *p;
        }
    }
    // The size is tested, terminator included, before `out` is touched; on failure the buffer
    // keeps its earlier content.
    if (result.size() + 1 > size)
        return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

// Shared by the currency, time and short date generators. Each Build that uses it overwrites the
// last result, so BuildTable and LocaleFormatCode::Expand copy the text at once.
char g_generated[FormatList::kTextSize];

//===-- Date order ----------------------------------------------------------===//

enum class DateOrder { MDY, DMY, YMD };

// The day-first flag is tested before the year-first one and wins if both are set; with neither
// set the order is month, day, year.
DateOrder LocaleDateOrder() {
    if (g_intlSettings.Has(IntlDateDMY))
        return DateOrder::DMY;
    if (g_intlSettings.Has(IntlDateYMD))
        return DateOrder::YMD;
    return DateOrder::MDY;
}

const char* YearWord() {
    return g_intlSettings.Has(IntlFourDigitYear) ? "yyyy" : "yy";
}

//===-- Time: the AM/PM pair ------------------------------------------------===//

/// The two pieces of generator 6: the AM/PM pair with a blank toward the time on the
/// side the locale writes it, nothing on the other.
void TimePieces(std::string pieces[2]) {
    // With the texts "AM" and "PM" the pair is "AM/PM". Filled into "%sh:mm%s" it gives "h:mm
    // AM/PM", or "AM/PM h:mm" when the locale puts the words first.
    std::string pair = std::string(g_intlSettings.amText) + "/" + g_intlSettings.pmText;
    if (g_intlSettings.Has(IntlAmPmFirst)) {
        pieces[0] = pair + " ";
        pieces[1].clear();
    } else {
        pieces[0].clear();
        pieces[1] = " " + pair;
    }
}

//===-- Currency and accounting ---------------------------------------------===//

struct CurrencyPieces {
    // Literal text for the template slots. a, b and c belong to the positive and zero sections:
    // before the "* " fill, after the fill, and after the number. d, e and f are the same three
    // places in the negative section. g opens the text section of generators 3 and 8, and h closes
    // the last slot of generators 1, 3, 7 and 8.
    std::string a, b, c, d, e, f, g, h;
};

/// Marks where generators 7 and 8 put the bare currency symbol.
constexpr char kBareSymbol = '\x01';

// Each numbered step appends to the pieces, so the order of the steps is the order of the
// characters in the format. With parentheses, the symbol "$" in front and no other flag, generator
// 1 gets a = "$" in quotes, c = _), d = \( and the quoted "$", f = \). Id 5 then becomes
// "$"#,##0_);\("$"#,##0\).
CurrencyPieces BuildCurrencyPieces(int generator) {
    const bool currency = generator == 1 || generator == 3 || generator == 7 || generator == 8;
    const bool accounting = generator == 3 || generator == 4 || generator == 8;
    const bool usesB = generator == 3 || generator == 8;
    const bool usesG = usesB;
    const bool usesH = generator != 2 && generator != 4;
    const bool after = g_intlSettings.Has(IntlCurrencyAfter);
    const bool between = g_intlSettings.Has(IntlCurrencyMinusBetween);
    const bool blank = g_intlSettings.Has(IntlCurrencySpace);
    const bool signAfter = g_intlSettings.Has(IntlCurrencyMinusAfter);
    const bool parens = g_intlSettings.Has(IntlCurrencyParens);
    const std::string symbol = g_intlSettings.currencySymbol;

    std::string piece =
        (generator == 7 || generator == 8) ? std::string(1, kBareSymbol) : "\"" + symbol + "\"";
    // The escaped blank goes on the side of the symbol that faces the number: after a leading
    // symbol, before a trailing one.
    if (blank)
        piece = after ? "\\ " + piece : piece + "\\ ";

    // x moves a leading symbol behind the "* " fill, next to the digits, and y does the same for
    // the minus sign. Steps 2 and 3 skip what these two claim and step 4 writes it instead, so a
    // sign or symbol is not written twice. Both stay false outside the accounting generators.
    bool x = false, y = false;
    if (accounting) {
        x = currency && !after && !between && !blank && !signAfter && !parens;
        y = !parens && !signAfter && (!currency || after || between || !blank);
    }
    CurrencyPieces p;
    // 1.
    if (currency && !after && between) {
        p.a += piece;
        p.d += piece;
    }
    // 2.
    if (parens) {
        if (accounting)
            p.a += "_(";
        p.d += "\\(";
        if (accounting && usesG)
            p.g += "_(";
    } else if (!signAfter && !y) {
        if (accounting)
            p.a += "_-";
        p.d += "\\-";
        if (accounting && usesG)
            p.g += "_-";
    }
    // 3.
    if (currency && !after && !between && !x) {
        p.a += piece;
        p.d += piece;
    }
    // 4.
    if (accounting && !signAfter) {
        if (y) {
            if (usesB)
                p.b += "_-";
            p.e += "\\-";
        }
        if (currency && !after && !between && x) {
            if (usesB)
                p.b += piece;
            p.e += piece;
        }
    }
    // 5.
    if (currency && after && !between) {
        p.c += piece;
        p.f += piece;
    }
    // 6.
    if (parens) {
        p.c += "_)";
        p.f += "\\)";
        if (usesH)
            p.h += "_)";
    } else if (signAfter) {
        p.c += "_-";
        p.f += "\\-";
        if (usesH)
            p.h += "_-";
    }
    // 7.
    if (currency && after && between) {
        p.c += piece;
        p.f += piece;
        if (usesH) {
            if (blank)
                p.h += "_ ";
            // h reserves the width of the symbol without showing it: "kr" becomes "_k_r". Stepping
            // with CSSCharNext keeps the bytes of a multibyte character together behind one "_".
            for (const char* s = symbol.c_str(); *s;) {
                const char* next = CSSCharNext(s);
                p.h += '_';
                p.h.append(s, static_cast<size_t>(next - s));
                s = next;
            }
        }
    }
    return p;
}

const char* BuildCurrencyFormat(int generator, const char* tmpl) {
    CurrencyPieces p = BuildCurrencyPieces(generator);
    // Eleven is the longest order, that of generators 3 and 8. Each list must follow the slots of
    // its templates from left to right, since FillTemplate matches pieces by position alone. A
    // template with fewer slots leaves the tail unused: ids 5 to 8 have four slots and take a, c,
    // d and f.
    std::string order[11];
    size_t count = 0;
    switch (generator) {
    case 1:
    case 7:
        for (const std::string* s : {&p.a, &p.c, &p.d, &p.f, &p.a, &p.c, &p.h})
            order[count++] = *s;
        break;
    case 2:
        for (const std::string* s : {&p.c, &p.d, &p.f, &p.c, &p.c})
            order[count++] = *s;
        break;
    case 3:
    case 8:
        for (const std::string* s : {&p.a, &p.b, &p.c, &p.d, &p.e, &p.f, &p.a, &p.b, &p.c, &p.g, &p.h})
            order[count++] = *s;
        break;
    default:
        for (const std::string* s : {&p.a, &p.c, &p.d, &p.e, &p.f, &p.a, &p.c, &p.a, &p.c})
            order[count++] = *s;
        break;
    }
    if (!FillTemplate(g_generated, sizeof g_generated, tmpl, order, count))
        return nullptr;
    // The marker is replaced after the template is filled, which leaves the symbol without quotes.
    // One marker byte can grow into a longer symbol, so the size has to be checked a second time.
    if (generator == 7 || generator == 8) {
        std::string text = g_generated;
        std::string result;
        for (char ch : text) {
            if (ch == kBareSymbol)
                result += g_intlSettings.currencySymbol;
            else
                result += ch;
        }
        if (result.size() + 1 > sizeof g_generated)
            return nullptr;
        std::memcpy(g_generated, result.c_str(), result.size() + 1);
    }
    return g_generated;
}

//===-- Descriptor fields ---------------------------------------------------===//

/// Splits `text` at ";" outside quotation marks and not after "\"; at most `max` fields.
size_t SplitFields(const char* text, std::string* fields, size_t max) {
    size_t count = 0;
    std::string current;
    bool quoted = false;
    for (const char* p = text; *p;) {
        const char* next = CSSCharNext(p);
        // An escaped character is copied together with its backslash, so "\;" stays in the field
        // and an escaped quotation mark does not toggle `quoted`. Inside quotes a backslash is
        // ordinary text, and so is one at the very end.
        if (*p == '\\' && !quoted && *next) {
            const char* after = CSSCharNext(next);
            current.append(p, static_cast<size_t>(after - p));
            p = after;
            continue;
        }
        if (*p == '"')
            quoted = !quoted;
        if (*p == ';' && !quoted) {
            // Fields beyond `max` are parsed but dropped, so the returned count does not tell
            // whether there were more.
            if (count < max)
                fields[count++] = current;
            current.clear();
        } else {
            current.append(p, static_cast<size_t>(next - p));
        }
        p = next;
    }
    // The text after the last ";" is a field even when empty: an empty text gives one empty field,
    // and "a;" gives two.
    if (count < max)
        fields[count++] = current;
    return count;
}

// Refuses a text that does not fit instead of cutting it, since a shortened format code could mean
// something else. `dst` is unchanged on failure.
bool CopyText(char (&dst)[FormatList::kTextSize], const std::string& text) {
    if (text.size() + 1 > sizeof dst)
        return false;
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

//===-- FormatList, FormatGenerator, LocaleFormatCode ------------------------===//

void FormatList::Read(const char* descriptor) {
    // Reset first, so that each early return below leaves the list without a generator, even when
    // the object held an earlier descriptor.
    generator = FormatGenNone;
    text[0] = 0;
    secondText[0] = 0;
    if (!descriptor)
        return;
    const char* p = descriptor;
    int n = 0;
    int digits = 0;
    // Four digits at most keep n from overflowing; a fifth digit then fails the test for ":".
    // Leading zeros are accepted, so "05:" reads as 5, while "12:" is refused. FormatGenShortDate,
    // being 100, cannot be reached from a descriptor.
    while (*p >= '0' && *p <= '9' && digits < 4) {
        n = n * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (!digits || *p != ':' || n > 9)
        return;
    const char* body = p + 1;
    if (n == FormatGenDate || n == FormatGenDateTime) {
        std::string fields[5];
        size_t count = SplitFields(body, fields, 5);
        // The date needs four fields and the date with time a fifth, the time template. Missing
        // fields refuse the whole descriptor.
        if (count < 4 || (n == FormatGenDateTime && count < 5))
            return;
        std::string year = fields[0] == "[AUTO]" ? YearWord() : fields[0];
        const std::string& month = fields[1];
        const std::string& day = fields[2];
        const std::string& sep = fields[3];
        std::string code;
        // The order is settled here, at reading time, so a later change of the settings needs
        // another Read. With day first and four-digit years, "5:[AUTO];mm;dd;/" gives
        // "dd/mm/yyyy".
        switch (LocaleDateOrder()) {
        case DateOrder::MDY:
            code = month + sep + day + sep + year;
            break;
        case DateOrder::DMY:
            code = day + sep + month + sep + year;
            break;
        case DateOrder::YMD:
            code = year + sep + month + sep + day;
            break;
        }
        if (n == FormatGenDateTime)
            code += fields[4];
        if (!CopyText(text, code))
            return;
        // The assembled date needs no more filling and becomes a plain code. For 9 the appended
        // time part still holds its "%s" slots, so the list is handed on as generator 6 and Build
        // puts the AM/PM words in.
        generator = n == FormatGenDateTime ? FormatGenTime : FormatGenCode;
        return;
    }
    if (n == FormatGenCurrencyBare || n == FormatGenAccountingBare) {
        // The template keeps its own ";" (two sections for 7, four for 8): a field after
        // them is the second text.
        std::string all = body;
        std::string parts[16];
        size_t sections = SplitFields(body, parts, 16);
        size_t templateSections = n == FormatGenCurrencyBare ? 2 : 4;
        // For 7, a body of "%s0%s;%s0%s;abc" has three fields: the first two are joined again as
        // the template and "abc" becomes the second text. With no extra field the body is kept
        // whole.
        if (sections > templateSections) {
            std::string tmpl;
            for (size_t i = 0; i < templateSections; ++i)
                tmpl += (i ? ";" : "") + parts[i];
            if (!CopyText(text, tmpl) || !CopyText(secondText, parts[templateSections]))
                return;
        } else if (!CopyText(text, all)) {
            return;
        }
        generator = n;
        return;
    }
    // The remaining generators, 0 to 4 and 6, take the body unsplit, semicolons included, because
    // these separate the sections of the format code.
    if (std::strlen(body) + 1 > sizeof text)
        return;
    std::memcpy(text, body, std::strlen(body) + 1);
    generator = n;
}

// The returned pointer is borrowed: for a plain code it points into `list` itself and lasts as
// long as that, otherwise into the shared buffer, which the next generated format overwrites. Null
// means no generator or a result that does not fit.
const char* FormatGenerator::Build(const FormatList& list) {
    switch (list.generator) {
    case FormatGenCode:
        return list.text;
    case FormatGenCurrency:
    case FormatGenNegativeNumber:
    case FormatGenAccountingCurrency:
    case FormatGenAccounting:
    case FormatGenCurrencyBare:
    case FormatGenAccountingBare:
        return BuildCurrencyFormat(list.generator, list.text);
    case FormatGenTime: {
        std::string pieces[2];
        TimePieces(pieces);
        return FillTemplate(g_generated, sizeof g_generated, list.text, pieces, 2) ? g_generated : nullptr;
    }
    // With day first and four-digit years, "%s/%s/%s h:mm" becomes "d/m/yyyy h:mm".
    case FormatGenShortDate: {
        std::string pieces[3];
        switch (LocaleDateOrder()) {
        case DateOrder::MDY:
            pieces[0] = "m", pieces[1] = "d", pieces[2] = YearWord();
            break;
        case DateOrder::DMY:
            pieces[0] = "d", pieces[1] = "m", pieces[2] = YearWord();
            break;
        case DateOrder::YMD:
            pieces[0] = YearWord(), pieces[1] = "m", pieces[2] = "d";
            break;
        }
        return FillTemplate(g_generated, sizeof g_generated, list.text, pieces, 3) ? g_generated : nullptr;
    }
    // Besides FormatGenNone this takes 5 and 9, which Read turns into 0 and 6 before a list gets
    // here.
    default:
        return nullptr;
    }
}

LocaleFormatCode::LocaleFormatCode(UINT id, bool overrideFlag) {
    ResourceString text(overrideFlag ? kBuiltinOverrideBase + id : id, 512);
    const char* descriptor = text.GetText();
    // Returning here leaves m_code null and m_list at its defaults, so Code() reports that there
    // is no format.
    if (!*descriptor || std::strcmp(descriptor, ";") == 0)
        return;
    Expand(descriptor);
}

LocaleFormatCode::LocaleFormatCode(const char* descriptor) {
    Expand(descriptor);
}

LocaleFormatCode::~LocaleFormatCode() {
    if (m_code)
        FreePooledString(m_code);
}

void LocaleFormatCode::Expand(const char* descriptor) {
    m_list.Read(descriptor);
    const char* code = FormatGenerator::Build(m_list);
    // The copy is needed because `code` points into the shared buffer or into m_list; the
    // destructor gives it back to the pool.
    if (code)
        m_code = PoolStrDupThrow(code);
}

//===-- The built-in table --------------------------------------------------===//

namespace {

// The default of one id. With a text and an alias id, as in 23 to 26 and 30, the entry has a code
// of its own and the alias holds only if BuildTable finds the two equivalent.
struct BuiltinDefinition {
    int generator;
    const char* text; ///< null: the text of the id it stands for
    int aliasId;      ///< -1 when none
};

constexpr int G1 = FormatGenCurrency, G2 = FormatGenNegativeNumber, G3 = FormatGenAccountingCurrency,
              G4 = FormatGenAccounting, G6 = FormatGenTime, GD = FormatGenShortDate, GC = FormatGenCode;

const BuiltinDefinition kBuiltins[kBuiltinFormatCount] = {
    /* 0 */ {GC, "General", -1},
    /* 1 */ {GC, "0", -1},
    /* 2 */ {GC, "0.00", -1},
    /* 3 */ {GC, "#,##0", -1},
    /* 4 */ {GC, "#,##0.00", -1},
    /* 5 */ {G1, "%s#,##0%s;%s#,##0%s", -1},
    /* 6 */ {G1, "%s#,##0%s;[Red]%s#,##0%s", -1},
    /* 7 */ {G1, "%s#,##0.00%s;%s#,##0.00%s", -1},
    /* 8 */ {G1, "%s#,##0.00%s;[Red]%s#,##0.00%s", -1},
    /* 9 */ {GC, "0%", -1},
    /* 10 */ {GC, "0.00%", -1},
    /* 11 */ {GC, "0.00E+00", -1},
    /* 12 */ {GC, "# ?/?", -1},
    /* 13 */ {GC, "# ?\?/?\?", -1},
    /* 14 */ {GD, "%s/%s/%s", -1},
    /* 15 */ {GC, "d\\-mmm\\-yy", -1},
    /* 16 */ {GC, "d\\-mmm", -1},
    /* 17 */ {GC, "mmm\\-yy", -1},
    /* 18 */ {G6, "%sh:mm%s", -1},
    /* 19 */ {G6, "%sh:mm:ss%s", -1},
    /* 20 */ {GC, "h:mm", -1},
    /* 21 */ {GC, "h:mm:ss", -1},
    /* 22 */ {GD, "%s/%s/%s h:mm", -1},
    /* 23 */ {GC, "\\$#,##0_);\\(\\$#,##0\\)", 5},
    /* 24 */ {GC, "\\$#,##0_);[Red]\\(\\$#,##0\\)", 6},
    /* 25 */ {GC, "\\$#,##0.00_);\\(\\$#,##0.00\\)", 7},
    /* 26 */ {GC, "\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)", 8},
    /* 27 */ {GC, nullptr, 0},
    /* 28 */ {GC, nullptr, 0},
    /* 29 */ {GC, nullptr, 0},
    /* 30 */ {GC, "m\\/d\\/yy", 14},
    /* 31 */ {GC, nullptr, 14},
    /* 32 */ {GC, nullptr, 20},
    /* 33 */ {GC, nullptr, 21},
    /* 34 */ {GC, nullptr, 0},
    /* 35 */ {GC, nullptr, 0},
    /* 36 */ {GC, nullptr, 0},
    /* 37 */ {G2, "#,##0%s;%s#,##0%s", -1},
    /* 38 */ {G2, "#,##0%s;[Red]%s#,##0%s", -1},
    /* 39 */ {G2, "#,##0.00%s;%s#,##0.00%s", -1},
    /* 40 */ {G2, "#,##0.00%s;[Red]%s#,##0.00%s", -1},
    /* 41 */ {G4, "%s* #,##0%s;%s* %s#,##0%s;%s* \"-\"%s;%s@%s", -1},
    /* 42 */ {G3, "%s* %s#,##0%s;%s* %s#,##0%s;%s* %s\"-\"%s;%s@%s", -1},
    /* 43 */ {G4, "%s* #,##0.00%s;%s* %s#,##0.00%s;%s* \"-\"?\?%s;%s@%s", -1},
    /* 44 */ {G3, "%s* %s#,##0.00%s;%s* %s#,##0.00%s;%s* %s\"-\"?\?%s;%s@%s", -1},
    /* 45 */ {GC, "mm:ss", -1},
    /* 46 */ {GC, "[h]:mm:ss", -1},
    /* 47 */ {GC, "mm:ss.0", -1},
    /* 48 */ {GC, "##0.0E+0", -1},
    /* 49 */ {GC, "@", -1},
    /* 50 */ {GC, nullptr, 0},
    /* 51 */ {GC, nullptr, 0},
    /* 52 */ {GC, nullptr, 0},
    /* 53 */ {GC, nullptr, 0},
    /* 54 */ {GC, nullptr, 0},
    /* 55 */ {GC, nullptr, 14},
    /* 56 */ {GC, nullptr, 14},
    /* 57 */ {GC, nullptr, 14},
    /* 58 */ {GC, nullptr, 14},
    /* 59 */ {GC, nullptr, 0},
    /* 60 */ {GC, nullptr, 0},
    /* 61 */ {GC, nullptr, 0},
    /* 62 */ {GC, nullptr, 0},
    /* 63 */ {GC, nullptr, 0},
};

// (low byte, high byte) per id.
const uint8_t kFileCodes[kBuiltinFormatCount][2] = {
    {0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5},   {1, 6},   {1, 7},   {2, 0},   {2, 1},
    {2, 2}, {2, 3}, {5, 0}, {5, 1}, {7, 0}, {6, 0}, {6, 1},   {3, 0},   {3, 1},   {3, 2},   {3, 3},
    {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {0, 0}, {0, 0},   {1, 0},   {1, 0},   {255, 0}, {0, 2},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 0},   {1, 0},   {255, 0}, {0, 2},   {0, 1},
    {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {1, 0}, {1, 0},   {255, 0}, {0, 2},   {0, 1},   {0, 0},
    {0, 1}, {1, 0}, {0, 1}, {2, 0}, {1, 0}, {1, 0}, {255, 0}, {0, 2},   {0, 1},
};

struct CanonicalText {
    int id;
    const char* text;
};

// Searched from the start by id, so the order is free. An id without an entry makes
// BuiltinFormatCanonicalText return null.
const CanonicalText kCanonicalTexts[] = {
    {5, "$#,##0_);($#,##0)"},
    {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"},
    {8, "$#,##0.00_);[Red]($#,##0.00)"},
    {14, "m/d/yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);(* #,##0);_(* \"-\"_);_(@_)"},
    {42, "_(\\$* #,##0_);(\\$* #,##0);_(\\$* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);(* #,##0.00);_(* \"-\"?\?_);_(@_)"},
    {44, "_(\\$* #,##0.00_);(\\$* #,##0.00);_(\\$* \"-\"?\?_);_(@_)"},
    {31, "m/d/yy"},
    {32, "h:mm"},
    {33, "h:mm:ss"},
    {55, "m/d/yy"},
    {56, "m/d/yy"},
    {57, "m/d/yy"},
    {58, "m/d/yy"},
};

// `text` is the template or plain code as defined or overridden; `code` is what the generator
// makes of it in the current locale.
struct BuiltinEntry {
    int generator = FormatGenNone;
    uint16_t aliasFlag = 0;
    int32_t aliasId = -1;
    std::string text;
    std::string code;
};

BuiltinEntry g_builtins[kBuiltinFormatCount];
bool g_builtinsBuilt = false;

/// Read in file form, written in localised form, read again in localised form and
/// written in file form: what the alias's code turns into in this locale. The writer
/// of earlier versions is used on purpose: it leaves a literal "$" bare, which the
/// localised re-read takes for the currency symbol when that is "$".
std::string LocalisedRoundTrip(const std::string& code) {
    NumberFormatRecord record;
    // A code that fails to parse in either direction gives an empty string, which BuildTable then
    // compares with the target's code like any other result.
    if (!record.Parse(code.c_str(), nullptr, FormatTextFile))
        return {};
    std::string local = record.ToLegacyText(FormatTextLocal);
    NumberFormatRecord again;
    if (!again.Parse(local.c_str(), nullptr, FormatTextLocal))
        return {};
    return again.ToLegacyText(FormatTextFile);
}

// Works in passes that depend on each other: definitions and overrides first, then texts borrowed
// from alias targets, then the expanded codes, and last the check of the aliases, which compares
// finished codes.
void BuildTable() {
    for (int id = 0; id < kBuiltinFormatCount; ++id) {
        BuiltinEntry& entry = g_builtins[id];
        const BuiltinDefinition& def = kBuiltins[id];
        entry = {};
        // A null text is recorded as no generator, which is how the second pass recognises an
        // entry that has to borrow from its target.
        entry.generator = def.text ? def.generator : FormatGenNone;
        entry.text = def.text ? def.text : "";
        entry.aliasId = def.aliasId;
        entry.aliasFlag = def.aliasId >= 0 ? 1 : 0;
        ResourceString override(kBuiltinOverrideBase + static_cast<UINT>(id), 512);
        const char* descriptor = override.GetText();
        if (*descriptor && std::strcmp(descriptor, ";") != 0) {
            // A descriptor too long for its holder is read as none, like a bad one.
            auto list = std::make_unique<FormatList>();
            list->Read(descriptor);
            // An override cuts the id loose from its alias. One that cannot be read leaves the id
            // with an empty code: with aliasId at -1 the second pass does not fill it in.
            entry.generator = list->generator;
            entry.text = list->generator == FormatGenNone ? "" : list->text;
            entry.aliasFlag = 0;
            entry.aliasId = -1;
        }
    }
    // Runs after all overrides are read, so an id also follows an override of its target:
    // overriding 14 changes 31 as well. If that override was unreadable, the target's definition
    // in kBuiltins is used. Id 32 normally takes "h:mm" from 20.
    for (BuiltinEntry& entry : g_builtins) {
        if (entry.text.empty() && entry.generator == FormatGenNone && entry.aliasId >= 0) {
            const BuiltinDefinition& target = kBuiltins[entry.aliasId];
            const BuiltinEntry& built = g_builtins[entry.aliasId];
            entry.generator = built.generator != FormatGenNone ? built.generator : target.generator;
            entry.text = !built.text.empty() ? built.text : (target.text ? target.text : "");
        }
    }
    // One list on the heap serves all entries, as its two texts take 4096 bytes. Build reads only
    // `generator` and `text`, so these are all that is set for each entry.
    auto list = std::make_unique<FormatList>();
    for (BuiltinEntry& entry : g_builtins) {
        if (entry.generator == FormatGenNone || entry.generator == FormatGenCode) {
            entry.code = entry.text;
            continue;
        }
        list->generator = entry.generator;
        if (entry.text.size() + 1 > sizeof list->text) {
            entry.code.clear();
            continue;
        }
        std::memcpy(list->text, entry.text.c_str(), entry.text.size() + 1);
        const char* code = FormatGenerator::Build(*list);
        // Copied into the entry because the next turn of the loop may overwrite the shared buffer.
        // A failed expansion is stored as an empty code.
        entry.code = code ? code : "";
    }
    // These are the ids with both a text and an alias. Id 23 has a dollar format of its own and
    // counts as 5 only where the locale's code for 5 equals its round trip. Ids such as 31 borrow
    // the target's text and need no check.
    for (int id : {23, 24, 25, 26, 30}) {
        BuiltinEntry& entry = g_builtins[id];
        if (!entry.aliasFlag || entry.aliasId < 0)
            continue;
        if (LocalisedRoundTrip(entry.code) != g_builtins[entry.aliasId].code)
            entry.aliasFlag = 0;
    }
    // Set last, so a first build that ends in an exception is tried again at the next use.
    g_builtinsBuilt = true;
}

void EnsureTable() {
    if (!g_builtinsBuilt)
        BuildTable();
}

} // namespace

const char* BuiltinFormatCode(int id) {
    if (id < 0 || id >= kBuiltinFormatCount)
        return nullptr;
    EnsureTable();
    // Points into the table and stays valid until RebuildBuiltinFormats. An id whose override or
    // expansion failed gives an empty string, not null.
    return g_builtins[id].code.c_str();
}

uint16_t BuiltinFormatFileCode(int id) {
    if (id < 0 || id >= kBuiltinFormatCount)
        return 0;
    // Id 5 has the bytes 1 and 4 and gives 1 + 4 * 256 = 1025. The codes do not depend on the
    // locale, so the table need not be built.
    return static_cast<uint16_t>(kFileCodes[id][0] | (kFileCodes[id][1] << 8));
}

bool BuiltinFormatIsAlias(int id) {
    if (id < 0 || id >= kBuiltinFormatCount)
        return false;
    EnsureTable();
    return g_builtins[id].aliasFlag != 0;
}

int BuiltinFormatAliasId(int id) {
    if (id < 0 || id >= kBuiltinFormatCount)
        return -1;
    EnsureTable();
    return g_builtins[id].aliasId;
}

const char* BuiltinFormatCanonicalText(int id) {
    for (const CanonicalText& entry : kCanonicalTexts)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

void RebuildBuiltinFormats() {
    // The symbols are loaded before the build so that the new table is made from the current ones.
    // BuildTable replaces every entry, which invalidates code pointers handed out before.
    LoadLocalFormatSymbols();
    BuildTable();
}
