//===- formula/formula_text_sources.cpp - Link and name texts for formula text -===//
//
// The formula-text writer's questions answered from the external links and the
// defined names: a link's kind, display text and sheet name, an external name's text
// and stored definition, and a defined name's text (the built-in text for a built-in
// name) and definition.
//
//===----------------------------------------------------------------------===//

#include "formula/formula_text_sources.h"

#include "model/defined_names.h"
#include "model/extern_links.h"

namespace {
const char* TextOf(const CSSString& text) {
    return text.GetText() ? text.GetText() : "";
}
} // namespace

uint32_t LinkKind(const ExternLink& link) {
    return link.Kind();
}

const char* LinkDisplayText(const ExternLink& link) {
    return TextOf(link.DisplayText());
}

const char* LinkSheetName(const ExternLink& link) {
    return TextOf(link.SheetName());
}

bool ExternNameInfo(const ExternLink& link, int index, NameTextInfo& info) {
    const ExternName* name = link.NameAt(index);
    if (name == nullptr)
        return false;
    info.text = name->Text();
    info.builtIn = name->BuiltIn() != 0;
    info.definition = name->Definition();
    return true;
}

namespace {
DefinedNameInfoReader g_nameInfoReader = nullptr;
}

void SetDefinedNameInfoReader(DefinedNameInfoReader reader) noexcept {
    g_nameInfoReader = reader;
}

bool DefinedNameInfo(const PooledRecord& name, NameTextInfo& info) {
    if (g_nameInfoReader != nullptr)
        return g_nameInfoReader(name, info);
    const auto* defined = dynamic_cast<const CSSName*>(&name);
    if (defined == nullptr)
        return false; // no defined name: the writer spells it as an unknown one
    info.text = defined->GetText();
    info.builtIn = defined->IsBuiltin();
    info.definition = defined->Formula();
    return true;
}
