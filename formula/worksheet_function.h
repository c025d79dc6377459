//===- formula/worksheet_function.h - Worksheet function registry -*- C++ -*-===//
//
// The worksheet functions by their Excel function numbers. So far only the lookup of a
// function's name in the user's language is declared.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Excel numbers of the functions whose names spell the logical values.
constexpr uint16_t kFunctionTrue = 34;
constexpr uint16_t kFunctionFalse = 35;

/// The localised name (upper case) of the function of Excel number `number`; null when
/// no function of that number is registered.
const char* GetFunctionLocalName(uint16_t number);
