// Prints the colour of pixels of a PNG, for the screenshot checks:
//   png_probe FILE X Y [X Y ...]  ->  one "X Y R G B A" line per point (Y from the top)
// Exit code 1 when the file cannot be read or a point is outside the image.

#include "engine/media/image_file.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: png_probe FILE X Y [X Y ...]\n");
        return 2;
    }
    const engine::ImageFile image = engine::read_png_file(argv[1]);
    if (!image.ok()) {
        std::fprintf(stderr, "png_probe: %s: %s\n", argv[1], image.error.c_str());
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            std::fprintf(stderr, "png_probe: %d %d is outside the %d x %d image\n", x, y, image.width, image.height);
            return 1;
        }
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        std::printf("%d %d %d %d %d %d\n", x, y, p[0], p[1], p[2], p[3]);
    }
    return 0;
}
