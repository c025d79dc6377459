// Whole-book recalculation: a generated sheet with numbers in column A, a running
// total in column B (B1 = A1, then Bn = Bn-1 + An) and arithmetic of the row in eight
// more columns (C to J), about 147,000 formulas at 16384 rows. For 4096, 8192 and 16384
// rows it prints the time of a full recalculation (the first one after the book was
// entered: every formula evaluated; median of three books), the formulas per second,
// the same with the chain built again (marked dirty; median of ten), the time of a
// recalculation after the first number changed (median of ten changes), which nearly
// every formula depends on through the running total, and after the last number
// changed (median of ten changes), which only the last row's formulas depend on. The
// sheet is entered row by row, so each formula joins the end of the chain as it is
// entered and the first recalculation builds no chain; the second figure is what a book
// whose chain must be built (a pasted or sorted one) costs. All but the last should
// grow linearly with the rows, the last not at all: a recalculation calculates what
// depends on the cells written, whatever the size of the book.
//
// Then the 16384-row sheet, the same for both peers, is measured beside them in the same
// run (Zentab builds nine books of it rather than three, as the entry of a book varies
// more than its recalculation), and each ratio is printed only when the peer's last row
// (the running total and the row's arithmetic, B to J) agrees with Zentab's:
// - HyperFormula, in its own process: building the sheet from the same cells (every
//   formula parsed and evaluated) beside Zentab's entry of the cells and its full
//   recalculation, and setCellContents of A1 with the recalculation it triggers beside
//   Zentab's recalculation after changing A1. Medians of several runs.
// - Gnumeric: ssconvert of the sheet saved as Excel 95 (which stores the values) with
//   --recalc against without, in pairs; the median difference is its recalculation,
//   beside Zentab's full recalculation (which builds the chain as well; Gnumeric has its
//   dependencies from loading). Both runs write only a one-row sheet of totals and run on
//   an idle core. Loading costs Gnumeric several times what recalculating does, and a
//   run's time varies by a tenth or more on a busy machine, so pairs are added until the
//   median difference is at least ten times its spread, or the time set aside for it has
//   run out (then no ratio). A wider sheet would not need fewer pairs: the loading and
//   its noise grow with the formulas as the recalculation does, and each pair takes longer.
//
// Every figure is a median with its spread: the standard error of the median, estimated
// from the median absolute deviation as 1.4826 * 1.2533 * MAD / sqrt(runs), robust against
// the odd run that a busy machine slows down. A ratio is printed only when both of its
// figures are at least ten times their spreads.
//
// This program is a Windows program run by Wine; the peers are Unix programs. It starts
// them itself, through start.exe /unix, so that whatever runs the bench programs gets the
// peers' figures too and every ratio comes from the run that measured Zentab. What runs on
// the Unix side is bench/recalc_peers.sh of the source tree (looked for in the folders
// above the executable's, as a build folder sits in the tree): it installs HyperFormula
// with npm outside the tree and runs recalc_hyperformula.js (Node) or recalc_gnumeric.py
// (Python, which times ssconvert's CPU time). They print lines of figures and the last
// row's values to a file that this program reads.
// Files go to a folder of the run's own, /tmp/zt_bench_recalc.<n> (Z:\tmp\... under Wine),
// removed at the end.
#include "formula/formula_parser.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "bench/bench_services.h"
#include "bench/unix_side.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10; // A (numbers) to J
const char* const kRowFormulas[] = {
    "A{r}*2+B{r}", "C{r}-A{r}/2", "D{r}*3-C{r}",    "E{r}/4+A{r}",
    "F{r}-D{r}+1", "G{r}*2-E{r}", "H{r}+C{r}-B{r}", "I{r}/3+G{r}",
};
const char* const kRunFolderStem = "Z:\\tmp\\zt_bench_recalc."; // and a number: a folder for each run

constexpr int kBuildRuns = 3;   // books built and fully recalculated, for each size
constexpr int kChangeRuns = 10; // changes of A1 (even: A1 ends on 1, as the sheet was built)
constexpr int kPeerRows = 16384;           // the size measured beside the peers
constexpr int kPeerBuildRuns = 9;          // Zentab's books of that size
constexpr int kHyperFormulaBuildRuns = 11; // HyperFormula's builds of the sheet
constexpr int kFirstPairs = 10;            // Gnumeric's pairs of runs before the spread is judged
constexpr int kMorePairs = 6;              // and the pairs added each time it is too wide
constexpr double kGnumericBudgetSeconds = 120;
constexpr double kNoiseFactor = 10;        // a figure must be this many times its spread
constexpr double kTotalsTolerance = 1e-14; // relative: a few units in the last place of a peer's text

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

//===-- Medians and their spreads --------------------------------------------===//

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The median of repeated measures and the standard error of that median.
struct Measure {
    double median = 0;
    double spread = 0;
    size_t runs = 0;

    static Measure Of(const std::vector<double>& values) {
        Measure measure;
        measure.runs = values.size();
        if (values.empty())
            return measure;
        measure.median = MedianOf(values);
        std::vector<double> deviations;
        for (const double value : values)
            deviations.push_back(std::fabs(value - measure.median));
        measure.spread = 1.4826 * 1.2533 * MedianOf(deviations) / std::sqrt(double(values.size()));
        return measure;
    }
    bool IsSteady() const { return runs > 0 && std::fabs(median) >= kNoiseFactor * spread; }
};

/// "13.125 ms +- 0.021 (10 runs)".
std::string Describe(const Measure& measure, const char* runs = "runs") {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f ms +- %.3f (%zu %s)", measure.median * 1000, measure.spread * 1000,
                  measure.runs, runs);
    return text;
}

/// Prints "<what>: <ratio>" when both figures are steady, or why there is no ratio.
void PrintRatio(const char* what, const Measure& peer, const Measure& zentab) {
    if (!peer.IsSteady() || !zentab.IsSteady()) {
        std::printf("  %s: no ratio, a spread is more than a tenth of its figure\n", what);
        return;
    }
    std::printf("  %s: %.2f\n", what, peer.median / zentab.median);
}

//===-- Zentab ----------------------------------------------------------------===//

struct ZentabFigures {
    std::vector<double> entry;       // the cells entered, for each book
    std::vector<double> full;        // the first recalculation of each book
    std::vector<double> rebuilt;     // recalculations of the last book with the chain built
    std::vector<double> afterChange; // each change of A1 in the last book
    std::vector<double> afterLastRow; // each change of the last row's number
    std::vector<double> lastRow;     // B to J of the last row, A1 = 1
};

bool BuildAndMeasure(int rows, ZentabFigures& figures, bool measureChanges) {
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    CSSSheet& sheet = *book->GetSheet(0);
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rows; ++r) {
        if (sheet.SetCellNumber(CellRef(static_cast<int16_t>(r), 0), r + 1) != 0) {
            book->Release(false);
            return false;
        }
        for (int c = 1; c < kColumns; ++c)
            if (sheet.SetCellFormula(CellRef(static_cast<int16_t>(r), static_cast<int16_t>(c)),
                                     FormulaAt(r, c).c_str(), false) != 0) {
                book->Release(false);
                return false;
            }
    }
    figures.entry.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    RecalcBook(*book, -1);
    figures.full.push_back(Seconds(start));
    if (measureChanges) {
        for (int run = 0; run < kChangeRuns; ++run) {
            book->AddFlags(kBookChainDirty | kBookRecalcPending);
            start = std::chrono::steady_clock::now();
            RecalcBook(*book, -1);
            figures.rebuilt.push_back(Seconds(start));
        }
        for (int run = 0; run < kChangeRuns; ++run) {
            sheet.SetCellNumber(CellRef(0, 0), run % 2 == 0 ? 2 : 1);
            start = std::chrono::steady_clock::now();
            RecalcBook(*book, -1);
            figures.afterChange.push_back(Seconds(start));
        }
        const CellRef lastNumber(static_cast<int16_t>(rows - 1), 0);
        for (int run = 0; run < kChangeRuns; ++run) {
            sheet.SetCellNumber(lastNumber, run % 2 == 0 ? 1 : rows); // ends on its own number
            start = std::chrono::steady_clock::now();
            RecalcBook(*book, -1);
            figures.afterLastRow.push_back(Seconds(start));
        }
        figures.lastRow.clear();
        for (int c = 1; c < kColumns; ++c)
            figures.lastRow.push_back(
                sheet.GetCellAt(CellRef(static_cast<int16_t>(rows - 1), static_cast<int16_t>(c)))
                    ->Value()
                    .GetNumber());
    }
    book->Release(false);
    return true;
}

bool MeasureZentab(int rows, ZentabFigures& figures) {
    // The entry of a book varies more from book to book than its recalculation does, and
    // the peers' size has its entry compared too.
    const int books = rows == kPeerRows ? kPeerBuildRuns : kBuildRuns;
    for (int run = 0; run < books; ++run)
        if (!BuildAndMeasure(rows, figures, run == books - 1))
            return false;
    return true;
}

//===-- The sheet as the peers read it ----------------------------------------===//

/// The sheet in Gnumeric's own format, followed by a sheet "Totals" whose one row refers
/// to the sheet's last row (B to the last column), the only sheet ssconvert is asked to
/// write: writing 147,000 values as text took a third or more of each run and added noise
/// of its own to both runs of a pair, hiding the recalculation that their difference
/// measures. The nine references are recalculated too, 0.006 % more formulas.
bool WriteGnumeric(int rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">\n"
           "<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName>"
           "<gnm:SheetName>Totals</gnm:SheetName></gnm:SheetNameIndex>\n"
           "<gnm:Sheets><gnm:Sheet><gnm:Name>Sheet1</gnm:Name>\n"
        << "<gnm:MaxCol>" << kColumns - 1 << "</gnm:MaxCol><gnm:MaxRow>" << rows - 1 << "</gnm:MaxRow>\n"
        << "<gnm:Cells>\n";
    for (int r = 0; r < rows; ++r) {
        out << "<gnm:Cell Row=\"" << r << "\" Col=\"0\" ValueType=\"40\">" << r + 1 << "</gnm:Cell>\n";
        for (int c = 1; c < kColumns; ++c)
            out << "<gnm:Cell Row=\"" << r << "\" Col=\"" << c << "\">=" << FormulaAt(r, c)
                << "</gnm:Cell>\n";
    }
    out << "</gnm:Cells></gnm:Sheet>\n<gnm:Sheet><gnm:Name>Totals</gnm:Name>\n"
        << "<gnm:MaxCol>" << kColumns - 2 << "</gnm:MaxCol><gnm:MaxRow>0</gnm:MaxRow>\n<gnm:Cells>\n";
    for (int c = 1; c < kColumns; ++c)
        out << "<gnm:Cell Row=\"0\" Col=\"" << c - 1 << "\">=Sheet1!" << static_cast<char>('A' + c) << rows
            << "</gnm:Cell>\n";
    out << "</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>\n";
    return static_cast<bool>(out);
}

/// One row a line, cells separated by tabs, formulas with their "=": what
/// recalc_hyperformula.js builds its sheet from.
bool WriteTabText(int rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int r = 0; r < rows; ++r) {
        out << r + 1;
        for (int c = 1; c < kColumns; ++c)
            out << "\t=" << FormulaAt(r, c);
        out << '\n';
    }
    return static_cast<bool>(out);
}

/// Whether `peer`'s last row (its words, B on) agrees with Zentab's; prints the first
/// cell that differs.
bool SameLastRow(const char* peerName, const std::vector<std::string>& peer,
                 const std::vector<double>& zentab, int rows) {
    if (peer.size() != zentab.size()) {
        std::printf("  %s gave %zu values for the last row, Zentab %zu: no ratio\n", peerName, peer.size(),
                    zentab.size());
        return false;
    }
    for (size_t c = 0; c < zentab.size(); ++c) {
        char* end = nullptr;
        const double value = std::strtod(peer[c].c_str(), &end);
        if (end == peer[c].c_str() || *end != '\0' ||
            std::fabs(value - zentab[c]) > kTotalsTolerance * std::fabs(zentab[c])) {
            std::printf("  the totals differ at %c%d: Zentab %.17g, %s %s: no ratio\n",
                        static_cast<char>('B' + c), rows, zentab[c], peerName, peer[c].c_str());
            return false;
        }
    }
    std::printf("  %s's last row agrees with Zentab's (B%d = %.15g)\n", peerName, rows, zentab[0]);
    return true;
}

struct Comparison {
    int rows = 0;
    UnixSide unixSide;
    Measure entryAndFull; // Zentab's entry of the cells with its full recalculation
    Measure full;
    Measure afterChange;
    std::vector<double> lastRow;
};

bool CompareWithHyperFormula(const Comparison& zentab) {
    if (!WriteTabText(zentab.rows, zentab.unixSide.File("sheet.txt"))) {
        std::printf("could not write the sheet for HyperFormula\n");
        return false;
    }
    std::string output;
    const std::string arguments = "hyperformula '" + zentab.unixSide.UnixFile("sheet.txt") + "' " +
                                  std::to_string(kHyperFormulaBuildRuns) + " " + std::to_string(kChangeRuns);
    if (!RunOnUnixSide(zentab.unixSide, arguments, "hyperformula", output))
        return false;
    auto lines = ParseLines(output);
    const Measure build = Measure::Of(Numbers(lines["build"]));
    const Measure change = Measure::Of(Numbers(lines["change"]));
    const std::string version = lines["version"].empty() ? "?" : lines["version"][0];
    std::printf("HyperFormula %s: build and evaluate %s, after changing A1 %s\n", version.c_str(),
                Describe(build).c_str(), Describe(change).c_str());
    if (build.runs == 0 || change.runs == 0) {
        std::printf("  HyperFormula gave no times:\n%s", output.c_str());
        return false;
    }
    if (!SameLastRow("HyperFormula", lines["row"], zentab.lastRow, zentab.rows))
        return false;
    PrintRatio("HyperFormula's build and evaluation over Zentab's entry and full recalculation", build,
               zentab.entryAndFull);
    PrintRatio("HyperFormula's recalculation after changing A1 over Zentab's", change, zentab.afterChange);
    return true;
}

/// Gnumeric's runs so far: CPU seconds of each pair's runs, and the last row it computed.
struct GnumericRuns {
    std::vector<double> plain;
    std::vector<double> recalc;
    std::vector<double> differences;
    std::vector<std::string> lastRow;
};

bool AddGnumericPairs(const Comparison& zentab, int pairs, GnumericRuns& runs) {
    std::string output;
    const std::string arguments = "gnumeric '" + zentab.unixSide.unixDir + "' " + std::to_string(pairs);
    if (!RunOnUnixSide(zentab.unixSide, arguments, "gnumeric", output)) {
        std::printf("(is Gnumeric's ssconvert installed?)\n");
        return false;
    }
    auto lines = ParseLines(output);
    const std::vector<double> times = Numbers(lines["pair"]); // plain, --recalc, plain, ...
    if (times.size() != 2 * size_t(pairs)) {
        std::printf("ssconvert gave no times:\n%s", output.c_str());
        return false;
    }
    for (size_t at = 0; at < times.size(); at += 2) {
        runs.plain.push_back(times[at]);
        runs.recalc.push_back(times[at + 1]);
        runs.differences.push_back(times[at + 1] - times[at]);
    }
    runs.lastRow = lines["row"];
    return true;
}

bool CompareWithGnumeric(const Comparison& zentab) {
    if (!WriteGnumeric(zentab.rows, zentab.unixSide.File("sheet.gnumeric"))) {
        std::printf("could not write the Gnumeric file\n");
        return false;
    }
    GnumericRuns runs;
    Measure difference;
    const auto start = std::chrono::steady_clock::now();
    for (int pairs = kFirstPairs; !difference.IsSteady() && Seconds(start) < kGnumericBudgetSeconds;
         pairs = kMorePairs) {
        if (!AddGnumericPairs(zentab, pairs, runs))
            return false;
        difference = Measure::Of(runs.differences);
    }
    std::printf("Gnumeric, ssconvert's CPU time: without --recalc %s, with --recalc %s; recalculation %s, "
                "one pair's spread %.3f ms\n",
                Describe(Measure::Of(runs.plain)).c_str(), Describe(Measure::Of(runs.recalc)).c_str(),
                Describe(difference, "pairs").c_str(),
                difference.spread * std::sqrt(double(difference.runs)) * 1000);
    if (!SameLastRow("Gnumeric", runs.lastRow, zentab.lastRow, zentab.rows))
        return false;
    if (!difference.IsSteady())
        std::printf("  (the %.0f s set aside for the pairs ran out first)\n", kGnumericBudgetSeconds);
    PrintRatio("Gnumeric's recalculation over Zentab's full recalculation", difference, zentab.full);
    return true;
}

} // namespace

int main() {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    InstallBenchServices();

    Comparison zentab;
    for (const int rows : {4096, 8192, kPeerRows}) {
        ZentabFigures figures;
        if (!MeasureZentab(rows, figures)) {
            std::printf("could not build the %d-row sheet\n", rows);
            return 1;
        }
        const Measure full = Measure::Of(figures.full);
        const Measure rebuilt = Measure::Of(figures.rebuilt);
        const Measure afterChange = Measure::Of(figures.afterChange);
        const Measure afterLastRow = Measure::Of(figures.afterLastRow);
        const int formulas = rows * (kColumns - 1);
        std::printf("%5d rows, %6d formulas: full recalculation %.4f s (%.0f formulas per second), "
                    "with the chain built %.4f s, after changing A1 %.4f s, after changing A%d %.1f us\n",
                    rows, formulas, full.median, formulas / full.median, rebuilt.median, afterChange.median,
                    rows, afterLastRow.median * 1e6);
        std::vector<double> entryAndFull;
        for (size_t run = 0; run < figures.full.size(); ++run)
            entryAndFull.push_back(figures.entry[run] + figures.full[run]);
        zentab.rows = rows;
        zentab.entryAndFull = Measure::Of(entryAndFull);
        zentab.full = full;
        zentab.afterChange = afterChange;
        zentab.lastRow = figures.lastRow;
    }
    std::printf("Beside peers, %d rows: medians, each with the standard error of the median\n", zentab.rows);
    std::printf("Zentab: entry and full recalculation %s, full recalculation %s, after changing A1 %s\n",
                Describe(zentab.entryAndFull).c_str(), Describe(zentab.full).c_str(),
                Describe(zentab.afterChange).c_str());

    zentab.unixSide.script = FindBenchScript("recalc_peers.sh");
    if (zentab.unixSide.script.empty()) {
        std::printf("bench/recalc_peers.sh not found above the executable's folder (or not under Wine)\n");
        return 1;
    }
    if (!MakeRunFolder(zentab.unixSide, kRunFolderStem)) {
        std::printf("could not make a folder %s<n> for the peers' files\n", kRunFolderStem);
        return 1;
    }
    const bool hyperFormulaAgrees = CompareWithHyperFormula(zentab);
    const bool gnumericAgrees = CompareWithGnumeric(zentab);
    RemoveRunFolder(zentab.unixSide);
    return hyperFormulaAgrees && gnumericAgrees ? 0 : 1;
}
