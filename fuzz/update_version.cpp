// The released version read from an update page, from any bytes: never a crash,
// and a version, when one is found, is text the page holds.

#include "fuzz/fuzz_target.h"
#include "services/new_updates_popup_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view page = fuzz::text(data, size);
    if (auto version = UpgradeSystem::NewUpdatesPopupUI::released_version(page))
        FUZZ_REQUIRE(page.find(*version) != std::string_view::npos, "the version is a piece of the page");
    return 0;
}
