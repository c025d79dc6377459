//===- model/number_format_grammar.h - Shared by the format reader and writer -*- C++ -*-===//
//
// The number-format reader (number_format_reader.cpp) and writer
// (number_format_writer.cpp) read and write text by the same rules: which symbol set
// a mode stands for, how a word of a symbol set matches the text (case and width
// folded), which kinds are numeric. Only the number-format files include this.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/mbcs_strings.h"
#include "model/number_format.h"

#include <cstddef>
#include <cstdint>

namespace number_format_grammar {

/// The mode a text mode number stands for: canonical and file as they are, every
/// other value local.
inline int NormalizeMode(int mode) {
    return (mode == FormatTextCanonical || mode == FormatTextFile) ? mode : FormatTextLocal;
}

/// Byte length of the text at p that matches `word` character by character (folded,
/// ignoring case); 0 when it does not match or the word is empty.
size_t MatchWord(const char* p, const char* word);

/// The slot of the longest word of `words` matching at p (first on a tie), -1 for none.
template <size_t N, size_t M>
int LongestMatch(const char* p, const char (&words)[N][M], size_t& length) {
    int best = -1;
    length = 0;
    for (size_t i = 0; i < N; ++i) {
        size_t n = MatchWord(p, words[i]);
        if (n > length) {
            length = n;
            best = static_cast<int>(i);
        }
    }
    return best;
}

/// The first character of `text` (folded), 0 for an empty text.
inline MbcsChar FirstChar(const char* text) {
    const char* p = text;
    return *p ? CSSCharGetIncFolded(p) : 0;
}

inline bool IsNumericKind(uint32_t kind) {
    return kind == ZtNumberType || kind == ZtCurrencyType || kind == ZtPercentType ||
           kind == ZtFractionType || kind == ZtScientificType;
}

} // namespace number_format_grammar
