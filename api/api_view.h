//===- api/api_view.h - A view as the workbook API sees it ------------*- C++ -*-===//
//
// The API works on views, yet the views are built on the API, not below it. ApiView
// is all the API needs of a view: the workbook and sheet it shows, the two resets of
// its workbook and the set-up of its screen metrics. The sheet view implements it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

class CSSBook;
class CSSSheet;

/// A sheet view as the API's prologues use it.
class ApiView {
public:
    /// The attached workbook, or null when the view has none yet.
    virtual CSSBook* GetBook() const = 0;
    /// The sheet shown, or null when the view shows none.
    virtual CSSSheet* GetSheet() const = 0;
    /// With a workbook: empties it in place; without one: attaches a new default one.
    /// With `relayout` the built-in tables are made and the sheet settings loaded.
    /// 0, or 3 when memory ran out (the view is then left without a new workbook).
    virtual int32_t AfterLoad(BOOL relayout) = 0;
    /// Sets up the screen metrics when they are not yet; whether they are set up now.
    virtual BOOL EnsureDeviceSetup() = 0;

protected:
    ApiView() = default;
    ApiView(const ApiView&) = delete;
    ApiView& operator=(const ApiView&) = delete;
    // Views are deleted as what they are, never through this interface.
    ~ApiView() = default;
};
