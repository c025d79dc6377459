//===- formula/formula_text_sources.h - What formula text takes from links -*- C++ -*-===//
//
// The formula-text writer spells references through external links and names by the
// texts the links and the name tables keep. These are the questions it asks of them;
// the external links and the defined names answer them (formula_text_sources.cpp).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CompiledFormula;
class ExternLink;
class PooledRecord;

/// What the writer needs of one name: its text, whether it is one of the built-in
/// names (whose stored text is a one-byte code), and its stored definition, if any.
struct NameTextInfo {
    const char* text = nullptr;
    bool builtIn = false;
    const CompiledFormula* definition = nullptr;
};

/// The kind of `link` (ExternLinkKind, model/extern_links.h).
uint32_t LinkKind(const ExternLink& link);
/// The display text of `link` (book and sheet as a formula spells them); never null.
const char* LinkDisplayText(const ExternLink& link);
/// The sheet name of `link`; never null.
const char* LinkSheetName(const ExternLink& link);
/// The external name of 1-based index `index` of `link`; false when it has none.
bool ExternNameInfo(const ExternLink& link, int index, NameTextInfo& info);
/// What a defined name of the book gives the writer; false when it cannot tell.
bool DefinedNameInfo(const PooledRecord& name, NameTextInfo& info);

/// Lets a test read name records of its own; null (the default) reads the book's
/// CSSName records.
using DefinedNameInfoReader = bool (*)(const PooledRecord& name, NameTextInfo& info);
void SetDefinedNameInfoReader(DefinedNameInfoReader reader) noexcept;
