// The table of dimensions and the design dialogue, driven as main drives them: the sketch, the
// mid-gear angle, the table, then the dialogue with scripted keys, checked by the texts drawn, the
// design left in the record and the data file.
#include "design_fixture.h"
#include "flow/shared_values.h"

#include "analysis/dimension_table.h"
#include "analysis/quantities.h"
#include "design/design.h"
#include "flow/core.h"
#include "flow/sketch.h"
#include "flow/datafile.h"
#include "platform/gcc12_restrict.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "support/headless.h"
#include "support/program.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

namespace {

// One text of the transcript: screen position, colour, and the text.
struct Drawn {
    int x = 0, y = 0, colour = 0;
    std::string text;
};

std::vector<Drawn> parse(const std::vector<std::string>& lines)
{
    std::vector<Drawn> texts;
    for (const std::string& line : lines) {
        Drawn d;
        int used = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %n", &d.x, &d.y, &d.colour, &used) == 3) {
            d.text = line.substr(static_cast<std::size_t>(used));
            texts.push_back(d);
        }
    }
    return texts;
}

// The dialogue area begins at screen row 325.
constexpr int area = 325;

bool shown(const std::vector<Drawn>& texts, int x, int row, const std::string& text)
{
    for (const Drawn& d : texts)
        if (d.x == x && d.y == area + row && d.text == text && d.colour == BLUE) return true;
    return false;
}

bool shown_anywhere(const std::vector<Drawn>& texts, const std::string& text)
{
    for (const Drawn& d : texts)
        if (d.text == text) return true;
    return false;
}

// The edit line of a field: its label, a blank and the value in ten places.
bool label_shown(const std::vector<Drawn>& texts, const std::string& label)
{
    for (const Drawn& d : texts)
        if (d.x == 0 && d.text.rfind(label, 0) == 0 && d.text.size() == label.size() + 11 &&
            d.text[label.size()] == ' ')
            return true;
    return false;
}

std::string lines_of(const std::vector<Drawn>& texts)
{
    std::ostringstream out;
    for (const Drawn& d : texts) out << d.x << " " << d.y << " " << d.colour << " " << d.text << "\n";
    return out.str();
}

// Keys of one pass through the dimensions of the default design, each RETURN unless replaced.
struct Pass {
    std::string slide = "\n", ab = "\n", cb = "\n", cd = "\n";
    std::string lap = "\n";        // and, after a 0, the three requirements of the lap
    std::string pw = "\n", aq = "\n", dg = "\n", af = "\n", at = "\n";
    std::string solved_lead;       // the lead asked by the anchor-link search when lead is 0
    bool solved = false;           // af or at is 0: fg, gh and mh are computed, not asked
    std::string fg = "\n", gh = "\n", mh = "\n";
    std::string warnings;          // answers to the angle warnings
    std::string after_angle = " "; // key after the 75 % cut-off slide angle (or its warning answer)
    bool curved = true;
    std::string pn = "\n", rs = "\n";
    std::string straight_pn;       // a straight slide whose pn falls short is asked for pn
    std::string after_solved = " ";   // key after the solved 75 % cut-off angles (or the answer)

    std::string keys() const
    {
        std::string k = slide + ab + cb + cd + lap + pw + aq + dg + af + at;
        k += solved ? solved_lead : fg + gh + mh;
        k += warnings + after_angle;
        k += curved ? pn + rs : straight_pn;
        return k + after_solved;
    }
};

class Dialogue : public DefaultDesign {
protected:
    void SetUp() override
    {
        DefaultDesign::SetUp();
        std::strcpy(x->name, "Tester");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        workdir_ = fresh_workdir(std::string("design-") + info->test_suite_name() + "-" + info->name());
        ASSERT_NE(getcwd(previous_dir_, sizeof previous_dir_), nullptr);
        ASSERT_EQ(chdir(workdir_.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previous_dir_), 0);
        DefaultDesign::TearDown();
    }

    // The sketch, the mid-gear angle, the table and the dialogue, as the start-up order runs them.
    std::vector<Drawn> run(const std::string& keys)
    {
        Headless screen(keys);
        picture();
        mid_gear();
        table();
        data();
        EXPECT_FALSE(screen.keys_left()) << "the dialogue ended before the script";
        texts_ = parse(screen.transcript());
        return texts_;
    }

    // The same in a child process that the dialogue ends; its transcript is kept in a file.
    std::vector<Drawn> texts_of_child() const
    {
        std::vector<std::string> lines;
        std::istringstream in(read_text_file(workdir_ + "/child-transcript.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return parse(lines);
    }
    void run_in_child(const std::string& keys)
    {
        Headless screen(keys);
        set_transcript(std::fopen((workdir_ + "/child-transcript.txt").c_str(), "w"));
        set_console_streams(console_in(), std::fopen((workdir_ + "/child-console.txt").c_str(), "w"));
        picture();
        mid_gear();
        table();
        data();
        std::exit(99);   // the dialogue returned
    }

    std::string data_file() const { return read_text_file(workdir_ + "/zovkdat"); }

    std::string workdir_;
    std::vector<Drawn> texts_;

private:
    char previous_dir_[4096] = {};
};

TEST_F(Dialogue, TableOfTheDefaultDesign)
{
    const auto texts = run("N");
    EXPECT_TRUE(shown(texts, 50, 20, "Tester"));
    EXPECT_TRUE(shown(texts, 50, 35, "ab=   8.000  cb=  43.000  cd=  21.250  dg=   3.750  fg=  21.938"));
    EXPECT_TRUE(shown(texts, 50, 50, "af=   5.500  gh=  16.438  mh=   1.812  mn=   0.000  pn=  40.000"));
    EXPECT_TRUE(shown(texts, 50, 65, "aq=  12.000  at=  12.688  jt=  21.750  lap=   0.500"));
    EXPECT_TRUE(shown(texts, 50, 80, "port width=   0.875  approx mid gear slide angle= 3.1"));
    EXPECT_TRUE(shown(texts, 50, 95, "slide radius=  40.000"));
    EXPECT_TRUE(shown(texts, 50, 120, "Any changes?")) << lines_of(texts);
}

TEST_F(Dialogue, TableOfAStraightSlideAndADesignWithoutMidGearAngle)
{
    x->slide = 1;
    x->pn = 2;   // too short to reach the valve spindle line from m
    w_mid = 7.5;
    mid_gear();
    EXPECT_EQ(w_mid, 7.5);   // the angle that cannot be computed leaves the earlier one
    // Nor can such a rod close the linkage, so even without changes the fields follow, and the
    // script mends the rod there.
    Pass pass;
    pass.curved = false;
    pass.straight_pn = "40\n";
    const auto texts = run("N" + std::string(" ") + pass.keys() + "NN");
    EXPECT_TRUE(shown(texts, 50, 95, "straight slide"));
    EXPECT_TRUE(shown(texts, 50, 80, "port width=   0.875  approx mid gear slide angle= n/a"))
        << lines_of(texts);
}

// A spindle line this high puts mid gear at -0.009 degrees: the table reads 0.0, not -0.0, and the
// angle is kept as it is.
TEST_F(Dialogue, MidGearAngleThatRoundsToZeroIsShownWithoutASign)
{
    x->aq = 14.41;
    const auto texts = run("N");
    EXPECT_TRUE(shown(texts, 50, 80, "port width=   0.875  approx mid gear slide angle= 0.0")) << lines_of(texts);
    EXPECT_NEAR(w_mid, -0.00905, 0.00001);
}

// Only -1 is a curved slide: any other kind, as a hand-edited file may hold, reads as straight.
TEST_F(Dialogue, LastTableLineShowsTheRadiusOnlyForACurvedSlide)
{
    for (const int slide : {-1, 1, 0, 2, -2}) {
        x->slide = static_cast<std::int16_t>(slide);
        const auto texts = run("N");
        EXPECT_EQ(shown(texts, 50, 95, "slide radius=  40.000"), slide == -1) << slide;
        EXPECT_EQ(shown(texts, 50, 95, "straight slide"), slide != -1) << slide;
    }
}

TEST_F(Dialogue, NoChangesLeaveEverythingAsItWas)
{
    const locodata before = *x;
    const auto texts = run("N");
    EXPECT_EQ(std::memcmp(&before, x, sizeof before), 0);
    EXPECT_EQ(lead, 0);
    EXPECT_NEAR(w_mid, 3.103, 0.0005);
    EXPECT_FALSE(shown_anywhere(texts, "do you want to save this new data?"));
    EXPECT_EQ(data_file(), "");
}

TEST_F(Dialogue, PassOfReturnsRecomputesTheLeadAndShowsTheCutOffAngle)
{
    x->mn = 0.25;
    const locodata before = *x;
    const auto texts = run("Y" + Pass{}.keys() + "N" + "N");
    // Every field offered in its order, fg, gh and mh too; the curved slide's pn and radius.
    for (const char* label : {"ab", "cb", "cd", "lap", "port width", "aq", "dg", "af", "at", "fg",
                              "gh", "mh", "pn", "slide radius"})
        EXPECT_TRUE(label_shown(texts, label)) << label;
    EXPECT_TRUE(shown(texts, 0, 0, "slide straight (+1) or curved (-1)      -1"));
    EXPECT_TRUE(shown(texts, 0, 0, "enter zero for computer calculation"));
    EXPECT_NEAR(lead, 0.10646, 0.000005);
    EXPECT_TRUE(shown(texts, 0, 0, "Slide angle for 75% cutoff is       11.9")) << lines_of(texts);
    EXPECT_TRUE(shown(texts, 0, 15, "any key to proceed"));
    // After the last field, the angles the cut-off solve measures (cutoff 75: 14.545 and -9.132).
    EXPECT_TRUE(shown(texts, 0, 0, "solved: 14.5 forward, -9.1 backward")) << lines_of(texts);
    EXPECT_TRUE(shown(texts, 0, 0, "mn=0"));
    EXPECT_EQ(x->mn, 0);
    EXPECT_TRUE(shown(texts, 50, 110, "Any more changes?"));
    EXPECT_TRUE(shown(texts, 50, 110, "do you want to save this new data?"));
    // The erased question is drawn once more in the background colour.
    bool erased = false;
    for (const Drawn& d : texts)
        erased |= d.x == 50 && d.y == area + 110 && d.text == "Any more changes?" && d.colour == LIGHTGRAY;
    EXPECT_TRUE(erased);
    locodata expected = before;
    expected.mn = 0;
    EXPECT_EQ(std::memcmp(&expected, x, sizeof expected), 0);
    EXPECT_EQ(data_file(), "");
}

struct SlideKindCase {
    std::string typed;
    int refusals;
    int slide;
};

TEST_F(Dialogue, SlideKindIsAskedUntilItIsOneOrMinusOne)
{
    const SlideKindCase cases[] = {{"0\n2\n1\n", 2, 1}, {"-1\n", 0, -1}, {"2\n-1\n", 1, -1}};
    for (const SlideKindCase& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        x->mn = 0.25;
        Pass pass;
        pass.slide = c.typed;
        pass.curved = c.slide == -1;
        const auto texts = run("Y" + pass.keys() + "NN");
        int refusals = 0, asked_lower = 0;
        for (const Drawn& d : texts) {
            refusals += d.text == "must be +- 1, try again" && d.y == area;
            asked_lower += d.y == area + 15 && d.text.rfind("slide straight (+1) or curved (-1)", 0) == 0;
        }
        EXPECT_EQ(refusals, c.refusals) << c.typed;
        EXPECT_EQ(asked_lower, c.refusals) << c.typed;
        EXPECT_EQ(x->slide, c.slide) << c.typed;
        // A straight slide offers neither pn nor the radius and keeps mn.
        EXPECT_EQ(label_shown(texts, "pn"), c.slide == -1) << c.typed;
        EXPECT_EQ(shown_anywhere(texts, "mn=0"), c.slide == -1) << c.typed;
        EXPECT_EQ(x->mn, c.slide == -1 ? 0 : 0.25) << c.typed;
        EXPECT_EQ(shown(texts, 50, 95, "straight slide"), c.slide == 1) << c.typed;
    }
}

TEST_F(Dialogue, AnchorLinkEnteredAsZeroIsComputed)
{
    // (With cb - cd equal to ab - af, d would pass through f at crank 180 and the links dg and fg
    // of one length would swing g round to their other meeting there.)
    x->cb = 11;
    x->cd = 4;
    x->dg = 8;
    x->af = 2;   // ab - af = 6
    x->at = 5;   // low enough a slide centre for the lever to reach the slide at both dead centres
    Pass pass;
    pass.fg = "0\n";
    pass.warnings = "Y";   // (ab - af) / dg = 0.75
    const auto texts = run("Y" + pass.keys() + "NN");
    EXPECT_EQ(x->fg, std::sqrt(7.0 * 7.0 + 8.0 * 8.0 - 6.0 * 6.0));
    EXPECT_TRUE(shown(texts, 0, 15, "Swing of dg will exceed 45 degrees, is this OK Y/N"));
}

struct SolvedCase {
    const char* what;
    double lead;          // entering the pass: 0 has the search ask for it
    double gh;            // lever entering the search
    std::string af, at;   // typed
    double af_found, gh_found, at_found, mh_found;
};

TEST_F(Dialogue, AnchorPointEnteredAsZeroIsSearchedFor)
{
    const SolvedCase cases[] = {
        {"af zero", 0, 16.4375, "0\n", "\n", 5.502, 16.433, 12.6875, 1.811},
        {"af zero, no lever yet", 0, 0, "0\n", "\n", 5.502, 16.433, 12.6875, 1.811},
        {"at zero", 0, 16.4375, "\n", "0\n", 5.387, 14.260, 10.514, 1.605},
        {"af zero, lead already set", 0.0625, 16.4375, "0\n", "\n", 5.502, 16.433, 12.6875, 1.680},
    };
    for (const SolvedCase& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        x->gh = c.gh;
        lead = c.lead;
        Pass pass;
        pass.af = c.af;
        pass.at = c.at;
        pass.solved = true;
        pass.solved_lead = c.lead == 0 ? "0.10646\n" : "";
        const auto texts = run("Y" + pass.keys() + "NN");
        EXPECT_EQ(label_shown(texts, "Required lead "), c.lead == 0) << c.what;
        for (const char* label : {"fg", "gh", "mh"})
            EXPECT_FALSE(label_shown(texts, label)) << c.what << " " << label;
        EXPECT_NEAR(x->af, c.af_found, 0.0005) << c.what;
        EXPECT_NEAR(x->gh, c.gh_found, 0.0005) << c.what;
        EXPECT_NEAR(x->at, c.at_found, 0.0005) << c.what;
        EXPECT_NEAR(x->mh, c.mh_found, 0.0005) << c.what;
        // The pass replaces the lead with the one the finished lever gives, which is the lead
        // the search was given: typed at its prompt, or already set.
        EXPECT_NEAR(lead, c.lead == 0 ? 0.10646 : c.lead, 1e-9) << c.what;
        EXPECT_TRUE(mid_gear_known()) << c.what;
    }
}

TEST_F(Dialogue, LapEnteredAsZeroAsksItsRequirements)
{
    Pass pass;
    // RETURN at the port opening keeps 0, which cannot give a lap; a lead above the port opening
    // is refused; the cut-off 75 is kept.
    pass.lap = "0\n" "\n" "0.875\n" "0.9\n" "0.0625\n" "\n";
    const auto texts = run("Y" + pass.keys() + "NN");
    EXPECT_NEAR(x->lap, 0.812, 0.0005);
    EXPECT_TRUE(shown(texts, 0, 0, "Maximum port opening in full gear      0.000"));
    EXPECT_TRUE(shown(texts, 0, 0, "the port opening must be above 0 for the lap to be computed"));
    EXPECT_TRUE(shown(texts, 0, 15, "Maximum port opening in full gear      0.000"));
    EXPECT_TRUE(shown(texts, 0, 0, "Required lead       0.000"));
    EXPECT_TRUE(shown(texts, 0, 0, "the lead must be from 0 up to the port opening"));
    EXPECT_TRUE(shown(texts, 0, 15, "Required lead       0.000")) << lines_of(texts);
    EXPECT_TRUE(shown(texts, 0, 0, "Percentage cut-off in full gear     75.000"));
    for (const Drawn& d : texts) {
        EXPECT_EQ(d.text.find("nan"), std::string::npos) << d.text;
        EXPECT_EQ(d.text.find("inf"), std::string::npos) << d.text;
    }
}

struct RequirementCase {
    const char* what;
    Pass pass;
    const char* message;
    std::function<bool(const locodata&)> kept;
    std::string then = "";   // keys after the pass, before the answers to more changes and saving
};

Pass with(std::function<void(Pass&)> change)
{
    Pass p;
    change(p);
    return p;
}

// The key scripts "Y" + c.pass.keys() + "NN" of the two table loops below draw GCC 12's false
// -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
TEST_F(Dialogue, ValuesThatCannotBeUsedAreAskedAgain)
{
    const RequirementCase cases[] = {
        {"ab 0", with([](Pass& p) { p.ab = "0\n\n"; }), "ab must not be 0",
         [](const locodata& d) { return d.ab == 8; }},
        {"cd 0", with([](Pass& p) { p.cd = "0\n\n"; }), "cd must not be 0",
         [](const locodata& d) { return d.cd == 21.25; }},
        {"dg 0", with([](Pass& p) { p.dg = "0\n\n"; }), "dg must not be 0",
         [](const locodata& d) { return d.dg == 3.75; }},
        {"af beyond dg", with([](Pass& p) { p.af = "2\n\n"; }), "ab - af must not exceed dg",
         [](const locodata& d) { return d.af == 5.5; }},
        {"gh shorter than af", with([](Pass& p) { p.gh = "5\n\n"; }), "gh must be at least af",
         [](const locodata& d) { return d.gh == 16.4375; }},
        {"mh cancels gh", with([](Pass& p) { p.mh = "-16.4375\n\n"; }), "mh + gh must not be 0",
         [](const locodata& d) { return d.mh == 1.8125; }},
        {"pn too short", with([](Pass& p) { p.pn = "2\n\n"; }),
         "pn is too short to reach the valve spindle line from m",
         [](const locodata& d) { return d.pn == 40; }},
        // A rod that short cannot close the linkage either: refused after the pass, it is mended in a
        // second one.
        {"slide radius with pn too short for the throw",
         with([](Pass& p) { p.pn = "3.5\n"; p.rs = "0\n\n"; }),
         "pn must be longer than ab * cd / cb for the slide radius to be computed",
         [](const locodata& d) { return d.rs == 40 && d.pn == 40; },
         " " + with([](Pass& p) { p.pn = "40\n"; }).keys()},
    };
    for (const RequirementCase& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        const auto texts = run("Y" + c.pass.keys() + c.then + "NN");
        EXPECT_TRUE(shown(texts, 0, 0, c.message)) << c.what << "\n" << lines_of(texts);
        EXPECT_TRUE(c.kept(*x)) << c.what;
        EXPECT_TRUE(mid_gear_known()) << c.what;
    }
}

// A zero already in the design is computed again by a pass of RETURNs, as one typed would be.
TEST_F(Dialogue, ZeroAlreadyStoredIsComputedOnReturn)
{
    const struct {
        const char* what;
        double locodata::*field;
        Pass pass;
        double found;
    } cases[] = {
        {"lap", &locodata::lap, with([](Pass& p) { p.lap = "\n" "0.875\n" "0.0625\n" "\n"; }), 0.812},
        {"af", &locodata::af, with([](Pass& p) { p.solved = true; p.solved_lead = "0.10646\n"; }), 5.502},
        {"at", &locodata::at, with([](Pass& p) { p.solved = true; p.solved_lead = "0.10646\n"; }), 10.514},
        // sqrt(jt^2 + dg^2 - (ab - af)^2)
        {"fg", &locodata::fg, Pass{}, 21.929},
        {"slide radius", &locodata::rs, Pass{}, 44.390},
    };
    for (const auto& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        lead = 0;
        x->*c.field = 0;
        const auto texts = run("Y" + c.pass.keys() + "NN");
        EXPECT_NEAR(x->*c.field, c.found, 0.0005) << c.what << "\n" << lines_of(texts);
    }
}

GCC12_FALSE_RESTRICT_END

TEST_F(Dialogue, SlideRadiusEnteredAsZeroIsComputed)
{
    Pass pass;
    pass.rs = "0\n";
    run("Y" + pass.keys() + "NN");
    EXPECT_NEAR(x->rs, 44.390, 0.0005);
}

TEST_F(Dialogue, StraightSlideWhoseValveRodFallsShortIsAskedForIt)
{
    x->slide = 1;
    x->pn = 2;
    Pass pass;
    pass.curved = false;
    pass.straight_pn = "\n" "40\n";   // RETURN keeps the short rod, which is refused again
    const auto texts = run("Y" + pass.keys() + "NN");
    EXPECT_EQ(x->pn, 40);
    EXPECT_TRUE(shown(texts, 0, 0, "pn is too short to reach the valve spindle line from m"));
    EXPECT_TRUE(mid_gear_known());
    EXPECT_NEAR(w_mid, 3.103, 0.0005);
}

// A linkage that cannot close through a turn of the crank is refused after the pass with the solver's
// reason and a key, and the fields are walked again with the refused values as their defaults, until
// it closes; a design loaded that way is refused too, even when nothing is to change.
TEST_F(Dialogue, LinkageThatCannotCloseIsRefusedAndWalkedAgainUntilItCloses)
{
    const struct {
        const char* what;
        double loaded_cb;
        std::string keys;
        const char* reason;
        const char* offered_again;   // the edit line of the refused value in the second pass
        double locodata::*field;
        double mended;
    } cases[] = {
        // A rod of 5 on a crank of 8 brings d so near f at dead centre that the anchor link reaches
        // past dg's circle all round, before the quarter turn where the rod is too short.
        {"a rod cb shorter than the crank", 43, "Y" + with([](Pass& p) { p.cb = "5\n"; }).keys(),
         "link fg too long", "cb      5.000", &locodata::cb, 43},
        {"a link fg too short", 43, "Y" + with([](Pass& p) { p.fg = "5\n"; }).keys(), "link  fg too short",
         "fg      5.000", &locodata::fg, 21.9375},
        {"a link fg too long", 43, "Y" + with([](Pass& p) { p.fg = "30\n"; }).keys(), "link fg too long",
         "fg     30.000", &locodata::fg, 21.9375},
        {"loaded so, answered N", 5, "N", "link fg too long", "cb      5.000", &locodata::cb, 43},
    };
    for (const auto& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        x->cb = c.loaded_cb;
        const std::string mend = c.field == &locodata::cb ? "43\n" : "21.9375\n";
        Pass second;
        (c.field == &locodata::cb ? second.cb : second.fg) = mend;
        const auto texts = run(c.keys + " " + second.keys() + "NN");
        EXPECT_EQ(x->*c.field, c.mended) << c.what;
        std::size_t refusal = texts.size(), asked_again = texts.size(), more_changes = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Drawn& d = texts[i];
            if (d.text == c.reason && d.x == 0 && d.y == area) {
                EXPECT_EQ(refusal, texts.size()) << c.what << ": refused once";
                refusal = i;
            }
            if (i > refusal && d.text == c.offered_again && asked_again == texts.size()) asked_again = i;
            more_changes += d.text == "Any more changes?" && d.colour == BLUE;
        }
        ASSERT_LT(refusal + 1, texts.size()) << c.what << "\n" << lines_of(texts);
        EXPECT_TRUE(texts[refusal + 1].text == "Any key to continue" && texts[refusal + 1].y == area + 15)
            << c.what;
        EXPECT_LT(asked_again, texts.size()) << c.what << "\n" << lines_of(texts);
        EXPECT_EQ(more_changes, 1) << c.what;   // asked only once the linkage closes
    }
}

struct SwingCase {
    const char* dg;
    const char* af;
    bool warned;
};

TEST_F(Dialogue, SwingOfDgIsWarnedAboveTheRatio07071)
{
    const SwingCase cases[] = {{"4\n", "5.1718\n", false}, {"4\n", "5.17156\n", true}};
    for (const SwingCase& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        Pass pass;
        pass.dg = c.dg;
        pass.af = c.af;
        pass.warnings = c.warned ? "Y" : "";
        const auto texts = run("Y" + pass.keys() + "NN");
        EXPECT_EQ(shown(texts, 0, 15, "Swing of dg will exceed 45 degrees, is this OK Y/N"), c.warned)
            << c.af;
    }
}

TEST(DesignLimits, RatiosAndAnglesAtTheirLimitsPass)
{
    locodata d{};
    locodata* saved = x;
    x = &d;
    d.ab = 0.7071;
    d.af = 0;
    d.dg = 1;
    EXPECT_FALSE(dg_swing_too_large(*x));
    d.ab = std::nextafter(0.7071, 1.0);
    EXPECT_TRUE(dg_swing_too_large(*x));
    x = saved;
    EXPECT_FALSE(slide_angle_too_large(20.0));
    EXPECT_TRUE(slide_angle_too_large(std::nextafter(20.0, 21.0)));
}

// A check whose value cannot be computed (0 / 0, or dimensions whose products overflow) never
// passes, and the table shows "---" where a value is not finite.
TEST(DesignLimits, AValueThatIsNotFiniteFailsItsCheckAndIsShownAsDashes)
{
    locodata d = default_design();
    d.ab = d.af = 5.5;
    d.dg = 0;   // (ab - af) / dg = 0 / 0
    EXPECT_TRUE(dg_swing_too_large(d));
    EXPECT_TRUE(slide_angle_too_large(std::nan("")));
    EXPECT_TRUE(slide_angle_too_large(HUGE_VAL));
    d = default_design();
    d.gh = 1e308;   // gh + mh overflows nothing, but cb * out_phase * gh does: inf / inf
    const std::vector<AngleCheck> checks = angle_checks(d, lever_lead(d));
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_TRUE(checks[0].passes && checks[1].passes);
    EXPECT_FALSE(checks[2].passes);
    EXPECT_STREQ(checks[2].warning, "cannot be computed");

    d = default_design();
    d.cb = -1e308;
    d.cd = 1e308;   // jt = cb - cd is -inf
    EXPECT_EQ(table_lines(Design::as_held(d, false, 0, 0))[3], "aq=  12.000  at=  12.688  jt=     ---  lap=   0.500");
    EXPECT_EQ(table_lines(Design::as_held(d, true, std::nan(""), 0))[4],
              "port width=   0.875  approx mid gear slide angle= ---");
}

// The estimate of exactly 20 degrees passes; the cut-off solve then measures 22.0 forward, which
// the estimate did not warn of, so the 20-degree question comes under the solved angles.
TEST_F(Dialogue, SlideAngleOfExactly20IsAcceptedAndTheSolvedAngleAskedAbout)
{
    x->cd = 12.336609981808213;   // gives 20 exactly with the default lever
    lead = x->af * x->mh / x->gh - x->lap;
    ASSERT_EQ(cutoff_slide_angle(*x, lead), 20.0);
    Pass pass;
    pass.fg = "0\n";   // computed for the shorter cd, so that the linkage closes at the dead centres
    pass.after_solved = "Y";
    const auto texts = run("Y" + pass.keys() + "NN");
    ASSERT_GE(texts.size(), 4u);
    std::size_t estimate = texts.size();
    for (std::size_t i = 0; i + 3 < texts.size(); ++i)
        if (texts[i].text == "Slide angle for 75% cutoff is       20.0") estimate = i;
    ASSERT_LT(estimate, texts.size()) << lines_of(texts);
    EXPECT_EQ(texts[estimate + 1].text, "any key to proceed");
    std::size_t solved = texts.size();
    for (std::size_t i = estimate; i < texts.size(); ++i)
        if (texts[i].text == "solved: 22.0 forward, -17.8 backward") solved = i;
    ASSERT_LT(solved + 2, texts.size()) << lines_of(texts);
    EXPECT_TRUE(texts[solved + 1].text == "This exceeds the recommended maximum of 20 degrees" &&
                texts[solved + 1].y == area + 15);
    EXPECT_TRUE(texts[solved + 2].text == "Is this OK? Y/N" && texts[solved + 2].y == area + 30);
    EXPECT_TRUE(shown(texts, 50, 110, "Any more changes?"));
}

TEST_F(Dialogue, WarningsAnsweredYesGoOn)
{
    Pass pass;
    pass.cd = "12.3\n";   // with the shorter lever 21.86 degrees for 75 % cut-off
    pass.fg = "0\n";      // computed for that cd, so that the linkage closes at the dead centres
    pass.gh = "12\n";     // af / gh above sin 25 degrees
    pass.warnings = "Y";
    pass.after_angle = "Y";
    const auto texts = run("Y" + pass.keys() + "NN");
    EXPECT_TRUE(shown(texts, 0, 0, "swing of vibrating lever will exceed 25 degrees"));
    EXPECT_TRUE(shown(texts, 0, 15, "do you wish to continue y/n?"));
    EXPECT_TRUE(shown(texts, 0, 0, "Slide angle for 75% cutoff is       21.9")) << lines_of(texts);
    EXPECT_TRUE(shown(texts, 0, 15, "This exceeds the recommended maximum of 20 degrees"));
    EXPECT_TRUE(shown(texts, 0, 30, "Is this OK? Y/N"));
    // The solved angles follow with a key of their own; the warned estimate asks no second time.
    std::size_t solved = texts.size(), any_key = texts.size(), questions = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text.rfind("solved: ", 0) == 0) solved = i;
        if (texts[i].text == "any key to proceed") any_key = i;
        questions += texts[i].text == "Is this OK? Y/N";
    }
    EXPECT_EQ(any_key, solved + 1) << lines_of(texts);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(x->cd, 12.3);
    EXPECT_EQ(x->gh, 12);
}

struct RefusedCase {
    const char* what;
    Pass pass;   // the keys up to the N that refuses the warning
    std::vector<std::pair<int, std::string>> messages;   // row and text
    const char* offered_again;   // the edit line of the refused value in the next pass
    Pass mended;                 // the next pass, with the value put right
};

// N to an angle warning gives its advice and the offer to change the values: Q ends the program
// with status 0, any other key walks the fields again with the typed values as their defaults.
TEST_F(Dialogue, RefusedWarningOffersToChangeTheValuesOrToQuit)
{
    const RefusedCase cases[] = {
        {"dg", with([](Pass& p) { p.af = "5\n"; p.warnings = "N"; p.after_angle = p.pn = p.rs = p.after_solved = ""; }),
         {{15, "Swing of dg will exceed 45 degrees, is this OK Y/N"},
          {30, "try again with longer dg"},
          {45, "any key to change the values, Q to quit"}},
         "af      5.000", with([](Pass& p) { p.af = "5.5\n"; })},
        {"lever",
         with([](Pass& p) { p.gh = "12\n"; p.warnings = "N"; p.after_angle = p.pn = p.rs = p.after_solved = ""; }),
         {{0, "swing of vibrating lever will exceed 25 degrees"},
          {15, "do you wish to continue y/n?"},
          {30, "any key to change the values, Q to quit"}},
         "gh     12.000", with([](Pass& p) { p.gh = "16.4375\n"; })},
        {"20 degrees", with([](Pass& p) { p.cd = "12.3\n"; p.after_angle = "N"; p.pn = p.rs = p.after_solved = ""; }),
         {{15, "This exceeds the recommended maximum of 20 degrees"},
          {30, "Is this OK? Y/N"},
          {45, "Try again with longer cd"},
          {60, "any key to change the values, Q to quit"}},
         "cd     12.300", with([](Pass& p) { p.cd = "21.25\n"; })},
        // An estimate just below 20 passes; the solved 22.0 forward is warned about under it.
        {"solved 20 degrees",
         with([](Pass& p) { p.cd = "12.33661\n"; p.fg = "0\n"; p.after_solved = "N"; }),
         {{0, "solved: 22.0 forward, -17.8 backward"},
          {15, "This exceeds the recommended maximum of 20 degrees"},
          {30, "Is this OK? Y/N"},
          {45, "Try again with longer cd"},
          {60, "any key to change the values, Q to quit"}},
         "cd     12.337", with([](Pass& p) { p.cd = "21.25\n"; p.fg = "21.9375\n"; })},
    };
    for (const RefusedCase& c : cases) {
        defaults();
        std::strcpy(x->name, "Tester");
        const std::string keys = "Y" + c.pass.keys();
        for (const char* quit : {"Q", "q"}) {
            EXPECT_EXIT(run_in_child(keys + quit), ::testing::ExitedWithCode(0), "") << c.what;
            const auto texts = texts_of_child();
            for (const auto& [row, text] : c.messages)
                EXPECT_TRUE(shown(texts, 0, row, text)) << c.what << ": " << text << "\n" << lines_of(texts);
            EXPECT_FALSE(shown_anywhere(texts, "try again with shorter dg")) << c.what;
            EXPECT_EQ(data_file(), "") << c.what;
        }
        // Without its last key the script runs dry while the program waits for it.
        EXPECT_EXIT(run_in_child(keys), ::testing::ExitedWithCode(3), "input ended while waiting for a key") << c.what;

        // Any other key, an extended one too: the next pass offers the refused value, and once it
        // is mended the dialogue goes on to its end.
        for (const std::string& again : {std::string(" "), std::string("\0H", 2)}) {
            defaults();
            std::strcpy(x->name, "Tester");
            const auto texts = run(keys + again + c.mended.keys() + "NN");
            EXPECT_TRUE(shown_anywhere(texts, c.offered_again)) << c.what << "\n" << lines_of(texts);
            EXPECT_TRUE(shown(texts, 50, 110, "Any more changes?")) << c.what;
            locodata expected = default_design();
            std::strcpy(expected.name, "Tester");
            EXPECT_EQ(std::memcmp(&expected, x, sizeof expected), 0) << c.what;
        }
    }
}

TEST_F(Dialogue, SavingAppendsTheDesignUnderItsTitleOrANewOne)
{
    // RETURN alone at the title keeps it; saving twice gives two records of that title.
    run("Y" + Pass{}.keys() + "N" + "Y" + "\n");
    EXPECT_TRUE(shown(texts_, 50, 110, "enter new title"));
    EXPECT_TRUE(shown(texts_, 50, 110, "do you want to save this new data?"));
    run("Y" + Pass{}.keys() + "N" + "Y" + "\n");
    Pass pass;
    pass.pw = "1\n";
    run("Y" + pass.keys() + "N" + "Y" + "NewLoco\n");
    EXPECT_STREQ(x->name, "NewLoco");

    const std::string dimensions =
        "43.000000\n21.937500\n5.500000\n0.500000\n%s\n12.000000\n40.000000\n12.687500\n3.750000\n"
        "16.437500\n1.812500\n0.000000\n40.000000\n21.250000\n";
    auto record = [&](const char* title, const char* pw) {
        char text[512];
        std::snprintf(text, sizeof text, ("%s\n-1\n8.000000\n" + dimensions).c_str(), title, pw);
        return std::string(text);
    };
    EXPECT_EQ(data_file(), record("Tester", "0.875000") + record("Tester", "0.875000") +
                               record("NewLoco", "1.000000"));
}

struct FatalCase {
    const char* what;
    double at, dg;
    const char* message;
};

TEST_F(Dialogue, SearchThatLeavesTheWorkingRangeEndsWithStatus1)
{
    const FatalCase cases[] = {
        {"die block off the slide centre line", -6, 12, "the lever gh="},
        {"no anchor link", -6, 2, "no anchor link fg can reach g"},
    };
    for (const FatalCase& c : cases) {
        defaults();
        x->at = c.at;
        x->dg = c.dg;
        lead = 0.0625;
        Pass pass;
        pass.af = "0\n";
        EXPECT_EXIT(run_in_child("Y" + pass.slide + pass.ab + pass.cb + pass.cd + pass.lap + pass.pw +
                                 pass.aq + pass.dg + pass.af + pass.at + " "),
                    ::testing::ExitedWithCode(1), "")
            << c.what;
        const std::string console = read_text_file(workdir_ + "/child-console.txt");
        EXPECT_NE(console.find("No anchor point found: with af="), std::string::npos) << console;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_NE(console.find("any key to quit"), std::string::npos) << console;
        EXPECT_EQ(console.find("nan"), std::string::npos) << console;
    }
}

// A user without a data file enters a design with zeros for lap, af, at and the slide radius, saves
// it, draws oval diagrams for three slide angles and quits; started again, the program has the design.
namespace full_session {

// Keys after the preface: the default design is announced, then the dialogue and the main loop.
const std::string first_run =
    std::string(" ")                        // any key after "default values will be used"
    + "Y"                                   // Any changes?
    + "\n\n\n\n"                           // slide kind, ab, cb, cd
    + "0\n" + "0.875\n" + "0.0625\n" + "\n"  // lap from port opening, lead and 75 % cut-off
    + "\n\n\n"                              // port width, aq, dg
    + "0\n" + "0\n"                         // af and at computed (the lead is already set)
    + " "                                   // any key after the 75 % cut-off slide angle
    + "\n" + "0\n"                          // pn kept, slide radius computed
    + " "                                   // any key after the solved 75 % cut-off slide angles
    + "N" + "Y" + "MyLoco\n"                 // no more changes, save under a new title
    + "O" + "25\n" + "15\n" + "10\n" + "99\n" // three ovals
    + " ";                                  // any key to quit
// The file holds one design, which is loaded at once.
const std::string second_run = std::string("N") + "O" + "99\n" + " ";

void check_saved_design(const std::string& file)
{
    char name[20] = {};
    int slide = 0;
    double v[15] = {};
    ASSERT_EQ(std::sscanf(file.c_str(),
                          "%19s %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", name,
                          &slide, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                          &v[10], &v[11], &v[12], &v[13], &v[14]),
              17)
        << file;
    EXPECT_STREQ(name, "MyLoco");
    EXPECT_EQ(slide, -1);
    // Worked out apart from the program, from the lap, anchor-link and slide-radius formulas.
    EXPECT_NEAR(v[2], 21.912, 0.0005);  // fg
    EXPECT_NEAR(v[3], 5.353, 0.0005);   // af
    EXPECT_NEAR(v[4], 0.812, 0.0005);   // lap
    EXPECT_NEAR(v[8], 9.942, 0.0005);   // at
    EXPECT_NEAR(v[10], 13.688, 0.0005); // gh
    EXPECT_NEAR(v[11], 2.236, 0.0005);  // mh
    EXPECT_NEAR(v[13], 46.505, 0.0005); // rs
}

}  // namespace full_session

// The same session in this process, through the steps the start-up order runs after the preface.
TEST_F(Dialogue, FullSessionOfANewDesignInProcess)
{
    std::vector<std::vector<Drawn>> runs;
    for (const std::string& keys : {full_session::first_run, full_session::second_run}) {
        Headless screen(keys);
        input("zovkdat");
        picture();
        mid_gear();
        table();
        data();
        cleardevice();
        graphdefaults();
        core();
        EXPECT_FALSE(screen.keys_left());
        runs.push_back(parse(screen.transcript()));
    }
    full_session::check_saved_design(data_file());
    // The three slide angles typed on their rows of the full screen, then the end.
    const std::vector<Drawn>& first = runs[0];
    for (const auto& [row, angle] : {std::pair{335, "25"}, std::pair{350, "15"}, std::pair{365, "10"}}) {
        bool typed = false;
        for (const Drawn& d : first)
            typed |= d.x == 50 && d.y == row && d.text == angle && d.colour == BLUE;
        EXPECT_TRUE(typed) << angle << "\n" << lines_of(first);
    }
    EXPECT_TRUE(shown_anywhere(first, "any key to quit"));
    EXPECT_TRUE(shown(runs[1], 50, 20, "MyLoco")) << lines_of(runs[1]);
}

// The whole program, twice, in one work directory.
TEST(FullSession, NewDesignIsSavedAndFoundAgain)
{
    const std::string dir = fresh_workdir("design-full-session");
    const ProgramRun first = run_program(" " + full_session::first_run, dir);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("cannot open file zovkdat"), std::string::npos) << first.out;
    full_session::check_saved_design(read_text_file(dir + "/zovkdat"));

    const ProgramRun second = run_program(" " + full_session::second_run, dir);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(shown(parse(second.transcript), 50, 20, "MyLoco"));
    full_session::check_saved_design(read_text_file(dir + "/zovkdat"));
}

}  // namespace
