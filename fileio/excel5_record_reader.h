//===- fileio/excel5_record_reader.h - The record handlers of the workbook reader -*- C++ -*-===//
//
// The reader of Excel 5/7 and native workbooks as a class, for the reader of Excel 4
// worksheets: most of their records share a layout, so the Excel 4 reader is this one
// with the records whose layout or handling differs replaced. Only the two readers
// include this header; everyone else reads through ReadExcel5Book and the entry points.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/excel5_reader.h"
#include "fileio/settings_records.h"
#include "formula/token_verifier.h"
#include "model/book.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSSObArray;
class CSSObTable;
class CSSObject;
class CSSSheet;
class ExternLink;
class GraphicObject;
class RecordStream;
class ValueCell;

namespace excel_read {

/// Fails the read as an invalid file (cause 14, 12 "Invalid file." at the entry points).
[[noreturn]] void ThrowInvalidFile();
/// Workbook options that a record carries as a word, nonzero for on.
void SetBookFlag(CSSBook& book, uint16_t flag, bool on);
/// The text of message \p id; empty when the string table lacks it.
std::string MessageText(UINT id);
/// A text of \p length body bytes, ended early by a NUL byte.
std::string TextOf(const uint8_t* bytes, size_t length);
/// A u8 length and that many bytes.
std::string ReadShortText(RecordStream& stream);
/// Appends \p record at the end of \p table; a table the file overfills is an
/// invalid file, not exhausted memory.
void AppendRecord(CSSObArray& table, int highestIndex, CSSObject* record);
/// The EXTERNSHEET text of an encoded path, at most 255 bytes.
std::string DecodeLinkPath(const uint8_t* p, size_t n);

} // namespace excel_read

/// Where a cell stands; looked up again whenever it is used.
struct CellPosition {
    int sheet = -1;
    uint16_t row = 0;
    uint16_t column = 0;
};

/// The book's reading flag for the length of a read, failures included: while it is
/// set the model asks the user nothing.
class ReadingFlag {
public:
    explicit ReadingFlag(CSSBook& book) : m_book(book), m_was(book.IsReadingFile()) {
        book.SetReadingFile(true);
    }
    ReadingFlag(const ReadingFlag&) = delete;
    ReadingFlag& operator=(const ReadingFlag&) = delete;
    ~ReadingFlag() { m_book.SetReadingFile(m_was); }

private:
    CSSBook& m_book;
    bool m_was;
};

/// The cells of one record that holds a run of them along a row.
struct CellRun {
    uint16_t row = 0;
    uint16_t first = 0;
    size_t count = 0;
};

/// One read of a workbook's records. Every handler reads the record the stream holds
/// and fails the read (excel_read::ThrowInvalidFile) on anything it cannot keep;
/// Dispatch routes the Excel 5 and native record types to them.
class Excel5Reader {
public:
    /// Reads `file` through `stream`, whose kind (plain or compact headers, the
    /// colour numbering) is the file's.
    Excel5Reader(CSSBook& book, CSSFile& file, RecordStream& stream, BOOL compact)
        : m_book(book), m_file(file), m_stream(stream), m_compact(compact) {}

    virtual ~Excel5Reader() = default;

    int32_t Read(Excel5Start start);

protected:
    /// Whether an object record of `type` makes an object in this format.
    virtual bool MakesObjectsOf(uint16_t type) const;
    /// The file type the object kinds read their records as: native or not.
    virtual int32_t ObjectFileType(bool native) const;

    uint16_t NextRecord();
    void ReadGlobalsBof();
    /// At an EOF: the next worksheet's substream, or false when the walk is done.
    bool StartNextSheet();
    void MakePlaceholderSheet(CSSSheet& sheet, uint16_t substream);
    void SkipEmbeddedSubstream();
    void Dispatch(uint16_t type);
    void FinishSheet();
    void Finish();

    CSSSheet& CurrentSheet();
    void CheckCell(uint16_t row, uint16_t column) const;
    ValueCell* ValueCellAt(uint16_t row, uint16_t column, uint16_t format);
    void NoteFormat(uint16_t format);
    TokenVerifyLimits SheetFormulaLimits() const;
    static bool TokensAccepted(const uint8_t* tokens, size_t length, const TokenVerifyLimits& limits);

    void ReadBoundSheet();
    void ReadFont();
    void ReadXf();
    void ReadFormat();
    void ReadPalette();
    void ReadName();
    /// Adds a defined name: a built-in one is its code byte, the first of `text`, any
    /// other its `nameLength` bytes; `flags` are the model's, `key` its shortcut key.
    void AddName(bool builtIn, const uint8_t* text, uint8_t nameLength, uint16_t flags, uint8_t key,
                 const uint8_t* tokens, uint16_t formulaLength);
    void ReadExternSheet();
    void ReadExternName();
    /// The link of the current formula table that an EXTERNNAME record in `table` names.
    ExternLink& CurrentExternLink(CSSObTable& table);
    /// Adds the name `text` with `options` to `link`, defined by `tokens` when they
    /// pass the checks; a name whose definition fails keeps no definition.
    void AddExternName(ExternLink& link, const std::string& text, uint16_t options, const uint8_t* tokens,
                       uint16_t formulaLength);
    void ReadColInfo();
    void ReadRow();
    void ReadDimensions();
    void ReadBlank();
    void ReadMulBlank();
    void ReadNumber();
    void ReadRk();
    void ReadMulRk();
    /// The row, first column and cell count of a MULBLANK or MULRK record whose cells
    /// take `bytesPerCell` each; throws for a record too short or past the last column.
    CellRun ReadCellRun(size_t bytesPerCell);
    void ReadLabel();
    void ReadBoolErr();
    void ReadFormula();
    void ReadString();
    void ReadObject(uint16_t recordType);
    void ReadImageData();
    void ReadCoordList();
    void ReadObjectName();
    /// `object` of the current sheet when it is still there, else null.
    GraphicObject* LiveObject(GraphicObject* object);
    void ForgetObjects();
    void PlaceFormula(uint16_t row, uint16_t column, uint16_t format, const uint8_t* tokens, uint16_t length,
                      uint16_t options, const uint8_t* result);

    void OffsetSharedFormulas();
    void CheckCellFormatIndexes();
    void CheckFormatTables();
    void FillNumberFormatPlaceholders();

    CSSBook& m_book;
    CSSFile& m_file;
    RecordStream& m_stream;
    BOOL m_compact;
    SettingsReadContext m_settings;

    int m_sheetWalk = -1;
    int m_boundSheets = 0;
    std::vector<uint32_t> m_sheetOffsets;
    /// Index of the sheet whose substream is read; -1 in the globals.
    int m_sheetIndex = -1;
    /// The current formula table's links get EXTERNNAME records: 0 is none.
    int m_currentLink = 0;
    bool m_hasPending = false;
    CellPosition m_pending;
    std::vector<CellPosition> m_sharedChain;
    /// The objects the records after an object record go to (0x7EF1, IMDATA,
    /// COORDLIST): the last object made, and that object when it is a picture or a
    /// polygon. `m_objectSkipped` says that the last object record made nothing, so
    /// that the records belonging to it are passed over too.
    GraphicObject* m_lastObject = nullptr;
    GraphicObject* m_currentPicture = nullptr;
    GraphicObject* m_currentPolygon = nullptr;
    bool m_objectSkipped = false;
    /// The highest cell-format index that a cell, row or column named.
    uint16_t m_highestFormatUsed = 0;
    bool m_done = false;
};
