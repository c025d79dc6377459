//===- control/automation_arrays.cpp - Arrays across the automation boundary -===//

#include "control/automation_arrays.h"

#include <cstring>

SAFEARRAY* ArrayOfArgument(const VARIANT& argument, VARTYPE element) noexcept {
    if (V_VT(&argument) == (VT_ARRAY | element)) {
        return V_ARRAY(&argument);
    }
    if (V_VT(&argument) == (VT_ARRAY | VT_BYREF | element) && V_ARRAYREF(&argument) != nullptr) {
        // Read by bytes: a script engine's place for the array is not always aligned
        // as a pointer needs.
        SAFEARRAY* array = nullptr;
        std::memcpy(&array, static_cast<const void*>(V_ARRAYREF(&argument)), sizeof(array));
        return array;
    }
    return nullptr;
}

bool ArrayExtents(SAFEARRAY* array, UINT dimensions, ArrayExtent* extents) noexcept {
    // A null array fails this test, so callers can hand over the answer of ArrayOfArgument without
    // checking it first.
    if (array == nullptr || SafeArrayGetDim(array) != dimensions) {
        return false;
    }
    // The SAFEARRAY functions number dimensions from 1 while extents starts at 0. When a later
    // bound cannot be read the earlier entries are already filled, so extents counts only when the
    // answer is true.
    for (UINT dimension = 1; dimension <= dimensions; ++dimension) {
        ArrayExtent& extent = extents[dimension - 1];
        if (FAILED(SafeArrayGetLBound(array, dimension, &extent.lower)) ||
            FAILED(SafeArrayGetUBound(array, dimension, &extent.upper))) {
            return false;
        }
    }
    return true;
}

HRESULT ArrayElementAs(SAFEARRAY* array, LONG* indexes, VARTYPE type, VARIANT& value) noexcept {
    VariantInit(&value);
    // SafeArrayGetElement writes raw data of the array's own type, so the target must match it: a
    // whole VARIANT for VT_VARIANT, or the 16-bit or 32-bit member of one whose type is set
    // beforehand.
    VARTYPE element = VT_EMPTY;
    HRESULT result = SafeArrayGetVartype(array, &element);
    if (FAILED(result)) {
        return result;
    }
    VARIANT stored;
    VariantInit(&stored);
    if (element == VT_VARIANT) {
        result = SafeArrayGetElement(array, indexes, &stored);
    } else if (element == VT_I2) {
        V_VT(&stored) = VT_I2;
        result = SafeArrayGetElement(array, indexes, &V_I2(&stored));
    } else if (element == VT_I4) {
        V_VT(&stored) = VT_I4;
        result = SafeArrayGetElement(array, indexes, &V_I4(&stored));
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    if (SUCCEEDED(result)) {
        result = VariantChangeType(&value, &stored, 0, type);
    }
    // The stored copy may own a string or an object; value holds its own data after the
    // conversion, so the copy is cleared whether or not that worked.
    VariantClear(&stored);
    return result;
}
