//===- dialogs/dialog_texts.cpp - Dialog messages with an argument --------------===//

#include "dialogs/dialog_texts.h"

#include "foundation/resource_strings.h"

// Builds a message in one left-to-right pass that fills in a single argument; inserted text is not
// scanned again.
std::string SubstituteArgument(const char* text, const char* argument) {
    std::string result;
    bool substituted = false;
    for (const char* at = text ? text : ""; *at != '\0'; ++at) {
        if (at[0] != '%' || at[1] == '\0') {
            result += *at;
            continue;
        }
        const char marker = at[1];
        if (marker == '%') {
            result += '%';
            // Steps over the second percent sign, so "%%s" gives "%s" and uses no argument.
            ++at;
        } else if (!substituted && (marker == 's' || marker == 'u' || marker == '1')) {
            result += argument ? argument : "";
            substituted = true;
            ++at;
        } else {
            // Only the percent sign is copied here; "%s of %s" with "A" gives "A of %s".
            result += *at;
        }
    }
    return result;
}

std::string SubstituteResourceText(UINT id, const char* argument) {
    const ResourceString text(id);
    return SubstituteArgument(text.GetText(), argument);
}
