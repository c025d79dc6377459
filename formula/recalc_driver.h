//===- formula/recalc_driver.h - Bringing a workbook's results up to date -*- C++ -*-===//
//
// Model changes only mark a workbook (chain dirty, recalculation pending); the driver
// runs later. It rebuilds the calculation chain when it is marked dirty (unless what
// marked it was only formulas entered behind the chain, each of which joined the
// chain's end where a build would place it: AppendEnteredFormula), evaluates
// every formula cell of the chain once in chain order or, when the chain met a
// circular reference and iteration is enabled, repeats whole passes until the
// results settle, and tells the views and the host that a recalculation starts and
// ends. A formula that reaches a cell through a reference made at run time
// (INDIRECT, OFFSET), which the chain cannot order, is calculated again once that
// cell is, when the pass had not come to it yet. The books that use the recalculated one and follow it in the
// list of open books become pending, so that a pass over the list in order leaves every book up to date.
//
// The model reaches the driver through RecalcBook (model/book.h), which start-up
// points here with InstallRecalcDriver.
//
//===----------------------------------------------------------------------===//
#pragma once

class CSSBook;

/// Recalculates `book` (what RecalcBook does once the driver is installed).
///
/// Does nothing and answers 0 while the book's recalculation is already running
/// (a request from a notification handler, a drawing object or a function). The book
/// stays alive to the end, whatever the host does to its views from the StartRecalc
/// and EndRecalc notifications. When memory runs out while a formula is evaluated or
/// stored, the cells evaluated so far keep their new results, the others their old
/// ones; the views and the host still hear that the recalculation ended, the book is
/// left pending for another recalculation, and the answer is 3. An exception from
/// outside the system passes on, with the evaluation context left and the running
/// flag cleared.
int RecalcBookWithChain(CSSBook& book, int sheetIndex);

/// Rebuilds the calculation chain of `book`: empties it, clears the circular flag,
/// lets the chain builder order every formula cell, and clears the chain-dirty flag.
/// A complete chain without a cycle opens the book's chain extent (CalcChainExtent),
/// so that formulas entered behind it can join it. When memory runs out on the way
/// the chain keeps the cells placed so far, properly ended, and the answer is false
/// (the cells left out keep their results until the chain is built again).
bool BuildCalcChain(CSSBook& book);

/// Makes RecalcBook run the driver. Idempotent.
void InstallRecalcDriver() noexcept;

