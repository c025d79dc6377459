//===- formula/engine_value_services.cpp - The engine's services to values ===//

#include "formula/engine_value_services.h"

#include "formula/eval_context.h"
#include "formula/value_services.h"
#include "formula/worksheet_function.h"

namespace {

const char* LocalLogicalName(bool truth) {
    return GetFunctionLocalName(truth ? kFunctionTrue : kFunctionFalse);
}

constexpr ValueEngineServices kEngine = {GetContextCell, LocalLogicalName};

} // namespace

void InstallEngineValueServices() noexcept {
    SetValueEngineServices(&kEngine);
}
