// The moving picture: one frame of the linkage and the slide valve over the port face, held for the
// frame time and wiped, leaving only the fixed parts of the picture.
#pragma once

#include <cstdint>

// One frame for slide angle w (degrees from the vertical, + forward) at crank angle `crank`
// (degrees, negative in backward gear). The gear solver must just have been run for (w, crank);
// valtrav[abs(crank)] is the valve displacement of this frame and xp the solver's valve position.
// Draws the port face in the colour on entry, the rest, holds 20 ms, wipes all but the port face
// in light grey; returns with colour blue and the solid line style.
void movie(double w, const double* valtrav, double xp, std::int16_t crank);

// The pieces of one frame, for callers that draw a frame without its hold.
struct MovieFrame {
    // Screen mapping of the gear frame: column = (X + offset) * scale, row = 200 - Y * scale.
    double offset, scale;
    double scale2;          // pixels per design unit of the valve section (a port width is 30)
    double yp;              // height of the valve spindle line
    double posn_p;          // centre of the drawn valve spindle travel
    double xp;              // valve spindle joint p
    double crosshead;       // crosshead c on the line of stroke
    double valve;           // valve displacement of this frame
    bool curved_slide;      // arc, or the straight slide (also when the arc is undefined)
    double xtop, ytop, xbot, ybot;   // ends of a straight slide
    double x13, y13;        // centre of the slide arc, pixels (not truncated)
    double stangle, endangle, radius;   // arc angles (degrees) and radius (pixels)
};

MovieFrame movie_frame(double w, const double* valtrav, double xp, std::int16_t crank);

// The moving picture's crank: 2 degrees a frame from crank 0 in the running direction, round and
// round, back to 0 after a whole turn (where every sweep of the solver starts). Each frame solves the
// gear there through calculate, keeps the valve displacement in valtrav[abs(crank)] and raises
// maxdie. The main loop, the benchmarks and the tests all turn the picture's crank with this.
class MovieCrank {
public:
    static constexpr int degrees_per_frame = 2;
    static constexpr int frames_per_revolution = 181;   // crank 0 to 360

    // direction: +1 forwards, -1 backwards.
    MovieCrank(double w, int direction, double mean_valve, double* valtrav, double& maxdie)
        : w_(w), step_(degrees_per_frame * direction), mean_valve_(mean_valve), valtrav_(valtrav), maxdie_(maxdie)
    {
    }
    // Solves the gear at this frame's crank angle; the valve position xp.
    double solve();
    std::int16_t crank() const { return crank_; }
    // On to the next frame's crank angle.
    void advance();

private:
    double w_;
    int step_;
    double mean_valve_;
    double* valtrav_;
    double& maxdie_;
    std::int16_t crank_ = 0;
};

// The fixed port face with its two ports, in the current colour and line style.
void draw_port_face();

// The red dashed reference lines and the gear and valve in blue: everything of a frame but the
// port face. Leaves colour blue and the solid style.
void draw_moving_parts(const MovieFrame& frame);

// The same lines again in light grey and the solid style: wipes what draw_moving_parts drew.
// Leaves colour blue.
void wipe_moving_parts(const MovieFrame& frame);
