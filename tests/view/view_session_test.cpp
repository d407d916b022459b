// The live view as its user drives it, in the program and in memory: the scripted session of a
// designer (notch, pause, step, change cd, ghost, save) whose figures are those of `events` for the
// same design and slide angle and whose save keeps the data file's records byte for byte; a change
// that makes the gear fail, kept out; the values `0` computes; the questions of the prompt line;
// and scripts that are not scripts.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/anchor_solution.h"
#include "analysis/quantities.h"
#include "locodata/records.h"
#include "support/program.h"
#include "view/view_script.h"
#include "view/view_state.h"

namespace {

// The reference copy of the example designs. view() copies its bytes into each session's own
// directory, so a session that saves changes the copy, and the tests can still compare the result
// with this file.
const std::string examples = ZOVK_EXAMPLE_DESIGNS;

// Takes the display variables out of the environment before the tests run, so a session that
// passes here cannot have leaned on a display that happens to be open on the developer's machine.
class NoDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};
// The variable exists for its initialiser: it registers the environment during static
// initialisation, before main can start the tests. GoogleTest takes ownership of the object, so
// nothing here may delete it.
const auto* const no_display = testing::AddGlobalTestEnvironment(new NoDisplay);

// The transcript's entries, each the lines after one "step" line, by the step's line.
struct Entry {
    // The step's text without the leading "step ", for example "key PageUp".
    std::string step;
    std::vector<std::string> lines;
    // Gives the rest of the first line that starts with `head`. With head "message", both "message
    // saved" and "message! saved" give "saved", so a caller that cares about the mark has to look
    // at the line itself. The space in the comparison keeps a longer word with the same beginning
    // from matching.
    std::string field(const std::string& head) const
    {
        for (const std::string& line : lines)
            // "message! TEXT" marks a refusal or a failure.
            if (line.rfind(head + " ", 0) == 0)
                return line.substr(head.size() + 1);
            else if (line.rfind(head + "! ", 0) == 0)
                return line.substr(head.size() + 2);
        // A missing line gives a readable text instead of an empty one, so a failed comparison
        // names the line that was not there.
        return "(no " + head + ")";
    }
};
// Splits a transcript at its "step " lines. Lines before the first step belong to no entry and are
// dropped, which is also what keeps back() from being called on an empty vector.
std::vector<Entry> entries(const std::string& transcript)
{
    std::vector<Entry> all;
    for (const std::string& line : lines_of(transcript)) {
        if (line.rfind("step ", 0) == 0)
            all.push_back({line.substr(5), {}});
        else if (!all.empty())
            all.back().lines.push_back(line);
    }
    return all;
}

// One finished run of the program: its status and output, its transcript cut into entries, and the
// directory it worked in, where the tests find the saved designs and screenshots.
struct ViewRun {
    ProgramRun run;
    std::vector<Entry> entries;
    std::string dir;
};
// Runs `view --headless` with `script` in a fresh directory and reads back the transcript. File
// names in `args` and in the script are relative to that directory. With `copy_examples` false the
// directory gets no zovkdat.
ViewRun view(const std::string& name, const std::vector<std::string>& args, const std::string& script,
             bool copy_examples = true)
{
    ViewRun out;
    out.dir = fresh_workdir(name);
    if (copy_examples) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the program opens the file. Binary mode keeps the bytes as they are, which the
        // byte for byte comparisons need.
        std::ofstream(out.dir + "/zovkdat", std::ios::binary) << read_text_file(examples);
    }
    std::vector<std::string> all = {"view", "--headless", "--transcript", "transcript.txt"};
    all.insert(all.end(), args.begin(), args.end());
    out.run = run_command(all, script, out.dir);
    // A script refused at the start must leave no entries here; the test of refused scripts checks
    // for that.
    out.entries = entries(read_text_file(out.dir + "/transcript.txt"));
    return out;
}

// The single row of `events ... --format csv` for `args`.
std::string events_row(const std::vector<std::string>& args, const std::string& dir)
{
    // The caller's arguments go between the command and the format, so they must be complete
    // option pairs.
    std::vector<std::string> all = {"events"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--format", "csv"});
    const ProgramRun run = run_command(all, "", dir);
    const std::vector<std::string> lines = lines_of(run.out);
    // Two lines are the header and one row. With more or fewer, the program's output and errors
    // come back as the text, and the caller's comparison fails showing them.
    return lines.size() == 2 ? lines[1] : "(events gave " + run.out + run.err + ")";
}

TEST(ViewSession, ScriptedSessionShowsTheFiguresOfEventsAndSavesOneRecordMore)
{
    // Fifty notches of half a degree make 25 degrees. Home puts the crank at 0 first, so the 90
    // single steps end at 90 wherever the pause caught it.
    const ViewRun r = view("session", {"--design", "1", "--screenshot", "screen.png"},
                           "# notch to 25 degrees, pause, step to crank 90\n"
                           "key Right 50\n"
                           "key Space\n"
                           "key Home\n"
                           "key . 90\n"
                           "key PageUp\n"
                           "key g\n"
                           "key s\n"
                           "text Tuned2\n"
                           "key Return\n");
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // Entry 0 is the start, before any key, so the five steps up to PageUp are entries 1 to 5. The
    // assertion stops the test before an index past the end; the comment line in the script makes
    // no entry.
    ASSERT_GE(r.entries.size(), 9u);
    const Entry& changed = r.entries[5];  // after the PageUp
    ASSERT_EQ(changed.step, "key PageUp");
    EXPECT_NE(changed.field("view").find("slide_angle=25.00 crank_step=90 paused=yes"), std::string::npos)
        << changed.field("view");
    // cd of record 1 times 1.01, every digit kept, and the row `events` gives for it at 25 degrees.
    const std::string cd = changed.field("changes");
    // The text is handed to `events --set` as it stands, so it has to be a single cd=VALUE. Any
    // other form stops the test here.
    ASSERT_EQ(cd.rfind("cd=", 0), 0u) << cd;
    const std::string row = events_row({"--design", "1", "--set", cd, "--angles", "25"}, r.dir);
    // Starts at the change and runs to the end: the ghost, the title prompt and the save must
    // leave the figures as they were.
    for (std::size_t k = 5; k < r.entries.size(); ++k)
        EXPECT_EQ(r.entries[k].field("events"), row) << r.entries[k].step;
    EXPECT_NE(r.entries.back().field("view").find("ghost=yes unsaved=no"), std::string::npos);
    // A prefix comparison, since the design number that follows depends on how many records the
    // examples hold.
    EXPECT_EQ(r.entries.back().field("message").rfind("saved as Tuned2 in zovkdat, design ", 0), 0u)
        << r.entries.back().field("message");
    // The balance sentences follow once the keys are quiet: the end of the script.
    EXPECT_EQ(r.entries.back().step, "end");

    // The old records byte for byte, and one more: the changed design under its new title.
    const std::string before = read_text_file(examples), after = read_text_file(r.dir + "/zovkdat");
    ASSERT_GT(after.size(), before.size());
    // The new record has to be appended. A file written anew with equal values but other spacing
    // would fail here, though the scan below would accept it.
    EXPECT_EQ(after.substr(0, before.size()), before);
    const RecordScan old_scan = scan_records(before, 1000), new_scan = scan_records(after, 1000);
    ASSERT_EQ(new_scan.records.size(), old_scan.records.size() + 1);
    const locodata& saved = new_scan.records.back();
    EXPECT_STREQ(saved.name, "Tuned2");
    EXPECT_NEAR(saved.cd, old_scan.records.front().cd * 1.01, 1e-6);

    // The screenshot is the window's size.
    const std::string png = read_text_file(r.dir + "/screen.png");
    ASSERT_GT(png.size(), 24u);
    // Reads four bytes, highest first, as PNG stores its numbers. The casts matter because char
    // may be signed, and a byte of 0x80 or more would then spread its sign over the upper bits. A
    // width of 1280 is the bytes 0, 0, 5, 0, and 5 << 8 gives 1280.
    auto be32 = [&](std::size_t at) {
        return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 |
            (unsigned char)png[at + 3];
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The eight signature bytes and the header chunk's length and type take bytes 0 to 15, so the
    // width is at 16 and the height at 20. Both end within the 24 bytes asserted above.
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 800u);
}

// The RGB of a PNG's pixels, none when it cannot be read.
std::vector<std::uint32_t> png_pixels(const std::string& path, int& width, int& height)
{
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // On a file that cannot be read cairo returns a surface in an error state, not a null pointer.
    // Width and height then keep the caller's values, and the surface is still destroyed below.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        // Rows are `stride` bytes apart, which may be more than 4 * width, so each row's start is
        // worked from the stride.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                // Drops the top byte, which is alpha or unused depending on the surface's format,
                // so it cannot count as a difference: 0xff336699 becomes 0x336699.
                pixels.push_back(pixel & 0xffffff);
            }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

TEST(ViewSession, TheScriptedSessionsPictureIsTheGoldenOfItsFrame)
{
    // The keys of the scripted session on the built-in design, ghost before the change: the frame
    // the drawing's golden holds (both ovals, the ghost's in grey), with the balance of the end.
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const ViewRun r = view("golden", {"--design", "default", "--size", size, "--screenshot", "screen.png"},
                               "key Right 50\nkey Space\nkey Home\nkey . 90\nkey g\nkey PageUp\n");
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        int gw = 0, gh = 0, sw = 0, sh = 0;
        const std::vector<std::uint32_t> golden =
            png_pixels(std::string(ZOVK_GOLDEN_DIR) + "/view_cd+1_ghost_" + size + ".png", gw, gh);
        const std::vector<std::uint32_t> shown = png_pixels(r.dir + "/screen.png", sw, sh);
        // The picture must have the size asked for before its pixels are compared. An unreadable
        // screenshot leaves sw and sh at 0 and fails here.
        ASSERT_EQ(sw, w);
        ASSERT_EQ(sh, h);
        // A golden that cannot be read gives no pixels and stops here. Without this the loop below
        // would index past the end of the shorter vector, or pass after comparing nothing.
        ASSERT_EQ(golden.size(), shown.size());
        std::size_t differing = 0;
        for (std::size_t k = 0; k < golden.size(); ++k)
            differing += golden[k] != shown[k];
        EXPECT_EQ(differing, 0u) << size << ": see " << r.dir << "/screen.png";
    }
}

// An anchor link 1 % longer than 23 reaches past dg's circle all round at the back dead centre:
// a gear that cannot be assembled is refused as any failing change is.
TEST(ViewSession, AChangeToAGearThatCannotBeAssembledIsKeptOut)
{
    const ViewRun r = view("cannot-assemble", {"--design", "default", "--set", "fg=23"}, "key Up 12\nkey PageUp\n");
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    ASSERT_EQ(r.entries.size(), 4u);  // the start, two keys, the end with the balance
    const Entry& refused = r.entries[2];
    EXPECT_EQ(refused.field("message"),
              "kept the last good design: link fg too long at crank 180 of the dead-centre pair");
    EXPECT_EQ(refused.field("changes"), "none");   // the design as loaded, --set and all
    EXPECT_EQ(refused.field("events"), events_row({"--design", "default", "--set", "fg=23", "--angles", "0"}, r.dir));
}

TEST(ViewSession, AChangeThatMakesTheGearFailIsKeptOutAndTheNextKeyWorksOnTheLastGoodDesign)
{
    // fg = 20.6 works at slide angle 0; 1 % less, 20.394, is too short for the links from d and f.
    const ViewRun r =
        view("failure", {"--design", "default", "--set", "fg=20.6"}, "key Up 12\nkey PageDown\nkey PageUp\n");
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    ASSERT_EQ(r.entries.size(), 5u);  // the start, three keys, the end with the balance
    EXPECT_NE(r.entries[1].field("view").find("selected=fg"), std::string::npos);
    const Entry& refused = r.entries[2];
    EXPECT_EQ(refused.lines.at(4).rfind("message! ", 0), 0u);
    EXPECT_EQ(refused.field("message"),
              "kept the last good design: link fg too short at crank 0 of the "
              "dead-centre pair");
    EXPECT_EQ(refused.field("changes"), "none");
    EXPECT_EQ(refused.field("events"), events_row({"--design", "default", "--set", "fg=20.6", "--angles", "0"}, r.dir));
    const Entry& next = r.entries[3];
    EXPECT_EQ(next.field("changes"), "fg=20.806000000000001");
    EXPECT_EQ(next.field("message"), "fg 20.806000 (was 20.600000)");
    EXPECT_EQ(next.field("events"),
              events_row({"--design", "default", "--set", "fg=20.806000000000001", "--angles", "0"}, r.dir));
}

TEST(ViewSession, ScriptsThatAreNotScriptsAreRefusedBeforeAnythingIsDone)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"key Right\nkey Sideways\n", "zovkcal: view script line 2: no key is named 'Sideways'\n"},
        {"key s\ntext Tuned2\nkey Return\nfly 3\n",
         "zovkcal: view script line 4: 'fly' is not a step (key, text, press, release, move, drag, wheel, size, "
         "close, frames, screenshot)\n"},
        {"wheel 0 at 10 10\n",
         "zovkcal: view script line 1: needs wheel N at X Y, N a whole number from -100 to 100 "
         "but 0\n"},
        {"size 0 600\n", "zovkcal: view script line 1: needs size W H, each from 1 to 8192\n"},
        {"key Left 0\n", "zovkcal: view script line 1: a count is a whole number from 1 to 100000\n"},
        {"key Right\n\n# the designs file is not a picture\nscreenshot zovkdat\n",
         "zovkcal: view script line 4: zovkdat is the designs file zovkdat; name another file\n"},
    };
    for (const Case& c : cases) {
        const ViewRun r = view("refused", {"--design", "1"}, c.script);
        EXPECT_EQ(r.run.status, 2) << c.script;
        EXPECT_EQ(r.run.err, c.error);
        // The designs file must be untouched and the transcript without a single step, which
        // together show that the whole script is checked first.
        EXPECT_EQ(read_text_file(r.dir + "/zovkdat"), read_text_file(examples)) << c.script;
        EXPECT_TRUE(r.entries.empty()) << c.script;
    }
}

TEST(ViewSession, OptionsThatDoNotGoTogetherAreRefused)
{
    // In turn: a screenshot without --headless, a window size the option does not take although
    // the script's size step allows 1 to 8192, a slide angle out of range, and a value that is not
    // a number.
    const std::vector<std::vector<std::string>> refused = {
        {"view", "--design", "default", "--screenshot", "x.png"},
        {"view", "--design", "default", "--headless", "--size", "100x100"},
        {"view", "--design", "default", "--headless", "--angle", "90"},
        {"view", "--design", "default", "--headless", "--set", "cd=abc"},
    };
    for (const auto& args : refused)
        expect_refused_in_one_line(args);
}

// --- in memory: the state itself ---------------------------------------------------------------

WindowEvent key(WindowKey k, bool shift = false)
{
    // Fields not set here keep the event's own defaults, as in the other event helpers below.
    WindowEvent e;
    e.kind = WindowEvent::Kind::key;
    e.key = k;
    e.shift = shift;
    return e;
}
WindowEvent typed(char c)
{
    // Printable characters arrive as character events, apart from the named keys of key(). The
    // commands '.', ' ', '0' and 'u' therefore go through here, not through WindowKey.
    WindowEvent e;
    e.kind = WindowEvent::Kind::character;
    e.character = c;
    return e;
}
void type(ViewSession& view, const std::string& text)
{
    // Sends no Enter, so the prompt stays open with the text in it. A prompt must already be open:
    // without one, each character is taken as a command.
    for (char c : text)
        view.handle(typed(c));
}
LoadedDesign default_design()
{
    LoadedDesign loaded;
    fill_defaults(loaded.record);
    return loaded;
}
// Selects the dimension `name` with Up and Down, as the user would.
void select(ViewSession& view, const std::string& name)
{
    // `name` must be one of the frame's dimensions, because the search has no other end. The names
    // are read before the first key is handled.
    const std::vector<ViewDimensionLine>& lines = view.frame().dimensions;
    int target = 0;
    while (lines[target].name != name)
        ++target;
    // At most one of the two loops runs, depending on which side of the target the selection
    // starts.
    while (view.frame().selected > target)
        view.handle(key(WindowKey::up));
    while (view.frame().selected < target)
        view.handle(key(WindowKey::down));
}

TEST(ViewSessionState, NotchesStepsAndSpeedsMoveByTheirUnits)
{
    ViewSession view(default_design(), "unused", 0, 800, 600);
    view.handle(key(WindowKey::right));
    view.handle(key(WindowKey::right, true));
    view.handle(key(WindowKey::left, true));
    view.handle(key(WindowKey::left, true));
    // In hundredths of a degree: 50 for the plain notch, then 5 for each shifted one, so 50 + 5 -
    // 5 - 5 = 45.
    EXPECT_EQ(view.slide_hundredths(), 45);
    EXPECT_EQ(view.frame().slide_angle, 0.45);
    // The crank steps only while paused; the animation turns it only while running.
    view.handle(typed('.'));
    EXPECT_EQ(view.frame().message, ", and . step the crank when the picture is paused (Space)");
    view.advance(30);  // 10 revolutions a minute: a degree a frame
    // Thirty frames at a degree each. Had the '.' pressed while running also stepped the crank,
    // this would be 31.
    EXPECT_EQ(view.frame().crank_step, 30);
    view.handle(typed(' '));
    view.advance(30);
    view.handle(typed(','));
    // The 30 frames after the pause must not count: one step back from 30 is 29.
    EXPECT_EQ(view.frame().crank_step, 29);
    view.handle(key(WindowKey::home));
    view.handle(typed(','));
    // One step back from 0 wraps to the last degree of the revolution.
    EXPECT_EQ(view.frame().crank_step, 359);
    view.handle(typed('+'));
    view.handle(typed('+'));
    EXPECT_EQ(view.frame().speed_rpm, 50);
    EXPECT_EQ(view.frame().message, "speed 50 revolutions a minute");
}

TEST(ViewSessionState, ANotchWhereTheGearFailsKeepsTheLastGoodSlideAngle)
{
    // The default design works at -41.5 degrees and fails at -42.
    ViewSession view(default_design(), "unused", -41.5, 800, 600);
    const SlideAngleResult good = view.figures().row;
    view.handle(key(WindowKey::left));
    EXPECT_EQ(view.frame().message, "kept the last good slide angle: lever gh cannot reach the slide arc at crank -226");
    EXPECT_EQ(view.frame().slide_angle, -41.5);
    EXPECT_TRUE(view.figures().row.ok());
    EXPECT_EQ(view.figures().row.front.steam.cut, good.front.steam.cut);
    view.handle(key(WindowKey::right));
    EXPECT_EQ(view.frame().slide_angle, -41);
    EXPECT_FALSE(view.frame().message_is_error);
}

TEST(ViewSessionState, PerCentChangesAreOfTheValueThenAndAZeroCannotChange)
{
    ViewSession view(default_design(), "unused", 10, 800, 600);
    select(view, "cd");
    const double cd = view.frame().design.record().cd;
    view.handle(key(WindowKey::page_up));
    view.handle(key(WindowKey::page_up, true));
    // Exact equality holds because the product is worked in the order of the keys, 1.01 first and
    // then 1.001 of that result. A cd of 21.25 becomes 21.4625 and then 21.4839625; adding 1.1 %
    // at once would give 21.48375.
    EXPECT_EQ(view.frame().design.record().cd, cd * 1.01 * 1.001);
    view.handle(typed('u'));
    // Undo must bring back the stored value. Dividing by the factor could miss it in the last
    // digit and fail the exact comparison.
    EXPECT_EQ(view.frame().design.record().cd, cd * 1.01);
    view.handle(typed('u'));
    EXPECT_EQ(view.frame().design.record().cd, cd);
    // With the last change undone the design is the starting one again, so there is nothing left
    // to save.
    EXPECT_FALSE(view.frame().unsaved);
    view.handle(typed('u'));
    EXPECT_EQ(view.frame().message, "nothing to undo");
    select(view, "mn");  // 0 in the default design
    view.handle(key(WindowKey::page_down));
    EXPECT_EQ(view.frame().message, "mn is 0, which a per cent cannot change");
    EXPECT_TRUE(view.frame().message_is_error);
}

// The undo history keeps the last view_undo_depth changes: undo takes them back one by one, latest
// first, and then there is nothing more to undo, however many changes came before.
TEST(ViewSessionState, UndoKeepsOnlyTheLastChanges)
{
    ViewSession view(default_design(), "unused", 10, 800, 600);
    select(view, "cd");
    const std::size_t changes = view_undo_depth + 50;
    std::vector<double> values{view.frame().design.record().cd};
    for (std::size_t k = 0; k < changes; ++k) {
        view.handle(key(k % 2 == 0 ? WindowKey::page_up : WindowKey::page_down));
        values.push_back(view.frame().design.record().cd);
    }
    for (std::size_t k = 0; k < view_undo_depth; ++k) {
        view.handle(typed('u'));
        ASSERT_EQ(view.frame().design.record().cd, values[changes - 1 - k]) << k;
    }
    view.handle(typed('u'));
    EXPECT_EQ(view.frame().message, "nothing to undo");
    EXPECT_EQ(view.frame().design.record().cd, values[changes - view_undo_depth]);
}

TEST(ViewSessionState, ZeroComputesWhatTheDialogueComputesAskingWhatItAsks)
{
    const LoadedDesign loaded = default_design();
    ViewSession view(loaded, "unused", 10, 800, 600);
    select(view, "lap");
    view.handle(typed('0'));
    EXPECT_EQ(view.frame().prompt, "Maximum port opening in full gear: _");
    view.handle(key(WindowKey::enter));  // 0 is offered, and refused
    EXPECT_EQ(view.frame().message, "the port opening must be above 0 for the lap to be computed");
    type(view, "0.75");
    view.handle(key(WindowKey::enter));
    EXPECT_EQ(view.frame().prompt.rfind("Required lead : ", 0), 0u) << view.frame().prompt;
    // The prompt offers a lead worked from the design, which has to be cleared before another is
    // typed. Backspaces beyond the start of the text must do nothing.
    for (int k = 0; k < 12; ++k)
        view.handle(key(WindowKey::backspace));
    type(view, "0.125");
    view.handle(key(WindowKey::enter));
    EXPECT_EQ(view.frame().prompt, "Percentage cut-off in full gear: 75_");
    view.handle(key(WindowKey::enter));
    // Entering the offered 75 accepts it. One 0.75 is the port opening typed above, the other the
    // 75 per cent as a fraction.
    EXPECT_EQ(view.frame().design.record().lap, lap_for(0.75, 0.125, 0.75));
    EXPECT_EQ(view.frame().prompt, "");

    // The anchor-link solution from af: af, fg, gh and mh together, at kept.
    select(view, "af");
    // Copied after the lap has been changed, so the expected solution starts from the same record
    // and lead as the session's own.
    const Design before = view.frame().design;
    view.handle(typed('0'));
    locodata expected = before.record();
    // Works in place on the copy. Calling the same function means the four lengths can be compared
    // exactly.
    anchor_link_solution(expected, before.lead());
    const locodata& now = view.frame().design.record();
    EXPECT_EQ(now.af, expected.af);
    EXPECT_EQ(now.fg, expected.fg);
    EXPECT_EQ(now.gh, expected.gh);
    EXPECT_EQ(now.mh, expected.mh);
    // The solution has to hold `at` fixed; a change here would mean it solved a different problem.
    EXPECT_EQ(now.at, before.record().at);
    EXPECT_EQ(view.frame().message.rfind("anchor-link solution: af ", 0), 0u) << view.frame().message;

    // An anchor-link search that finds nothing changes nothing and says why.
    {
        // A session of its own, so the unworkable rod does not reach `view`, which goes on below.
        // Twice the rod is 6, less than the 8 of the crank.
        LoadedDesign short_rod = default_design();
        short_rod.record.cb = 3;   // the crank ab = 8 is more than twice the rod
        ViewSession failing(short_rod, "unused", 10, 800, 600);
        select(failing, "af");
        failing.handle(typed('0'));
        EXPECT_EQ(failing.frame().message.rfind("kept the last good design: ", 0), 0u) << failing.frame().message;
        EXPECT_EQ(failing.frame().design.record().af, short_rod.record.af);
    }

    // fg by its formula; a dimension with no computed value says so.
    select(view, "fg");
    view.handle(typed('0'));
    // The expected length is worked from the record as it stands after the key, not from the one
    // before it.
    EXPECT_EQ(view.frame().design.record().fg, std::sqrt(anchor_link_squared(view.frame().design.record())));
    select(view, "pw");
    view.handle(typed('0'));
    EXPECT_EQ(view.frame().message, "no computed value for pw; PageUp and PageDown change it");
}

TEST(ViewSessionState, SavingKeepsTheTitleRulesAndQuittingAsksOnlyWithUnsavedChanges)
{
    {
        ViewSession view(default_design(), "unused", 0, 800, 600);
        view.handle(typed('q'));
        EXPECT_TRUE(view.ended());
    }
    // A fresh directory has no zovkdat yet, which is why the save below becomes design 1 and the
    // scan finds a single record.
    const std::string dir = fresh_workdir("save");
    ViewSession view(default_design(), dir + "/zovkdat", 0, 800, 600);
    select(view, "cd");
    view.handle(key(WindowKey::page_up));
    view.handle(typed('q'));
    EXPECT_FALSE(view.ended());
    EXPECT_EQ(view.frame().prompt, "Unsaved changes: quit without saving? (y/n)");
    view.handle(typed('n'));
    EXPECT_EQ(view.frame().prompt, "");
    view.handle(typed('s'));
    // A number, the word "default" and a title with a space. The first two are already values that
    // --design takes for choosing a design.
    for (const char* title : {"12345", "default", "two words"}) {
        type(view, title);
        view.handle(key(WindowKey::enter));
        EXPECT_TRUE(view.frame().message_is_error) << title;
        // After a refusal the prompt is still open and empty again, so the next title is typed
        // without clearing the old one.
        EXPECT_EQ(view.frame().prompt, "Title of the changed design (RETURN saves, Escape cancels): _") << title;
    }
    type(view, "Longer_cd");
    view.handle(key(WindowKey::enter));
    EXPECT_EQ(view.frame().message, "saved as Longer_cd in " + dir + "/zovkdat, design 1");
    EXPECT_FALSE(view.frame().unsaved);
    const RecordScan scan = scan_records(read_text_file(dir + "/zovkdat"), 10);
    ASSERT_EQ(scan.records.size(), 1u);
    // Reads the title back from the file, so the test does not rest on the message alone.
    EXPECT_STREQ(scan.records[0].name, "Longer_cd");
    // The window's close box asks as q does, and a second close while it asks ends the view.
    view.handle(key(WindowKey::page_up));
    WindowEvent close;
    close.kind = WindowEvent::Kind::close;
    view.handle(close);
    EXPECT_FALSE(view.ended());
    view.handle(close);
    EXPECT_TRUE(view.ended());
}

WindowEvent pointer(WindowEvent::Kind kind, Point at)
{
    WindowEvent e;
    e.kind = kind;
    // Button 1 is set for motion and wheel events too; the kind tells them apart.
    e.button = 1;
    e.x = at.x;
    e.y = at.y;
    return e;
}

TEST(ViewSessionState, DraggingAJointChangesItsDimensionsAndOneUndoTakesTheDragBack)
{
    ViewSession view(default_design(), "unused", 10, 1280, 800);
    view.handle(typed(' '));
    const locodata start = view.frame().design.record();
    // Nothing advances the animation here, so the crank is still at 0 and pose 0 is the one on
    // screen.
    const GearPose pose = view.figures().poses.poses.at(0);
    // Both drags use this one layout. It still fits when f is dragged because the undo in between
    // has brought back the starting design, and the camera does not move until the pan.
    const ViewLayout layout = view_layout(view.frame(), view.figures(), view.width(), view.height());
    // j, the slide centre, a quarter inch right and up in two motions: cd and at follow.
    ASSERT_TRUE(layout.j && layout.f);
    const Point j = *layout.j;
    const Point to = layout.to_window({pose.j.x + 0.25, pose.j.y + 0.25});
    view.handle(pointer(WindowEvent::Kind::button_down, j));
    // Stops halfway on purpose of the test: the final lengths must follow from where the pointer
    // ends, not from adding up motions, and a single undo has to cover both.
    view.handle(pointer(WindowEvent::Kind::motion, {(j.x + to.x) / 2, (j.y + to.y) / 2}));
    view.handle(pointer(WindowEvent::Kind::motion, to));
    view.handle(pointer(WindowEvent::Kind::button_up, to));
    // The tolerance allows for the trip through window pixels and back. The undone values below
    // are compared exactly.
    EXPECT_NEAR(view.frame().design.record().cd, start.cd + 0.25, 1e-9);
    EXPECT_NEAR(view.frame().design.record().at, start.at + 0.25, 1e-9);
    EXPECT_TRUE(view.frame().unsaved);
    view.handle(typed('u'));
    EXPECT_EQ(view.frame().design.record().cd, start.cd);
    EXPECT_EQ(view.frame().design.record().at, start.at);

    // f, the anchor point, dragged to af 5.75 from the crank centre a at (cb, 0).
    const Point f = *layout.f;
    // With a at (cb, 0), a point on the axis at cb - 5.75 is 5.75 from it, which is the new af.
    const Point f_to = layout.to_window({start.cb - 5.75, 0});
    view.handle(pointer(WindowEvent::Kind::button_down, f));
    view.handle(pointer(WindowEvent::Kind::motion, f_to));
    view.handle(pointer(WindowEvent::Kind::button_up, f_to));
    EXPECT_NEAR(view.frame().design.record().af, 5.75, 1e-9);
    EXPECT_EQ(view.frame().design.record().cd, start.cd);

    // A drag on the gear's picture away from the joints pans it and changes nothing; one outside
    // the picture does nothing.
    const Point empty{layout.gear.x + 5, layout.gear.y + 5};
    view.handle(pointer(WindowEvent::Kind::button_down, empty));
    view.handle(pointer(WindowEvent::Kind::motion, {empty.x + 40, empty.y + 20}));
    view.handle(pointer(WindowEvent::Kind::button_up, {empty.x + 40, empty.y + 20}));
    // Pan is in window pixels, so it equals the pointer's movement whatever the scale.
    EXPECT_NEAR(view.frame().camera.pan_x, 40, 1e-9);
    EXPECT_NEAR(view.frame().camera.pan_y, 20, 1e-9);
    EXPECT_NEAR(view.frame().design.record().af, 5.75, 1e-9);
    const Box& panel = layout.dimensions;
    view.handle(pointer(WindowEvent::Kind::button_down, {panel.x + 5, panel.y + 5}));
    view.handle(pointer(WindowEvent::Kind::motion, {panel.x + 50, panel.y + 50}));
    view.handle(pointer(WindowEvent::Kind::button_up, {panel.x + 50, panel.y + 50}));
    // This drag starts on the dimensions panel. Had it panned as well, pan_x would be 85.
    EXPECT_NEAR(view.frame().camera.pan_x, 40, 1e-9);
}

TEST(ViewSessionState, TheWheelZoomsAboutThePointer)
{
    ViewSession view(default_design(), "unused", 10, 1280, 800);
    const Point at{700, 300};
    // The design point under the pointer before zooming. The layout is worked again afterwards to
    // see where that same point has gone.
    const Point held = view_layout(view.frame(), view.figures(), 1280, 800).to_design(at);
    WindowEvent wheel = pointer(WindowEvent::Kind::wheel, at);
    wheel.wheel = 2;
    view.handle(wheel);
    // Two clicks of the wheel, each a factor of 1.25, give 1.5625.
    EXPECT_EQ(view.frame().camera.zoom, 1.25 * 1.25);
    const Point still = view_layout(view.frame(), view.figures(), 1280, 800).to_window(held);
    EXPECT_NEAR(still.x, at.x, 1e-9);
    EXPECT_NEAR(still.y, at.y, 1e-9);
}

TEST(ViewSessionState, TheReportIsWrittenWhereTheUserSays)
{
    const std::string dir = fresh_workdir("report");
    ViewSession view(default_design(), dir + "/zovkdat", 0, 800, 600);
    view.handle(typed('r'));
    EXPECT_EQ(view.frame().prompt,
              "Report file, .pdf, .svg or .png (RETURN writes, Escape cancels): "
              "Lynton___Barnstaple.pdf_");
    // Thirty is more than the 23 characters of the offered name.
    for (int k = 0; k < 30; ++k)
        view.handle(key(WindowKey::backspace));
    type(view, dir + "/page.txt");
    view.handle(key(WindowKey::enter));
    EXPECT_TRUE(view.frame().message_is_error);
    // Clears whatever the refused path left in the prompt; 200 leaves room for a long work
    // directory.
    for (int k = 0; k < 200; ++k)
        view.handle(key(WindowKey::backspace));
    type(view, dir + "/page.svg");
    view.handle(key(WindowKey::enter));
    EXPECT_EQ(view.frame().message, "report written to " + dir + "/page.svg");
    // Looks into the file for an SVG element, so a file of the right name with other contents
    // fails.
    EXPECT_NE(read_text_file(dir + "/page.svg").find("<svg"), std::string::npos);
}

}  // namespace

namespace {

// A drag that takes a dimension against its sign rule is refused beside that dimension, marked in
// its line, and the last good design kept; a swing is judged by its size, so f dragged beyond the
// crank pin fails the dg swing check.
TEST(ViewSessionState, ADragAgainstASignRuleIsRefusedAndASwingIsJudgedByItsSize)
{
    ViewSession view(default_design(), "unused", 10, 1280, 800);
    view.handle(typed(' '));
    const locodata start = view.frame().design.record();
    const ViewLayout layout = view_layout(view.frame(), view.figures(), view.width(), view.height());
    ASSERT_TRUE(layout.j && layout.f);
    const GearPose pose = view.figures().poses.poses.at(0);
    const Point behind = layout.to_window({-1, pose.j.y});
    view.handle(pointer(WindowEvent::Kind::button_down, *layout.j));
    view.handle(pointer(WindowEvent::Kind::motion, behind));
    view.handle(pointer(WindowEvent::Kind::button_up, behind));
    EXPECT_EQ(view.frame().design.record().cd, start.cd);
    EXPECT_EQ(view.frame().message.rfind("cd must be 0 or more, not -", 0), 0u) << view.frame().message;
    EXPECT_NE(view.frame().message.find("; kept the last good design"), std::string::npos);
    EXPECT_TRUE(view.frame().message_is_error);
    EXPECT_EQ(view.frame().dimensions.at(static_cast<std::size_t>(view.frame().selected)).name, "cd");

    const Point beyond = layout.to_window({start.cb - 11, 0});
    view.handle(pointer(WindowEvent::Kind::button_down, *layout.f));
    view.handle(pointer(WindowEvent::Kind::motion, beyond));
    view.handle(pointer(WindowEvent::Kind::button_up, beyond));
    const locodata& dragged = view.frame().design.record();
    ASSERT_NEAR(dragged.af, 11, 1e-9);
    EXPECT_LT(dg_swing(dragged), 0);
    EXPECT_TRUE(dg_swing_too_large(dragged));
    ASSERT_EQ(std::string(view.figures().checks.at(0).name), "dg swing");
    EXPECT_FALSE(view.figures().checks.at(0).passes);
}

}  // namespace

// The view started with a valve offset keeps it through every change of the design: its leads are
// those of events with --valve-offset, S more at the front and S less at the back.
TEST(ViewSessionState, AValveOffsetStaysWithTheDesignThroughChanges)
{
    LoadedDesign loaded;
    fill_defaults(loaded.record);
    ViewSession plain(loaded, "unused", 10, 800, 600);
    ViewSession built(loaded, "unused", 10, 800, 600, 0.012);
    for (ViewSession* view : {&plain, &built}) {
        select(*view, "at");
        view->handle(key(WindowKey::page_up));
    }
    ASSERT_TRUE(plain.figures().row.ok() && built.figures().row.ok());
    EXPECT_NE(built.frame().design.record().at, loaded.record.at);
    EXPECT_EQ(built.frame().design.valve_offset(), 0.012);
    EXPECT_NEAR(built.figures().row.front.steam.lead - plain.figures().row.front.steam.lead, 0.012, 1e-12);
    EXPECT_NEAR(built.figures().row.back.steam.lead - plain.figures().row.back.steam.lead, -0.012, 1e-12);
}
