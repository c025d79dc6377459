//===- model/model_value_services.cpp - The model's services to values ----===//

#include "model/model_value_services.h"

#include "values/formula_value.h"
#include "values/value_services.h"
#include "model/entry_parsing.h"
#include "model/number_rendering.h"
#include "model/sheet.h"

namespace {

static_assert(kMaxValueNumberText >= kMaxGeneralNumberText, "values give General number text its room");

/// Entry-parser mode that reads the user's locale symbols and names.
constexpr int kLocalMode = 0;
/// Number-format kind handed to the entry parser when no cell format is involved.
constexpr int kGeneralFormatKind = 0;

class SheetCells final : public CellReader {
public:
    void GetCellValue(const CSSSheet& sheet, FormulaValue& value, int16_t row,
                      int16_t column) const override {
        sheet.GetCellValue(value, row, column);
    }
    bool GetNumberIfNumeric(const CSSSheet& sheet, int16_t row, int16_t column,
                            double& number) const override {
        return sheet.GetNumberIfNumeric(row, column, number);
    }
};

void LocalNumberText(char*& out, double number, int digits) {
    GeneralNumberText(out, number, digits, false);
}

bool ReadLocalEntry(FormulaValue& value, const char* text) {
    return ParseValueText(value, text, nullptr, kGeneralFormatKind, kLocalMode);
}

const SheetCells kSheetCells;
constexpr ValueTextServices kModelText = {LocalNumberText, ReadLocalEntry};

} // namespace

void InstallModelValueServices() noexcept {
    SetCellReader(&kSheetCells);
    SetValueTextServices(&kModelText);
}
