//===- tests/calltarget/call_target.cpp - Functions for CALL to call ------===//
//
// A DLL of plain exported functions, one or more per type letter, that the formula
// tests call through CALL and REGISTER.ID. Each does something checkable with its
// arguments, so a slot passed in the wrong register or at the wrong stack offset
// shows in the answer.
//
//===----------------------------------------------------------------------===//

#include <windows.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#define TARGET extern "C" __declspec(dllexport)

TARGET int16_t NotLogical(int16_t flag) { return flag ? 0 : 1; }
TARGET double Subtract(double a, double b) { return a - b; }
// Integers and doubles mixed across the four register slots and the stack.
TARGET double Mixed(int32_t a, double b, int32_t c, double d, int32_t e, double f, int32_t g) {
    return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f + 1000000.0 * g;
}
TARGET double Weighted12(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                         double a9, double a10, double a11, double a12) {
    const double a[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12};
    double sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i + 1) * a[i];
    return sum;
}
TARGET uint16_t TwiceUnsigned(uint16_t n) { return uint16_t(n * 2); }
TARGET int16_t NegateShort(int16_t n) { return int16_t(-n); }
TARGET int32_t SumLongs(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    return a + b + c + d + e + f;
}
TARGET size_t TextLength(const char* text) { return std::strlen(text); }
TARGET int32_t CountedLength(const unsigned char* counted) { return counted[0]; }
TARGET double HalfThrough(const double* number) { return *number / 2; }

static char g_greeting[] = "hello";
static char g_long[400];
static unsigned char g_counted[] = "\x03" "abcdef";
static double g_half = 0.5;
static int16_t g_true = 1;
static int16_t g_short = -7;
static int32_t g_long32 = 123456789;

TARGET const char* Greeting() { return g_greeting; }
TARGET const char* NullText() { return nullptr; }
TARGET const char* LongText() {
    std::memset(g_long, 'x', sizeof g_long - 1);
    return g_long;
}
TARGET const unsigned char* CountedText() { return g_counted; }
TARGET const double* PointerToHalf() { return &g_half; }
TARGET const int16_t* PointerToTrue() { return &g_true; }
TARGET const int16_t* PointerToShort() { return &g_short; }
TARGET const int32_t* PointerToLong() { return &g_long32; }
TARGET double NotANumber() { return std::nan(""); }
TARGET double Infinite() { return HUGE_VAL; }

// By-reference arguments the callee changes in place.
TARGET void UpperInPlace(char* text) { CharUpperA(text); }
TARGET void FillWholeBlock(char* text) { std::memset(text, 'z', 256); } // overruns the terminator
TARGET void AppendCounted(unsigned char* counted) {
    counted[counted[0] + 1] = '!';
    counted[0] = uint8_t(counted[0] + 1);
}
TARGET void DoubleThrough(double* number) { *number *= 2; }
TARGET void FlipLogical(int16_t* flag) { *flag = *flag ? 0 : 1; }
TARGET void IncrementShort(int16_t* n) { ++*n; }
TARGET void IncrementLong(int32_t* n) { ++*n; }
TARGET void ScaleBoth(int32_t* a, int32_t* b) {
    *a *= 10;
    *b *= 100;
}

// Leaves the floating-point unit in round-toward-zero with every exception unmasked.
TARGET double SpoilFloatingPoint() {
    _controlfp(_RC_CHOP, _MCW_RC);
    _controlfp(0, _MCW_EM);
    return 1.0;
}
