// The window back end through the program's own calls (initgraph, getch, kbhit, delay): the start-up
// failure without a display, and, on SDL's invisible test driver chosen through the environment, the
// window's keys as the program reads them and the end of the program when the window closes.
#include "platform/console.h"
#include "platform/exits.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/window/sdl_video.h"
#include "sdl_events.h"
#include "support/program.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets (or with no value unsets) one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The window back end installed, put back to the headless one afterwards.
class WindowHostTest : public testing::Test {
protected:
    void SetUp() override { install_host(make_window_host()); }
    void TearDown() override
    {
        closegraph();
        reset_graphics();
        install_host(make_headless_host(stdin, 1000));
    }

    int open()
    {
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        return graphresult();
    }
};

TEST_F(WindowHostTest, WithoutDisplayInitgraphFailsWithSdlsReason)
{
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);

    const int error = open();
    EXPECT_NE(error, grOk);
    EXPECT_FALSE(graphics_running());
    const std::string reason = SDL_GetError();
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(std::string(grapherrormsg(error)), reason);
}

TEST_F(WindowHostTest, UnknownDriverFromTheEnvironmentFailsWithSdlsReason)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    const int error = open();
    EXPECT_NE(error, grOk);
    EXPECT_NE(std::string(grapherrormsg(error)).find("no-such-driver"), std::string::npos)
        << grapherrormsg(error);
}

// SDL's dummy driver: a window without a display, chosen through the environment, which outranks
// the program's own choice of real drivers.
class DummyWindowTest : public WindowHostTest {
protected:
    void SetUp() override
    {
        WindowHostTest::SetUp();
        const int code = open();
        ASSERT_EQ(code, grOk) << grapherrormsg(code);
    }
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

TEST_F(DummyWindowTest, EnvironmentChoosesTheDriver)
{
    EXPECT_TRUE(graphics_running());
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    closegraph();
    EXPECT_FALSE(graphics_running());
    // Graphics open again after they were closed.
    EXPECT_EQ(open(), grOk);
}

TEST_F(DummyWindowTest, KeysOfTheWindowReachGetchAndKbhit)
{
    EXPECT_EQ(kbhit(), 0);
    push(text("a"));
    push(key_down(SDLK_a));          // the letter's own key press gives nothing more
    push(key_down(SDLK_LSHIFT));
    push(key_down(SDLK_DELETE));
    push(key_down(SDLK_RETURN));
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);           // looking does not take the key
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), KEY_DEL);
    EXPECT_EQ(getch(), 13);
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(DummyWindowTest, KeysPressedDuringDelayWaitAfterwards)
{
    push(key_down(SDLK_ESCAPE));
    delay(30);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 27);
}

TEST_F(DummyWindowTest, F12SavesTheScreenInTheWorkingDirectory)
{
    const std::string dir = fresh_workdir("window_f12");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    setcolor(RED);
    line(0, 0, 100, 100);
    push(key_down(SDLK_F12));
    push(text("q"));
    const int code = getch();
    std::filesystem::current_path(previous);
    EXPECT_EQ(code, 'q');   // F12 itself never reaches the program
    EXPECT_TRUE(std::filesystem::exists(dir + "/zovkshot-001.png"));
}

TEST_F(DummyWindowTest, ClosingTheWindowEndsTheProgramWithStatusZero)
{
    const SDL_Event endings[] = {[] { SDL_Event e{}; e.type = SDL_QUIT; return e; }(),
                                 key_down(SDLK_c, KMOD_LCTRL)};
    for (const SDL_Event& ending : endings) {
        EXPECT_EXIT({ push(ending); getch(); std::exit(5); }, testing::ExitedWithCode(0), "");
        // During the moving picture too: the program only delays and looks for keys.
        EXPECT_EXIT({ push(ending); for (int i = 0; i < 10; ++i) delay(20); std::exit(5); },
                    testing::ExitedWithCode(0), "");
    }
}

// The way out that an X error took: the process ends from inside the display library while the
// screen closes (there the X library's default handler calls exit), and the exit actions, which
// close the screen too, run inside that close. The screen is closed once, and the program ends with
// the status it was ending with, not with a crash in a second close of a half-closed display.
int status_of_the_end_inside = 0;
int closes_before = 0;
int end_inside_the_close(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN)
        end_process(static_cast<ExitStatus>(status_of_the_end_inside));
    return 0;
}
extern "C" void say_the_closes() { std::fprintf(stderr, "closes: %d\n", display_closes() - closes_before); }

TEST_F(DummyWindowTest, AnEndFromInsideTheCloseClosesOnceWithItsOwnStatus)
{
    for (const ExitStatus status : {ExitStatus::ok, ExitStatus::usage}) {
        EXPECT_EXIT(
            {
                // Registered first, so said last: after the exit actions.
                std::atexit(say_the_closes);
                install_exit_handlers();
                status_of_the_end_inside = static_cast<int>(status);
                closes_before = display_closes();
                SDL_AddEventWatch(end_inside_the_close, nullptr);
                closegraph();
                std::fprintf(stderr, "the close returned\n");
                std::exit(5);
            },
            testing::ExitedWithCode(exit_code(status)), "^closes: 1\n$");
    }
}

// The window found by its title.
SDL_Window* program_window()
{
    for (Uint32 id = 1; id < 1000; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window != nullptr && std::strcmp(SDL_GetWindowTitle(window), "zovkcal") == 0) return window;
    }
    return nullptr;
}

// In a window twice the screen's size the pointer is read and placed in the screen's own pixels.
TEST_F(DummyWindowTest, PointerInLogicalPixelsOfAnEnlargedWindow)
{
    SDL_Window* window = program_window();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1280, 960);
    delay(1);
    ASSERT_TRUE(mouse_present());

    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    moved.motion.windowID = SDL_GetWindowID(window);
    moved.motion.x = 601;
    moved.motion.y = 201;
    push(moved);
    std::int16_t x = 0;
    std::int16_t y = 0;
    ms_get_mouse_pos(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 100);

    // Placing the cursor puts the real pointer on that logical pixel, in the middle of its 2 x 2.
    ms_set_mouse_pos(123, 45);
    int window_x = 0;
    int window_y = 0;
    SDL_GetMouseState(&window_x, &window_y);
    EXPECT_EQ(window_x, 247);
    EXPECT_EQ(window_y, 91);

    // The pointer shows over the window only while the driver's cursor is shown.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ms_show_cursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ms_hide_cursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    closegraph();
    EXPECT_FALSE(mouse_present());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The program's own start-up: without a display it says why and ends with status 1 after a key.
TEST(WindowProgram, WithoutDisplayStartUpReportsGraphicsError)
{
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    // Keys for the preface and the text-mode choice of design; the rest for "Press any key".
    const ProgramRun run = run_command({}, "\n\n\n\n", fresh_workdir("window_no_display"));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // SDL's reason, on the line of its own that the message ends.
    const auto message = run.out.find("Graphics error: ");
    ASSERT_NE(message, std::string::npos) << run.out;
    const auto reason_end = run.out.find('\n', message);
    ASSERT_NE(reason_end, std::string::npos) << run.out;
    const std::string reason = run.out.substr(message + 16, reason_end - message - 16);
    EXPECT_NE(reason.find("not available"), std::string::npos) << reason;
    EXPECT_EQ(run.out.substr(reason_end + 1), "Press any key");
    EXPECT_EQ(run.err, "") << "nothing but the program's own message";
}

}  // namespace
