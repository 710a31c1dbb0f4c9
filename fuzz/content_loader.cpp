// The content loader on any bytes, the way `hunt content check` and a scene load
// meet content: the input is the scene "Fuzz" and the resource "Fuzz" (a template
// or a data asset, as its text says) of a content folder of its own, which is
// checked (every scene, template and data asset built without running) and then
// loaded as a scene (built and activated). Problems are reported to the library;
// none may crash, hang or leak. The input may name itself as a template or an
// asset ("Fuzz"), so references back into the same file are taken too.

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "fuzz/fuzz_target.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// The game's own tags, so tagged objects in the input are accepted.
constexpr const char* build_json = R"({"scenes": ["Fuzz"], "tags": ["menumusic", "tile", "bomb", "hurdle", "parking",
  "checkpoint", "item", "treefall", "bird", "fliptrigger", "trigger1", "trigger2", "biker", "cycletyre",
  "cycleneutral", "MainMenu", "cars"]})";

struct ContentFolder {
    std::filesystem::path root;

    ContentFolder()
    {
        root = std::filesystem::temp_directory_path() / ("hunt-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "resources");
        write("build.json", build_json);
    }
    ~ContentFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const char* file, std::string_view bytes) const
    {
        std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ContentFolder folder;
    static const bool quiet = [] {
        engine::Log::clear_sinks();
        return true;
    }();
    (void)quiet;

    const std::string_view bytes = fuzz::text(data, size);
    folder.write("scenes/Fuzz.json", bytes);
    folder.write("resources/Fuzz.json", bytes);

    engine::reset_statics();
    engine::Engine engine;
    auto library = std::make_unique<engine::ContentLibrary>(folder.root);
    engine::ContentLibrary* content = library.get();
    content->set_error_sink([](const engine::ContentError&) {});
    engine.set_content(std::move(library));

    content->check();
    engine.scenes().load_now("Fuzz");
    return 0;
}
