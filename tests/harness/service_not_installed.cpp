// A program that reads a cell through formula values before the model installed its
// cell reader. The test build must stop it, naming the service, instead of reading
// every cell as a reference to nothing.
#include "formula/value_services.h"

#include <cstdio>

int main() {
    GetCellReader();
    // Only a build without the test hooks gets here.
    std::puts("the cell reader answered before it was installed");
    return 0;
}
