/*===- include/zentab.h - The workbook API of zentab.dll, for C hosts -----===*
 *
 * Every function here is exported from zentab.dll by its name. Each takes a view
 * handle first (HSS, made by SSNewView and released by SSDeleteView) and answers 0
 * or an error code; the code is also the id of its message (SSErrorNumberToText).
 * Sheets, rows and columns are numbered from 1. Text is NUL-terminated in the ANSI
 * code page; text going out is copied into the caller's buffer of a given size, cut
 * at a character boundary and terminated when it does not fit (the code is then
 * ZT_ERROR_BUF_TOO_SHORT).
 *
 * The header is plain C89 and needs no other header: a window is passed as the
 * same HWND that <windows.h> declares.
 *
 *===----------------------------------------------------------------------===*/
#ifndef ZENTAB_H
#define ZENTAB_H

#ifdef __cplusplus
extern "C" {
#endif

/* The calling convention of the exports: the system's own (one convention on x64). */
#if defined(_WIN64)
#define ZTAPI
#else
#define ZTAPI __stdcall
#endif

/* A view handle: a 32-bit unsigned number; 0 is never a view. */
typedef unsigned int HSS;

/* The window type of <windows.h> (STRICT), declared here without it. */
struct HWND__;

/* The error codes: what the functions answer. Automation reports 20000 plus the code. */
#define ZT_ERROR_NONE 0
#define ZT_ERROR_GENERAL 1
#define ZT_ERROR_BAD_ARGUMENT 2
#define ZT_ERROR_NO_MEMORY 3
#define ZT_ERROR_BAD_FORMULA 4
#define ZT_ERROR_BUF_TOO_SHORT 5
#define ZT_ERROR_NOT_FOUND 6
#define ZT_ERROR_BAD_RC 7
#define ZT_ERROR_BAD_HSS 8
#define ZT_ERROR_TOO_MANY_HSS 9
#define ZT_ERROR_NO_TABLE 10
#define ZT_ERROR_UNABLE_TO_OPEN_FILE 11
#define ZT_ERROR_INVALID_FILE 12
#define ZT_ERROR_INSERT_SHIFT_OFF_TABLE 13
#define ZT_ERROR_ONLY_ONE_RANGE 14
#define ZT_ERROR_NOTHING_TO_PASTE 15
#define ZT_ERROR_BAD_NUMBER_FORMAT 16
#define ZT_ERROR_TOO_MANY_FONTS 17
#define ZT_ERROR_TOO_MANY_SELECTED_RANGES 18
#define ZT_ERROR_UNABLE_TO_WRITE_FILE 19
#define ZT_ERROR_NO_TRANSACTION 20
#define ZT_ERROR_NOTHING_TO_PRINT 21
#define ZT_ERROR_PRINT_MARGINS_DONT_FIT 22
#define ZT_ERROR_CANCEL 23
#define ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER 24
#define ZT_ERROR_STRING_TOO_LONG 25
#define ZT_ERROR_FORMULA_TOO_LONG 26
#define ZT_ERROR_UNABLE_TO_OPEN_CLIPBOARD 27
#define ZT_ERROR_PASTE_WOULD_OVERFLOW_SHEET 28
#define ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED 29
#define ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED 30
#define ZT_ERROR_INVALID_NAME 31
#define ZT_ERROR_CANNOT_DELETE_NAME_IN_USE 32
#define ZT_ERROR_UNABLE_TO_FIND_NAME 33
#define ZT_ERROR_NO_WINDOW 34
#define ZT_ERROR_SELECTION 35
#define ZT_ERROR_TOO_MANY_OBJECTS 36
#define ZT_ERROR_INVALID_OBJECT_TYPE 37
#define ZT_ERROR_OBJECT_NOT_FOUND 38
#define ZT_ERROR_INVALID_REQUEST 39
#define ZT_ERROR_BAD_VALIDATION_RULE 40
#define ZT_ERROR_BAD_INPUT_MASK 41
#define ZT_ERROR_VALIDATION_FAILED 42
#define ZT_ERROR_NO_ODBC_CONNECTION 43
#define ZT_ERROR_UNABLE_TO_LOAD_ODBC 44
#define ZT_ERROR_UNSUPPORTED_FEATURE 45
#define ZT_ERROR_BAD_ARRAY 46
#define ZT_ERROR_INVALID_ODBC_PARAMETER_BINDING 47
#define ZT_ERROR_INVALID_STATEMENT_HANDLE 48
#define ZT_ERROR_BAD_PREPARE_STATEMENT 49
#define ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE 50

/* Cell types (SSGetType): a formula cell gives the negated type of its value. */
#define ZT_CELL_EMPTY 0
#define ZT_CELL_NUMBER 1
#define ZT_CELL_TEXT 2
#define ZT_CELL_LOGICAL 3
#define ZT_CELL_ERROR 4

/* ---- Version, limits and messages ---- */

/* 0x0500. */
unsigned short ZTAPI SSVersion(void);
/* Rows (16384) and columns (256) of a sheet. */
int ZTAPI SSMaxRows(void);
int ZTAPI SSMaxCols(void);
/* The message of a code ("No error." for 0, empty for 1); 2 outside 0..50. */
int ZTAPI SSErrorNumberToText(int code, char* buffer, int size);
/* Shows the message of a code in a box owned by `owner`; nothing for 0 and 23. */
int ZTAPI SSErrorMessageBox(HSS hss, int code, struct HWND__* owner);

/* ---- Views ---- */

/* A new view on `window` (may be 0); it gets a default workbook at its first call. */
int ZTAPI SSNewView(struct HWND__* window, HSS* hss);
/* Destroys the view; 0 does nothing. With `notify` the workbook's other views hear it. */
int ZTAPI SSDeleteView(HSS hss, int notify);
/* Resets the view's workbook to a new default one (shared views see the reset). */
int ZTAPI SSInitTable(HSS hss);

/* ---- Cell content: the active cell ---- */

int ZTAPI SSGetText(HSS hss, char* buffer, int size);
int ZTAPI SSGetFormattedText(HSS hss, char* buffer, int size);
int ZTAPI SSGetNumber(HSS hss, double* number);
int ZTAPI SSGetLogical(HSS hss, int* logical);
int ZTAPI SSGetFormula(HSS hss, char* buffer, int size);
int ZTAPI SSGetFormulaLocal(HSS hss, char* buffer, int size);
int ZTAPI SSGetEntry(HSS hss, char* buffer, int size);
int ZTAPI SSGetType(HSS hss, int* type);
int ZTAPI SSSetText(HSS hss, const char* text);
int ZTAPI SSSetNumber(HSS hss, double number);
int ZTAPI SSSetLogical(HSS hss, int logical);
int ZTAPI SSSetFormula(HSS hss, const char* text);
int ZTAPI SSSetFormulaLocal(HSS hss, const char* text);
int ZTAPI SSSetEntry(HSS hss, const char* text);

/* ---- Cell content: a row and column of the shown sheet ---- */

int ZTAPI SSGetTextRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormattedTextRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetNumberRC(HSS hss, int row, int col, double* number);
int ZTAPI SSGetLogicalRC(HSS hss, int row, int col, int* logical);
int ZTAPI SSGetFormulaRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormulaLocalRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetEntryRC(HSS hss, int row, int col, char* buffer, int size);
int ZTAPI SSGetTypeRC(HSS hss, int row, int col, int* type);
int ZTAPI SSSetTextRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetNumberRC(HSS hss, int row, int col, double number);
int ZTAPI SSSetLogicalRC(HSS hss, int row, int col, int logical);
int ZTAPI SSSetFormulaRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetFormulaLocalRC(HSS hss, int row, int col, const char* text);
int ZTAPI SSSetEntryRC(HSS hss, int row, int col, const char* text);

/* ---- Cell content: a sheet, row and column ---- */

int ZTAPI SSGetTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormattedTextSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetNumberSRC(HSS hss, int sheet, int row, int col, double* number);
int ZTAPI SSGetLogicalSRC(HSS hss, int sheet, int row, int col, int* logical);
int ZTAPI SSGetFormulaSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetFormulaLocalSRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetEntrySRC(HSS hss, int sheet, int row, int col, char* buffer, int size);
int ZTAPI SSGetTypeSRC(HSS hss, int sheet, int row, int col, int* type);
int ZTAPI SSSetTextSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetNumberSRC(HSS hss, int sheet, int row, int col, double number);
int ZTAPI SSSetLogicalSRC(HSS hss, int sheet, int row, int col, int logical);
int ZTAPI SSSetFormulaSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetFormulaLocalSRC(HSS hss, int sheet, int row, int col, const char* text);
int ZTAPI SSSetEntrySRC(HSS hss, int sheet, int row, int col, const char* text);

/* ---- Recalculation, references, extent and twips ---- */

/* Recalculates the workbook when a recalculation is pending, automatic or not. */
int ZTAPI SSCheckRecalc(HSS hss);
/* The A1 reference of a cell; with `absolute` nonzero as $A$1. */
int ZTAPI SSFormatRCNr(HSS hss, int row, int col, int absolute, char* buffer, int size);
/* The last row with a row slot, the last column with a cell slot; 0 when none. */
int ZTAPI SSGetLastRow(HSS hss, int* row);
int ZTAPI SSGetLastCol(HSS hss, int* col);
int ZTAPI SSGetLastColForRow(HSS hss, int row, int* col);
/* The cell under a point in twips; row (column) 0 over the column (row) headings. */
int ZTAPI SSTwipsToRC(HSS hss, int x, int y, int* row, int* col);
/* A range's position and size in twips and whether it is shown; -1 means all. */
int ZTAPI SSRangeToTwips(HSS hss, int row1, int col1, int row2, int col2, int* x, int* y, int* width,
                         int* height, int* shown);

/* ---- The workbook's name ---- */

/* Names the view's workbook (null: no name), the name that links find it by; the
   external references that named it by its old name follow. 3 when it cannot be kept. */
int ZTAPI SSSetTableName(HSS hss, const char* name);
/* The workbook's name, empty when it has none. */
int ZTAPI SSGetTableName(HSS hss, char* buffer, int size);

/* ---- Live links to ranges ----
 *
 * A link names an open workbook (by its name, or by the workbook itself for callers
 * inside the module) and a reference text, resolved in the workbook as a formula at
 * A1 on its first sheet: "A1:B4", "Sheet2!C3", a defined name. The idle pass
 * (SSUpdate) resolves a new link, and again each one whose workbook was recalculated
 * or renamed, then calls the link's callback: with ZT_LINK_RANGES_CHANGED when the
 * resolved ranges differ from the ones reported before, then with
 * ZT_LINK_DATA_CHANGED. A link whose workbook is not open gets no call. The callback
 * may delete any link, its own included; a deleted link is not called again. */

/* A link handle: a 32-bit number; 0 is never a link. */
typedef unsigned int HSSLINK;

/* One resolved range: 1-based first row and column, number of rows and columns. */
typedef struct SSLinkRange {
    int firstRow;
    int firstCol;
    int rows;
    int cols;
} SSLinkRange;

/* The resolved ranges of a link. */
typedef struct SSLinkRangeList {
    int count;
    const SSLinkRange* ranges;
} SSLinkRangeList;

/* What a callback receives: the link and its ranges, valid during the call. */
typedef struct SSLinkInfo {
    HSSLINK link;
    const SSLinkRangeList* rangeList;
} SSLinkInfo;

/* Kinds of SSLinkData. */
#define ZT_LINK_EMPTY 0
#define ZT_LINK_NUMBER 1
#define ZT_LINK_TEXT 2
#define ZT_LINK_ERROR 3
#define ZT_LINK_LOGICAL 4

/* Longest text of a cell, in bytes, without its NUL. */
#define ZT_LINK_MAX_TEXT 255

/* One cell read through a link: the kind, then for a number the double, for a text
   the NUL-terminated text, for a logical 0 or 1; nothing for empty and error cells. */
typedef struct SSLinkData {
    int kind;
    int reserved;
    union {
        double number;
        char text[ZT_LINK_MAX_TEXT + 1];
        int logical;
    } value;
} SSLinkData;

/* Reasons of a callback. */
#define ZT_LINK_RANGES_CHANGED 0
#define ZT_LINK_DATA_CHANGED 1

/* The callback of a link; its result is not used. */
typedef int(ZTAPI* SSLinkCallback)(void* userData, int reason, const SSLinkInfo* info);

/* A new link to `reference` in the open workbook named `bookName` (SSSetTableName);
   the workbook need not be open yet. 0 with the handle in *link; 2 when an argument
   is null; 3 when memory ran out (*link is then 0). */
int ZTAPI SSLinkNewEx(const char* bookName, const char* reference, SSLinkCallback callback, void* userData,
                      HSSLINK* link);
/* The same for a workbook of the module given by its address, which must be open (2
   otherwise); delete the link before the workbook goes. */
int ZTAPI SSLinkNewInternal(void* book, const char* reference, SSLinkCallback callback, void* userData,
                            HSSLINK* link);
/* Deletes the link; 0 and unknown handles are ignored. Always 0. */
int ZTAPI SSLinkDelete(HSSLINK link);
/* Reads one cell: indexes[0] is the 1-based range, indexes[1] and indexes[2] the
   1-based row and column from the range's first cell (they may lie beyond its
   size). 0 (kind ZT_LINK_EMPTY for a cell that is not there or a link without
   ranges); 2 for an unknown link or a null pointer, with kind ZT_LINK_EMPTY when
   `data` is given. */
int ZTAPI SSLinkGetData(HSSLINK link, const int* indexes, SSLinkData* data);
/* The link's first range as tab-separated plain values (with `raw`: numbers, logicals
   as 1 or 0 and other values in double quotes) in a new global memory block (an
   HGLOBAL) that the caller frees. 0; 1 when the link has no range or no block could
   be made; 2 for an unknown link or a null pointer. *memory is 0 unless 0 is
   returned. */
int ZTAPI SSLinkGetTabbedText(HSSLINK link, int raw, void** memory);

/* ---- The idle pass ---- */

/* Recalculates, repaints and notifies what changes have marked, for every open
   workbook; returns at once when called from inside a running pass or while held off. */
void ZTAPI SSUpdate(void);
/* Holds the idle pass off until SSIdleUnlock; the hold count before the call. */
int ZTAPI SSIdleLock(void);
/* Drops one hold of SSIdleLock; never below none. */
void ZTAPI SSIdleUnlock(void);

/* ---- Sheet and workbook settings ---- */

/* Column-width units (SSGetColWidthUnits): 1/256 of a character, or twips. */
#define ZT_COL_WIDTH_UNITS_CHARACTERS 0
#define ZT_COL_WIDTH_UNITS_TWIPS 1
/* The row height that asks for automatic height. */
#define ZT_ROW_HEIGHT_AUTO (-1)
/* Find and replace options, added together. */
#define ZT_FIND_MATCH_CASE 1
#define ZT_FIND_ENTIRE_CELLS 2
#define ZT_FIND_MATCH_BYTES 4
#define ZT_FIND_BY_ROWS 0
#define ZT_FIND_BY_COLUMNS 8
#define ZT_FIND_IN_FORMULAS 0
#define ZT_FIND_IN_VALUES 16
#define ZT_FIND_REPLACE_ALL 32

/* Sizes of the shown sheet; the setters change every selected sheet. A first column
   (row) of -1 means all of them. Widths are in the workbook's unit, 0 to 65280 (2
   beyond); with the Twips functions in twips. Heights are twips, 0 to 32767, or
   ZT_ROW_HEIGHT_AUTO (2 beyond). A nonzero default flag, or a span of every column
   (row), also makes the size the sheet's default. */
int ZTAPI SSGetColWidth(HSS hss, int col, int* width);
int ZTAPI SSGetColWidthTwips(HSS hss, int col, int* width);
int ZTAPI SSSetColWidth(HSS hss, int firstCol, int lastCol, int width, int setDefault);
int ZTAPI SSSetColWidthTwips(HSS hss, int firstCol, int lastCol, int width, int setDefault);
int ZTAPI SSSetColWidthAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int setDefaults);
int ZTAPI SSGetRowHeight(HSS hss, int row, int* height);
int ZTAPI SSSetRowHeight(HSS hss, int firstRow, int lastRow, int height, int setDefault);
int ZTAPI SSSetRowHeightAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int setDefaults);
int ZTAPI SSGetColHidden(HSS hss, int col, int* hidden);
int ZTAPI SSSetColHidden(HSS hss, int firstCol, int lastCol, int hidden);
int ZTAPI SSGetRowHidden(HSS hss, int row, int* hidden);
int ZTAPI SSSetRowHidden(HSS hss, int firstRow, int lastRow, int hidden);
/* Heading sizes in twips, 0 to 65535 (2 beyond). */
int ZTAPI SSGetHdrWidth(HSS hss, int* width);
int ZTAPI SSSetHdrWidth(HSS hss, int width);
int ZTAPI SSGetHdrHeight(HSS hss, int* height);
int ZTAPI SSSetHdrHeight(HSS hss, int height);
/* The workbook's column-width unit; switching converts every width (2 for another
   unit). */
int ZTAPI SSGetColWidthUnits(HSS hss, int* units);
int ZTAPI SSSetColWidthUnits(HSS hss, int units);

/* Page breaks of the shown sheet: at the active cell, above a row, left of a column.
   The Next functions give the first break at or after the row (column), or 0. */
int ZTAPI SSAddPageBreak(HSS hss);
int ZTAPI SSRemovePageBreak(HSS hss);
int ZTAPI SSAddRowPageBreak(HSS hss, int row);
int ZTAPI SSAddColPageBreak(HSS hss, int col);
int ZTAPI SSRemoveRowPageBreak(HSS hss, int row);
int ZTAPI SSRemoveColPageBreak(HSS hss, int col);
int ZTAPI SSNextRowPageBreak(HSS hss, int row, int* next);
int ZTAPI SSNextColPageBreak(HSS hss, int col, int* next);

/* Protection of the shown sheet (the setter: of every selected sheet). */
int ZTAPI SSGetEnableProtection(HSS hss, int* enabled);
int ZTAPI SSSetEnableProtection(HSS hss, int enabled);
/* Sorts the range of the shown sheet by rows (or columns): each key is a 1-based
   column (row) of the range, negative for descending. 2 for a negative count or a
   key of 0 or beyond the range. SSSort3 takes the keys up to the first 0. */
int ZTAPI SSSort(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows, const int* keys,
                 int keyCount);
int ZTAPI SSSort3(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows, int key1, int key2,
                  int key3);
/* Reports every cell of the range of `sheet` that holds `search` to the host (Found)
   and counts them; 23 when the host stops. SSReplace replaces the first occurrence in
   each, asking the host first unless ZT_FIND_REPLACE_ALL is given. Flags other than
   the ZT_FIND_ bits give 2. */
int ZTAPI SSFind(HSS hss, const char* search, int sheet, int firstRow, int firstCol, int lastRow, int lastCol,
                 int flags, int* found);
int ZTAPI SSReplace(HSS hss, const char* search, const char* replacement, int sheet, int firstRow, int firstCol,
                    int lastRow, int lastCol, int flags, int* found, int* replaced);

/* Defined names of the workbook: formulas in English (or, Local, in the user's
   language), relative to A1. 31 for an invalid name, 4 for a formula that does not
   parse; the getters empty the buffer first and give 6 for an unknown name. */
int ZTAPI SSSetDefinedName(HSS hss, const char* name, const char* formula);
int ZTAPI SSSetDefinedNameLocal(HSS hss, const char* name, const char* formula);
int ZTAPI SSGetDefinedName(HSS hss, const char* name, char* buffer, int size);
int ZTAPI SSGetDefinedNameLocal(HSS hss, const char* name, char* buffer, int size);
int ZTAPI SSDeleteDefinedName(HSS hss, const char* name);
int ZTAPI SSDefinedNameCount(HSS hss, int* count);
int ZTAPI SSGetDefinedNameByIndex(HSS hss, int index, char* buffer, int size);

/* The validation rule of the selection, compiled at the active cell, with its
   message (at most 255 bytes, 25 beyond); reading gives the active cell's. */
int ZTAPI SSSetValidationRule(HSS hss, const char* rule, const char* message);
int ZTAPI SSGetValidationRule(HSS hss, char* rule, int ruleSize, char* message, int messageSize);

/* AutoFill lists, numbered from 1 (1 to 4 built in): items joined with ";", each at
   most 255 bytes (25 beyond); setting list count + 1 adds one. 2 for a bad number. */
int ZTAPI SSGetAutoFillItems(HSS hss, int list, char* buffer, int size);
int ZTAPI SSSetAutoFillItems(HSS hss, int list, const char* text);
int ZTAPI SSAutoFillItemsCount(HSS hss, int* count);
int ZTAPI SSDeleteAutoFillItems(HSS hss, int list);

/* The 56 settable palette colours (RGB), entry 1 first; 2 for entries beyond them. */
int ZTAPI SSGetPaletteEntry(HSS hss, int first, int count, unsigned long* colors);
int ZTAPI SSSetPaletteEntry(HSS hss, int first, int count, const unsigned long* colors);
/* The view's data-transfer range as reference text. */
int ZTAPI SSGetDataTransferRange(HSS hss, char* buffer, int size);
int ZTAPI SSSetDataTransferRange(HSS hss, const char* reference);
/* Calculation options of the workbook. The maximum of iterations is 0 to 65535 (2
   beyond). */
int ZTAPI SSGetAutoRecalc(HSS hss, int* automatic);
int ZTAPI SSSetAutoRecalc(HSS hss, int automatic);
int ZTAPI SSGetIteration(HSS hss, int* enabled, unsigned short* maxIterations, double* maxChange);
int ZTAPI SSSetIteration(HSS hss, int enabled, int maxIterations, double maxChange);
int ZTAPI SSGetPrecisionAsDisplayed(HSS hss, int* asDisplayed);
int ZTAPI SSSetPrecisionAsDisplayed(HSS hss, int asDisplayed);
/* The application name of the view, captioning its message boxes. */
int ZTAPI SSGetAppName(HSS hss, char* buffer, int size);
int ZTAPI SSSetAppName(HSS hss, const char* name);

#ifdef __cplusplus
}
#endif

#endif /* ZENTAB_H */
