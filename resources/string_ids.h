/* resources/string_ids.h - Ids of the string-table entries.
 *
 * Shared by the resource scripts and the C++ code, so plain C preprocessor only.
 * Message ids below 100 are also the Workbook API's error codes. */
#pragma once

#define IDS_APP_TITLE 12025          /* caption of every message box */
#define IDS_MBCS_NOT_SUPPORTED 12029 /* start-up refused the code page */
