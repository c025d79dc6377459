// Formulas parsed per second: a mix of cell formulas (arithmetic, references, a 3-D
// reference, function calls with lazy IF and CHOOSE, text) compiled again and again
// for one cell of a three-sheet book in English.
#include "formula/formula_parser.h"

#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/sheet.h"
#include "bench/bench_services.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

int main() {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    InstallBenchServices();
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    if (book->SetSheetCount(3) != 0)
        return 1;
    CSSSheet* sheet = book->GetSheet(0);
    ExternLinkTable links(sheet->ExternLinks());

    const char* const formulas[] = {
        "A1*2+B1-1",
        "SUM(A1:J10)/COUNT(A1:J10)",
        "IF(A1>0,\"positive\",IF(A1<0,\"negative\",\"zero\"))",
        "CHOOSE(B2,A1,A2,A3)+$C$4^2",
        "Sheet2!A1+Sheet1:Sheet3!B2",
        "ROUND(AVERAGE(A1:A100)*1.05,2)&\" total\"",
    };
    constexpr int kRounds = 200000;
    int parsed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const char* text : formulas) {
            FormulaParser parser(book, sheet, &links, 4, 2, 0, 0, false, true);
            uint16_t length = 0;
            if (parser.Run(text, length, 0) == 0)
                ++parsed;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const int total = kRounds * static_cast<int>(std::size(formulas));
    std::printf("%d of %d formulas parsed: %.0f formulas per second\n", parsed, total, total / took.count());
    book->Release(false);
    return parsed == total ? 0 : 1;
}
