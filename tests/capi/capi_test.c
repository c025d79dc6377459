/* tests/capi/capi_test.c - zentab.dll driven by a C host through its header only.
 *
 * Makes a view, enters three numbers and a formula through the entry function,
 * reads the formula cell back as a number, as formatted text, as formula text and
 * by its type, sets and reads the sheet and workbook settings with good and bad
 * arguments, and checks that a deleted and a made-up handle are refused. Every
 * failed check is printed; the exit status is the number of failures.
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

/* ---- Sheet and workbook settings: each function with good arguments and with
   each kind of bad one; a refusal changes nothing. ---- */

typedef struct SettingsCall {
    const char* what;
    int got;
    int expected;
} SettingsCall;

static void CheckCalls(const SettingsCall* calls, size_t count) {
    size_t i;
    for (i = 0; i < count; ++i)
        CheckCode(calls[i].what, calls[i].got, calls[i].expected);
}

static void SheetSettings(HSS hss) {
    int value = -1;
    int hidden = -1;
    int next = -1;
    int found = -1;
    int replaced = -1;
    int keys[2];
    keys[0] = -1;
    keys[1] = 0;
    {
        SettingsCall calls[] = {
            {"set width", 0, ZT_ERROR_NONE},
            {"width too wide", 0, ZT_ERROR_BAD_ARGUMENT},
            {"width negative", 0, ZT_ERROR_BAD_ARGUMENT},
            {"width column 0", 0, ZT_ERROR_BAD_RC},
            {"width column 257", 0, ZT_ERROR_BAD_RC},
            {"get width", 0, ZT_ERROR_NONE},
            {"get width no pointer", 0, ZT_ERROR_BAD_ARGUMENT},
            {"set height", 0, ZT_ERROR_NONE},
            {"height automatic", 0, ZT_ERROR_NONE},
            {"height too tall", 0, ZT_ERROR_BAD_ARGUMENT},
            {"height below automatic", 0, ZT_ERROR_BAD_ARGUMENT},
            {"height row 16385", 0, ZT_ERROR_BAD_RC},
            {"hide column", 0, ZT_ERROR_NONE},
            {"column hidden", 0, ZT_ERROR_NONE},
            {"hide row 0", 0, ZT_ERROR_BAD_RC},
            {"heading width", 0, ZT_ERROR_NONE},
            {"heading width too wide", 0, ZT_ERROR_BAD_ARGUMENT},
            {"heading height negative", 0, ZT_ERROR_BAD_ARGUMENT},
            {"unit 2", 0, ZT_ERROR_BAD_ARGUMENT},
            {"row break", 0, ZT_ERROR_NONE},
            {"next row break", 0, ZT_ERROR_NONE},
            {"column break 257", 0, ZT_ERROR_BAD_RC},
            {"remove row break", 0, ZT_ERROR_NONE},
            {"protection", 0, ZT_ERROR_NONE},
            {"sort descending", 0, ZT_ERROR_NONE},
            {"sort negative count", 0, ZT_ERROR_BAD_ARGUMENT},
            {"sort3 key 0 first", 0, ZT_ERROR_NONE},
            {"sort bad range", 0, ZT_ERROR_BAD_RC},
            {"find", 0, ZT_ERROR_NONE},
            {"find unknown flag", 0, ZT_ERROR_BAD_ARGUMENT},
            {"find sheet 2", 0, ZT_ERROR_BAD_ARGUMENT},
            {"find no count", 0, ZT_ERROR_BAD_ARGUMENT},
            {"replace unknown flag", 0, ZT_ERROR_BAD_ARGUMENT},
            {"replace all", 0, ZT_ERROR_NONE},
        };
        size_t n = 0;
        calls[n++].got = SSSetColWidth(hss, 2, 2, 3000, 0);
        calls[n++].got = SSSetColWidth(hss, 2, 2, 65281, 0);
        calls[n++].got = SSSetColWidth(hss, 2, 2, -1, 0);
        calls[n++].got = SSSetColWidth(hss, 0, 2, 100, 0);
        calls[n++].got = SSSetColWidth(hss, 2, 257, 100, 0);
        calls[n++].got = SSGetColWidth(hss, 2, &value);
        calls[n++].got = SSGetColWidth(hss, 2, 0);
        calls[n++].got = SSSetRowHeight(hss, 6, 6, 32767, 0);
        calls[n++].got = SSSetRowHeight(hss, 7, 7, ZT_ROW_HEIGHT_AUTO, 0);
        calls[n++].got = SSSetRowHeight(hss, 6, 6, 32768, 0);
        calls[n++].got = SSSetRowHeight(hss, 6, 6, -2, 0);
        calls[n++].got = SSSetRowHeight(hss, 6, 16385, 100, 0);
        calls[n++].got = SSSetColHidden(hss, 9, 9, 1);
        calls[n++].got = SSGetColHidden(hss, 9, &hidden);
        calls[n++].got = SSSetRowHidden(hss, 0, 3, 1);
        calls[n++].got = SSSetHdrWidth(hss, 700);
        calls[n++].got = SSSetHdrWidth(hss, 65536);
        calls[n++].got = SSSetHdrHeight(hss, -1);
        calls[n++].got = SSSetColWidthUnits(hss, 2);
        calls[n++].got = SSAddRowPageBreak(hss, 20);
        calls[n++].got = SSNextRowPageBreak(hss, 1, &next);
        calls[n++].got = SSAddColPageBreak(hss, 257);
        calls[n++].got = SSRemoveRowPageBreak(hss, 20);
        calls[n++].got = SSSetEnableProtection(hss, 0);
        calls[n++].got = SSSort(hss, 1, 1, 3, 1, 1, keys, 1);
        calls[n++].got = SSSort(hss, 1, 1, 3, 1, 1, keys, -1);
        calls[n++].got = SSSort3(hss, 1, 1, 3, 1, 1, 0, 1, 1);
        calls[n++].got = SSSort(hss, 3, 1, 1, 1, 1, keys, 1);
        calls[n++].got = SSFind(hss, "1", 1, -1, -1, 0, 0, ZT_FIND_ENTIRE_CELLS, &found);
        calls[n++].got = SSFind(hss, "1", 1, -1, -1, 0, 0, 64, &found);
        calls[n++].got = SSFind(hss, "1", 2, -1, -1, 0, 0, 0, &found);
        calls[n++].got = SSFind(hss, "1", 1, -1, -1, 0, 0, 0, 0);
        calls[n++].got = SSReplace(hss, "1", "2", 1, 1, 1, 3, 1, 128, &found, &replaced);
        calls[n++].got = SSReplace(hss, "nothing", "2", 1, 1, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, &replaced);
        CheckCalls(calls, n);
    }
    CheckCode("width read back", value, 3000);
    CheckCode("hidden read back", hidden, 1);
    CheckCode("next break", next, 20);
    CheckCode("replaced nothing", replaced, 0);
    CheckCode("width kept", SSGetColWidth(hss, 2, &value), ZT_ERROR_NONE);
    CheckCode("width kept", value, 3000);
    CheckCode("height kept", SSGetRowHeight(hss, 6, &value), ZT_ERROR_NONE);
    CheckCode("height kept", value, 32767);
}

static void BookSettings(HSS hss) {
    char text[32];
    char message[32];
    char list[32];
    char longText[300];
    int count = -1;
    int enabled = -1;
    unsigned short most = 0;
    double change = 0.0;
    unsigned long colours[2];
    colours[0] = 0x102030ul;
    colours[1] = 0;
    memset(longText, 'n', 256);
    longText[256] = '\0';
    {
        SettingsCall calls[] = {
            {"define name", 0, ZT_ERROR_NONE},
            {"read name", 0, ZT_ERROR_NONE},
            {"name too long", 0, ZT_ERROR_INVALID_NAME},
            {"name bad formula", 0, ZT_ERROR_BAD_FORMULA},
            {"unknown name", 0, ZT_ERROR_NOT_FOUND},
            {"name buffer too small", 0, ZT_ERROR_BUF_TOO_SHORT},
            {"name count", 0, ZT_ERROR_NONE},
            {"name index 0", 0, ZT_ERROR_BAD_ARGUMENT},
            {"delete name", 0, ZT_ERROR_NONE},
            {"delete name again", 0, ZT_ERROR_UNABLE_TO_FIND_NAME},
            {"validation message too long", 0, ZT_ERROR_STRING_TOO_LONG},
            {"validation read", 0, ZT_ERROR_NONE},
            {"validation rule buffer 0", 0, ZT_ERROR_BUF_TOO_SHORT},
            {"add list", 0, ZT_ERROR_NONE},
            {"list item too long", 0, ZT_ERROR_STRING_TOO_LONG},
            {"list 0", 0, ZT_ERROR_BAD_ARGUMENT},
            {"list count", 0, ZT_ERROR_NONE},
            {"read list", 0, ZT_ERROR_NONE},
            {"delete list", 0, ZT_ERROR_NONE},
            {"delete list 99", 0, ZT_ERROR_BAD_ARGUMENT},
            {"set palette", 0, ZT_ERROR_NONE},
            {"get palette", 0, ZT_ERROR_NONE},
            {"palette entry 57", 0, ZT_ERROR_BAD_ARGUMENT},
            {"palette no colours", 0, ZT_ERROR_BAD_ARGUMENT},
            {"auto recalc", 0, ZT_ERROR_NONE},
            {"iteration", 0, ZT_ERROR_NONE},
            {"iteration too many", 0, ZT_ERROR_BAD_ARGUMENT},
            {"get iteration", 0, ZT_ERROR_NONE},
            {"get iteration no pointer", 0, ZT_ERROR_BAD_ARGUMENT},
            {"precision as displayed", 0, ZT_ERROR_NONE},
            {"app name", 0, ZT_ERROR_NONE},
            {"get app name", 0, ZT_ERROR_NONE},
            {"app name buffer too small", 0, ZT_ERROR_BUF_TOO_SHORT},
        };
        size_t n = 0;
        calls[n++].got = SSSetDefinedName(hss, "Rate", "1+2");
        calls[n++].got = SSGetDefinedName(hss, "Rate", text, sizeof text);
        calls[n++].got = SSSetDefinedName(hss, longText, "1");
        calls[n++].got = SSSetDefinedName(hss, "Other", "1+");
        calls[n++].got = SSGetDefinedName(hss, "Unknown", text, sizeof text);
        calls[n++].got = SSGetDefinedNameLocal(hss, "Rate", message, 3);
        calls[n++].got = SSDefinedNameCount(hss, &count);
        calls[n++].got = SSGetDefinedNameByIndex(hss, 0, message, sizeof message);
        calls[n++].got = SSDeleteDefinedName(hss, "Rate");
        calls[n++].got = SSDeleteDefinedName(hss, "Rate");
        calls[n++].got = SSSetValidationRule(hss, "A1>0", longText);
        calls[n++].got = SSGetValidationRule(hss, message, sizeof message, message, sizeof message);
        calls[n++].got = SSGetValidationRule(hss, message, 0, message, sizeof message);
        calls[n++].got = SSSetAutoFillItems(hss, 5, "low;high");
        calls[n++].got = SSSetAutoFillItems(hss, 5, longText);
        calls[n++].got = SSSetAutoFillItems(hss, 0, "x");
        calls[n++].got = SSAutoFillItemsCount(hss, &count);
        calls[n++].got = SSGetAutoFillItems(hss, 5, list, sizeof list);
        calls[n++].got = SSDeleteAutoFillItems(hss, 5);
        calls[n++].got = SSDeleteAutoFillItems(hss, 99);
        calls[n++].got = SSSetPaletteEntry(hss, 1, 1, colours);
        calls[n++].got = SSGetPaletteEntry(hss, 1, 1, colours + 1);
        calls[n++].got = SSSetPaletteEntry(hss, 57, 1, colours);
        calls[n++].got = SSGetPaletteEntry(hss, 1, 1, 0);
        calls[n++].got = SSSetAutoRecalc(hss, 1);
        calls[n++].got = SSSetIteration(hss, 1, 0, -1.0);
        calls[n++].got = SSSetIteration(hss, 1, 65536, 0.5);
        calls[n++].got = SSGetIteration(hss, &enabled, &most, &change);
        calls[n++].got = SSGetIteration(hss, 0, &most, &change);
        calls[n++].got = SSSetPrecisionAsDisplayed(hss, 0);
        calls[n++].got = SSSetAppName(hss, "Ledger");
        calls[n++].got = SSGetAppName(hss, text, sizeof text);
        calls[n++].got = SSGetAppName(hss, message, 6);
        CheckCalls(calls, n);
    }
    CheckText("app name", text, "Ledger");
    CheckText("list read back", list, "low;high");
    CheckCode("list count", count, 5);
    CheckCode("iteration kept", most, 0);
    CheckNumber("change kept", change, -1.0);
    CheckCode("palette read back", (int)colours[1], 0x102030);
}

/* Every settings function refuses a handle that is no view, writing nothing. */
static void SettingsRefuseHandle(const char* what, HSS hss) {
    char text[8];
    int out = -3;
    unsigned short most = 7;
    double change = 2.0;
    unsigned long colour = 5;
    int keys[1];
    int got[57];
    size_t n = 0;
    size_t i;
    keys[0] = 1;
    strcpy(text, "junk");
    got[n++] = SSGetColWidth(hss, 1, &out);
    got[n++] = SSGetColWidthTwips(hss, 1, &out);
    got[n++] = SSSetColWidth(hss, 1, 1, 10, 0);
    got[n++] = SSSetColWidthTwips(hss, 1, 1, 10, 0);
    got[n++] = SSSetColWidthAuto(hss, 1, 1, 1, 1, 0);
    got[n++] = SSGetRowHeight(hss, 1, &out);
    got[n++] = SSSetRowHeight(hss, 1, 1, 10, 0);
    got[n++] = SSSetRowHeightAuto(hss, 1, 1, 1, 1, 0);
    got[n++] = SSGetColHidden(hss, 1, &out);
    got[n++] = SSSetColHidden(hss, 1, 1, 1);
    got[n++] = SSGetRowHidden(hss, 1, &out);
    got[n++] = SSSetRowHidden(hss, 1, 1, 1);
    got[n++] = SSGetHdrWidth(hss, &out);
    got[n++] = SSSetHdrWidth(hss, 1);
    got[n++] = SSGetHdrHeight(hss, &out);
    got[n++] = SSSetHdrHeight(hss, 1);
    got[n++] = SSGetColWidthUnits(hss, &out);
    got[n++] = SSSetColWidthUnits(hss, 0);
    got[n++] = SSAddPageBreak(hss);
    got[n++] = SSRemovePageBreak(hss);
    got[n++] = SSAddRowPageBreak(hss, 1);
    got[n++] = SSAddColPageBreak(hss, 1);
    got[n++] = SSRemoveRowPageBreak(hss, 1);
    got[n++] = SSRemoveColPageBreak(hss, 1);
    got[n++] = SSNextRowPageBreak(hss, 1, &out);
    got[n++] = SSNextColPageBreak(hss, 1, &out);
    got[n++] = SSGetEnableProtection(hss, &out);
    got[n++] = SSSetEnableProtection(hss, 1);
    got[n++] = SSSort(hss, 1, 1, 1, 1, 1, keys, 1);
    got[n++] = SSSort3(hss, 1, 1, 1, 1, 1, 1, 0, 0);
    got[n++] = SSFind(hss, "a", 1, 1, 1, 1, 1, 0, &out);
    got[n++] = SSReplace(hss, "a", "b", 1, 1, 1, 1, 1, 0, &out, &out);
    got[n++] = SSSetDefinedName(hss, "N", "1");
    got[n++] = SSSetDefinedNameLocal(hss, "N", "1");
    got[n++] = SSGetDefinedName(hss, "N", text, sizeof text);
    got[n++] = SSGetDefinedNameLocal(hss, "N", text, sizeof text);
    got[n++] = SSDeleteDefinedName(hss, "N");
    got[n++] = SSDefinedNameCount(hss, &out);
    got[n++] = SSGetDefinedNameByIndex(hss, 1, text, sizeof text);
    got[n++] = SSSetValidationRule(hss, "A1>0", "x");
    got[n++] = SSGetValidationRule(hss, text, sizeof text, text, sizeof text);
    got[n++] = SSGetAutoFillItems(hss, 1, text, sizeof text);
    got[n++] = SSSetAutoFillItems(hss, 5, "a;b");
    got[n++] = SSAutoFillItemsCount(hss, &out);
    got[n++] = SSDeleteAutoFillItems(hss, 1);
    got[n++] = SSGetPaletteEntry(hss, 1, 1, &colour);
    got[n++] = SSSetPaletteEntry(hss, 1, 1, &colour);
    got[n++] = SSGetDataTransferRange(hss, text, sizeof text);
    got[n++] = SSSetDataTransferRange(hss, "A1");
    got[n++] = SSGetAutoRecalc(hss, &out);
    got[n++] = SSSetAutoRecalc(hss, 1);
    got[n++] = SSGetIteration(hss, &out, &most, &change);
    got[n++] = SSSetIteration(hss, 1, 5, 0.1);
    got[n++] = SSGetPrecisionAsDisplayed(hss, &out);
    got[n++] = SSSetPrecisionAsDisplayed(hss, 1);
    got[n++] = SSGetAppName(hss, text, sizeof text);
    got[n++] = SSSetAppName(hss, "x");
    for (i = 0; i < n; ++i)
        if (got[i] != ZT_ERROR_BAD_HSS) {
            printf("FAIL %s: settings call %u gave %d\n", what, (unsigned)i, got[i]);
            ++g_failures;
        }
    CheckCode(what, out, -3);
    CheckCode(what, most, 7);
    CheckText(what, text, "");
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
    SheetSettings(hss);
    BookSettings(hss);
    CheckCode("delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);

    RefusedHandle("deleted handle", hss);
    RefusedHandle("made-up handle", 0x12345678u);
    SettingsRefuseHandle("deleted handle", hss);
    SettingsRefuseHandle("made-up handle", 0x12345678u);
    CheckCode("delete of 0", SSDeleteView(0, 1), ZT_ERROR_NONE);

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
