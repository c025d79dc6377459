/* tests/capi/capi_test.c - zentab.dll driven by a C host through its header only.
 *
 * Makes a view, enters three numbers and a formula through the entry function,
 * reads the formula cell back as a number, as formatted text, as formula text and
 * by its type, formats cells through the cell format functions, sets and reads the
 * print options, starts printing and the dialogs (none of which opens here), sets
 * and reads the sheet and workbook settings, and checks that a deleted and a
 * made-up handle are refused. Then calls every view option, selection, file, view,
 * attach, drawing object, range and sheet command function with good arguments and
 * with each kind of bad one, checking the code and that a refused call changed
 * nothing. Every failed check is printed; the exit status is the number of failures.
 */
#include "zentab.h"

#include <stdio.h>
#include <string.h>

/* Running count shared by the check helpers and by the settings loop that prints for itself. A
   failed check adds one and the run goes on, so one wrong setting early on can show up again as
   later failures on the same view. */
static int g_failures = 0;

/* Compares two ints, so it serves both for returned codes and for values read back. Arguments are
   evaluated before the call, in no set order, so an output variable is checked in a statement
   after the one that fills it, not in the same one. */
static void CheckCode(const char* what, int got, int expected) {
    if (got != expected) {
        printf("FAIL %s: code %d, expected %d\n", what, got, expected);
        ++g_failures;
    }
}

/* Compares whole strings with strcmp, so both must be terminated. Callers that test a getter often
   put "junk" in the buffer first: a getter that reports success without writing then fails here
   instead of passing on old content. */
static void CheckText(const char* what, const char* got, const char* expected) {
    if (strcmp(got, expected) != 0) {
        printf("FAIL %s: \"%s\", expected \"%s\"\n", what, got, expected);
        ++g_failures;
    }
}

/* Exact comparison with no tolerance. It works because the expected values, such as 16.5, 42 and
   48, have exact binary forms; a value like 0.1 that went through arithmetic could fail. A NaN
   result fails too, since NaN differs from everything. */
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

    /* Cells are addressed row first, then column, both counted from 1, so (2, 1) is A2 and (4, 1)
       is A4. */
    CheckCode("entry A1", SSSetEntryRC(hss, 1, 1, "8"), ZT_ERROR_NONE);
    CheckCode("entry A2", SSSetEntryRC(hss, 2, 1, "3"), ZT_ERROR_NONE);
    CheckCode("entry A3", SSSetEntryRC(hss, 3, 1, "10"), ZT_ERROR_NONE);
    /* The leading equals sign marks the entry as a formula. It belongs to the entry text only: the
       formula read back further down comes without it. */
    CheckCode("entry A4", SSSetEntryRC(hss, 4, 1, "=A1*2+A2-A3/4"), ZT_ERROR_NONE);
    /* Asks for the recalculation before anything is read, so that the number and the text of A4
       rest on the three values just entered. */
    CheckCode("recalculation", SSCheckRecalc(hss), ZT_ERROR_NONE);
    CheckCode("table name", SSSetTableName(hss, "Loans"), ZT_ERROR_NONE);
    CheckCode("table name back", SSGetTableName(hss, text, (int)sizeof text), ZT_ERROR_NONE);
    CheckText("table name back", text, "Loans");

    CheckCode("number of A4", SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A4", number, 16.5);
    /* The SRC form takes a sheet number ahead of row and column, here sheet 1, and must reach the
       same cell that the RC form filled on this one-sheet view. */
    CheckCode("number of A1", SSGetNumberSRC(hss, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("number of A1", number, 8.0);

    /* Marks the buffer, so a getter that returns success but stores nothing is caught by the text
       check that follows. The same marking is repeated before the next reads, because the buffer
       then holds the previous answer. */
    strcpy(text, "junk");
    CheckCode("formatted text of A4", SSGetFormattedTextRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formatted text of A4", text, "16.5");

    strcpy(text, "junk");
    CheckCode("formula of A4", SSGetFormulaRC(hss, 4, 1, text, sizeof text), ZT_ERROR_NONE);
    CheckText("formula of A4", text, "A1*2+A2-A3/4");

    CheckCode("type of A4", SSGetTypeRC(hss, 4, 1, &type), ZT_ERROR_NONE);
    /* A formula cell reports its result type negated: A4 holds a formula with a numeric result and
       gives -ZT_CELL_NUMBER, while the constant in A1 gives the positive value. The sign is what
       tells a formula from a constant. */
    CheckCode("type of A4 is a formula's number", type, -ZT_CELL_NUMBER);
    CheckCode("type of A1", SSGetTypeRC(hss, 1, 1, &type), ZT_ERROR_NONE);
    CheckCode("type of A1 is a number", type, ZT_CELL_NUMBER);

    strcpy(text, "junk");
    /* The size counts the terminator. With 4 bytes, three characters of A1*2+A2-A3/4 fit, so the
       buffer ends up as "A1*" plus the zero byte, and the code reports the cut. A caller can still
       use the shortened text as a string. */
    CheckCode("cut formula", SSGetFormulaRC(hss, 4, 1, text, 4), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("cut formula", text, "A1*");
}

/* The cell format functions on the active cell A1, the whole selection of a new
   view: each with good arguments, with a made-up
   handle (8), with a value that does not fit (2) and with a buffer too small (5);
   what a refused call was given is never what reads back. */
static void CellFormats(HSS hss) {
    /* A number that no view in this run is expected to have. Each function below is tried with it
       and must answer with the bad-handle code, whatever its other arguments are. */
    const HSS bad = 0x12345678u;
    char text[64];
    /* The start values differ from the values checked after the getters, so an output that is
       never stored fails its check. For example bold and italic start at -1, which packs to -3
       where 3 is expected. */
    int charSet = -1, size = -1, bold = -1, italic = -1, underline = -1, strikeout = -1, outline = -1;
    int shadow = -1, horizontal = 0, wrap = 0, vertical = 0, orientation = -1, locked = -1, hidden = -1;
    int pattern = -1, left = 0, right = 0, top = 0, bottom = 0, shade = -1, style = 0, weight = 0;
    unsigned long color = 0, foreground = 0, background = 0, leftColor = 0, rightColor = 0, topColor = 0;
    unsigned long bottomColor = 0;

    /* The flags after the size are bold, italic, underline and strikeout, then the colour. Bold
       goes on and italic stays off here; the property call below adds italic, and the later read
       must show both. */
    CheckCode("font", SSSetFont(hss, "Courier New", 12, 1, 0, 0, 0, 0x0000FFul), ZT_ERROR_NONE);
    CheckCode("font: handle", SSSetFont(bad, "Arial", 10, 0, 0, 0, 0, 0), ZT_ERROR_BAD_HSS);
    /* Sizes go in as points and come back multiplied by 20. For 3277 points that would be 65540,
       past the 65535 that 16 bits can hold, while 3276 would give 65520. */
    CheckCode("font: size", SSSetFont(hss, "Arial", 3277, 0, 0, 0, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    /* The mask names the one property to change. Bold is passed as 0 and the name as null, yet
       both must stay as they were, because ZT_FONT_ITALIC selects nothing but the italic argument. */
    CheckCode("font property", SSSetFontProperty(hss, ZT_FONT_ITALIC, 0, 0, 0, 0, 1, 0, 0, 0), ZT_ERROR_NONE);
    CheckCode("font property: handle", SSSetFontProperty(bad, ZT_FONT_BOLD, 0, 0, 0, 1, 0, 0, 0, 0),
              ZT_ERROR_BAD_HSS);
    /* Bit 0x80 is no font property the function accepts, so an unknown bit is refused instead of
       being ignored. */
    CheckCode("font property: mask", SSSetFontProperty(hss, 0x80, 0, 0, 0, 0, 0, 0, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    strcpy(text, "junk");
    CheckCode("get font", SSGetFont(hss, text, sizeof text, &charSet, &size, &bold, &italic, &underline,
                                    &strikeout, &color, &outline, &shadow), ZT_ERROR_NONE);
    CheckText("get font", text, "Courier New");
    /* Set as 12 points and read in twentieths of a point: 12 * 20 = 240. Setter and getter use
       different units, so a value read here cannot be passed straight back to the setter. */
    CheckCode("get font: size", size, 240);
    /* Two flags in one check: 1 * 2 + 1 = 3. If the property call had also applied its bold
       argument of 0, the sum would be 1; if it had not set italic, it would be 2. */
    CheckCode("get font: bold and italic", bold * 2 + italic, 3);
    CheckCode("get font: colour", (int)color, 0x0000FF);
    CheckCode("get font: handle", SSGetFont(bad, text, sizeof text, &charSet, &size, &bold, &italic, &underline,
                                            &strikeout, &color, &outline, &shadow), ZT_ERROR_BAD_HSS);
    /* The null stands where the character set pointer goes. One missing output pointer is enough
       to have the whole read refused. */
    CheckCode("get font: no pointer", SSGetFont(hss, text, sizeof text, 0, &size, &bold, &italic, &underline,
                                                &strikeout, &color, &outline, &shadow), ZT_ERROR_BAD_ARGUMENT);
    /* "Courier New" needs 12 bytes with its terminator and gets 4. A font name that does not fit
       is reported by the code. */
    CheckCode("get font: buffer", SSGetFont(hss, text, 4, &charSet, &size, &bold, &italic, &underline,
                                            &strikeout, &color, &outline, &shadow), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("get font: buffer, size still written", size, 240);

    /* Here the character set comes before the size, unlike in SSSetFont, where the size follows
       the name directly. Swapping the two would ask for a size of 0, which is refused two lines
       down. */
    CheckCode("default font", SSSetDefaultFont(hss, "Arial", 0, 11), ZT_ERROR_NONE);
    CheckCode("default font: handle", SSSetDefaultFont(bad, "Arial", 0, 10), ZT_ERROR_BAD_HSS);
    CheckCode("default font: size", SSSetDefaultFont(hss, "Arial", 0, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get default font", SSGetDefaultFont(hss, text, sizeof text, &charSet, &size), ZT_ERROR_NONE);
    CheckText("get default font", text, "Arial");
    /* 11 points read back as 11 * 20 = 220. The refused call with size 0 came in between, so the
       value also shows that the refusal left the default font alone. */
    CheckCode("get default font: size", size, 220);
    CheckCode("get default font: handle", SSGetDefaultFont(bad, text, sizeof text, &charSet, &size),
              ZT_ERROR_BAD_HSS);
    CheckCode("get default font: no pointer", SSGetDefaultFont(hss, text, sizeof text, &charSet, 0),
              ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get default font: buffer", SSGetDefaultFont(hss, text, 2, &charSet, &size), ZT_ERROR_BUF_TOO_SHORT);

    /* The arguments are horizontal 4, wrap on, vertical 2 and orientation 0. Horizontal and
       vertical must survive the calls up to the read below; wrap is switched off on the way. */
    CheckCode("alignment", SSSetAlignment(hss, 4, 1, 2, 0), ZT_ERROR_NONE);
    CheckCode("alignment: handle", SSSetAlignment(bad, 1, 0, 1, 0), ZT_ERROR_BAD_HSS);
    CheckCode("alignment: horizontal", SSSetAlignment(hss, 8, 0, 1, 0), ZT_ERROR_BAD_ARGUMENT);
    /* Only word wrap is selected by the mask. The two 99s sit in the horizontal and vertical
       places, where they would be out of range, so success here means that arguments outside the
       mask are not even validated. */
    CheckCode("alignment property", SSSetAlignmentProperty(hss, ZT_ALIGN_WORD_WRAP, 99, 0, 99), ZT_ERROR_NONE);
    CheckCode("alignment property: handle", SSSetAlignmentProperty(bad, 1, 1, 0, 1), ZT_ERROR_BAD_HSS);
    CheckCode("alignment property: mask", SSSetAlignmentProperty(hss, 8, 1, 0, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get alignment", SSGetAlignment(hss, &horizontal, &wrap, &vertical, &orientation), ZT_ERROR_NONE);
    /* Packs three values: 4 * 100 + 0 * 10 + 2 = 402. The 4 and the 2 come from SSSetAlignment,
       the 0 from the property call. If the 99s had been stored the number would be far larger. */
    CheckCode("get alignment: values", horizontal * 100 + wrap * 10 + vertical, 402);
    CheckCode("get alignment: handle", SSGetAlignment(bad, &horizontal, &wrap, &vertical, &orientation),
              ZT_ERROR_BAD_HSS);
    CheckCode("get alignment: no pointer", SSGetAlignment(hss, &horizontal, &wrap, &vertical, 0),
              ZT_ERROR_BAD_ARGUMENT);

    CheckCode("number format", SSSetNumberFormat(hss, "0.000"), ZT_ERROR_NONE);
    CheckCode("number format: handle", SSSetNumberFormat(bad, "0"), ZT_ERROR_BAD_HSS);
    CheckCode("number format: none", SSSetNumberFormat(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    /* The format text holds an opening quote with no closing one. Text that cannot be read as a
       format has its own code, separate from the bad-argument code that a null pointer gets. */
    CheckCode("number format: text", SSSetNumberFormat(hss, "0\""), ZT_ERROR_BAD_NUMBER_FORMAT);
    /* Replaces the "0.000" set above. Both getters are then expected to give "0.00", which shows
       that the plain and the local functions work on the same format of the cell. */
    CheckCode("local number format", SSSetNumberFormatLocal(hss, "0.00"), ZT_ERROR_NONE);
    CheckCode("local number format: handle", SSSetNumberFormatLocal(bad, "0"), ZT_ERROR_BAD_HSS);
    CheckCode("local number format: none", SSSetNumberFormatLocal(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    strcpy(text, "junk");
    CheckCode("get number format", SSGetNumberFormat(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("get number format", text, "0.00");
    CheckCode("get number format: handle", SSGetNumberFormat(bad, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckCode("get number format: buffer", SSGetNumberFormat(hss, text, 2), ZT_ERROR_BUF_TOO_SHORT);
    /* A null buffer is a bad argument even when the size claims 8 bytes. It is kept apart from a
       real buffer that is too small, which gets the buffer code on the line above. */
    CheckCode("get number format: no buffer", SSGetNumberFormat(hss, 0, 8), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get local number format", SSGetNumberFormatLocal(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("get local number format", text, "0.00");
    CheckCode("get local number format: handle", SSGetNumberFormatLocal(bad, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckCode("get local number format: buffer", SSGetNumberFormatLocal(hss, text, 2), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("get local number format: no buffer", SSGetNumberFormatLocal(hss, 0, 8), ZT_ERROR_BAD_ARGUMENT);

    /* Each ready-made format replaces the one before on the same cell. Their codes are checked one
       by one, but the format text is read back just once, after the last of them. */
    CheckCode("general", SSFormatGeneral(hss), ZT_ERROR_NONE);
    CheckCode("general: handle", SSFormatGeneral(bad), ZT_ERROR_BAD_HSS);
    CheckCode("fixed", SSFormatFixed(hss), ZT_ERROR_NONE);
    CheckCode("fixed: handle", SSFormatFixed(bad), ZT_ERROR_BAD_HSS);
    CheckCode("fixed 2", SSFormatFixed2(hss), ZT_ERROR_NONE);
    CheckCode("fixed 2: handle", SSFormatFixed2(bad), ZT_ERROR_BAD_HSS);
    CheckCode("currency 0", SSFormatCurrency0(hss), ZT_ERROR_NONE);
    CheckCode("currency 0: handle", SSFormatCurrency0(bad), ZT_ERROR_BAD_HSS);
    CheckCode("currency 2", SSFormatCurrency2(hss), ZT_ERROR_NONE);
    CheckCode("currency 2: handle", SSFormatCurrency2(bad), ZT_ERROR_BAD_HSS);
    CheckCode("percent", SSFormatPercent(hss), ZT_ERROR_NONE);
    CheckCode("percent: handle", SSFormatPercent(bad), ZT_ERROR_BAD_HSS);
    CheckCode("scientific", SSFormatScientific(hss), ZT_ERROR_NONE);
    CheckCode("scientific: handle", SSFormatScientific(bad), ZT_ERROR_BAD_HSS);
    CheckCode("fraction", SSFormatFraction(hss), ZT_ERROR_NONE);
    CheckCode("fraction: handle", SSFormatFraction(bad), ZT_ERROR_BAD_HSS);
    CheckCode("mdyy", SSFormatMdyy(hss), ZT_ERROR_NONE);
    CheckCode("mdyy: handle", SSFormatMdyy(bad), ZT_ERROR_BAD_HSS);
    CheckCode("hmmampm", SSFormatHmmampm(hss), ZT_ERROR_NONE);
    CheckCode("hmmampm: handle", SSFormatHmmampm(bad), ZT_ERROR_BAD_HSS);
    CheckCode("get hmmampm", SSGetNumberFormat(hss, text, sizeof text), ZT_ERROR_NONE);
    /* The text left by SSFormatHmmampm, the last good format call. The refused call with the
       made-up handle came after it and must not have changed it. */
    CheckText("get hmmampm", text, "h:mm AM/PM");

    CheckCode("protection", SSSetProtection(hss, 0, 1), ZT_ERROR_NONE);
    CheckCode("protection: handle", SSSetProtection(bad, 1, 0), ZT_ERROR_BAD_HSS);
    CheckCode("get protection", SSGetProtection(hss, &locked, &hidden), ZT_ERROR_NONE);
    /* Unlocked and hidden: 0 * 10 + 1 = 1. Swapped outputs would give 10, and outputs that were
       not written would give -11. */
    CheckCode("get protection: values", locked * 10 + hidden, 1);
    CheckCode("get protection: handle", SSGetProtection(bad, &locked, &hidden), ZT_ERROR_BAD_HSS);
    CheckCode("get protection: no pointer", SSGetProtection(hss, &locked, 0), ZT_ERROR_BAD_ARGUMENT);

    CheckCode("pattern", SSSetPattern(hss, 1, 0x00FF00ul, 0xFFFFFFul), ZT_ERROR_NONE);
    CheckCode("pattern: handle", SSSetPattern(bad, 1, 0, 0), ZT_ERROR_BAD_HSS);
    /* Pattern 19 is out of range and is refused. The read that follows must still give pattern 1
       and the foreground colour of the accepted call. */
    CheckCode("pattern: value", SSSetPattern(hss, 19, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get pattern", SSGetPattern(hss, &pattern, &foreground, &background), ZT_ERROR_NONE);
    CheckCode("get pattern: value", pattern, 1);
    CheckCode("get pattern: foreground", (int)foreground, 0x00FF00);
    CheckCode("get pattern: handle", SSGetPattern(bad, &pattern, &foreground, &background), ZT_ERROR_BAD_HSS);
    CheckCode("get pattern: no pointer", SSGetPattern(hss, 0, &foreground, &background), ZT_ERROR_BAD_ARGUMENT);

    /* The styles 1, 2, 3 and 4 belong to left, right, top and bottom, and differ so that a mix-up
       shows. Of the five colours after the shade, only the fourth, the top one, is not 0. */
    CheckCode("border", SSSetBorder(hss, -1, 1, 2, 3, 4, 0, 0, 0, 0, 0xFF0000ul, 0), ZT_ERROR_NONE);
    CheckCode("border: handle", SSSetBorder(bad, 1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0), ZT_ERROR_BAD_HSS);
    /* Style 256 is one more than a byte can hold, so it has to be refused and not cut down to 0.
       The -1 values beside it are acceptable, as the call above shows. */
    CheckCode("border: style", SSSetBorder(hss, 256, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get border", SSGetBorder(hss, &left, &right, &top, &bottom, &shade, &leftColor, &rightColor,
                                        &topColor, &bottomColor), ZT_ERROR_NONE);
    /* One digit per side: 1 * 1000 + 2 * 100 + 3 * 10 + 4 = 1234. Two sides exchanged anywhere
       between setter and getter would swap two digits. */
    CheckCode("get border: styles", left * 1000 + right * 100 + top * 10 + bottom, 1234);
    CheckCode("get border: top colour", (int)topColor, 0xFF0000);
    CheckCode("get border: handle", SSGetBorder(bad, &left, &right, &top, &bottom, &shade, &leftColor,
                                                &rightColor, &topColor, &bottomColor), ZT_ERROR_BAD_HSS);
    CheckCode("get border: no pointer", SSGetBorder(hss, &left, &right, &top, &bottom, 0, &leftColor, &rightColor,
                                                    &topColor, &bottomColor), ZT_ERROR_BAD_ARGUMENT);

    CheckCode("line style", SSSetLineStyle(hss, 1, 0, 2), ZT_ERROR_NONE);
    CheckCode("line style: handle", SSSetLineStyle(bad, 1, 0, 2), ZT_ERROR_BAD_HSS);
    CheckCode("line style: weight", SSSetLineStyle(hss, 1, 0, 256), ZT_ERROR_BAD_ARGUMENT);
    /* Setting a line style succeeds with no drawing object selected, but reading one needs an
       object to read from. The same view therefore gives success above and object-not-found here. */
    CheckCode("get line style: no object", SSGetLineStyle(hss, &style, &color, &weight), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("get line style: handle", SSGetLineStyle(bad, &style, &color, &weight), ZT_ERROR_BAD_HSS);
    /* The null colour pointer is reported even though there is still no object to read. Arguments
       are thus checked before the object is looked up. */
    CheckCode("get line style: no pointer", SSGetLineStyle(hss, &style, 0, &weight), ZT_ERROR_BAD_ARGUMENT);
}

/* Run with a deleted handle and with an invented one, which must be refused in the same way by a
   read, a write, a text read and a delete. The label is shared, so a printed failure names the
   kind of handle, not the call. */
static void RefusedHandle(const char* what, HSS hss) {
    char text[16];
    double number = 1.0;
    strcpy(text, "junk");
    CheckCode(what, SSGetNumberRC(hss, 4, 1, &number), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSSetEntryRC(hss, 1, 1, "1"), ZT_ERROR_BAD_HSS);
    CheckCode(what, SSGetTextRC(hss, 1, 1, text, sizeof text), ZT_ERROR_BAD_HSS);
    /* A text getter that refuses the handle still writes an empty string over "junk". Callers that
       ignore the code therefore find a terminated buffer. Number outputs follow another rule:
       other checks expect them to be left as they were. */
    CheckText(what, text, "");
    CheckCode(what, SSDeleteView(hss, 0), ZT_ERROR_BAD_HSS);
}

/* ---- View options and the selection ---- */

#define BAD_HANDLE 0x7777u
/* A value that none of the getters under test should return. Outputs start with it, so a getter
   that claims success without writing is caught, and so is a refused getter that writes after all. */
#define UNTOUCHED (-12345)

/* ZTAPI is part of the pointer types because calls through the tables must use the calling
   convention of the exported functions. A function with other parameters would need a type and a
   table of its own. */
typedef int(ZTAPI* IntSetter)(HSS, int);
typedef int(ZTAPI* IntGetter)(HSS, int*);
typedef int(ZTAPI* PairSetter)(HSS, int, int);
typedef int(ZTAPI* PairGetter)(HSS, int*, int*);

/* An option of one value: a good value differing from the default, and a bad value
   with its code (0: the option takes every value). */
typedef struct IntOption {
    const char* name;
    IntSetter set;
    IntGetter get;
    int good;
    /* Used only when badCode is not 0. In rows without a refused value it is just a filler. */
    int bad;
    int badCode;
} IntOption;

/* One row per option, run in order on one view. The bad values mostly sit next to a limit: 401 for
   a scale, 257 for a column, 16385 for a row, 0x1000000 for a colour of three bytes. Accepted
   values stay set after the loop, so the later steps on that view run with them. */
static const IntOption kIntOptions[] = {
    {"RowMode", SSSetRowMode, SSGetRowMode, 1, 0, 0},
    {"AllowDelete", SSSetAllowDelete, SSGetAllowDelete, 0, 0, 0},
    {"AllowEditHeaders", SSSetAllowEditHeaders, SSGetAllowEditHeaders, 0, 0, 0},
    {"AllowArrows", SSSetAllowArrows, SSGetAllowArrows, 0, 0, 0},
    {"AllowTabs", SSSetAllowTabs, SSGetAllowTabs, 0, 0, 0},
    {"AllowResize", SSSetAllowResize, SSGetAllowResize, 0, 0, 0},
    {"AllowFillRange", SSSetAllowFillRange, SSGetAllowFillRange, 0, 0, 0},
    {"AllowMoveRange", SSSetAllowMoveRange, SSGetAllowMoveRange, 0, 0, 0},
    {"AllowSelections", SSSetAllowSelections, SSGetAllowSelections, 0, 0, 0},
    {"AllowObjSelections", SSSetAllowObjSelections, SSGetAllowObjSelections, 0, 0, 0},
    {"AllowAutoFill", SSSetAllowAutoFill, SSGetAllowAutoFill, 0, 0, 0},
    {"AllowFormulas", SSSetAllowFormulas, SSGetAllowFormulas, 0, 0, 0},
    {"AllowInCellEditing", SSSetAllowInCellEditing, SSGetAllowInCellEditing, 0, 0, 0},
    {"EnterMovesDown", SSSetEnterMovesDown, SSGetEnterMovesDown, 0, 0, 0},
    {"ShowGridLines", SSSetShowGridLines, SSGetShowGridLines, 0, 0, 0},
    {"ShowRowHeading", SSSetShowRowHeading, SSGetShowRowHeading, 0, 0, 0},
    {"ShowColHeading", SSSetShowColHeading, SSGetShowColHeading, 0, 0, 0},
    {"ShowZeroValues", SSSetShowZeroValues, SSGetShowZeroValues, 0, 0, 0},
    {"ShowFormulas", SSSetShowFormulas, SSGetShowFormulas, 1, 0, 0},
    {"ShowTypeMarkers", SSSetShowTypeMarkers, SSGetShowTypeMarkers, 1, 0, 0},
    {"ScrollToLastRC", SSSetScrollToLastRC, SSGetScrollToLastRC, 0, 0, 0},
    {"ShowSelections", SSSetShowSelections, SSGetShowSelections, ZT_SHOW_ON, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ShowHScrollBar", SSSetShowHScrollBar, SSGetShowHScrollBar, ZT_SHOW_OFF, -1, ZT_ERROR_BAD_ARGUMENT},
    {"ShowVScrollBar", SSSetShowVScrollBar, SSGetShowVScrollBar, ZT_SHOW_ON, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ShowTabs", SSSetShowTabs, SSGetShowTabs, ZT_TABS_TOP, 3, ZT_ERROR_BAD_ARGUMENT},
    {"ViewScale", SSSetViewScale, SSGetViewScale, 150, 401, ZT_ERROR_BAD_ARGUMENT},
    {"BackColor", SSSetBackColor, SSGetBackColor, 0x102030, -2, ZT_ERROR_BAD_ARGUMENT},
    {"ExtraColor", SSSetExtraColor, SSGetExtraColor, 0x405060, 0x1000000, ZT_ERROR_BAD_ARGUMENT},
    {"MinCol", SSSetMinCol, SSGetMinCol, 3, 0, ZT_ERROR_BAD_RC},
    {"MinRow", SSSetMinRow, SSGetMinRow, 4, 16385, ZT_ERROR_BAD_RC},
    {"MaxCol", SSSetMaxCol, SSGetMaxCol, 200, 257, ZT_ERROR_BAD_RC},
    {"MaxRow", SSSetMaxRow, SSGetMaxRow, 9000, 0, ZT_ERROR_BAD_RC},
    {"Repaint", SSSetRepaint, SSGetRepaint, 0, 0, 0},
    {"Modified", SSSetModified, SSGetModified, 1, 0, 0},
};

/* Checks that `get` gives `expected`. */
static void CheckReads(const char* what, IntGetter get, HSS hss, int expected) {
    /* Starts from the marker, so the second check fails if the getter returned success without
       storing. Both checks print the same label; the numbers in the message tell whether the code
       or the value was wrong. */
    int value = UNTOUCHED;
    CheckCode(what, get(hss, &value), ZT_ERROR_NONE);
    CheckCode(what, value, expected);
}

/* Takes each row through the same steps: set the good value and read it, try the bad one and read
   the good one again, then use a handle that is no view. Adding an option takes one table row and
   no new code. */
static void IntOptions(HSS hss) {
    size_t i;
    for (i = 0; i < sizeof kIntOptions / sizeof kIntOptions[0]; ++i) {
        const IntOption* option = &kIntOptions[i];
        int value = UNTOUCHED;
        CheckCode(option->name, option->set(hss, option->good), ZT_ERROR_NONE);
        CheckReads(option->name, option->get, hss, option->good);
        if (option->badCode != 0) {
            CheckCode(option->name, option->set(hss, option->bad), option->badCode);
            /* Reads again after the refusal. For ViewScale: 150 is set, 401 is refused, and 150
               must still be there, neither 401 nor a limit such as 400. */
            CheckReads(option->name, option->get, hss, option->good);
        }
        CheckCode(option->name, option->set(BAD_HANDLE, option->good), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, option->get(BAD_HANDLE, &value), ZT_ERROR_BAD_HSS);
        /* The refused getter was handed a valid pointer, and the marker must still be in it: a bad
           handle leaves number outputs alone. */
        CheckCode(option->name, value, UNTOUCHED);
    }
    /* The table row for Repaint ended with 0, its good value. Repainting is turned on again so
       that the steps after this one do not run with it off. */
    CheckCode("Repaint back on", SSSetRepaint(hss, 1), ZT_ERROR_NONE);
    /* The last table row left Modified at 1, so the 0 read next is the work of this call. Moving
       the Modified row away from the end, or dropping it, would weaken that proof. */
    SSClearModified(hss);
    CheckReads("ClearModified", SSGetModified, hss, 0);
    /* No code is looked at here; the call just has to return when the handle is no view. */
    SSClearModified(BAD_HANDLE);
    /* These two setters are checked by their codes alone, with a good and a bad handle; nothing is
       read back. */
    CheckCode("DefaultMousePointer", SSSetDefaultMousePointer(hss, 1), ZT_ERROR_NONE);
    CheckCode("DefaultMousePointer", SSSetDefaultMousePointer(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);
    CheckCode("DesignerMode", SSSetDesignerMode(hss, 1), ZT_ERROR_NONE);
    CheckCode("DesignerMode", SSSetDesignerMode(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);
}

/* An option of two values, with one bad pair (code 0: none). */
typedef struct PairOption {
    const char* name;
    PairSetter set;
    PairGetter get;
    /* Both values go to the setter in this order and are expected back from the getter in the same
       order. */
    int good[2];
    int bad[2];
    int badCode;
} PairOption;

/* FixedCol has two rows because either half of its pair can be wrong: a first column of 0, or a
   count of -1. The accepted pair 2, 3 freezes three columns from column 2, and the scroll test
   depends on it. */
static const PairOption kPairOptions[] = {
    {"FixedCol", SSSetFixedCol, SSGetFixedCol, {2, 3}, {0, 1}, ZT_ERROR_BAD_RC},
    {"FixedCol count", SSSetFixedCol, SSGetFixedCol, {2, 3}, {1, -1}, ZT_ERROR_BAD_RC},
    {"FixedRow", SSSetFixedRow, SSGetFixedRow, {3, 2}, {16385, 0}, ZT_ERROR_BAD_RC},
    {"ShowEditBar", SSSetShowEditBar, SSGetShowEditBar, {1, 0}, {0, 0}, 0},
    {"ActiveCell", SSSetActiveCell, SSGetActiveCell, {1, 1}, {0, 1}, ZT_ERROR_BAD_RC},
};

static void PairOptions(HSS hss) {
    size_t i;
    for (i = 0; i < sizeof kPairOptions / sizeof kPairOptions[0]; ++i) {
        const PairOption* option = &kPairOptions[i];
        int first = UNTOUCHED, second = UNTOUCHED;
        CheckCode(option->name, option->set(hss, option->good[0], option->good[1]), ZT_ERROR_NONE);
        /* The bad pair is tried before the first read, so one read covers two facts: the good pair
           was stored and the refused pair did not replace it. For FixedRow, 3, 2 is set, 16385, 0
           is refused, and 3 and 2 must come back. */
        if (option->badCode != 0)
            CheckCode(option->name, option->set(hss, option->bad[0], option->bad[1]), option->badCode);
        CheckCode(option->name, option->get(hss, &first, &second), ZT_ERROR_NONE);
        CheckCode(option->name, first, option->good[0]);
        CheckCode(option->name, second, option->good[1]);
        first = second = UNTOUCHED;
        CheckCode(option->name, option->set(BAD_HANDLE, option->good[0], option->good[1]), ZT_ERROR_BAD_HSS);
        CheckCode(option->name, option->get(BAD_HANDLE, &first, &second), ZT_ERROR_BAD_HSS);
        /* Adds both outputs: if neither was touched, the sum is 2 * -12345 = -24690. */
        CheckCode(option->name, first + second, 2 * UNTOUCHED);
    }
}

/* The scroll position needs the view's screen metrics, which a view without a
   window takes from the screen. */
static void ScrollPosition(HSS hss) {
    int value = UNTOUCHED;
    /* Column 2 lies inside the frozen block that PairOptions made, first column 2 and count 3. The
       request is accepted, but the position read next is 2 + 3 = 5. Run without PairOptions before
       it, or with other frozen columns, this check would need another number. */
    CheckCode("LeftCol", SSSetLeftCol(hss, 2), ZT_ERROR_NONE);
    CheckCode("LeftCol", SSGetLeftCol(hss, &value), ZT_ERROR_NONE);
    /* The options above froze columns 2 to 4: scrolling starts after them. */
    CheckCode("LeftCol read back", value, 5);
    CheckCode("LeftCol", SSSetLeftCol(BAD_HANDLE, 2), ZT_ERROR_BAD_HSS);
    CheckCode("TopRow", SSSetTopRow(hss, 3), ZT_ERROR_NONE);
    /* Passes the variable that still holds the left column, so the 5 checked next shows that the
       refused getter stored nothing. */
    CheckCode("TopRow", SSGetTopRow(BAD_HANDLE, &value), ZT_ERROR_BAD_HSS);
    CheckCode("scroll position untouched", value, 5);
}

/* Reads one selected range and compares its corners as row, column, row, column. The index counts
   from 0, so index 1 is the range added second. */
static void CheckRange(const char* what, HSS hss, int index, int r1, int c1, int r2, int c2) {
    int got[4];
    got[0] = got[1] = got[2] = got[3] = UNTOUCHED;
    CheckCode(what, SSGetSelection(hss, index, &got[0], &got[1], &got[2], &got[3]), ZT_ERROR_NONE);
    CheckCode(what, got[0], r1);
    CheckCode(what, got[1], c1);
    CheckCode(what, got[2], r2);
    CheckCode(what, got[3], c2);
}

/* Builds up one selection step by step: one range, a second one, a whole column, then headings
   only. The expected counts and corners follow from the steps before, so inserting or moving a
   step changes what later checks must expect. */
static void Selection(HSS hss) {
    int count = UNTOUCHED, a = UNTOUCHED, b = UNTOUCHED, c = UNTOUCHED, d = UNTOUCHED;
    char text[32];

    CheckCode("SetSelection", SSSetSelection(hss, 2, 2, 4, 4), ZT_ERROR_NONE);
    /* The first row, 5, is below the last row, 4. Corners in the wrong order are refused, not
       swapped, and B2:D4 must still be the selection. */
    CheckCode("SetSelection range", SSSetSelection(hss, 5, 1, 4, 1), ZT_ERROR_BAD_RC);
    CheckCode("SetSelection handle", SSSetSelection(BAD_HANDLE, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckRange("SetSelection", hss, 0, 2, 2, 4, 4);
    CheckCode("FormatPaintMode", SSSetFormatPaintMode(hss, 1), ZT_ERROR_NONE);
    CheckReads("FormatPaintMode", SSGetFormatPaintMode, hss, 1);
    /* Turned off again so that the later attempt with two ranges starts from 0, and the 0 read
       after that refusal means that nothing was switched on. */
    CheckCode("FormatPaintMode off", SSSetFormatPaintMode(hss, 0), ZT_ERROR_NONE);
    CheckCode("FormatPaintMode handle", SSSetFormatPaintMode(BAD_HANDLE, 1), ZT_ERROR_BAD_HSS);

    /* A column of -1 stands for whole rows: rows 8 to 9 are read back below with columns 1 to 256.
       It differs from column 0, which is refused on the next line. */
    CheckCode("AddSelection", SSAddSelection(hss, 8, -1, 9, 1), ZT_ERROR_NONE);
    CheckCode("AddSelection range", SSAddSelection(hss, 1, 0, 1, 1), ZT_ERROR_BAD_RC);
    CheckCode("AddSelection handle", SSAddSelection(BAD_HANDLE, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckCode("SelectionCount", SSGetSelectionCount(hss, &count), ZT_ERROR_NONE);
    CheckCode("SelectionCount", count, 2);
    CheckRange("AddSelection", hss, 1, 8, 1, 9, 256);
    /* Format painting takes a single source range. With two ranges selected the call that worked
       above is refused, and the mode must stay off. */
    CheckCode("FormatPaintMode on two ranges", SSSetFormatPaintMode(hss, 1), ZT_ERROR_ONLY_ONE_RANGE);
    CheckReads("FormatPaintMode on two ranges", SSGetFormatPaintMode, hss, 0);
    /* Two ranges have the indexes 0 and 1, so 2 is the first one beyond the end. */
    CheckCode("GetSelection index", SSGetSelection(hss, 2, &a, &b, &c, &d), ZT_ERROR_BAD_ARGUMENT);
    /* An index out of range sets the four outputs to 0: they held the marker before, and four
       markers would add up to -49380. A refused handle behaves differently and leaves them alone,
       as the next checks show. */
    CheckCode("GetSelection index", a + b + c + d, 0);
    /* The call before wrote 0 into this variable, so the marker has to be put back before
       untouched outputs can be tested again. */
    a = UNTOUCHED;
    CheckCode("GetSelection handle", SSGetSelection(BAD_HANDLE, 0, &a, &b, &c, &d), ZT_ERROR_BAD_HSS);
    CheckCode("SelectionCount handle", SSGetSelectionCount(BAD_HANDLE, &a), ZT_ERROR_BAD_HSS);
    CheckCode("selection untouched", a, UNTOUCHED);

    /* A row of -1 stands for the whole column. Column 3 becomes range 0 and reads back as rows 1
       to 16384, replacing the ranges selected before. */
    CheckCode("SetActiveCell column", SSSetActiveCell(hss, -1, 3), ZT_ERROR_NONE);
    CheckRange("SetActiveCell column", hss, 0, 1, 3, 16384, 3);
    CheckCode("ShowActiveCell", SSShowActiveCell(hss), ZT_ERROR_NONE);
    CheckCode("ShowActiveCell handle", SSShowActiveCell(BAD_HANDLE), ZT_ERROR_BAD_HSS);

    /* Selection text: a buffer of no bytes is never written. */
    strcpy(text, "junk");
    CheckCode("GetSelectionText size 0", SSGetSelectionText(hss, text, 0), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("GetSelectionText size 0", text, "junk");
    /* Null buffer and size 0 together count as a buffer that is too short, not as a bad argument.
       The size is therefore looked at before the pointer. */
    CheckCode("GetSelectionLocal size 0", SSGetSelectionLocal(hss, 0, 0), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("GetSelectionText handle", SSGetSelectionText(BAD_HANDLE, text, sizeof text), ZT_ERROR_BAD_HSS);
    /* With room in the buffer, a refused handle empties it. This is the counterpart of the size-0
       case above, where the same buffer had to keep "junk". */
    CheckText("GetSelectionText handle", text, "");
    strcpy(text, "junk");
    CheckCode("GetSelectionLocal handle", SSGetSelectionLocal(BAD_HANDLE, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckText("GetSelectionLocal handle", text, "");
    SSGetSelectionText(hss, text, sizeof text);
    /* Looks for the zero byte within the 32 bytes of the buffer. memchr stops at the given length,
       where strlen would run on past the end if no terminator were there. The code and the text
       itself are not compared. */
    CheckCode("GetSelectionText terminated", memchr(text, 0, sizeof text) != 0, 1);
    CheckCode("SetSelectionText null", SSSetSelectionText(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SetSelectionLocal null", SSSetSelectionLocal(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SetSelectionText handle", SSSetSelectionText(BAD_HANDLE, "A1"), ZT_ERROR_BAD_HSS);
    CheckCode("SetSelectionLocal handle", SSSetSelectionLocal(BAD_HANDLE, "A1"), ZT_ERROR_BAD_HSS);

    CheckCode("SetHdrSelection", SSSetHdrSelection(hss, 1, 0, 1), ZT_ERROR_NONE);
    CheckCode("GetHdrSelection", SSGetHdrSelection(hss, &a, &b, &c), ZT_ERROR_NONE);
    /* One digit per flag: 1 * 100 + 0 * 10 + 1 = 101, so the middle flag must be off and the outer
       two on. */
    CheckCode("GetHdrSelection", a * 100 + b * 10 + c, 101);
    CheckCode("SelectionCount after headings", SSGetSelectionCount(hss, &count), ZT_ERROR_NONE);
    /* Selecting headings drops the cell ranges, so the count goes to 0. DialogLaunchers uses the
       same effect to get a view without a range. */
    CheckCode("SelectionCount after headings", count, 0);
    CheckCode("SetHdrSelection handle", SSSetHdrSelection(BAD_HANDLE, 1, 1, 1), ZT_ERROR_BAD_HSS);
    /* The heading read stored 1 here; the marker goes back in before the refused read. */
    a = UNTOUCHED;
    CheckCode("GetHdrSelection handle", SSGetHdrSelection(BAD_HANDLE, &a, &b, &c), ZT_ERROR_BAD_HSS);
    CheckCode("heading selection untouched", a, UNTOUCHED);

    CheckCode("StartEdit", SSStartEdit(hss, 0, 1, 0), ZT_ERROR_NONE);
    CheckCode("EndEdit", SSEndEdit(hss), ZT_ERROR_NONE);
    /* The edit has been ended by the line before, yet cancelling still reports success: it is no
       error to cancel when no edit is open. */
    CheckCode("CancelEdit", SSCancelEdit(hss), ZT_ERROR_NONE);
    CheckCode("StartEdit handle", SSStartEdit(BAD_HANDLE, 0, 0, 0), ZT_ERROR_BAD_HSS);
    CheckCode("EndEdit handle", SSEndEdit(BAD_HANDLE), ZT_ERROR_BAD_HSS);
    CheckCode("CancelEdit handle", SSCancelEdit(BAD_HANDLE), ZT_ERROR_BAD_HSS);
}

/* Works on a view of its own, because the options changed here would disturb checks made on
   another view. The order matters: the frozen columns set by PairOptions decide the position that
   ScrollPosition expects. */
static void OptionsAndSelection(void) {
    HSS hss = 0;
    CheckCode("options view", SSNewView(0, &hss), ZT_ERROR_NONE);
    IntOptions(hss);
    PairOptions(hss);
    ScrollPosition(hss);
    Selection(hss);
    CheckCode("options view", SSDeleteView(hss, 0), ZT_ERROR_NONE);
}

/* The system's function that frees a global memory block; <windows.h> is not C89. */
void* GlobalFree(void* block);

/* Views, windows, workbooks and files through their handles: each call with good
   arguments and with each bad one; a refused read leaves the workbook as it was.
   The files go to the working folder. */
static void FilesViewsAndAttach(void) {
    /* The first two views share a workbook during the test. The third is deleted at once and
       serves as a handle that was valid and is so no longer. */
    HSS first = 0, second = 0, stale = 0;
    char text[32];
    double number = 0.0;
    /* No file type is read successfully below, so the 7 must still be there at the end. Any other
       value means that a refused call stored a type. */
    int flag = 0, type = 7;
    void* block = 0;

    /* Adds three codes, and 0 is expected only if all of them are 0. C leaves the order of the
       three calls open, so no check may rely on which view got which handle number. */
    CheckCode("files: views", SSNewView(0, &first) + SSNewView(0, &second) + SSNewView(0, &stale), 0);
    CheckCode("files: stale view", SSDeleteView(stale, 0), ZT_ERROR_NONE);
    /* A known value in the workbook of the first view. It shows below that attaching worked, and
       at the end that the refused reads did not replace the workbook. */
    CheckCode("files: A1", SSSetNumberSRC(first, 1, 1, 1, 42.0), ZT_ERROR_NONE);
    /* The attach text carries the handle as a decimal number, so a handle of 3 gives "/HSS:3". The
       capitals matter: the same text with "/hss:" is refused further down. */
    sprintf(text, "/HSS:%u", first);
    CheckCode("attach", SSAttach(second, text), ZT_ERROR_NONE);
    /* Reads through the second view the number that was entered through the first. The 42 can come
       only from the workbook both now share. */
    CheckCode("attached A1", SSGetNumberSRC(second, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("attached A1", number, 42.0);
    sprintf(text, "/hss:%u", first);
    /* From here on several codes are written as plain numbers. As in the comment above
       CellFormats, 2 is a bad argument and 8 a bad handle; 6 is the answer to attach text that
       leads to no workbook. */
    CheckCode("attach lower case", SSAttach(second, text), 6);
    sprintf(text, "/HSS:%u", stale);
    /* The stale handle comes inside a text, so it gets the 6 of unusable text. Passed as a real
       handle to SSAttachToSS below, the same stale view gives 8. */
    CheckCode("attach stale", SSAttach(second, text), 6);
    CheckCode("attach null", SSAttach(second, 0), 2);
    CheckCode("attach to ss", SSAttachToSS(second, first), 0);
    CheckCode("attach to stale", SSAttachToSS(second, stale), 8);
    CheckCode("swap", SSSwapTables(first, second), 0);
    CheckCode("swap stale", SSSwapTables(first, stale), 8);
    /* Copying a view's workbook onto itself is accepted, and A1 must survive it: 42 is still
       expected near the end. */
    CheckCode("copy same", SSCopyAll(first, first), 0);
    CheckCode("copy", SSCopyAll(second, first), 0);
    CheckCode("copy stale", SSCopyAll(stale, first), 8);
    CheckCode("set window", SSSetWindow(first, 0), 0);
    CheckCode("set window stale", SSSetWindow(stale, 0), 8);
    CheckCode("save window", SSSaveWindowInfo(first), 0);
    CheckCode("save stale", SSSaveWindowInfo(stale), 8);
    CheckCode("hook", SSSetWindowProcHook(first, 0), 0);
    CheckCode("hook stale", SSSetWindowProcHook(stale, 0), 8);
    /* The view has no window, so the default handling has nothing to act on, and its result is 0. */
    CheckCode("no window", (int)SSDefWindowProc(first, 0x10, 0, 0), 0);
    CheckCode("sink", SSSetNotifySink(first, 0), 0);
    CheckCode("sink stale", SSSetNotifySink(stale, 0), 8);
    /* 1056 is accepted and 1057 refused, which marks the upper end of the notification numbers.
       The 1023 tried below lies under the lower end. */
    CheckCode("enable 1056", SSSetNotifyEnabled(first, 1056, 1), 0);
    CheckCode("enable 1057", SSSetNotifyEnabled(first, 1057, 1), 2);
    CheckCode("enabled 1023", SSGetNotifyEnabled(first, 1023, &flag), 2);
    CheckCode("enabled null", SSGetNotifyEnabled(first, 1024, 0), 2);
    CheckCode("callback", SSSetUpdateCallback(first, 0, 0), 0);
    /* Relies on there being no such file. The type pointer is good here, so this is the read that
       could overwrite the 7 if the function stored a type before it had opened the file. */
    CheckCode("read missing", SSRead(first, "Z:\\none.zt3", &type), 11);
    CheckCode("read null path", SSRead(first, 0, &type), 2);
    CheckCode("read null type", SSRead(first, "a", 0), 2);
    CheckCode("read null blob", SSReadFromBlob(first, 0, 0), 2);
    CheckCode("write blob", SSWriteToBlob(first, &block, 0), 0);
    /* The function allocates the block, and the caller owns it from then on. It has to be released
       with GlobalFree, not with the C library's free. */
    CheckCode("write blob: block", block != 0, 1);
    GlobalFree(block);
    /* Back to null after the block is freed. The refused write that follows gets the same pointer,
       and the later check that it is still null would fail on the old address. */
    block = 0;
    CheckCode("write blob -1", SSWriteToBlob(first, &block, 0xFFFFFFFFu), 2);
    /* The name has no folder, so the file lands in the working folder and is removed on the next
       line. The result of remove is not checked; type 5 is accepted here and refused by
       SSWriteRange below. */
    CheckCode("write", SSWrite(first, "capi_book.zt3", 5), 0);
    remove("capi_book.zt3");
    CheckCode("write type 7", SSWrite(first, "a", 7), 2);
    CheckCode("write text", SSWrite(first, "capi_sheet.txt", 6), 0);
    remove("capi_sheet.txt");
    CheckCode("write range", SSWriteRange(first, 1, 1, 1, 2, 2, "capi_range.txt", 3, 0), 0);
    remove("capi_range.txt");
    CheckCode("write range html", SSWriteRange(first, 1, 1, 1, 2, 2, "capi_range.htm", 9, 0), 0);
    remove("capi_range.htm");
    /* Type 5 is good for a whole workbook but not for a range, where 3 and 9 are accepted above. */
    CheckCode("write range 5", SSWriteRange(first, 1, 1, 1, 2, 2, "a", 5, 0), 2);
    /* Row 0 gives code 7, the one for a bad row or column, although the sheet number 9 is beyond
       this workbook too. The range is therefore checked before the sheet. */
    CheckCode("write range row 0", SSWriteRange(first, 9, 0, 1, 2, 2, "a", 3, 0), 7);
    CheckCode("compressed", SSSetCompressed(first, 0) + SSGetCompressed(first, &flag) + flag, 0);
    CheckCode("compressed null", SSGetCompressed(first, 0), 2);
    /* The file dialog functions are called here only with arguments or handles they refuse, so the
       refusal must come before a dialog opens. A call with good arguments would wait for a user. */
    CheckCode("save dialog null type", SSSaveFileDlg(first, 0, text, sizeof text, 0), 2);
    CheckCode("open dialog null buffer", SSOpenFileDlg(0, 0, 0, 8), 2);
    CheckCode("save dialog ex null buffer", SSSaveFileDlgEx(first, 0, 0, 8, &type), 2);
    CheckCode("save dialog ex made-up", SSSaveFileDlgEx(0x12345678u, 0, text, sizeof text, &type), ZT_ERROR_BAD_HSS);
    CheckCode("init table made-up", SSInitTable(0x12345678u), ZT_ERROR_BAD_HSS);
    /* Checks the refused reads and the refused save dialogs together, since they were given the
       same variable. */
    CheckCode("refused read: type", type, 7);
    CheckCode("refused read: A1", SSGetNumberSRC(first, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("refused read: A1", number, 42.0);
    CheckCode("refused write: block", block == 0, 1);
    CheckCode("detach", SSDetachView(first), ZT_ERROR_NONE);
    CheckCode("detach stale", SSDetachView(stale), ZT_ERROR_BAD_HSS);
    /* Empties the workbook of the view. The 42 was read just before into the same variable, so the
       0 expected next must really have been stored. */
    CheckCode("init table", SSInitTable(first), ZT_ERROR_NONE);
    CheckCode("init table: A1", SSGetNumberSRC(first, 1, 1, 1, &number), ZT_ERROR_NONE);
    CheckNumber("init table: A1", number, 0.0);
    CheckCode("files: delete", SSDeleteView(first, 1) + SSDeleteView(second, 1), ZT_ERROR_NONE);
}

/* ---- Print options, printing and the dialog launchers ---- */

typedef int(ZTAPI* GetFlagCall)(HSS, int*);
/* One pointer type per shape of function, so that the tables below can hold functions that differ
   in name alone. Like the option types, they carry the DLL's calling convention. */
typedef int(ZTAPI* SetFlagCall)(HSS, int);
typedef int(ZTAPI* GetMarginCall)(HSS, double*);
typedef int(ZTAPI* SetMarginCall)(HSS, double);
typedef int(ZTAPI* ViewCall)(HSS);

/* Entry i must belong to the same option as entry i of kSetFlags, because the loops pair the two
   tables by index. A getter added without its setter at the same place would test two unrelated
   options against each other. */
static const GetFlagCall kGetFlags[] = {SSGetPrintGridLines, SSGetPrintRowHeading, SSGetPrintColHeading,
                                        SSGetPrintHCenter,   SSGetPrintVCenter,    SSGetPrintLeftToRight,
                                        SSGetPrintNoColor,   SSGetPrintLandscape};
static const SetFlagCall kSetFlags[] = {SSSetPrintGridLines, SSSetPrintRowHeading, SSSetPrintColHeading,
                                        SSSetPrintHCenter,   SSSetPrintVCenter,    SSSetPrintLeftToRight,
                                        SSSetPrintNoColor,   SSSetPrintLandscape};
/* Paired by index with kSetMargins, in the order left, top, right, bottom, header, footer. */
static const GetMarginCall kGetMargins[] = {SSGetPrintLeftMargin,   SSGetPrintTopMargin,
                                            SSGetPrintRightMargin,  SSGetPrintBottomMargin,
                                            SSGetPrintHeaderMargin, SSGetPrintFooterMargin};
static const SetMarginCall kSetMargins[] = {SSSetPrintLeftMargin,   SSSetPrintTopMargin,
                                            SSSetPrintRightMargin,  SSSetPrintBottomMargin,
                                            SSSetPrintHeaderMargin, SSSetPrintFooterMargin};
/* These four are called on a valid view, but only while it has no selected range. They then return
   the selection error and open nothing. */
static const ViewCall kSizeDialogs[] = {SSColWidthDlg, SSDefColWidthDlg, SSRowHeightDlg, SSDefRowHeightDlg};
/* Functions that take nothing but a handle. The list is used only with refused handles: on a live
   view many of its entries would open a dialog, so it must not be looped over with a good one. */
static const ViewCall kAllViewCalls[] = {
    SSFormatFontDlg, SSFormatPatternDlg, SSColWidthDlg, SSDefColWidthDlg, SSRowHeightDlg, SSDefRowHeightDlg,
    SSSortDlg,       SSDefinedNameDlg,   SSFindDlg,     SSReplaceDlg,     SSInsertDlg,    SSDeleteDlg,
    SSGotoDlg,       SSFormatDefaultFontDlg, SSFilePrintSetupDlg, SSFilePageSetupDlg, SSFilePrintPreview,
    SSSetPrintAreaFromSelection, SSSetPrintTitlesFromSelection};

/* Counts the elements of a real array. Given a pointer or an array parameter it would divide the
   size of a pointer, so it must be used where the array itself is in scope. */
#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

static void PrintOptions(HSS hss) {
    /* Large enough for the 256 letters and their terminator, and for reading the 255-character
       header back whole. */
    char text[300];
    double inches = -1.0;
    int flag = -1, scale = 0, fit = 0, down = 0, across = 0, pages = -1, rows = 1, cols = 1;
    /* Starts as an address that is not null. The later check for null then shows that the getter
       really stored "none". */
    void* devMode = &flag;
    size_t i;

    for (i = 0; i < COUNT(kSetFlags); ++i) {
        /* 5 goes in and 1 must come out: any value other than 0 is kept as plain 1, so callers can
           compare the result with 1. */
        CheckCode("print flag set", kSetFlags[i](hss, 5), ZT_ERROR_NONE);
        CheckCode("print flag get", kGetFlags[i](hss, &flag), ZT_ERROR_NONE);
        CheckCode("print flag is 1", flag, 1);
        CheckCode("print flag null", kGetFlags[i](hss, 0), ZT_ERROR_BAD_ARGUMENT);
    }
    for (i = 0; i < COUNT(kSetMargins); ++i) {
        /* 48 is still allowed, while 48.01 and -0.01 are not. All three are tried before the read,
           so the 48.0 read back also shows that the two refused values were not stored or clamped. */
        CheckCode("margin 48", kSetMargins[i](hss, 48.0), ZT_ERROR_NONE);
        CheckCode("margin above 48", kSetMargins[i](hss, 48.01), ZT_ERROR_BAD_ARGUMENT);
        CheckCode("margin below 0", kSetMargins[i](hss, -0.01), ZT_ERROR_BAD_ARGUMENT);
        CheckCode("margin get", kGetMargins[i](hss, &inches), ZT_ERROR_NONE);
        CheckNumber("margin kept", inches, 48.0);
        CheckCode("margin null", kGetMargins[i](hss, 0), ZT_ERROR_BAD_ARGUMENT);
    }

    /* 256 letters are one too many. Putting the terminator at index 255 below leaves 255, which is
       accepted, so the limit counts characters without the terminator. */
    memset(text, 'h', 256);
    text[256] = '\0';
    CheckCode("header of 256 bytes", SSSetPrintHeader(hss, text), ZT_ERROR_BAD_ARGUMENT);
    text[255] = '\0';
    CheckCode("header of 255 bytes", SSSetPrintHeader(hss, text), ZT_ERROR_NONE);
    CheckCode("footer", SSSetPrintFooter(hss, "Page &P"), ZT_ERROR_NONE);
    CheckCode("footer null", SSSetPrintFooter(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("footer get", SSGetPrintFooter(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("footer get", text, "Page &P");
    /* Five bytes hold "Page" and the terminator, out of the seven characters of "Page &P". As with
       cell text, what fits is delivered and the code reports the cut. */
    CheckCode("footer cut", SSGetPrintFooter(hss, text, 5), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("footer cut", text, "Page");
    CheckCode("header get", SSGetPrintHeader(hss, text, sizeof text), ZT_ERROR_NONE);
    /* Read after the footer was set, so the full 255 characters show that header and footer are
       stored separately. */
    CheckCode("header length", (int)strlen(text), 255);

    /* The arguments are scale 75, fit on, 2 pages down and 3 across. The three calls that follow
       are refused, for a scale of 9, a scale of 401 and a page count of 0. */
    CheckCode("scale", SSSetPrintScale(hss, 75, 1, 2, 3), ZT_ERROR_NONE);
    CheckCode("scale 9", SSSetPrintScale(hss, 9, 0, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("scale 401", SSSetPrintScale(hss, 401, 0, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("fit on 0 pages", SSSetPrintScale(hss, 100, 1, 1, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("scale get", SSGetPrintScale(hss, &scale, &fit, &down, &across), ZT_ERROR_NONE);
    /* 75 * 1000 + 1 * 100 + 2 * 10 + 3 = 75123, so one number shows that none of the refused calls
       replaced a part of the setting. */
    CheckCode("scale kept", scale * 1000 + fit * 100 + down * 10 + across, 75123);
    CheckCode("scale null", SSGetPrintScale(hss, &scale, 0, &down, &across), ZT_ERROR_BAD_ARGUMENT);

    /* A null device mode is a valid setting that means none. A null output pointer for the getter
       is an error, as the last check of this group shows. */
    CheckCode("no device mode", SSSetPrintDevMode(hss, 0), ZT_ERROR_NONE);
    CheckCode("device mode get", SSGetPrintDevMode(hss, &devMode), ZT_ERROR_NONE);
    CheckCode("device mode is none", devMode == 0, 1);
    CheckCode("device mode null", SSGetPrintDevMode(hss, 0), ZT_ERROR_BAD_ARGUMENT);

    strcpy(text, "junk");
    /* No print area has been set on this view yet, so this has to come before SSSetPrintArea. The
       getter reports not-found and also empties the buffer, replacing "junk". */
    CheckCode("no print area", SSGetPrintArea(hss, text, sizeof text), ZT_ERROR_NOT_FOUND);
    CheckText("no print area", text, "");
    CheckCode("print area", SSSetPrintArea(hss, "$A$1:$B$4"), ZT_ERROR_NONE);
    CheckCode("print area get", SSGetPrintArea(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("print area get", text, "$A$1:$B$4");
    CheckCode("print area null", SSSetPrintArea(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    /* Column IV is number 256, the last one, so the range is the whole first row. It takes 11
       bytes with its terminator, and the read gets 3. */
    CheckCode("print titles", SSSetPrintTitles(hss, "$A$1:$IV$1"), ZT_ERROR_NONE);
    CheckCode("print titles cut", SSGetPrintTitles(hss, text, 3), ZT_ERROR_BUF_TOO_SHORT);

    /* Passes only where a printer cannot be initialized. On a machine with a working one, the call
       would go further than this test expects. */
    CheckCode("print", SSFilePrint(hss, 0), ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER);
    CheckCode("preview null", SSPrintPreviewDCEx(hss, 0, 1, &pages), ZT_ERROR_BAD_ARGUMENT);
    /* The checks pass; the view refuses to draw into no context. */
    CheckCode("draw", SSDraw(hss, 0, 0, 0, 10, 10, 2, 1, &rows, &cols, 1, 1, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    /* Drawing starts at row 2, so 16384 rows would end at row 2 + 16384 - 1 = 16385, one past the
       last. The context is still null, but the range error is the one reported, so the range is
       checked first. */
    rows = 16384;
    CheckCode("draw past the last row", SSDraw(hss, 0, 0, 0, 10, 10, 2, 1, &rows, &cols, 1, 1, 0, 0),
              ZT_ERROR_BAD_RC);
    /* Row 0 is refused as a start even when the pointers for the row and column counts are null. */
    CheckCode("draw from row 0", SSDraw(hss, 0, 0, 0, 10, 10, 0, 1, 0, 0, 1, 1, 0, 0), ZT_ERROR_BAD_RC);
}

static void DialogLaunchers(HSS hss) {
    size_t i;
    /* Goto, Page Setup and Print Setup are not run: they open their dialogs (Print Setup
       the system's warning that there is no printer), which no one here would answer. */
    /* A new view has A1 selected: the heading selection leaves it no range. */
    CheckCode("no range", SSSetHdrSelection(hss, 0, 0, 0), ZT_ERROR_NONE);
    /* With no range selected, the four functions return the selection error instead of opening.
       The heading selection made just above is what keeps this loop from waiting for a user. */
    for (i = 0; i < COUNT(kSizeDialogs); ++i)
        CheckCode("size dialog without a range", kSizeDialogs[i](hss), ZT_ERROR_SELECTION);
    /* Gives the view its range back, so the refusals below come from the page arguments and not
       from a missing selection. */
    CheckCode("range again", SSSetSelection(hss, 1, 1, 1, 1), ZT_ERROR_NONE);
    /* Asks for all pages except some, but names none, and that is no usable request. The three
       calls after it each name a page that the dialog in question does not have. */
    CheckCode("cells: all-except alone", SSFormatCellsDlg(hss, ZT_ALL_EXCEPT), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("cells: line style", SSFormatCellsDlg(hss, ZT_LINE_STYLE_PAGE), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("sheet: colour", SSFormatSheetDlg(hss, ZT_COLOR_PAGE, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("options: edit", SSOptionsDlg(hss, ZT_EDIT_PAGE), ZT_ERROR_BAD_ARGUMENT);
    /* The page is valid here, so the call gets as far as noticing that no object is selected. With
       a page that does not belong to the dialog, the next line gets the argument error instead:
       pages are checked before the selection. */
    CheckCode("object: none selected", SSFormatObjectDlg(hss, ZT_PATTERNS_PAGE), ZT_ERROR_SELECTION);
    CheckCode("object: no page", SSFormatObjectDlg(hss, ZT_NUMBER_PAGE), ZT_ERROR_BAD_ARGUMENT);
}

/* Called after the view is deleted, and again with an invented handle. Good arguments are used
   where they can be, so the handle is the one thing left to refuse. */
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
    /* Dialogs that must not be opened in a test can be called here, since a refused handle has to
       stop them before anything is shown. */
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

/* ---- Sheet and workbook settings: each function with good arguments and with
   each kind of bad one; a refusal changes nothing. ---- */

static void SheetSettings(HSS hss) {
    int value = -1;
    int hidden = -1;
    int next = -1;
    int found = -1;
    int replaced = -1;
    int keys[2];
    /* A negative key sorts in descending order, here by the first column of the range. The second
       key is not used, because the calls pass a count of 1. */
    keys[0] = -1;
    keys[1] = 0;
    /* Column 2 gets the width that is read below and compared twice. The four calls after this one
       are refused and must not change it. */
    CheckCode("set width", SSSetColWidth(hss, 2, 2, 3000, 0), ZT_ERROR_NONE);
    CheckCode("width too wide", SSSetColWidth(hss, 2, 2, 65281, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("width negative", SSSetColWidth(hss, 2, 2, -1, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("width column 0", SSSetColWidth(hss, 0, 2, 100, 0), ZT_ERROR_BAD_RC);
    CheckCode("width column 257", SSSetColWidth(hss, 2, 257, 100, 0), ZT_ERROR_BAD_RC);
    /* The width stays in this variable until it is compared near the end, so no successful read
       into it may be placed in between. */
    CheckCode("get width", SSGetColWidth(hss, 2, &value), ZT_ERROR_NONE);
    CheckCode("get width no pointer", SSGetColWidth(hss, 2, 0), ZT_ERROR_BAD_ARGUMENT);
    /* 32767 is the tallest accepted height and 32768 the first refused. The automatic height goes
       to row 7, not row 6, so that row 6 can be checked at the end for its 32767. */
    CheckCode("set height", SSSetRowHeight(hss, 6, 6, 32767, 0), ZT_ERROR_NONE);
    CheckCode("height automatic", SSSetRowHeight(hss, 7, 7, ZT_ROW_HEIGHT_AUTO, 0), ZT_ERROR_NONE);
    CheckCode("height too tall", SSSetRowHeight(hss, 6, 6, 32768, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("height below automatic", SSSetRowHeight(hss, 6, 6, -2, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("height row 16385", SSSetRowHeight(hss, 6, 16385, 100, 0), ZT_ERROR_BAD_RC);
    CheckCode("hide column", SSSetColHidden(hss, 9, 9, 1), ZT_ERROR_NONE);
    CheckCode("column hidden", SSGetColHidden(hss, 9, &hidden), ZT_ERROR_NONE);
    CheckCode("hide row 0", SSSetRowHidden(hss, 0, 3, 1), ZT_ERROR_BAD_RC);
    CheckCode("heading width", SSSetHdrWidth(hss, 700), ZT_ERROR_NONE);
    CheckCode("heading width too wide", SSSetHdrWidth(hss, 65536), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("heading height negative", SSSetHdrHeight(hss, -1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("unit 2", SSSetColWidthUnits(hss, 2), ZT_ERROR_BAD_ARGUMENT);
    /* The search for the next break starts at row 1 and must stop at 20. It has to run before the
       break is removed again below. */
    CheckCode("row break", SSAddRowPageBreak(hss, 20), ZT_ERROR_NONE);
    CheckCode("next row break", SSNextRowPageBreak(hss, 1, &next), ZT_ERROR_NONE);
    CheckCode("column break 257", SSAddColPageBreak(hss, 257), ZT_ERROR_BAD_RC);
    CheckCode("remove row break", SSRemoveRowPageBreak(hss, 20), ZT_ERROR_NONE);
    CheckCode("protection", SSSetEnableProtection(hss, 0), ZT_ERROR_NONE);
    /* Sorts A1:A3, leaving out the formula in A4. The code is checked but the new order is not, so
       later steps should not count on where 8, 3 and 10 ended up. */
    CheckCode("sort descending", SSSort(hss, 1, 1, 3, 1, 1, keys, 1), ZT_ERROR_NONE);
    CheckCode("sort negative count", SSSort(hss, 1, 1, 3, 1, 1, keys, -1), ZT_ERROR_BAD_ARGUMENT);
    /* A first key of 0 is accepted although other keys follow it, while a negative number of keys
       is refused above. */
    CheckCode("sort3 key 0 first", SSSort3(hss, 1, 1, 3, 1, 1, 0, 1, 1), ZT_ERROR_NONE);
    CheckCode("sort bad range", SSSort(hss, 3, 1, 1, 1, 1, keys, 1), ZT_ERROR_BAD_RC);
    CheckCode("find", SSFind(hss, "1", 1, -1, -1, 0, 0, ZT_FIND_ENTIRE_CELLS, &found), ZT_ERROR_NONE);
    CheckCode("find unknown flag", SSFind(hss, "1", 1, -1, -1, 0, 0, 64, &found), ZT_ERROR_BAD_ARGUMENT);
    /* The workbook of this view has a single sheet, so sheet 2 does not exist. The flag and the
       count pointer are good, which leaves the sheet as the reason for the refusal. */
    CheckCode("find sheet 2", SSFind(hss, "1", 2, -1, -1, 0, 0, 0, &found), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("find no count", SSFind(hss, "1", 1, -1, -1, 0, 0, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("replace unknown flag", SSReplace(hss, "1", "2", 1, 1, 1, 3, 1, 128, &found, &replaced),
              ZT_ERROR_BAD_ARGUMENT);
    CheckCode("replace all",
              SSReplace(hss, "nothing", "2", 1, 1, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, &replaced),
              ZT_ERROR_NONE);
    CheckCode("width read back", value, 3000);
    CheckCode("hidden read back", hidden, 1);
    CheckCode("next break", next, 20);
    /* Started at -1 and was passed to two calls. The successful one looked for a text that is in
       none of the cells, so it must have stored 0. */
    CheckCode("replaced nothing", replaced, 0);
    /* A second read of width and height, made after the refused calls. The values 3000 and 32767
       show that these did not take effect in part. */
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
    /* The first element is what gets written to the palette, the second is where it is read back.
       Keeping them apart means the final comparison cannot succeed on the original value. */
    colours[0] = 0x102030ul;
    colours[1] = 0;
    memset(longText, 'n', 256);
    longText[256] = '\0';
    /* The formula of a name is given without an equals sign, unlike a formula typed into a cell. */
    CheckCode("define name", SSSetDefinedName(hss, "Rate", "1+2"), ZT_ERROR_NONE);
    CheckCode("read name", SSGetDefinedName(hss, "Rate", text, sizeof text), ZT_ERROR_NONE);
    CheckCode("name too long", SSSetDefinedName(hss, longText, "1"), ZT_ERROR_INVALID_NAME);
    CheckCode("name bad formula", SSSetDefinedName(hss, "Other", "1+"), ZT_ERROR_BAD_FORMULA);
    CheckCode("unknown name", SSGetDefinedName(hss, "Unknown", text, sizeof text), ZT_ERROR_NOT_FOUND);
    /* "1+2" needs 4 bytes with the terminator and gets 3. The output goes to a second buffer so
       that the text read above is left alone. */
    CheckCode("name buffer too small", SSGetDefinedNameLocal(hss, "Rate", message, 3),
              ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("name count", SSDefinedNameCount(hss, &count), ZT_ERROR_NONE);
    /* Names are indexed from 1, so 0 is refused even though one name is defined at this point. */
    CheckCode("name index 0", SSGetDefinedNameByIndex(hss, 0, message, sizeof message),
              ZT_ERROR_BAD_ARGUMENT);
    CheckCode("delete name", SSDeleteDefinedName(hss, "Rate"), ZT_ERROR_NONE);
    /* The name has just been deleted. Deleting a missing name has its own code, different from the
       not-found code that reading an unknown name gives above. */
    CheckCode("delete name again", SSDeleteDefinedName(hss, "Rate"), ZT_ERROR_UNABLE_TO_FIND_NAME);
    CheckCode("validation message too long", SSSetValidationRule(hss, "A1>0", longText),
              ZT_ERROR_STRING_TOO_LONG);
    CheckCode("validation read", SSGetValidationRule(hss, message, sizeof message, message, sizeof message),
              ZT_ERROR_NONE);
    CheckCode("validation rule buffer 0", SSGetValidationRule(hss, message, 0, message, sizeof message),
              ZT_ERROR_BUF_TOO_SHORT);
    /* Adds a list at place 5, its items separated by semicolons. The count read below is 5, so
       this is the last list, and it is read before it is deleted again. */
    CheckCode("add list", SSSetAutoFillItems(hss, 5, "low;high"), ZT_ERROR_NONE);
    /* One item of 256 characters is too long. The list must stay as it was: "low;high" is read
       after this refusal. */
    CheckCode("list item too long", SSSetAutoFillItems(hss, 5, longText), ZT_ERROR_STRING_TOO_LONG);
    CheckCode("list 0", SSSetAutoFillItems(hss, 0, "x"), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("list count", SSAutoFillItemsCount(hss, &count), ZT_ERROR_NONE);
    CheckCode("read list", SSGetAutoFillItems(hss, 5, list, sizeof list), ZT_ERROR_NONE);
    CheckCode("delete list", SSDeleteAutoFillItems(hss, 5), ZT_ERROR_NONE);
    CheckCode("delete list 99", SSDeleteAutoFillItems(hss, 99), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("set palette", SSSetPaletteEntry(hss, 1, 1, colours), ZT_ERROR_NONE);
    CheckCode("get palette", SSGetPaletteEntry(hss, 1, 1, colours + 1), ZT_ERROR_NONE);
    CheckCode("palette entry 57", SSSetPaletteEntry(hss, 57, 1, colours), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("palette no colours", SSGetPaletteEntry(hss, 1, 1, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("auto recalc", SSSetAutoRecalc(hss, 1), ZT_ERROR_NONE);
    /* An iteration count of 0 and a change of -1.0 are both accepted and kept as they are, not
       raised to a minimum. The count 65536 on the next line is refused: it is one more than the
       unsigned short of the getter can hold. */
    CheckCode("iteration", SSSetIteration(hss, 1, 0, -1.0), ZT_ERROR_NONE);
    CheckCode("iteration too many", SSSetIteration(hss, 1, 65536, 0.5), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get iteration", SSGetIteration(hss, &enabled, &most, &change), ZT_ERROR_NONE);
    CheckCode("get iteration no pointer", SSGetIteration(hss, 0, &most, &change), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("precision as displayed", SSSetPrecisionAsDisplayed(hss, 0), ZT_ERROR_NONE);
    CheckCode("app name", SSSetAppName(hss, "Ledger"), ZT_ERROR_NONE);
    CheckCode("get app name", SSGetAppName(hss, text, sizeof text), ZT_ERROR_NONE);
    /* "Ledger" needs 7 bytes with its terminator, and 6 are offered. The name read whole on the
       line before sits in another buffer and is compared next. */
    CheckCode("app name buffer too small", SSGetAppName(hss, message, 6), ZT_ERROR_BUF_TOO_SHORT);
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
    /* Shared by all int outputs below. One comparison with -3 at the end then covers every getter
       that was given this pointer. */
    int out = -3;
    unsigned short most = 7;
    double change = 2.0;
    unsigned long colour = 5;
    int keys[1];
    /* Exactly as many places as there are calls below, 57. A call added to the list needs a larger
       array, or the last code is written past its end. */
    int got[57];
    size_t n = 0;
    size_t i;
    keys[0] = 1;
    strcpy(text, "junk");
    /* The codes are collected first and compared in one loop. The position in the list is what a
       failure message prints, counted from 0, so call 28 is SSSort. Inserting a call shifts the
       numbers of those after it. */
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
            /* The index is cast because C89 has no printf format for size_t. */
            printf("FAIL %s: settings call %u gave %d\n", what, (unsigned)i, got[i]);
            ++g_failures;
        }
    CheckCode(what, out, -3);
    CheckCode(what, most, 7);
    /* The text getters among the calls had "junk" to overwrite and must leave an empty string, as
       the cell text getter does for a refused handle. */
    CheckText(what, text, "");
}

/* ---- Drawing objects: a rectangle (id 1) and a polygon (id 2) are made; the
   rectangle has no control properties (37), and id 99 names no object (38). ---- */

static void DrawingObjects(void) {
    HSS hss = 0;
    int id = -1;
    int count = -1;
    int mode = -1;
    int edit = -1;
    int out = 0;
    float x = 0.0f;
    /* Passed to the getters that fail because of the object, and compared at the end. Such a
       failure leaves the buffer alone, whereas a refused handle on the settings and text getters
       empties it. */
    char buffer[8] = "keep";
    /* Three points as x, y pairs: (0, 0), (10, 0) and (5, 8). The count given to the functions is
       the number of points, 3, not the 6 ints. */
    int triangle[6] = {0, 0, 10, 0, 5, 8};
    CheckCode("objects view", SSNewView(0, &hss), ZT_ERROR_NONE);
    /* A new view has no workbook yet, so the object is refused. After the selection count is read,
       the same call succeeds, so these three calls must keep their order. The codes expected here
       would not hold in a view that already had cells entered. */
    CheckCode("obj new without workbook", SSObjNew(hss, 2, 1, 1, 2, 2, &id), ZT_ERROR_NO_TABLE);
    CheckCode("obj selection count", SSObjGetSelectionCount(hss, &count), ZT_ERROR_NONE);
    CheckCode("obj new", SSObjNew(hss, 2, 1, 1, 2, 2, &id), ZT_ERROR_NONE);
    /* Ids are given out from 1 in the order of creation, and the checks below refer to the
       rectangle as 1 and the polygon as 2. */
    CheckCode("obj new id", id, 1);
    CheckCode("obj new polygon", SSObjNewPolygon(hss, 1, 1, 2, 2, &id, triangle, 3, 1), ZT_ERROR_NONE);
    CheckCode("obj new polygon id", id, 2);
    /* Type 8 is refused by the general function, because a polygon needs its points and has to be
       made through SSObjNewPolygon. */
    CheckCode("obj new polygon through obj new", SSObjNew(hss, 8, 1, 1, 2, 2, &id),
              ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj new picture", SSObjNewPicture(hss, 1, 1, 2, 2, &id, 0, 8, 100, 100),
              ZT_ERROR_BAD_ARGUMENT);
    CheckCode("obj first id", SSObjFirstID(hss, &id), ZT_ERROR_NONE);
    CheckCode("obj first id is the rectangle", id, 1);
    CheckCode("obj first id no pointer", SSObjFirstID(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    /* Walks the objects by id: after 1 comes 2, and after 2 there is none. The end of the walk is
       reported by the code, so a caller loops until the call fails. */
    CheckCode("obj next id", SSObjNextID(hss, 1, &id), ZT_ERROR_NONE);
    CheckCode("obj next id is the polygon", id, 2);
    CheckCode("obj next id after the last", SSObjNextID(hss, 2, &id), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj name to id", SSObjNameToID(hss, "Logo", &id), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj name to id no name", SSObjNameToID(hss, 0, &id), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("obj type", SSObjGetType(hss, 1, &out), ZT_ERROR_NONE);
    CheckCode("obj type is rectangle", out, 2);
    /* 65537 is 65536 + 1. Cut down to 16 bits it would become 1 and find the rectangle, so this
       catches an id that is narrowed before it is looked up. */
    CheckCode("obj type id beyond 16 bits", SSObjGetType(hss, 65537, &out), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj set selection", SSObjSetSelection(hss, 99), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj add selection", SSObjAddSelection(hss, 99), ZT_ERROR_OBJECT_NOT_FOUND);
    /* Nothing is selected: making an object does not select it, and the two calls above named an
       object that does not exist. */
    CheckCode("obj selection", SSObjGetSelection(hss, 0, &id), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj selection count no pointer", SSObjGetSelectionCount(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    /* Moving the selection to the front or the back succeeds with nothing selected and simply has
       nothing to do. */
    CheckCode("obj bring to front", SSObjBringToFront(hss), ZT_ERROR_NONE);
    CheckCode("obj send to back", SSObjSendToBack(hss), ZT_ERROR_NONE);
    CheckCode("obj set pos", SSObjSetPos(hss, 99, 1, 1, 2, 2), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj get pos", SSObjGetPos(hss, 99, &x, &x, &x, &x), ZT_ERROR_OBJECT_NOT_FOUND);
    /* The five outputs share one variable, so only the code means anything here. */
    CheckCode("obj pos to twips", SSObjPosToTwips(hss, 1, 1, 2, 2, &out, &out, &out, &out, &out),
              ZT_ERROR_NONE);
    /* From here to the text getter, functions meant for controls are tried on the rectangle. The
       object exists, so the code must be about its type and not say that it was not found. */
    CheckCode("set obj value", SSSetObjValue(hss, 1, 1), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("get obj value", SSGetObjValue(hss, 1, &out), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj set cell", SSObjSetCell(hss, 1, 1, 1, 1), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj get cell", SSObjGetCell(hss, 1, &out, &out, &out), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj item count", SSObjGetItemCount(hss, 1, &out), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("set obj item", SSSetObjItem(hss, 1, 0, "a"), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("get obj item", SSGetObjItem(hss, 1, 0, buffer, sizeof buffer), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj add item", SSObjAddItem(hss, 1, "a"), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj insert item", SSObjInsertItem(hss, 1, 0, "a"), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("obj delete item", SSObjDeleteItem(hss, 1, 0), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("set obj items", SSSetObjItems(hss, 1, "a"), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("get obj items", SSGetObjItems(hss, 1, buffer, sizeof buffer), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("set obj text", SSSetObjText(hss, 1, "a"), ZT_ERROR_INVALID_OBJECT_TYPE);
    CheckCode("get obj text", SSGetObjText(hss, 1, buffer, sizeof buffer), ZT_ERROR_INVALID_OBJECT_TYPE);
    /* Name and visibility apply to the rectangle as well, so a missing object, 99, is needed to
       get a refusal. */
    CheckCode("set obj name", SSSetObjName(hss, 99, "Logo"), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("get obj name", SSGetObjName(hss, 99, buffer, sizeof buffer), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("set obj visible", SSSetObjVisible(hss, 99, 0), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("get obj visible", SSGetObjVisible(hss, 99, &out), ZT_ERROR_OBJECT_NOT_FOUND);
    CheckCode("obj set polygon points", SSObjSetPolygonPoints(hss, 1, triangle, 3, 1),
              ZT_ERROR_INVALID_OBJECT_TYPE);
    /* The picture data is null here too, but the answer concerns the object's type. When a picture
       was to be created above, the same null gave the argument error, so the type check comes
       first. */
    CheckCode("obj set picture", SSObjSetPicture(hss, 1, 0, 8, 100, 100), ZT_ERROR_INVALID_OBJECT_TYPE);
    /* Mode 9 is accepted. The modes 6 and 11 are refused after the first read, which is why the
       mode is read a second time at the end to show that 9 was kept. */
    CheckCode("set mode check box", SSSetMode(hss, 9), ZT_ERROR_NONE);
    CheckCode("get mode", SSGetMode(hss, &mode), ZT_ERROR_NONE);
    CheckCode("set mode field", SSSetMode(hss, 6), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("set mode unknown", SSSetMode(hss, 11), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get mode no pointer", SSGetMode(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("set poly edit", SSSetPolyEditMode(hss, 1), ZT_ERROR_NONE);
    CheckCode("set poly edit 2", SSSetPolyEditMode(hss, 2), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("get poly edit", SSGetPolyEditMode(hss, &edit), ZT_ERROR_NONE);
    /* Read before any object was made and compared here. It started at -1, so the 0 was stored by
       the getter. */
    CheckCode("no objects selected", count, 0);
    CheckCode("mode read back", mode, 9);
    CheckCode("mode kept", SSGetMode(hss, &mode), ZT_ERROR_NONE);
    CheckCode("mode kept", mode, 9);
    CheckCode("poly edit read back", edit, 1);
    CheckText("buffer untouched", buffer, "keep");
    CheckCode("objects view delete", SSDeleteView(hss, 1), ZT_ERROR_NONE);
}

static void DrawingObjectsRefuseHandle(const char* what, HSS hss) {
    int out = 0;
    float x = 0.0f;
    char buffer[8];
    /* Holds exactly the 40 codes collected below. Adding a call means raising this number as well. */
    int codes[40];
    size_t n = 0;
    size_t i;
    codes[n++] = SSObjNew(hss, 2, 1, 1, 2, 2, &out);
    /* The address of a single int stands in for the three points. That works only because the
       handle is refused before the points are read; with a live view the call would need a real
       array. */
    codes[n++] = SSObjNewPolygon(hss, 1, 1, 2, 2, &out, &out, 3, 1);
    codes[n++] = SSObjNewPicture(hss, 1, 1, 2, 2, &out, 0, 8, 1, 1);
    codes[n++] = SSObjFirstID(hss, &out);
    codes[n++] = SSObjNextID(hss, 1, &out);
    codes[n++] = SSObjNameToID(hss, "a", &out);
    codes[n++] = SSObjGetType(hss, 1, &out);
    codes[n++] = SSObjSetSelection(hss, 1);
    codes[n++] = SSObjAddSelection(hss, 1);
    codes[n++] = SSObjGetSelectionCount(hss, &out);
    codes[n++] = SSObjGetSelection(hss, 0, &out);
    codes[n++] = SSObjBringToFront(hss);
    codes[n++] = SSObjSendToBack(hss);
    codes[n++] = SSObjSetPos(hss, 1, 1, 1, 2, 2);
    codes[n++] = SSObjGetPos(hss, 1, &x, &x, &x, &x);
    codes[n++] = SSObjPosToTwips(hss, 1, 1, 2, 2, &out, &out, &out, &out, &out);
    codes[n++] = SSSetObjValue(hss, 1, 1);
    codes[n++] = SSGetObjValue(hss, 1, &out);
    codes[n++] = SSObjSetCell(hss, 1, 1, 1, 1);
    codes[n++] = SSObjGetCell(hss, 1, &out, &out, &out);
    codes[n++] = SSObjGetItemCount(hss, 1, &out);
    codes[n++] = SSSetObjItem(hss, 1, 0, "a");
    codes[n++] = SSGetObjItem(hss, 1, 0, buffer, sizeof buffer);
    codes[n++] = SSObjAddItem(hss, 1, "a");
    codes[n++] = SSObjInsertItem(hss, 1, 0, "a");
    codes[n++] = SSObjDeleteItem(hss, 1, 0);
    codes[n++] = SSSetObjItems(hss, 1, "a");
    codes[n++] = SSGetObjItems(hss, 1, buffer, sizeof buffer);
    codes[n++] = SSSetObjText(hss, 1, "a");
    codes[n++] = SSGetObjText(hss, 1, buffer, sizeof buffer);
    codes[n++] = SSSetObjName(hss, 1, "a");
    codes[n++] = SSGetObjName(hss, 1, buffer, sizeof buffer);
    codes[n++] = SSSetObjVisible(hss, 1, 1);
    codes[n++] = SSGetObjVisible(hss, 1, &out);
    codes[n++] = SSObjSetPolygonPoints(hss, 1, &out, 3, 1);
    codes[n++] = SSObjSetPicture(hss, 1, 0, 8, 1, 1);
    codes[n++] = SSGetMode(hss, &out);
    codes[n++] = SSSetMode(hss, 1);
    codes[n++] = SSGetPolyEditMode(hss, &out);
    codes[n++] = SSSetPolyEditMode(hss, 1);
    for (i = 0; i < n; ++i)
        CheckCode(what, codes[i], ZT_ERROR_BAD_HSS);
}

/* ---- Range and sheet commands: each function with good arguments and with each
   kind of bad one; a refusal changes nothing. ---- */

static double NumberAt(HSS hss, int sheet, int row, int col) {
    /* The code of the read is ignored, so -1 is what a failed read normally gives. None of the
       callers expects -1, and such a failure shows up in their comparison. */
    double number = -1;
    SSGetNumberSRC(hss, sheet, row, col, &number);
    return number;
}

static void RangeAndSheetCommands(void) {
    HSS hss = 0;
    HSS bad = 0x12345678u;
    char text[300];
    char tooLong[300];
    /* Starts as an address that is not null. The refused call for tabbed text must set it to null,
       which is checked below before the call that succeeds. */
    void* block = &hss;
    int rows = -1, cols = -1, count = -1, flag = -1;
    CheckCode("commands: new view", SSNewView(0, &hss), ZT_ERROR_NONE);
    memset(tooLong, 'x', 256);
    tooLong[256] = '\0';
    {
        /* Fills A1:A10 with the numbers 1 to 10, so that each cell tells where a copied value came
           from. */
        int i;
        for (i = 1; i <= 10; ++i)
            SSSetNumberRC(hss, i, 1, i);
    }
    /* The target comes first, then the source: A1:A10 goes to A2:A11, overlapping itself. Copied
       from the top down in place, the 1 would spread through the column. The checks below want A11
       = 10 and A2 = 1, so the source must be taken as it stood before the copy. */
    CheckCode("SSCopyRange", SSCopyRange(hss, 2, 1, 11, 1, hss, 1, 1, 10, 1), ZT_ERROR_NONE);
    CheckCode("SSCopyRange bad handle", SSCopyRange(bad, 1, 1, 1, 1, hss, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckCode("SSCopyRange bad source", SSCopyRange(hss, 1, 1, 1, 1, bad, 1, 1, 1, 1), ZT_ERROR_BAD_HSS);
    CheckCode("SSCopyRange range", SSCopyRange(hss, 0, 1, 1, 1, hss, 1, 1, 1, 1), ZT_ERROR_BAD_RC);
    CheckCode("SSCopyRange source range", SSCopyRange(hss, 1, 1, 1, 1, hss, 1, 257, 1, 1), ZT_ERROR_BAD_RC);
    /* Copies A1 to C1 through the form that names sheets. Both sheet numbers are 1; the two calls
       after it use 2 and 0, which this workbook does not have. */
    CheckCode("SSCopyRangeEx", SSCopyRangeEx(hss, 1, 1, 3, 1, 3, hss, 1, 1, 1, 1, 1), ZT_ERROR_NONE);
    CheckCode("SSCopyRangeEx sheet", SSCopyRangeEx(hss, 2, 1, 1, 1, 1, hss, 1, 1, 1, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSCopyRangeEx source sheet", SSCopyRangeEx(hss, 1, 1, 1, 1, 1, hss, 0, 1, 1, 1, 1), ZT_ERROR_BAD_ARGUMENT);
    /* Moving row 1 up by one row would leave the table. That is a bad argument, while a range that
       is itself outside the table, on the next line, is a bad row or column. */
    CheckCode("SSMoveRange off", SSMoveRange(hss, 1, 1, 10, 1, -1, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSMoveRange range", SSMoveRange(hss, 1, 1, 16385, 1, 0, 0), ZT_ERROR_BAD_RC);
    CheckCode("SSMoveRange bad handle", SSMoveRange(bad, 1, 1, 1, 1, 1, 0), ZT_ERROR_BAD_HSS);
    CheckCode("SSClearRange type", SSClearRange(hss, 1, 1, 1, 1, 4), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSClearRange range", SSClearRange(hss, 1, 1, 0, 1, 1), ZT_ERROR_BAD_RC);
    CheckCode("SSDeleteRange shift", SSDeleteRange(hss, 1, 1, 1, 1, 5), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSDeleteRange range", SSDeleteRange(hss, 1, 0, 1, 1, 2), ZT_ERROR_BAD_RC);
    CheckCode("SSInsertRange type", SSInsertRange(hss, 1, 1, 1, 1, 0x31), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSInsertRange range", SSInsertRange(hss, 1, 1, 1, 300, 2), ZT_ERROR_BAD_RC);
    /* Columns of -1 mean whole rows, and rows 1 to 16384 are the full table. Inserting that many
       rows would push existing cells past the last row, which has its own code. Nothing may be
       shifted, as the values checked below confirm. */
    CheckCode("SSInsertRange off", SSInsertRange(hss, 1, -1, 16384, -1, 2), ZT_ERROR_INSERT_SHIFT_OFF_TABLE);
    CheckCode("SSGetTabbedText bad handle", SSGetTabbedText(bad, 1, 1, 1, 1, 0, &block), ZT_ERROR_BAD_HSS);
    CheckCode("SSGetTabbedText null", SSGetTabbedText(hss, 1, 1, 1, 1, 0, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSSetTabbedText cell", SSSetTabbedText(hss, 0, 1, &rows, &cols, 0, "1"), ZT_ERROR_BAD_RC);
    CheckCode("SSSetTabbedText null", SSSetTabbedText(hss, 1, 1, 0, &cols, 0, "1"), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSEditDelete shift", SSEditDelete(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSEditInsert type", SSEditInsert(hss, 5), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSEditClear type", SSEditClear(hss, -1), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSEditPasteSpecial what", SSEditPasteSpecial(hss, 4, 0), ZT_ERROR_BAD_ARGUMENT);
    /* The copy and cut commands in this run are called only with refused handles, so there is
       nothing to paste. A successful copy added before this line would change the result. */
    CheckCode("SSEditPaste", SSEditPaste(hss), ZT_ERROR_NOTHING_TO_PASTE);
    CheckCode("SSEditPasteValues", SSEditPasteValues(hss), ZT_ERROR_NOTHING_TO_PASTE);
    CheckCode("SSGetCanEditPaste", SSGetCanEditPaste(hss, &flag), ZT_ERROR_NONE);
    CheckCode("SSGetCanEditPasteSpecial null", SSGetCanEditPasteSpecial(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSPasteSpecialDlg bad handle", SSPasteSpecialDlg(bad), ZT_ERROR_BAD_HSS);
    CheckCode("SSEditCut bad handle", SSEditCut(bad), ZT_ERROR_BAD_HSS);
    CheckCode("SSEditCopy bad handle", SSEditCopy(0), ZT_ERROR_BAD_HSS);
    CheckCode("SSEditCopyDown bad handle", SSEditCopyDown(bad), ZT_ERROR_BAD_HSS);
    CheckCode("SSEditCopyRight bad handle", SSEditCopyRight(bad), ZT_ERROR_BAD_HSS);
    /* Succeeds with a handle that is no view, unlike the commands around it: clearing the
       clipboard does not depend on the view passed in. */
    CheckCode("SSClearClipboard", SSClearClipboard(bad), ZT_ERROR_NONE);
    CheckNumber("copied down", NumberAt(hss, 1, 11, 1), 10);
    CheckNumber("copied from as it stood", NumberAt(hss, 1, 2, 1), 1);
    CheckNumber("copied between sheets", NumberAt(hss, 1, 1, 3), 1);
    /* A1 still holds its 1 after the refused moves, clears, deletes and inserts above. */
    CheckNumber("refused move", NumberAt(hss, 1, 1, 1), 1);
    CheckCode("tabbed text left none", block == 0, 1);
    CheckCode("SSGetTabbedText", SSGetTabbedText(hss, 1, 1, 2, 1, 0, &block), ZT_ERROR_NONE);
    CheckCode("tabbed text block", block != 0, 1);
    /* The block belongs to the caller once the call succeeds. It is tested before it is freed, so
       that a failed call is reported by the checks and not followed by a free of nothing. */
    if (block != 0)
        GlobalFree(block);
    /* Moves A1:A11 by no rows and one column, so the 10 from A11 must turn up in B11. */
    CheckCode("SSMoveRange", SSMoveRange(hss, 1, 1, 11, 1, 0, 1), ZT_ERROR_NONE);
    CheckNumber("moved", NumberAt(hss, 1, 11, 2), 10);

    CheckCode("SSSetNumSheets", SSSetNumSheets(hss, 3), ZT_ERROR_NONE);
    CheckCode("SSSetNumSheets 0", SSSetNumSheets(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSSetNumSheets 257", SSSetNumSheets(hss, 257), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSGetNumSheets", SSGetNumSheets(hss, &count), ZT_ERROR_NONE);
    CheckCode("SSGetNumSheets null", SSGetNumSheets(hss, 0), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSSetSheet", SSSetSheet(hss, 2), ZT_ERROR_NONE);
    CheckCode("SSSetSheet 4", SSSetSheet(hss, 4), ZT_ERROR_BAD_ARGUMENT);
    /* Reuses the variable of the paste test. The sheet number stays in it until the check further
       down, where 2 shows that sheet 4 was refused and that the sheets added and removed in
       between did not alter what was read. */
    CheckCode("SSGetSheet", SSGetSheet(hss, &flag), ZT_ERROR_NONE);
    CheckCode("SSSetSheetName", SSSetSheetName(hss, 3, "Last"), ZT_ERROR_NONE);
    CheckCode("SSSetSheetName sheet", SSSetSheetName(hss, 0, "Other"), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSGetSheetName small", SSGetSheetName(hss, 3, text, 2), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("SSGetSheetName sheet", SSGetSheetName(hss, 4, text, sizeof text), ZT_ERROR_BAD_ARGUMENT);
    CheckCode("SSInsertSheets at", SSInsertSheets(hss, 0, 1), ZT_ERROR_BAD_ARGUMENT);
    /* With 3 sheets present, 254 more would make 257, and 257 sheets are refused above as well. */
    CheckCode("SSInsertSheets count", SSInsertSheets(hss, 1, 254), ZT_ERROR_BAD_ARGUMENT);
    /* Sheets 1 to 3 are all there are. A workbook must keep at least one, so deleting them
       together is refused. */
    CheckCode("SSDeleteSheets all", SSDeleteSheets(hss, 1, 3), ZT_ERROR_BAD_ARGUMENT);
    /* Place 4 is just behind the last of three sheets, so this appends one. The next line removes
       the same sheet, which leaves "Last" as the name of sheet 3 for the check below. */
    CheckCode("SSInsertSheets", SSInsertSheets(hss, 4, 1), ZT_ERROR_NONE);
    CheckCode("SSDeleteSheets", SSDeleteSheets(hss, 4, 1), ZT_ERROR_NONE);
    CheckCode("SSEditInsertSheets", SSEditInsertSheets(hss), ZT_ERROR_NONE);
    CheckCode("SSEditDeleteSheets", SSEditDeleteSheets(hss), ZT_ERROR_NONE);
    CheckCode("SSSetTopLeftText long", SSSetTopLeftText(hss, tooLong), ZT_ERROR_STRING_TOO_LONG);
    CheckCode("SSSetTopLeftText", SSSetTopLeftText(hss, "Corner"), ZT_ERROR_NONE);
    /* Both arguments are bad, and the row is the one reported, so it is checked before the length
       of the text. With a good row the next line gets the length error. */
    CheckCode("SSSetRowText row first", SSSetRowText(hss, 0, tooLong), ZT_ERROR_BAD_RC);
    CheckCode("SSSetRowText long", SSSetRowText(hss, 1, tooLong), ZT_ERROR_STRING_TOO_LONG);
    /* The last row, and below it the last column, 256, are still valid; one more of either is
       refused. */
    CheckCode("SSSetRowText", SSSetRowText(hss, 16384, "Last row"), ZT_ERROR_NONE);
    CheckCode("SSSetColText col", SSSetColText(hss, 257, "x"), ZT_ERROR_BAD_RC);
    CheckCode("SSSetColText", SSSetColText(hss, 256, "IV"), ZT_ERROR_NONE);
    CheckCode("SSGetRowText row", SSGetRowText(hss, 16385, text, sizeof text), ZT_ERROR_BAD_RC);
    CheckCode("SSGetColText small", SSGetColText(hss, 256, text, 1), ZT_ERROR_BUF_TOO_SHORT);
    CheckCode("SSRecalc", SSRecalc(hss), ZT_ERROR_NONE);
    /* No transaction has been started yet, so there is nothing to commit or to roll back. These
       two lines must stay ahead of SSTransactStart. */
    CheckCode("SSTransactCommit none", SSTransactCommit(hss), ZT_ERROR_NO_TRANSACTION);
    CheckCode("SSTransactRollback none", SSTransactRollback(hss), ZT_ERROR_NO_TRANSACTION);
    CheckCode("SSTransactStart bad handle", SSTransactStart(bad), ZT_ERROR_BAD_HSS);
    /* Is given the variable that holds the sheet count. The 3 expected a few lines down therefore
       also shows that the refused call did not write to it. */
    CheckCode("SSGetNumSheets bad handle", SSGetNumSheets(bad, &count), ZT_ERROR_BAD_HSS);
    CheckCode("SSSetSheetName bad handle", SSSetSheetName(0, 1, "x"), ZT_ERROR_BAD_HSS);
    CheckCode("SSGetTopLeftText bad handle", SSGetTopLeftText(bad, text, sizeof text), ZT_ERROR_BAD_HSS);
    CheckCode("sheets", count, 3);
    CheckCode("shown sheet", flag, 2);
    strcpy(text, "kept");
    /* A size of 0 leaves no room even for a terminator, so "kept" must still be there. The full
       read after it shows that the text itself was stored. */
    CheckCode("SSGetRowText no room", SSGetRowText(hss, 16384, text, 0), ZT_ERROR_BUF_TOO_SHORT);
    CheckText("SSGetRowText no room", text, "kept");
    CheckCode("SSGetRowText", SSGetRowText(hss, 16384, text, sizeof text), ZT_ERROR_NONE);
    CheckText("SSGetRowText", text, "Last row");
    CheckCode("SSGetTopLeftText", SSGetTopLeftText(hss, text, sizeof text), ZT_ERROR_NONE);
    CheckText("SSGetTopLeftText", text, "Corner");
    CheckCode("SSGetSheetName", SSGetSheetName(hss, 3, text, sizeof text), ZT_ERROR_NONE);
    CheckText("SSGetSheetName", text, "Last");

    /* The value from before the transaction, which the rollback has to bring back in place of the
       6 written inside it. */
    SSSetNumberSRC(hss, 1, 1, 1, 5);
    CheckCode("SSTransactStart", SSTransactStart(hss), ZT_ERROR_NONE);
    SSSetNumberSRC(hss, 1, 1, 1, 6);
    CheckCode("SSTransactRollback", SSTransactRollback(hss), ZT_ERROR_NONE);
    CheckNumber("rolled back", NumberAt(hss, 1, 1, 1), 5);
    /* Rolling back closed the first transaction, so a new one can be started. This one is
       committed, and the 7 written inside it must remain. */
    CheckCode("SSTransactStart again", SSTransactStart(hss), ZT_ERROR_NONE);
    SSSetNumberSRC(hss, 1, 1, 1, 7);
    CheckCode("SSTransactCommit", SSTransactCommit(hss), ZT_ERROR_NONE);
    CheckNumber("committed", NumberAt(hss, 1, 1, 1), 7);
    CheckCode("commands: delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);
}

int main(void) {
    HSS hss = 0;
    char message[64];

    /* The limits checked next, 16384 rows and 256 columns, are the ones that the out-of-range
       arguments throughout these tests are built on. */
    CheckCode("version", SSVersion(), 0x0500);
    CheckCode("rows", SSMaxRows(), 16384);
    CheckCode("columns", SSMaxCols(), 256);
    CheckCode("message", SSErrorNumberToText(ZT_ERROR_BAD_HSS, message, sizeof message), ZT_ERROR_NONE);
    CheckText("message", message, "Invalid HSS.");

    CheckCode("new view", SSNewView(0, &hss), ZT_ERROR_NONE);
    if (hss == 0) {
        printf("FAIL new view: no handle\n");
        /* The view is needed by everything that follows, so the run stops here. The added 1 keeps
           the exit status from being 0 when the call returned success but gave no handle. */
        return g_failures + 1;
    }
    /* These six share one view, and the order counts. The numbers go in first, the format tests
       rely on A1 still being selected, and DialogLaunchers changes the selection before it puts A1
       back. */
    EnterAndReadBack(hss);
    CellFormats(hss);
    PrintOptions(hss);
    DialogLaunchers(hss);
    SheetSettings(hss);
    BookSettings(hss);
    CheckCode("delete view", SSDeleteView(hss, 1), ZT_ERROR_NONE);

    /* The variable keeps the number of the view just deleted, which is how the refusal of a stale
       handle is tested. It must not be cleared after the delete. */
    RefusedHandle("deleted handle", hss);
    RefusedHandle("made-up handle", 0x12345678u);
    PrintAndDialogsRefuseHandle("deleted handle", hss);
    PrintAndDialogsRefuseHandle("made-up handle", 0x12345678u);
    SettingsRefuseHandle("deleted handle", hss);
    SettingsRefuseHandle("made-up handle", 0x12345678u);
    /* Handle 0 is accepted here as nothing to delete, while other functions, such as SSEditCopy,
       refuse it. Clean-up code can therefore delete a handle that was never filled. */
    CheckCode("delete of 0", SSDeleteView(0, 1), ZT_ERROR_NONE);
    OptionsAndSelection();
    FilesViewsAndAttach();
    DrawingObjects();
    /* Every view made in between has been deleted by now, so the old handle belongs to no live
       view at this point. */
    DrawingObjectsRefuseHandle("objects deleted handle", hss);
    DrawingObjectsRefuseHandle("objects made-up handle", 0x12345678u);
    RangeAndSheetCommands();

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures;
}
