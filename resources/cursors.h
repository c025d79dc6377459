/* resources/cursors.h - Ids of the application cursors.
 *
 * Shared by the resource scripts and the C++ code, so plain C preprocessor only. A
 * language resource library may carry its own cursor under the same id. */
#pragma once

#define IDC_CELL_CURSOR 10101        /* the sheet's cell pointer */
#define IDC_FILL_CURSOR 10102        /* dragging the fill handle */
#define IDC_COLUMN_SIZE_CURSOR 10123 /* sizing a column */
#define IDC_ROW_SIZE_CURSOR 10124    /* sizing a row */
#define IDC_ARROW_QUESTION_CURSOR 23432 /* the control's MousePointer 14 */
