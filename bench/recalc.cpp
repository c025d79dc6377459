// Whole-book recalculation: a generated sheet with numbers in column A, a running
// total in column B (B1 = A1, then Bn = Bn-1 + An) and arithmetic of the row in eight
// more columns (C to J), about 147,000 formulas at 16384 rows. For 4096, 8192 and 16384
// rows it prints the time of a full recalculation (the chain built and every formula
// evaluated), the formulas per second, and the time of a recalculation after the first
// number changed; the cost should grow linearly with the rows.
//
// The 16384-row sheet is also written as a Gnumeric file and recalculated by
// Gnumeric's ssconvert in the same run (median of three runs each, converted once to
// Excel 95 so that the file holds values and only --recalc evaluates the formulas);
// both programs' totals at the last row are compared before the ratio is printed.
// Files go to /tmp/zt_bench_recalc (Z:\tmp\zt_bench_recalc under Wine).
#include "formula/formula_parser.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "bench/bench_services.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10; // A (numbers) to J
const char* const kRowFormulas[] = {
    "A{r}*2+B{r}", "C{r}-A{r}/2", "D{r}*3-C{r}",    "E{r}/4+A{r}",
    "F{r}-D{r}+1", "G{r}*2-E{r}", "H{r}+C{r}-B{r}", "I{r}/3+G{r}",
};
const char* const kUnixDir = "/tmp/zt_bench_recalc";
const char* const kWineDir = "Z:\\tmp\\zt_bench_recalc";

std::string Replace(std::string text, const std::string& row) {
    for (size_t at = text.find("{r}"); at != std::string::npos; at = text.find("{r}", at))
        text.replace(at, 3, row);
    return text;
}

/// The formula of (row, column) without "=", for columns B to J; row 0-based.
std::string FormulaAt(int row, int column) {
    const std::string r = std::to_string(row + 1);
    if (column == 1)
        return row == 0 ? "A1" : "B" + std::to_string(row) + "+A" + r;
    return Replace(kRowFormulas[column - 2], r);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
    double full = 0;
    double afterChange = 0;
    double lastTotal = 0;
};

bool MeasureZentab(int rows, Figures& figures) {
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    CSSSheet& sheet = *book->GetSheet(0);
    for (int r = 0; r < rows; ++r) {
        if (sheet.SetCellNumber(CellRef(static_cast<int16_t>(r), 0), r + 1) != 0)
            return false;
        for (int c = 1; c < kColumns; ++c)
            if (sheet.SetCellFormula(CellRef(static_cast<int16_t>(r), static_cast<int16_t>(c)),
                                     FormulaAt(r, c).c_str(), false) != 0)
                return false;
    }
    auto start = std::chrono::steady_clock::now();
    RecalcBook(*book, -1);
    figures.full = Seconds(start);
    sheet.SetCellNumber(CellRef(0, 0), 2);
    start = std::chrono::steady_clock::now();
    RecalcBook(*book, -1);
    figures.afterChange = Seconds(start);
    sheet.SetCellNumber(CellRef(0, 0), 1);
    RecalcBook(*book, -1);
    figures.lastTotal = sheet.GetCellAt(CellRef(static_cast<int16_t>(rows - 1), 1))->Value().GetNumber();
    book->Release(false);
    return true;
}

bool WriteGnumeric(int rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">\n"
           "<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex>\n"
           "<gnm:Sheets><gnm:Sheet><gnm:Name>Sheet1</gnm:Name>\n"
        << "<gnm:MaxCol>" << kColumns - 1 << "</gnm:MaxCol><gnm:MaxRow>" << rows - 1 << "</gnm:MaxRow>\n"
        << "<gnm:Cells>\n";
    for (int r = 0; r < rows; ++r) {
        out << "<gnm:Cell Row=\"" << r << "\" Col=\"0\" ValueType=\"40\">" << r + 1 << "</gnm:Cell>\n";
        for (int c = 1; c < kColumns; ++c)
            out << "<gnm:Cell Row=\"" << r << "\" Col=\"" << c << "\">=" << FormulaAt(r, c)
                << "</gnm:Cell>\n";
    }
    out << "</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>\n";
    return static_cast<bool>(out);
}

/// Runs the Gnumeric timings in a Unix shell (Wine starts it without waiting) and
/// waits for its result line: three plain and three --recalc times in milliseconds
/// and the last row's total as ssconvert computed it.
bool MeasureGnumeric(int rows, std::array<double, 3>& plain, std::array<double, 3>& recalc, double& total) {
    const std::string dir = kWineDir;
    DeleteFileA((dir + "\\result.txt").c_str());
    {
        std::ofstream script(dir + "\\gnumeric.sh", std::ios::binary);
        script << "cd " << kUnixDir << " || exit 1\n"
               << "ssconvert -T Gnumeric_Excel:excel_biff7 sheet.gnumeric sheet.xls >/dev/null 2>&1\n"
               << "t() { s=$(date +%s%N); ssconvert \"$@\" sheet.xls out.csv >/dev/null 2>&1; "
                  "e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }\n"
               << "p1=$(t); p2=$(t); p3=$(t); r1=$(t --recalc); r2=$(t --recalc); r3=$(t --recalc)\n"
               << "v=$(sed -n '" << rows << "p' out.csv | cut -d, -f2)\n"
               << "echo \"$p1 $p2 $p3 $r1 $r2 $r3 $v\" > result.tmp && mv result.tmp result.txt\n";
    }
    const std::string command = std::string("start.exe /unix /bin/sh ") + kUnixDir + "/gnumeric.sh";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The shell runs on after start.exe has returned: its result file says it is done.
    const auto start = std::chrono::steady_clock::now();
    while (GetFileAttributesA((dir + "\\result.txt").c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (Seconds(start) > 900)
            return false;
        Sleep(100);
    }
    std::ifstream result(dir + "\\result.txt");
    return static_cast<bool>(result >> plain[0] >> plain[1] >> plain[2] >> recalc[0] >> recalc[1] >>
                             recalc[2] >> total);
}

double Median(std::array<double, 3> values) {
    std::sort(values.begin(), values.end());
    return values[1];
}

} // namespace

int main() {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    InstallBenchServices();

    Figures last;
    int lastRows = 0;
    for (const int rows : {4096, 8192, 16384}) {
        Figures figures;
        if (!MeasureZentab(rows, figures)) {
            std::printf("could not build the %d-row sheet\n", rows);
            return 1;
        }
        const int formulas = rows * (kColumns - 1);
        std::printf("%5d rows, %6d formulas: full recalculation %.3f s (%.0f formulas per second), "
                    "after changing A1 %.3f s\n",
                    rows, formulas, figures.full, formulas / figures.full, figures.afterChange);
        last = figures;
        lastRows = rows;
    }

    CreateDirectoryA(kWineDir, nullptr);
    if (!WriteGnumeric(lastRows, std::string(kWineDir) + "\\sheet.gnumeric")) {
        std::printf("could not write the Gnumeric file\n");
        return 1;
    }
    std::array<double, 3> plain{};
    std::array<double, 3> recalc{};
    double gnumericTotal = 0;
    if (!MeasureGnumeric(lastRows, plain, recalc, gnumericTotal)) {
        std::printf("ssconvert gave no result (is Gnumeric installed?)\n");
        return 1;
    }
    const double gnumericSeconds = (Median(recalc) - Median(plain)) / 1000.0;
    std::printf("Gnumeric: ssconvert %.3f s, with --recalc %.3f s: recalculation %.3f s\n",
                Median(plain) / 1000.0, Median(recalc) / 1000.0, gnumericSeconds);
    if (std::fabs(gnumericTotal - last.lastTotal) > 1e-9 * std::fabs(last.lastTotal)) {
        std::printf("the totals differ: Zentab %.15g, Gnumeric %.15g; no ratio\n", last.lastTotal,
                    gnumericTotal);
        return 1;
    }
    std::printf("both give B%d = %.15g; Gnumeric's time over Zentab's: %.2f\n", lastRows, last.lastTotal,
                gnumericSeconds / last.full);
    return 0;
}
