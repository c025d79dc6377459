//===- tests/api/dialog_view_test.h - A view whose dialogs open for real -*- C++ -*-===//
//
// The suites that open the view's dialogs need the module started, for its resource
// texts and dialog templates, and a view with its sheet table made. Most keep the
// regional settings as the tests' locale set them; the suites about measures read
// them as start-up does, with the unit texts they give.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api_test_support.h"

#include "dialogs/measurement_units.h"
#include "dialogs/view_dialog_launcher.h"
#include "foundation/module_state.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/sheet.h"

#include <windows.h>

/// Starts the module on the test program's own resources, leaving the regional
/// settings as they are.
inline void StartModuleKeepingRegionalSettings() {
    ModuleServices services;
    services.loadRegionalSettings = [] { return TRUE; };
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(ModuleStartup(self, self, nullptr, services));
}

/// Starts the module on the test program's own resources with the regional settings,
/// the local format symbols and the unit texts as start-up gives them.
inline void StartModuleReadingRegionalSettings() {
    ModuleServices services;
    services.loadRegionalSettings = [] { return ReloadIntlSettings() ? TRUE : FALSE; };
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(ModuleStartup(self, self, nullptr, services));
    LoadLocalFormatSymbols();
    LoadUnitTexts();
}

/// The module started once for the suite (regional settings kept; a suite hides
/// SetUpTestSuite to start it otherwise) and a new view with its table for each test.
class StartedModuleViewTest : public ApiViewTest {
protected:
    static void SetUpTestSuite() { StartModuleKeepingRegionalSettings(); }
    static void TearDownTestSuite() { ModuleShutdown(); }

    void SetUp() override {
        ApiViewTest::SetUp();
        m_hss = NewView();
        ASSERT_EQ(SSInitTable(m_hss), 0);
    }

    HSS Hss() const { return m_hss; }
    CSSView& View() const { return *ViewOf(m_hss); }
    CSSSheet& Sheet() const { return *View().GetSheet(); }

private:
    HSS m_hss = 0;
};

/// As StartedModuleViewTest, with the view's dialogs opened by the real launcher for
/// the length of each test.
class LaunchedDialogTest : public StartedModuleViewTest {
protected:
    void SetUp() override {
        SetViewDialogLauncher(LaunchViewDialog);
        StartedModuleViewTest::SetUp();
    }
    void TearDown() override {
        SetViewDialogLauncher(nullptr);
        StartedModuleViewTest::TearDown();
    }
};

/// `Fixture` with the module started reading the regional settings, and each test
/// ending with the unit texts those settings give, whatever unit the test chose.
template <typename Fixture>
class ReadingRegionalSettings : public Fixture {
protected:
    static void SetUpTestSuite() { StartModuleReadingRegionalSettings(); }

    void TearDown() override {
        LoadUnitTexts();
        Fixture::TearDown();
    }
};
