//===- tests/support/program_services.h - What a test program installs -*- C++ -*-===//
//
// A service used before anything installed it stops a test program (installed_service.h),
// so every program installs, before its first test, the services of the layers it tests,
// through the same layer functions as the module's start-up and in the same order
// (control/module_services.h), and installs nothing, explicitly, for the layers it runs
// without. Each program defines the function in tests/<subsystem>/program_services.cpp;
// a test that changed a service for itself calls it again to give the next test the
// program's own set.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs the services this test program runs with.
void InstallProgramServices();
