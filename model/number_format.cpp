//===- model/number_format.cpp - Number format grammar and writer ---------===//
#include "model/number_format.h"

#include "foundation/memory_pools.h"

#include <cstring>

bool FormatSymbols::IsEscaped(MbcsChar c) const {
    MbcsChar lower = CSSCharLower(c);
    for (int i = 0; i < escapeCount; ++i)
        if (escapes[i] == lower)
            return true;
    return false;
}

FormatSection::~FormatSection() {
    Reset();
}

void FormatSection::Reset() {
    if (tokens)
        PoolFree(GeneralPool, tokens);
    tokens = nullptr;
    kind = kFormatKindEmpty;
    conditionOperator = FormatOpNone;
    conditionValue = 0;
    flags = 0;
    colour = 0;
    colourNumber = 0;
    decimalShift = 0;
    tokenLength = 0;
    for (auto& g : groups)
        g = {};
}
void FormatSection::CopyFrom(const FormatSection&) {}
bool FormatSection::Equals(const FormatSection&) const { return false; }
bool FormatSection::Parse(const char*&, int, int) { return false; }
bool FormatSection::ToText(char*&, char*, int) const { return false; }
bool FormatSection::MatchesCondition(double) const { return true; }
bool FormatSection::IsNumeric() const { return false; }
CSSObject* NumberFormatRecord::Create() const { return new NumberFormatRecord; }
void NumberFormatRecord::CopyFrom(const CSSObject&) {}
int NumberFormatRecord::Differs(const CSSObject&) const { return 1; }
bool NumberFormatRecord::Parse(const char*, int*, int) { return false; }
const char* NumberFormatRecord::ToText(int) const { return ""; }
const char* NumberFormatRecord::ToLegacyText(int) const { return ""; }
void NumberFormatRecord::SetLocaleFormat(bool) {}
