// The engine file: what the program knows of the locomotive a gear is built for, beside the design
// of the gear itself. A small text file of the user's, `NAME = VALUE` one a line, `#` to the end of
// a line a comment; it names no design, so one file serves every design of that engine.
//
// Positions across the engine's side elevation are in the gear sketch's frame: x along the line of
// stroke, growing from the cylinder towards the crank, measured here from the driving axle (so a
// coupled axle ahead of the driving axle on the cylinder's side has a negative x); heights are the
// sketch's y, upwards from the line of stroke, which passes through the axles. Planes are lateral:
// the distance outwards from the outside face of the frame plate.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A range across the engine, outwards from the frame's outside face: the part lies from `from` to
// `to` (equal for a part taken as thin).
struct LateralRange {
    double from = 0, to = 0;
};

// A coupled axle: its position along the sketch's x from the driving axle, and the diameter of its
// wheels on the tread.
struct CoupledAxle {
    double x = 0;
    double wheel = 0;
};

// The units a design's lengths may be in.
enum class LengthUnit { none, in, mm };

// Everything an engine file may hold; every field is optional, and absent until a line gives it.
struct EngineData {
    std::optional<std::string> unit;  // "in" or "mm": the unit of the design's lengths
    std::optional<double> driving_wheel;  // diameter of the driving wheels on the tread
    std::vector<CoupledAxle> coupled_axles;  // one `coupled_axle` line each, in file order
    std::optional<double> flange_depth;  // flange beyond the tread's radius, every wheel
    std::optional<double> rail_level;  // height of the rail top (default: the driving wheel stands on it)
    std::optional<double> gauge_height;  // the loading gauge's height above the rail top
    std::optional<double> frame_top, frame_bottom;  // heights of the frame plate's edges
    std::optional<double> slide_bar_top, slide_bar_bottom;  // heights of the slide bars' outer edges
    std::optional<double> slide_bar_end;  // x from the driving axle of the bars' end on the crank side
    std::optional<double> crosshead_front, crosshead_back;  // lengths of the crosshead ahead of and behind c
    std::optional<double> crosshead_top, crosshead_bottom;  // heights of its top and bottom edges
    std::optional<double> link_width;  // width a link is drawn and swept with (default ab/16)
    // The parts' planes across the engine.
    std::optional<LateralRange> plane_wheels, plane_frame, plane_crosshead;
    std::optional<LateralRange> plane_cb, plane_dg, plane_fg, plane_lever, plane_pn;
    std::optional<double> valve_offset;  // as-built offset of the valve along its spindle, + towards the crank
    std::optional<double> port_length;  // length of a port across the valve face
    // The reverser, in the sketch's frame from the weigh shaft (x towards the crank, y up), angles
    // anticlockwise from +x: the weigh-shaft arm turns with the slide, one degree a degree, and a
    // reach rod joins its end to the reversing lever's pin or to the screw's nut.
    std::optional<std::string> reverser;  // "lever" or "screw"
    std::optional<double> reverser_arm, reverser_arm_angle;  // the arm's length; its angle at mid gear
    std::optional<double> reach_rod;  // the reach rod's length, pin to pin
    std::optional<double> lever_pivot_x, lever_pivot_y;  // the lever's pivot from the weigh shaft
    std::optional<double> lever_pin;  // the lever's pivot to the reach rod's pin
    std::optional<double> lever_handle;  // the pivot to the handle: the quadrant's radius
    std::optional<double> screw_x, screw_y;  // a point of the nut's line of travel, from the weigh shaft
    std::optional<double> screw_angle;  // the direction of that line
    std::optional<double> screw_pitch;  // the nut's travel per turn
};

// The unit the file states, or none.
LengthUnit length_unit(const EngineData& engine);
// "in", "mm", or "" for none.
const char* unit_word(LengthUnit unit);

// What a name's value is, which says how it is read, checked and written.
enum class EngineKind {
    word,  // one of the row's words
    length,  // a finite number in the design's unit, either sign (a position or height)
    positive_length,  // a finite number above 0 (a diameter, a depth, a width)
    angle,  // a finite number of degrees
    count,  // a whole number from 1
    lateral_range,  // one number (a thin part) or two (from and to), outwards from the frame
    axle,  // two numbers: x from the driving axle, then the wheel diameter; repeatable
};

// One name the file takes. A new name is one row of engine_fields and, for a value of a new kind,
// one case in the reader and the writer. Exactly one member pointer is set, the one the kind uses.
struct EngineField {
    const char* name;
    EngineKind kind;
    const char* meaning;  // what it is, for the documentation and the error messages
    std::optional<double> EngineData::*number = nullptr;  // length, positive_length, angle
    std::optional<int> EngineData::*count = nullptr;  // count
    std::optional<std::string> EngineData::*word = nullptr;  // word
    const char* words = nullptr;  // word: the words it takes, "in|mm"
    std::optional<LateralRange> EngineData::*range = nullptr;  // lateral_range
    std::vector<CoupledAxle> EngineData::*axles = nullptr;  // axle
};

constexpr EngineField engine_number(const char* name, EngineKind kind, std::optional<double> EngineData::*member,
                                    const char* meaning)
{
    EngineField field{name, kind, meaning};
    field.number = member;
    return field;
}
constexpr EngineField engine_length(const char* name, std::optional<double> EngineData::*member, const char* meaning)
{
    return engine_number(name, EngineKind::length, member, meaning);
}
constexpr EngineField engine_positive(const char* name, std::optional<double> EngineData::*member, const char* meaning)
{
    return engine_number(name, EngineKind::positive_length, member, meaning);
}
constexpr EngineField engine_word(const char* name, std::optional<std::string> EngineData::*member, const char* words,
                                  const char* meaning)
{
    EngineField field{name, EngineKind::word, meaning};
    field.word = member;
    field.words = words;
    return field;
}
constexpr EngineField engine_plane(const char* name, std::optional<LateralRange> EngineData::*member,
                                   const char* meaning)
{
    EngineField field{name, EngineKind::lateral_range, meaning};
    field.range = member;
    return field;
}
constexpr EngineField engine_axles(const char* name, std::vector<CoupledAxle> EngineData::*member, const char* meaning)
{
    EngineField field{name, EngineKind::axle, meaning};
    field.axles = member;
    return field;
}

// Every name of the engine file, in the order the writer writes them: the one table the reader, the
// writer and the documentation walk.
inline const EngineField engine_fields[] = {
    engine_word("unit", &EngineData::unit, "in|mm", "the unit of the design's lengths"),
    engine_positive("driving_wheel", &EngineData::driving_wheel, "driving wheel diameter on the tread"),
    engine_axles("coupled_axle", &EngineData::coupled_axles,
                 "a coupled axle: x from the driving axle (sign as the sketch's), wheel diameter; one line each"),
    engine_positive("flange_depth", &EngineData::flange_depth, "depth of the wheels' flanges beyond the tread"),
    engine_length("rail_level", &EngineData::rail_level,
                  "height of the rail top above the line of stroke (default: minus the driving wheel's radius)"),
    engine_positive("gauge_height", &EngineData::gauge_height, "the loading gauge's height above the rail top"),
    engine_length("frame_top", &EngineData::frame_top, "height of the frame plate's top edge"),
    engine_length("frame_bottom", &EngineData::frame_bottom, "height of the frame plate's bottom edge"),
    engine_length("slide_bar_top", &EngineData::slide_bar_top, "height of the top slide bar's upper edge"),
    engine_length("slide_bar_bottom", &EngineData::slide_bar_bottom, "height of the bottom slide bar's lower edge"),
    engine_length("slide_bar_end", &EngineData::slide_bar_end,
                  "x from the driving axle of the slide bars' end on the crank side"),
    engine_positive("crosshead_front", &EngineData::crosshead_front,
                    "length of the crosshead ahead of c, towards the crank"),
    engine_positive("crosshead_back", &EngineData::crosshead_back,
                    "length of the crosshead behind c, towards the cylinder"),
    engine_length("crosshead_top", &EngineData::crosshead_top, "height of the crosshead's top edge"),
    engine_length("crosshead_bottom", &EngineData::crosshead_bottom, "height of the crosshead's bottom edge"),
    engine_positive("link_width", &EngineData::link_width, "width a link is drawn and swept with (default ab/16)"),
    engine_plane("plane_wheels", &EngineData::plane_wheels, "plane of the wheels and their flanges"),
    engine_plane("plane_frame", &EngineData::plane_frame, "plane of the frame plate"),
    engine_plane("plane_crosshead", &EngineData::plane_crosshead, "plane of the crosshead and slide bars"),
    engine_plane("plane_cb", &EngineData::plane_cb, "plane of the connecting rod"),
    engine_plane("plane_dg", &EngineData::plane_dg, "plane of the link d to g"),
    engine_plane("plane_fg", &EngineData::plane_fg, "plane of the anchor link"),
    engine_plane("plane_lever", &EngineData::plane_lever, "plane of the vibrating lever g, h, m, n"),
    engine_plane("plane_pn", &EngineData::plane_pn, "plane of the valve rod"),
    engine_length("valve_offset", &EngineData::valve_offset,
                  "as-built offset of the valve along its spindle, + towards the crank"),
    engine_positive("port_length", &EngineData::port_length, "length of a port across the valve face"),
    engine_word("reverser", &EngineData::reverser, "lever|screw", "the kind of reverser"),
    engine_positive("reverser_arm", &EngineData::reverser_arm,
                    "the weigh-shaft arm that turns the slide: its length, weigh shaft to the reach rod's pin"),
    engine_number("reverser_arm_angle", EngineKind::angle, &EngineData::reverser_arm_angle,
                  "the weigh-shaft arm's angle at mid gear, degrees anticlockwise from the line of stroke towards "
                  "the crank"),
    engine_positive("reach_rod", &EngineData::reach_rod, "the reach rod's length, pin to pin"),
    engine_length("lever_pivot_x", &EngineData::lever_pivot_x,
                  "the reversing lever's pivot along the line of stroke from the weigh shaft"),
    engine_length("lever_pivot_y", &EngineData::lever_pivot_y, "the reversing lever's pivot above the weigh shaft"),
    engine_positive("lever_pin", &EngineData::lever_pin, "the reversing lever's pivot to the reach rod's pin"),
    engine_positive("lever_handle", &EngineData::lever_handle,
                    "the reversing lever's pivot to its handle, on the line through the pin: the quadrant's radius"),
    engine_length("screw_x", &EngineData::screw_x,
                  "a point of the reversing screw's line of travel, along the line of stroke from the weigh shaft"),
    engine_length("screw_y", &EngineData::screw_y, "that point's height above the weigh shaft"),
    engine_number("screw_angle", EngineKind::angle, &EngineData::screw_angle,
                  "the screw's line of travel, degrees anticlockwise from the line of stroke towards the crank"),
    engine_positive("screw_pitch", &EngineData::screw_pitch, "the screw's pitch: the nut's travel per turn"),
};

// The row of that name, or nullptr.
const EngineField* engine_field(const std::string& name);

// A line of an engine file that cannot be used. what() is "NAME, line N: what is wrong", NAME being
// the file's name as the reader was given it.
class EngineFileError : public std::runtime_error {
public:
    EngineFileError(const std::string& what, int line) : std::runtime_error(what), line_(line) {}
    int line() const { return line_; }  // from 1

private:
    int line_;
};

// Reads an engine file's text strictly: every line is blank, a comment, or `NAME = VALUE` with an
// optional comment after it; an unknown name, a value that is not of its name's kind, or a name
// given twice (other than a repeatable one) throws EngineFileError naming the line. `file_name` is
// used only in the message.
EngineData read_engine_text(const std::string& text, const std::string& file_name);

// The engine file's text for `engine`: a heading comment, then one line for every field given, in
// the table's order; numbers in their shortest form that reads back to the same value.
std::string format_engine(const EngineData& engine);
