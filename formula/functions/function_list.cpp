//===- formula/functions/function_list.cpp - The function library's list ---===//
//
// Every built-in worksheet function, registered in one fixed order: by group, as
// the library is laid out (lookup and reference, calls of other libraries, date and
// time, financial, information, logical, math, statistical, text, sums, number
// conversion). The name list ends up in the reverse order, each descriptor being put
// at its head.
//
// Each entry gives the function's string id, English name, number, arity and what
// its own constructor adds (volatile, may return a reference, the reference mask).
// Functions whose body is not written yet are UnavailableFunction entries (see
// formula/functions/unavailable_function.h).
//
//===----------------------------------------------------------------------===//
#include "formula/functions/conversion_functions.h"
#include "formula/functions/core_functions.h"
#include "formula/functions/date_functions.h"
#include "formula/functions/financial_functions.h"
#include "formula/functions/information_functions.h"
#include "formula/functions/logical_functions.h"
#include "formula/functions/lookup_functions.h"
#include "formula/functions/math_functions.h"
#include "formula/functions/statistical_functions.h"
#include "formula/functions/sums_functions.h"
#include "formula/functions/text_functions.h"
#include "formula/functions/unavailable_function.h"
#include "formula/worksheet_function.h"

#include <memory>

namespace {

constexpr uint16_t kVolatile = kFunctionVolatile;
constexpr uint16_t kReferenceResult = kFunctionReferenceResult;
constexpr uint16_t kReferenceQuery = kFunctionReferenceQuery;

/// Registers into one table and remembers whether every entry was taken.
class LibraryList {
public:
    explicit LibraryList(FunctionTable& table) : m_table(table) {}

    void Add(std::unique_ptr<WorksheetFunction> function) { m_complete &= m_table.Register(std::move(function)); }

    void Fixed(UINT id, const char* name, uint16_t number, uint8_t arity, FunctionTraits traits = {}) {
        Add(std::make_unique<UnavailableFunction<FixedArityFunction>>(traits, id, name, number, arity));
    }
    void Var(UINT id, const char* name, uint16_t number, uint8_t minArgs, uint8_t maxArgs,
             FunctionTraits traits = {}) {
        Add(std::make_unique<UnavailableFunction<VarArityFunction>>(traits, id, name, number, minArgs, maxArgs));
    }
    bool Complete() const { return m_complete; }

private:
    FunctionTable& m_table;
    bool m_complete = true;
};

void AddLookupFunctions(LibraryList& list) {
    list.Add(MakeAddressFunction());
    list.Add(MakeChooseFunction());
    list.Add(MakeColumnFunction());
    list.Add(MakeColumnsFunction());
    list.Add(MakeHLookupFunction());
    list.Add(MakeIndexFunction());
    list.Add(MakeIndirectFunction());
    list.Add(MakeLookupFunction());
    list.Add(MakeMatchFunction());
    list.Add(MakeOffsetFunction());
    list.Add(MakeRowFunction());
    list.Add(MakeRowsFunction());
    list.Add(MakeVLookupFunction());
}

void AddLibraryCallFunctions(LibraryList& list) {
    list.Var(12222, "CALL", 150, 1, 50, {kVolatile});
    list.Var(12421, "REGISTER.ID", 267, 2, 50);
}

void AddDateFunctions(LibraryList& list) {
    // WEEKDAY comes with its optional return type from other programs; older
    // formulas of this system called it with one argument by the fixed-call token.
    for (std::unique_ptr<WorksheetFunction>& function : MakeDateFunctions())
        list.Add(std::move(function));
}

void AddFinancialFunctions(LibraryList& list) {
    for (std::unique_ptr<WorksheetFunction>& function : MakeFinancialFunctions())
        list.Add(std::move(function));
}

void AddInformationFunctions(LibraryList& list) {
    for (std::unique_ptr<WorksheetFunction>& function : MakeInformationFunctions())
        list.Add(std::move(function));
}

void AddLogicalFunctions(LibraryList& list) {
    list.Add(MakeTrueFunction());
    list.Add(MakeFalseFunction());
    list.Add(MakeNotFunction());
    list.Add(MakeAndFunction());
    list.Add(MakeOrFunction());
    list.Add(MakeIfFunction());
}

void AddMathFunctions(LibraryList& list) {
    for (auto& function : MakeMathFunctions())
        list.Add(std::move(function));
}

void AddStatisticalFunctions(LibraryList& list) {
    list.Add(MakeAverageFunction());
    list.Add(MakeCountFunction());
    list.Add(MakeCountaFunction());
    list.Add(MakeMaxFunction());
    list.Add(MakeMinFunction());
    list.Add(MakeProductFunction());
    list.Add(MakeSumSquaresFunction());
    list.Add(MakeStdevFunction());
    list.Add(MakeStdevpFunction());
    list.Add(MakeVarFunction());
    list.Add(MakeVarpFunction());
}

void AddTextFunctions(LibraryList& list) {
    list.Add(MakeTextFunction(214));
    list.Add(MakeTextFunction(111));
    list.Add(MakeTextFunction(162));
    list.Add(MakeTextFunction(121));
    list.Add(MakeTextFunction(336));
    list.Add(MakeTextFunction(215));
    list.Add(MakeTextFunction(117));
    list.Add(MakeTextFunction(124));
    list.Add(MakeTextFunction(205));
    list.Add(MakeTextFunction(115));
    list.Add(MakeTextFunction(208));
    list.Add(MakeTextFunction(32));
    list.Add(MakeTextFunction(211));
    list.Add(MakeTextFunction(112));
    list.Add(MakeTextFunction(31));
    list.Add(MakeTextFunction(210));
    list.Add(MakeTextFunction(114));
    list.Add(MakeTextFunction(119));
    list.Add(MakeTextFunction(207));
    list.Add(MakeTextFunction(30));
    list.Add(MakeTextFunction(116));
    list.Add(MakeTextFunction(209));
    list.Add(MakeTextFunction(82));
    list.Add(MakeTextFunction(206));
    list.Add(MakeTextFunction(120));
    list.Add(MakeTextFunction(130));
    list.Add(MakeTextFunction(118));
    list.Add(MakeTextFunction(113));
}

void AddSumFunctions(LibraryList& list) {
    list.Add(MakeSumFunction());
    list.Add(MakeSumIfFunction());
    list.Add(MakeCountIfFunction());
}

void AddConversionFunctions(LibraryList& list) {
    list.Add(MakeConversionFunction(48));
    list.Add(MakeConversionFunction(14));
    list.Add(MakeConversionFunction(13));
    list.Add(MakeConversionFunction(204));
    list.Add(MakeConversionFunction(33));
}

} // namespace

bool RegisterBuiltinFunctions(FunctionTable& table) {
    LibraryList list(table);
    AddLookupFunctions(list);
    AddLibraryCallFunctions(list);
    AddDateFunctions(list);
    AddFinancialFunctions(list);
    AddInformationFunctions(list);
    AddLogicalFunctions(list);
    AddMathFunctions(list);
    AddStatisticalFunctions(list);
    AddTextFunctions(list);
    AddSumFunctions(list);
    AddConversionFunctions(list);
    return list.Complete();
}
