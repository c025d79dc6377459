//===- model/name_references.cpp - Where formulas name defined names -------===//
//
// The reader steps token by token with the operand sizes of the compiled-formula
// layer, checking every size against the bytes that are there, so that a damaged
// formula is reported instead of read past its end. The book-wide walks visit the
// formulas in a fixed order: the cells of every sheet, the sheets' drawing objects,
// the names' definitions, the validation rules.
//
// Rewriting happens only after a formula was read through once without a failure,
// so that a formula is either renumbered whole or left as it was.
//
//===----------------------------------------------------------------------===//
#include "model/name_references.h"

#include "values/compiled_formula.h"
#include "foundation/installed_service.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/rows.h"
#include "model/sheet.h"

namespace {

/// Operand offset of the name index in a ptgNameX token.
constexpr size_t kNameXIndexOffset = 10;

/// Codes that a stored formula may hold (reference-class forms); 0x00, 0x18 and the
/// unused codes are no tokens.
bool IsKnownToken(uint8_t mapped) {
    return (mapped >= ptgExp && mapped <= ptgStr) || (mapped >= ptgAttr && mapped <= ptgMemNoMemN) ||
           (mapped >= ptgNameX && mapped <= ptgAreaErr3d);
}

/// The name index stored at `offset` of a formula's tokens.
int NameIndexAt(const uint8_t* tokens, size_t offset) {
    return ReadLE16(tokens + offset);
}

constinit InstalledService<NameIndexServices> g_nameServices("the name index walks of the formula engine");

/// Calls `visit` with every own-name index of `formula`. False, before any call,
/// when the tokens cannot be read.
template <typename Visit>
bool ForEachOwnNameIndex(CSSBook& book, CSSSheet* sheet, const CompiledFormula& formula, Visit visit) {
    if (const NameIndexServices& services = g_nameServices.Get(); services.forEachOwnName) {
        auto each = [](void* context, size_t offset) { (*static_cast<Visit*>(context))(offset); };
        return services.forEachOwnName(book, sheet, formula, each, &visit);
    }
    if (!NameIndexesReadable(formula.Tokens(), formula.Length()))
        return false;
    OwnNameIndexReader reader(formula);
    for (size_t offset = 0; reader.Next(offset);)
        visit(offset);
    return true;
}

/// Rewrites every own-name index of `formula` through `renumber` (old 1-based
/// index to new). False, with nothing changed, when the tokens cannot be read.
template <typename Renumber>
bool RenumberNameIndexes(CSSBook& book, CSSSheet* sheet, CompiledFormula& formula, Renumber renumber) {
    uint8_t* tokens = formula.Tokens();
    return ForEachOwnNameIndex(book, sheet, formula, [&](size_t offset) {
        WriteLE16(tokens + offset, static_cast<uint16_t>(renumber(NameIndexAt(tokens, offset))));
    });
}

/// Calls `visit` (formula, 1-based index of the name it defines or 0, the sheet that
/// holds it or null) for every formula of the book until `visit` returns false;
/// returns false when it did.
template <typename Visit>
bool ForEachBookFormula(CSSBook& book, Visit visit) {
    for (int i = 0; i < book.GetSheetCount(); ++i) {
        CSSSheet* sheet = book.GetSheet(i);
        if (!sheet)
            continue;
        RangeCellIter cells(*sheet);
        for (int more = cells.First(); more; more = cells.NextInRow())
            if (cells.cell->IsFormula() && !visit(static_cast<FormulaCell*>(cells.cell)->Formula(), 0, sheet))
                return false;
        for (GraphicObject* object = sheet->Objects().GetHead(); object; object = object->GetNext())
            if (CompiledFormula** formula = object->GetFormula(); formula && *formula)
                if (!visit(**formula, 0, sheet))
                    return false;
    }
    CSSObTable& names = book.Names();
    for (int i = 0; i < names.GetSize(); ++i)
        if (PooledRecord* name = names.RecordAt(i))
            if (CompiledFormula* formula = NameFormula(*name))
                if (!visit(*formula, i + 1, nullptr))
                    return false;
    CSSObTable& rules = book.ValidationRules();
    for (int i = 0; i < rules.GetSize(); ++i)
        if (auto* rule = static_cast<ValidationRule*>(rules.RecordAt(i)))
            if (CompiledFormula* formula = rule->Formula())
                if (!visit(*formula, 0, nullptr))
                    return false;
    return true;
}

} // namespace

OwnNameIndexReader::OwnNameIndexReader(const CompiledFormula& formula)
    : OwnNameIndexReader(formula.Tokens(), formula.Length()) {}

bool OwnNameIndexReader::Next(size_t& offset) {
    while (!m_failed && m_position < m_end) {
        const uint8_t mapped = MapTokenClass(m_tokens[m_position]);
        const size_t operand = m_position + 1;
        size_t size = 0;
        if (!IsKnownToken(mapped) ||
            !TokenOperandLengthChecked(mapped, m_tokens + operand, m_end - operand, size)) {
            m_failed = true;
            break;
        }
        m_position = operand + size;
        switch (mapped) {
        case ptgSheet:
            m_inSheetToken = true;
            break;
        case ptgEndSheet:
            m_inSheetToken = false;
            break;
        case ptgName:
            // Under a sheet token the name may be another book's, which only the
            // link's kind tells; without it the formula cannot be read safely.
            if (m_inSheetToken) {
                m_failed = true;
                return false;
            }
            offset = operand;
            return true;
        case ptgNameX:
            if (ReadLE16Signed(m_tokens + operand) < 0) {
                offset = operand + kNameXIndexOffset;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool NameIndexesReadable(const uint8_t* tokens, size_t length) {
    OwnNameIndexReader reader(tokens, length);
    for (size_t offset = 0; reader.Next(offset);) {
    }
    return !reader.Failed();
}

void InstallNameIndexServices(const NameIndexServices& services) noexcept {
    g_nameServices.Install(services);
}

bool FormulaMayUseName(const CompiledFormula& formula, int index) {
    if (!NameIndexesReadable(formula.Tokens(), formula.Length()))
        return true;
    bool uses = false;
    OwnNameIndexReader reader(formula);
    for (size_t offset = 0; reader.Next(offset);)
        uses = uses || NameIndexAt(formula.Tokens(), offset) == index;
    return uses;
}

bool BookMayUseName(CSSBook& book, int index) {
    return !ForEachBookFormula(book, [&](CompiledFormula& formula, int definesName, CSSSheet* sheet) {
        if (definesName == index)
            return true;
        const NameIndexServices& services = g_nameServices.Get();
        const bool uses = services.usesName ? services.usesName(book, sheet, formula, index)
                                            : FormulaMayUseName(formula, index);
        return !uses;
    });
}

void RemoveNameAndRenumber(CSSBook& book, int index) {
    CSSObTable& names = book.Names();
    if (index < 1 || index > names.GetSize())
        return;
    const int count = names.GetSize();
    names.RemoveAt(index - 1, 1);
    names.SetSize(count - 1, false, false); // shrinking never fails
    // An index past the removed one moves down with its name; one past the old end
    // moves too, so that it stays past the new end.
    ForEachBookFormula(book, [&](CompiledFormula& formula, int, CSSSheet* sheet) {
        RenumberNameIndexes(book, sheet, formula, [&](int old) { return old > index ? old - 1 : old; });
        return true;
    });
}

bool MarkNamesUsedByBookFormulas(CSSBook& book) {
    CSSObTable& names = book.Names();
    return ForEachBookFormula(book, [&](CompiledFormula& formula, int, CSSSheet* sheet) {
        bool named = true;
        const uint8_t* tokens = formula.Tokens();
        const bool readable = ForEachOwnNameIndex(book, sheet, formula, [&](size_t offset) {
            if (PooledRecord* name = names.RecordAt(NameIndexAt(tokens, offset) - 1))
                name->SetMapSlot(kRecordUsed);
            else
                named = false;
        });
        return readable && named;
    });
}

void RenumberBookNameIndexes(CSSBook& book) {
    CSSObTable& names = book.Names();
    ForEachBookFormula(book, [&](CompiledFormula& formula, int, CSSSheet* sheet) {
        RenumberNameIndexes(book, sheet, formula, [&](int old) {
            const PooledRecord* name = names.RecordAt(old - 1);
            return name ? name->MapSlot() + 1 : old;
        });
        return true;
    });
}
