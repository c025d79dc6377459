//===- model/book_link_hooks.cpp - What books tell the hosts' live links --===//

#include "model/book_link_hooks.h"

#include "foundation/installed_service.h"

namespace {

// The constinit keyword has the slot set up before any dynamic initialiser runs, so hooks
// installed by a static constructor are not overwritten later.
constinit InstalledService<const BookLinkHooks*> g_linkHooks("the live links of the workbook API");

} // namespace

void InstallBookLinkHooks(const BookLinkHooks* hooks) noexcept {
    g_linkHooks.Install(hooks);
}

void SSLinkMarkBook(CSSBook* book) {
    // The hooks are fetched before the book is tested, so even a call with a null book counts as a
    // use of the service.
    if (const BookLinkHooks* hooks = g_linkHooks.Get(); book != nullptr && hooks != nullptr)
        hooks->markBook(book);
}

void SSLinkMarkBookByName(const CSSBook* book) noexcept {
    if (const BookLinkHooks* hooks = g_linkHooks.Get(); book != nullptr && hooks != nullptr)
        hooks->markBookByName(book);
}

void SSLinkForgetBook(const CSSBook* book) noexcept {
    if (const BookLinkHooks* hooks = g_linkHooks.Get(); book != nullptr && hooks != nullptr)
        hooks->forgetBook(book);
}
