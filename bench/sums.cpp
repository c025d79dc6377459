// Time of one SUM over 1,000,000 numeric cells (64 columns of 15,625 rows) and of one
// SUMIF with the criterion ">500" over 100,000 of them (8 columns of 12,500 rows), on
// the interpreter's value stack; then the other aggregates that share the walk (AVERAGE,
// MAX, COUNT over the million, COUNTIF over the hundred thousand). Each figure is the
// median of several evaluations.
#include "values/compiled_formula.h"
#include "formula/eval_context.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "bench/bench_services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSumRows = 15625;
constexpr int kSumColumns = 64;
constexpr int kSumIfRows = 12500;
constexpr int kSumIfColumns = 8;
constexpr int kRuns = 7;

/// An absolute area token over rows 0..lastRow and columns 0..lastColumn.
Bytes Area(int lastRow, int lastColumn) {
    return {ptgArea, 0, 0, uint8_t(lastRow & 0xFF), uint8_t(lastRow >> 8), 0, uint8_t(lastColumn)};
}

/// Function numbers of the aggregates timed.
constexpr uint16_t kFunctionCount = 0;
constexpr uint16_t kFunctionAverage = 5;
constexpr uint16_t kFunctionMax = 7;
constexpr uint16_t kFunctionSumIf = 345;
constexpr uint16_t kFunctionCountIf = 346;

/// `function` of one argument, the block of the SUM figure.
Bytes OverSumBlock(uint16_t function) {
    Bytes tokens = Area(kSumRows - 1, kSumColumns - 1);
    tokens.insert(tokens.end(), {ptgFuncVar, 1, uint8_t(function & 0xFF), uint8_t(function >> 8)});
    return tokens;
}

/// `function` of the block of the SUMIF figure and the criterion ">500".
Bytes OverSumIfBlock(uint16_t function) {
    Bytes tokens = Area(kSumIfRows - 1, kSumIfColumns - 1);
    tokens.insert(tokens.end(), {ptgStr, 4, '>', '5', '0', '0', ptgFuncVar, 2, uint8_t(function & 0xFF),
                                 uint8_t(function >> 8)});
    return tokens;
}

/// Median seconds of one evaluation of `tokens` at the cell past the data, and its result.
double MedianSeconds(CSSBook* book, CSSSheet* sheet, const Bytes& tokens, double& result) {
    EvalContextScope scope;
    scope.Push(book, sheet, &sheet->ExternLinks(), nullptr, 0, 200);
    std::vector<double> seconds;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        FormulaValue& value = EvaluateTokens(scope.Context(), tokens.data(), tokens.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        result = value.GetNumber();
        value.Release();
        seconds.push_back(took.count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main() {
    InstallBenchServices();
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    CSSSheet* sheet = book->GetSheet(0);
    for (int r = 0; r < kSumRows; ++r)
        for (int c = 0; c < kSumColumns; ++c)
            sheet->GetConstantCell(r, c)->SetNumber((r * kSumColumns + c) % 1000);

    // =SUM(A1:BL15625)
    const Bytes sum = OverSumBlock(kFunctionSum);
    // =SUMIF(A1:H12500,">500")
    const Bytes sumIf = OverSumIfBlock(kFunctionSumIf);

    double result = 0;
    const double sumSeconds = MedianSeconds(book, sheet, sum, result);
    std::printf("SUM over %d cells (= %.15g): %.3f ms\n", kSumRows * kSumColumns, result, sumSeconds * 1e3);
    const double sumIfSeconds = MedianSeconds(book, sheet, sumIf, result);
    std::printf("SUMIF \">500\" over %d cells (= %.15g): %.3f ms\n", kSumIfRows * kSumIfColumns, result,
                sumIfSeconds * 1e3);
    const struct {
        const char* name;
        Bytes tokens;
        int cells;
    } others[] = {
        {"AVERAGE", OverSumBlock(kFunctionAverage), kSumRows * kSumColumns},
        {"MAX", OverSumBlock(kFunctionMax), kSumRows * kSumColumns},
        {"COUNT", OverSumBlock(kFunctionCount), kSumRows * kSumColumns},
        {"COUNTIF \">500\"", OverSumIfBlock(kFunctionCountIf), kSumIfRows * kSumIfColumns},
    };
    for (const auto& other : others) {
        const double seconds = MedianSeconds(book, sheet, other.tokens, result);
        std::printf("%s over %d cells (= %.15g): %.3f ms\n", other.name, other.cells, result, seconds * 1e3);
    }
    book->Release(false);
    return 0;
}
