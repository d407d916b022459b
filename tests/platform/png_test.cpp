// A drawing made through the operations, written as a PNG and read back: every pixel survives the
// file, and the pixels stand where the operations must put them.
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "support/headless.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Draws one shape per operation under test, each clear of the others, so that the pixel table in
// the first test can name a position for every one. The order matters: colour, line style, fill
// and viewport are global state that holds until the next call changes it.
void draw_the_test_picture()
{
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
    circle(100, 100, 40);
    setcolor(RED);
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    line(150, 53, 545, 53);
    // Back to solid before the outlines below; left dashed, the rectangle's corners and the
    // diamond's vertices could fall in a gap.
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(BLUE);
    outtextxy(520, 150, "a");
    setfillstyle(SOLID_FILL, YELLOW);
    bar(200, 200, 260, 230);
    setcolor(GREEN);
    // The corners are given bottom first, y 230 before 200, and the table still expects green at
    // (300, 200) and (360, 230).
    rectangle(300, 230, 360, 200);
    setcolor(BLUE);
    setfillstyle(SOLID_FILL, LIGHTCYAN);
    const int diamond[] = {400, 150, 430, 180, 400, 210, 370, 180};
    fillpoly(4, diamond);
    setfillstyle(SOLID_FILL, LIGHTRED);
    pieslice(450, 250, 0, 90, 30);
    setcolor(MAGENTA);
    arc(100, 300, 0, 180, 50);
    setcolor(BLACK);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(20, 420, 200, 420);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // From here on coordinates count from the viewport's corner, so y gains 325: the text at (600,
    // 10) lands at row 335. The shapes above use screen coordinates and must stay ahead of this
    // call.
    setviewport(0, 325, 639, 479, 1);
    setcolor(BLUE);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(600, 10, "slide");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(300, 150, "viewport text, clipped at the bottom");
}

}  // namespace

TEST(Png, DrawingSurvivesTheFileAtThePositionsDrawn)
{
    const std::string dir = fresh_workdir("png");
    const std::string path = dir + "/drawing.png";
    Headless screen_in_memory;
    draw_the_test_picture();
    std::string error;
    ASSERT_TRUE(write_png(screen(), path.c_str(), error)) << error;

    Framebuffer saved;
    ASSERT_TRUE(read_png(path.c_str(), saved, error)) << error;
    // Equality shows only that the file loses nothing; a wrong drawing would pass too, hence the
    // table of positions below.
    EXPECT_TRUE(saved.pixels == screen().pixels);

    // The dash repeats every 16 pixels from x = 150: pixel 545 is number 395, and 395 % 16 = 11, a
    // gap, while 543 gives 9, which is drawn. Angles run counter-clockwise with y growing
    // downwards, so 90 degrees of the slice ends at (450, 250 - 30).
    const struct {
        int x, y, colour;
        const char* what;
    } expected[] = {
        {140, 100, BLUE, "circle, 3 o'clock"},     {60, 100, BLUE, "circle, 9 o'clock"},
        {100, 60, BLUE, "circle, 12 o'clock"},     {100, 140, BLUE, "circle, 6 o'clock"},
        {100, 100, LIGHTGRAY, "circle centre"},     {150, 53, RED, "dash, first pixel"},
        {151, 53, RED, "dash, second pixel"},       {152, 53, LIGHTGRAY, "gap of the dash"},
        {153, 53, LIGHTGRAY, "gap of the dash"},    {154, 53, RED, "next dash"},
        {545, 53, LIGHTGRAY, "last pixel, bit 11"}, {544, 53, LIGHTGRAY, "bit 10"}, {543, 53, RED, "bit 9"},
        {521, 152, BLUE, "letter a, top bar"},     {520, 152, LIGHTGRAY, "letter a, left of its top"},
        {200, 200, YELLOW, "bar corner"},           {260, 230, YELLOW, "bar corner"},
        {261, 230, LIGHTGRAY, "beyond the bar"},    {300, 200, GREEN, "rectangle corner"},
        {360, 230, GREEN, "rectangle corner"},      {330, 215, LIGHTGRAY, "inside the rectangle"},
        {400, 150, BLUE, "diamond top vertex"},     {430, 180, BLUE, "diamond right vertex"},
        {400, 180, LIGHTCYAN, "inside the diamond"}, {371, 151, LIGHTGRAY, "outside the diamond"},
        {465, 240, LIGHTRED, "inside the pie slice"}, {450, 250, BLUE, "pie slice centre"},
        {480, 250, BLUE, "pie slice, end of the 0 degree radius"},
        {450, 220, BLUE, "pie slice, end of the 90 degree radius"},
        {435, 240, LIGHTGRAY, "outside the slice"}, {150, 300, MAGENTA, "arc start, 0 degrees"},
        {50, 300, MAGENTA, "arc end, 180 degrees"}, {100, 250, MAGENTA, "arc top"},
        {100, 350, LIGHTGRAY, "below the arc: not drawn"},
        {20, 419, BLACK, "thick line, row above"}, {200, 421, BLACK, "thick line, row below"},
        {20, 422, LIGHTGRAY, "below the thick line"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(saved.at(e.x, e.y), e.colour) << e.what << " at (" << e.x << ", " << e.y << ")";

    // Vertical text in the band: "slide" reads upwards with its top-left corner at (600, 335),
    // 8 wide and 40 high; the long text, from row 475, runs off the band's bottom at row 479.
    int in_box = 0, outside = 0;
    // The columns start at 590 because the long text, 36 characters of 8 pixels from x = 300, ends
    // at 587 and would otherwise count as ink outside the box.
    for (int y = 325; y < 480; ++y)
        for (int xx = 590; xx < 620; ++xx) {
            const bool box = xx >= 600 && xx < 608 && y >= 335 && y < 375;
            if (saved.at(xx, y) == BLUE)
                (box ? in_box : outside)++;
        }
    EXPECT_GT(in_box, 20);
    EXPECT_EQ(outside, 0);
    // Counts rows holding any blue, not pixels. Unclipped, the text would fill rows 475 to 482;
    // the scan starts ten rows higher so that text placed too high is counted as well.
    int long_text_rows = 0;
    for (int y = 465; y < 480; ++y)
        for (int xx = 300; xx < 600; ++xx)
            if (saved.at(xx, y) == BLUE) {
                ++long_text_rows;
                break;
            }
    EXPECT_GT(long_text_rows, 0);
    EXPECT_LE(long_text_rows, 5) << "rows 475..479 only: the band ends at 479";
}

TEST(Png, ReadingRefusesOtherFiles)
{
    const std::string dir = fresh_workdir("png-refused");
    Framebuffer frame;
    std::string error;
    EXPECT_FALSE(read_png((dir + "/missing.png").c_str(), frame, error));
    EXPECT_FALSE(error.empty());
    // The parent directories do not exist, so the file cannot be created. The error must name this
    // path, since a non-empty string could be left from the failed read above.
    EXPECT_FALSE(write_png(frame, (dir + "/no/such/dir.png").c_str(), error));
    EXPECT_NE(error.find("no/such/dir.png"), std::string::npos) << error;
}

namespace {

namespace fs = std::filesystem;

// F12's names are claimed by making the file: a name any entry holds is passed over, and a link of
// that name, which points out of the working directory or nowhere, has nothing written through it.
TEST(Png, NumberedScreenshotsNeverFollowALinkOfTheirName)
{
    const std::string dir = fresh_workdir("numbered_links");
    fs::create_directories(dir + "/folder");
    // Creating a file through this dangling link would make outside.png, which the check after the
    // calls looks for.
    fs::create_symlink(dir + "/outside.png", dir + "/folder/zovkshot-001.png");   // points nowhere
    // A write through this one would vanish without trace, so only the returned names show that
    // 002 was passed over.
    fs::create_symlink("/dev/null", dir + "/folder/zovkshot-002.png");
    const auto previous = fs::current_path();
    // The screenshot takes a bare name in the current directory. That directory belongs to the
    // whole process, so it is restored before the checks and later tests.
    fs::current_path(dir + "/folder");
    const std::string first = save_numbered_screenshot();
    const std::string second = save_numbered_screenshot();
    fs::current_path(previous);
    EXPECT_EQ(first, "zovkshot-003.png");
    EXPECT_EQ(second, "zovkshot-004.png");
    // symlink_status looks at the entry itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/outside.png")));
    EXPECT_TRUE(fs::is_symlink(dir + "/folder/zovkshot-001.png"));
    Framebuffer read{};
    std::string error;
    // Reading it back shows that the claimed name holds a complete PNG, not just the empty file
    // that reserved it.
    EXPECT_TRUE(read_png((dir + "/folder/zovkshot-003.png").c_str(), read, error)) << error;
}

}  // namespace
