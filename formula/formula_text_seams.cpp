//===- formula/formula_text_seams.cpp - Link and name texts not readable yet -===//
//
// Until external links and defined names reach the engine no link or name can be
// read: no link table yields a link (LinkAt), so these are never asked about one,
// and a defined name has no text unless a reader is installed (tests install one),
// so the writer spells it as an unknown name. The
// external links and the defined names replace this file.
//
//===----------------------------------------------------------------------===//

#include "formula/formula_text_seams.h"

uint32_t LinkKind(const ExternLink&) {
    return 0;
}

const char* LinkDisplayText(const ExternLink&) {
    return "";
}

const char* LinkSheetName(const ExternLink&) {
    return "";
}

bool ExternNameInfo(const ExternLink&, int, NameTextInfo&) {
    return false;
}

namespace {
DefinedNameInfoReader g_nameInfoReader = nullptr;
}

void SetDefinedNameInfoReader(DefinedNameInfoReader reader) noexcept {
    g_nameInfoReader = reader;
}

bool DefinedNameInfo(const PooledRecord& name, NameTextInfo& info) {
    return g_nameInfoReader != nullptr && g_nameInfoReader(name, info);
}
