//===- model/book_link_hooks.h - What books tell the hosts' live links -*- C++ -*-===//
//
// Hosts keep live links to ranges of open books through the exported link
// interface, which sits in the workbook API above the model. A book tells those
// links when its data may have changed (it was recalculated or renamed) and when it
// goes away, through hooks the link interface installs; while none are installed no
// link exists, so there is no one to tell.
//
//===----------------------------------------------------------------------===//
#pragma once

class CSSBook;

/// The link interface's answers to what books tell it. None may throw: a book's
/// destructor calls them.
struct BookLinkHooks {
    /// Every link that names `book` (as the book compares table names) or points to
    /// it becomes dirty.
    void (*markBook)(CSSBook* book) noexcept;
    /// Every link that names `book` becomes dirty (the book is being destroyed).
    void (*markBookByName)(const CSSBook* book) noexcept;
    /// No link reads `book` any more: links resolved to it lose their workbook and
    /// sheet, and links made by pointer to it never resolve again.
    void (*forgetBook)(const CSSBook* book) noexcept;
};

/// Installs the hooks (null removes them); the table must outlive its installation.
/// Used before any installation, it stops the test build.
void InstallBookLinkHooks(const BookLinkHooks* hooks) noexcept;

/// After `book` was recalculated or renamed: the links that name it or point to it
/// become dirty. Null is ignored.
void SSLinkMarkBook(CSSBook* book);
/// While `book` is being destroyed: the links that name it become dirty. Null is
/// ignored.
void SSLinkMarkBookByName(const CSSBook* book) noexcept;
/// While `book` is being destroyed: no link keeps reading it. Null is ignored.
void SSLinkForgetBook(const CSSBook* book) noexcept;
