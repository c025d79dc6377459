//===- tests/support/expected_locale.cpp - The locale a test run asked for -===//
#include "support/expected_locale.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// Each char is widened on its own, with no code page conversion, so the result does not depend on
// the settings being checked.
std::wstring Widened(const std::string& text) {
    return std::wstring(text.begin(), text.end()); // locale names are ASCII
}

} // namespace

LocaleCheck CheckExpectedLocale() {
    const char* expected = std::getenv("ZT_EXPECT_LOCALE");
    if (expected == nullptr || *expected == '\0')
        return {};
    const std::string value = expected;
    // "de-DE:1252" splits at index 5 into the name "de-DE" and the code page 1252. With no colon
    // the whole value becomes the name and end stays null, which the check below rejects.
    const size_t colon = value.find(':');
    const std::string name = value.substr(0, colon);
    char* end = nullptr;
    const unsigned long codePage =
        colon == std::string::npos ? 0 : std::strtoul(value.c_str() + colon + 1, &end, 10);
    const LCID wanted = LocaleNameToLCID(Widened(name).c_str(), 0);
    // "de-DE:" fails because its code page parses as 0, and "de-DE:1252x" because end stops at the
    // x.
    if (codePage == 0 || end == nullptr || *end != '\0' || wanted == 0)
        return {false, "ZT_EXPECT_LOCALE=" + value + " is not <locale name>:<code page>"};
    LocaleCheck check;
    // Only the language identifiers are compared, so a different sort order in the LCID is no
    // mismatch.
    if (LANGIDFROMLCID(GetUserDefaultLCID()) != LANGIDFROMLCID(wanted)) {
        check.ok = false;
        check.message += "the user locale is " + std::to_string(GetUserDefaultLCID()) + ", not " + name + " (" +
                         std::to_string(wanted) + "). ";
    }
    if (GetACP() != codePage) {
        check.ok = false;
        check.message += "the ANSI code page is " + std::to_string(GetACP()) + ", not " + std::to_string(codePage) +
                         ". ";
    }
    if (!check.ok)
        check.message += "Is the locale generated (locale -a) and LC_ALL unset?";
    return check;
}
