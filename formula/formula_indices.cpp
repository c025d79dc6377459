//===- formula/formula_indices.cpp - Table indexes inside formulas --------===//
//
// One walk finds the index fields of a formula (sheet tokens, name tokens,
// external-name tokens, 3-D references and their error forms, whose link index the
// text writer still shows) and hands them to the pass: the use test, marking,
// renumbering or remapping. The model reaches these passes through the services
// installed at the end of this file.
//
//===----------------------------------------------------------------------===//
#include "formula/formula_indices.h"

#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/graphic_object.h"
#include "model/name_references.h"
#include "model/object_list.h"
#include "model/sheet.h"

namespace {

// Operand offsets of the index fields.
constexpr size_t kSheetLinkField = 6;
constexpr size_t kLinkField = 0;
constexpr size_t kNameXNameField = 10;
constexpr size_t k3dLastSheetField = 12;

constexpr uint8_t k3dErrorStep = 2;

const uint8_t* OperandOf(FormulaTokenWalker& walker) {
    return walker.Pos();
}
uint8_t* OperandOf(FormulaTokenRewriter& walker) {
    return walker.WritablePos();
}

bool Is3dReference(uint8_t mapped) {
    return mapped == ptgRef3d || mapped == ptgArea3d || mapped == ptgRefErr3d || mapped == ptgAreaErr3d;
}

bool IsOtherBook(const ExternLink* link) {
    return link && link->Kind() == kLinkOtherBook;
}

/// The 0-based table position a signed link index designates: -k (this workbook)
/// and k (a link) both name entry k; 0 names none (-1).
int LinkPosition(int16_t stored) {
    return stored < 0 ? ~stored : stored - 1;
}
/// The stored form of 0-based position `position` in the sign of `stored`.
uint16_t StoredLink(int16_t stored, int position) {
    return static_cast<uint16_t>(stored < 0 ? ~position : position + 1);
}

/// A map slot that holds a renumbered position (not one of the marks).
bool IsPosition(uint16_t slot) {
    return slot < kRecordUsed;
}

/// Walks the index fields of the walker's formula. The visitor answers:
///  Sheet(field) -> ExternLink*: the link a sheet token names, remembered for names;
///  Name(field, underSheet, link): a name token (link: the remembered one);
///  NameX(operand), Ref3d(token, operand).
/// False when the tokens cannot be read.
template <typename Walker, typename Visitor>
bool WalkIndexFields(Walker& walker, Visitor& visitor) {
    const ExternLink* link = nullptr;
    bool underSheet = false;
    while (walker.NextToken()) {
        auto* operand = OperandOf(walker);
        size_t length = 0;
        if (!walker.OperandLength(length))
            return false;
        const uint8_t mapped = walker.MappedCode();
        if (mapped == 0x00 || mapped == ptgExtended)
            return false;
        switch (mapped) {
        case ptgSheet:
            link = visitor.Sheet(operand + kSheetLinkField);
            underSheet = true;
            break;
        case ptgEndSheet:
            link = nullptr;
            underSheet = false;
            break;
        case ptgName:
            visitor.Name(operand, underSheet, link);
            break;
        case ptgNameX:
            visitor.NameX(operand);
            break;
        default:
            if (Is3dReference(mapped))
                visitor.Ref3d(operand - 1, operand);
            break;
        }
        walker.SetPos(operand + length);
    }
    return true;
}

ExternLink* LinkAt(CSSObTable* table, int oneBased) {
    return table ? ExternLinkTable(*table).LinkAt(oneBased) : nullptr;
}

//===-- The use test ----------------------------------------------------------===//

struct UseTest {
    FormulaTokenWalker& walker;
    int index;
    bool uses = false;

    const ExternLink* Sheet(const uint8_t* field) { return LinkAt(walker.LinkTable(), ReadLE16(field)); }
    void Name(const uint8_t* field, bool, const ExternLink* link) {
        // A link that names no record may be this book's sheet: the name counts.
        if (!IsOtherBook(link) && ReadLE16(field) == index)
            uses = true;
    }
    void NameX(const uint8_t* operand) {
        if (ReadLE16Signed(operand + kLinkField) < 0 && ReadLE16(operand + kNameXNameField) == index)
            uses = true;
    }
    void Ref3d(const uint8_t*, const uint8_t*) {}
};

//===-- Marking ------------------------------------------------------------------===//

struct Marker {
    FormulaTokenWalker& walker;
    bool complete = true;

    void MarkLink(int position) {
        PooledRecord* record = walker.LinkTable() ? walker.LinkTable()->RecordAt(position) : nullptr;
        if (record)
            record->SetMapSlot(kRecordUsed);
        else
            complete = false;
    }
    void MarkName(int oneBased) {
        PooledRecord* record = walker.Book() ? walker.Book()->Names().RecordAt(oneBased - 1) : nullptr;
        if (record)
            record->SetMapSlot(kRecordUsed);
        else
            complete = false;
    }
    const ExternLink* Sheet(const uint8_t* field) {
        MarkLink(ReadLE16(field) - 1);
        return LinkAt(walker.LinkTable(), ReadLE16(field));
    }
    void Name(const uint8_t* field, bool underSheet, const ExternLink* link) {
        if (underSheet && !link)
            return; // the link is missing and was reported
        if (!IsOtherBook(link))
            MarkName(ReadLE16(field));
    }
    void NameX(const uint8_t* operand) {
        const int16_t stored = ReadLE16Signed(operand + kLinkField);
        MarkLink(LinkPosition(stored));
        if (stored < 0)
            MarkName(ReadLE16(operand + kNameXNameField));
    }
    void Ref3d(const uint8_t*, const uint8_t* operand) {
        const int16_t stored = ReadLE16Signed(operand + kLinkField);
        MarkLink(LinkPosition(stored));
        if (stored > 0)
            MarkLink(ReadLE16(operand + k3dLastSheetField) - 1);
    }
};

//===-- Renumbering -----------------------------------------------------------===//

struct LinkRenumberer {
    FormulaTokenRewriter& walker;

    /// The new 0-based position of the link at `position`, or -1.
    int NewPosition(int position) const {
        const PooledRecord* record = walker.LinkTable() ? walker.LinkTable()->RecordAt(position) : nullptr;
        return record && IsPosition(record->MapSlot()) ? record->MapSlot() : -1;
    }
    const ExternLink* Sheet(uint8_t* field) {
        const int oneBased = ReadLE16(field);
        const ExternLink* link = LinkAt(walker.LinkTable(), oneBased);
        if (const int moved = NewPosition(oneBased - 1); moved >= 0)
            WriteLE16(field, static_cast<uint16_t>(moved + 1));
        return link;
    }
    void Name(uint8_t*, bool, const ExternLink*) {}
    void RenumberLink(uint8_t* field) {
        const int16_t stored = ReadLE16Signed(field);
        if (const int moved = NewPosition(LinkPosition(stored)); moved >= 0)
            WriteLE16(field, StoredLink(stored, moved));
    }
    void NameX(uint8_t* operand) { RenumberLink(operand + kLinkField); }
    void Ref3d(uint8_t*, uint8_t* operand) {
        const bool otherBook = ReadLE16Signed(operand + kLinkField) > 0;
        RenumberLink(operand + kLinkField);
        if (otherBook) {
            const int lastLink = ReadLE16(operand + k3dLastSheetField);
            if (const int moved = NewPosition(lastLink - 1); moved >= 0)
                WriteLE16(operand + k3dLastSheetField, static_cast<uint16_t>(moved + 1));
        }
    }
};

struct NameRenumberer {
    FormulaTokenRewriter& walker;

    void RenumberName(uint8_t* field) {
        const PooledRecord* name = walker.Book() ? walker.Book()->Names().RecordAt(ReadLE16(field) - 1) : nullptr;
        if (name && IsPosition(name->MapSlot()))
            WriteLE16(field, static_cast<uint16_t>(name->MapSlot() + 1));
    }
    const ExternLink* Sheet(uint8_t* field) { return LinkAt(walker.LinkTable(), ReadLE16(field)); }
    void Name(uint8_t* field, bool underSheet, const ExternLink* link) {
        // Under a sheet token whose link is missing the name may be any book's.
        if (!(underSheet && !link) && !IsOtherBook(link))
            RenumberName(field);
    }
    void NameX(uint8_t* operand) {
        if (ReadLE16Signed(operand + kLinkField) < 0)
            RenumberName(operand + kNameXNameField);
    }
    void Ref3d(uint8_t*, uint8_t*) {}
};

//===-- Remapping ----------------------------------------------------------===//

struct Remapper {
    FormulaTokenRewriter& walker;
    CSSBook& sourceBook;
    CSSObTable& sourceLinks;

    CSSObTable* TargetLinks() const { return walker.LinkTable(); }

    /// The target position of source link `position`, or -1 when it names no link.
    int MapLink(int position) {
        if (!TargetLinks() || !sourceLinks.RecordAt(position))
            return -1;
        return TargetLinks()->MapIndex(sourceLinks, position, false);
    }
    /// The target 1-based index of source name `oneBased` of `from` in `to`, or 0.
    static int MapName(CSSObTable& to, const CSSObTable& from, int oneBased) {
        if (!from.RecordAt(oneBased - 1))
            return 0;
        return to.MapIndex(from, oneBased - 1, false) + 1;
    }
    int MapBookName(int oneBased) {
        return walker.Book() ? MapName(walker.Book()->Names(), sourceBook.Names(), oneBased) : 0;
    }
    /// The target link's name list index for source link `sourcePosition`'s name.
    int MapLinkName(int sourcePosition, int targetPosition, int oneBased) {
        auto* source = static_cast<ExternLink*>(sourceLinks.RecordAt(sourcePosition));
        ExternLink* target = LinkAt(TargetLinks(), targetPosition + 1);
        if (!source || !target)
            return 0;
        return MapName(target->Names(), source->Names(), oneBased);
    }

    // The source position of the link the last sheet token named, and where it went.
    int sheetSource = -1;
    int sheetTarget = -1;

    const ExternLink* Sheet(uint8_t* field) {
        sheetSource = ReadLE16(field) - 1;
        sheetTarget = MapLink(sheetSource);
        WriteLE16(field, static_cast<uint16_t>(sheetTarget + 1));
        return static_cast<const ExternLink*>(sourceLinks.RecordAt(sheetSource));
    }
    void Name(uint8_t* field, bool underSheet, const ExternLink* link) {
        const int oneBased = ReadLE16(field);
        int mapped = 0;
        if (IsOtherBook(link))
            mapped = MapLinkName(sheetSource, sheetTarget, oneBased);
        else if (!(underSheet && !link))
            mapped = MapBookName(oneBased);
        WriteLE16(field, static_cast<uint16_t>(mapped));
    }
    void NameX(uint8_t* operand) {
        const int16_t stored = ReadLE16Signed(operand + kLinkField);
        const int source = LinkPosition(stored);
        const int target = MapLink(source);
        WriteLE16(operand + kLinkField, target < 0 ? 0 : StoredLink(stored, target));
        const int oneBased = ReadLE16(operand + kNameXNameField);
        int mapped = 0;
        if (target >= 0)
            mapped = stored < 0 ? MapBookName(oneBased) : MapLinkName(source, target, oneBased);
        WriteLE16(operand + kNameXNameField, static_cast<uint16_t>(mapped));
    }
    void Ref3d(uint8_t* token, uint8_t* operand) {
        const int16_t stored = ReadLE16Signed(operand + kLinkField);
        const int target = MapLink(LinkPosition(stored));
        bool lost = target < 0;
        WriteLE16(operand + kLinkField, lost ? 0 : StoredLink(stored, target));
        if (stored > 0) {
            const int lastTarget = MapLink(ReadLE16(operand + k3dLastSheetField) - 1);
            lost = lost || lastTarget < 0;
            WriteLE16(operand + k3dLastSheetField, static_cast<uint16_t>(lastTarget < 0 ? 0 : lastTarget + 1));
        }
        const uint8_t mapped = MapTokenClass(*token);
        if (lost && (mapped == ptgRef3d || mapped == ptgArea3d))
            *token = static_cast<uint8_t>(*token + k3dErrorStep);
    }
};

} // namespace

int FormulaUsesIndex(FormulaTokenWalker& walker, int nameIndex) {
    UseTest test{walker, nameIndex};
    const bool readable = WalkIndexFields(walker, test);
    return test.uses || !readable ? 1 : 0;
}

bool MarkFormulaIndicesUsed(FormulaTokenWalker& walker) {
    Marker marker{walker};
    return WalkIndexFields(walker, marker) && marker.complete;
}

bool RenumberFormulaIndices(FormulaTokenRewriter& walker) {
    LinkRenumberer renumberer{walker};
    return WalkIndexFields(walker, renumberer);
}

bool RenumberFormulaNameIndices(FormulaTokenRewriter& walker) {
    NameRenumberer renumberer{walker};
    return WalkIndexFields(walker, renumberer);
}

bool RemapFormulaIndices(FormulaTokenRewriter& walker, CSSBook& sourceBook, CSSObTable& sourceLinkTable) {
    Remapper remapper{walker, sourceBook, sourceLinkTable};
    return WalkIndexFields(walker, remapper);
}

//===-- The model's services -----------------------------------------------===//

namespace {

CSSObTable& LinksOf(CSSBook& book, CSSSheet* sheet) {
    return sheet ? sheet->ExternLinks() : book.ExternLinks();
}

bool RunIndexPass(FormulaIndexPass pass, CSSBook& book, CSSSheet* sheet, CompiledFormula& formula) {
    FormulaTokenRewriter walker;
    walker.Start(&book, sheet, &LinksOf(book, sheet), formula, 0, 0);
    switch (pass) {
    case FormulaIndexPass::kMarkUsed:
        return MarkFormulaIndicesUsed(walker);
    case FormulaIndexPass::kRenumberLinks:
        return RenumberFormulaIndices(walker);
    case FormulaIndexPass::kRenumberNames:
        return RenumberFormulaNameIndices(walker);
    }
    return false;
}

bool RunObjectIndexPass(FormulaIndexPass pass, CSSSheet& sheet) {
    CSSBook* book = sheet.GetBook();
    if (!book)
        return false;
    bool ok = true;
    for (GraphicObject* object = sheet.Objects().GetHead(); object; object = object->GetNext())
        if (CompiledFormula** formula = object->GetFormula(); formula && *formula)
            ok = RunIndexPass(pass, *book, &sheet, **formula) && ok;
    return ok;
}

bool RemapCopiedCell(FormulaCell& cell, const FormulaCell& source) {
    const struct CopyContext& context = GetCopyContext();
    CSSSheet* sourceSheet = source.GetSheet() ? source.GetSheet() : context.sourceSheet;
    CSSSheet* targetSheet = context.targetSheet;
    if (!sourceSheet || !targetSheet || !sourceSheet->GetBook() || !targetSheet->GetBook())
        return false;
    FormulaTokenRewriter walker;
    walker.Start(targetSheet->GetBook(), targetSheet, &targetSheet->ExternLinks(), cell.Formula(), 0, 0);
    return RemapFormulaIndices(walker, *sourceSheet->GetBook(), sourceSheet->ExternLinks());
}

bool RemapCopiedBookFormula(CSSBook& targetBook, CompiledFormula& formula) {
    CSSBook* sourceBook = GetCopyContext().sourceBook;
    if (!sourceBook)
        return false;
    FormulaTokenRewriter walker;
    walker.Start(&targetBook, nullptr, &targetBook.ExternLinks(), formula, 0, 0);
    return RemapFormulaIndices(walker, *sourceBook, sourceBook->ExternLinks());
}

bool FormulaOfBookUsesName(CSSBook& book, CSSSheet* sheet, const CompiledFormula& formula, int index) {
    FormulaTokenWalker walker(&book, sheet, &LinksOf(book, sheet), formula, 0, 0, 0, 0);
    return FormulaUsesIndex(walker, index) != 0;
}

/// The own-name index fields of a formula, for the model's renumbering after a name
/// is deleted: name tokens that are not another workbook's and this workbook's
/// external-name tokens.
struct OwnNameOffsets {
    FormulaTokenWalker& walker;
    const uint8_t* tokens;
    OwnNameVisit visit;
    void* context;
    bool readable = true;

    const ExternLink* Sheet(const uint8_t* field) { return LinkAt(walker.LinkTable(), ReadLE16(field)); }
    void Name(const uint8_t* field, bool underSheet, const ExternLink* link) {
        // Under a sheet token whose link is missing the name may be any book's: the
        // formula cannot be renumbered safely.
        if (underSheet && !link)
            readable = false;
        else if (!IsOtherBook(link))
            visit(context, static_cast<size_t>(field - tokens));
    }
    void NameX(const uint8_t* operand) {
        if (ReadLE16Signed(operand + kLinkField) < 0)
            visit(context, static_cast<size_t>(operand + kNameXNameField - tokens));
    }
    void Ref3d(const uint8_t*, const uint8_t*) {}
};

bool ForEachOwnNameField(CSSBook& book, CSSSheet* sheet, const CompiledFormula& formula, OwnNameVisit visit,
                         void* context) {
    // Read through once first, so that a formula is either visited whole or not at all.
    auto collect = [&](OwnNameVisit each, void* eachContext) {
        FormulaTokenWalker walker(&book, sheet, &LinksOf(book, sheet), formula, 0, 0, 0, 0);
        OwnNameOffsets offsets{walker, formula.Tokens(), each, eachContext};
        return WalkIndexFields(walker, offsets) && offsets.readable;
    };
    if (!collect([](void*, size_t) {}, nullptr))
        return false;
    return collect(visit, context);
}

} // namespace

void InstallFormulaIndexMaintenance() noexcept {
    FormulaIndexServices services;
    services.walk = RunIndexPass;
    services.walkObjects = RunObjectIndexPass;
    services.remapCell = RemapCopiedCell;
    services.remapBook = RemapCopiedBookFormula;
    InstallFormulaIndexServices(services);
    NameIndexServices names;
    names.usesName = FormulaOfBookUsesName;
    names.forEachOwnName = ForEachOwnNameField;
    InstallNameIndexServices(names);
}
