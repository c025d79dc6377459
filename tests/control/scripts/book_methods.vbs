' The members with results, arrays and memory blocks as a VBScript host sees them, by
' name on memory workbooks: fixed and dynamic arrays through the array members, texts
' through the tab-separated members, workbook blocks passed by id, the error numbers
' of refusals; then a workbook of formulas, recalculated and written as Excel 5 to the
' path in ZT_METHODS_BOOK, which the peers read back. Ends with the summary line.
Option Explicit
Dim passed, failed
passed = 0
failed = 0

Sub Check(what, actual, expected)
    If actual = expected Then
        passed = passed + 1
    Else
        failed = failed + 1
        WScript.Echo "FAILED " & what & ": " & actual & " instead of " & expected
    End If
End Sub

' The error number of the last statement, cleared for the next one.
Function Refusal()
    Refusal = Err.Number
    Err.Clear
End Function

Dim book, other, fixed(2, 2), dynamic, range, id, row, col, keys(0), xs, ys, polygon, path
Set book = CreateObject("HBZT5.ZtBookView")

' A fixed array (VBScript passes it by reference) filled from a 2 by 2 range: only
' its top-left elements change.
book.TextRC(1, 1) = "a"
book.TextRC(1, 2) = "b"
book.TextRC(2, 1) = "c"
book.TextRC(2, 2) = "d"
fixed(2, 2) = "kept"
book.CopyDataToArray 1, 1, 1, 2, 2, True, fixed
Check "a fixed array's first element", fixed(0, 0), "a"
Check "its second index is the column", fixed(0, 1), "b"
Check "its second row", fixed(1, 0), "c"
Check "what the range does not reach", fixed(2, 2), "kept"

' A dynamic array into a larger range: only the cells it covers change.
ReDim dynamic(1, 1)
dynamic(0, 0) = "=2*3"
dynamic(0, 1) = "x"
dynamic(1, 0) = "y"
dynamic(1, 1) = 7
book.TextRC(3, 3) = "untouched"
book.CopyDataFromArray 1, 1, 1, 3, 3, False, dynamic
Check "an entry from a dynamic array", book.NumberRC(1, 1), 6
Check "a text from it", book.TextRC(2, 1), "y"
Check "a cell the array does not cover", book.TextRC(3, 3), "untouched"

' Sort by one key given as a number, then by keys in a fixed array.
book.NumberRC(1, 5) = 3
book.NumberRC(2, 5) = 1
book.NumberRC(3, 5) = 2
book.Sort 1, 5, 3, 5, True, 1
Check "sorted by a single key", book.NumberRC(1, 5) & book.NumberRC(3, 5), "13"
keys(0) = -1
book.Sort 1, 5, 3, 5, True, keys
Check "sorted descending by an array of keys", book.NumberRC(1, 5) & book.NumberRC(3, 5), "31"

' Tab-separated text: pasted at the active cell, read back whole and as one text.
book.Row = 10
book.Col = 1
book.Clip = "1" & vbTab & "2" & vbCrLf & "3" & vbTab & "4"
Check "the paste selected what it filled", book.Selection, "Sheet1!A10:B11"
Check "the selection as text", book.Clip, "1" & vbTab & "2" & vbCrLf & "3" & vbTab & "4" & vbCrLf
Check "a range as text", book.GetTabbedTextEx(10, 2, 11, 2, True), "2" & vbCrLf & "4" & vbCrLf
Set range = book.SetTabbedTextEx(20, 2, True, "p" & vbTab & "q" & vbTab & "r")
Check "the range a text filled", range.StartRow & "," & range.StartCol & ":" & range.EndRow & "," & range.EndCol, "20,2:20,4"

' A workbook as a block: its id read into another workbook, then freed.
id = book.WriteToBlobEx(0)
Set other = CreateObject("HBZT5.ZtBookView")
other.ReadFromBlob id, 0
Check "a workbook read from a block by its id", other.TextRC(2, 1), "y"
book.FreeMemoryBlock id

' A polygon from arrays of its points.
xs = Array(0, 200, 200, 0)
ys = Array(0, 0, 200, 200)
polygon = book.ObjCreatePolygon(1, 1, 4, 4, xs, ys, True)
Check "a polygon made", book.ObjGetType(polygon), 8

' Refusals and their numbers.
On Error Resume Next
book.FreeMemoryBlock id
Check "a block freed twice", Refusal(), 20002
other.ReadFromBlob 12345, 0
Check "an id no block has", Refusal(), 20002
book.CopyDataToArray 1, 1, 1, 2, 2, True, 5
Check "a number for an array", Refusal(), 20046
book.CopyDataToArray 1, 1, 1, 2, 2, True, xs
Check "an array of one dimension", Refusal(), 20046
ReDim dynamic(256)
book.Sort 1, 5, 3, 5, True, dynamic
Check "257 sort keys", Refusal(), 20002
book.ObjSetPolygonPoints polygon, Array(1, 2, 3, 4), Array(1, 2, 3, 4, 5), True
Check "point arrays of different lengths", Refusal(), 20002
book.TextRC(1, 1) = String(3000, "x")
Check "a text too long for a cell", Refusal(), 20025
' A range exported by name, the number formats walked by name, and the refusals of
' the members a memory workbook lacks or that need an ODBC connection.
Dim format, rect, exported
exported = CreateObject("Scripting.FileSystemObject").GetSpecialFolder(2) & "\zt_methods_range.txt"
book.WriteRangeEx 1, 1, 1, 2, 2, exported, 3
Check "a range written as tabbed text", Refusal(), 0
book.WriteRangeEx 1, 1, 1, 2, 2, exported, 4
Check "a range in a workbook's file type", Refusal(), 20002
Set format = book.GetFirstNumberFormat()
Check "the first number format", format.NumberFormat, "General"
book.GetNextNumberFormat format
Check "the next number format's index", format.Index, 1
Check "the next number format's type", format.Type, 1
Set rect = book.RangeToPixelsEx(1, 1, 2, 2)
Check "a range's pixels", Refusal(), 0
book.RangeToPixelsEx 2, 1, 1, 1
Check "a range out of order", Refusal(), 20007
book.ODBCPrepareEx "select 1"
Check "a statement without a connection", Refusal(), 20043
book.FindEx "a", 1, 1, 1, 2, 2, 0
Check "Find on a memory workbook", Refusal(), 438
On Error GoTo 0

' Formulas entered, recalculated and written as Excel 5 for the peers.
Set book = CreateObject("HBZT5.ZtBookView")
book.AutoRecalc = False
book.NumberRC(1, 1) = 2
book.NumberRC(2, 1) = 3.5
book.FormulaRC(3, 1) = "A1*A2"
book.FormulaRC(4, 1) = "SUM(A1:A3)"
book.FormulaRC(5, 1) = "IF(A4>10,""large"",""small"")"
book.Recalc
Check "a product recalculated", book.NumberRC(3, 1), 7
Check "a sum recalculated", book.NumberRC(4, 1), 12.5
Check "a text result", book.TextRC(5, 1), "large"
path = CreateObject("WScript.Shell").Environment("PROCESS")("ZT_METHODS_BOOK")
If path <> "" Then
    book.Write path, 4
End If

WScript.Echo "summary: " & passed & " passed, " & failed & " failed"
