//===- api/book_name_api.h - The workbook's name through the API ----*- C++ -*-===//
//
// A workbook's name is what links and other workbooks' references find it by.
// SSSetTableName and SSGetTableName are declared for hosts in include/zentab.h:
// setting the name relinks the external references that named the workbook by its
// old name and makes the links that name it resolve again; 3 when the name cannot be
// kept (the old one stays). Reading gives the empty text for a workbook without a
// name.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"
