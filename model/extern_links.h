//===- model/extern_links.h - External links and external names ----*- C++ -*-===//
//
// A compiled formula reaches other sheets, other workbooks and their defined names
// through indexes (1-based) into external-link tables: every sheet has one for the
// formulas of its cells and drawing objects, every book one for its book-level
// formulas (defined names, validation rules). An ExternLink names a workbook and a
// sheet as text, keeps the display text that formula text shows, the open book and
// sheet the names resolve to, and the list of the other workbook's names that
// formulas use (ExternName).
//
// The names are what a link keeps; the book and sheet pointers are only a cache of
// what they resolve to, made again by RebuildAllLinks whenever linksDirty is set.
// A closed book, a deleted sheet or a deleted name leaves those pointers dangling
// until then: what evaluation reads through a link resolves first (RebuildAllLinks
// returns at once when nothing changed), the rest never reads through a pointer that
// may be stale, and every index a formula or a file supplies is checked before it is
// used.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"
#include "foundation/object_base.h"

#include <cstdint>

class CSSBook;
class CSSName;
class CSSSheet;
class CompiledFormula;

/// What a link designates.
enum ExternLinkKind : uint32_t {
    kLinkOtherBook = 1,     ///< another workbook: book name and sheet name
    kLinkThisBook = 2,      ///< this workbook as a whole; no names
    kLinkThisBookSheet = 3, ///< another sheet of this workbook: sheet name only
    kLinkOwnSheet = 4,      ///< the formula's own sheet; no names
};

/// Highest index of a link's name list (1-based in tokens: 1..16384).
constexpr uint16_t kExternNameHighestIndex = 16383;

/// A name of a linked workbook that formulas use.
///
/// Invariant: the text is a pooled text or null (empty); the definition, when any, is
/// a GeneralPool buffer the name owns. Every construction and destruction sets
/// linksDirty.
class ExternName : public PooledRecord {
public:
    ExternName();
    ExternName(const ExternName&) = delete;
    ExternName& operator=(const ExternName&) = delete;
    /// Frees the text and the definition.
    ~ExternName() override;

    /// A new empty name.
    CSSObject* Create() const override;
    /// Takes builtIn, a copy of the text and a copy of the definition; the copy is not
    /// resolved. Throws CSSMemoryException; the name is then unchanged.
    void CopyFrom(const CSSObject& source) override;
    /// Nonzero when the texts differ ignoring case or builtIn differs.
    int Differs(const CSSObject& other) const override;

    /// Sets the text (a copy) and builtIn; not resolved. Throws CSSMemoryException; the
    /// name is then unchanged.
    void Init(const char* text, uint32_t builtIn);
    /// Takes over `definition` (a GeneralPool buffer or null), freeing the old one.
    void SetDefinition(CompiledFormula* definition);

    uint32_t BuiltIn() const { return m_builtIn; }
    /// The text; never null.
    const char* Text() const { return m_text ? m_text : ""; }
    CSSName* Resolved() const { return m_resolved; }
    void SetResolved(CSSName* name) { m_resolved = name; }
    CompiledFormula* Definition() const { return m_definition; }

private:
    uint32_t m_builtIn = 0;
    char* m_text = nullptr;
    CSSName* m_resolved = nullptr;
    CompiledFormula* m_definition = nullptr;
};

/// One entry of an external-link table.
///
/// Invariants: the display text is made from the book and sheet names ("[book]sheet"
/// with both, else whichever is present) except after ParseBookSheet, which keeps the
/// file's text; the name list takes the scope flag of the table that holds the link.
/// Every construction and destruction sets linksDirty.
class ExternLink : public PooledRecord {
public:
    /// An empty link whose name list has scope flag `nameScope` (the scope flag of the
    /// table that will hold it).
    explicit ExternLink(uint16_t nameScope);
    ExternLink(const ExternLink&) = delete;
    ExternLink& operator=(const ExternLink&) = delete;
    ~ExternLink() override;

    /// A new empty link with the same name-list scope.
    CSSObject* Create() const override;
    /// Takes the three texts and the kind; not the book and sheet. The name list is
    /// copied when the copy goes into another workbook, and when it keeps every index
    /// as it is (a whole-book or whole-sheet copy: the copied formulas index the names
    /// as they stand); a copy into another sheet's table of the same book starts with
    /// no names (the copied formula's names are mapped in one by one). Throws
    /// CSSMemoryException; the link is then unchanged.
    void CopyFrom(const CSSObject& source) override;
    /// Nonzero when the display texts differ (case counts) or the kinds do.
    int Differs(const CSSObject& other) const override;
    /// Gives back the unused capacity of the name list.
    void Compact() override;

    /// Book and sheet name from the arguments (null means empty), the display text made
    /// from them, and the kind. Throws CSSMemoryException; the link is then unchanged.
    void SetNames(const char* bookName, const char* sheetName, uint32_t kind);
    /// For the file readers: the display text is `text` as it stands; a part in square
    /// brackets names the book (with whatever stands before the bracket, a folder, in
    /// front of it) and the text after the closing bracket the sheet; a text without
    /// brackets is the sheet name; an opening bracket without a closing one ends the
    /// scan. Unless the kind is kLinkThisBookSheet, a sheet name without a book name
    /// becomes the book name (a reference to a whole workbook file). Throws
    /// CSSMemoryException; the link is then unchanged.
    void ParseBookSheet(const char* text, uint32_t kind);

    /// The name whose text equals `text` ignoring case, with its 1-based index in
    /// `outIndex`; null (and 0) when absent.
    ExternName* FindName(const char* text, int& outIndex) const;
    /// Name `index` (1-based, as tokens give it), or null for any other index.
    ExternName* NameAt(int index) const;
    /// The 1-based index of the name `text` (ignoring case), appending a new name
    /// (builtIn 0, no definition) when there is none. Throws CSSMemoryException when
    /// the list is full or memory ran out; the list is then unchanged.
    int FindOrAddName(const char* text);

    const CSSString& BookName() const { return m_bookName; }
    const CSSString& SheetName() const { return m_sheetName; }
    const CSSString& DisplayText() const { return m_displayText; }
    uint32_t Kind() const { return m_kind; }
    /// The resolved book and sheet: only as fresh as the last RebuildAllLinks.
    CSSBook* Book() const { return m_book; }
    CSSSheet* Sheet() const { return m_sheet; }
    void SetResolution(CSSBook* book, CSSSheet* sheet) {
        m_book = book;
        m_sheet = sheet;
    }
    CSSObTable& Names() { return m_names; }
    const CSSObTable& Names() const { return m_names; }

private:
    CSSString m_bookName;
    CSSString m_sheetName;
    CSSString m_displayText;
    CSSBook* m_book = nullptr;
    CSSSheet* m_sheet = nullptr;
    CSSObTable m_names;
    uint32_t m_kind = 0;
};

/// The operations of one external-link table (a book's or a sheet's CSSObTable of
/// ExternLink, which this object does not own). Link indexes are 1-based.
class ExternLinkTable {
public:
    explicit ExternLinkTable(CSSObTable& table) : m_table(table) {}

    /// Link `index` (1-based, as tokens give it), or null for any other index.
    ExternLink* LinkAt(int index) const;

    /// The link to sheet `sheetIndex` of `book` (kinds 1 and 3; the book's table name
    /// as book name for kind 1) or to the book itself (kinds 2 and 4, no names), found
    /// or added, with its index in `outIndex`. Null (and 0) when kind 1 or 3 names a
    /// sheet the book does not have or the kind is unknown. Throws CSSMemoryException.
    ExternLink* AddLinkTo(CSSBook& book, int sheetIndex, int& outIndex, uint32_t kind);
    /// The link of that kind and those names, appended when there is none, with its
    /// index in `outIndex`. Throws CSSMemoryException when the table is full or memory
    /// ran out; the table is then unchanged.
    ExternLink* FindOrAddLink(const char* bookName, const char* sheetName, int& outIndex, uint32_t kind);
    /// The first link of `kind` whose book and sheet names equal the given ones
    /// ignoring case (null counts as empty), with its index; null (and 0) when none.
    ExternLink* FindLink(const char* bookName, const char* sheetName, uint32_t kind, int& outIndex) const;

    /// Points every link at what it designates among the open books: kinds 2 and 4 at
    /// `book` (the table's own book) and `sheet` (null for the book's table), kinds 1
    /// and 3 by name. A link of kind 1 never resolves to `book` itself. A link whose
    /// target changed to another book makes `book` pending. Every name of a link with
    /// a book takes that book's defined name of its text.
    void Resolve(CSSBook& book, CSSSheet* sheet);
    /// After `book` (sheet null) or its sheet `sheet` was renamed: every link resolved
    /// to it takes the new names and makes its display text again, its kind kept.
    /// A link whose texts cannot be made for lack of memory keeps its old ones.
    void RefreshNames(CSSBook& book, CSSSheet* sheet);
    /// CSSBook::QueueForRecalc for the open book of every link that has one.
    void QueueLinkedBooks();
    /// True when a link resolves to `book`.
    bool RefersToBook(const CSSBook& book) const;
    /// Marks every link and every name of every link as unused, before the formulas
    /// mark what they use and the tables are compacted for a file.
    void InvalidateAll();

    /// The book and the first and last sheet index that a 3-D reference through links
    /// `firstLink` and `lastLink` designates (equal indexes: the same link): 0, or
    /// #REF! (4) when a link index names no link, a link has no sheet, the last link
    /// points into another book than the first, or a sheet is not one of its book's
    /// sheets 0..255. Resolves the links first when they are marked dirty.
    int LinkedSheetSpan(int firstLink, int lastLink, CSSBook*& book, uint8_t& firstSheet,
                        uint8_t& lastSheet) const;

private:
    CSSObTable& m_table;
};

/// The index of `sheet` among the sheets of `book`, or -1 when it is not one of them.
/// Compares addresses only, so a sheet that is gone is never read.
int SheetIndexInBook(const CSSBook& book, const CSSSheet* sheet);
