//===- examples/samplehost/main.cpp - A host that drives zentab.dll -------===//
//
// The sample host: a Windows program that knows Zentab only as zentab.dll and its
// exported functions. It loads the DLL at run time and finds each function by name,
// as a host that must start without the control installed would. It makes a view,
// types a loan schedule into it the way a user would, lets the idle pass recalculate,
// prints the table as its number formats show it, changes the interest rate and
// prints the table again.
//
// The exit status is 0 when everything worked; otherwise the failing step and the
// DLL's message for its code are written to stderr and the status is 1.
//
//===----------------------------------------------------------------------===//

#include "zentab.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// A failed step of the host: what it was doing and why it failed.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// zentab.dll, loaded for the lifetime of the object. The header's declarations give
/// the types of the exports; the program never links against them.
class ZentabLibrary {
public:
    explicit ZentabLibrary(const char* path) : m_path(path), m_module(LoadLibraryA(path)) {
        if (!m_module)
            throw HostError("cannot load " + m_path + " (error " + std::to_string(GetLastError()) + ")");
    }
    ZentabLibrary(const ZentabLibrary&) = delete;
    ZentabLibrary& operator=(const ZentabLibrary&) = delete;
    ~ZentabLibrary() { FreeLibrary(m_module); }

    /// The export called `name`, as a pointer of the type the header declares for it.
    /// Throws HostError when the DLL does not export it.
    template <typename Function> Function Resolve(const char* name) const {
        FARPROC address = GetProcAddress(m_module, name);
        if (!address)
            throw HostError(m_path + " does not export " + name);
        return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
    }

private:
    std::string m_path;
    HMODULE m_module;
};

/// The exports this host uses, found by name in the loaded DLL.
struct ZentabApi {
    explicit ZentabApi(const ZentabLibrary& dll)
        : version(dll.Resolve<decltype(&SSVersion)>("SSVersion")),
          errorNumberToText(dll.Resolve<decltype(&SSErrorNumberToText)>("SSErrorNumberToText")),
          newView(dll.Resolve<decltype(&SSNewView)>("SSNewView")),
          deleteView(dll.Resolve<decltype(&SSDeleteView)>("SSDeleteView")),
          setEntryRC(dll.Resolve<decltype(&SSSetEntryRC)>("SSSetEntryRC")),
          getFormattedTextRC(dll.Resolve<decltype(&SSGetFormattedTextRC)>("SSGetFormattedTextRC")),
          getTypeRC(dll.Resolve<decltype(&SSGetTypeRC)>("SSGetTypeRC")),
          update(dll.Resolve<decltype(&SSUpdate)>("SSUpdate")) {}

    decltype(&SSVersion) version;
    decltype(&SSErrorNumberToText) errorNumberToText;
    decltype(&SSNewView) newView;
    decltype(&SSDeleteView) deleteView;
    decltype(&SSSetEntryRC) setEntryRC;
    decltype(&SSGetFormattedTextRC) getFormattedTextRC;
    decltype(&SSGetTypeRC) getTypeRC;
    decltype(&SSUpdate) update;
};

/// Throws HostError naming `step` and the DLL's own message when `code` is not 0.
void Check(const ZentabApi& api, int code, const std::string& step) {
    if (code == ZT_ERROR_NONE)
        return;
    char message[256] = {};
    if (api.errorNumberToText(code, message, sizeof message) != ZT_ERROR_NONE || message[0] == '\0')
        std::snprintf(message, sizeof message, "no message");
    throw HostError(step + ": code " + std::to_string(code) + " (" + message + ")");
}

/// A view made with no window of its own and destroyed with the object; it gets its
/// workbook, a new default one, at its first call.
class SheetView {
public:
    explicit SheetView(const ZentabApi& api) : m_api(api) { Check(api, api.newView(nullptr, &m_handle), "SSNewView"); }
    SheetView(const SheetView&) = delete;
    SheetView& operator=(const SheetView&) = delete;
    ~SheetView() { m_api.deleteView(m_handle, 0); }

    /// Types `text` into the cell at 1-based `row` and `column` as a user would: the
    /// entry parser decides what it is and which number format it implies.
    void Enter(int row, int column, const std::string& text) const {
        Check(m_api, m_api.setEntryRC(m_handle, row, column, text.c_str()),
              "entering \"" + text + "\" at row " + std::to_string(row) + ", column " + std::to_string(column));
    }

    /// The cell's value as its number format shows it.
    std::string FormattedText(int row, int column) const {
        char text[256] = {};
        Check(m_api, m_api.getFormattedTextRC(m_handle, row, column, text, sizeof text), "reading a cell");
        return text;
    }

    /// Whether the cell's value, or its formula's, is text.
    bool HoldsText(int row, int column) const {
        int type = 0;
        Check(m_api, m_api.getTypeRC(m_handle, row, column, &type), "reading a cell's type");
        return std::abs(type) == ZT_CELL_TEXT;
    }

private:
    const ZentabApi& m_api;
    HSS m_handle = 0;
};

//===-- The loan schedule --------------------------------------------------===//

// Where the inputs and the schedule sit on the sheet (1-based rows, columns A to E).
constexpr int kPrincipalRow = 2;
constexpr int kRateRow = 3;
constexpr int kMonthsRow = 4;
constexpr int kPaymentRow = 5;
constexpr int kHeadingRow = 7;
constexpr int kFirstMonthRow = 8;
constexpr int kMonths = 12;
constexpr int kLastMonthRow = kFirstMonthRow + kMonths - 1;
constexpr int kTotalRow = kLastMonthRow + 1;
constexpr int kInputColumns = 3; // a label, a value and a note
constexpr int kColumns = 5;

/// Gives a cell a currency format before a formula goes in: the formula keeps the
/// number format of the cell it replaces, as when a user types a sample amount first.
/// (A host with the cell format functions would set the format directly.)
void EnterAmountFormula(const SheetView& view, int row, int column, const std::string& formula) {
    view.Enter(row, column, "$0.00");
    view.Enter(row, column, formula);
}

/// One row of the schedule: what is owed at its start, the month's interest on it,
/// the part of the payment that repays principal (never more than is owed, so the
/// last month's payment clears the loan exactly), and what is owed after it.
void EnterMonth(const SheetView& view, int row) {
    const std::string r = std::to_string(row);
    const std::string previous = std::to_string(row - 1);
    const bool first = row == kFirstMonthRow;
    view.Enter(row, 1, first ? "1" : "=A" + previous + "+1");
    EnterAmountFormula(view, row, 2, first ? "=$B$2" : "=E" + previous);
    EnterAmountFormula(view, row, 3, "=B" + r + "*$B$3/12");
    EnterAmountFormula(view, row, 4, "=IF($B$5-C" + r + "<B" + r + ",$B$5-C" + r + ",B" + r + ")");
    EnterAmountFormula(view, row, 5, "=B" + r + "-D" + r);
}

/// Types the whole model: the inputs, the payment of an annuity loan computed from
/// them, a row per month and the totals. The engine recalculates the cells in the
/// order of their references, so the formulas may be typed in any order.
void EnterLoanSchedule(const SheetView& view) {
    view.Enter(kPrincipalRow, 1, "Principal");
    view.Enter(kPrincipalRow, 2, "$10,000.00");
    view.Enter(kRateRow, 1, "Annual rate");
    view.Enter(kRateRow, 2, "6.00%");
    view.Enter(kMonthsRow, 1, "Months");
    view.Enter(kMonthsRow, 2, std::to_string(kMonths));
    view.Enter(kPaymentRow, 1, "Payment");
    // The monthly payment P r / (1 - (1 + r)^-n) with the monthly rate r = rate / 12.
    EnterAmountFormula(view, kPaymentRow, 2, "=B2*B3/12/(1-(1+B3/12)^-B4)");
    view.Enter(kPaymentRow, 3, "=\"for \"&B4&\" months\"");

    static const char* const kHeadings[kColumns] = {"Month", "Owed", "Interest", "Repaid", "Still owed"};
    for (int column = 1; column <= kColumns; ++column)
        view.Enter(kHeadingRow, column, kHeadings[column - 1]);
    for (int row = kFirstMonthRow; row <= kLastMonthRow; ++row)
        EnterMonth(view, row);

    const std::string months = std::to_string(kFirstMonthRow) + ":";
    const std::string last = std::to_string(kLastMonthRow);
    view.Enter(kTotalRow, 1, "Total");
    EnterAmountFormula(view, kTotalRow, 3, "=SUM(C" + months + "C" + last + ")");
    EnterAmountFormula(view, kTotalRow, 4, "=SUM(D" + months + "D" + last + ")");
}

//===-- Printing -----------------------------------------------------------===//

/// A rectangle of cells read as the sheet shows them. The labels of the first column
/// read from the left; everything else is aligned right, so that headings stand over
/// the figures they name.
struct ShownCells {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<bool>> leftAligned;
};

/// The rows `top` to `bottom` of the first `columns` columns.
ShownCells ReadCells(const SheetView& view, int top, int bottom, int columns) {
    ShownCells cells;
    for (int row = top; row <= bottom; ++row) {
        std::vector<std::string> texts;
        std::vector<bool> left;
        for (int column = 1; column <= columns; ++column) {
            texts.push_back(view.FormattedText(row, column));
            left.push_back(column == 1 && view.HoldsText(row, column));
        }
        cells.texts.push_back(std::move(texts));
        cells.leftAligned.push_back(std::move(left));
    }
    return cells;
}

/// Prints the rows `top` to `bottom` of columns A onwards as a table, each column as
/// wide as its widest text, blanks at the ends of lines left off.
void PrintCells(const SheetView& view, int top, int bottom, int columns) {
    const ShownCells cells = ReadCells(view, top, bottom, columns);
    std::vector<size_t> widths(columns, 0);
    for (const auto& texts : cells.texts)
        for (int column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], texts[column].size());
    for (size_t row = 0; row < cells.texts.size(); ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            const std::string& text = cells.texts[row][column];
            const std::string pad(widths[column] - text.size(), ' ');
            line += "  " + (cells.leftAligned[row][column] ? text + pad : pad + text);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
}

/// Prints the loan's inputs and its schedule under a caption made of the inputs as
/// the sheet shows them.
void PrintSchedule(const SheetView& view) {
    std::printf("A loan of %s at %s a year:\n", view.FormattedText(kPrincipalRow, 2).c_str(),
                view.FormattedText(kRateRow, 2).c_str());
    PrintCells(view, kPrincipalRow, kPaymentRow, kInputColumns);
    std::printf("\n");
    PrintCells(view, kHeadingRow, kTotalRow, kColumns);
}

/// Loads the DLL at `dllPath`, enters the schedule, prints it, changes the rate and
/// prints it again. Throws HostError at the first step that fails.
int RunHost(const char* dllPath) {
    const ZentabLibrary dll(dllPath);
    const ZentabApi api(dll);
    const unsigned version = api.version();
    std::printf("zentab.dll version %u.%u, loaded at run time\n\n", version >> 8, version & 0xFF);

    const SheetView view(api);
    EnterLoanSchedule(view);
    // The entries only marked the workbook for recalculation; the idle pass, which a
    // host's message loop would run when it goes idle, does the work.
    api.update();
    PrintSchedule(view);

    // A new rate, typed as the first was: the cell keeps its two-decimal percent format.
    view.Enter(kRateRow, 2, "4.50%");
    api.update();
    std::printf("\n");
    PrintSchedule(view);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Beside the DLL, as a host ships, the plain name finds it in the program's folder.
    const char* dllPath = argc > 1 ? argv[1] : "zentab.dll";
    try {
        return RunHost(dllPath);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "samplehost: %s\n", e.what());
        return 1;
    }
}
