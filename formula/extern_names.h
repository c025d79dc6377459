//===- formula/extern_names.h - Values of external names ---------*- C++ -*-===//
//
// An external-name token names a name of another workbook through a link of the
// formula's external-link table. While that workbook is open the name is one of its
// defined names and is evaluated there; while it is not, the definition a file stored
// with the name stands in for it.
//
// Evaluating a name runs the interpreter again, inside the evaluation that met the
// token. A stored definition can name itself, directly or through other external
// names, and nothing marks an external name busy the way a defined name is marked:
// so nested external names are capped, and the one too deep answers #NAME?.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSBook;
class CSSName;
class CSSObTable;
class CSSSheet;
class CompiledFormula;
class FormulaValue;

/// The most external-name evaluations that may be nested in one another.
constexpr int kMaxExternNameDepth = 100;

/// The value of external name `nameIndex` of link `linkIndex` (both 1-based, as the
/// token gives them) of `linkTable`, left in the slot above the value stack's top,
/// which is returned. The links are resolved first when they are marked dirty.
/// #REF! for a link index that names no link, #NAME? for a name index that names no
/// name of the link and for an evaluation nested more than kMaxExternNameDepth deep;
/// a name of an open book is evaluated in that book (its link's sheet current), an
/// unresolved one by its stored definition in the current book, else #REF!.
FormulaValue* EvaluateExternName(CSSObTable& linkTable, int linkIndex, int nameIndex);

/// How external names reach the interpreter: its contexts, EvaluateName,
/// EvaluateFormula and PushError.
struct ExternNameEvaluator {
    /// EvaluateName of `name`, a defined name of `book`, in a new evaluation context
    /// for `book`, `sheet` and the book's external-link table at the cell position of
    /// the innermost context, which is left again; the result slot.
    FormulaValue* (*evaluateName)(CSSName& name, CSSBook& book, CSSSheet* sheet);
    /// EvaluateFormula of `definition` in a new context for the innermost context's
    /// book, no sheet, `linkTable` and the innermost context's cell position, which is
    /// left again; the result slot.
    FormulaValue* (*evaluateDefinition)(const CompiledFormula& definition, CSSObTable& linkTable);
    /// PushError: the slot above the top set to error `code`, and returned.
    FormulaValue* (*pushError)(int32_t code);
};

/// Installs the evaluator (null: the one the engine starts with). It must live until
/// replaced.
void SetExternNameEvaluator(const ExternNameEvaluator* evaluator) noexcept;
/// The evaluator the engine starts with (formula/extern_name_evaluation.cpp): the
/// interpreter's contexts, EvaluateName and EvaluateFormula.
const ExternNameEvaluator& DefaultExternNameEvaluator() noexcept;
