// A program that reads the text "2" as a number through formula values before the
// model installed its text services. Without them "2"+1 is #VALUE!, with them 3: the
// test build must stop the program and name the service instead of answering either.
#include "values/formula_value.h"

#include <cstdio>

int main() {
    FormulaValue two;
    two.SetText("2");
    const bool number = two.ToNumber();
    // Only a build without the test hooks gets here.
    std::printf("\"2\" %s a number before the text services were installed\n", number ? "read as" : "is not");
    return 0;
}
