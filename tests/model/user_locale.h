// What the module's start-up loads of the user's locale, for the tests that read and
// write values as a user of that locale sees them.
#pragma once

#include "model/dates.h"
#include "model/intl_settings.h"
#include "model/number_format.h"

/// The regional settings, then the format symbols and date words made from them, in
/// the order start-up loads them.
inline void LoadUserLocale() {
    ReloadIntlSettings();
    LoadLocalFormatSymbols();
    LoadDateWords();
}
