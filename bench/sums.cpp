// Time of one SUM over 1,000,000 numeric cells (64 columns of 15,625 rows) and of one
// SUMIF with the criterion ">500" over 100,000 of them (8 columns of 12,500 rows), on
// the interpreter's value stack. Each figure is the median of several evaluations.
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
    Bytes sum = Area(kSumRows - 1, kSumColumns - 1);
    sum.insert(sum.end(), {ptgFuncVar, 1, 4, 0});
    // =SUMIF(A1:H12500,">500")
    Bytes sumIf = Area(kSumIfRows - 1, kSumIfColumns - 1);
    sumIf.insert(sumIf.end(), {ptgStr, 4, '>', '5', '0', '0', ptgFuncVar, 2, 345 & 0xFF, 345 >> 8});

    double result = 0;
    const double sumSeconds = MedianSeconds(book, sheet, sum, result);
    std::printf("SUM over %d cells (= %.15g): %.3f ms\n", kSumRows * kSumColumns, result, sumSeconds * 1e3);
    const double sumIfSeconds = MedianSeconds(book, sheet, sumIf, result);
    std::printf("SUMIF \">500\" over %d cells (= %.15g): %.3f ms\n", kSumIfRows * kSumIfColumns, result,
                sumIfSeconds * 1e3);
    book->Release(false);
    return 0;
}
