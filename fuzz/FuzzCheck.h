#pragma once
// A harness's own checks: a broken promise is a finding, reported and aborted on (which
// libFuzzer keeps as a crashing input, and which fails the corpus replay).
#include <cstdio>
#include <cstdlib>

#define BB_FUZZ_CHECK(cond, what)                                                                           \
    do {                                                                                                    \
        if (!(cond)) {                                                                                      \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (0)
