// tests/foundation/data_exchange_test.cpp - The dialog data exchange on a real dialog: every
// kind of field loaded into its control and saved back, numbers in the locale's symbols
// (en_US and de_DE), refused texts answered through the real message box with the field
// focused afterwards, range checks, and a modal dialog kept open by a refusal.
#include "foundation/css_dialog.h"
#include "foundation/data_exchange.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"

#include "foundation/fixtures/data_exchange_ids.h"
#include "resources/string_ids.h"
#include "foundation/window_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The test dialog; each test says what its exchange does.
class ExchangeDialog : public CSSDialog {
public:
    ExchangeDialog() : CSSDialog(IDD_DX_FIELDS, nullptr) {}

    // Stays empty until a test sets it, and then usually captures that test's locals by reference.
    // An exchange may therefore run only while those locals are alive.
    std::function<void(CSSDataExchange&)> exchange;

    // The two combos and the list get their items before the base class runs, because opening the
    // dialog already loads the fields. An index of 2 can be selected only once "three" is in the
    // combo; with an empty list the first load would find nothing to select.
    BOOL OnInitDialog() override {
        for (const char* item : {"one", "two", "three"}) {
            SendDlgItemMessageA(m_hWnd, IDC_DX_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessageA(m_hWnd, IDC_DX_COMBO_TEXT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessageA(m_hWnd, IDC_DX_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return CSSDialog::OnInitDialog();
    }
    void DoDataExchange(CSSDataExchange* context) override {
        // Some tests open the dialog with an empty function. Calling an empty std::function throws
        // std::bad_function_call, so it is skipped here and the exchange does nothing.
        if (exchange) {
            exchange(*context);
        }
    }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
};

class DataExchangeTest : public WindowClassesTest {
protected:
    // Resources come from the test program alone, with no language library. The application title
    // has to be loaded because message boxes are recognised by it as their caption. Passing
    // nullptr drops number conversions that an earlier test may have installed, since that setting
    // outlives a single fixture.
    void SetUp() override {
        SetResourceModules(GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(LoadAppTitle());
        SetDataExchangeNumberText(nullptr);
    }
    void TearDown() override {
        // Several tests destroy the window themselves or use another dialog, so the handle is null
        // by then and there is nothing left to close.
        if (m_dialog.GetSafeHwnd() != nullptr) {
            m_dialog.DestroyWindow();
        }
    }
    /// Opens the dialog modeless with exchange as its data exchange (loaded at once).
    void Open(std::function<void(CSSDataExchange&)> exchange) {
        // The exchange is set before the window is created because creation already runs it once
        // to load the controls. Set afterwards, the fields would stay at whatever the template
        // gives them.
        m_dialog.exchange = std::move(exchange);
        ASSERT_TRUE(m_dialog.CreateModeless());
        // The tests compare GetFocus() with a control after a refusal. For that the dialog must be
        // visible and active in this thread.
        ShowWindow(m_dialog.GetSafeHwnd(), SW_SHOW);
        SetActiveWindow(m_dialog.GetSafeHwnd());
    }
    ExchangeDialog m_dialog;
};

// Returns the selection as "start..end", where end is the position after the last selected
// character. With "12.5" selected as a whole the result is "0..4", and a bare caret at the front
// gives "0..0". The positions are taken through the pointers because the message's return value
// holds just 16 bits of each.
std::string Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + ".." + std::to_string(end);
}

TEST_F(DataExchangeTest, EveryKindOfFieldIsLoadedIntoItsControlAndSavedBack) {
    // Eight bytes hold seven characters and the terminating null, which is why the edit control's
    // limit is checked against 7.
    char text[8] = "hello";
    // "tw" is only the beginning of an item. The load is expected to select "two" at index 1, so
    // the edit part shows the full item and not the two letters.
    char comboText[16] = "tw";
    // 2 is BST_INDETERMINATE, the third state of a check box, so the field is an int and not a
    // bool.
    int check = 2;
    // The field holds the zero-based position within the group whose first button is named in the
    // call: 1 means IDC_DX_RADIO2, and saving with IDC_DX_RADIO3 checked gives 2.
    int radio = 1;
    int combo = 2;
    int list = 0;
    Open([&](CSSDataExchange& dx) {
        dx.Text(IDC_DX_TEXT, text, sizeof text);
        dx.Check(IDC_DX_CHECK, check);
        dx.Radio(IDC_DX_RADIO1, radio);
        dx.ComboIndex(IDC_DX_COMBO, combo);
        dx.ComboText(IDC_DX_COMBO_TEXT, comboText, sizeof comboText);
        dx.ListIndex(IDC_DX_LIST, list);
    });
    EXPECT_EQ("hello", WindowText(m_dialog.Item(IDC_DX_TEXT)));
    EXPECT_EQ(7, SendMessageA(m_dialog.Item(IDC_DX_TEXT), EM_GETLIMITTEXT, 0, 0)) << "size - 1";
    EXPECT_EQ(BST_INDETERMINATE, SendMessageA(m_dialog.Item(IDC_DX_CHECK), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(m_dialog.Item(IDC_DX_RADIO1), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(m_dialog.Item(IDC_DX_RADIO2), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(m_dialog.Item(IDC_DX_RADIO3), BM_GETCHECK, 0, 0));
    EXPECT_EQ(2, SendMessageA(m_dialog.Item(IDC_DX_COMBO), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(1, SendMessageA(m_dialog.Item(IDC_DX_COMBO_TEXT), CB_GETCURSEL, 0, 0))
        << "the first item that begins with the text is selected";
    EXPECT_EQ("two", WindowText(m_dialog.Item(IDC_DX_COMBO_TEXT)));
    EXPECT_EQ(0, SendMessageA(m_dialog.Item(IDC_DX_LIST), LB_GETCURSEL, 0, 0));

    // What a person changes comes back; a text longer than the field is cut to it.
    SetWindowTextA(m_dialog.Item(IDC_DX_TEXT), "longer than eight");
    SendMessageA(m_dialog.Item(IDC_DX_CHECK), BM_SETCHECK, BST_CHECKED, 0);
    // Checking a radio button by message does not clear its neighbours as a click would. The old
    // button is cleared by hand first, otherwise two would be checked when the group is read.
    SendMessageA(m_dialog.Item(IDC_DX_RADIO2), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(m_dialog.Item(IDC_DX_RADIO3), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(m_dialog.Item(IDC_DX_COMBO), CB_SETCURSEL, 0, 0);
    SetWindowTextA(m_dialog.Item(IDC_DX_COMBO_TEXT), "typed");
    SendMessageA(m_dialog.Item(IDC_DX_LIST), LB_SETCURSEL, 2, 0);
    EXPECT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_STREQ("longer ", text);
    EXPECT_EQ(1, check);
    EXPECT_EQ(2, radio);
    EXPECT_EQ(0, combo);
    EXPECT_STREQ("typed", comboText);
    EXPECT_EQ(2, list);

    // A combo text that begins no item goes into the edit part.
    SendMessageA(m_dialog.Item(IDC_DX_COMBO_TEXT), CB_SETCURSEL, 1, 0);
    SetWindowTextA(m_dialog.Item(IDC_DX_COMBO_TEXT), "");
    CSSStrCopyFit(comboText, "zebra", sizeof comboText);
    EXPECT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ("zebra", WindowText(m_dialog.Item(IDC_DX_COMBO_TEXT)));

    // No button checked: -1; a field of -1 clears the whole group.
    SendMessageA(m_dialog.Item(IDC_DX_RADIO3), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(-1, radio);
    radio = -1;
    // The save above left all three buttons clear. One is checked again so that loading -1 has
    // something to clear.
    SendMessageA(m_dialog.Item(IDC_DX_RADIO1), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(m_dialog.Item(IDC_DX_RADIO1), BM_GETCHECK, 0, 0));
}

TEST_F(DataExchangeTest, ALoadedTextEqualToTheControlsLeavesTheControlAlone) {
    char text[16] = "same";
    Open([&](CSSDataExchange& dx) { dx.Text(IDC_DX_TEXT, text, sizeof text); });
    HWND edit = m_dialog.Item(IDC_DX_TEXT);
    // The selection serves as a probe: setting a window text resets it, so finding 1..3 after the
    // load proves that the control was not written. For a person typing, this means that a reload
    // with equal text does not move the caret.
    SendMessageA(edit, EM_SETSEL, 1, 3);
    EXPECT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ("1..3", Selection(edit)) << "an equal text is not set again";
}

//===-- Numbers ----------------------------------------------------------------===//

enum class Kind { Double, Int, UInt };

/// One text typed into a number field. `message` empty: accepted as `value`.
struct NumberCase {
    Kind kind;
    const char* typed;
    // A double holds each 32-bit integer exactly, signed or unsigned, so this one type can carry
    // the expected value for all three kinds and be compared with ==.
    double value;
    const char* message;
};

constexpr const char* kNumber = "Please enter a number.";
constexpr const char* kInteger = "Please enter an integer.";

int FieldOf(Kind kind) {
    return kind == Kind::Double ? IDC_DX_DOUBLE : kind == Kind::Int ? IDC_DX_INT : IDC_DX_UINT;
}

/// The fields of the number tests, all exchanged at once; the values saved so far.
struct NumberFields {
    double number = 0;
    int32_t integer = 0;
    uint32_t unsignedInteger = 0;
    // The returned function holds a pointer to this object, not a copy of it. The object must stay
    // where it is while the dialog can exchange; assigning new values to it, as RunCases does, is
    // fine because the address stays the same.
    std::function<void(CSSDataExchange&)> Exchange() {
        return [this](CSSDataExchange& dx) {
            dx.TextDouble(IDC_DX_DOUBLE, number);
            dx.TextInt(IDC_DX_INT, integer);
            dx.TextUInt(IDC_DX_UINT, unsignedInteger);
        };
    }
    double Value(Kind kind) const {
        return kind == Kind::Double ? number
               : kind == Kind::Int  ? static_cast<double>(integer)
                                    : static_cast<double>(unsignedInteger);
    }
};

// Compares the language identifiers and leaves out the sort order, so a user who sorts differently
// still counts as having the same locale. A different sublanguage, such as Austrian German against
// German, does not match.
bool UserLocaleIs(LCID lcid) {
    return LANGIDFROMLCID(GetUserDefaultLCID()) == LANGIDFROMLCID(lcid);
}

class NumberExchangeTest : public DataExchangeTest {
protected:
    /// Types each case into its field (the others hold valid numbers) and saves.
    void RunCases(const std::vector<NumberCase>& cases) {
        NumberFields fields;
        Open(fields.Exchange());
        for (const NumberCase& c : cases) {
            SCOPED_TRACE(c.typed);
            HWND edit = m_dialog.Item(FieldOf(c.kind));
            // One save exchanges all three fields, so a bad text left by the previous case would
            // be refused in place of the one under test. All three are reset to "0" first and the
            // typed text goes in last, since its field is one of them.
            SetWindowTextA(m_dialog.Item(IDC_DX_DOUBLE), "0");
            SetWindowTextA(m_dialog.Item(IDC_DX_INT), "0");
            SetWindowTextA(m_dialog.Item(IDC_DX_UINT), "0");
            SetWindowTextA(edit, c.typed);
            fields = NumberFields{};
            // 77 appears in no case, so it marks a field that was not written. A refused field
            // must still hold it afterwards, while an accepted one must have replaced it. Fields
            // exchanged before the refused one may already have been saved as 0, and so only the
            // field of the case is compared.
            fields.number = fields.integer = fields.unsignedInteger = 77;
            const bool refused = c.message[0] != '\0';
            // The answerer has to exist before UpdateData, because the save does not return until
            // the message box has been closed. An accepted case expects no box and passes an empty
            // list.
            MessageBoxAnswerer answerer(refused ? std::vector<std::string>{c.message} : std::vector<std::string>{});
            const BOOL saved = m_dialog.UpdateData(TRUE);
            if (!refused) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(c.value, fields.Value(c.kind));
                continue;
            }
            EXPECT_FALSE(saved);
            // An assertion that ends the function is needed here, since the next lines read the
            // first element of the list.
            ASSERT_EQ(1u, answerer.seen().size());
            EXPECT_EQ(g_appTitle.GetText(), answerer.seen()[0].caption);
            EXPECT_EQ(m_dialog.GetSafeHwnd(), answerer.seen()[0].owner) << "owned by the dialog";
            EXPECT_EQ(77, fields.Value(c.kind)) << "a refused field keeps its value";
            EXPECT_EQ(edit, GetFocus());
            // The whole refused text is selected so that typing replaces it. For an empty text the
            // expected selection is "0..0".
            EXPECT_EQ("0.." + std::to_string(strlen(c.typed)), Selection(edit));
        }
    }
    /// Loads the values and reads the texts the fields show.
    std::vector<std::string> Loaded(double number, int32_t integer, uint32_t unsignedInteger) {
        // The dialog's exchange refers to this local object. After the return the window may still
        // be read or destroyed, but no further exchange may run through it.
        NumberFields fields;
        fields.number = number;
        fields.integer = integer;
        fields.unsignedInteger = unsignedInteger;
        Open(fields.Exchange());
        return {WindowText(m_dialog.Item(IDC_DX_DOUBLE)), WindowText(m_dialog.Item(IDC_DX_INT)),
                WindowText(m_dialog.Item(IDC_DX_UINT))};
    }
};

// Locale-free cases: integers beyond 32 bits are refused, never wrapped.
TEST_F(NumberExchangeTest, IntegersOutsideThirtyTwoBitsAreRefused) {
    // The limits themselves pass and the next number beyond each is refused. 4294967297 is 2^32 +
    // 1 and would turn into 1 if it were wrapped. Integer fields take no exponent, though blanks
    // around the number are accepted. The zero-padded 42 fits the type easily and is refused for
    // its length alone.
    RunCases({
        {Kind::Int, "2147483647", 2147483647.0, ""},
        {Kind::Int, "-2147483648", -2147483648.0, ""},
        {Kind::Int, " 42 ", 42, ""},
        {Kind::Int, "2147483648", 0, kInteger},
        {Kind::Int, "-2147483649", 0, kInteger},
        {Kind::Int, "4294967297", 0, kInteger},
        {Kind::Int, "99999999999999999999", 0, kInteger},
        {Kind::Int, "12abc", 0, kInteger},
        {Kind::Int, "", 0, kInteger},
        {Kind::Int, "1E3", 0, kInteger},
        {Kind::UInt, "4294967295", 4294967295.0, ""},
        {Kind::UInt, "0", 0, ""},
        {Kind::UInt, "4294967296", 0, kInteger},
        {Kind::UInt, "-1", 0, kInteger},
        {Kind::Double, "abc", 0, kNumber},
        {Kind::Double, "", 0, kNumber},
        {Kind::Double, "1 2", 0, kNumber},
        {Kind::Double, "1E999", 0, kNumber},
        {Kind::Double, "-7", -7, ""},
        {Kind::Double, "1234567890123456789012345678901", 1234567890123456789012345678901.0, ""},
        {Kind::Double, "12345678901234567890123456789012", 0, kNumber}, // cut, it would read as 10 times less
        {Kind::Int, "00000000000000000000000000000042", 0, kInteger},
        {Kind::Double, "2.5E-3x", 0, kNumber},
    });
}

TEST_F(NumberExchangeTest, UnitedStatesNumbersUseAPoint) {
    if (!UserLocaleIs(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))) {
        GTEST_SKIP() << "the user locale is not en_US";
    }
    // A leading digit is optional, so "-.5" reads as -0.5. A comma is refused rather than skipped
    // as a thousands separator, which would make 15 out of "1,5". Integer fields refuse a decimal
    // point even when the fraction is zero, as in "3.0".
    RunCases({
        {Kind::Double, "2.25", 2.25, ""},
        {Kind::Double, "1e3", 1000, ""},
        {Kind::Double, "-.5", -0.5, ""},
        {Kind::Double, "1,5", 0, kNumber},
        {Kind::Double, "1.2.3", 0, kNumber},
        {Kind::Int, "12.5", 0, kInteger},
        {Kind::UInt, "3.0", 0, kInteger},
    });
}

TEST_F(NumberExchangeTest, GermanNumbersUseAComma) {
    if (!UserLocaleIs(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT))) {
        GTEST_SKIP() << "the user locale is not de_DE";
    }
    // The comma takes the place of the point also in front of an exponent: "-0,5E2" is -0.5 times
    // 100, so -50. "1.5" is refused, since reading the point as a grouping sign would silently
    // give 15.
    RunCases({
        {Kind::Double, "2,25", 2.25, ""},
        {Kind::Double, "-0,5E2", -50, ""},
        {Kind::Double, "1.5", 0, kNumber},
        {Kind::Int, "12,5", 0, kInteger},
    });
}

TEST_F(NumberExchangeTest, LoadedNumbersHaveFifteenDigitsInTheLocalesSymbols) {
    std::string point = ".";
    if (UserLocaleIs(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT))) {
        point = ",";
    } else if (!UserLocaleIs(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))) {
        GTEST_SKIP() << "the user locale is neither en_US nor de_DE";
    }
    // 0.1 + 0.2 is slightly more than 0.3 in binary, and fifteen significant digits round that
    // away. 4000000000 lies above the signed range and would appear as -294967296 if the unsigned
    // field were formatted as signed.
    EXPECT_EQ((std::vector<std::string>{"0" + point + "3", "-42", "4000000000"}),
              Loaded(0.1 + 0.2, -42, 4000000000u));
    // Loaded opens the same dialog object again, so its current window has to go first.
    m_dialog.DestroyWindow();
    // A value too large for fifteen plain digits is shown with an exponent, which has at least
    // three digits here: E+020.
    EXPECT_EQ((std::vector<std::string>{"1" + point + "5E+020", "2147483647", "0"}),
              Loaded(1.5e20, INT32_MAX, 0));
    m_dialog.DestroyWindow();
    // The value has sixteen significant digits. Seven stand before the decimal symbol, which
    // leaves eight behind it, and the last one is rounded from 456 to 46.
    EXPECT_EQ((std::vector<std::string>{"1234567" + point + "89012346", "0", "0"}),
              Loaded(1234567.890123456, 0, 0));
    EXPECT_EQ(31, SendMessageA(m_dialog.Item(IDC_DX_DOUBLE), EM_GETLIMITTEXT, 0, 0));
}

TEST_F(NumberExchangeTest, RangeChecksNameTheirLimitsAndRunOnlyWhenSaving) {
    const std::string point =
        UserLocaleIs(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT)) ? "," : ".";
    // The point chosen above is also what any locale other than German falls back to. It counts
    // only once the locale is confirmed to be en_US; elsewhere the expected texts would be
    // guesses.
    if (point == "." && !UserLocaleIs(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))) {
        GTEST_SKIP() << "the user locale is neither en_US nor de_DE";
    }
    int32_t integer = 0;
    double number = 1;
    uint32_t unsignedInteger = 5;
    // The range calls name no control, so each one has to come directly after the exchange of its
    // own field. A failed check then puts the focus on the control that was exchanged last. Moved
    // to the end, all three would point at the unsigned field.
    Open([&](CSSDataExchange& dx) {
        dx.TextInt(IDC_DX_INT, integer);
        dx.RangeInt(integer, 1, 1000);
        dx.TextDouble(IDC_DX_DOUBLE, number);
        dx.RangeDouble(number, 0.5, 1.5);
        dx.TextUInt(IDC_DX_UINT, unsignedInteger);
        dx.RangeUInt(unsignedInteger, 5, 4000000000u);
    });
    EXPECT_EQ("0", WindowText(m_dialog.Item(IDC_DX_INT))) << "loading never checks ranges";

    struct RangeCase {
        const char* integerText;
        std::string numberText;
        const char* unsignedText;
        std::string message;
        // The control expected to have the focus after a refusal; 0 in the accepted case, where it
        // is not looked at.
        int focused;
    };
    // Both limits belong to the range: 1, 1000, 0.5, 1.5 and 4000000000 pass, while 0, 1001, 1.6
    // and 4 are refused. In the third and fourth cases the earlier fields are valid, so the
    // exchange gets as far as the later field before it stops. The limits in the message are
    // written with the locale's decimal symbol.
    const std::vector<RangeCase> cases = {
        {"0", "1", "5", "Please enter a number between 1 and 1000.", IDC_DX_INT},
        {"1001", "1", "5", "Please enter a number between 1 and 1000.", IDC_DX_INT},
        {"1000", "1" + point + "6", "5", "Please enter a number between 0" + point + "5 and 1" + point + "5.",
         IDC_DX_DOUBLE},
        {"1", "0" + point + "5", "4", "Please enter a number between 5 and 4000000000.", IDC_DX_UINT},
        {"1", "1" + point + "5", "4000000000", "", 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.message);
        SetWindowTextA(m_dialog.Item(IDC_DX_INT), c.integerText);
        SetWindowTextA(m_dialog.Item(IDC_DX_DOUBLE), c.numberText.c_str());
        SetWindowTextA(m_dialog.Item(IDC_DX_UINT), c.unsignedText);
        MessageBoxAnswerer answerer(c.message.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.message});
        const BOOL saved = m_dialog.UpdateData(TRUE);
        if (c.message.empty()) {
            EXPECT_TRUE(saved);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(m_dialog.Item(c.focused), GetFocus());
    }
    // These are the values of the last case, the one in which all three fields were accepted.
    EXPECT_EQ(1, integer);
    EXPECT_EQ(1.5, number);
    EXPECT_EQ(4000000000u, unsignedInteger);
}

TEST_F(NumberExchangeTest, InstalledNumberConversionsAreUsed) {
    // The table is handed over by address, so it is static and remains valid as long as it is
    // installed. The first function writes the number as "#" and whole digits. The second reads it
    // back and returns false for a text without the "#".
    static const DataExchangeNumberText hex = {[](char* out, size_t size, double number) {
                                                   SSPrintf(out, size, "#%lld",
                                                            static_cast<long long>(number));
                                               },
                                               [](const char*& text, double& number, bool) {
                                                   if (*text != '#') {
                                                       return false;
                                                   }
                                                   // Besides giving the value, strtod moves text to the
                                                   // first character it did not use. For "#34" this is
                                                   // the end of the string, which tells the caller that
                                                   // nothing is left over.
                                                   number = std::strtod(text + 1, const_cast<char**>(&text));
                                                   return true;
                                               }};
    SetDataExchangeNumberText(&hex);
    double number = 12;
    Open([&](CSSDataExchange& dx) { dx.TextDouble(IDC_DX_DOUBLE, number); });
    EXPECT_EQ("#12", WindowText(m_dialog.Item(IDC_DX_DOUBLE)));
    SetWindowTextA(m_dialog.Item(IDC_DX_DOUBLE), "#34");
    EXPECT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(34, number);
    // Puts the standard conversions back, so the setting does not reach beyond this test.
    SetDataExchangeNumberText(nullptr);
}

//===-- The context ---------------------------------------------------------------===//

TEST_F(DataExchangeTest, ADialogWithoutAnObjectGetsATemporaryWindowObject) {
    Open({});
    HWND hwnd = m_dialog.GetSafeHwnd();
    {
        // A context built from a bare handle looks up the window object bound to it and uses that
        // one, not a new object.
        CSSDataExchange bound(hwnd, FALSE);
        EXPECT_EQ(&m_dialog, bound.GetWindow());
    }
    // Detaching separates the object from the handle and leaves the window open. The next context
    // then finds no object for the handle and has to supply a temporary one.
    CSSWindow::FromHandlePermanent(hwnd)->Detach();
    {
        CSSDataExchange temporary(hwnd, TRUE);
        ASSERT_NE(nullptr, temporary.GetWindow());
        EXPECT_NE(&m_dialog, temporary.GetWindow());
        EXPECT_EQ(hwnd, temporary.GetWindow()->GetSafeHwnd());
        EXPECT_EQ(GetDlgItem(hwnd, IDC_DX_TEXT), temporary.PrepareEditCtrl(IDC_DX_TEXT));
        EXPECT_TRUE(temporary.IsLastControlEdit());
        EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd)) << "a temporary is not in the map";
    }
    EXPECT_TRUE(IsWindow(hwnd)) << "the temporary never destroys the window";
    // Binds the dialog object to its window again. Without this TearDown would see a null handle
    // and leave the window open.
    m_dialog.Attach(hwnd);
}

TEST_F(DataExchangeTest, AControlIsBoundToItsWindowObjectOnce) {
    CSSWindow edit;
    int exchanges = 0;
    Open([&](CSSDataExchange& dx) {
        dx.Control(IDC_DX_TEXT, edit);
        ++exchanges;
    });
    EXPECT_EQ(m_dialog.Item(IDC_DX_TEXT), edit.GetSafeHwnd());
    EXPECT_EQ(&edit, CSSWindow::FromHandlePermanent(edit.GetSafeHwnd()));
    EXPECT_TRUE(m_dialog.UpdateData(TRUE)) << "a second exchange leaves the binding";
    // One exchange comes from opening the dialog and one from the save. The count proves that
    // Control really ran a second time on the bound object.
    EXPECT_EQ(2, exchanges);
    // The dialog is closed while edit still exists, to see that destroying the control also clears
    // the handle in its window object.
    m_dialog.DestroyWindow();
    EXPECT_EQ(nullptr, edit.GetSafeHwnd());
}

TEST_F(DataExchangeTest, AMessageWithFormatDirectivesIsShownAsItStands) {
    // A resource text is a template, not a printf format: %s and %n stay as they are.
    Open({});
    MessageBoxAnswerer answerer({"Please enter a number between %s%n and %2."});
    CSSDataExchange dx(&m_dialog, TRUE);
    // The values are chosen to catch a second expansion. "%s%n" would be dangerous in a printf
    // format, and the second value is itself "%2", so it must appear as typed and not be replaced
    // again. The exception comes after the box has been answered, hence the answerer is set up
    // first.
    EXPECT_THROW(dx.FailMessage(IDS_DX_ENTER_NUMBER_BETWEEN, "%s%n", "%2"), CSSUserException);
    ASSERT_EQ(1u, answerer.seen().size());
    EXPECT_EQ(g_appTitle.GetText(), answerer.seen()[0].caption);
}

//===-- A modal dialog ---------------------------------------------------------------===//

TEST_F(DataExchangeTest, ARefusedIntegerKeepsTheModalDialogOpenUntilItIsCorrected) {
    ExchangeDialog dialog;
    int32_t integer = 5;
    dialog.exchange = [&](CSSDataExchange& dx) { dx.TextInt(IDC_DX_INT, integer); };
    std::string shown;
    HWND owner = nullptr;
    bool openWhileShown = false;
    bool focused = false;
    std::string selection;
    // The steps run from a timer while DoModal below is waiting. A step that returns false is
    // tried again later, and one that returns true hands over to the next.
    DialogDriver driver("Exchange dialog", {[&](HWND hwnd) {
                                                SetWindowTextA(GetDlgItem(hwnd, IDC_DX_INT), "12.5");
                                                // Posted and not sent: OK opens the message box and
                                                // does not return until it is closed. A sent message
                                                // would hold this step there, and the next step,
                                                // which answers the box, could not take its turn.
                                                PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
                                                return true;
                                            },
                                            [&](HWND hwnd) {
                                                HWND box = FindThreadDialog(g_appTitle.GetText());
                                                if (box == nullptr) {
                                                    return false;
                                                }
                                                shown = MessageBoxText(box);
                                                owner = GetWindow(box, GW_OWNER);
                                                openWhileShown = IsWindowVisible(hwnd) != FALSE;
                                                PostMessageA(box, WM_COMMAND, IDOK, 0);
                                                return true;
                                            },
                                            [&](HWND hwnd) {
                                                // The box may be gone while the refusal is still
                                                // being handled. Focus and selection are read only
                                                // once the exchange flag has been cleared as well,
                                                // and the second OK is not posted into a running
                                                // exchange.
                                                if (FindThreadDialog(g_appTitle.GetText()) != nullptr ||
                                                    (dialog.GetFlags() & WindowFlagDataExchange) != 0) {
                                                    return false;
                                                }
                                                HWND edit = GetDlgItem(hwnd, IDC_DX_INT);
                                                focused = GetFocus() == edit;
                                                selection = Selection(edit);
                                                // A valid integer this time, so the OK that follows
                                                // saves 7 and ends DoModal with IDOK.
                                                SetWindowTextA(edit, "7");
                                                PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
                                                return true;
                                            }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ("Please enter an integer.", shown);
    EXPECT_EQ(dialog.GetSafeHwnd() == nullptr, true);
    EXPECT_NE(nullptr, owner);
    EXPECT_TRUE(openWhileShown);
    EXPECT_TRUE(focused);
    EXPECT_EQ("0..4", selection);
    EXPECT_EQ(7, integer);
}

} // namespace
