//===- formula/functions/conversion_functions.cpp - Numbers to text and back --===//
#include "formula/functions/conversion_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "values/number_rules.h"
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

/// Parses `code` and renders `value` with it into the first slot, its blanks plain,
/// so that the result equals the same text typed. A result past the longest text is
/// #VALUE!: a cut number would read as a different number.
void Render(ArgumentSpan& args, const char* code, int mode, const FormulaValue& value) {
    NumberFormatRecord format;
    try {
        if (!format.Parse(code, nullptr, mode))
            return args.ReturnError(kErrorValue);
    } catch (const CSSMemoryException&) {
        return args.ReturnError(kErrorNA);
    }
    ResetFormatRenderState();
    const FormatRenderState& state = TheFormatRenderState();
    if (!format.FormatValue(value, FormatBlanks::Plain) || state.truncated ||
        state.outputLength > FormulaValue::kMaxTextLength)
        return args.ReturnError(kErrorValue);
    args.ReturnText(std::string(state.output, state.outputLength));
}

void RenderNumber(ArgumentSpan& args, const std::string& code, double number) {
    FormulaValue value;
    value.SetNumber(number);
    Render(args, code.c_str(), kFileForm, value);
}

/// "" or a point and `decimals` zeros.
std::string DecimalPart(int32_t decimals) {
    return decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : std::string();
}

void EvaluateFixed(ArgumentSpan& args) {
    double number = 0;
    int32_t decimals = 2;
    int32_t noCommas = 0;
    if (!args.ReadNumber(0, number) || !args.ReadInt32Or(1, 2, decimals) ||
        !args.ReadLogicalOr(2, 0, noCommas))
        return;
    if (decimals > kMaxDecimals)
        return args.ReturnError(kErrorValue);
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    RenderNumber(args, (noCommas ? "0" : "#,##0") + DecimalPart(decimals), number);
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

void EvaluateUsDollar(ArgumentSpan& args) {
    double number = 0;
    int32_t decimals = 2;
    if (!args.ReadNumber(0, number) || !args.ReadInt32Or(1, 2, decimals))
        return;
    if (decimals > kMaxDecimals)
        return args.ReturnError(kErrorValue);
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    RenderNumber(args, FillTemplate("_(\"$\"#,##0%s_);\\(\"$\"#,##0%s\\)", DecimalPart(decimals)), number);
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

void EvaluateDollar(ArgumentSpan& args) {
    double number = 0;
    int32_t decimals = 0;
    if (!args.ReadNumber(0, number) ||
        !args.ReadInt32Or(1, static_cast<int32_t>(g_intlSettings.currencyDigits), decimals))
        return;
    if (decimals > kMaxDecimals)
        return args.ReturnError(kErrorValue);
    if (DollarTemplate().empty())
        BuildDollarFormatTemplate();
    if (decimals < 0)
        RoundToDigits(&number, decimals);
    std::string code;
    for (char c : DollarTemplate())
        code += c == kDecimalMarker ? DecimalPart(decimals) : std::string(1, c);
    RenderNumber(args, code, number);
}

void EvaluateText(ArgumentSpan& args) {
    FormulaValue& shown = args[0];
    if (!shown.Deref() || shown.IsError())
        return args.ReturnLeftmostError();
    std::string format;
    if (!args.ReadText(1, format))
        return;
    FormulaValue value;
    value.MoveFrom(shown);
    Render(args, format.c_str(), kLocalisedSymbols, value);
}

void EvaluateValue(ArgumentSpan& args) {
    if (!args[0].Deref())
        return;
    if (args[0].IsLogical())
        return args.ReturnError(kErrorValue);
    double number = 0;
    if (args.ReadNumber(0, number))
        args.ReturnNumber(number);
}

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
        return std::make_unique<FixedArityBodyFunction>(12351, "TEXT", 48, 2, EvaluateText);
    case 14:
        return std::make_unique<VarArityBodyFunction>(12250, "FIXED", 14, 1, 3, EvaluateFixed);
    case 13:
        return std::make_unique<VarArityBodyFunction>(12241, "DOLLAR", 13, 1, 2, EvaluateDollar);
    case 204:
        return std::make_unique<VarArityBodyFunction>(12341, "USDOLLAR", 204, 1, 2, EvaluateUsDollar);
    case 33:
        return std::make_unique<FixedArityBodyFunction>(12342, "VALUE", 33, 1, EvaluateValue);
    default:
        return nullptr;
    }
}
