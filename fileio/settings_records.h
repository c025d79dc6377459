//===- fileio/settings_records.h - Page setup, window and private records -*- C++ -*-===//
//
// The records of Excel 5 and native files that carry a sheet's page setup and window
// state, the workbook's window, and the private records that native files add: one
// reader and one writer per record (or per pair of records that always travel
// together), so that the readers and the writers of every format share one layout.
//
// A writer builds its whole record in the stream and writes it. A reader takes the
// record the stream holds; values that only make sense against the finished workbook
// (the active sheet, the frozen panes against the sheet's limits, heading formats
// against the cell formats) are checked once the read is complete, by
// FinishSheetSettings and FinishBookSettings.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CSSBook;
class CSSFile;
class CSSSheet;
class RecordStream;
struct BookWindowInfo;
struct SheetViewSettings;
struct WidthUnitMetrics;

/// Private record types of native files.
enum : uint16_t {
    kRecordStringItem = 0x7EEC,
    kRecordValidationRule = 0x7EED,
    kRecordNativeMark = 0x7EEE,
    kRecordBookOptions = 0x7EEF,
    kRecordNativeObject = 0x7EF0,
    kRecordObjectName = 0x7EF1,
    kRecordSheetLimits = 0x7EF2,
    kRecordColumnHeading = 0x7EF3,
    kRecordRowHeading = 0x7EF4,
    kRecordTopLeftHeading = 0x7EF5,
    kRecordHeadingFormats = 0x7EF6,
    kRecordSheetOptions = 0x7EF7,
};

/// What the settings readers share over one read.
struct SettingsReadContext {
    CSSBook* book = nullptr;
    /// The sheet whose substream is read; null in the globals.
    CSSSheet* sheet = nullptr;
    /// 0x7EEF was met: WINDOW1 leaves the tab display alone.
    bool bookOptionsSeen = false;
    /// 0x7EF7 was met: PRINTHEADERS and WINDOW2 leave the heading flags alone.
    bool sheetOptionsSeen = false;
    /// A private record marked the file native.
    bool nativeSeen = false;
};

/// Reads the record the stream holds when it is one of this file's records and
/// returns true; false leaves it to the caller. Records of a sheet met outside one
/// are skipped. Throws CSSFileException for a body that does not hold its fields.
bool ReadSettingsRecord(RecordStream& stream, CSSFile& file, SettingsReadContext& context);

/// After a sheet's substream: its display settings made sound against the sheet
/// (zoom, limits, frozen panes, selection) and heading formats past the book's cell
/// formats dropped.
void FinishSheetSettings(CSSSheet& sheet);
/// After the whole read: the window info checked against the book's sheets.
void FinishBookSettings(CSSBook& book);

//===-- Readers, one per record --------------------------------------------===//

void ReadHeaderOrFooterRecord(RecordStream& stream, CSSSheet& sheet);
void ReadPageBreaksRecord(RecordStream& stream, CSSSheet& sheet);
void ReadMarginRecord(RecordStream& stream, CSSSheet& sheet);
void ReadPrintHeadersRecord(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context);
void ReadPrintGridlinesRecord(RecordStream& stream, CSSSheet& sheet);
void ReadWsBoolRecord(RecordStream& stream, CSSSheet& sheet);
void ReadCenterRecord(RecordStream& stream, CSSSheet& sheet);
void ReadSetupRecord(RecordStream& stream, CSSSheet& sheet);
void ReadSelectionRecord(RecordStream& stream, CSSSheet& sheet);
void ReadWindow1Record(RecordStream& stream, CSSBook& book, const SettingsReadContext& context);
void ReadPaneRecord(RecordStream& stream, CSSSheet& sheet);
void ReadSclRecord(RecordStream& stream, CSSSheet& sheet);
void ReadStandardWidthRecord(RecordStream& stream, CSSSheet& sheet);
void ReadDefaultRowHeightRecord(RecordStream& stream, CSSSheet& sheet);
void ReadWindow2Record(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context);
void ReadStringItemRecord(RecordStream& stream, CSSBook& book);
void ReadValidationRuleRecord(RecordStream& stream, CSSBook& book);
void ReadBookOptionsRecord(RecordStream& stream, CSSBook& book);
void ReadSheetLimitsRecord(RecordStream& stream, CSSSheet& sheet);
void ReadHeadingTextRecord(RecordStream& stream, CSSSheet& sheet);
void ReadHeadingFormatsRecord(RecordStream& stream, CSSSheet& sheet);
void ReadSheetOptionsRecord(RecordStream& stream, CSSSheet& sheet);

// The Excel 4 layouts of WINDOW1 (the rectangle and a hidden byte) and SETUP (its
// first six words: without the printer's values nothing but the flag is taken),
// WINDOW2 without the selected-sheet bit, and SELECTION.
void ReadExcel4Window1Record(RecordStream& stream, CSSBook& book);
void ReadExcel4SetupRecord(RecordStream& stream, CSSSheet& sheet);
void ReadExcel4Window2Record(RecordStream& stream, CSSSheet& sheet, const SettingsReadContext& context);
/// SELECTION of pane 3 only, whether or not the panes are frozen.
void ReadExcel4SelectionRecord(RecordStream& stream, CSSSheet& sheet);

//===-- Writers, one per record or pair --------------------------------------===//
//
// `native` is true for type 5 files. The sheet writers take the display settings
// to write apart from the sheet, since a view showing the sheet holds newer ones.

void WriteHeaderFooterRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// HPAGEBREAKS and VPAGEBREAKS, each only when its list is not empty.
void WritePageBreakRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN, BOTTOMMARGIN.
void WriteMarginRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WritePrintHeadersRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WritePrintGridlinesRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WriteWsBoolRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// HCENTER and VCENTER.
void WriteCenterRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// PLS when the sheet has a printer block (over CONTINUE records when it is long).
void WritePrinterSetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WriteSetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WriteDefaultRowHeightRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);

void WriteWindow1Record(RecordStream& stream, CSSFile& file, const BookWindowInfo& info);
/// The stored selection for pane 3, at most 200 ranges.
void WriteSelectionRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings);
void WriteWindow2Record(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings,
                        bool sheetSelected);
/// PANE, only when the panes are frozen.
void WritePaneRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings);
void WriteSclRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings);
/// One bit per column, set when the column has the default width (Excel files only).
void WriteGcwRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// The default width; for an Excel file of a book that keeps widths in twips it is
/// converted to 1/256 of a character with \p metrics (when measured).
void WriteStandardWidthRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet, bool native,
                              const WidthUnitMetrics* metrics);

void WriteNativeMarkRecord(RecordStream& stream, CSSFile& file);
/// One 0x7EEC per entry of the book's format-text table, in table order.
void WriteStringItemRecords(RecordStream& stream, CSSFile& file, const CSSBook& book);
/// One 0x7EED per validation rule, in table order.
void WriteValidationRuleRecords(RecordStream& stream, CSSFile& file, const CSSBook& book);
void WriteBookOptionsRecord(RecordStream& stream, CSSFile& file, const CSSBook& book,
                            const BookWindowInfo& info);
void WriteSheetOptionsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet,
                             const SheetViewSettings& settings);
void WriteSheetLimitsRecord(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings);
void WriteHeadingFormatsRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// 0x7EF5 when there is a top-left text, then 0x7EF4 for each row text and 0x7EF3
/// for each column text, each list from its highest index down.
void WriteHeadingTextRecords(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
/// The Excel 4 layouts: WINDOW1 with the hidden flag, SETUP of 12 bytes, WINDOW2
/// with the option word's low byte only and the top row and left column as they stand.
void WriteExcel4Window1Record(RecordStream& stream, CSSFile& file, const BookWindowInfo& info);
void WriteExcel4SetupRecord(RecordStream& stream, CSSFile& file, const CSSSheet& sheet);
void WriteExcel4Window2Record(RecordStream& stream, CSSFile& file, const SheetViewSettings& settings);

/// 0x7EF1 after an object's record, when the object has a name.
void WriteObjectNameRecord(RecordStream& stream, CSSFile& file, const char* name);
