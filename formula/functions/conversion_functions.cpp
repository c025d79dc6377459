//===- formula/functions/conversion_functions.cpp - Numbers to text and back --===//
#include "formula/functions/conversion_functions.h"

#include "formula/error_values.h"
#include "formula/formula_value.h"
#include "formula/functions/number_rules.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "model/builtin_formats.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/number_rendering.h"

#include <cstring>
#include <string>

namespace {

constexpr int kLocalisedSymbols = 0;
constexpr int kFileForm = 2;
constexpr int32_t kMaxDecimals = 127;

void Fail(FormulaValue* first, uint32_t count, int32_t error) {
    first->ReleaseArgs(count);
    first->SetError(error);
}

/// Parses `code` and renders `value` with it into the first slot, its blanks plain,
/// so that the result equals the same text typed. A result past the longest text is
/// #VALUE!: a cut number would read as a different number.
void Render(FormulaValue* first, uint32_t count, const char* code, int mode, const FormulaValue& value) {
    NumberFormatRecord format;
    try {
        if (!format.Parse(code, nullptr, mode))
            return Fail(first, count, kErrorValue);
    } catch (const CSSMemoryException&) {
        return Fail(first, count, kErrorNA);
    }
    ResetFormatRenderState();
    const FormatRenderState& state = TheFormatRenderState();
    if (!format.FormatValue(value, FormatBlanks::Plain) || state.truncated ||
        state.outputLength > FormulaValue::kMaxTextLength)
        return Fail(first, count, kErrorValue);
    const std::string text(state.output, state.outputLength);
    for (uint32_t i = count; i-- > 1;)
        first[i].Release();
    first->SetTextNoThrow(text.c_str());
}

void RenderNumber(FormulaValue* first, uint32_t count, const std::string& code, double number) {
    FormulaValue value;
    value.SetNumber(number);
    Render(first, count, code.c_str(), kFileForm, value);
}

/// "" or a point and `decimals` zeros.
std::string DecimalPart(int32_t decimals) {
    return decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : std::string();
}

bool ReadDecimals(FormulaValue* first, uint32_t count, int32_t fallback, int32_t& decimals) {
    decimals = fallback;
    if (count < 2 || first[1].IsBlank())
        return true;
    if (!first[1].ToInt32(decimals)) {
        first->ReleaseArgs(count);
        return false;
    }
    return true;
}

void EvaluateFixed(FormulaValue* first, uint32_t count) {
    int32_t decimals = 2;
    int32_t noCommas = 0;
    if (!first->ToNumber()) {
        first->ReleaseArgs(count);
        return;
    }
    if (!ReadDecimals(first, count, 2, decimals))
        return;
    if (count > 2 && !first[2].IsBlank() && !first[2].ToLogical(noCommas, false))
        return first->ReleaseArgs(count);
    if (decimals > kMaxDecimals)
        return Fail(first, count, kErrorValue);
    double number = first->GetNumber();
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    RenderNumber(first, count, (noCommas ? "0" : "#,##0") + DecimalPart(decimals), number);
}

/// Each "%s" of `pattern` replaced by `part`, everything else taken as it stands.
std::string FillTemplate(const char* pattern, const std::string& part) {
    std::string code;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            code += part;
            ++p;
        } else {
            code += *p;
        }
    }
    return code;
}

void EvaluateUsDollar(FormulaValue* first, uint32_t count) {
    int32_t decimals = 2;
    if (!first->ToNumber()) {
        first->ReleaseArgs(count);
        return;
    }
    if (!ReadDecimals(first, count, 2, decimals))
        return;
    if (decimals > kMaxDecimals)
        return Fail(first, count, kErrorValue);
    double number = first->GetNumber();
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    RenderNumber(first, count, FillTemplate("_(\"$\"#,##0%s_);\\(\"$\"#,##0%s\\)", DecimalPart(decimals)),
                 number);
}

constexpr UINT kCurrencyDescriptorId = 12143;
constexpr char kBuiltinCurrencyDescriptor[] = "1:%s#,##0%%s%s;%s#,##0%%s%s";
// Where the decimal part goes in the built currency code: a byte no currency
// symbol holds, so the symbol's own characters (a "%" among them) stay as they are.
constexpr char kDecimalMarker = '\x01';

std::string& DollarTemplate() {
    static std::string code;
    return code;
}

/// The currency code with a marker in each section where the decimal part goes.
std::string MakeDollarTemplate() {
    ResourceString resource(kCurrencyDescriptorId);
    std::string descriptor = *resource.GetText() ? resource.GetText() : kBuiltinCurrencyDescriptor;
    for (size_t at = descriptor.find("%%s"); at != std::string::npos; at = descriptor.find("%%s", at + 1))
        descriptor.replace(at, 3, 1, kDecimalMarker);
    LocaleFormatCode expanded(descriptor.c_str());
    if (!expanded.Code())
        return {};
    return expanded.Code();
}

void EvaluateDollar(FormulaValue* first, uint32_t count) {
    int32_t decimals = 0;
    if (!first->ToNumber()) {
        first->ReleaseArgs(count);
        return;
    }
    if (!ReadDecimals(first, count, static_cast<int32_t>(g_intlSettings.currencyDigits), decimals))
        return;
    if (decimals > kMaxDecimals)
        return Fail(first, count, kErrorValue);
    if (DollarTemplate().empty())
        BuildDollarFormatTemplate();
    double number = first->GetNumber();
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    std::string code;
    for (char c : DollarTemplate())
        code += c == kDecimalMarker ? DecimalPart(decimals) : std::string(1, c);
    RenderNumber(first, count, code, number);
}

void EvaluateText(FormulaValue* first, uint32_t count) {
    if (!first->Deref())
        return first->ReleaseArgs(count);
    if (first->IsError())
        return first->ReleaseArgs(count);
    const char* code = nullptr;
    if (!first[1].ToText(code))
        return first->ReleaseArgs(count);
    const std::string format = code;
    FormulaValue value;
    value.MoveFrom(*first);
    Render(first, count, format.c_str(), kLocalisedSymbols, value);
}

void EvaluateValue(FormulaValue* first, uint32_t count) {
    if (!first->Deref())
        return;
    if (first->IsLogical())
        return Fail(first, count, kErrorValue);
    first->ToNumber();
}

/// A conversion function of fixed arity.
class FixedConversionFunction final : public FixedArityFunction {
public:
    using Routine = void (*)(FormulaValue*, uint32_t);
    FixedConversionFunction(UINT nameId, const char* name, uint16_t number, uint8_t arity, Routine routine)
        : FixedArityFunction(nameId, name, number, arity), m_routine(routine), m_arity(arity) {}

    void Compute(FormulaValue* first) override { m_routine(first, m_arity); }

private:
    Routine m_routine;
    uint8_t m_arity;
};

/// A conversion function of variable arity.
class VarConversionFunction final : public VarArityFunction {
public:
    using Routine = void (*)(FormulaValue*, uint32_t);
    VarConversionFunction(UINT nameId, const char* name, uint16_t number, uint8_t minArgs, uint8_t maxArgs,
                          Routine routine)
        : VarArityFunction(nameId, name, number, minArgs, maxArgs), m_routine(routine) {}

    void Evaluate(FormulaValue* first, uint32_t count) override { m_routine(first, count); }

private:
    Routine m_routine;
};

} // namespace

BOOL BuildDollarFormatTemplate() {
    try {
        std::string code = MakeDollarTemplate();
        if (!code.empty())
            DollarTemplate() = std::move(code);
    } catch (const CSSMemoryException&) {
        // The previous template, or a build at first use, serves instead.
    }
    return TRUE;
}

std::unique_ptr<WorksheetFunction> MakeConversionFunction(uint16_t number) {
    switch (number) {
    case 48:
        return std::make_unique<FixedConversionFunction>(12351, "TEXT", 48, 2, EvaluateText);
    case 14:
        return std::make_unique<VarConversionFunction>(12250, "FIXED", 14, 1, 3, EvaluateFixed);
    case 13:
        return std::make_unique<VarConversionFunction>(12241, "DOLLAR", 13, 1, 2, EvaluateDollar);
    case 204:
        return std::make_unique<VarConversionFunction>(12341, "USDOLLAR", 204, 1, 2, EvaluateUsDollar);
    case 33:
        return std::make_unique<FixedConversionFunction>(12342, "VALUE", 33, 1, EvaluateValue);
    default:
        return nullptr;
    }
}
