// Start-up's services give formula values the model's entry parser and General
// number text: without them no text would read as a number in the control. They are
// installed before the module hooks load the texts they show.
#include "control/module_hooks.h"
#include "control/module_services.h"

#include "values/formula_value.h"
#include "values/value_services.h"
#include "model/book.h"
#include "model/cell_formula_services.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueServicesAtStartUp, TheModuleServicesInstallTheModelsConversions) {
    SetCellReader(nullptr);
    SetValueTextServices(nullptr);
    SetValueEngineServices(nullptr);
    InstallModuleServices();
    for (const ModuleHook& hook : ControlModuleHooks())
        ASSERT_TRUE(hook.Run()) << hook.name;

    FormulaValue percent;
    percent.SetText("25%");
    ASSERT_TRUE(percent.ToNumber()) << "the entry parser reads the text";
    EXPECT_DOUBLE_EQ(0.25, percent.GetNumber());
    FormulaValue big;
    big.SetNumber(1e20);
    char buffer[FormulaValue::kFormatBufferSize];
    big.FormatText(buffer);
    EXPECT_STREQ("1E+020", buffer) << "the General number text writes it";
    FormulaValue yes;
    yes.SetLogical(1);
    yes.FormatText(buffer);
    EXPECT_STREQ("TRUE", buffer) << "no function table yet: the English name";
}

TEST(ValueServicesAtStartUp, TheModuleServicesLetCellsCompileEvaluateAndShowFormulas) {
    SetCellFormulaCompiler(nullptr);
    SetCellFormulaEvaluators(nullptr, nullptr, nullptr);
    InstallModuleServices();
    for (const ModuleHook& hook : ControlModuleHooks())
        ASSERT_TRUE(hook.Run()) << hook.name;

    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    CSSSheet& sheet = *book->GetSheet(0);
    ASSERT_EQ(0, sheet.SetCellNumber(CellRef(0, 0), 20));
    ASSERT_EQ(0, sheet.EnterEntry(nullptr, CellRef(1, 0), "=A1/4+1"));
    EXPECT_EQ(6, sheet.ReadCellNumber(CellRef(1, 0), true));
    EXPECT_STREQ("A1/4+1", sheet.GetFormulaText(CellRef(1, 0), false));
    book->Release(false);
}

} // namespace
