// Evaluations per second of a simple cell formula, =A1*2+B1-1 over two numeric cells,
// and of the same with a SUM over a 10x10 block, on the interpreter's value stack.
#include "formula/eval_context.h"
#include "values/compiled_formula.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "bench/bench_services.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

/// Runs `tokens` `count` times at B2 of `sheet`; evaluations per second and the last result.
double Rate(CSSBook* book, CSSSheet* sheet, const Bytes& tokens, int count, double& result) {
    EvalContextScope scope;
    scope.Push(book, sheet, &sheet->ExternLinks(), nullptr, 1, 1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        FormulaValue& value = EvaluateTokens(scope.Context(), tokens.data(), tokens.size());
        result = value.GetNumber();
        value.Release();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return count / took.count();
}

} // namespace

int main() {
    InstallBenchServices();
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    CSSSheet* sheet = book->GetSheet(0);
    sheet->GetConstantCell(0, 0)->SetNumber(20); // A1
    sheet->GetConstantCell(0, 1)->SetNumber(3);  // B1
    for (int r = 2; r < 12; ++r)
        for (int c = 0; c < 10; ++c)
            sheet->GetConstantCell(r, c)->SetNumber(r + c);

    // =A1*2+B1-1: ptgRef A1, ptgInt 2, ptgMul, ptgRef B1, ptgAdd, ptgInt 1, ptgSub.
    Bytes simple;
    Append(simple, {ptgRef, 0, 0, 0, ptgInt, 2, 0, ptgMul, ptgRef, 0, 0, 1, ptgAdd, ptgInt, 1, 0, ptgSub});
    // =SUM(A3:J12)+A1
    Bytes sum;
    Append(sum, {ptgArea, 2, 0, 11, 0, 0, 9, ptgFuncVar, 1, 4, 0, ptgRef, 0, 0, 0, ptgAdd});

    constexpr int kCount = 2000000;
    double result = 0;
    const double simpleRate = Rate(book, sheet, simple, kCount, result);
    std::printf("=A1*2+B1-1 (= %g): %.0f evaluations per second\n", result, simpleRate);
    const double sumRate = Rate(book, sheet, sum, kCount / 10, result);
    std::printf("=SUM(A3:J12)+A1 (= %g): %.0f evaluations per second\n", result, sumRate);
    book->Release(false);
    return 0;
}
