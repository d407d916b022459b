// The live view's state and what the keys and the mouse do to it: the design as changed so far
// beside the one it started from, the slide angle in notches, the crank turned by the animation or
// stepped by hand, the selected dimension, the prompt line (a title, a report's file, a value the
// dialogue would ask for, the question before quitting), undo, and the figures of the current
// design at the current slide angle, computed once per change. A change that makes the gear fail
// is not made: the last good design stays, and the message says why.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/design_source.h"
#include "engine/engine_file.h"
#include "platform/view_window.h"
#include "view/view_frame.h"

// The moving picture turns the crank at this many frames a second; a frame shows the pose of the
// whole degree the crank has reached.
inline constexpr double view_frames_per_second = 60;
// The slide angle moves by whole hundredths of a degree, so that 25 reached by notches is the same
// number as 25 typed: notches of 0.5 degree, with Shift 0.05.
inline constexpr int notch_hundredths = 50, fine_notch_hundredths = 5;

// How many changes `u` can take back, the latest first.
inline constexpr std::size_t view_undo_depth = 1000;

struct ViewKeyRow;

class ViewSession {
public:
    // The view of `loaded` (from `data_file`, where `s` appends) at slide angle `slide_angle`
    // (rounded to 0.01 degree), in a window `width` x `height`, its valve built `valve_offset` from
    // its design position (design units, + towards the crank) whatever the keys change.
    ViewSession(const LoadedDesign& loaded, std::string data_file, double slide_angle, int width, int height,
                double valve_offset = 0);

    // One event of the window or of a script.
    void handle(const WindowEvent& event);
    // True once the view is to end (quit, answered where there were unsaved changes).
    bool ended() const { return ended_; }

    // The animation turns the crank on by `count` frames (none while paused).
    void advance(int count);
    // The keys have gone quiet: the balance sentences of the current design and the band of its
    // row are made when missing.
    // True when that changed what the frame shows.
    bool settle();

    // The whole frame at the window's size; the texts drawn, at their window positions.
    std::vector<PlacedText> draw(cairo_t* cr) const;
    int width() const { return width_; }
    int height() const { return height_; }

    const ViewFrame& frame() const { return frame_; }
    const ViewFigures& figures() const { return figures_; }
    const ViewFigures* ghost_figures() const { return ghost_figures_ ? &*ghost_figures_ : nullptr; }
    const std::optional<std::vector<std::string>>& balance() const { return balance_; }
    const std::optional<ViewBand>& band() const { return band_; }
    // Both the balance and the band of the row are made.
    bool settled() const { return balance_ && band_; }
    const Design& start() const { return start_; }
    // The engine the gear is drawn on from now on (its figures computed afresh).
    void use_engine(const EngineData& engine);
    // The slide angle as a whole number of hundredths of a degree.
    int slide_hundredths() const { return slide_hundredths_; }

private:
    // The table of keys calls the actions below.
    friend const std::vector<ViewKeyRow>& view_key_rows();

    void handle_key(WindowKey key, bool shift);
    void handle_character(char c);
    void handle_prompt_key(WindowKey key);
    void handle_prompt_character(char c);
    void handle_mouse(const WindowEvent& event);

    void notch(int hundredths);
    void step_crank(int degrees);
    void set_crank(int step);  // Home: crank step 0, the dead centre nearest the cylinder; End: 180
    void change_speed(int direction);
    void select(int direction);
    void change_by_share(bool up, bool fine);
    void computed_value();
    void toggle_ghost();
    void undo();
    void ask_to_quit();
    void toggle_help();
    void escape();  // closes the key list, or asks to quit
    void toggle_pause();
    void ask_save();
    void ask_report();

    // Makes `record` the design: false (nothing changed, the message says why) when its gear fails
    // where the current one works. `what` is the message of a change made; `push_undo` keeps the
    // design before it for `u`.
    bool try_design(const locodata& record, const std::string& what, bool push_undo = true);
    // The figures of the current design (and the ghost) again at the current slide angle.
    void refigure();
    void refresh_lines();
    void say(const std::string& message, bool error = false);

    // The prompt line: a question with the text typed so far; `answer` takes the text (RETURN) and
    // gives false when it is refused, which keeps the prompt for another try.
    void ask(const std::string& question, const std::string& offered, std::function<bool(const std::string&)> answer,
             bool yes_no = false);
    void show_prompt();
    void ask_lap();
    void run_anchor_solution(bool compute_at, double lead);
    void save_as(const std::string& title);
    void write_report(const std::string& path);
    // The design of `record` as this view builds it: with the valve offset it was started with.
    Design built(const locodata& record) const { return Design(record).with_valve_offset(valve_offset_); }

    std::optional<EngineData> engine_;
    LoadedDesign loaded_;
    std::string data_file_;
    double valve_offset_ = 0;
    Design start_;
    locodata saved_;  // the record last saved or started from, against which changes are unsaved
    ViewFrame frame_;
    ViewFigures figures_;
    std::optional<ViewFigures> ghost_figures_;
    std::optional<std::vector<std::string>> balance_;
    std::optional<ViewBand> band_;   // of the current design at the current slide angle
    std::deque<Design> undo_;  // the last undo_depth designs, the oldest first
    int slide_hundredths_ = 0;
    double crank_position_ = 0;  // degrees turned from crank 0, fractions kept between frames
    int width_, height_;
    bool ended_ = false;

    struct PromptState {
        std::string question, typed;
        std::function<bool(const std::string&)> answer;
        bool yes_no = false;
        bool quitting = false;  // the question before quitting
    };
    std::optional<PromptState> prompt_;

    // A drag of the mouse: a joint that is a dimension's end, or the picture.
    enum class Dragged { none, pan, anchor_f, slide_centre_j, lever_m };
    Dragged dragged_ = Dragged::none;
    bool drag_changed_ = false;  // the drag has made a change, kept once for `u`
    ViewLayout drag_layout_;  // the layout at the press of the drag
    double pointer_x_ = 0, pointer_y_ = 0;
};
