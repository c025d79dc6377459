//===- formula/worksheet_function.cpp - Descriptors and argument walks -----===//
//
// The descriptor base, the fixed and variable arity families and the two argument
// walks of the aggregates. The walks read cells straight from the sheet's rows: only
// existing cells are visited, so an area over a whole column costs what the column
// holds, and a missing cell can be told from a blank one.
//
//===----------------------------------------------------------------------===//
#include "formula/worksheet_function.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/cell_ranges.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <cassert>

namespace {

/// A walk step's verdict that the argument slot itself holds the ending error.
constexpr int32_t kEndsInArgument = -1;

/// The sheet `index` of a 3-D reference's workbook; null beyond its sheets.
const CSSSheet* SheetOfBook(const CSSBook* book, int index) {
    if (!book || index < 0 || index >= book->GetSheetCount())
        return nullptr;
    return book->GetSheet(index);
}

/// Calls `visit(sheet, area)` for each area of a reference argument (a cell, an area,
/// each area of a list, the area on each sheet of a 3-D reference), in order. Answers
/// the first nonzero verdict of `visit`, #REF! for a missing sheet, or 0.
template <class Visit>
int32_t ForEachArea(const FormulaValue& argument, Visit visit) {
    if (argument.GetTag() == kTagRef3D) {
        CSSBook* book = nullptr;
        CSSRange3D span;
        argument.GetRef3D(book, span);
        const CSSRange area(span.firstRow, span.firstCol, span.lastRow, span.lastCol);
        const int lowSheet = span.firstSheet <= span.lastSheet ? span.firstSheet : span.lastSheet;
        const int highSheet = span.firstSheet <= span.lastSheet ? span.lastSheet : span.firstSheet;
        for (int index = lowSheet; index <= highSheet; ++index) {
            const CSSSheet* sheet = SheetOfBook(book, index);
            if (!sheet)
                return kErrorRef;
            if (const int32_t verdict = visit(*sheet, area))
                return verdict;
        }
        return 0;
    }
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    argument.GetAreas(sheet, count, areas, buffer);
    if (!sheet)
        return kErrorRef;
    for (uint32_t i = 0; i < count; ++i) {
        if (const int32_t verdict = visit(*sheet, areas[i]))
            return verdict;
    }
    return 0;
}

/// The value of the cell a cell reference designates; null for a missing cell.
const CellValue* ReferencedCell(const CSSSheet& sheet, const FormulaValue& reference) {
    CSSRange cell;
    reference.GetRange(cell);
    const ValueCell* found = sheet.CellAt(cell.firstRow, cell.firstCol);
    return found ? &found->Value() : nullptr;
}

/// Ends a walk: the error goes where the walk said, then every slot is released so
/// that the leftmost error of all of them is the result.
void EndWithError(FormulaValue* first, uint32_t count, int32_t verdict) {
    if (verdict != kEndsInArgument)
        first->SetError(verdict);
    first->ReleaseArgs(count);
}

/// Releases every argument before the function writes its result.
void ReleaseAll(FormulaValue* first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        first[i].Release();
}

} // namespace

//===-- WorksheetFunction -----------------------------------------------------===//

WorksheetFunction::WorksheetFunction(UINT nameId, const char* englishName, bool variableArity,
                                     uint16_t number, uint8_t minArgs, uint8_t maxArgs)
    : m_nameId(nameId),
      m_englishName(englishName),
      m_flags(static_cast<uint16_t>(kFunctionNameFromStrings | (variableArity ? kFunctionVariableArity : 0))),
      m_number(number),
      m_minArgs(minArgs),
      m_maxArgs(maxArgs) {
    assert(englishName && minArgs <= maxArgs);
}

void WorksheetFunction::Evaluate(FormulaValue* first, uint32_t /*count*/) {
    Compute(first);
}

void WorksheetFunction::Compute(FormulaValue* /*first*/) {}

void WorksheetFunction::SetFixedArity(uint8_t arity) {
    m_minArgs = m_maxArgs = arity;
    m_argumentOffset = arity > 0 ? static_cast<uint8_t>(arity - 1) : 0;
    m_fixedCallArgs = arity;
}

FixedArityFunction::FixedArityFunction(UINT nameId, const char* englishName, uint16_t number, uint8_t arity)
    : WorksheetFunction(nameId, englishName, false, number, arity, arity) {
    assert(arity <= 4 && "fixed-arity functions take at most four arguments");
    SetFixedArity(arity);
}

VarArityFunction::VarArityFunction(UINT nameId, const char* englishName, uint16_t number, uint8_t minArgs,
                                   uint8_t maxArgs)
    : WorksheetFunction(nameId, englishName, true, number, minArgs, maxArgs) {}

//===-- The visiting aggregate ------------------------------------------------===//

AggregateFunction::AggregateFunction(UINT nameId, const char* englishName, uint16_t number, bool acceptErrors,
                                     bool acceptTexts)
    : WorksheetFunction(nameId, englishName, true, number, 1, kMaxAggregateArgs),
      m_acceptErrors(acceptErrors),
      m_acceptTexts(acceptTexts) {
    SetReferenceMask(kEveryArgumentByReference);
}

int32_t AggregateFunction::VisitReferencedCell(const CellValue& value) {
    if (value.IsError() && !m_acceptErrors)
        return value.GetErrorCode();
    VisitCell(value.Wide());
    return 0;
}

int32_t AggregateFunction::VisitArea(const CSSSheet& sheet, const CSSRange& area) {
    int32_t verdict = 0;
    ForEachCellInBlock(sheet, area, [&](int, int, const ValueCell& cell) {
        verdict = VisitReferencedCell(cell.Value());
        return verdict == 0;
    });
    return verdict;
}

int32_t AggregateFunction::VisitArgument(FormulaValue& argument) {
    switch (argument.GetTag()) {
    case kTagCellRef: {
        const CSSSheet* sheet = argument.GetSheet();
        if (!sheet)
            return kErrorRef;
        const CellValue* cell = ReferencedCell(*sheet, argument);
        return cell ? VisitReferencedCell(*cell) : 0;
    }
    case kTagAreaRef:
    case kTagAreaList:
    case kTagRef3D: {
        const int32_t verdict = ForEachArea(
            argument, [this](const CSSSheet& sheet, const CSSRange& area) { return VisitArea(sheet, area); });
        if (verdict == 0 && argument.GetTag() != kTagAreaRef)
            argument.Release(); // lists own memory; nothing more is read from them
        return verdict;
    }
    case kTagError:
        if (!m_acceptErrors)
            return kEndsInArgument;
        break;
    case kTagShortText:
    case kTagPooledText:
        if (!m_acceptTexts) {
            argument.SetError(kErrorValue);
            return kEndsInArgument;
        }
        break;
    default:
        break;
    }
    VisitValue(argument);
    return 0;
}

void AggregateFunction::Evaluate(FormulaValue* first, uint32_t count) {
    Begin();
    for (uint32_t i = 0; i < count; ++i) {
        if (const int32_t verdict = VisitArgument(first[i])) {
            EndWithError(first, count, verdict);
            return;
        }
    }
    ReleaseAll(first, count);
    Finish(*first);
}

//===-- The numeric aggregate -------------------------------------------------===//

NumericAggregateFunction::NumericAggregateFunction(UINT nameId, const char* englishName, uint16_t number,
                                                   uint8_t maxArgs, uint8_t referenceMask)
    : WorksheetFunction(nameId, englishName, true, number, 1, maxArgs) {
    SetReferenceMask(referenceMask);
}

int32_t NumericAggregateFunction::AccumulateArea(const CSSSheet& sheet, const CSSRange& area) {
    int32_t error = 0;
    ForEachCellInBlock(sheet, area, [&](int, int, const ValueCell& cell) {
        if (cell.Value().IsNumber()) {
            Accumulate(cell.Value().GetNumber());
        } else if (cell.Value().IsError()) {
            error = cell.Value().GetErrorCode();
            return false;
        }
        return true;
    });
    return error;
}

int32_t NumericAggregateFunction::AccumulateArgument(FormulaValue& argument) {
    switch (argument.GetTag()) {
    case kTagCellRef: {
        const CSSSheet* sheet = argument.GetSheet();
        if (!sheet)
            return kErrorRef;
        // A direct reference to a missing cell counts as 0; an area skips it.
        const CellValue* cell = ReferencedCell(*sheet, argument);
        if (!cell)
            Accumulate(0.0);
        else if (cell->IsNumber())
            Accumulate(cell->GetNumber());
        else if (cell->IsError())
            return cell->GetErrorCode();
        return 0;
    }
    case kTagAreaRef:
    case kTagAreaList:
    case kTagRef3D: {
        const int32_t verdict = ForEachArea(
            argument, [this](const CSSSheet& sheet, const CSSRange& area) { return AccumulateArea(sheet, area); });
        if (verdict == 0 && argument.GetTag() != kTagAreaRef)
            argument.Release();
        return verdict;
    }
    case kTagNumber:
        Accumulate(argument.GetNumber());
        return 0;
    case kTagLogical:
        Accumulate(argument.GetLogical() ? 1.0 : 0.0);
        return 0;
    case kTagError:
        return kEndsInArgument;
    default:
        // A text, a blank or a missing argument.
        argument.SetError(kErrorValue);
        return kEndsInArgument;
    }
}

void NumericAggregateFunction::Evaluate(FormulaValue* first, uint32_t count) {
    Begin();
    for (uint32_t i = 0; i < count; ++i) {
        if (const int32_t verdict = AccumulateArgument(first[i])) {
            EndWithError(first, count, verdict);
            return;
        }
    }
    ReleaseAll(first, count);
    Finish(*first);
}
