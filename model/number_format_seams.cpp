//===- model/number_format_seams.cpp - Renderer and scanner not written yet ===//
//
// Stand-ins for what the number-format records call but the renderer and the entry
// parser define: until they exist nothing renders and no number is scanned. Each
// goes when its real definition lands.
//
//===----------------------------------------------------------------------===//

#include "model/number_format.h"

bool FormatSection::Render(const FormulaValue&) const {
    return false;
}

bool NumberFormatRecord::FormatValue(const FormulaValue&) const {
    return false;
}

bool ScanNumberText(const char*&, double&, int, bool) {
    return false;
}
