// The tumbleplum program: a desktop window, or the headless script driver.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) std::puts("usage: tumbleplum [--headless] [--data-dir DIR] [--lang en|zh] [--script FILE]");
    return 0;
}
