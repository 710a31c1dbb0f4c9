#pragma once
// The `hunt` command line: play, run a scene headless, check content.

namespace hunt {
int run_cli(int argc, char** argv);
}
