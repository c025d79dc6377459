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

/* The Font page of Format Cells: its template, tab text and controls. */
#define IDD_FONT_PAGE 12427
#define IDS_FONT_PAGE_TAB 12427 /* "Font" */
#define IDC_FONT_FACE 10293
#define IDC_FONT_STYLE 10294
#define IDC_FONT_SIZE 10295
#define IDC_FONT_UNDERLINE 10296
#define IDC_FONT_STRIKEOUT 10297
#define IDC_FONT_COLOR 10126
#define IDC_FONT_SAMPLE 10234
#define IDC_FONT_SCRIPT 10347

/* The Patterns page of the format dialogs: its template, tab text and controls. */
#define IDD_PATTERN_PAGE 12429
#define IDS_PATTERN_PAGE_TAB 12429 /* "Patterns" */
#define IDC_PATTERN_GRID 10121
#define IDC_PATTERN_COLOR 10122
#define IDC_PATTERN_FILL_COLOR 10123
#define IDC_PATTERN_SAMPLE 10234

/* The Border page of Format Cells: its template, tab text and controls. */
#define IDD_BORDER_PAGE 12428
#define IDS_BORDER_PAGE_TAB 12428 /* "Border" */
#define IDC_BORDER_STYLE 10125
#define IDC_BORDER_COLOR 10126
#define IDC_BORDER_PREVIEW 10234
#define IDC_BORDER_TOP 10339
#define IDC_BORDER_INSIDE_HORIZONTAL 10340
#define IDC_BORDER_BOTTOM 10131
#define IDC_BORDER_LEFT 10111
#define IDC_BORDER_INSIDE_VERTICAL 10344
#define IDC_BORDER_RIGHT 10113
#define IDC_BORDER_NONE 10112
#define IDC_BORDER_OUTLINE 10127
#define IDC_BORDER_INSIDE 10115
/* The Format Cells dialog: its page templates (whose ids are their tab texts' too),
 * its caption and its messages. */
#define IDD_ALIGNMENT_PAGE 12425
#define IDD_NUMBER_PAGE 12426
#define IDD_PROTECTION_PAGE 12430
#define IDD_VALIDATION_PAGE 12431
#define IDS_NUMBER_CATEGORIES 12434 /* one category a line */
#define IDS_FORMAT_CELLS_CAPTION 12435
#define IDS_INVALID_CUSTOM_FORMAT 12000 /* "%s" takes the typed format */
/* The single-page modal dialogs: texts they take at run time. */
#define IDS_DEFAULT_FONT_TITLE 12035 /* "Default Font" */
#define IDS_NO_MATCHING_DATA 12415   /* Find Next and Replace All found nothing */
#define IDS_NO_MATCH_IN_CELL 12416   /* a replace step on a cell without the text */
#define IDS_SHIFT_CELLS_LEFT 12436   /* Delete mode's first two buttons */
#define IDS_SHIFT_CELLS_UP 12437
#define IDS_DELETE_TITLE 12438  /* Delete mode's title and group */
#define IDS_REPLACE_TITLE 12457 /* the Replace layout's title */
#define IDS_REPLACE_STEP 12458  /* and its button 3 */
/* Printing: the Printing dialog's texts and the failed start of a job. */
#define IDS_PRINT_PAGE_STATUS 12210 /* "%u" takes the page number */
#define IDS_PRINT_ON_PORT 12422     /* "%1" takes the port */
#define IDS_PRINT_START_FAILED 12423
/* The control's property pages that exist only as property pages (their templates'
 * ids are their titles' too), the pages' descriptions and the Sheet page's message. */
#define IDD_EVENTS_PROPERTY_PAGE 23420
#define IDD_SHEET_PROPERTY_PAGE 23430
#define IDS_GENERAL_PAGE_DESCRIPTION 23401
#define IDS_SHEET_PAGE_DESCRIPTION 23418
#define IDS_EVENTS_PAGE_DESCRIPTION 23422
#define IDS_CALCULATION_PAGE_DESCRIPTION 23423
#define IDS_COLOR_PAGE_DESCRIPTION 23425
#define IDS_SHEET_CHANGE_UNSAVED 23421
/* The Options dialog: its caption, its page templates (whose ids are their tab
 * texts' too) and its texts. */
#define IDS_OPTIONS_CAPTION 12440
#define IDD_GENERAL_OPTIONS_PAGE 12444
#define IDD_CALCULATION_PAGE 12450
#define IDD_AUTOFILL_PAGE 12451
#define IDD_COLOR_PALETTE_PAGE 12455
#define IDS_NEW_AUTOFILL_LIST 12454 /* the lists' last entry */
#define IDS_PRECISION_WARNING 12456 /* turning precision as displayed on */
/* The Format Object and Format Sheet dialogs: page templates (whose ids are their tab
 * texts' too, except the form controls' Options pages, which show "Options"), the
 * captions and the Name page's label. */
#define IDD_OBJECT_NAME_PAGE 12432
#define IDD_OBJECT_TEXT_PAGE 12433
#define IDD_OBJECT_CELL_LINK_PAGE 12434
#define IDD_OBJECT_LIST_PAGE 12435
#define IDS_FORMAT_OBJECT_CAPTION 12439
#define IDD_LINE_STYLE_PAGE 12441
#define IDD_EDIT_OPTIONS_PAGE 12445
#define IDD_SHEET_NAME_PAGE 12446
#define IDD_SHEET_OPTIONS_PAGE 12447
#define IDS_FORMAT_SHEET_CAPTION 12449
#define IDD_VIEW_PAGE 12462
#define IDS_OBJECT_NAME_LABEL 12032 /* "%u" takes the object's id */
