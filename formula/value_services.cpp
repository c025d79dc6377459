//===- formula/value_services.cpp - What formula values take from above ---===//

#include "formula/value_services.h"

#include "formula/error_values.h"
#include "formula/formula_value.h"

#include <charconv>

namespace {

//===-- Before the model is there ----------------------------------------------===//

/// No cell can be read: every read is a reference to nothing.
class NoCells final : public CellReader {
public:
    void GetCellValue(const CSSSheet&, FormulaValue& value, int16_t, int16_t) const override {
        value.SetError(kErrorRef);
    }
    // False leaves the output double unwritten, so a caller may use it only after true.
    bool GetNumberIfNumeric(const CSSSheet&, int16_t, int16_t, double&) const override { return false; }
};

const NoCells kNoCells;
const CellReader* g_cellReader = &kNoCells;

/// The C locale's shortest form with that many significant digits.
void PlainNumberText(char*& out, double number, int digits) {
    // The precision is clamped to 1..15: 0 becomes 1 and 17 becomes 15. With 3 digits, 1234.5
    // gives 1.23e+03. The caller must provide kMaxValueNumberText writable bytes at out.
    const auto written = std::to_chars(out, out + kMaxValueNumberText, number, std::chars_format::general,
                                       digits < 1 ? 1 : (digits > 15 ? 15 : digits));
    // The cursor moves only on success, so a failed conversion appends nothing. to_chars writes no
    // terminating null; out is left just past the last character.
    if (written.ec == std::errc())
        out = written.ptr;
}

bool NoEntry(FormulaValue&, const char*) {
    return false;
}

constexpr ValueTextServices kPlainText = {PlainNumberText, NoEntry};
const ValueTextServices* g_textServices = &kPlainText;

//===-- Before the engine is there ---------------------------------------------===//

CellRef NoContextCell() {
    return CellRef(-1, -1);
}

const char* NoLogicalName(bool) {
    return nullptr;
}

constexpr ValueEngineServices kNoEngine = {NoContextCell, NoLogicalName};
const ValueEngineServices* g_engineServices = &kNoEngine;

} // namespace

void SetCellReader(const CellReader* reader) noexcept {
    // Null brings back the fallback, so the pointer is never null and GetCellReader can
    // dereference it unchecked. Only the address is kept: the reader must outlive its use here.
    g_cellReader = reader ? reader : &kNoCells;
}

const CellReader& GetCellReader() noexcept {
    return *g_cellReader;
}

void SetValueTextServices(const ValueTextServices* services) noexcept {
    g_textServices = services ? services : &kPlainText;
}

const ValueTextServices& GetValueTextServices() noexcept {
    return *g_textServices;
}

void SetValueEngineServices(const ValueEngineServices* services) noexcept {
    // The table is not copied either, so it must stay alive until another replaces it.
    g_engineServices = services ? services : &kNoEngine;
}

const ValueEngineServices& GetValueEngineServices() noexcept {
    return *g_engineServices;
}
