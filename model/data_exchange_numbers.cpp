//===- model/data_exchange_numbers.cpp - Numbers of the dialog exchange ---===//

#include "model/data_exchange_numbers.h"

#include "foundation/data_exchange.h"
#include "foundation/mbcs_strings.h"
#include "model/entry_parsing.h"
#include "model/number_rendering.h"

#include <cstring>

namespace {

void FormatGeneral(char* out, size_t size, double number) {
    char text[kMaxGeneralNumberText + 1] = {};
    char* end = text;
    // GeneralNumberText moves end past what it writes, so the terminator goes there; the extra
    // byte in text keeps room for it.
    GeneralNumberText(end, number, 15, false);
    *end = '\0';
    // Formatting in a full-size local buffer first lets out be shorter than the longest number
    // text.
    CSSStrCopyFit(out, text, size);
}

bool ScanLocalised(const char*& text, double& number, bool integersOnly) {
    return ScanNumberText(text, number, 0, integersOnly);
}

// Static storage keeps this table's address valid after InstallDataExchangeNumberText returns.
constexpr DataExchangeNumberText kModelNumberText = {FormatGeneral, ScanLocalised};

} // namespace

void InstallDataExchangeNumberText() noexcept {
    SetDataExchangeNumberText(&kModelNumberText);
}
