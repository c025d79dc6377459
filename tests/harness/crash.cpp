// A program that dies of an access violation. The harness must see it fail: under Wine a
// crash handled by the debugger can otherwise end with exit code 0, and every test
// program that crashed would pass.
int main() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
