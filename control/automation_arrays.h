//===- control/automation_arrays.h - Arrays across the automation boundary -*- C++ -*-===//
//
// Hosts hand arrays to members as SAFEARRAYs in a VARIANT: by value (VT_ARRAY|type)
// or, as VBScript passes a fixed-size array, by reference (VT_ARRAY|VT_BYREF|type).
// Every count and bound is read from the array itself and checked before a member
// allocates anything for its elements.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <cstdint>

/// The array an argument holds, by value or by reference, when its elements are of
/// type `element`; null for anything else (a scalar, another element type, a null
/// reference).
SAFEARRAY* ArrayOfArgument(const VARIANT& argument, VARTYPE element) noexcept;

/// The bounds of one dimension of an array.
struct ArrayExtent {
    LONG lower = 0;
    LONG upper = -1;
    /// The elements along the dimension; 0 when it is empty.
    int64_t Count() const noexcept { return upper >= lower ? int64_t{upper} - lower + 1 : 0; }
};

/// The extents of an array of exactly `dimensions` dimensions, extents[0] the first
/// dimension as SafeArrayGetLBound numbers them (VBScript's leftmost index); false for
/// another number of dimensions or bounds that cannot be read.
bool ArrayExtents(SAFEARRAY* array, UINT dimensions, ArrayExtent* extents) noexcept;

/// The element at indexes (first dimension first) converted to `type` into value
/// (which the caller clears); the conversion's result.
HRESULT ArrayElementAs(SAFEARRAY* array, LONG* indexes, VARTYPE type, VARIANT& value) noexcept;
