' What the control's property pages applied, as a script host finds it in the workbook
' the control's test program wrote after applying them: the iteration count from the
' Calculation page and the protection from the Sheet page (what the General page set
' belongs to the control and its view, which the file does not keep). Ends with the
' summary line the test requires.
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

Dim path, book, fileType
path = CreateObject("WScript.Shell").Environment("PROCESS")("ZT_PROPERTY_PAGES_BOOK")
Set book = CreateObject("HBZT5.ZtBookView")
fileType = book.ReadEx(path)
Check "the file's type", fileType, 1
Check "the iteration count the Calculation page applied", book.IterationMax, 9
Check "the protection the Sheet page applied", book.EnableProtection, True

WScript.Echo "summary: " & passed & " passed, " & failed & " failed"
