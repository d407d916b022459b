// The engine file read strictly and written back: every kind of value, the refusals that name the
// line, the table walked by the writer so that what is written reads back the same, and the
// command line's one-line refusal of a bad file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_file.h"
#include "support/program.h"

namespace {

// One text mixes the accepted spellings: CRLF and LF ends, a blank line, comments on their own
// line and after a value, no blanks around '=', a leading plus sign, an exponent, and a last line
// with no line end.
TEST(EngineFile, ReadsEveryKindWithCommentsBlanksAndLineEnds)
{
    const std::string text = "# an engine\r\n"
                             "unit = mm   # the design's unit\r\n"
                             "\n"
                             "   driving_wheel=838.2\n"
                             "coupled_axle = -990.6 838.2\n"
                             "coupled_axle = +990.6 838.2 # behind the driving axle\n"
                             "flange_depth = 25\n"
                             "frame_top = 300\n"
                             "frame_bottom = -1.5e2\n"
                             "plane_lever = 120\n"
                             "plane_cb = 90 60\n"
                             "valve_offset = -0.3\n"
                             "port_length = 150";
    const EngineData engine = read_engine_text(text, "e");
    EXPECT_EQ(length_unit(engine), LengthUnit::mm);
    // Exact comparison is deliberate: the reader must give the same double as the compiler does
    // for the literal 838.2.
    EXPECT_EQ(engine.driving_wheel, 838.2);
    // A repeated coupled_axle adds an axle in file order, while a repeated unit is refused in the
    // next test. The size is asserted because the lines below index the list.
    ASSERT_EQ(engine.coupled_axles.size(), 2u);
    EXPECT_EQ(engine.coupled_axles[0].x, -990.6);
    EXPECT_EQ(engine.coupled_axles[1].x, 990.6);
    EXPECT_EQ(engine.coupled_axles[1].wheel, 838.2);
    EXPECT_EQ(engine.flange_depth, 25);
    EXPECT_EQ(engine.frame_bottom, -150);
    // Both must be present before they are dereferenced below. One number stands for a range of no
    // width, so 120 gives from 120 to 120.
    ASSERT_TRUE(engine.plane_lever && engine.plane_cb);
    EXPECT_EQ(engine.plane_lever->from, 120);
    EXPECT_EQ(engine.plane_lever->to, 120);
    EXPECT_EQ(engine.plane_cb->from, 60);  // a range given either way round
    EXPECT_EQ(engine.plane_cb->to, 90);
    EXPECT_EQ(engine.valve_offset, -0.3);
    EXPECT_EQ(engine.port_length, 150);
    // A name the text never gives stays unset, and an empty text is a valid engine with no unit.
    EXPECT_FALSE(engine.rail_level);
    EXPECT_EQ(length_unit(read_engine_text("", "e")), LengthUnit::none);
}

TEST(EngineFile, RefusesABadLineNamingIt)
{
    // The NUL case passes its length, 21, because a string built from the bare literal would stop
    // at the NUL byte and test another text.
    const struct {
        std::string text, message;
    } cases[] = {
        {"unit = in\nwheel = 3\n", "f, line 2: unknown name 'wheel'"},
        {"unit = in\n\n# x\nunit = mm\n", "f, line 4: unit is given twice"},
        {"unit = cm\n", "f, line 1: unit = cm: not one of in|mm (the unit of the design's lengths)"},
        {"unit = in mm\n", "f, line 1: unit = in mm: not one of in|mm (the unit of the design's lengths)"},
        {"driving_wheel = 0\n",
         "f, line 1: driving_wheel = 0: not a length above 0 (driving wheel diameter on the tread)"},
        {"driving_wheel = nan\n",
         "f, line 1: driving_wheel = nan: not a length above 0 (driving wheel diameter on the tread)"},
        {"frame_top = 1e999\n",
         "f, line 1: frame_top = 1e999: not a finite length (height of the frame plate's top edge)"},
        {"frame_top = 12in\n",
         "f, line 1: frame_top = 12in: not a finite length (height of the frame plate's top edge)"},
        {"frame_top =\n", "f, line 1: frame_top has no value (it takes a finite length)"},
        {"port_length = -1\n",
         "f, line 1: port_length = -1: not a length above 0 (length of a port across the valve face)"},
        {"coupled_axle = 30\n",
         "f, line 1: coupled_axle = 30: not two lengths: x from the driving axle, then a wheel "
         "diameter above 0 (a coupled axle: x from the driving axle (sign as the sketch's), "
         "wheel diameter; one line each)"},
        {"plane_pn = 1 2 3\n",
         "f, line 1: plane_pn = 1 2 3: not one or two finite lengths across the engine, from "
         "and to (plane of the valve rod)"},
        {"just words\n", "f, line 1: 'just words' is not NAME = VALUE"},
        {" = 3\n", "f, line 1: no name before '='"},
        {std::string("unit = in\nunit\0 = in\n", 21), "f, line 2: a NUL byte; an engine file is text"},
    };
    for (const auto& c : cases) {
        try {
            read_engine_text(c.text, "f");
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "read: " << c.text;
        } catch (const EngineFileError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// Every name of the table set to a value of its kind, written, and read back.
TEST(EngineFile, EveryNameOfTheTableIsWrittenAndReadsBack)
{
    EngineData engine;
    double value = 0.1;
    for (const EngineField& field : engine_fields) {
        // Each row gets its own value, 1.475 for the first and 2.85 for the second, and all stay
        // above 0 as positive_length requires.
        value += 1.375;
        // A kind without a case would leave its field unset, and the search for its name in the
        // written text would then fail.
        switch (field.kind) {
        case EngineKind::word: {
            // The last of the words the row takes ("mm" of "in|mm").
            const std::string words = field.words;
            // For "in|mm" rfind gives 2, so substr(3) is "mm". Without a '|', npos + 1 wraps to 0
            // and the whole word is taken.
            engine.*field.word = words.substr(words.rfind('|') + 1);
            break;
        }
        case EngineKind::length:
        case EngineKind::positive_length:
        case EngineKind::angle: engine.*field.number = value; break;
        case EngineKind::count: engine.*field.count = 3; break;
        case EngineKind::lateral_range: engine.*field.range = LateralRange{-value, value}; break;
        case EngineKind::axle: (engine.*field.axles) = {{-value, 0.7}, {value / 3, 0.9}}; break;
        }
    }
    const std::string text = format_engine(engine);
    // The leading newline ties the name to the start of a line, so it cannot match the tail of a
    // longer name. The header comment supplies that newline for the first entry.
    for (const EngineField& field : engine_fields)
        EXPECT_NE(text.find(std::string("\n") + field.name + " = "), std::string::npos) << field.name;
    const EngineData back = read_engine_text(text, "written");
    EXPECT_EQ(format_engine(back), text);
    EXPECT_EQ(back.coupled_axles.size(), 2u);
    // Equal texts alone would not reveal a writer that rounds, since the rounded number could be
    // written the same again. Comparing the double, here a value divided by 3, does.
    EXPECT_EQ(back.coupled_axles[1].x, engine.coupled_axles[1].x);
    // Unset fields are left out, so an empty engine is written as the header alone.
    EXPECT_EQ(format_engine(EngineData{}), "# zovkcal engine file: NAME = VALUE, one a line; # begins a comment\n");
}

TEST(EngineFile, TheCommandLineRefusesABadFileInOneLine)
{
    const std::string dir = fresh_workdir("engine_refused");
    const std::string bad = dir + "/bad.engine";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(bad) << "unit = in\ndriving_wheel = -3\n";
    expect_refused_in_one_line({"report", "--design", "default", "--engine", bad, "-o", dir + "/r.pdf"});
    expect_refused_in_one_line({"view", "--headless", "--design", "default", "--engine", bad});
    expect_refused_in_one_line({"report", "--design", "default", "--engine", dir + "/none", "-o", dir + "/r.pdf"});
    const ProgramRun run =
        run_command({"report", "--design", "default", "--engine", bad, "-o", dir + "/r.pdf"}, "", dir);
    // The path as given on the command line takes the place of the short name used in the tests
    // above.
    EXPECT_EQ(run.err,
              "zovkcal: " + bad +
                  ", line 2: driving_wheel = -3: not a length above 0 (driving wheel "
                  "diameter on the tread)\n");
}

}  // namespace
