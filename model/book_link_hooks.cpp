//===- model/book_link_hooks.cpp - What books tell the hosts' live links --===//

#include "model/book_link_hooks.h"

namespace {

const BookLinkHooks* g_linkHooks = nullptr;

} // namespace

void InstallBookLinkHooks(const BookLinkHooks* hooks) noexcept {
    g_linkHooks = hooks;
}

void SSLinkMarkBook(CSSBook* book) {
    if (book != nullptr && g_linkHooks != nullptr)
        g_linkHooks->markBook(book);
}

void SSLinkMarkBookByName(const CSSBook* book) noexcept {
    if (book != nullptr && g_linkHooks != nullptr)
        g_linkHooks->markBookByName(book);
}

void SSLinkForgetBook(const CSSBook* book) noexcept {
    if (book != nullptr && g_linkHooks != nullptr)
        g_linkHooks->forgetBook(book);
}
