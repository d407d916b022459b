// The texts of the gear sketch in drawing order: the joint letters at their points and the two
// instructions for the dialogue's fields, all in blue; and the transcript lines they give.
#pragma once

#include <string>
#include <vector>

struct SketchText {
    int x, y;
    const char* text;
};

inline constexpr SketchText sketch_texts[] = {
    {535, 150, "a"}, {470, 150, "f"},   {435, 150, "b"}, {50, 150, "c"},  {250, 150, "d"},
    {270, 200, "g"}, {335, 70, "h/j"},  {350, 30, "m"},  {295, 10, "n"},  {130, 33, "p"},
    {535, 43, "q"},  {535, 70, "t"},    {50, 230, "RETURN to accept"}, {50, 250, "else enter new value"},
};

inline std::vector<std::string> sketch_transcript()
{
    std::vector<std::string> lines;
    for (const SketchText& t : sketch_texts)
        lines.push_back(std::to_string(t.x) + " " + std::to_string(t.y) + " 1 " + t.text);
    return lines;
}
