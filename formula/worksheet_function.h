//===- formula/worksheet_function.h - Worksheet function descriptors -*- C++ -*-===//
//
// Every built-in worksheet function is one WorksheetFunction descriptor: its names,
// its Excel function number, its argument counts, its flags and its evaluation. The
// parser finds a function by name and picks the call token from its arity, the
// interpreter calls it by number, the formula-text writer writes its name and the
// token verifier checks the counts of calls that come from files.
//
// Arguments lie in consecutive value slots from the first; a function leaves its
// result in the first slot. Offsets between slots count values, never bytes: a
// FormulaValue is wider on this build than the 14 bytes files and older code assume.
//
// The descriptor families here carry what many functions share: fixed and variable
// arity, and the two argument walks of the aggregates, which decide how direct
// values, references, areas, lists of areas and 3-D references reach a function.
//
// The descriptors live in one FunctionTable, built on first use from the explicit
// ordered list of the function library (formula/functions/function_list.cpp), never
// by static constructors spread over files.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CSSRange;
class CSSSheet;
class CellValue;
class FormulaValue;

/// Excel numbers of the functions whose names spell the logical values.
constexpr uint16_t kFunctionTrue = 34;
constexpr uint16_t kFunctionFalse = 35;

/// Function numbers below this may have a built-in function; larger ones (internal
/// helpers) are never registered.
constexpr uint16_t kFunctionTableSize = 347;

/// Bits of WorksheetFunction::Flags().
constexpr uint16_t kFunctionVariableArity = 0x01;   ///< called with ptgFuncVar, which carries the count
constexpr uint16_t kFunctionVolatile = 0x02;        ///< formulas calling it get the volatile attribute
constexpr uint16_t kFunctionReferenceQuery = 0x04;  ///< ISREF, COUNT, COUNTA; read by no operation
constexpr uint16_t kFunctionReferenceResult = 0x08; ///< the result may be a reference
constexpr uint16_t kFunctionNameFromStrings = 0x10; ///< the local name came from the string table

/// Reference mask of a function whose every argument is compiled in reference class.
constexpr uint8_t kEveryArgumentByReference = 0xFF;

/// Longest aggregate call: 30 arguments.
constexpr uint8_t kMaxAggregateArgs = 30;

/// The descriptor of one worksheet function.
///
/// A descriptor is immutable once registered, but for its local name, which only the
/// name reload of its table changes.
class WorksheetFunction {
public:
    /// Sets the names, the number and the counts; flags get kFunctionNameFromStrings
    /// (and kFunctionVariableArity when asked), the reference mask is 0 and the local
    /// name is the English one until names are loaded. `nameId` 0 means the function
    /// has no entry in the string table.
    WorksheetFunction(UINT nameId, const char* englishName, bool variableArity, uint16_t number,
                      uint8_t minArgs, uint8_t maxArgs);
    WorksheetFunction(const WorksheetFunction&) = delete;
    WorksheetFunction& operator=(const WorksheetFunction&) = delete;
    virtual ~WorksheetFunction() = default;

    /// Evaluates a call of `count` arguments in the slots from `first`, leaving the
    /// result in `first`. The base calls Compute.
    virtual void Evaluate(FormulaValue* first, uint32_t count);
    /// Evaluates a fixed-arity call whose arguments start at `first`. The base does
    /// nothing.
    virtual void Compute(FormulaValue* first);

    UINT NameId() const { return m_nameId; }
    /// The English name, upper case; what English formula text uses on every machine.
    const char* EnglishName() const { return m_englishName; }
    /// The name in the user's language, upper case: the string-table text when loaded,
    /// else the English name. Valid until the names are loaded again.
    const char* LocalName() const { return m_localName.empty() ? m_englishName : m_localName.c_str(); }
    uint16_t Number() const { return m_number; }
    uint16_t Flags() const { return m_flags; }
    uint8_t MinArgs() const { return m_minArgs; }
    uint8_t MaxArgs() const { return m_maxArgs; }
    uint8_t ReferenceMask() const { return m_referenceMask; }
    bool IsVariableArity() const { return (m_flags & kFunctionVariableArity) != 0; }
    bool IsVolatile() const { return (m_flags & kFunctionVolatile) != 0; }
    bool MayReturnReference() const { return (m_flags & kFunctionReferenceResult) != 0; }
    /// True when argument `index` (0-based) is compiled in reference class; bit 7 of
    /// the mask stands for the eighth argument and every later one.
    bool IsReferenceArgument(uint32_t index) const {
        return (m_referenceMask & (1u << (index < 7 ? index : 7))) != 0;
    }
    /// Slots from the first argument to the last of a fixed-arity call (n - 1); 0 for
    /// variable arity, where the count comes with the call.
    uint8_t ArgumentOffset() const { return m_argumentOffset; }
    /// The argument count of a call compiled with ptgFunc, which carries no count: the
    /// arity of a fixed function, or for a variable one the count that older formulas
    /// compiled it with as fixed (-1 when ptgFunc is not a way to call it).
    int FixedCallArgs() const { return m_fixedCallArgs; }
    /// The next descriptor of the name list; null after the last.
    const WorksheetFunction* NextInNameList() const { return m_next; }

protected:
    void AddFlags(uint16_t flags) { m_flags |= flags; }
    void SetReferenceMask(uint8_t mask) { m_referenceMask = mask; }
    void SetArgumentCounts(uint8_t minArgs, uint8_t maxArgs) {
        m_minArgs = minArgs;
        m_maxArgs = maxArgs;
    }
    void SetFixedArity(uint8_t arity);
    /// Lets a variable-arity function also be called by ptgFunc with `count` arguments.
    void AcceptFixedCall(uint8_t count) { m_fixedCallArgs = count; }

private:
    friend class FunctionTable;

    UINT m_nameId;
    std::string m_localName; ///< the loaded text; empty: the English name serves
    const char* m_englishName;
    WorksheetFunction* m_next = nullptr;
    uint16_t m_flags;
    uint16_t m_number;
    uint8_t m_argumentOffset = 0;
    uint8_t m_minArgs;
    uint8_t m_maxArgs;
    uint8_t m_referenceMask = 0;
    int m_fixedCallArgs = -1;
};

/// A function of exactly n (0 to 4) arguments, called with ptgFunc. Functions override
/// Compute, which finds its n arguments from the first slot.
class FixedArityFunction : public WorksheetFunction {
public:
    FixedArityFunction(UINT nameId, const char* englishName, uint16_t number, uint8_t arity);
};

/// A function of min..max arguments, called with ptgFuncVar. Functions override
/// Evaluate, which receives the count; Compute stays empty.
class VarArityFunction : public WorksheetFunction {
public:
    VarArityFunction(UINT nameId, const char* englishName, uint16_t number, uint8_t minArgs,
                     uint8_t maxArgs);
};

/// The visiting aggregate (AND, OR, COUNT, COUNTA): 1 to 30 arguments, all in reference
/// class. Evaluate hands every direct value to VisitValue and every existing referenced
/// cell to VisitCell, then calls Finish. An error ends the call unless errors are
/// accepted; a direct text ends it with #VALUE! unless texts are accepted; a reference
/// without sheet ends it with #REF!. An ending error becomes the result (the leftmost
/// of all argument slots) and Finish is not called.
class AggregateFunction : public WorksheetFunction {
public:
    AggregateFunction(UINT nameId, const char* englishName, uint16_t number, bool acceptErrors,
                      bool acceptTexts);

    void Evaluate(FormulaValue* first, uint32_t count) override;

    bool AcceptsErrors() const { return m_acceptErrors; }
    bool AcceptsTexts() const { return m_acceptTexts; }

protected:
    /// Starts a call.
    virtual void Begin() = 0;
    /// The value of an existing referenced cell (a blank cell included).
    virtual void VisitCell(const FormulaValue& value) = 0;
    /// A direct argument value: number, logical, blank, or an accepted error or text.
    virtual void VisitValue(const FormulaValue& value) = 0;
    /// Writes the result into `result`, whose argument has been released.
    virtual void Finish(FormulaValue& result) = 0;

private:
    /// Visits the existing cells of `area`; the error code that ends the call, or 0.
    int32_t VisitArea(const CSSSheet& sheet, const CSSRange& area);
    /// Visits one referenced cell's value; the ending error code, or 0.
    int32_t VisitReferencedCell(const CellValue& value);
    /// Walks one argument; the ending error code (stored by the caller in `first`), 0
    /// when the walk goes on, or -1 when the argument itself now holds the ending error.
    int32_t VisitArgument(FormulaValue& argument);

    bool m_acceptErrors;
    bool m_acceptTexts;
};

/// The numeric aggregate (AVERAGE, MAX, MIN, PRODUCT, SUMSQ, the variances, NPV, IRR):
/// by default 1 to 30 arguments, all in reference class. Evaluate feeds every number to
/// Accumulate, then calls Finish:
/// - a direct cell reference gives its number, 0 for a missing cell, nothing for any
///   other cell; an area (each area of a list, each sheet of a 3-D reference) gives the
///   numbers of its existing numeric cells;
/// - a direct number gives itself, a logical 1 or 0; a text or blank ends with #VALUE!;
/// - an error, direct or in a referenced cell, ends the call with it; a reference
///   without sheet ends it with #REF!.
/// An ending error becomes the result and Finish is not called.
class NumericAggregateFunction : public WorksheetFunction {
public:
    NumericAggregateFunction(UINT nameId, const char* englishName, uint16_t number,
                             uint8_t maxArgs = kMaxAggregateArgs,
                             uint8_t referenceMask = kEveryArgumentByReference);

    void Evaluate(FormulaValue* first, uint32_t count) override;

protected:
    virtual void Begin() = 0;
    virtual void Accumulate(double number) = 0;
    /// Writes the result into `result`, whose argument has been released.
    virtual void Finish(FormulaValue& result) = 0;

private:
    int32_t AccumulateArea(const CSSSheet& sheet, const CSSRange& area);
    int32_t AccumulateArgument(FormulaValue& argument);
};

/// The table of descriptors by Excel function number, with the name list.
///
/// Owns its descriptors. Not copyable.
class FunctionTable {
public:
    FunctionTable() = default;
    FunctionTable(const FunctionTable&) = delete;
    FunctionTable& operator=(const FunctionTable&) = delete;
    ~FunctionTable();

    /// Enters `function` by its number and at the head of the name list. Refuses (false,
    /// the descriptor is destroyed, the table unchanged) a number of kFunctionTableSize
    /// or more and a number that already has a descriptor.
    bool Register(std::unique_ptr<WorksheetFunction> function);

    /// The descriptor of `number`, or null.
    const WorksheetFunction* Find(uint16_t number) const {
        return number < kFunctionTableSize ? m_byNumber[number] : nullptr;
    }
    /// The descriptor of `number` to evaluate a call with, or null.
    WorksheetFunction* Find(uint16_t number) {
        return number < kFunctionTableSize ? m_byNumber[number] : nullptr;
    }
    /// The descriptor whose local name (English name when `english`) equals `name`,
    /// ignoring case; null when none does.
    const WorksheetFunction* FindByName(const char* name, bool english) const;
    /// The same for the bytes of `name`, which need no terminator.
    const WorksheetFunction* FindByName(std::string_view name, bool english) const;
    /// The most recently registered descriptor; follow NextInNameList.
    /// False when no name of TRUE or FALSE in this language (English when `english`) is
    /// `length` bytes long, so that an identifier read without a call cannot be one;
    /// true may be a false alarm.
    bool MayBeLogicalName(size_t length, bool english) const {
        return (m_logicalNameLengths[english ? 1 : 0] & LengthBit(length)) != 0;
    }
    const WorksheetFunction* FirstInNameList() const { return m_head; }
    size_t Count() const { return m_count; }

    /// Loads the local names: for each descriptor with a string id, `load` gives the
    /// text of that id (false or an empty text: none). A text is kept upper-cased and
    /// sets kFunctionNameFromStrings; without one the flag is cleared and the English
    /// name serves.
    void LoadLocalNames(const std::function<bool(UINT id, std::string& text)>& load);

private:
    /// Upper-case name -> descriptor, open addressing on an FNV-1a hash: the parser
    /// asks for every identifier it reads (cell references too), so a lookup is a
    /// probe or two with no allocation and no call. The keys view the descriptors'
    /// own names.
    class NameIndex {
    public:
        /// Enters `name`; an entry of the same name gives way only when `replace`.
        void Enter(std::string_view name, const WorksheetFunction* function, bool replace);
        const WorksheetFunction* Find(std::string_view name) const;
        /// Find for a name whose Hash the caller has computed.
        const WorksheetFunction* Find(std::string_view name, uint64_t hash) const;
        void Clear();

        /// FNV-1a, a byte at a time from kHashBasis, so that a caller may hash a
        /// name while it makes it.
        static constexpr uint64_t kHashBasis = 14695981039346656037ull;
        static constexpr uint64_t HashStep(uint64_t hash, unsigned char byte) {
            return (hash ^ byte) * 1099511628211ull;
        }
        static uint64_t Hash(std::string_view name);

    private:
        struct Slot {
            uint64_t hash = 0;
            std::string_view name;
            const WorksheetFunction* function = nullptr;
        };
        static bool SameBytes(std::string_view a, std::string_view b);
        /// The slot of `name`, or the empty slot where it would go; the table has room.
        Slot& SlotFor(std::string_view name, uint64_t hash);
        const Slot* FindSlot(std::string_view name, uint64_t hash) const;
        void Grow();

        std::vector<Slot> m_slots; // a power of two, at most half used
        size_t m_used = 0;
    };

    /// Copies `length` bytes of a name to `to` upper-cased as the index keeps names,
    /// and returns the NameIndex::Hash of the copy.
    static uint64_t CopyUpperCased(const char* from, size_t length, char* to);
    /// Rebuilds the index of local names from the name list.
    void IndexLocalNames();
    /// The bit of a name length in m_logicalNameLengths; the last bit stands for every
    /// length from 63 up.
    static uint64_t LengthBit(size_t length) { return uint64_t{1} << (length < 63 ? length : 63); }
    /// Sets the lengths of the names of TRUE and FALSE in that language.
    void NoteLogicalNameLengths(bool english);

    std::array<WorksheetFunction*, kFunctionTableSize> m_byNumber{};
    WorksheetFunction* m_head = nullptr;
    size_t m_count = 0;
    NameIndex m_englishNames;
    NameIndex m_localNames;
    uint64_t m_logicalNameLengths[2] = {}; // local, English: a bit per name length
};

/// The built-in functions, registered on first use in the order of the library's list.
FunctionTable& BuiltinFunctions();

/// Registers the whole function library into `table`, in its fixed order
/// (formula/functions/function_list.cpp). False when the table refused one.
bool RegisterBuiltinFunctions(FunctionTable& table);

/// The localised name (upper case) of the built-in function of Excel number `number`;
/// null when no function of that number is registered.
const char* GetFunctionLocalName(uint16_t number);

/// The module hook: loads the built-in functions' local names from the language
/// resource library (at most 255 bytes each). Returns TRUE.
BOOL ReloadFunctionNames();
