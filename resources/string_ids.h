/* resources/string_ids.h - Ids of the string-table entries.
 *
 * Shared by the resource scripts and the C++ code, so plain C preprocessor only.
 * Message ids below 100 are also the Workbook API's error codes. */
#pragma once

#define IDS_APP_TITLE 12025          /* caption of every message box */
#define IDS_MBCS_NOT_SUPPORTED 12029 /* start-up refused the code page */
#define IDS_REGIONAL_SETTINGS_FAILED 12030 /* start-up could not read the locale */
#define IDS_NO_ERROR 12056                 /* the text of error code 0 */
#define IDS_ERA_NAMES 12127                /* era names, separated by ";" */
#define IDS_ERA_ABBREVIATIONS 12128        /* era abbreviations, separated by ";" */
#define IDS_ERA_START_DATES 12129          /* era start dates as year.month.day, separated by ";" */
