// Judges a screenshot of the window for the render tests:
//   render_check FILE CHECK [CHECK ...]
// where CHECK is `colours` (any frame), `world` (a view of the world),
// `crosshair`, `green`, `sand` (desert ground) or `animal=PROBE.json` (the file
// `hunt play --probe` writes), each also as `not-CHECK` (the frame must fail it).
// One line per check, "ok" or "FAIL" with what was
// measured; exit code 0 when every check passes, 1 when one fails, 2 on bad use.

#include "engine/render/checks/frame_checks.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace checks = engine::render::checks;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_check FILE colours|world|crosshair|green|sand|animal=PROBE.json ...\n");
        return 2;
    }
    const engine::ImageFile frame = engine::read_png_file(argv[1]);
    if (!frame.ok()) {
        std::fprintf(stderr, "render_check: %s: %s\n", argv[1], frame.error.c_str());
        return 1;
    }
    bool all = true;
    for (int i = 2; i < argc; ++i) {
        std::string_view check = argv[i];
        // "not-CHECK" passes where CHECK fails: a frame that must not read so.
        const bool negated = check.starts_with("not-");
        if (negated)
            check.remove_prefix(4);
        checks::FrameVerdict v;
        if (check == "colours") {
            v = checks::check_colours(frame, {});
        } else if (check == "world") {
            v = checks::check_colours(frame, checks::world_colours());
        } else if (check == "crosshair") {
            v = checks::check_crosshair(frame, {});
        } else if (check == "green") {
            v = checks::check_green(frame, {});
        } else if (check == "sand") {
            v = checks::check_sand(frame, {});
        } else if (check.starts_with("animal=")) {
            checks::Probe probe;
            std::string error;
            if (!checks::read_probe(std::string(check.substr(7)), probe, error))
                v = {false, error};
            else
                v = checks::check_animal(frame, probe, {});
        } else {
            std::fprintf(stderr, "render_check: unknown check '%s'\n", argv[i]);
            return 2;
        }
        if (negated)
            v.ok = !v.ok;
        std::printf("render_check: %s: %s: %s: %s\n", argv[1], argv[i], v.ok ? "ok" : "FAIL", v.detail.c_str());
        all = all && v.ok;
    }
    return all ? 0 : 1;
}
