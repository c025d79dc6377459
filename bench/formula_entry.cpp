// Formula entry: the microseconds a formula costs when a host enters a sheet of them
// through the Workbook API (SSSetFormulaRC on a view with no window, as a host that
// fills a book before showing it), and when the model enters the same formulas itself
// (CSSSheet::SetCellFormula, what the export calls for each selected sheet) into a
// view's book. The difference is what the API adds per call. The sheet has 16384 rows
// of 9 columns: a number in column A and eight formulas of IF, ROUND, SUM, AVERAGE,
// MAX, MIN and MOD over the row in B to I. Each figure is the median of five sheets;
// the formulas are only entered, never calculated.
#include "api/api_services.h"
#include "api/api_view.h"
#include "api/dialog_api.h"
#include "api/view_handles.h"
#include "include/zentab.h"
#include "model/book.h"
#include "model/sheet.h"
#include "view/api_view_factory.h"
#include "bench/bench_services.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 16384;
constexpr int kRuns = 5;
// Columns B to I; {r} is the row's number.
const char* const kRowFormulas[] = {
    "IF(A{r}>100,A{r}*2,A{r}+1)",
    "ROUND(B{r}/3,2)",
    "SUM(A{r}:C{r})",
    "AVERAGE(A{r}:D{r})",
    "MAX(B{r},C{r},E{r})",
    "MIN(D{r},F{r})-1",
    "MOD(G{r},7)",
    "IF(H{r}=0,SUM(B{r}:H{r}),ROUND(H{r}*E{r},1))",
};
constexpr int kFormulaColumns = static_cast<int>(std::size(kRowFormulas));
constexpr int kFormulas = kRows * kFormulaColumns;

/// Every formula of the sheet, row by row, made before any clock runs.
std::vector<std::string> SheetFormulas() {
    std::vector<std::string> formulas;
    formulas.reserve(kFormulas);
    for (int r = 0; r < kRows; ++r) {
        const std::string row = std::to_string(r + 1);
        for (const char* pattern : kRowFormulas) {
            std::string text = pattern;
            for (size_t at = text.find("{r}"); at != std::string::npos; at = text.find("{r}", at))
                text.replace(at, 3, row);
            formulas.push_back(std::move(text));
        }
    }
    return formulas;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// A new view with the numbers of column A entered (which gives it its workbook); 0 on
/// a failure.
HSS NewViewWithNumbers() {
    HSS view = 0;
    if (SSNewView(nullptr, &view) != 0)
        return 0;
    for (int r = 0; r < kRows; ++r)
        if (SSSetNumberRC(view, r + 1, 1, r + 1) != 0) {
            SSDeleteView(view, FALSE);
            return 0;
        }
    return view;
}

/// Microseconds a formula, through SSSetFormulaRC into a new view's sheet; 0 on a failure.
double EnterThroughApi(const std::vector<std::string>& formulas) {
    const HSS view = NewViewWithNumbers();
    if (view == 0)
        return 0;
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kFormulaColumns; ++c)
            ok &= SSSetFormulaRC(view, r + 1, c + 2, formulas[next++].c_str()) == 0;
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    SSDeleteView(view, FALSE);
    return ok ? took.count() / kFormulas : 0;
}

/// Microseconds a formula, through CSSSheet::SetCellFormula into a new view's sheet.
double EnterThroughModel(const std::vector<std::string>& formulas) {
    const HSS view = NewViewWithNumbers();
    if (view == 0)
        return 0;
    CSSSheet* sheet = ViewHandles().Find(view)->GetSheet();
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kFormulaColumns; ++c)
            ok &= sheet->SetCellFormula(CellRef(static_cast<int16_t>(r), static_cast<int16_t>(c + 1)),
                                        formulas[next++].c_str(), false) == 0;
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    SSDeleteView(view, FALSE);
    return ok ? took.count() / kFormulas : 0;
}

} // namespace

int main() {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    InstallModelServices();
    InstallFormulaEngine();
    InstallWorkbookApi();
    InstallSheetViewFactory();
    SetViewDialogLauncher(nullptr);

    const std::vector<std::string> formulas = SheetFormulas();
    std::vector<double> api, model;
    for (int run = 0; run < kRuns; ++run) {
        api.push_back(EnterThroughApi(formulas));
        model.push_back(EnterThroughModel(formulas));
        if (api.back() == 0 || model.back() == 0) {
            std::printf("a formula was refused\n");
            return 1;
        }
    }
    const double viaApi = Median(api);
    const double viaModel = Median(model);
    std::printf("%d formulas (%d rows x %d columns), medians of %d sheets:\n", kFormulas, kRows,
                kFormulaColumns, kRuns);
    std::printf("SSSetFormulaRC:          %.3f us a formula\n", viaApi);
    std::printf("CSSSheet::SetCellFormula: %.3f us a formula\n", viaModel);
    std::printf("the API's own part:      %.3f us a formula\n", viaApi - viaModel);
    return 0;
}
