#include <cstdio>

int main()
{
    std::puts("Quorvale: the game cannot start yet; its start-up is still being built.");
    return 0;
}
