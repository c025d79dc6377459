//===- model/find_replace.h - Options and answers of Find and Replace -*- C++ -*-===//
//
// Find and Replace look through the cells of one range of a sheet for a search text.
// The sheet tests its cells and walks the range (CSSSheet::MatchCell and
// CSSSheet::FindNextInRange, in model/find_replace.cpp); the view runs the search and
// tells its host of every cell found (CSSView::Find and CSSView::Replace). The bits
// and answers below are the ones hosts pass and get back through the type library.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>

/// The options of a search, a bit set.
enum ZtFindReplaceConstants : uint32_t {
    ZtFindMatchCase = 1,
    ZtFindEntireCells = 2,
    ZtFindMatchBytes = 4,
    ZtFindByRows = 0,
    ZtFindByColumns = 8,
    ZtFindInFormulas = 0,
    ZtFindInValues = 16,
    ZtFindReplaceAll = 32,
};

/// Set by Find and Replace, never by a host: the walk ends when it comes back to the
/// range's first cell instead of at the cell it started from, so one search goes
/// round the range once whatever it does to the cells on the way.
constexpr uint32_t kFindStopAtFirstCell = 0x8000;

/// `entry` with the text found at byte `offset` taken out and `replacement` put in its
/// place. A folded match (case, or the widths of double-byte characters) may span more
/// bytes than `search` has, so as many characters as `search` has are taken out, not
/// bytes; an offset past the text puts the replacement at its end.
std::string ReplaceFoundText(const std::string& entry, int offset, const char* search,
                             const std::string& replacement);

/// What the host answers to BeforeReplace for one cell.
enum ZtBeforeReplaceConstants : int16_t {
    ZtReplaceYes = 0,
    ZtReplaceNo = 1,
    ZtReplaceCancel = 2,
};
