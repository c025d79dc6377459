//===- formula/functions/library_call_functions.cpp - CALL and REGISTER.ID ===//
//
// The argument slots of the value stack are converted in place by their letters and
// handed to the callee as 8-byte slots (call_thunk.h): by value, or as the address
// of the slot's text or payload for the pointer letters, so that what the callee
// writes through a pointer is in the slot afterwards for the result letters that
// read it back. Every text read from the callee is read at most 255 bytes far, and
// every text the callee may write is terminated again within its block.
//
//===----------------------------------------------------------------------===//

#include "formula/functions/library_call_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/call_thunk.h"
#include "formula/registered_function.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"

#include <bit>
#include <cstring>
#include <float.h>
#include <string>

namespace {

constexpr size_t kTypeBufferSize = 256;

bool InSafeMode() {
    return (GetModuleSafetyWord() & kSafetySafeForScripting) != 0;
}

bool IsArgumentLetter(char letter) {
    return letter != '\0' && std::strchr("ABCDEFGHIJLMN", letter) != nullptr;
}

bool IsDigitLetter(char letter) {
    return letter >= '1' && letter <= '9';
}

/// The argument letters of a type text (after the result letter, before a final
/// "!"); false when a letter is not one of them or "!" stands elsewhere.
bool SplitTypeText(const char* type, std::string& arguments) {
    const size_t length = std::strlen(type);
    if (length == 0)
        return false;
    const size_t end = type[length - 1] == '!' ? length - 1 : length;
    if (end == 0)
        return false;
    arguments.assign(type + 1, end - 1);
    for (char letter : arguments) {
        if (!IsArgumentLetter(letter))
            return false;
    }
    const char result = type[0];
    if (IsDigitLetter(result))
        return size_t(result - '0') <= arguments.size();
    if (result == 'F' || result == 'G')
        return arguments.find(result) != std::string::npos;
    return IsArgumentLetter(result);
}

/// True when `type` describes a call with exactly `count` arguments.
bool TypeTextFits(const char* type, uint32_t count) {
    std::string arguments;
    return SplitTypeText(type, arguments) && arguments.size() == count;
}

/// The type text folded to single-byte letters and upper-cased into `buffer`.
void FoldTypeText(const char* type, char (&buffer)[kTypeBufferSize]) {
    char copy[kTypeBufferSize];
    CSSStrCopyN(copy, type, kTypeBufferSize - 1);
    CSSStrCopyFolded(buffer, copy);
    buffer[kTypeBufferSize - 1] = '\0';
    CharUpperBuffA(buffer, DWORD(std::strlen(buffer)));
}

uint64_t AddressSlot(const void* address) {
    return uint64_t(reinterpret_cast<uintptr_t>(address));
}

/// Converts `value` by argument letter `letter` and gives the slot the callee gets.
bool LaySlot(char letter, FormulaValue& value, uint64_t& slot) {
    const char* text = nullptr;
    switch (letter) {
    case 'A':
        if (!value.ToLogicalInPlace())
            return false;
        slot = uint64_t(value.GetLogical());
        return true;
    case 'B':
        if (!value.ToNumber())
            return false;
        slot = std::bit_cast<uint64_t>(value.GetNumber());
        return true;
    case 'C':
    case 'D':
        if (!value.ToText(text))
            return false;
        if (letter == 'D')
            value.TextToCounted();
        slot = AddressSlot(value.TextPtr());
        return true;
    case 'E':
        if (!value.ToNumber())
            return false;
        slot = AddressSlot(value.PayloadAddress());
        return true;
    case 'F':
    case 'G':
        if (!value.ToText(text) || !value.MakeTextWritable())
            return false;
        if (letter == 'G')
            value.TextToCounted();
        slot = AddressSlot(value.TextPtr());
        return true;
    case 'H':
        if (!value.ToUInt15InPlace())
            return false;
        slot = uint64_t(uint16_t(value.GetInPlaceInt()));
        return true;
    case 'I':
        if (!value.ToInt16InPlace())
            return false;
        slot = uint64_t(int64_t(int16_t(value.GetInPlaceInt())));
        return true;
    case 'J':
        if (!value.ToInt32InPlace())
            return false;
        slot = uint64_t(int64_t(value.GetInPlaceInt()));
        return true;
    case 'L':
        if (!value.ToLogicalInPlace())
            return false;
        slot = AddressSlot(value.PayloadAddress());
        return true;
    case 'M':
        if (!value.ToInt16InPlace())
            return false;
        slot = AddressSlot(value.PayloadAddress());
        return true;
    case 'N':
        if (!value.ToInt32InPlace())
            return false;
        slot = AddressSlot(value.PayloadAddress());
        return true;
    default:
        return false;
    }
}

/// A text the callee handed out: at most 255 bytes are read.
void SetTextFrom(FormulaValue& result, const char* text, size_t length) {
    const std::string copy(text, length);
    result.SetTextNoThrow(copy.c_str());
}

template <class T>
T ReadThrough(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

/// The result read from an address the callee returned; #NUM! for null.
void AnswerFromAddress(char letter, uint64_t address, FormulaValue& result) {
    const auto* pointer = reinterpret_cast<const char*>(uintptr_t(address));
    if (pointer == nullptr) {
        result.SetError(kErrorNum);
        return;
    }
    switch (letter) {
    case 'C':
        SetTextFrom(result, pointer, strnlen(pointer, FormulaValue::kMaxTextLength));
        break;
    case 'D':
        SetTextFrom(result, pointer + 1, uint8_t(pointer[0]));
        break;
    case 'E':
        result.SetNumber(ReadThrough<double>(pointer));
        break;
    case 'L':
        result.SetLogical(ReadThrough<int16_t>(pointer) != 0);
        break;
    case 'M':
        result.SetNumberFromInt(ReadThrough<int16_t>(pointer));
        break;
    case 'N':
        result.SetNumberFromInt(ReadThrough<int32_t>(pointer));
        break;
    }
}

/// The result that argument `argument` (passed by `letter`) holds after the call.
void AnswerFromArgument(char letter, FormulaValue& argument, FormulaValue& result) {
    switch (letter) {
    case 'L':
        result.SetLogical(ReadThrough<int32_t>(argument.PayloadAddress()) != 0);
        break;
    case 'M':
        result.SetNumberFromInt(ReadThrough<int16_t>(argument.PayloadAddress()));
        break;
    case 'N':
        result.SetNumberFromInt(ReadThrough<int32_t>(argument.PayloadAddress()));
        break;
    case 'E':
        result.SetNumber(ReadThrough<double>(argument.PayloadAddress()));
        break;
    case 'C':
    case 'F':
        result.SetTextNoThrow(argument.TextPtr());
        break;
    case 'D':
    case 'G':
        argument.CountedToText();
        result.SetTextNoThrow(argument.TextPtr());
        break;
    default:
        break; // passed by value: the result slot stays as it was
    }
}

/// Puts a terminator back at the end of each block a callee was allowed to write.
void TerminateWritableTexts(const std::string& letters, FormulaValue* arguments) {
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i] == 'F')
            arguments[i].TextPtr()[FormulaValue::kMaxTextLength] = '\0';
    }
}

} // namespace

int32_t RegisteredFunctionId(int index) {
    return int32_t((uint32_t(65535 - index) << 16) | uint32_t(index));
}

int RegisterFunction(const char* moduleName, const char* procName, const char* typeText) {
    char folded[kTypeBufferSize] = {};
    if (typeText != nullptr)
        FoldTypeText(typeText, folded);
    auto* record = new RegisteredFunction();
    if (record->Load(moduleName, procName, typeText ? folded : nullptr) != 0) {
        delete record;
        return -1;
    }
    CSSObTable& registry = GetFunctionRegistry();
    int index = -1;
    try {
        index = registry.FindOrAdd(record); // an equal entry keeps its place
    } catch (const CSSMemoryException&) {
        return -1;
    }
    if (typeText != nullptr)
        static_cast<RegisteredFunction*>(registry.RecordAt(index))->SetTypeText(folded);
    return index;
}

int CallRegistered(FARPROC entry, const char* typeText, FormulaValue* result, FormulaValue* firstArgument,
                   uint32_t count) {
    std::string letters;
    if (entry == nullptr || typeText == nullptr || !SplitTypeText(typeText, letters) || letters.size() != count ||
        count > CallSlots::kMaxSlots)
        return 0;
    CallSlots call;
    call.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        if (!LaySlot(letters[i], firstArgument[i], call.slots[i]))
            return 0;
    }
    CallWithSlots(entry, call);
    TerminateWritableTexts(letters, firstArgument);

    const char letter = typeText[0];
    switch (letter) {
    case 'A':
        result->SetLogical(int16_t(call.integerResult) != 0);
        break;
    case 'B':
        result->SetNumber(call.floatResult); // NaN and infinity become #NUM!
        break;
    case 'H':
        result->SetNumberFromInt(uint16_t(call.integerResult));
        break;
    case 'I':
        result->SetNumberFromInt(int16_t(call.integerResult));
        break;
    case 'J':
        result->SetNumberFromInt(int32_t(call.integerResult));
        break;
    case 'F':
    case 'G':
        AnswerFromArgument(letter, firstArgument[letters.find(letter)], *result);
        break;
    default:
        if (IsDigitLetter(letter)) {
            const size_t position = size_t(letter - '1');
            AnswerFromArgument(letters[position], firstArgument[position], *result);
        } else {
            AnswerFromAddress(letter, call.integerResult, *result);
        }
        break;
    }
    return 1;
}

namespace {

/// The registry entry an identifier names, or null.
const RegisteredFunction* EntryOfId(FormulaValue identifier) {
    if (!identifier.ToNumber())
        return nullptr;
    const double number = identifier.GetNumber();
    if (!(number >= -2147483648.0 && number < 2147483648.0))
        return nullptr; // checked before it is narrowed
    const uint32_t id = uint32_t(int32_t(number));
    const int index = int(id & 0xFFFF);
    if ((id >> 16) != uint32_t(65535 - index))
        return nullptr;
    CSSObTable& registry = GetFunctionRegistry();
    return index < registry.GetSize() ? static_cast<const RegisteredFunction*>(registry.RecordAt(index)) : nullptr;
}

/// CALL by module, procedure and type text: the type text is checked against the
/// arguments before the DLL is loaded, and the DLL is freed again whatever happens.
bool CallByName(FormulaValue* first, uint32_t count) {
    const char* text = nullptr;
    std::string names[2];
    for (int i = 0; i < 2; ++i) {
        if (!first[i].ToText(text))
            return false;
        names[i] = text;
    }
    if (!first[2].ToText(text))
        return false;
    char type[kTypeBufferSize];
    FoldTypeText(text, type);
    if (!TypeTextFits(type, count - 3))
        return false;
    const HMODULE module = LoadLibraryA(names[0].c_str());
    if (module == nullptr)
        return false;
    bool called = false;
    if (IsNativeModule(module)) {
        if (const FARPROC entry = GetProcAddress(module, names[1].c_str()))
            called = CallRegistered(entry, type, first, first + 3, count - 3) != 0;
    }
    FreeLibrary(module);
    return called;
}

class CallFunction final : public VarArityFunction {
public:
    CallFunction() : VarArityFunction(12222, "CALL", 150, 1, 50) { AddFlags(kFunctionVolatile); }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        _clearfp();
        first->Deref();
        if (InSafeMode()) {
            args.ReturnError(kErrorNA);
            return;
        }
        bool called = false;
        if (const RegisteredFunction* entry = EntryOfId(*first))
            called = CallRegistered(entry->Entry(), entry->TypeText(), first, first + 1, count - 1) != 0;
        else if (count > 2)
            called = CallByName(first, count);
        // A call that ran has left its answer in the first slot; the span releases
        // the arguments after it.
        if (!called)
            args.ReturnLeftmostErrorOr(kErrorValue);
    }
};

class RegisterIdFunction final : public VarArityFunction {
public:
    RegisterIdFunction() : VarArityFunction(12421, "REGISTER.ID", 267, 2, 50) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        if (InSafeMode()) {
            args.ReturnError(kErrorNA);
            return;
        }
        const int index = Register(args);
        if (index < 0)
            args.ReturnError(kErrorValue);
        else
            args.ReturnNumber(RegisteredFunctionId(index));
    }

private:
    /// The registry index, or -1 when nothing was registered.
    static int Register(ArgumentSpan& args) {
        if (args.Count() != 2 && args.Count() != 3)
            return -1;
        std::string moduleName;
        std::string procName;
        if (!args.ReadText(0, moduleName) || !args.ReadText(1, procName))
            return -1;
        const char* type = nullptr;
        if (args.Count() == 3 && !args.ReadTextInPlace(2, type))
            return -1;
        // A type text that could never be called registers nothing, so no DLL is
        // loaded for it.
        std::string letters;
        if (type != nullptr && !SplitTypeText(type, letters))
            return -1;
        const std::string typeText(type ? type : "");
        return RegisterFunction(moduleName.c_str(), procName.c_str(), type ? typeText.c_str() : nullptr);
    }
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeCallFunction() {
    return std::make_unique<CallFunction>();
}

std::unique_ptr<WorksheetFunction> MakeRegisterIdFunction() {
    return std::make_unique<RegisterIdFunction>();
}
