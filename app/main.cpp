#include <cstdio>
int main() { std::puts("Mindloft"); return 0; }
