//===- values/value_services.cpp - What formula values take from above ----===//

#include "values/value_services.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/installed_service.h"

#include <charconv>

namespace {

//===-- Before the model is there ----------------------------------------------===//

/// No cell can be read: every read is a reference to nothing.
class NoCells final : public CellReader {
public:
    void GetCellValue(const CSSSheet&, FormulaValue& value, int16_t, int16_t) const override {
        value.SetError(kErrorRef);
    }
    // Leaves `number` untouched, so a caller may use it only after true.
    bool GetNumberIfNumeric(const CSSSheet&, int16_t, int16_t, double&) const override { return false; }
};

const NoCells kNoCells;
// Constant initialization lets another file's static initializer install a reader without this
// object being constructed afterwards over it.
constinit InstalledService<const CellReader*> g_cellReader("the cell reader of the model");

/// The C locale's shortest form with that many significant digits.
void PlainNumberText(char*& out, double number, int digits) {
    // Clamping to 1..15 digits bounds the text: the longest form, such as -1.23456789012345e-308,
    // takes 22 of the 32 bytes. With 2 digits, 1234.5 becomes 1.2e+03.
    const auto written = std::to_chars(out, out + kMaxValueNumberText, number, std::chars_format::general,
                                       digits < 1 ? 1 : (digits > 15 ? 15 : digits));
    // On failure `out` stays where it was, so the caller sees an empty text.
    if (written.ec == std::errc())
        out = written.ptr;
}

bool NoEntry(FormulaValue&, const char*) {
    return false;
}

// Every entry points to a function, so callers need no null check before calling through the
// table. The initializers follow the field order of ValueTextServices.
constexpr ValueTextServices kPlainText = {PlainNumberText, NoEntry};
constinit InstalledService<const ValueTextServices*> g_textServices("the value text services of the model");

//===-- Before the engine is there ---------------------------------------------===//

CellRef NoContextCell() {
    return CellRef(-1, -1);
}

const char* NoLogicalName(bool) {
    return nullptr;
}

constexpr ValueEngineServices kNoEngine = {NoContextCell, NoLogicalName};
constinit InstalledService<const ValueEngineServices*>
    g_engineServices("the value services of the formula engine");

} // namespace

void SetCellReader(const CellReader* reader) noexcept {
    g_cellReader.Install(reader);
}

const CellReader& GetCellReader() noexcept {
    const CellReader* reader = g_cellReader.Get();
    // The result refers to the reader installed at the time of the call; a reference kept across a
    // later SetCellReader still names the old one.
    return reader ? *reader : kNoCells;
}

void SetValueTextServices(const ValueTextServices* services) noexcept {
    g_textServices.Install(services);
}

const ValueTextServices& GetValueTextServices() noexcept {
    const ValueTextServices* services = g_textServices.Get();
    return services ? *services : kPlainText;
}

void SetValueEngineServices(const ValueEngineServices* services) noexcept {
    g_engineServices.Install(services);
}

const ValueEngineServices& GetValueEngineServices() noexcept {
    const ValueEngineServices* services = g_engineServices.Get();
    // The fallback has static storage, so returning a reference to it is valid after the call.
    return services ? *services : kNoEngine;
}
