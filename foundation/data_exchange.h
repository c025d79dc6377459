//===- foundation/data_exchange.h - The dialog data-exchange context -*- C++ -*-===//
//
// One exchange between a dialog's controls and its fields runs with a context that
// knows the direction and the control prepared last, so that a refused field can be
// focused (and an edit control's text selected) once the exchange has given up with
// a CSSUserException.
//
// The exchange functions each move one field: in the load direction they write the
// field into its control, in the save direction they read the control into the
// field. A text that is not what the field needs is refused with a message box owned
// by the dialog, and the exchange ends there; the dialog stays open.
//
// Numbers are written and read in the regional symbols. The foundation does not know
// the workbook's number scanner and renderer; the model installs them here
// (SetDataExchangeNumberText), and until it has, the locale's own decimal separator
// serves.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CSSWindow;

/// Bits of the context's flag word.
enum DataExchangeFlags : uint16_t {
    DataExchangeLastIsEdit = 1,      ///< the last control prepared is an edit control
    DataExchangeTemporaryWindow = 2, ///< the window object is temporary and belongs to the context
};

/// The size of the text through which numbers are exchanged (31 characters and the
/// terminator).
inline constexpr int kDataExchangeNumberTextSize = 32;

/// How the exchange writes and reads numbers in the regional symbols.
struct DataExchangeNumberText {
    /// Writes number with 15 significant digits into out (size bytes, at least
    /// kDataExchangeNumberTextSize), terminated.
    void (*format)(char* out, size_t size, double number);
    /// Reads one finite number at text. integersOnly refuses a decimal point and an
    /// exponent. On success `text` moves past the number; false when none stands there.
    bool (*scan)(const char*& text, double& number, bool integersOnly);
};

/// Installs the number conversions of the exchange (null: the locale's own, which
/// know only the decimal separator). The services must live until replaced.
/// Used before any installation, it stops the test build.
void SetDataExchangeNumberText(const DataExchangeNumberText* services) noexcept;
/// The number conversions in use.
const DataExchangeNumberText& GetDataExchangeNumberText() noexcept;

/// The context of one data exchange.
///
/// Invariants: the window object outlives the context, or is a temporary one the
/// context owns (DataExchangeTemporaryWindow); the last control is a child of its
/// window or null. Every refusal shows its message before it throws.
class CSSDataExchange {
public:
    /// An exchange on window's controls; save: controls to fields.
    CSSDataExchange(CSSWindow* window, BOOL save) noexcept : m_save(save), m_window(window) {}
    /// An exchange on the controls of the dialog window dialog: its bound object, or a
    /// temporary window object that the context owns when the window has none.
    CSSDataExchange(HWND dialog, BOOL save);
    CSSDataExchange(const CSSDataExchange&) = delete;
    CSSDataExchange& operator=(const CSSDataExchange&) = delete;
    ~CSSDataExchange();

    /// Finds control id of the window and remembers it as the last control.
    HWND PrepareCtrl(int id);
    /// PrepareCtrl for an edit control: a refusal selects its whole text.
    HWND PrepareEditCtrl(int id);
    /// Gives up the exchange; the user has been told why.
    [[noreturn]] void Fail();
    /// Shows string-table message id with "%1" and "%2" replaced by arg1 and arg2 (null:
    /// left as they are) in a message box owned by the dialog, captioned with the
    /// application title, then gives up the exchange.
    [[noreturn]] void FailMessage(UINT id, const char* arg1, const char* arg2);

    //===-- Fields ------------------------------------------------------------===//

    /// Edit control id and a text buffer of size bytes (at least 1). Load: the text
    /// limit becomes size - 1 and the control's text is replaced when it differs.
    /// Save: the control's text, cut to size - 1 bytes at a character boundary.
    void Text(int id, char* text, int size);
    /// Text on the control window itself (which PrepareEditCtrl found). Answers FALSE
    /// when a saved text had to be cut to the buffer.
    BOOL EditText(HWND control, char* text, int size);
    /// Edit control id and a double, exchanged as a text of at most 31 characters with
    /// 15 significant digits. A text that is not one number, or is longer than 31
    /// bytes (cutting it would change the number), is refused with "Please enter a
    /// number.".
    void TextDouble(int id, double& value);
    /// Edit control id and a signed 32-bit integer. A text that is not an integer, or
    /// one outside the 32-bit range, is refused with "Please enter an integer.".
    void TextInt(int id, int32_t& value);
    /// TextInt for an unsigned 32-bit integer (a negative text is refused too).
    void TextUInt(int id, uint32_t& value);
    /// Check box id and its state (0 clear, 1 checked, 2 indeterminate).
    void Check(int id, int& state);
    /// The group of radio buttons that starts at id (up to the next control that starts
    /// a group). Load checks the button at index and clears the others; save gives the
    /// index of the first checked button, -1 when none is.
    void Radio(int id, int& index);
    /// Combo box id and its selected index (-1: none).
    void ComboIndex(int id, int& index);
    /// List box id and its selected index (-1: none), as ComboIndex does for combo boxes.
    void ListIndex(int id, int& index);
    /// Combo box id and its text (buffer of size bytes, at least 1). Load limits the text
    /// to size - 1, selects the first item that begins with the text or, when none does,
    /// puts the text into the edit part when it differs. Save reads the text.
    void ComboText(int id, char* text, int size);
    /// Binds control id to window (which has no window yet) by subclassing it; a window
    /// bound already is left as it is. Throws CSSResourceException when the control
    /// cannot be subclassed.
    void Control(int id, CSSWindow& window);

    /// Save direction only: a value outside min..max (inclusive) is refused with "Please
    /// enter a number between %1 and %2.", the limits written as numbers are written.
    void RangeDouble(double value, double min, double max);
    void RangeInt(int32_t value, int32_t min, int32_t max);
    void RangeUInt(uint32_t value, uint32_t min, uint32_t max);

    BOOL IsSaving() const noexcept { return m_save; }
    CSSWindow* GetWindow() const noexcept { return m_window; }
    HWND GetLastControl() const noexcept { return m_lastControl; }
    bool IsLastControlEdit() const noexcept { return (m_flags & DataExchangeLastIsEdit) != 0; }

private:
    HWND DialogHandle() const noexcept;
    /// The edit control id's number text: loads text, or saves into it. FALSE when the
    /// control's text did not fit.
    BOOL NumberText(int id, char (&text)[kDataExchangeNumberTextSize]);
    /// Reads the whole text as one number (blanks around it allowed).
    static bool ScanWhole(const char* text, double& number, bool integersOnly);
    [[noreturn]] void FailRange(double min, double max);

    BOOL m_save;
    CSSWindow* m_window;
    HWND m_lastControl = nullptr;
    uint16_t m_flags = 0;
};
