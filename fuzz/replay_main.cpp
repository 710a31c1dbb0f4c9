// Feeds stored inputs to a fuzz target without libFuzzer, so any compiler can run
// them: `fuzz_<target>_replay FILE_OR_FOLDER...`. Each input's name is printed
// before it runs, so a crash names the input that caused it.

#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The target's return value is not used, so false means only that the file could not be opened.
bool run_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
        return false;
    }
    // The extra parentheses around the first argument keep this line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    // Output may be buffered; without the flush, a crash in the next call could lose the name just
    // printed.
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::filesystem::path> files;
            for (auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // Directory iteration has no specified order; sorting makes repeated runs take the
            // inputs in the same order.
            std::sort(files.begin(), files.end());
            for (auto& f : files) {
                // run_file stands left of && so that it still runs after an earlier file has
                // failed.
                ok = run_file(f) && ok;
                ++count;
            }
        } else if (std::filesystem::exists(path, ec)) {
            ok = run_file(path) && ok;
            ++count;
        } else {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
            ok = false;
        }
    }
    std::printf("replay: %zu input(s) %s\n", count, ok ? "ran without a fault" : "ran; some could not be read");
    // Exit status 1 means some path was missing or unreadable; 2 is kept for a call without
    // arguments.
    return ok ? 0 : 1;
}
