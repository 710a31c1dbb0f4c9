#pragma once
// What every fuzz target in this folder provides: one function that takes any bytes
// and must neither crash, hang nor leak on them. libFuzzer calls it in the fuzzing
// build; replay_main.cpp calls it on the stored inputs in every build, so the
// inputs that once broke something keep being run by `make test`.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A property the code under test must keep. Unlike assert it holds in release
// builds too; breaking it aborts, which both libFuzzer and the replay report as a
// failure of the input being run.
#define FUZZ_REQUIRE(condition, what)                                                   \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "fuzz: property broken at %s:%d: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                               \
        }                                                                               \
    } while (false)

} // namespace fuzz
