//===- tests/support/test_main.cpp - The entry point of every test program -===//
//
// Runs the program's tests after checking that the run is the one it was asked to be:
// asserts compiled in, and the locale and code page that ctest asked Wine for
// actually in effect. A rerun under another locale that silently got the default one
// would skip every locale test and still pass. The program's services are installed
// before the first test (support/program_services.h). A message box that no test expected
// fails the test that opened it instead of waiting for a person.
//
//===----------------------------------------------------------------------===//
#include "support/expected_locale.h"
#include "support/program_services.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

namespace {

/// Fails the whole program, before any test runs, when the run is not what it claims.
class RunConditions : public ::testing::Environment {
public:
    void SetUp() override {
#ifdef NDEBUG
        FAIL() << "the test build compiles its asserts out";
#endif
        const LocaleCheck check = CheckExpectedLocale();
        ASSERT_TRUE(check.ok) << check.message;
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new RunConditions);
    GuardAgainstUnexpectedMessageBoxes();
    InstallProgramServices();
    return RUN_ALL_TESTS();
}
