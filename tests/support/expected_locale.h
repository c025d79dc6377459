//===- tests/support/expected_locale.h - The locale a test run asked for -===//
#pragma once

#include <string>

/// Whether the locale in effect is the one the environment asks for.
struct LocaleCheck {
    bool ok = true;
    std::string message; ///< what differs, when not ok
};

/// Compares the user's default locale and the ANSI code page with ZT_EXPECT_LOCALE
/// ("de-DE:1252": a locale name and a code page). Without that variable there is
/// nothing to compare and the check passes; a malformed value fails it.
LocaleCheck CheckExpectedLocale();
