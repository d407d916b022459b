// Every fatal ending of the circle meetings, the root finders and the gear solver: the message the
// user sees, the key it waits for, and exit status 1. The child of each death test sends the
// console and the transcript of graphics texts to its standard error, where the parent reads them.
#include "gear_fixture.h"
#include "flow/shared_values.h"

#include "kinematics/failure.h"
#include "kinematics/utmath.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "support/headless.h"

#include <gmock/gmock.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using testing::ExitedWithCode;
using testing::StrEq;

enum class Screen { text, graphics };

struct FatalCase {
    const char* what;
    std::function<void()> run;   // on the default design; ends the program
    Screen screen;
    const char* message;
};

double calls_counted = 0;
// Never 0, never flat; a 103rd call (two start values and 100 steps are the most) shows up in the
// output the test compares.
double count_up(double)
{
    if (++calls_counted > 102) std::fputs("called again\n", stderr);
    return calls_counted;
}
double constant(double) { return 1; }
double square_less_two(double v) { return v * v - 2; }
double one_less(double v) { return v - 1; }

void solve_at(std::int16_t crank, double w = 0)
{
    double maxdie = 0;
    if (crank != 0) calculate(w, 0, &maxdie);
    calculate(w, crank, &maxdie);
}

const FatalCase cases[] = {
    // Circle meetings and searches: back to the console, message, "any key to quit".
    {"circles too far apart", [] { double a, b; seeker(1, 0, 0, 1, 3.0001, 0, 2, &a, &b); },
     Screen::text, "set points too far apart in SEEKER\n"},
    {"circle centres at one place", [] { double a, b; seeker(1, 2, 3, 1, 2, 3, 1, &a, &b); },
     Screen::text, "circle centres at one place in SEEKER\n"},
    {"first circle of zero radius", [] { double a, b; seeker(1, 0, 0, 0, 1, 0, 2, &a, &b); },
     Screen::text, "circle of zero radius in SEEKER\n"},
    {"vertical line", [] { double a, b; circline(1, 0, 1, 5, 0, 0, 2, 1, &a, &b); },
     Screen::text, "vertical line in CIRCLINE\n"},
    {"line missing the circle", [] { double a, b; circline(0, 3, 1, 3, 0, 0, 2, 1, &a, &b); },
     Screen::text, "line misses circle in CIRCLINE\n"},
    {"branch choice other than 0 or 1", [] { double a, b; circline(0, 0, 1, 1, 0, 0, 2, 2, &a, &b); },
     Screen::text, "min must be 0 or 1 in CIRCLINE\n"},
    {"secant search without convergence", [] { rtsec(count_up, 0, 1, 0.0001); },
     Screen::text, "Maximum number of iterations exceeded in RTSEC\n"},
    {"secant search on a flat function", [] { rtsec(constant, 0, 1, 0.0001); },
     Screen::text, "equal function values in RTSEC\n"},
    {"bisection without a sign change", [] { rtbis(square_less_two, 2, 3, 0.0001); },
     Screen::text, "Root must be bracketed for bisection in RTBIS"},
    {"bisection with an end at the root", [] { rtbis(one_less, 1, 2, 0.0001); },
     Screen::text, "Root must be bracketed for bisection in RTBIS"},
    {"bisection without convergence", [] { rtbis(square_less_two, 1, 2, 0); },
     Screen::text, "Maximum number of iterations exceeded in RTBIS\n"},

    // The gear: message at the current graphics position, a key, graphics closed.
    {"links from d and f cannot meet at dead centre", [] { x->fg = 20; solve_at(0); },
     Screen::graphics, "link  fg too short, any key to proceed"},
    {"links cannot meet in the reduced solve", [] { x->fg = 20; short_calc(0); },
     Screen::graphics, "link  fg too short, any key to proceed"},
    // Straight to the quarter turn: at dead centre the short rod already nests the link dg in fg's
    // circle.
    {"crank longer than the connecting rod", [] { x->cb = 7; double maxdie = 0; calculate(0, 90, &maxdie); },
     Screen::graphics, "crank ab longer than rod cb, any key to proceed"},
    {"crank longer than the rod in the reduced solve", [] { x->cb = 7; short_calc(-84.5); },
     Screen::graphics, "crank ab longer than rod cb, any key to proceed"},
    {"connecting rod of no length", [] { x->cb = 0; solve_at(0); },
     Screen::graphics, "rod cb of zero length, any key to proceed"},
    {"link dg of no length", [] { x->dg = 0; x->fg = 30; solve_at(0); },
     Screen::graphics, "link dg of zero length, any key to proceed"},
    // af = cb - cd + ab puts f on d at dead centre.
    {"d and f at one place", [] { x->af = 29.75; solve_at(0); },
     Screen::graphics, "joints d and f at one place, any key to proceed"},
    {"lever of no length", [] { x->gh = 0; solve_at(0); },
     Screen::graphics, "lever gh of zero length, any key to proceed"},
    {"g at the centre of the slide arc",
     [] {
         short_calc(0);
         x->rs = x->cd - xg;   // exact: the two are within a factor 2
         x->at = yg;
         solve_at(0);
     },
     Screen::graphics, "joint g at the centre of the slide arc, any key to proceed"},
    {"valve rod too short for the valve spindle line", [] { x->pn = 1; solve_at(0); },
     Screen::graphics, "valve rod pn too short for spindle line, any key to proceed"},
    {"die block cannot reach the slide arc", [] { x->gh = 5; x->rs = 10; solve_at(0); },
     Screen::text, "set points too far apart in SEEKER\n"},
    // g lies 5.5 from the upright straight slide at dead centre, beyond a lever of 5.
    {"die block cannot reach the straight slide", [] { x->slide = 1; x->gh = 5; solve_at(0); },
     Screen::graphics, "lever gh cannot reach the straight slide, any key to proceed"},
    // One link's circle inside the other's beyond rounding, at g and at the die block.
    {"anchor link reaching past d's circle all round", [] { x->fg = 30; solve_at(0); },
     Screen::graphics, "link fg too long, any key to proceed"},
    {"link dg reaching past f's circle all round", [] { x->dg = 60; solve_at(0); },
     Screen::graphics, "link dg too long, any key to proceed"},
    {"lever circle holding the slide arc's circle", [] { x->gh = 100; solve_at(0); },
     Screen::graphics, "lever gh cannot reach the slide arc, any key to proceed"},
    // Links dg and fg of about one length whose ends d and f pass close by each other: g swings
    // round to its other meeting between crank 179 and 180.
    {"g changing its assembly",
     [] {
         x->cd = 40.85;
         x->af = 5.8;
         x->fg = 6.87;
         x->dg = 6.92;
         solve_at(180);
     },
     Screen::graphics, "the gear changes its assembly (joint g), any key to proceed"},
    // A lever about as long as the slide radius with g passing by the arc's centre: h swings round
    // the arc between crank 269 and 270.
    {"h changing its assembly",
     [] {
         x->gh = 12.85;
         x->rs = 12.89;
         double maxdie = 0;
         calculate(91.6, 0, &maxdie);
         calculate(91.6, 270, &maxdie);
     },
     Screen::graphics, "the gear changes its assembly (joint h), any key to proceed"},
    {"crank angle beyond one revolution", [] { solve_at(361); },
     Screen::text, "crank angle beyond one revolution in calculate\n"},
    {"backward crank angle beyond one revolution", [] { solve_at(-361); },
     Screen::text, "crank angle beyond one revolution in calculate\n"},
};

// In the child, on the screen and keys already installed: console and transcript to standard
// error, the drawing position and colour away from their defaults, then the failure.
[[noreturn]] void provoke(const FatalCase& fatal)
{
    set_console_streams(console_in(), stderr);
    set_transcript(stderr);
    moveto(100, 200);
    setcolor(BLUE);
    fatal.run();
    std::exit(0);
}

class Fatal : public GearDesign, public testing::WithParamInterface<FatalCase> {
protected:
    // In the child: the headless screen with `keys`.
    static void run_in_child(const FatalCase& fatal, const char* keys)
    {
        Headless screen(keys);
        provoke(fatal);
    }

    static std::string expected_output(const FatalCase& fatal)
    {
        if (fatal.screen == Screen::text) return std::string(fatal.message) + "any key to quit";
        return std::string("100 200 1 ") + fatal.message + "\n";
    }
};

// The headless screen and keys, with a mark on standard error where graphics close and where the
// program waits for a key, so that the order of message, key and closing can be read.
class MarkingHost final : public Host {
public:
    explicit MarkingHost(std::FILE* keys) : inner_(make_headless_host(keys, 1000)) {}
    int open_graphics(std::string& reason) override { return inner_->open_graphics(reason); }
    void close_graphics() override
    {
        std::fputs("<graphics closed>", stderr);
        inner_->close_graphics();
    }
    void present() override { inner_->present(); }
    int read_key() override
    {
        std::fputs("<key>", stderr);
        return inner_->read_key();
    }
    bool key_waiting() override { return inner_->key_waiting(); }
    void delay(unsigned milliseconds) override { inner_->delay(milliseconds); }
    void shutdown() override { inner_->shutdown(); }

private:
    std::unique_ptr<Host> inner_;
};

void run_marked_in_child(const FatalCase& fatal)
{
    Headless screen("");
    static char keys[] = "k";
    install_host(std::make_unique<MarkingHost>(fmemopen(keys, 1, "r")));
    provoke(fatal);
}

// A numeric failure leaves graphics before it writes its message on the console; a failure of the
// gear writes on the graphics screen and closes it only after the key.
TEST_P(Fatal, ClosesGraphicsBeforeATextMessageAndAfterTheKeyOfAGraphicsMessage)
{
    const FatalCase& fatal = GetParam();
    const std::string expected =
        fatal.screen == Screen::text
            ? "<graphics closed>" + std::string(fatal.message) + "any key to quit<key>"
            : "100 200 1 " + std::string(fatal.message) + "\n<key><graphics closed>";
    EXPECT_EXIT(run_marked_in_child(fatal), ExitedWithCode(1), StrEq(expected));
}

TEST_P(Fatal, ShowsItsMessageWaitsForAKeyAndEndsWithStatusOne)
{
    const FatalCase& fatal = GetParam();
    EXPECT_EXIT(run_in_child(fatal, "k"), ExitedWithCode(1), StrEq(expected_output(fatal)));
}

TEST_P(Fatal, WithoutAKeyTheScriptRunsDryAtTheMessage)
{
    // Status 3 comes from the key wait after the message: the message stays until a key comes.
    const FatalCase& fatal = GetParam();
    EXPECT_EXIT(run_in_child(fatal, ""), ExitedWithCode(3),
                StrEq(expected_output(fatal) + "input ended while waiting for a key\n"));
}

// Under the analysis layer the same failure is a value: nothing drawn, no key, no exit, and the
// reason is the message without its request for a key. Once the scope ends, it ends the program again.
TEST_P(Fatal, WhileFailuresAreValuesItIsThrownWithItsReason)
{
    const FatalCase& fatal = GetParam();
    std::string reason = fatal.message;
    if (reason.ends_with("\n")) reason.pop_back();
    if (reason.ends_with(", any key to proceed")) reason.resize(reason.size() - 20);

    Headless screen("");
    calls_counted = 0;
    {
        FailuresAsValues values;
        try {
            fatal.run();
            ADD_FAILURE() << "no failure";
        } catch (const GearFailure& failure) {
            EXPECT_EQ(failure.reason(), reason);
        }
    }
    calls_counted = 0;
    EXPECT_TRUE(screen.transcript().empty());
}

TEST_F(GearDesign, AfterFailuresWereValuesAFailureEndsTheProgramAgain)
{
    { FailuresAsValues values; }
    const FatalCase& crank_too_long = cases[13];
    ASSERT_STREQ(crank_too_long.what, "crank longer than the connecting rod");
    EXPECT_EXIT(
        {
            Headless screen("k");
            provoke(crank_too_long);
        },
        ExitedWithCode(1), StrEq("100 200 1 crank ab longer than rod cb, any key to proceed\n"));
}

INSTANTIATE_TEST_SUITE_P(Kinematics, Fatal, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<FatalCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
