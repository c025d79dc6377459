//===- tests/api/test_printer.h - The printer the printing tests add -*- C++ -*-===//
//
// A fresh Wine prefix has no printer. The printing tests add one to the program's own
// prefix with Wine's calls (its PostScript driver on the port "FILE:", A4 at 300 dpi)
// and remove it again when their suite ends.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api_test_support.h"

#include "support/engine_start_up.h"

#include <windows.h>

inline constexpr wchar_t kTestPrinterName[] = L"Zentab Test Printer";

/// Adds the printer (once) and makes it the default; whether it is there.
bool AddTestPrinter();
void RemoveTestPrinter();

/// The printer added for the suite and, for each test, the engine started and a view
/// with "first" in A1 to print.
class PrinterViewTest : public ApiViewTest {
protected:
    static void SetUpTestSuite() { s_printer = AddTestPrinter(); }
    static void TearDownTestSuite() { RemoveTestPrinter(); }

    void SetUp() override {
        ApiViewTest::SetUp();
        ASSERT_TRUE(s_printer) << "the test printer could not be added";
        InstallEngineStartUp();
        m_hss = NewView();
        ASSERT_EQ(SSSetTextRC(m_hss, 1, 1, "first"), 0);
    }

    HSS Hss() const { return m_hss; }
    CSSView& View() const { return *ViewOf(m_hss); }

private:
    static inline bool s_printer = false;
    HSS m_hss = 0;
};
