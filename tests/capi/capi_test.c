/* tests/capi/capi_test.c - zentab.dll driven by a C host through its header only.
 *
 * Makes a view, enters three numbers and a formula through the entry function,
 * reads the formula cell back as a number, as formatted text, as formula text and
 * by its type, sets and reads the print options, starts printing and the dialogs
 * (none of which opens here), and checks that a deleted and a made-up handle are
 * refused. Every failed check is printed; the exit status is the number of failures.
 */
#include "zentab.h"

#include <stdio.h>
#include <string.h>

static int g_failures = 0;

static void CheckCode(const char* what, int got, int expected) {
    if (got != expected) {
        printf("FAIL %s: code %d, expected %d\n", what, got, expected);
        ++g_failures;
    }
}

static void CheckText(const char* what, const char* got, const char* expected) {
    if (strcmp(got, expected) != 0) {
        printf("FAIL %s: \"%s\", expected \"%s\"\n", what, got, expected);
        ++g_failures;
    }
}

static void CheckNumber(const char* what, double got, double expected) {
    if (got != expected) {
        printf("FAIL %s: %g, expected %g\n", what, got, expected);
        ++g_failures;
    }
}

/* A1 = 8, A2 = 3, A3 = 10; A4 = A1*2+A2-A3/4 = 16 + 3 - 2.5. */
static void EnterAndReadBack(HSS hss) {
    char text[64];
    double number = 0.0;
    int type = 0;

    CheckCode("entry A1", SSSetEntryRC(hss, 1, 1, "8"), ZT_ERROR_NONE);
    CheckCode("entry A2", SSSetEntryRC(hss, 2, 1, "3"), ZT_ERROR_NONE);
    CheckCode("entry A3", SSSetEntryRC(hss, 3, 1, "10"), ZT_ERROR_NONE);
    CheckCode("entry A4", SSSetEntryRC(hss, 4, 1, "=A1*2+A2-A3/4"), ZT_ERROR_NONE);
    CheckCode("recalculation", SSCheckRecalc(hss), ZT_ERROR_NONE);

    CheckCode("number of A4", SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A4", number, 16.5);
    CheckCode("number of A1", SSGetNumberSRC(hss, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A1", number, 8.0);

    strcpy(text, "junk");
    CheckCode("formatted text of A4", SSGetFormattedTextRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formatted text of A4", text, "16.5");

    strcpy(text, "junk");
    CheckCode("formula of A4", SSGetFormulaRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formula of A4", text, "A1*2+A2-A3/4");

    CheckCode("type of A4", SSGetTypeRC(hss, 4, 1, &type), ZT_ERROR_NONE);
    CheckCode("type of A4 is a formula's number", type, -ZT_CELL_NUMBER);
    CheckCode("type of A1", SSGetTypeRC(hss, 1, 1, &type), ZT_ERROR_NONE);
    CheckCode("type of A1 is a number", type, ZT_CELL_NUMBER);

    strcpy(text, "junk");
    CheckCode("cut formula", SSGetFormulaRC(hss, 4, 1, text, 4), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("cut formula", text, "A1*");
}

static void RefusedHandle(const char* what, HSS hss) {
    char text[16];
    double number = 1.0;
    strcpy(text, "junk");
    CheckCode(what, SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetEntryRC(hss, 1, 1, "1"), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSGetTextRC(hss, 1, 1, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText(what, text, "");
    CheckCode(what, SSDeleteView(hss, 0), ZT_ERROR_BAD_HSS);
}

/* ---- Print options, printing and the dialog launchers ---- */

typedef int(ZTAPI* GetFlagCall)(HSS, int*);
typedef int(ZTAPI* SetFlagCall)(HSS, int);
typedef int(ZTAPI* GetMarginCall)(HSS, double*);
typedef int(ZTAPI* SetMarginCall)(HSS, double);
typedef int(ZTAPI* ViewCall)(HSS);

static const GetFlagCall kGetFlags[] = {SSGetPrintGridLines, SSGetPrintRowHeading, SSGetPrintColHeading,
                                        SSGetPrintHCenter,   SSGetPrintVCenter,    SSGetPrintLeftToRight,
                                        SSGetPrintNoColor,   SSGetPrintLandscape};
static const SetFlagCall kSetFlags[] = {SSSetPrintGridLines, SSSetPrintRowHeading, SSSetPrintColHeading,
                                        SSSetPrintHCenter,   SSSetPrintVCenter,    SSSetPrintLeftToRight,
                                        SSSetPrintNoColor,   SSSetPrintLandscape};
static const GetMarginCall kGetMargins[] = {SSGetPrintLeftMargin,   SSGetPrintTopMargin,
                                            SSGetPrintRightMargin,  SSGetPrintBottomMargin,
                                            SSGetPrintHeaderMargin, SSGetPrintFooterMargin};
static const SetMarginCall kSetMargins[] = {SSSetPrintLeftMargin,   SSSetPrintTopMargin,
                                            SSSetPrintRightMargin,  SSSetPrintBottomMargin,
                                            SSSetPrintHeaderMargin, SSSetPrintFooterMargin};
/* Launchers that open nothing here: no range is selected in a new view and the sheet
   is not protected, so none of them shows the user a message box. */
static const ViewCall kQuietDialogs[] = {SSGotoDlg, SSFilePrintSetupDlg, SSFilePageSetupDlg};
static const ViewCall kSizeDialogs[] = {SSColWidthDlg, SSDefColWidthDlg, SSRowHeightDlg, SSDefRowHeightDlg};
static const ViewCall kAllViewCalls[] = {
    SSFormatFontDlg, SSFormatPatternDlg, SSColWidthDlg, SSDefColWidthDlg, SSRowHeightDlg, SSDefRowHeightDlg,
    SSSortDlg,       SSDefinedNameDlg,   SSFindDlg,     SSReplaceDlg,     SSInsertDlg,    SSDeleteDlg,
    SSGotoDlg,       SSFormatDefaultFontDlg, SSFilePrintSetupDlg, SSFilePageSetupDlg, SSFilePrintPreview,
    SSSetPrintAreaFromSelection, SSSetPrintTitlesFromSelection};

#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

static void PrintOptions(HSS hss) {
    char text[300];
    double inches = -1.0;
    int flag = -1, scale = 0, fit = 0, down = 0, across = 0, pages = -1, rows = 1, cols = 1;
    void* devMode = &flag;
    size_t i;

    for (i = 0; i < COUNT(kSetFlags); ++i) {
        CheckCode("print flag set", kSetFlags[i](hss, 5), ZT_ERROR_NONE);
        CheckCode("print flag get", kGetFlags[i](hss, &flag), ZT_ERROR_NONE);
        CheckCode("print flag is 1", flag, 1);
        CheckCode("print flag null", kGetFlags[i](hss, 0), ZT_ERROR_BAD_ARGUMENT);
    }
    for (i = 0; i < COUNT(kSetMargins); ++i) {
        CheckCode("margin 48", kSetMargins[i](hss, 48.0), ZT_ERROR_NONE);
        CheckCode("margin above 48", kSetMargins[i](hss, 48.01), ZT_ERROR_BAD_ARGUMENT);
        CheckCode("margin below 0", kSetMargins[i](hss, -0.01), ZT_ERROR_BAD_ARGUMENT);
        CheckCode("margin get", kGetMargins[i](hss, &inches), ZT_ERROR_NONE);
        CheckNumber("margin kept", inches, 48.0);
        CheckCode("margin null", kGetMargins[i](hss, 0), ZT_ERROR_BAD_ARGUMENT);
    }

    memset(text, 'h', 256);
    text[256] = '\0';
    CheckCode("header of 256 bytes", SSSetPrintHeader(hss, text), ZT_ERROR_BAD_ARGUMENT);
    text[255] = '\0';
    CheckCode("header of 255 bytes", SSSetPrintHeader(hss, text), ZT_ERROR_NONE);
    CheckCode("footer", SSSetPrintFooter(hss, "Page &P"), ZT_ERROR_NONE);
    CheckCode("footer null", SSSetPrintFooter(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("footer get", SSGetPrintFooter(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("footer get", text, "Page &P");
    CheckCode("footer cut", SSGetPrintFooter(hss, text, 5), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("footer cut", text, "Page");
    CheckCode("header get", SSGetPrintHeader(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckCode("header length", (int)strlen(text), 255);

    CheckCode("scale", SSSetPrintScale(hss, 75, 1, 2, 3), ZT_ERROR_NONE);
    CheckCode("scale 9", SSSetPrintScale(hss, 9, 0, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("scale 401", SSSetPrintScale(hss, 401, 0, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("fit on 0 pages", SSSetPrintScale(hss, 100, 1, 1, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("scale get", SSGetPrintScale(hss, &scale, &fit, &down, &across), ZT_ERROR_NONE);
    CheckCode("scale kept", scale * 1000 + fit * 100 + down * 10 + across, 75123);
    CheckCode("scale null", SSGetPrintScale(hss, &scale, 0, &down, &across), ZT_ERROR_BAD_ARGUMENT);

    CheckCode("no device mode", SSSetPrintDevMode(hss, 0), ZT_ERROR_NONE);
    CheckCode("device mode get", SSGetPrintDevMode(hss, &devMode), ZT_ERROR_NONE);
    CheckCode("device mode is none", devMode == 0, 1);
    CheckCode("device mode null", SSGetPrintDevMode(hss, 0), ZT_ERROR_BAD_ARGUMENT);

    strcpy(text, "junk");
    CheckCode("no print area", SSGetPrintArea(hss, text, sizeof text), ZT_ERROR_NOT_FOUND);
    CheckText("no print area", text, "");
    CheckCode("print area", SSSetPrintArea(hss, "$A$1:$B$4"), ZT_ERROR_NONE);
    CheckCode("print area get", SSGetPrintArea(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("print area get", text, "$A$1:$B$4");
    CheckCode("print area null", SSSetPrintArea(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("print titles", SSSetPrintTitles(hss, "$A$1:$IV$1"), ZT_ERROR_NONE);
    CheckCode("print titles cut", SSGetPrintTitles(hss, text, 3), ZT_ERROR_BUF_TOO_SHORT);

    CheckCode("print", SSFilePrint(hss, 0), ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER);
    CheckCode("preview null", SSPrintPreviewDCEx(hss, 0, 1, &pages), ZT_ERROR_BAD_ARGUMENT);
    /* The checks pass; the view itself cannot draw yet. */
    CheckCode("draw", SSDraw(hss, 0, 0, 0, 10, 10, 2, 1, &rows, &cols, 1, 1, 0, 0), ZT_ERROR_INVALID_REQUEST);
    rows = 16384;
    CheckCode("draw past the last row", SSDraw(hss, 0, 0, 0, 10, 10, 2, 1, &rows, &cols, 1, 1, 0, 0),
              ZT_ERROR_BAD_RC);
    CheckCode("draw from row 0", SSDraw(hss, 0, 0, 0, 10, 10, 0, 1, 0, 0, 1, 1, 0, 0), ZT_ERROR_BAD_RC);
}

static void DialogLaunchers(HSS hss) {
    size_t i;
    for (i = 0; i < COUNT(kQuietDialogs); ++i)
        CheckCode("quiet dialog", kQuietDialogs[i](hss), ZT_ERROR_NONE);
    for (i = 0; i < COUNT(kSizeDialogs); ++i)
        CheckCode("size dialog without a range", kSizeDialogs[i](hss), ZT_ERROR_SELECTION);
    CheckCode("cells: all-except alone", SSFormatCellsDlg(hss, ZT_ALL_EXCEPT), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("cells: line style", SSFormatCellsDlg(hss, ZT_LINE_STYLE_PAGE), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("sheet: colour", SSFormatSheetDlg(hss, ZT_COLOR_PAGE, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("options: edit", SSOptionsDlg(hss, ZT_EDIT_PAGE), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("object: none selected", SSFormatObjectDlg(hss, ZT_PATTERNS_PAGE), ZT_ERROR_SELECTION);
    CheckCode("object: no page", SSFormatObjectDlg(hss, ZT_NUMBER_PAGE), ZT_ERROR_BAD_ARGUMENT);
}

static void PrintAndDialogsRefuseHandle(const char* what, HSS hss) {
    int flag = 0, pages = 0;
    double inches = 0.0;
    char text[8];
    void* devMode = 0;
    size_t i;
    for (i = 0; i < COUNT(kSetFlags); ++i) {
        CheckCode(what, kSetFlags[i](hss, 1), ZT_ERROR_BAD_HSS);
        CheckCode(what, kGetFlags[i](hss, &flag), ZT_ERROR_BAD_HSS);
    }
    for (i = 0; i < COUNT(kSetMargins); ++i) {
        CheckCode(what, kSetMargins[i](hss, 1.0), ZT_ERROR_BAD_HSS);
        CheckCode(what, kGetMargins[i](hss, &inches), ZT_ERROR_BAD_HSS);
    }
    for (i = 0; i < COUNT(kAllViewCalls); ++i)
        CheckCode(what, kAllViewCalls[i](hss), ZT_ERROR_BAD_HSS);
    strcpy(text, "junk");
    CheckCode(what, SSGetPrintHeader(hss, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText(what, text, "");
    CheckCode(what, SSSetPrintFooter(hss, "x"), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetPrintScale(hss, 100, 0, 1, 1), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetPrintDevMode(hss, 0), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSGetPrintDevMode(hss, &devMode), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetPrintArea(hss, "$A$1"), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSFilePrintEx(hss, 0, 1), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSPrintPreviewEx(hss, 0, 0, 0, 1, 1, 1, &pages), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSFormatCellsDlg(hss, ZT_ALL_PAGES), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSFormatObjectDlg(hss, ZT_ALL_PAGES), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSFormatSheetDlg(hss, ZT_ALL_PAGES, 1), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSOptionsDlg(hss, ZT_ALL_PAGES), ZT_ERROR_BAD_HSS);
}

int main(void) {
    HSS hss = 0;
    char message[64];

    CheckCode("version", SSVersion(), 0x0500);
    CheckCode("rows", SSMaxRows(), 16384);
    CheckCode("columns", SSMaxCols(), 256);
    CheckCode("message", SSErrorNumberToText(ZT_ERROR_BAD_HSS, message, sizeof message), ZT_ERROR_NONE);
    CheckText("message", message, "Invalid HSS.");

    CheckCode("new view", SSNewView(0, &hss), ZT_ERROR_NONE);
    if (hss == 0) {
        printf("FAIL new view: no handle\n");
        return g_failures + 1;
    }
    EnterAndReadBack(hss);
    PrintOptions(hss);
    DialogLaunchers(hss);
    CheckCode("delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);

    RefusedHandle("deleted handle", hss);
    RefusedHandle("made-up handle", 0x12345678u);
    PrintAndDialogsRefuseHandle("deleted handle", hss);
    PrintAndDialogsRefuseHandle("made-up handle", 0x12345678u);
    CheckCode("delete of 0", SSDeleteView(0, 1), ZT_ERROR_NONE);

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
