//===- model/name_references.h - Where formulas name defined names -*- C++ -*-===//
//
// Formulas refer to the book's defined names by number: a ptgName token holds the
// 1-based index of one of the book's names, and a ptgNameX token with a negative
// link index names one of them too (an external name of this very book). When a
// name is deleted, or the names are compacted before a file is written, every
// such index in every formula of the book (cells, drawing objects, names and
// validation rules) must follow, or a formula would come to name another name.
//
// A formula whose tokens cannot be read (a code that is no token, an operand cut
// short, or a ptgName under an old-style sheet token whose link cannot be told)
// may use any name: the walks report it, and their callers then keep every name as
// it is. Which book a name under a sheet token belongs to only the link's kind
// tells: the formula engine, which reads links, installs the walks that know it
// (NameIndexServices); this file's own reader, used until then, gives up there.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSObTable;
class CSSSheet;
class CompiledFormula;

/// Reads the tokens of one formula and stops at every name index that designates
/// one of the book's own defined names.
class OwnNameIndexReader {
public:
    OwnNameIndexReader(const uint8_t* tokens, size_t length) : m_tokens(tokens), m_end(length) {}
    explicit OwnNameIndexReader(const CompiledFormula& formula);

    /// Steps to the next own-name token. True with `offset` the position of its
    /// 16-bit name index from the first token byte; false at the end of the tokens
    /// or when they cannot be read (Failed()).
    bool Next(size_t& offset);
    /// True once the tokens were found unreadable.
    bool Failed() const { return m_failed; }

private:
    const uint8_t* m_tokens;
    size_t m_end;
    size_t m_position = 0;
    bool m_inSheetToken = false;
    bool m_failed = false;
};

/// True when the tokens form whole tokens of known codes that OwnNameIndexReader
/// can read through.
bool NameIndexesReadable(const uint8_t* tokens, size_t length);

/// True when `formula` names defined name `index` (1-based), and when its tokens
/// cannot be read.
bool FormulaMayUseName(const CompiledFormula& formula, int index);

/// True when a formula of `book` other than the definition of name `index` itself
/// (cells of every sheet, drawing objects, the other names, validation rules) may
/// use that name.
bool BookMayUseName(CSSBook& book, int index);

/// Takes name `index` (1-based) out of the book's table: the later names move down
/// by one and every index that named them in a readable formula of the book follows.
/// Indexes that named no record keep naming none. Never fails.
void RemoveNameAndRenumber(CSSBook& book, int index);

/// Marks as used (kRecordUsed) every name that a formula of the book names. False
/// when some formula cannot be read or names a slot without a record: then the
/// marks say nothing about which names may go.
bool MarkNamesUsedByBookFormulas(CSSBook& book);

/// After the names were renumbered (CSSObTable::RenumberFrom, each record's map slot
/// its new 0-based position), rewrites every own-name index of every formula of the
/// book to the new number. Only valid after MarkNamesUsedByBookFormulas succeeded.
void RenumberBookNameIndexes(CSSBook& book);

/// Called with the offset (from the first token byte) of each own-name index field.
using OwnNameVisit = void (*)(void* context, size_t offset);
/// The formula engine's reading of name indexes, which knows the link kinds of sheet
/// tokens (a name under a sheet token of another workbook is that book's, not one
/// of this book's names); installed at start-up. The formula is one of `sheet`
/// (null for a book-level formula, which uses the book's links). usesName: true when
/// the formula uses name `index` or cannot be read. forEachOwnName: visits every
/// own-name index field, or none and false when the formula cannot be read. Until
/// installed, the reader above serves, and a name under a sheet token makes a
/// formula unreadable.
struct NameIndexServices {
    bool (*usesName)(CSSBook& book, CSSSheet* sheet, const CompiledFormula& formula, int index) = nullptr;
    bool (*forEachOwnName)(CSSBook& book, CSSSheet* sheet, const CompiledFormula& formula, OwnNameVisit visit,
                           void* context) = nullptr;
};
/// Installs the engine's reading (a default-constructed record removes it).
/// Used before any installation, it stops the test build.
void InstallNameIndexServices(const NameIndexServices& services) noexcept;
