#include <cstdio>

int main()
{
    std::puts("Sprach-Knautscher 1.0: the windows are not built yet.");
    return 0;
}
