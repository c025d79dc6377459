//===- tests/formula/formula_token_builder.h - Token streams for tests -*- C++ -*-===//
//
// Builds token streams the way the parser shapes them (IF and CHOOSE with their
// attribute tokens and exact jump distances), so that tests state formulas as
// expressions instead of byte lists; calls are checked against the registry of
// built-in functions.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/compiled_formula.h"
#include "formula/token_verifier.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace formula_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes Word(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

inline Bytes Int(uint16_t v) {
    return Cat({{ptgInt}, Word(v)});
}
/// A value-class reference with both parts relative (as =A1 in a cell formula).
inline Bytes Ref(uint16_t row, uint8_t col) {
    return Cat({{ptgRef + kTokenClassValue}, Word(MakeRowWord(row, true, true)), {col}});
}
inline Bytes Area(uint16_t r1, uint8_t c1, uint16_t r2, uint8_t c2) {
    return Cat({{ptgArea}, Word(MakeRowWord(r1, true, true)), Word(MakeRowWord(r2, true, true)), {c1, c2}});
}
inline Bytes Str(const char* text) {
    Bytes out{ptgStr, 0};
    for (const char* p = text; *p; ++p) {
        out.push_back(static_cast<uint8_t>(*p));
    }
    out[1] = static_cast<uint8_t>(out.size() - 2);
    return out;
}
/// Sheet2!A1-style 3-D reference of this workbook through link entry 1.
inline Bytes Ref3d(uint16_t sheet, uint16_t row, uint8_t col) {
    return Cat({{ptgRef3d + kTokenClassValue},
                Word(0xFFFF),
                Bytes(8, 0),
                Word(sheet),
                Word(sheet),
                Word(MakeRowWord(row, true, true)),
                {col}});
}
inline Bytes Binary(const Bytes& a, const Bytes& b, uint8_t op) {
    return Cat({a, b, {op}});
}
inline Bytes Attr(uint8_t option, uint16_t data) {
    return Cat({{ptgAttr, option}, Word(data)});
}
inline Bytes FuncVar(uint16_t number, uint8_t count) {
    return Cat({{ptgFuncVar + kTokenClassValue, count}, Word(number)});
}
inline Bytes Func(uint16_t number) {
    return Cat({{ptgFunc + kTokenClassValue}, Word(number)});
}

/// Bytes of a goto or if attribute and of the IF/CHOOSE call token.
constexpr uint16_t kAttrBytes = 4;
constexpr uint16_t kCallBytes = 4;

/// IF(c, a, b) as the parser writes it.
inline Bytes If(const Bytes& c, const Bytes& a, const Bytes& b) {
    const auto lenA = static_cast<uint16_t>(a.size());
    const auto lenB = static_cast<uint16_t>(b.size());
    return Cat({c, Attr(kAttrIf, lenA + kAttrBytes), a, Attr(kAttrGoto, lenB + kAttrBytes + kCallBytes - 1),
                b, Attr(kAttrGoto, kCallBytes - 1), FuncVar(kFunctionIf, 3)});
}
/// IF(c, a) as the parser writes it.
inline Bytes If(const Bytes& c, const Bytes& a) {
    const auto lenA = static_cast<uint16_t>(a.size());
    return Cat(
        {c, Attr(kAttrIf, lenA + kAttrBytes), a, Attr(kAttrGoto, kCallBytes - 1), FuncVar(kFunctionIf, 2)});
}
/// CHOOSE(i, x1, ..., xn) as the parser writes it.
inline Bytes Choose(const Bytes& index, const std::vector<Bytes>& choices) {
    const size_t n = choices.size();
    const size_t table = 2 * (n + 1);
    Bytes out = Cat({index, {ptgAttr, kAttrChoose}, Word(static_cast<uint16_t>(n))});
    size_t offset = table;
    Bytes offsets;
    std::vector<size_t> after(n + 1, 0); // bytes of the choices from k on, with their gotos
    for (size_t k = n; k-- > 0;) {
        after[k] = after[k + 1] + choices[k].size() + kAttrBytes;
    }
    for (size_t k = 0; k < n; ++k) {
        const Bytes w = Word(static_cast<uint16_t>(offset));
        offsets.insert(offsets.end(), w.begin(), w.end());
        offset += choices[k].size() + kAttrBytes;
    }
    const Bytes last = Word(static_cast<uint16_t>(offset));
    offsets.insert(offsets.end(), last.begin(), last.end());
    out = Cat({out, offsets});
    for (size_t k = 0; k < n; ++k) {
        out = Cat({out, choices[k], Attr(kAttrGoto, static_cast<uint16_t>(after[k + 1] + kCallBytes - 1))});
    }
    return Cat({out, FuncVar(kFunctionChoose, static_cast<uint8_t>(n + 1))});
}
inline Bytes Sum(std::initializer_list<Bytes> args) {
    Bytes out;
    for (const Bytes& a : args) {
        out = Cat({out, a});
    }
    return Cat({out, FuncVar(kFunctionSum, static_cast<uint8_t>(args.size()))});
}

/// Limits that check calls against the registry of built-in functions and no tables.
inline TokenVerifyLimits TestLimits() {
    return TokenVerifyLimits{};
}

inline TokenVerifyResult Verify(const Bytes& tokens, const TokenVerifyLimits& limits = TestLimits()) {
    return VerifyFormulaTokens(tokens.data(), tokens.size(), limits);
}

} // namespace formula_test
