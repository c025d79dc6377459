/* resources/string_ids.h - Ids of the string-table entries.
 *
 * Shared by the resource scripts and the C++ code, so plain C preprocessor only.
 * Message ids below 100 are also the Workbook API's error codes. */
#pragma once

#define IDS_APP_TITLE 12025          /* caption of every message box */
#define IDS_MBCS_NOT_SUPPORTED 12029 /* start-up refused the code page */
#define IDS_REGIONAL_SETTINGS_FAILED 12030 /* start-up could not read the locale */
#define IDS_CHART_CONTROL_MISSING 12031    /* a chart drawn without the charting control */
#define IDS_NO_ERROR 12056                 /* the text of error code 0 */
#define IDS_ERA_NAMES 12127                /* era names, separated by ";" */
#define IDS_ERA_ABBREVIATIONS 12128        /* era abbreviations, separated by ";" */
#define IDS_ERA_START_DATES 12129          /* era start dates as year.month.day, separated by ";" */

/* Formulas: the texts of the error values, the same as the formula engine's fixed
 * texts (never localised). */
#define IDS_ERROR_TEXT_FIRST 12008 /* 12008-12015: #NULL! .. #FORMULA!, error code n at 12007 + n */

/* Number formats: the localised format symbols and the built-in format overrides. */
#define IDS_FORMAT_COLOUR_FIRST 12057   /* 12057-12065: Black .. Yellow, Color */
#define IDS_TEXT_CURRENCY_FORMAT 12143  /* currency format descriptor of the text functions */
#define IDS_BUILTIN_FORMAT_FIRST 12146  /* 12146-12209: override of built-in id n at 12146 + n */
#define IDS_FORMAT_GENERAL_WORD 12355   /* the General word */
#define IDS_FORMAT_SYMBOL_FIRST 12356   /* 12356-12361: 0 # ? E % / */
#define IDS_FORMAT_DATE_WORD_FIRST 12362 /* 12362-12376: mmmm .. e */
#define IDS_FORMAT_TIME_WORD_FIRST 12377 /* 12377-12382: hh h mm m ss s */
#define IDS_FORMAT_ESCAPE 12383         /* 12383-12387: escape, quote, @ * _ */
#define IDS_FORMAT_MINUS 12391
#define IDS_FORMAT_PLUS 12392
#define IDS_FORMAT_OP_GREATER 12393     /* 12393-12398: > < <> >= = <= */
#define IDS_FORMAT_OPEN_BRACKET 12405
#define IDS_FORMAT_CLOSE_BRACKET 12406
#define IDS_FORMAT_EQUALS 12407

/* Print settings: the header and footer texts of a new sheet. */
#define IDS_PRINT_DEFAULT_HEADER 12067
#define IDS_PRINT_DEFAULT_FOOTER 12068

/* Module start-up: the faces of the interface fonts. */
#define IDS_INTERFACE_FONT_FACE 12140 /* the 10-point user-interface font */
#define IDS_SCROLLBAR_FONT_FACE 12141 /* the font of scroll-bar height */

/* Dialog data exchange: the messages of refused fields. */
#define IDS_DX_ENTER_NUMBER_BETWEEN 12417 /* %1 and %2: the limits */
#define IDS_DX_ENTER_INTEGER 12419
#define IDS_DX_ENTER_NUMBER 12420

/* Workbooks and sheets. */
#define IDS_BUILTIN_FONT_FACE 12069  /* the face of the built-in fonts */
#define IDS_SHEET_NAME_IN_USE 12354  /* a rename to another sheet's name */
#define IDS_SHEET_NAME_FORMAT 12408  /* the default sheet name; "%d" takes its number */

/* Workbook files: what the reader puts in place of what it does not keep. */
#define IDS_UNSUPPORTED_SHEET 12018    /* 12018-12021: unsupported sheet, module, chart, macro sheet */
#define IDS_ARRAY_FORMULA 12022        /* the text of a cell whose array formula is not kept */
#define IDS_HIDDEN_NUMBER_FORMAT 12023 /* a missing number format: "%d" stands for its slot */

/* Excel 4 files: a formula the other token set cannot carry; "%s" takes the cell or name. */
#define IDS_UNSUPPORTED_FORMULA 12026
#define IDS_UNSUPPORTED_FORMULA_AT_CELL 12027
#define IDS_UNSUPPORTED_FORMULA_IN_NAME 12028
/* The chart's Options page of the Format Object dialog: its template, tab text and
 * controls. */
#define IDD_OBJECT_CHART_PAGE 12436
#define IDS_OBJECT_CHART_PAGE_TAB 12443 /* "Options" */
#define IDC_CHART_FORMULA 10191
#define IDC_CHART_ALLOW_CHANGES 10239

/* Form controls: the text a new one takes; "%u" stands for the object's id. */
#define IDS_NEW_BUTTON_TEXT 12042
#define IDS_NEW_CHECKBOX_TEXT 12043
#define IDS_FILE_EXISTS_READ_IN 23426 /* FileName names an existing file in design mode */
#define IDS_FILE_EXISTS_CAPTION 23427 /* its caption */
#define IDS_URL_NOT_FOUND 23433       /* a persisted URL could not be loaded */

/* Printing: the Printing dialog's texts and the failed start of a job. */
#define IDS_PRINT_PAGE_STATUS 12210 /* "%u" takes the page number */
#define IDS_PRINT_ON_PORT 12422     /* "%1" takes the port */
#define IDS_PRINT_START_FAILED 12423
