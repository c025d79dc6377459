//===- control/cell_format_object.cpp - The ZtCellFormat object ------------===//

// The model names the attributes with the type library's own constants.
#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/cell_format_object.h"

#include "api/api_conventions.h"
#include "api/api_format_view.h"
#include "api/cell_format_api.h"
#include "api/view_handles.h"
#include "control/automation_text.h"
#include "control/object_table.h"
#include "control/safe_automation_object.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "values/compiled_formula.h"

#include "zentab_h.h"

#include <new>
#include <string>

namespace {

// Bounds for the IsDefined members, which take each number from the first to the last, both
// included, as an attribute.
constexpr uint32_t kFirstAttribute = ZtCellAlignHorizontal;
constexpr uint32_t kLastAttribute = ZtCellValidationText;
// The set keeps font heights in twips, so 12 points are stored as 240.
constexpr int kTwipsPerPoint = 20;

// Automation's true is -1. A plain cast of a bool would give 1, which a host comparing with
// VARIANT_TRUE would not recognize.
VARIANT_BOOL AsVariantBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Border numbers have to pass this test before border + 2 is used as an index into the set's
// border arrays.
bool IsBorder(LONG border) {
    return border >= kDescInsideHorizontal && border <= kDescBorderRight;
}

// An automation object around one set of cell attributes. A put member stores its value in m_desc
// and marks the attribute as defined; a get member returns the stored value whether or not it is
// defined. Number formats and validation rules also need a view of the set's workbook, which
// WithView finds from the handle passed in.
class CellFormatObject final : public SafeAutomationObject<IZtCellFormat, IZtCellFormatAccess> {
public:
    using Recognizer = OwnObjectRecognizer<CellFormatObject, IZtCellFormatAccess>;

    /// Throws CSSMemoryException when the set cannot be made.
    explicit CellFormatObject(CSSBook* book)
        : SafeAutomationObject(nullptr, kRowZtCellFormat), m_pin(book), m_desc(book, false) {
        // The counterpart of Recognizer::Find in FindOwnCellFormatDesc, which tells objects of
        // this class from foreign ones.
        Recognizer::Learn(this);
    }

    // The set belongs to this object, so the reference is good only while the object lives.
    CellFormatDesc& Desc() { return m_desc; }

    //===-- Alignment -------------------------------------------------------------===//

    STDMETHODIMP get_AlignHorizontal(LONG* value) override {
        // The set counts alignments from 0 and the automation member from 1, so a stored 0 is
        // reported as 1.
        return Report(value, static_cast<LONG>(m_desc.horizontalAlignment) + 1);
    }
    STDMETHODIMP put_AlignHorizontal(LONG value) override {
        // Values 1 to 7 are stored as 0 to 6. A refused value changes neither the alignment nor
        // its defined bit.
        if (value < 1 || value > 7) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.horizontalAlignment = static_cast<uint32_t>(value - 1);
        return Defined(ZtCellAlignHorizontal);
    }
    STDMETHODIMP get_WordWrap(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.wrap != 0));
    }
    STDMETHODIMP put_WordWrap(VARIANT_BOOL value) override {
        // Any nonzero value counts as true, so a host may pass 1 as well as -1.
        m_desc.wrap = value != 0 ? 1 : 0;
        return Defined(ZtCellWordWrap);
    }
    STDMETHODIMP get_AlignVertical(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.verticalAlignment) + 1);
    }
    STDMETHODIMP put_AlignVertical(LONG value) override {
        // Values 1 to 3 are stored as 0 to 2, with the same shift as the horizontal alignment.
        if (value < 1 || value > 3) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.verticalAlignment = static_cast<uint32_t>(value - 1);
        return Defined(ZtCellAlignVertical);
    }

    //===-- Font ------------------------------------------------------------------===//

    STDMETHODIMP get_FontName(BSTR* value) override {
        return value == nullptr ? E_POINTER : BstrFromAnsi(m_desc.fontName.GetText(), value);
    }
    STDMETHODIMP put_FontName(BSTR value) override {
        // Converting and storing the text may run out of memory. Defined comes last, so a failure
        // in either step does not mark the attribute.
        return Guarded([&] {
            m_desc.fontName.Assign(AnsiFromBstr(value).c_str());
            return Defined(ZtCellFontName);
        });
    }
    STDMETHODIMP get_FontCharSet(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.charSet));
    }
    STDMETHODIMP put_FontCharSet(LONG value) override {
        // The set keeps a character set in a byte, as fonts do.
        if (value < 0 || value > 255) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.charSet = static_cast<uint8_t>(value);
        return Defined(ZtCellFontCharSet);
    }
    STDMETHODIMP get_FontSize(LONG* value) override {
        // Whole points only: 250 twips, which are 12.5 points, read as 12. Putting that 12 back
        // stores 240, so a read followed by a write can change the height.
        return Report(value, static_cast<LONG>(m_desc.fontSize / kTwipsPerPoint));
    }
    STDMETHODIMP put_FontSize(LONG value) override {
        // Points that the set's height in twips holds; a larger size would wrap.
        if (value < 0 || value > kSSMaxFontPoints) {
            return Fail(SSErrorBadArgument);
        }
        // A size of 0 passes the check and is stored as 0.
        m_desc.fontSize = static_cast<uint16_t>(value * kTwipsPerPoint);
        return Defined(ZtCellFontSize);
    }
    STDMETHODIMP get_FontBold(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.bold));
    }
    STDMETHODIMP put_FontBold(VARIANT_BOOL value) override {
        return PutFlag(m_desc.bold, value, ZtCellFontBold);
    }
    STDMETHODIMP get_FontItalic(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.italic));
    }
    STDMETHODIMP put_FontItalic(VARIANT_BOOL value) override {
        return PutFlag(m_desc.italic, value, ZtCellFontItalic);
    }
    STDMETHODIMP get_FontUnderline(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.underline));
    }
    STDMETHODIMP put_FontUnderline(VARIANT_BOOL value) override {
        return PutFlag(m_desc.underline, value, ZtCellFontUnderline);
    }
    STDMETHODIMP get_FontStrikeout(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.strikeout));
    }
    STDMETHODIMP put_FontStrikeout(VARIANT_BOOL value) override {
        return PutFlag(m_desc.strikeout, value, ZtCellFontStrikeout);
    }
    STDMETHODIMP get_FontColor(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.fontColor));
    }
    STDMETHODIMP put_FontColor(LONG value) override {
        // Every LONG is accepted and its bits are kept, so a color put as a negative number reads
        // back as the same number.
        m_desc.fontColor = static_cast<uint32_t>(value);
        return Defined(ZtCellFontColor);
    }

    //===-- Number format ---------------------------------------------------------===//

    STDMETHODIMP get_NumberFormat(LONG hss, BSTR* value) override {
        // The plain and the Local members share their code. They differ only in this flag, which
        // is passed on to the view's format commands: TRUE here, FALSE for Local.
        return GetNumberFormat(hss, TRUE, value);
    }
    STDMETHODIMP put_NumberFormat(LONG hss, BSTR value) override { return PutNumberFormat(hss, TRUE, value); }
    STDMETHODIMP get_NumberFormatLocal(LONG hss, BSTR* value) override {
        return GetNumberFormat(hss, FALSE, value);
    }
    STDMETHODIMP put_NumberFormatLocal(LONG hss, BSTR value) override {
        return PutNumberFormat(hss, FALSE, value);
    }

    //===-- Pattern and protection ------------------------------------------------===//

    STDMETHODIMP get_PatternStyle(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.pattern));
    }
    STDMETHODIMP put_PatternStyle(LONG value) override {
        // The field has 16 bits. Without the upper limit, 0x10000 would be stored as 0.
        if (value < 0 || value > 0xFFFF) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.pattern = static_cast<uint16_t>(value);
        return Defined(ZtCellPatternStyle);
    }
    STDMETHODIMP get_PatternFG(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.patternForeground));
    }
    STDMETHODIMP put_PatternFG(LONG value) override {
        m_desc.patternForeground = static_cast<uint32_t>(value);
        return Defined(ZtCellPatternFG);
    }
    STDMETHODIMP get_PatternBG(LONG* value) override {
        return Report(value, static_cast<LONG>(m_desc.patternBackground));
    }
    STDMETHODIMP put_PatternBG(LONG value) override {
        m_desc.patternBackground = static_cast<uint32_t>(value);
        return Defined(ZtCellPatternBG);
    }
    STDMETHODIMP get_ProtectionLocked(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.locked));
    }
    STDMETHODIMP put_ProtectionLocked(VARIANT_BOOL value) override {
        return PutFlag(m_desc.locked, value, ZtCellProtectionLocked);
    }
    STDMETHODIMP get_ProtectionHidden(VARIANT_BOOL* value) override {
        return Report(value, AsVariantBool(m_desc.hidden));
    }
    STDMETHODIMP put_ProtectionHidden(VARIANT_BOOL value) override {
        return PutFlag(m_desc.hidden, value, ZtCellProtectionHidden);
    }

    //===-- Validation ------------------------------------------------------------===//

    STDMETHODIMP get_ValidationRule(LONG hss, BSTR* value) override { return GetRule(hss, nullptr, value); }
    STDMETHODIMP put_ValidationRule(LONG hss, BSTR value) override { return PutRule(hss, nullptr, value); }
    // The Local rule members take the same path as the plain ones. The null cell makes the rule
    // relative to the active cell of the view.
    STDMETHODIMP get_ValidationRuleLocal(LONG hss, BSTR* value) override {
        return GetRule(hss, nullptr, value);
    }
    STDMETHODIMP put_ValidationRuleLocal(LONG hss, BSTR value) override {
        return PutRule(hss, nullptr, value);
    }
    STDMETHODIMP get_ValidationRuleRC(LONG hss, LONG row, LONG col, BSTR* value) override {
        // The cell is checked before the handle, so a call with both wrong reports the row and
        // column error.
        return WithCell(row, col, [&](CellRef cell) { return GetRule(hss, &cell, value); });
    }
    STDMETHODIMP put_ValidationRuleRC(LONG hss, LONG row, LONG col, BSTR value) override {
        return WithCell(row, col, [&](CellRef cell) { return PutRule(hss, &cell, value); });
    }
    STDMETHODIMP get_ValidationRuleLocalRC(LONG hss, LONG row, LONG col, BSTR* value) override {
        return WithCell(row, col, [&](CellRef cell) { return GetRule(hss, &cell, value); });
    }
    STDMETHODIMP put_ValidationRuleLocalRC(LONG hss, LONG row, LONG col, BSTR value) override {
        return WithCell(row, col, [&](CellRef cell) { return PutRule(hss, &cell, value); });
    }
    STDMETHODIMP get_ValidationText(BSTR* value) override {
        return value == nullptr ? E_POINTER : BstrFromAnsi(m_desc.validationText.GetText(), value);
    }
    STDMETHODIMP put_ValidationText(BSTR value) override {
        // As with the font name, the attribute is marked only after the text has been stored.
        return Guarded([&] {
            m_desc.validationText.Assign(AnsiFromBstr(value).c_str());
            return Defined(ZtCellValidationText);
        });
    }

    //===-- Borders and defined bits ---------------------------------------------===//

    STDMETHODIMP get_BorderStyle(LONG border, LONG* value) override {
        if (!IsBorder(border)) {
            return Fail(SSErrorBadArgument);
        }
        // Border numbers are shifted by 2 to index the array, so border 1 is at index 3. All
        // border members that touch the arrays must use the same shift.
        return Report(value, static_cast<LONG>(m_desc.borderStyles[border + 2]));
    }
    STDMETHODIMP put_BorderStyle(LONG border, LONG value) override {
        // Styles run from 0 to 7. The border is tested first, and a refusal leaves the style and
        // the defined bit alone.
        if (!IsBorder(border) || value < 0 || value > 7) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.borderStyles[border + 2] = static_cast<uint8_t>(value);
        m_desc.SetBorderDefined(border, true);
        return S_OK;
    }
    STDMETHODIMP get_BorderColor(LONG border, LONG* value) override {
        if (!IsBorder(border)) {
            return Fail(SSErrorBadArgument);
        }
        return Report(value, static_cast<LONG>(m_desc.borderColors[border + 2]));
    }
    STDMETHODIMP put_BorderColor(LONG border, LONG value) override {
        if (!IsBorder(border)) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.borderColors[border + 2] = static_cast<uint32_t>(value);
        // Style and color of a border share one defined bit. Putting only the color therefore also
        // defines the border, with whatever style the set holds.
        m_desc.SetBorderDefined(border, true);
        return S_OK;
    }
    STDMETHODIMP get_IsDefined(LONG attribute, VARIANT_BOOL* value) override {
        if (attribute < static_cast<LONG>(kFirstAttribute) || attribute > static_cast<LONG>(kLastAttribute)) {
            return Fail(SSErrorBadArgument);
        }
        return Report(value, AsVariantBool(m_desc.IsDefined(static_cast<uint32_t>(attribute))));
    }
    STDMETHODIMP put_IsDefined(LONG attribute, VARIANT_BOOL value) override {
        if (attribute < static_cast<LONG>(kFirstAttribute) || attribute > static_cast<LONG>(kLastAttribute)) {
            return Fail(SSErrorBadArgument);
        }
        // Only the bit changes. After clearing it, the value stays in the set and its get member
        // still returns it; setting the bit again brings that old value back into effect.
        m_desc.SetDefined(static_cast<uint32_t>(attribute), value != 0);
        return S_OK;
    }
    STDMETHODIMP get_IsBorderDefined(LONG border, VARIANT_BOOL* value) override {
        if (!IsBorder(border)) {
            return Fail(SSErrorBadArgument);
        }
        return Report(value, AsVariantBool(m_desc.IsBorderDefined(border)));
    }
    // Works on the border's own bit, which is separate from the attribute bits behind
    // put_IsDefined. The stored style and color are not touched.
    STDMETHODIMP put_IsBorderDefined(LONG border, VARIANT_BOOL value) override {
        if (!IsBorder(border)) {
            return Fail(SSErrorBadArgument);
        }
        m_desc.SetBorderDefined(border, value != 0);
        return S_OK;
    }

    //===-- IZtCellFormatAccess --------------------------------------------------===//

    void* STDMETHODCALLTYPE GetDesc() override { return &m_desc; }

protected:
    // Adds the access interface to those the base class answers. The cast is needed because the
    // result travels as void* and has to point at that base of the object, whose address can
    // differ from the object's own.
    void* FindInterface(REFIID interfaceId) override {
        if (IsEqualIID(interfaceId, IID_IZtCellFormatAccess)) {
            return static_cast<IZtCellFormatAccess*>(this);
        }
        return SafeAutomationObject::FindInterface(interfaceId);
    }

private:
    // Both parameters deduce T, so a caller must cast the stored field to the exact type of the
    // out pointer; an unsigned field passed as it is would not compile against a LONG*.
    template <class T>
    static HRESULT Report(T* out, T value) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = value;
        return S_OK;
    }

    // Put members return this as their last step, after the value is stored and every check has
    // passed.
    HRESULT Defined(uint32_t attribute) {
        m_desc.SetDefined(attribute, true);
        return S_OK;
    }

    // The reference is to a field of m_desc, so the assignment changes the set itself.
    HRESULT PutFlag(bool& field, VARIANT_BOOL value, uint32_t attribute) {
        field = value != 0;
        return Defined(attribute);
    }

    /// Automation error 20000 + code, with the code's message.
    HRESULT Fail(int32_t code) {
        // Starts zeroed, so it reads as an empty text if nothing is written to it.
        char message[256] = {};
        SSErrorNumberToText(code, message, sizeof message);
        std::wstring text;
        BSTR wide = nullptr;
        // If the message cannot be converted, the error is still raised under its code, with an
        // empty text. The copy in text allows the BSTR to be freed before RaiseError runs.
        if (SUCCEEDED(BstrFromAnsi(message, &wide)) && wide != nullptr) {
            text.assign(wide, SysStringLen(wide));
            SysFreeString(wide);
        }
        return RaiseError(code, text.c_str());
    }

    /// Runs a change that may run out of memory: E_OUTOFMEMORY then.
    template <class Change>
    static HRESULT Guarded(Change&& change) {
        // The exceptions end here because they must not cross a COM call into the host. A result
        // that the change returns, such as that of Fail, passes through unchanged.
        try {
            return change();
        } catch (const CSSException&) {
            return E_OUTOFMEMORY;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    /// The view a member names: a handle of 0 means the first view of the set's own
    /// workbook (error 1 when it has none); any other handle must name a view of that
    /// workbook (error 8 for an unknown handle and for a view of another workbook,
    /// whose tables the set's entries do not index).
    int32_t ResolveView(LONG hss, ApiView*& view) const {
        if (hss == 0) {
            // The first view is looked up at each call, so a set used with handle 0 follows the
            // workbook's present first view.
            view = ViewHandles().FindByModelView(m_desc.book->GetFirstView());
            return view != nullptr ? SSErrorNone : SSErrorGeneral;
        }
        view = ViewHandles().Find(static_cast<HSS>(hss));
        // The comparison with the set's workbook matters as much as the lookup: number formats and
        // rules of the set refer to that workbook's tables. The view is reset to null so that no
        // caller gets one along with an error.
        if (view == nullptr || view->GetBook() != m_desc.book) {
            view = nullptr;
            return SSErrorBadHSS;
        }
        return SSErrorNone;
    }

    // The common way in for members that take a view handle. The body runs only with a resolved
    // view and inside Guarded, so it may allocate freely and return its own errors through Fail.
    template <class Body>
    HRESULT WithView(LONG hss, Body&& body) {
        ApiView* view = nullptr;
        if (const int32_t code = ResolveView(hss, view)) {
            return Fail(code);
        }
        return Guarded([&] { return body(*view); });
    }

    HRESULT GetNumberFormat(LONG hss, BOOL canonical, BSTR* value) {
        // The out pointer is checked and cleared before the handle is resolved, so a host finds
        // null in it after a bad handle.
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = nullptr;
        return WithView(hss, [&](ApiView& view) -> HRESULT {
            ApiFormatView* commands = FormatCommandsOf(view);
            // A view without format commands is reported as a general error.
            if (commands == nullptr) {
                return Fail(SSErrorGeneral);
            }
            return BstrFromAnsi(commands->GetNumberFormatText(m_desc.numberFormat, canonical, 0), value);
        });
    }

    // The canonical flag tells the parser which form of the text to expect, and must match the one
    // used for reading if a text is to make the round trip.
    HRESULT PutNumberFormat(LONG hss, BOOL canonical, BSTR value) {
        return WithView(hss, [&](ApiView& view) -> HRESULT {
            ApiFormatView* commands = FormatCommandsOf(view);
            if (commands == nullptr) {
                return Fail(SSErrorGeneral);
            }
            // A text the workbook refuses leaves the set's format as it was.
            NumberFormatEntry parsed;
            if (const int32_t code =
                    commands->SetNumberFormatText(parsed, AnsiFromBstr(value).c_str(), canonical)) {
                return Fail(code);
            }
            // Reached only after a successful parse. Parsing into a local entry is what protects
            // the present format from a text that is refused halfway.
            m_desc.numberFormat.CopyFrom(parsed);
            return Defined(ZtCellNumberFormat);
        });
    }

    /// Rows 1 to 16384 and columns 1 to 256 as a 0-based cell, else error 7.
    template <class Body>
    HRESULT WithCell(LONG row, LONG col, Body&& body) {
        // The check must precede the narrowing casts. Row 16384 becomes 16383, which fits in 16
        // bits, but row 65537 would become 65536 and wrap to 0.
        if (row < 1 || row > kSSMaxRows || col < 1 || col > kSSMaxCols) {
            return Fail(SSErrorBadRC);
        }
        return body(CellRef(static_cast<int16_t>(row - 1), static_cast<int16_t>(col - 1)));
    }

    /// The rule's text relative to `cell`, or to the view's active cell.
    HRESULT GetRule(LONG hss, const CellRef* cell, BSTR* value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = nullptr;
        return WithView(hss, [&](ApiView& view) -> HRESULT {
            // A set without a rule answers an empty string and success, not an error.
            if (m_desc.validationFormula == nullptr) {
                return BstrFromAnsi("", value);
            }
            // The cell is the point from which the rule's relative references are written out, so
            // the same formula can give different texts for different cells.
            const CellRef at = cell != nullptr ? *cell : view.GetActiveCell();
            bool fits = true;
            const char* text = ValidationFormulaText(*m_desc.book, at.GetRow(), at.GetCol(),
                                                     *m_desc.validationFormula, fits);
            // A rule whose text does not fit is answered as an empty string, with success.
            return BstrFromAnsi(fits ? text : "", value);
        });
    }

    /// Compiles the rule relative to `cell`, or to the view's active cell; a text that
    /// does not compile leaves the old rule.
    HRESULT PutRule(LONG hss, const CellRef* cell, BSTR value) {
        return WithView(hss, [&](ApiView& view) -> HRESULT {
            const std::string text = AnsiFromBstr(value);
            // An empty text removes the formula but still defines the attribute. The set then says
            // "no rule", which differs from an undefined attribute that says nothing about rules.
            if (text.empty()) {
                m_desc.SetValidationFormula(nullptr);
                return Defined(ZtCellValidationRule);
            }
            // Reading a rule back as the same text needs the same cell. Without an explicit cell,
            // the active cell counts at the time of each call, so moving it between put and get
            // can change the text.
            const CellRef at = cell != nullptr ? *cell : view.GetActiveCell();
            CompiledFormula* compiled = nullptr;
            const int32_t code =
                CompileValidationFormula(*m_desc.book, at.GetRow(), at.GetCol(), text.c_str(), compiled);
            // The owner takes over the formula before the code is tested, so whatever the compiler
            // handed back is freed on the error path too.
            CompiledFormulaPtr rule(compiled);
            if (code != 0) {
                return Fail(code);
            }
            // Ownership passes to the set: release() keeps the local owner from freeing a formula
            // that the set now holds.
            m_desc.SetValidationFormula(rule.release());
            return Defined(ZtCellValidationRule);
        });
    }

    /// The set indexes the workbook's tables: the workbook stays while the set does,
    /// and the pin goes after the set.
    BookPin m_pin;
    CellFormatDesc m_desc;
};

} // namespace

// On success the caller gets the new object and has to release it. On each failure after the first
// check, *object is null.
HRESULT NewCellFormatObject(CSSBook* book, IZtCellFormat** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // Tested before construction, because the constructor hands the workbook to both the pin and
    // the set.
    if (book == nullptr) {
        return E_INVALIDARG;
    }
    // The constructor may throw as well as new itself. The pointer is assigned only after
    // construction is complete, so it is still null when an exception is caught.
    try {
        *object = new CellFormatObject(book);
        return S_OK;
    } catch (const CSSException&) {
        return E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Returns the set inside an object a host passed in, or null if the object is not of this class or
// its set belongs to another workbook. The result is borrowed: it lasts only as long as the caller
// holds a reference to the object.
CellFormatDesc* FindOwnCellFormatDesc(IUnknown* object, const CSSBook* book) {
    if (object == nullptr) {
        return nullptr;
    }
    IZtCellFormatAccess* access = nullptr;
    // An object that does not know the access interface is refused here. One that answers it still
    // has to be recognized below, since a foreign object could answer too.
    if (FAILED(object->QueryInterface(IID_IZtCellFormatAccess, reinterpret_cast<void**>(&access)))) {
        return nullptr;
    }
    // Whatever another module's object answers, only an object of this one hands out
    // a set that the workbook's tables can take.
    CellFormatObject* own = CellFormatObject::Recognizer::Find(access);
    // The reference from QueryInterface has served its purpose. The object stays alive through the
    // caller's own reference, so own can still be used.
    access->Release();
    // The entries of a set index the tables of its own workbook, so a set made for another
    // workbook cannot be used with this one.
    if (own == nullptr || own->Desc().book != book) {
        return nullptr;
    }
    return &own->Desc();
}
