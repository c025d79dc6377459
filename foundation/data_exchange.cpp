//===- foundation/data_exchange.cpp - The dialog data-exchange context ----===//

#include "foundation/data_exchange.h"

#include "foundation/css_window.h"
#include "foundation/exceptions.h"
#include "foundation/installed_service.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "resources/string_ids.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

//===-- The locale's own number conversions -----------------------------------===//
//
// They serve until the model installs the workbook's scanner and renderer; they know
// the locale's decimal separator and nothing else of the regional symbols.

std::string LocaleDecimal() {
    char decimal[8] = {};
    // The call returns the character count with its terminator, 0 on failure, so 1 means an empty
    // separator. Both fall back to a point, and callers get at least one character to write or
    // match.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal) <= 1) {
        return ".";
    }
    return decimal;
}

// Prints into a canonical buffer first, then rewrites it character by character: the point becomes
// the locale's separator and the exponent is padded. With a comma locale 1.5 gives "1,5", and 1e20
// goes from "1E+20" to "1E+020".
void LocaleFormat(char* out, size_t size, double number) {
    char canonical[kDataExchangeNumberTextSize + 8];
    if (!std::isfinite(number)) {
        // Infinities and NaN have no digits to print. If this text is later read back, LocaleScan
        // finds no digit in it and refuses it.
        CSSStrCopyFit(out, "#NUM!", size);
        return;
    }
    // %.15G chooses the fixed and exponent forms as the General format does; the
    // exponent gets at least three digits whatever the C runtime writes.
    SSPrintf(canonical, sizeof canonical, "%.15G", number);
    std::string text;
    const std::string decimal = LocaleDecimal();
    for (const char* p = canonical; *p != '\0'; ++p) {
        if (*p == '.') {
            text += decimal;
        } else if (*p == 'E') {
            text += *p++;
            text += *p; // the exponent's sign
            // What follows the sign is the whole exponent, so it is padded and copied in one go
            // and the loop ends. "20" gets one zero; three digits or more get none.
            const std::string digits(p + 1);
            text.append(digits.size() < 3 ? 3 - digits.size() : 0, '0');
            text += digits;
            break;
        } else {
            text += *p;
        }
    }
    CSSStrCopyFit(out, text.c_str(), size);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Collects sign, digits and exponent into a canonical string with a plain point and lets strtod
// convert that. On success text moves just past the number; on any refusal both text and number
// stay as they were, so the caller may still use them.
bool LocaleScan(const char*& text, double& number, bool integersOnly) {
    const std::string decimal = LocaleDecimal();
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    std::string canonical;
    if (*p == '+' || *p == '-') {
        canonical += *p++;
    }
    // Counts digits on both sides of the separator, so ",5" and "5," pass in a comma locale while
    // a lone sign or separator is refused.
    int digits = 0;
    for (; IsDigit(*p); ++p, ++digits) {
        canonical += *p;
    }
    // With integersOnly the separator is left unread, and the follow-up check below then refuses a
    // point or comma, so "1.5" fails instead of being read as 1.
    if (!integersOnly && std::strncmp(p, decimal.c_str(), decimal.size()) == 0) {
        canonical += '.';
        for (p += decimal.size(); IsDigit(*p); ++p, ++digits) {
            canonical += *p;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (!integersOnly && (*p == 'E' || *p == 'e')) {
        const char* exponent = p + 1;
        std::string part = "E";
        if (*exponent == '+' || *exponent == '-') {
            part += *exponent++;
        }
        // An exponent letter without digits, as in "1E" or "1E+", refuses the whole text instead
        // of reading the 1 and leaving the rest.
        if (!IsDigit(*exponent)) {
            return false;
        }
        for (; IsDigit(*exponent); ++exponent) {
            part += *exponent;
        }
        canonical += part;
        p = exponent;
    }
    // A number runs into no letter, point or further digit group.
    if (IsCharAlphaA(*p) || *p == '.' || *p == ',' || *p == '!' || *p == '\\' || *p == ':') {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(canonical.c_str(), &end);
    // Catches an exponent too large for a double: "1E999" converts to infinity and is refused
    // here.
    if (end == nullptr || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    number = value;
    text = p;
    return true;
}

constexpr DataExchangeNumberText kLocaleNumberText = {LocaleFormat, LocaleScan};
constinit InstalledService<const DataExchangeNumberText*> g_numberText("the number text of the model");

// The buffer is local, so the text is returned as a string that owns its characters.
std::string NumberToText(double number) {
    char text[kDataExchangeNumberTextSize] = {};
    GetDataExchangeNumberText().format(text, sizeof text, number);
    return text;
}

/// A window object for a dialog window that has none: it holds the handle without
/// entering the window map, so it never destroys the window.
class TemporaryDialogWindow : public CSSWindow {
public:
    explicit TemporaryDialogWindow(HWND hwnd) { m_hWnd = hwnd; }
    // Clears the handle before the base destructor runs, so the base has no window to act on.
    ~TemporaryDialogWindow() override { m_hWnd = nullptr; }
};

/// Whether control is a radio button (as the dialog manager tells them apart).
bool IsRadioButton(HWND control) {
    return (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

/// The radio buttons of the group that starts at first, in tab order.
std::vector<HWND> RadioGroup(HWND first) {
    // A null first control skips the loop and gives an empty group.
    std::vector<HWND> buttons;
    for (HWND control = first; control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
        // WS_GROUP marks the start of a group, so on any control after the first it means the next
        // group has begun. The first control's own mark must not end the walk.
        if (control != first && (GetWindowLongPtrA(control, GWL_STYLE) & WS_GROUP) != 0) {
            break;
        }
        // Other controls inside the group are passed over and take no index: radio, static, radio
        // yields indexes 0 and 1.
        if (IsRadioButton(control)) {
            buttons.push_back(control);
        }
    }
    return buttons;
}

} // namespace

void SetDataExchangeNumberText(const DataExchangeNumberText* services) noexcept {
    g_numberText.Install(services);
}

const DataExchangeNumberText& GetDataExchangeNumberText() noexcept {
    const DataExchangeNumberText* services = g_numberText.Get();
    // Looked up on each call, so fields exchanged before a service is installed use the locale's
    // conversions and later ones use the installed pair.
    return services != nullptr ? *services : kLocaleNumberText;
}

//===-- The context ------------------------------------------------------------===//

CSSDataExchange::CSSDataExchange(HWND dialog, BOOL save) : m_save(save) {
    m_window = CSSWindow::FromHandlePermanent(dialog);
    if (m_window == nullptr) {
        m_window = new TemporaryDialogWindow(dialog);
        // Records that the wrapper belongs to this context; the destructor deletes only then,
        // since an object found in the window map has another owner.
        m_flags |= DataExchangeTemporaryWindow;
    }
}

CSSDataExchange::~CSSDataExchange() {
    if ((m_flags & DataExchangeTemporaryWindow) != 0) {
        delete m_window;
    }
}

HWND CSSDataExchange::DialogHandle() const noexcept {
    return m_window != nullptr ? m_window->GetSafeHwnd() : nullptr;
}

HWND CSSDataExchange::PrepareCtrl(int id) {
    m_lastControl = GetDlgItem(DialogHandle(), id);
    // Forgets the kind of the previous control. PrepareEditCtrl therefore has to set the flag
    // after this call, not before it.
    m_flags &= ~DataExchangeLastIsEdit;
    return m_lastControl;
}

HWND CSSDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_flags |= DataExchangeLastIsEdit;
    return control;
}

void CSSDataExchange::Fail() {
    ThrowUserException();
}

// Shows the message and then throws through Fail, so it doesn't return. The callers rely on that:
// the assignments after their checks run only for accepted values.
void CSSDataExchange::FailMessage(UINT id, const char* arg1, const char* arg2) {
    // The message is a template with %1 and %2; it never reaches a printf format.
    const int size = FormatResourceString(nullptr, 0, id, arg1, arg2);
    std::vector<char> message(size > 0 ? static_cast<size_t>(size) : 1, '\0');
    if (size > 0) {
        FormatResourceString(message.data(), message.size(), id, arg1, arg2);
    }
    MessageBoxA(DialogHandle(), message.data(), g_appTitle.GetText(), MB_ICONEXCLAMATION | MB_OK);
    Fail();
}

//===-- Fields -------------------------------------------------------------------===//

BOOL CSSDataExchange::EditText(HWND control, char* text, int size) {
    assert(size >= 1 && "a text field has room for its terminator");
    if (!m_save) {
        // One character less than the field's size leaves room for the terminator: a field of 16
        // lets the user type 15.
        SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(size - 1), 0);
    }
    const int length = GetWindowTextLengthA(control);
    std::vector<char> current(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(control, current.data(), length + 1);
    if (m_save) {
        return CSSStrCopyFit(text, current.data(), static_cast<size_t>(size));
    }
    if (std::strcmp(current.data(), text) != 0) {
        // Replacing an equal text would only move the caret and raise a change.
        SetWindowTextA(control, text);
    }
    return TRUE;
}

void CSSDataExchange::Text(int id, char* text, int size) {
    // The result is dropped, so a text too long for the field is stored cut, whereas the number
    // fields refuse it.
    EditText(PrepareEditCtrl(id), text, size);
}

BOOL CSSDataExchange::NumberText(int id, char (&text)[kDataExchangeNumberTextSize]) {
    return EditText(PrepareEditCtrl(id), text, kDataExchangeNumberTextSize);
}

// Accepts a number followed by nothing but blanks: "12 " passes, "12 kg" is refused although the
// scan itself succeeded.
bool CSSDataExchange::ScanWhole(const char* text, double& number, bool integersOnly) {
    const char* rest = text;
    if (!GetDataExchangeNumberText().scan(rest, number, integersOnly)) {
        return false;
    }
    while (*rest == ' ' || *rest == '\t') {
        ++rest;
    }
    return *rest == '\0';
}

void CSSDataExchange::TextDouble(int id, double& value) {
    char text[kDataExchangeNumberTextSize] = {};
    if (!m_save) {
        GetDataExchangeNumberText().format(text, sizeof text, value);
        NumberText(id, text);
        return;
    }
    // A cut text could read as another number: only the whole text counts.
    const BOOL whole = NumberText(id, text);
    double number = 0;
    // The order matters: a cut text is refused before it is scanned. The caller's value is
    // assigned only after this check, so a refused entry leaves it unchanged.
    if (!whole || !ScanWhole(text, number, false)) {
        FailMessage(IDS_DX_ENTER_NUMBER, nullptr, nullptr);
    }
    value = number;
}

void CSSDataExchange::TextInt(int id, int32_t& value) {
    char text[kDataExchangeNumberTextSize] = {};
    if (!m_save) {
        // A double holds each 32-bit integer exactly, so the detour through the shared formatter
        // loses nothing.
        GetDataExchangeNumberText().format(text, sizeof text, static_cast<double>(value));
        NumberText(id, text);
        return;
    }
    const BOOL whole = NumberText(id, text);
    double number = 0;
    // A number beyond 32 bits is refused rather than wrapped into another value.
    if (!whole || !ScanWhole(text, number, true) || number < static_cast<double>(INT32_MIN) ||
        number > static_cast<double>(INT32_MAX)) {
        FailMessage(IDS_DX_ENTER_INTEGER, nullptr, nullptr);
    }
    value = static_cast<int32_t>(number);
}

void CSSDataExchange::TextUInt(int id, uint32_t& value) {
    char text[kDataExchangeNumberTextSize] = {};
    if (!m_save) {
        GetDataExchangeNumberText().format(text, sizeof text, static_cast<double>(value));
        NumberText(id, text);
        return;
    }
    const BOOL whole = NumberText(id, text);
    double number = 0;
    // A minus sign gets through the scanner, so negative numbers are refused here by value: "-1"
    // fails, while "-0" is stored as 0.
    if (!whole || !ScanWhole(text, number, true) || number < 0 || number > static_cast<double>(UINT32_MAX)) {
        FailMessage(IDS_DX_ENTER_INTEGER, nullptr, nullptr);
    }
    value = static_cast<uint32_t>(number);
}

void CSSDataExchange::Check(int id, int& state) {
    HWND control = PrepareCtrl(id);
    if (m_save) {
        // The state is the button's own check value: 0 unchecked, 1 checked, 2 indeterminate for a
        // three-state box.
        state = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    }
}

// The index counts radio buttons within the group, starting at 0 with the control id, which must
// be the group's first button.
void CSSDataExchange::Radio(int id, int& index) {
    const std::vector<HWND> buttons = RadioGroup(PrepareCtrl(id));
    if (m_save) {
        // Stays -1 when no button of the group is checked.
        index = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (SendMessageA(buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Sets each button explicitly, so the earlier choice is cleared too. An index of -1, or
        // one past the last button, leaves the whole group unchecked.
        const bool checked = index >= 0 && static_cast<size_t>(index) == i;
        SendMessageA(buttons[i], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void CSSDataExchange::ComboIndex(int id, int& index) {
    HWND control = PrepareCtrl(id);
    if (m_save) {
        // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected. Loading -1 back
        // clears the selection, so "none" survives the round trip.
        index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
    } else {
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void CSSDataExchange::ListIndex(int id, int& index) {
    HWND control = PrepareCtrl(id);
    if (m_save) {
        // As with combo boxes, -1 stands for no selection in both directions. These messages suit
        // single-selection list boxes.
        index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
    } else {
        SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void CSSDataExchange::ComboText(int id, char* text, int size) {
    assert(size >= 1 && "a text field has room for its terminator");
    HWND control = PrepareCtrl(id);
    // Read in both directions: saving copies it to the field, loading compares it with the new
    // text before deciding on a write.
    const int length = GetWindowTextLengthA(control);
    std::vector<char> current(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(control, current.data(), length + 1);
    if (m_save) {
        CSSStrCopyFit(text, current.data(), static_cast<size_t>(size));
        return;
    }
    SendMessageA(control, CB_LIMITTEXT, static_cast<WPARAM>(size - 1), 0);
    // The search covers the list from its first item (-1) and selects an item that begins with the
    // text, ignoring case. Only when none does, and the box shows something else, is the text
    // written directly.
    if (SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) ==
            CB_ERR &&
        std::strcmp(current.data(), text) != 0) {
        SetWindowTextA(control, text);
    }
}

void CSSDataExchange::Control(int id, CSSWindow& window) {
    // An exchange runs many times over a dialog's life, but the control is subclassed only the
    // first time; later runs find the handle set and leave it alone.
    if (window.GetSafeHwnd() != nullptr) {
        return;
    }
    if (!window.SubclassDlgItem(static_cast<UINT>(id), m_window)) {
        ThrowResourceException();
    }
}

//===-- Range checks --------------------------------------------------------------===//

void CSSDataExchange::FailRange(double min, double max) {
    const std::string minText = NumberToText(min);
    const std::string maxText = NumberToText(max);
    FailMessage(IDS_DX_ENTER_NUMBER_BETWEEN, minText.c_str(), maxText.c_str());
}

void CSSDataExchange::RangeDouble(double value, double min, double max) {
    // Limits are inclusive and checked only when saving. The field's own exchange has already
    // stored the value by then, and m_lastControl still names the control prepared last, so the
    // check belongs directly after that exchange.
    if (m_save && (value < min || value > max)) {
        FailRange(min, max);
    }
}

void CSSDataExchange::RangeInt(int32_t value, int32_t min, int32_t max) {
    if (m_save && (value < min || value > max)) {
        FailRange(min, max);
    }
}

void CSSDataExchange::RangeUInt(uint32_t value, uint32_t min, uint32_t max) {
    if (m_save && (value < min || value > max)) {
        // The unsigned limits widen to double without loss, so even 4294967295 reaches the message
        // exactly.
        FailRange(min, max);
    }
}
