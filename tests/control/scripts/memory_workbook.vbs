' The memory workbook as a VBScript host sees it: its properties read and written by
' name (plain ones, ones with indexes, and indexes in variables, which VBScript passes
' by reference), and a call the engine refuses raised with its number, message and the
' workbook's application name as source. Ends with the summary line the test requires.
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

Dim book, row, col, text, number, description, source
Set book = CreateObject("HBZT5.ZtBookView")

book.TextRC(2, 3) = "hello"
Check "a cell's text put and read by its indexes", book.TextRC(2, 3), "hello"
row = 2
col = 3
Check "indexes in variables", book.textrc(row, col), "hello"
book.TextRC("4", 1) = "four"
Check "an index given as text", book.TextRC(4, 1), "four"
book.NumberRC(5, 1) = 2.5
Check "a number", book.NumberRC(5, 1), 2.5

book.Row = 3
book.Col = 2
book.Text = "active"
Check "the active cell", book.TextRC(3, 2), "active"
Check "its row kept by a put of the column", book.Row, 3

book.ShowGridLines = False
Check "a boolean put false", book.ShowGridLines, False
book.ShowGridLines = True
Check "a boolean put true", book.ShowGridLines, True
Check "the engine's version", book.SSVersion, 1280

On Error Resume Next
text = book.TextRC(0, 1)
number = Err.Number
description = Err.Description
source = Err.Source
On Error GoTo 0
Check "a refused call's number", number, 20007
Check "its message", description, "Invalid cell reference."
Check "its source", source, book.AppName

WScript.Echo "summary: " & passed & " passed, " & failed & " failed"
