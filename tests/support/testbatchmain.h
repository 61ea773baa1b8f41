#pragma once

// main() of a test program that holds several tests compiled as one
// (tests/CMakeLists.txt, zelvo_make_test_batches): each test's own main() is
// renamed and kept in a namespace of its own, and the program runs the test
// whose link it was started through (bin/tests/tst_<name>, argv[0]).
#include <cstdio>
#include <cstring>
#include <type_traits>

struct TestBatchEntry
{
    const char *program;
    int (*run)(int argc, char **argv);
};

// A test's main() takes the arguments or none.
template <typename Main>
int runTestBatchMain(Main testMain, int argc, char **argv)
{
    if constexpr (std::is_invocable_v<Main, int, char **>)
        return testMain(argc, argv);
    else
        return testMain();
}

template <std::size_t N>
int dispatchTestBatch(const TestBatchEntry (&entries)[N], int argc, char **argv)
{
    const char *path = argc > 0 ? argv[0] : "";
    const char *slash = std::strrchr(path, '/');
    const char *program = slash ? slash + 1 : path;
    for (const TestBatchEntry &entry : entries) {
        if (std::strcmp(entry.program, program) == 0)
            return entry.run(argc, argv);
    }
    std::fprintf(stderr, "%s holds several tests; start it through one of its links:", program);
    for (const TestBatchEntry &entry : entries)
        std::fprintf(stderr, " %s", entry.program);
    std::fputc('\n', stderr);
    return 2;
}
