// Comparing a framebuffer with its golden PNG.
#include "support/png_compare.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

::testing::AssertionResult matches_golden(const Framebuffer& frame, const std::string& name,
                                          const std::string& workdir)
{
    const std::string golden = std::string(ZOVK_GOLDEN_DIR) + "/" + name + ".png";
    std::string error;
    const char* update = std::getenv("ZOVK_UPDATE_GOLDEN");
    // Only the exact value 1 switches to writing; unset, 0 or yes all compare. In this mode
    // nothing is compared, and whatever was drawn becomes the golden.
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(ZOVK_GOLDEN_DIR);
        if (!write_png(frame, golden.c_str(), error))
            return ::testing::AssertionFailure() << "golden not written: " << error;
        return ::testing::AssertionSuccess() << "golden " << name << " written";
    }

    auto expected = std::make_unique<Framebuffer>();
    // A golden that cannot be read fails the test with the reader's message; it is not created on
    // the way.
    if (!read_png(golden.c_str(), *expected, error))
        return ::testing::AssertionFailure() << "golden " << name << ": " << error;

    auto diff = std::make_unique<Framebuffer>();
    int differing = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < Framebuffer::height; ++y) {
        for (int x = 0; x < Framebuffer::width; ++x) {
            // Pixels lie row after row: (3, 2) is at 2 * width + 3. The casts come before the
            // arithmetic, so it is done in size_t.
            const std::size_t i = static_cast<std::size_t>(y) * Framebuffer::width + static_cast<std::size_t>(x);
            if (frame.pixels[i] == expected->pixels[i])
                continue;
            diff->pixels[i] = 12;
            // True only at the first mismatch, since the old count is tested. Rows are scanned
            // from the top, so with differences at (9, 4) and (2, 5) the report names (9, 4).
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    // A match returns before the work directory is created or written to.
    if (differing == 0)
        return ::testing::AssertionSuccess();

    std::filesystem::create_directories(workdir);
    const std::string out_path = workdir + "/" + name + ".out.png";
    const std::string diff_path = workdir + "/" + name + ".diff.png";
    // The results of both writes are ignored: the mismatch is reported even if no picture could be
    // saved.
    write_png(frame, out_path.c_str(), error);
    write_png(*diff, diff_path.c_str(), error);
    // At least one pixel differed, so first_x and first_y are no longer -1 and can index both
    // frames. The int{} makes the colours print as numbers even where a pixel is a character type.
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ from the golden, the first at (" << first_x
           << ", " << first_y << "): drawn " << int{frame.at(first_x, first_y)} << ", golden "
           << int{expected->at(first_x, first_y)} << "; see " << out_path << " and " << diff_path;
}
