// The fixed sketch of the valve gear in the upper part of the graphics screen: the linkage at dead
// centre with the letters that name its joints, so that a dimension such as `dg` reads as the
// distance between two lettered points, and the band below it made the dialogue area.
#include "flow/sketch.h"

#include "platform/graphics.h"

namespace {

struct Label {
    const char* text;
    int x, y;   // top-left corner of the text, screen pixels
};

// Joint letters: a crank centre, b crank pin, c crosshead, d point on the connecting rod, f anchor
// point, g foot of the vibrating lever, h/j die block on the slide centre, m top of the lever, n valve
// rod joint, p valve spindle; q and t mark the heights aq and at above the line of stroke.
constexpr Label joint_letters[] = {
    {"a", 535, 150}, {"f", 470, 150}, {"b", 435, 150}, {"c", 50, 150},  {"d", 250, 150},
    {"g", 270, 200}, {"h/j", 335, 70}, {"m", 350, 30}, {"n", 295, 10},  {"p", 130, 33},
    {"q", 535, 43},  {"t", 535, 70},
};

}  // namespace

void picture()
{
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setbkcolor(LIGHTGRAY);
    // The screen fresh from initgraph is black; the sketch and the dialogue below it sit on the
    // light grey background, which the clears and erasures of the dialogue paint as well.
    cleardevice();
    setcolor(BLUE);

    line(525, 160, 50, 160);    // line of stroke and connecting rod at dead centre, a to c
    moveto(250, 160);           // links dg and fg, d to g to f
    lineto(280, 200);
    lineto(480, 160);
    line(280, 200, 340, 40);    // vibrating lever, g to m
    line(340, 40, 295, 22);     // offset mn
    line(295, 22, 130, 53);     // valve rod, n to p
    line(315, 50, 335, 110);    // the slide, crossing the lever at h/j (325, 80)
    circle(525, 160, 75);       // crank circle about a, through b

    for (const Label& label : joint_letters) outtextxy(label.x, label.y, label.text);

    outtextxy(50, 230, "RETURN to accept");
    outtextxy(50, 250, "else enter new value");

    // Red dashed reference lines: the valve spindle line through p, the level of the slide centre
    // h/j, and the vertical through a that meets them at q and t.
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    setcolor(RED);
    line(150, 53, 545, 53);
    line(305, 80, 545, 80);
    line(525, 20, 525, 165);

    // The dashed style stays set for the dialogue that follows.
    setcolor(BLUE);
    setviewport(0, 325, getmaxx(), getmaxy(), 1);
}
