//===- formula/interpreter.cpp - Evaluation of compiled formulas -----------===//
//
// EvaluateFormula runs the tokens of one formula on the shared value stack. Each
// token's action reads its operand through the token walker, which never steps past
// the tokens, and checks the stack before it touches it: a pop never reaches below
// the values of this formula (its base), a push never beyond the last slot. A token
// that cannot run ends the formula with #FORMULA! and its values released.
//
// IF and CHOOSE come in two shapes. Written with attribute tokens, only the chosen
// branch is evaluated and the call token is reached only where no branch was taken:
// by the jump of the if attribute (a 2-argument IF whose condition was FALSE) or of
// the choose attribute (an index that chose nothing). Written without them, as other
// programs write them, every argument is on the stack when the call is reached and
// the call chooses among them. The interpreter remembers where its last if or choose
// jump landed and finishes the call there itself; anywhere else the call is an
// ordinary one.
//
//===----------------------------------------------------------------------===//
#include "formula/eval_context.h"
#include "formula/extern_names.h"
#include "formula/formula_token_walker.h"
#include "formula/worksheet_function.h"

#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/extern_links.h"
#include "model/sheet.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

/// Evaluations now running, the outermost counted.
int g_nesting = 0;
/// The names now being evaluated, innermost last; never more than the nesting cap.
PooledRecord* g_busyNames[kMaxNestedEvaluations];
int g_busyCount = 0;
NameDefinitionReader g_nameReader = nullptr;

/// Counts one nested evaluation for the lifetime of the scope.
class NestingScope {
public:
    NestingScope() { ++g_nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    ~NestingScope() { --g_nesting; }
};

/// Marks a name busy for the lifetime of the scope.
class BusyNameScope {
public:
    explicit BusyNameScope(PooledRecord& name) { g_busyNames[g_busyCount++] = &name; }
    BusyNameScope(const BusyNameScope&) = delete;
    BusyNameScope& operator=(const BusyNameScope&) = delete;
    ~BusyNameScope() { --g_busyCount; }
};

bool IsNameBusy(const PooledRecord& name) {
    for (int i = 0; i < g_busyCount; ++i) {
        if (g_busyNames[i] == &name) {
            return true;
        }
    }
    return false;
}

/// Puts the stack top back to the formula's base when the evaluation is left by an
/// exception, releasing what the formula pushed.
class StackBaseGuard {
public:
    StackBaseGuard(EvalValueStack& stack, int base) : m_stack(stack), m_base(base) {}
    StackBaseGuard(const StackBaseGuard&) = delete;
    StackBaseGuard& operator=(const StackBaseGuard&) = delete;
    ~StackBaseGuard() {
        if (m_armed) {
            m_stack.ReleaseDownTo(m_base);
        }
    }
    void Disarm() { m_armed = false; }

private:
    EvalValueStack& m_stack;
    int m_base;
    bool m_armed = true;
};

/// Bytes of an attribute token before a choose's offset table.
constexpr size_t kAttrFixedBytes = 4;
/// Longest joined text before it is cut to a value's length.
constexpr size_t kConcatBufferSize = 512;

/// The run of one formula.
class Interpreter {
public:
    Interpreter(EvalContext& context, const uint8_t* tokens, size_t length)
        : m_context(context), m_stack(EvalValueStack::Instance()), m_base(m_stack.Top()), m_start(tokens) {
        m_walker.Reset(tokens, length);
    }

    /// Runs the tokens; true when they ran to the end leaving exactly one value.
    bool Run();
    int Base() const { return m_base; }

private:
    /// Runs the token whose code the walker just read; false when it cannot run.
    bool RunToken(const uint8_t* tokenStart);

    /// Values this formula has on the stack.
    int Depth() const { return m_stack.Top() - m_base; }
    bool Has(int values) const { return Depth() >= values; }
    FormulaValue& TopValue() { return m_stack.At(m_stack.Top()); }
    /// The slot above the top, made the top; null when the stack is full.
    FormulaValue* Push() {
        if (!m_stack.HasRoom()) {
            return nullptr;
        }
        m_stack.SetTop(m_stack.Top() + 1);
        FormulaValue& slot = m_stack.At(m_stack.Top());
        slot.Release();
        return &slot;
    }
    /// Releases the top value and lowers the top.
    void Pop() {
        TopValue().Release();
        m_stack.SetTop(m_stack.Top() - 1);
    }
    /// Reads `n` operand bytes into place; false when they are not there.
    const uint8_t* Operand(size_t n) {
        size_t length = 0;
        if (!m_walker.OperandLength(length) || length < n) {
            return nullptr;
        }
        const uint8_t* operand = m_walker.Pos();
        m_walker.SetPos(operand + length);
        return operand;
    }

    bool PushText();
    bool PushNumber(double number);
    bool Negate(double factor);
    bool Arithmetic(uint8_t op);
    bool Power();
    bool Concat();
    bool Compare(uint8_t op);
    bool Intersect();
    bool Union();
    bool Range();
    bool PushReference(uint8_t mapped);
    bool PushReference3D(uint8_t mapped);
    bool PushName(PooledRecord* name, uint16_t index);
    bool PushExternName(int linkIndex, int nameIndex);
    bool SheetToken();
    bool Call(uint16_t number, int count, bool fixedCall, bool reachedByJump);
    bool Attribute();
    /// Moves to `distance` bytes past `from` (a position inside the tokens).
    bool Jump(const uint8_t* from, size_t distance, bool lazy);

    /// The sheet references without sheet now point to.
    CSSSheet* CurrentSheet() const { return m_context.currentSheet; }
    /// The left operand of an infix operator takes the leftmost error of the pair,
    /// or `otherwise`; the right one is released.
    void LeftmostErrorOr(int32_t otherwise);

    EvalContext& m_context;
    EvalValueStack& m_stack;
    const int m_base;
    const uint8_t* const m_start;
    FormulaTokenWalker m_walker;
    /// Where the last if or choose jump landed: a call token there finishes a call
    /// whose arguments were skipped.
    const uint8_t* m_lazyTarget = nullptr;
};

bool Interpreter::Run() {
    while (!m_walker.AtEnd()) {
        const uint8_t* tokenStart = m_walker.Pos();
        m_walker.NextToken();
        if (!RunToken(tokenStart)) {
            return false;
        }
    }
    return Depth() == 1;
}

bool Interpreter::RunToken(const uint8_t* tokenStart) {
    const uint8_t mapped = m_walker.MappedCode();
    if (IsMemToken(mapped)) {
        return m_walker.SkipOperand();
    }
    switch (mapped) {
    case ptgStr:
        return PushText();
    case ptgErr: {
        const uint8_t* operand = Operand(1);
        FormulaValue* slot = operand ? Push() : nullptr;
        return slot && (slot->SetErrorFromCode(operand[0]), true);
    }
    case ptgBool: {
        const uint8_t* operand = Operand(1);
        FormulaValue* slot = operand ? Push() : nullptr;
        return slot && (slot->SetLogical(operand[0] != 0), true);
    }
    case ptgInt: {
        const uint8_t* operand = Operand(2);
        return operand && PushNumber(ReadLE16(operand));
    }
    case ptgNum: {
        const uint8_t* operand = Operand(8);
        return operand && PushNumber(ReadLEDouble(operand));
    }
    case ptgMissArg:
        return Push() != nullptr;
    case ptgUplus:
    case ptgParen:
        return Has(1);
    case ptgUminus:
        return Negate(-1.0);
    case ptgPercent:
        return Negate(0.01);
    case ptgAdd:
    case ptgSub:
    case ptgMul:
    case ptgDiv:
        return Arithmetic(mapped);
    case ptgPower:
        return Power();
    case ptgConcat:
        return Concat();
    case ptgLT:
    case ptgLE:
    case ptgEQ:
    case ptgGE:
    case ptgGT:
    case ptgNE:
        return Compare(mapped);
    case ptgIsect:
        return Intersect();
    case ptgUnion:
        return Union();
    case ptgRange:
        return Range();
    case ptgRef:
    case ptgArea:
    case ptgRefN:
    case ptgAreaN:
        return PushReference(mapped);
    case ptgRef3d:
    case ptgArea3d:
        return PushReference3D(mapped);
    case ptgRefErr:
    case ptgAreaErr:
    case ptgRefErr3d:
    case ptgAreaErr3d: {
        FormulaValue* slot = m_walker.SkipOperand() ? Push() : nullptr;
        return slot && (slot->SetError(kErrorRef), true);
    }
    case ptgName: {
        if (m_walker.Remaining() < FormulaTokenWalker::kNameOperandBytes) {
            return false;
        }
        const uint16_t index = ReadLE16(m_walker.Pos());
        m_walker.SetPos(m_walker.Pos() + FormulaTokenWalker::kNameOperandBytes);
        return PushName(m_context.book ? DefinedNameAt(*m_context.book, index) : nullptr, index);
    }
    case ptgNameX: {
        const uint8_t* operand = Operand(12);
        if (operand == nullptr) {
            return false;
        }
        const int16_t link = ReadLE16Signed(operand);
        const uint16_t index = ReadLE16(operand + 10);
        if (link < 0) {
            return PushName(m_context.book ? DefinedNameAt(*m_context.book, index) : nullptr, index);
        }
        return PushExternName(link, index);
    }
    case ptgSheet:
        return SheetToken();
    case ptgEndSheet:
        m_context.currentSheet = m_context.homeSheet;
        m_context.currentLink = nullptr;
        m_context.linkIndex = 0;
        return m_walker.SkipOperand();
    case ptgFunc: {
        const uint8_t* operand = Operand(2);
        return operand && Call(ReadLE16(operand), -1, true, tokenStart == m_lazyTarget);
    }
    case ptgFuncVar: {
        const uint8_t* operand = Operand(3);
        return operand && Call(ReadLE16(operand + 1), operand[0], false, tokenStart == m_lazyTarget);
    }
    case ptgAttr:
        return Attribute();
    default:
        // ptgExp, ptgTbl, ptgArray, 0x00, 0x18 and the unused codes.
        return false;
    }
}

//===-- Constants -----------------------------------------------------------===//

bool Interpreter::PushText() {
    const uint8_t* operand = Operand(1);
    if (operand == nullptr) {
        return false;
    }
    char text[256];
    std::memcpy(text, operand + 1, operand[0]);
    text[operand[0]] = '\0';
    FormulaValue* slot = Push();
    if (slot == nullptr) {
        return false;
    }
    slot->SetTextNoThrow(text); // #N/A when the pool is exhausted
    return true;
}

bool Interpreter::PushNumber(double number) {
    FormulaValue* slot = Push();
    if (slot == nullptr) {
        return false;
    }
    slot->SetNumber(number);
    return true;
}

//===-- Operators -----------------------------------------------------------===//

bool Interpreter::Negate(double factor) {
    if (!Has(1)) {
        return false;
    }
    FormulaValue& value = TopValue();
    if (value.ToNumber()) {
        value.SetNumber(value.GetNumber() * factor);
    }
    return true;
}

/// The number of an operand of the arithmetic fast path: a number, or a cell
/// reference with a sheet whose cell is numeric or missing (0).
bool DirectNumber(const FormulaValue& value, double& number, bool& isCell) {
    if (value.IsNumber()) {
        isCell = false;
        number = value.GetNumber();
        return true;
    }
    CSSSheet* sheet = nullptr;
    int16_t row = 0;
    int16_t column = 0;
    isCell = value.GetCellRefParts(sheet, row, column);
    return isCell && sheet != nullptr && sheet->GetNumberIfNumeric(row, column, number);
}

bool Interpreter::Arithmetic(uint8_t op) {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& right = TopValue();
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    double a = 0.0;
    double b = 0.0;
    bool leftCell = false;
    bool rightCell = false;
    const bool direct = op != ptgDiv && DirectNumber(left, a, leftCell) &&
                        DirectNumber(right, b, rightCell) && (leftCell || rightCell);
    if (!direct) {
        if (!left.ToNumberPair()) {
            Pop();
            return true;
        }
        a = left.GetNumber();
        b = right.GetNumber();
    }
    Pop();
    switch (op) {
    case ptgAdd:
        left.SetNumber(a + b);
        break;
    case ptgSub:
        left.SetNumber(a - b);
        break;
    case ptgMul:
        left.SetNumber(a * b);
        break;
    default:
        if (b == 0.0) {
            left.SetError(kErrorDiv0);
        } else {
            left.SetNumber(a / b);
        }
        break;
    }
    return true;
}

bool Interpreter::Power() {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    const bool numbers = left.ToNumberPair();
    const double base = left.GetNumber();
    const double exponent = TopValue().GetNumber();
    Pop();
    if (!numbers) {
        return true;
    }
    errno = 0;
    const double result = std::pow(base, exponent);
    if (errno == EDOM || !std::isfinite(result)) {
        left.SetError(kErrorNum);
    } else if (std::fabs(result) < DBL_MIN) {
        // Underflow: too small to hold, which is as good as 0, not an error.
        left.SetNumber(0.0);
    } else {
        left.SetNumber(result);
    }
    return true;
}

bool Interpreter::Concat() {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    const char* first = nullptr;
    const char* second = nullptr;
    if (left.ToTextPair(first, second)) {
        char joined[kConcatBufferSize];
        const size_t a = std::strlen(first);
        const size_t b = std::strlen(second);
        std::memcpy(joined, first, a);
        std::memcpy(joined + a, second, b);
        joined[a + b] = '\0';
        CSSStrTruncate(joined, FormulaValue::kMaxTextLength);
        left.SetTextNoThrow(joined);
    }
    Pop();
    return true;
}

bool Interpreter::Compare(uint8_t op) {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    int c = 0;
    const bool compared = left.ComparePair(c);
    Pop();
    if (!compared) {
        return true;
    }
    bool truth = false;
    switch (op) {
    case ptgLT:
        truth = c < 0;
        break;
    case ptgLE:
        truth = c <= 0;
        break;
    case ptgEQ:
        truth = c == 0;
        break;
    case ptgGE:
        truth = c >= 0;
        break;
    case ptgGT:
        truth = c > 0;
        break;
    default:
        truth = c != 0;
        break;
    }
    left.SetLogical(truth);
    return true;
}

void Interpreter::LeftmostErrorOr(int32_t otherwise) {
    FormulaValue& right = TopValue();
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    if (!left.IsError()) {
        if (right.IsError()) {
            left.SetError(right.GetErrorCode());
        } else {
            left.SetError(otherwise);
        }
    }
    Pop();
}

bool Interpreter::Intersect() {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& right = TopValue();
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    CSSRange a;
    CSSRange b;
    if (!left.GetRange(a) || !right.GetRange(b)) {
        LeftmostErrorOr(kErrorValue);
        return true;
    }
    CSSSheet* sheet = left.GetSheet();
    CSSRange overlap;
    if (sheet != right.GetSheet() || !overlap.Intersect(a, b)) {
        LeftmostErrorOr(kErrorNull);
        return true;
    }
    left.SetAreaRef(sheet, overlap);
    Pop();
    return true;
}

bool Interpreter::Union() {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& right = TopValue();
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    if (left.IsError() || !right.GetAreas(sheet, count, areas, buffer)) {
        LeftmostErrorOr(kErrorValue);
        return true;
    }
    left.AddAreas(sheet, count, areas); // #VALUE! unless a reference of that sheet
    Pop();
    return true;
}

bool Interpreter::Range() {
    if (!Has(2)) {
        return false;
    }
    FormulaValue& right = TopValue();
    FormulaValue& left = m_stack.At(m_stack.Top() - 1);
    CSSRange a;
    CSSRange b;
    CSSSheet* sheet = left.GetSheet();
    if (!left.GetRange(a) || !right.GetRange(b) || sheet != right.GetSheet()) {
        LeftmostErrorOr(kErrorValue);
        return true;
    }
    CSSRange span;
    span.Union(a, b);
    left.SetAreaRef(sheet, span);
    // The span holds cells that neither operand names.
    ReportRunTimeReference(left);
    Pop();
    return true;
}

//===-- References ----------------------------------------------------------===//

/// Row and column parts of an operand, decoded; relative parts are offsets from
/// (baseRow, baseColumn) when `offsets`.
CellRef DecodeCell(uint16_t rowWord, uint8_t column, bool offsets, uint16_t baseRow, uint16_t baseColumn) {
    const bool rowRelative = offsets && IsRowRelative(rowWord);
    const bool columnRelative = offsets && IsColumnRelative(rowWord);
    return CellRef(static_cast<int16_t>(DecodeRowPart(RowOfRowWord(rowWord), baseRow, rowRelative)),
                   static_cast<int16_t>(DecodeColumnPart(column, baseColumn, columnRelative)));
}

bool Interpreter::PushReference(uint8_t mapped) {
    const bool area = mapped == ptgArea || mapped == ptgAreaN;
    const bool offsets = mapped == ptgRefN || mapped == ptgAreaN;
    const uint8_t* operand = Operand(area ? 6 : 3);
    FormulaValue* slot = operand ? Push() : nullptr;
    if (slot == nullptr) {
        return false;
    }
    const uint16_t r = m_context.row;
    const uint16_t c = m_context.column;
    if (area) {
        slot->SetAreaRef(CurrentSheet(), DecodeCell(ReadLE16(operand), operand[4], offsets, r, c),
                         DecodeCell(ReadLE16(operand + 2), operand[5], offsets, r, c));
    } else {
        slot->SetCellRef(CurrentSheet(), DecodeCell(ReadLE16(operand), operand[2], offsets, r, c));
    }
    ReportTokenReference(*slot);
    return true;
}

bool Interpreter::PushReference3D(uint8_t mapped) {
    const bool area = mapped == ptgArea3d;
    const uint8_t* operand = Operand(area ? 20 : 17);
    FormulaValue* slot = operand ? Push() : nullptr;
    if (slot == nullptr) {
        return false;
    }
    const uint16_t r = m_context.row;
    const uint16_t c = m_context.column;
    const uint8_t* where = operand + 14;
    const CellRef first = DecodeCell(ReadLE16(where), area ? where[4] : where[2], true, r, c);
    const CellRef last = area ? DecodeCell(ReadLE16(where + 2), where[5], true, r, c) : first;

    // Which book and sheets: this book's sheet numbers for a negative link index,
    // else the sheets the links resolve to, both in one book.
    const int16_t link = ReadLE16Signed(operand);
    const uint16_t firstField = ReadLE16(operand + 10);
    const uint16_t lastField = ReadLE16(operand + 12);
    CSSBook* book = m_context.book;
    int firstSheet = firstField;
    int lastSheet = lastField;
    if (link >= 0) {
        const ExternLink* firstLink = m_context.linkTable ? ExternLinkTable(*m_context.linkTable).LinkAt(link) : nullptr;
        CSSSheet* sheet = firstLink ? firstLink->Sheet() : nullptr;
        if (sheet == nullptr) {
            slot->SetError(kErrorRef);
            return true;
        }
        book = firstLink->Book();
        firstSheet = lastSheet = sheet->GetIndex();
        if (lastField != static_cast<uint16_t>(link)) {
            const ExternLink* lastLink = ExternLinkTable(*m_context.linkTable).LinkAt(lastField);
            CSSSheet* other = lastLink ? lastLink->Sheet() : nullptr;
            if (other == nullptr || lastLink->Book() != book) {
                slot->SetError(kErrorRef);
                return true;
            }
            lastSheet = other->GetIndex();
        }
    }
    // Sheet numbers come from the tokens and the links: checked against the book
    // before they are narrowed into a reference.
    const int sheets = book != nullptr ? book->GetSheetCount() : 0;
    if (firstSheet >= sheets || lastSheet >= sheets) {
        slot->SetError(kErrorRef);
        return true;
    }
    if (firstSheet == lastSheet) {
        CSSSheet* sheet = book->GetSheet(firstSheet);
        if (area) {
            slot->SetAreaRef(sheet, first, last);
        } else {
            slot->SetCellRef(sheet, first);
        }
    } else {
        CSSRange3D range;
        range.Set(static_cast<int16_t>(firstSheet < lastSheet ? firstSheet : lastSheet), first.GetRow(),
                  first.GetCol(), static_cast<int16_t>(firstSheet < lastSheet ? lastSheet : firstSheet),
                  last.GetRow(), last.GetCol());
        slot->SetRef3D(book, range);
    }
    ReportTokenReference(*slot);
    return true;
}

//===-- Names and sheets ----------------------------------------------------===//

bool Interpreter::PushName(PooledRecord* name, uint16_t index) {
    if (!m_stack.HasRoom()) {
        return false;
    }
    if (m_context.currentLink != nullptr && m_context.currentLink->Book() != m_context.book) {
        // A sheet token made another book's link current: the name is that book's.
        return PushExternName(m_context.linkIndex, index);
    }
    if (name == nullptr) {
        PushError(kErrorName);
    } else {
        // A name's relative parts are measured from the cell that uses it.
        const CellRef at = m_context.EvaluationCell();
        EvalContextScope scope;
        scope.Push(m_context.book, m_context.homeSheet,
                   m_context.book != nullptr ? &m_context.book->ExternLinks() : nullptr, m_context.cell,
                   at.GetRow(), at.GetCol());
        EvaluateName(*name, scope.Context());
    }
    m_stack.SetTop(m_stack.Top() + 1);
    return true;
}

bool Interpreter::PushExternName(int linkIndex, int nameIndex) {
    if (!m_stack.HasRoom()) {
        return false;
    }
    if (m_context.linkTable == nullptr) {
        PushError(kErrorRef);
    } else {
        EvaluateExternName(*m_context.linkTable, linkIndex, nameIndex);
    }
    m_stack.SetTop(m_stack.Top() + 1);
    return true;
}

bool Interpreter::SheetToken() {
    if (m_walker.Remaining() < FormulaTokenWalker::kSheetOperandBytes) {
        return false;
    }
    const uint16_t index = ReadLE16(m_walker.Pos() + 6);
    m_walker.SetPos(m_walker.Pos() + FormulaTokenWalker::kSheetOperandBytes);
    ExternLink* link = m_context.linkTable ? ExternLinkTable(*m_context.linkTable).LinkAt(index) : nullptr;
    m_context.linkIndex = index;
    m_context.currentLink = link;
    // A link that resolves to no sheet leaves references without one: #REF! at use.
    m_context.currentSheet = link ? link->Sheet() : nullptr;
    return true;
}

//===-- Calls and attributes ------------------------------------------------===//

bool Interpreter::Call(uint16_t number, int count, bool fixedCall, bool reachedByJump) {
    WorksheetFunction* function = BuiltinFunctions().Find(number);
    if (function == nullptr) {
        return false;
    }
    if (fixedCall) {
        count = function->FixedCallArgs();
        if (count < 0 && !function->IsVariableArity() && function->MinArgs() == function->MaxArgs()) {
            count = function->MinArgs();
        }
        if (count < 0) {
            return false;
        }
    } else if (count < function->MinArgs() || count > function->MaxArgs()) {
        return false;
    }
    if (reachedByJump) {
        // Reached by the jump of an if or choose attribute: the arguments were never
        // pushed. A 2-argument IF had a FALSE condition; CHOOSE had no usable index,
        // whose error is the one value there.
        if (number == kFunctionIf && count == 2) {
            FormulaValue* slot = Push();
            return slot && (slot->SetLogical(0), true);
        }
        if (number == kFunctionChoose) {
            return Has(1);
        }
    }
    if (!Has(count) || (count == 0 && !m_stack.HasRoom())) {
        return false;
    }
    const int first = m_stack.Top() - count + 1;
    m_stack.SetTop(first);
    function->Evaluate(&m_stack.At(first), static_cast<uint32_t>(count));
    return true;
}

bool Interpreter::Jump(const uint8_t* from, size_t distance, bool lazy) {
    // Jumps lead forward within the tokens; the verifier proved it for kept
    // formulas, and a damaged one ends here rather than anywhere else.
    const size_t at = static_cast<size_t>(from - m_start);
    const size_t length = static_cast<size_t>(m_walker.End() - m_start);
    if (distance > length - at || m_start + at + distance < m_walker.Pos()) {
        return false;
    }
    const uint8_t* target = m_start + at + distance;
    m_walker.SetPos(target);
    m_lazyTarget = lazy ? target : nullptr;
    return true;
}

bool Interpreter::Attribute() {
    const uint8_t* operand = Operand(3);
    if (operand == nullptr) {
        return false;
    }
    const uint8_t option = operand[0];
    const uint16_t data = ReadLE16(operand + 1);
    const uint8_t* const after = m_walker.Pos();
    switch (option) {
    case kAttrIf: {
        if (!Has(1)) {
            return false;
        }
        int32_t truth = 0;
        if (!TopValue().ToLogical(truth, false)) {
            // The error is the result: on to the goto that ends the first branch.
            return data >= kAttrFixedBytes && Jump(after, data - kAttrFixedBytes, false);
        }
        Pop();
        return truth != 0 || Jump(after, data, true);
    }
    case kAttrChoose: {
        if (!Has(1)) {
            return false;
        }
        const uint8_t* table = operand + kAttrFixedBytes - 1;
        FormulaValue& index = TopValue();
        uint16_t k = 0;
        if (index.ToUInt15(k) && k >= 1 && k <= data) {
            Pop();
            return Jump(table, ReadLE16(table + 2 * (k - 1)), true);
        }
        if (!index.IsError()) {
            index.SetError(kErrorValue);
        }
        return Jump(table, ReadLE16(table + 2 * data), true);
    }
    case kAttrGoto:
    case 0:
        return Jump(after, size_t{data} + 1, false);
    case kAttrSum:
        return Call(kFunctionSum, 1, false, false);
    default:
        return true; // volatile, spacing and the rest
    }
}

//===-- Arithmetic of numbers and cells alone ---------------------------------===//
//
// Most formulas of a sheet are arithmetic of numeric cells and constants. Their
// operands need no value slot: the run below keeps them as doubles and does the
// operators' own arithmetic on them in token order, so the result is the number the
// full run gives. Whatever the full run would treat otherwise (a cell that is not a
// number, a division by zero, a result that is not finite, a token of another kind,
// a sheet token, a lone reference, which stays a reference) ends this run without
// effect, and the full run evaluates the formula.

/// Values such a run holds at most; deeper formulas take the full run.
constexpr int kNumberDepth = 16;

/// The number of `tokens` when they are arithmetic of numbers and cells of the
/// context's home sheet whose every cell operand is numeric or missing; false for any
/// other formula, with nothing changed.
bool EvaluateNumbersAlone(const EvalContext& context, const uint8_t* tokens, size_t length, double& result) {
    const CSSSheet* sheet = context.homeSheet;
    if (sheet == nullptr)
        return false;
    double values[kNumberDepth];
    bool computed[kNumberDepth]; // an operator's result, not a reference
    int depth = 0;
    const uint8_t* at = tokens;
    const uint8_t* const end = tokens + length;
    while (at < end) {
        const uint8_t mapped = MapTokenClass(*at++);
        const auto left = static_cast<size_t>(end - at);
        switch (mapped) {
        case ptgRef:
        case ptgRefN: {
            if (left < 3 || depth == kNumberDepth)
                return false;
            const CellRef cell =
                DecodeCell(ReadLE16(at), at[2], mapped == ptgRefN, context.row, context.column);
            if (!sheet->GetNumberIfNumeric(cell.GetRow(), cell.GetCol(), values[depth]))
                return false;
            computed[depth++] = false;
            at += 3;
            break;
        }
        case ptgInt:
            if (left < 2 || depth == kNumberDepth)
                return false;
            values[depth] = ReadLE16(at);
            computed[depth++] = true;
            at += 2;
            break;
        case ptgNum:
            if (left < 8 || depth == kNumberDepth)
                return false;
            values[depth] = ReadLEDouble(at);
            if (!std::isfinite(values[depth]))
                return false;
            computed[depth++] = true;
            at += 8;
            break;
        case ptgAdd:
        case ptgSub:
        case ptgMul:
        case ptgDiv: {
            if (depth < 2)
                return false;
            const double a = values[depth - 2];
            const double b = values[depth - 1];
            double number = 0.0;
            if (mapped == ptgAdd) {
                number = a + b;
            } else if (mapped == ptgSub) {
                number = a - b;
            } else if (mapped == ptgMul) {
                number = a * b;
            } else {
                if (b == 0.0)
                    return false;
                number = a / b;
            }
            if (!std::isfinite(number))
                return false;
            --depth;
            values[depth - 1] = number;
            computed[depth - 1] = true;
            break;
        }
        case ptgUminus:
        case ptgPercent:
            if (depth < 1)
                return false;
            values[depth - 1] *= mapped == ptgUminus ? -1.0 : 0.01;
            computed[depth - 1] = true;
            break;
        case ptgUplus:
        case ptgParen:
            if (depth < 1)
                return false;
            break;
        default:
            return false;
        }
    }
    if (depth != 1 || !computed[0])
        return false;
    result = values[0];
    return true;
}

} // namespace

//===-- Entry points --------------------------------------------------------===//

FormulaValue& EvaluateTokens(EvalContext& context, const uint8_t* tokens, size_t length) {
    EvalValueStack& stack = EvalValueStack::Instance();
    if (g_nesting >= kMaxNestedEvaluations || !stack.HasRoom()) {
        return PushError(kErrorFormula);
    }
    if (g_nesting == 0 && linksDirty) {
        // A closed book or a deleted sheet or name leaves links pointing at it until
        // they are resolved again, which must come before any link is read.
        RebuildAllLinks();
    }
    context.currentLink = nullptr;
    context.linkIndex = 0;
    context.currentSheet = context.homeSheet;
    // A listener that hears the tokens' references hears them from the full run.
    if (double number = 0.0;
        !TokenReferencesHeard() && EvaluateNumbersAlone(context, tokens, length, number)) {
        FormulaValue& slot = stack.AboveTop();
        slot.SetNumber(number);
        return slot;
    }
    NestingScope nesting;
    Interpreter interpreter(context, tokens, length);
    StackBaseGuard guard(stack, interpreter.Base());
    if (!interpreter.Run()) {
        stack.ReleaseDownTo(interpreter.Base());
        guard.Disarm();
        return PushError(kErrorFormula);
    }
    guard.Disarm();
    stack.SetTop(interpreter.Base());
    return stack.AboveTop();
}

FormulaValue& EvaluateFormula(EvalContext& context, const CompiledFormula& formula) {
    return EvaluateTokens(context, formula.Tokens(), formula.Length());
}

FormulaValue& EvaluateName(PooledRecord& name, EvalContext& context) {
    const CompiledFormula* formula = ReadNameDefinition(name);
    if (formula == nullptr || IsNameBusy(name) || g_busyCount >= kMaxNestedEvaluations) {
        return PushError(kErrorName);
    }
    BusyNameScope busy(name);
    return EvaluateFormula(context, *formula);
}

void SetNameDefinitionReader(NameDefinitionReader reader) noexcept {
    g_nameReader = reader;
}

CompiledFormula* ReadNameDefinition(PooledRecord& name) {
    return g_nameReader ? g_nameReader(name) : NameFormula(name);
}
