//===- tests/support/test_books.h - Books and drawing objects for tests -*- C++ -*-===//
#pragma once

#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

/// A new ready book with `sheets` sheets. Its views own it: the last one to leave
/// deletes it.
inline CSSBook* NewReadyBook(int sheets = 1) {
    auto* book = new CSSBook();
    book->SetDefaults();
    while (book->GetSheetCount() < sheets)
        book->CreateSheet(true);
    book->EnsureBuiltinTables();
    return book;
}

/// The smallest kind: a rectangle that knows nothing but its type and one field.
class TestObject : public GraphicObject {
public:
    explicit TestObject(CSSSheet* sheet) : GraphicObject(sheet) {}
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new TestObject(sheet); }
    int32_t GetType() const override { return kObjRectangle; }
    void CopyAttributes(const GraphicObject& source) override {
        GraphicObject::CopyAttributes(source);
        extra = static_cast<const TestObject&>(source).extra;
    }
    int extra = 0;
};
