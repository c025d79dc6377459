//===- api/api_services.h - What the Workbook API installs below it -*- C++ -*-===//
//
// The model reaches the API's live links through hooks the API installs at start-up.
// The module's start-up and the tests' start-up install them through this one
// function, after the formula engine's.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs the books' hooks into the live links. Only a pointer is stored. Idempotent.
void InstallWorkbookApi() noexcept;
