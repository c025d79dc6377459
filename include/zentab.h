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

/* ---- Print options and printing ---- */

/* Device contexts as <windows.h> (STRICT) declares them. */
struct HDC__;

/* The print options of the shown sheet. Getters write 0 or 1; setters take any
   nonzero value as true. Grid lines, headings and centring change nothing else;
   left-to-right, no-colour and landscape also mark the workbook modified. A null
   pointer gives ZT_ERROR_BAD_ARGUMENT. */
int ZTAPI SSGetPrintGridLines(HSS hss, int* flag);
int ZTAPI SSSetPrintGridLines(HSS hss, int flag);
int ZTAPI SSGetPrintRowHeading(HSS hss, int* flag);
int ZTAPI SSSetPrintRowHeading(HSS hss, int flag);
int ZTAPI SSGetPrintColHeading(HSS hss, int* flag);
int ZTAPI SSSetPrintColHeading(HSS hss, int flag);
int ZTAPI SSGetPrintHCenter(HSS hss, int* flag);
int ZTAPI SSSetPrintHCenter(HSS hss, int flag);
int ZTAPI SSGetPrintVCenter(HSS hss, int* flag);
int ZTAPI SSSetPrintVCenter(HSS hss, int flag);
int ZTAPI SSGetPrintLeftToRight(HSS hss, int* flag);
int ZTAPI SSSetPrintLeftToRight(HSS hss, int flag);
int ZTAPI SSGetPrintNoColor(HSS hss, int* flag);
int ZTAPI SSSetPrintNoColor(HSS hss, int flag);
int ZTAPI SSGetPrintLandscape(HSS hss, int* flag);
int ZTAPI SSSetPrintLandscape(HSS hss, int flag);
/* Margins in inches: 0.0 to 48.0; anything else, NaN included, is refused with
   ZT_ERROR_BAD_ARGUMENT. */
int ZTAPI SSGetPrintLeftMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintLeftMargin(HSS hss, double inches);
int ZTAPI SSGetPrintTopMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintTopMargin(HSS hss, double inches);
int ZTAPI SSGetPrintRightMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintRightMargin(HSS hss, double inches);
int ZTAPI SSGetPrintBottomMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintBottomMargin(HSS hss, double inches);
int ZTAPI SSGetPrintHeaderMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintHeaderMargin(HSS hss, double inches);
int ZTAPI SSGetPrintFooterMargin(HSS hss, double* inches);
int ZTAPI SSSetPrintFooterMargin(HSS hss, double inches);
/* Header and footer texts (codes such as "&A" and "Page &P" are interpreted when
   printing): at most 255 bytes, else ZT_ERROR_BAD_ARGUMENT. */
int ZTAPI SSSetPrintHeader(HSS hss, const char* text);
int ZTAPI SSSetPrintFooter(HSS hss, const char* text);
int ZTAPI SSGetPrintHeader(HSS hss, char* buffer, int size);
int ZTAPI SSGetPrintFooter(HSS hss, char* buffer, int size);
/* Scale in percent (10 to 400) and fitting to pages: with `fit` both page counts
   are at least 1; without it they are kept as given (0 to 65535). */
int ZTAPI SSGetPrintScale(HSS hss, int* scale, int* fit, int* pagesDown, int* pagesAcross);
int ZTAPI SSSetPrintScale(HSS hss, int scale, int fit, int pagesDown, int pagesAcross);
/* The printer's device mode: a global memory block (an HGLOBAL) holding a DEVMODEA.
   The sheet takes over orientation, paper size, copies, quality and vertical
   resolution and keeps the block (freeing one it kept before); a block shorter than
   the sizes it declares or than the fields read gives ZT_ERROR_BAD_ARGUMENT and stays
   the caller's. 0 frees the kept block. The getter's block stays the sheet's. */
int ZTAPI SSGetPrintDevMode(HSS hss, void** devMode);
int ZTAPI SSSetPrintDevMode(HSS hss, void* devMode);
/* The print area and titles: the workbook's names "Print_Area" and "Print_Titles".
   The getters give ZT_ERROR_NOT_FOUND (and an empty buffer) when none is set. */
int ZTAPI SSSetPrintArea(HSS hss, const char* reference);
int ZTAPI SSGetPrintArea(HSS hss, char* buffer, int size);
int ZTAPI SSSetPrintTitles(HSS hss, const char* reference);
int ZTAPI SSGetPrintTitles(HSS hss, char* buffer, int size);
int ZTAPI SSSetPrintAreaFromSelection(HSS hss);
int ZTAPI SSSetPrintTitlesFromSelection(HSS hss);
/* Printing and preview run the idle pass first and hold it off while they render.
   ZT_ERROR_NOTHING_TO_PRINT, ZT_ERROR_PRINT_MARGINS_DONT_FIT, ZT_ERROR_CANCEL,
   ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER. */
int ZTAPI SSFilePrint(HSS hss, int showDialog);
int ZTAPI SSFilePrintEx(HSS hss, int showDialog, int wholeBook);
int ZTAPI SSFilePrintPreview(HSS hss);
int ZTAPI SSPrintPreviewEx(HSS hss, struct HWND__* window, int x, int y, int width, int height, int page,
                           int* pageCount);
int ZTAPI SSPrintPreviewDCEx(HSS hss, struct HDC__* dc, int page, int* pageCount);
/* Paints rows row.. and columns col.. into `dc` with the print options; *rows and
   *cols (null: 0) come back as the counts drawn. ZT_ERROR_BAD_RC for a start, fixed
   cell or count off the sheet. */
int ZTAPI SSDraw(HSS hss, struct HDC__* dc, int x, int y, int width, int height, int row, int col, int* rows,
                 int* cols, int fixedRow, int fixedCol, int fixedRows, int fixedCols);
/* The system's print-setup dialog and the Page Setup dialog; 0 whatever they did. */
int ZTAPI SSFilePrintSetupDlg(HSS hss);
int ZTAPI SSFilePageSetupDlg(HSS hss);

/* ---- Dialog launchers ---- */

/* Page masks of the tabbed dialogs. ZT_ALL_EXCEPT with other bits leaves those pages
   out; alone (or with every page of the dialog) it names none. */
#define ZT_NUMBER_PAGE 1
#define ZT_ALIGNMENT_PAGE 2
#define ZT_FONT_PAGE 4
#define ZT_BORDER_PAGE 8
#define ZT_PATTERNS_PAGE 16
#define ZT_PROTECTION_PAGE 32
#define ZT_VALIDATION_PAGE 64
#define ZT_LINE_STYLE_PAGE 128
#define ZT_NAME_PAGE 256
#define ZT_OPTIONS_PAGE 512
#define ZT_AUTO_FILL_PAGE 1024
#define ZT_CALCULATION_PAGE 2048
#define ZT_COLOR_PAGE 4096
#define ZT_EDIT_PAGE 8192
#define ZT_GENERAL_PAGE 16384
#define ZT_VIEW_PAGE 32768
#define ZT_SELECTION_PAGE 65536
#define ZT_ALL_PAGES 2147483647
#define ZT_ALL_EXCEPT (-2147483647 - 1)

/* The dialogs run modally over the view's window. A refusal that concerns the user
   (a protected sheet, an unfit selection) is shown in a message box and gives 0, as
   does cancelling. A mask naming no page of the dialog gives ZT_ERROR_BAD_ARGUMENT;
   Format Object without exactly one selected object gives ZT_ERROR_SELECTION. */
int ZTAPI SSFormatCellsDlg(HSS hss, int pages);
int ZTAPI SSFormatObjectDlg(HSS hss, int pages);
int ZTAPI SSFormatSheetDlg(HSS hss, int pages, int designer);
int ZTAPI SSOptionsDlg(HSS hss, int pages);
int ZTAPI SSFormatFontDlg(HSS hss);
int ZTAPI SSFormatPatternDlg(HSS hss);
/* 0 once the handle is good, whatever the dialog did; the four size dialogs first
   give ZT_ERROR_SELECTION when nothing is selected. */
int ZTAPI SSColWidthDlg(HSS hss);
int ZTAPI SSDefColWidthDlg(HSS hss);
int ZTAPI SSRowHeightDlg(HSS hss);
int ZTAPI SSDefRowHeightDlg(HSS hss);
int ZTAPI SSSortDlg(HSS hss);
int ZTAPI SSDefinedNameDlg(HSS hss);
int ZTAPI SSFindDlg(HSS hss);
int ZTAPI SSReplaceDlg(HSS hss);
int ZTAPI SSInsertDlg(HSS hss);
int ZTAPI SSDeleteDlg(HSS hss);
int ZTAPI SSGotoDlg(HSS hss);
int ZTAPI SSFormatDefaultFontDlg(HSS hss);

#ifdef __cplusplus
}
#endif

#endif /* ZENTAB_H */
