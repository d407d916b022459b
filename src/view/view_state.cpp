// The live view's keys and mouse on its state. Every change of the design or the slide angle makes
// the figures once (view_figures), never per animation frame: a frame only picks the pose of the
// crank angle reached.
#include "view/view_state.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include "cli/save_title.h"
#include "locodata/records.h"
#include "platform/formatted.h"
#include "view/view_keys.h"

namespace {

// Hundredths of a degree, so 89 degrees either way, the same range the constructor clamps its
// starting angle to.
constexpr int largest_slide_hundredths = 8900;
// The speeds `+` and `-` step through, crank revolutions a minute.
constexpr double speeds_rpm[] = {1, 2, 5, 10, 20, 50, 100, 200};
// One notch of the wheel multiplies the zoom by 1.25, so two notches give 1.5625; the result stays
// between the two limits.
constexpr double zoom_step = 1.25, least_zoom = 0.2, most_zoom = 20;
constexpr double joint_reach = 12;  // window pixels from a joint that a press takes it

// Every byte of the record counts, not only the dimensions, so any edit that leaves other bytes
// behind marks the design as unsaved.
bool same_record(const locodata& a, const locodata& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool fails(const ViewFigures& figures) { return figures.row.failure || figures.poses.failure; }

// Call this only when fails() is true: with neither failure set, the second branch would read an
// empty optional. The row's failure is told before that of the poses.
std::string failure_text(const ViewFigures& figures)
{
    return figures.row.failure ? figures.row.failure->text() : figures.poses.failure->text();
}

// Gives nullptr for an unknown name. change_by_share uses the result unchecked, which holds
// because its names were copied from dimension_fields by refresh_lines.
const DimensionField* field_named(const std::string& name)
{
    for (const DimensionField& field : dimension_fields)
        if (name == field.name) return &field;
    return nullptr;
}

// rs counts only while the slide is -1, the straight slide, matching the refusal in
// change_by_share.
bool computable(const locodata& design, const char* name)
{
    const std::string n = name;
    return n == "lap" || n == "af" || n == "at" || n == "fg" || n == "gh" || n == "mh" ||
        (n == "rs" && design.slide == -1);
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// built() reads valve_offset_, so that member has to stay declared before start_ in the class:
// members are initialised in the order of declaration. A design that fails here is still opened,
// with an error message.
ViewSession::ViewSession(const LoadedDesign& loaded, std::string data_file, double slide_angle, int width, int height,
                         double valve_offset)
    : loaded_(loaded), data_file_(std::move(data_file)), valve_offset_(valve_offset), start_(built(loaded.record)),
      saved_(loaded.record), frame_(start_), width_(width), height_(height)
{
    // Rounded to whole hundredths after the clamp: 7.126 becomes 713, which refigure turns into
    // 7.13 degrees.
    slide_hundredths_ = static_cast<int>(std::lround(std::clamp(slide_angle, -89.0, 89.0) * 100));
    refigure();
    // Needed before the loop below, which looks for cd among the lines this makes.
    refresh_lines();
    // The dimension the view selects first: cd, the one a designer most often moves.
    for (std::size_t k = 0; k < frame_.dimensions.size(); ++k)
        if (frame_.dimensions[k].name == "cd") frame_.selected = static_cast<int>(k);
    if (fails(figures_)) say("the gear fails here: " + failure_text(figures_), true);
    show_prompt();
}

void ViewSession::handle(const WindowEvent& event)
{
    switch (event.kind) {
    case WindowEvent::Kind::key:
        // An open prompt takes the keys and characters, so typing a title cannot set off the
        // view's own keys. The mouse and resizing go on working meanwhile.
        if (prompt_)
            handle_prompt_key(event.key);
        else
            handle_key(event.key, event.shift);
        break;
    case WindowEvent::Kind::character:
        if (prompt_)
            handle_prompt_character(event.character);
        else
            handle_character(event.character);
        break;
    case WindowEvent::Kind::resize:
        // Kept at 1 or more, so that the layout is never given an empty window.
        width_ = std::max(event.width, 1);
        height_ = std::max(event.height, 1);
        break;
    case WindowEvent::Kind::close:
        // Closed again while it asks about the unsaved changes: the user means it.
        if (prompt_ && prompt_->quitting)
            ended_ = true;
        else
            ask_to_quit();
        break;
    case WindowEvent::Kind::expose: break;
    default: handle_mouse(event); break;
    }
    // Any branch above may have opened, edited or closed the prompt, so its line in the frame is
    // made again after every event.
    show_prompt();
}

void ViewSession::handle_key(WindowKey key, bool shift)
{
    // Keys the view does not take are ignored, as everywhere in the program.
    if (const KeyAction act = key_action(key)) act(*this, shift);
}

void ViewSession::handle_character(char c)
{
    if (const KeyAction act = character_action(c)) act(*this, false);
}

void ViewSession::toggle_help() { frame_.help_shown = !frame_.help_shown; }

void ViewSession::escape()
{
    if (frame_.help_shown)
        frame_.help_shown = false;
    else
        ask_to_quit();
}

void ViewSession::toggle_pause()
{
    frame_.paused = !frame_.paused;
    say(frame_.paused ? "paused: , and . step the crank one degree" : "running");
}

void ViewSession::ask_save()
{
    // save_as reports through the message, and the flag of that message decides: an error counts
    // as a refused title, and handle_prompt_key then asks again.
    ask("Title of the changed design (RETURN saves, Escape cancels)", "", [this](const std::string& title) {
        save_as(title);
        return !frame_.message_is_error;
    });
}

void ViewSession::ask_report()
{
    // The stored title becomes a plain file name: "Goods 2-6-0" is offered as "Goods_2-6-0.pdf".
    // The cast is needed because std::isalnum is undefined for negative char values.
    std::string offered = stored_title(frame_.design.record());
    for (char& ch : offered)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')) ch = '_';
    ask("Report file, .pdf, .svg or .png (RETURN writes, Escape cancels)", offered + ".pdf",
        [this](const std::string& path) {
            write_report(path);
            return !frame_.message_is_error;
        });
}

void ViewSession::handle_prompt_key(WindowKey key)
{
    switch (key) {
    case WindowKey::escape:
        prompt_.reset();
        say("cancelled");
        break;
    case WindowKey::backspace:
        if (!prompt_->typed.empty()) prompt_->typed.pop_back();
        break;
    case WindowKey::enter: {
        // The answer may ask the next question: the prompt it replaces is taken away first.
        PromptState asked = *prompt_;
        // The copy also keeps the answer function alive while it runs, since the reset destroys
        // the one held in the prompt.
        prompt_.reset();
        // RETURN on a yes/no question takes it away without calling the answer, so it never means
        // yes. A refused text is cleared and the question put back, unless the answer has opened
        // another prompt itself.
        if (!asked.yes_no && !asked.answer(asked.typed)) {
            asked.typed.clear();
            if (!prompt_) prompt_ = asked;
        }
        break;
    }
    default: break;
    }
}

void ViewSession::handle_prompt_character(char c)
{
    // Only y and n count here; any other character leaves the question standing.
    if (prompt_->yes_no) {
        if (c == 'y' || c == 'Y') {
            PromptState asked = *prompt_;
            prompt_.reset();
            asked.answer("y");
        } else if (c == 'n' || c == 'N') {
            prompt_.reset();
            say("cancelled");
        }
        return;
    }
    constexpr std::size_t longest_entry = 200;
    // The offered text counts towards the limit too; characters beyond it are dropped without a
    // message.
    if (prompt_->typed.size() < longest_entry) prompt_->typed += c;
}

void ViewSession::ask(const std::string& question, const std::string& offered,
                      std::function<bool(const std::string&)> answer, bool yes_no)
{
    // Replaces any prompt already open, whose answer is then never called. The quitting flag
    // starts false.
    prompt_ = PromptState{question, offered, std::move(answer), yes_no};
}

void ViewSession::show_prompt()
{
    frame_.prompt = prompt_ ? prompt_->question + (prompt_->yes_no ? " (y/n)" : ": " + prompt_->typed + "_") : "";
}

void ViewSession::say(const std::string& message, bool error)
{
    frame_.message = message;
    frame_.message_is_error = error;
}

void ViewSession::ask_to_quit()
{
    if (!frame_.unsaved) {
        ended_ = true;
        return;
    }
    ask(
        "Unsaved changes: quit without saving?", "",
        [this](const std::string&) {
            ended_ = true;
            return true;
        },
        true);
    // Set after ask(), which builds a new prompt with the flag false. It lets a second close of
    // the window end the view at once.
    prompt_->quitting = true;
}

// --- the slide angle, the crank and the speed -------------------------------------------------

void ViewSession::notch(int hundredths)
{
    const int before = slide_hundredths_;
    slide_hundredths_ = std::clamp(slide_hundredths_ + hundredths, -largest_slide_hundredths, largest_slide_hundredths);
    // At the end of the range nothing moved, so the figures and the message stay as they are.
    if (slide_hundredths_ == before) return;
    const bool was_good = !fails(figures_);
    // The figures of the last good slide angle come back as they were, not computed again.
    ViewFigures kept = figures_;
    std::optional<ViewFigures> kept_ghost = ghost_figures_;
    refigure();
    // Only a step from working to failing is taken back. If the gear failed already, the angle
    // still moves, so that the user can notch out of the failing range.
    if (was_good && fails(figures_)) {
        say("kept the last good slide angle: " + failure_text(figures_), true);
        // refigure has already changed the angle, the figures and the ghost's figures, so each is
        // put back. The band it dropped is not: settle() makes it again.
        slide_hundredths_ = before;
        frame_.slide_angle = before / 100.0;
        figures_ = std::move(kept);
        ghost_figures_ = std::move(kept_ghost);
        return;
    }
    say(formatted("slide angle %.2f degrees", slide_hundredths_ / 100.0));
}

void ViewSession::step_crank(int degrees)
{
    if (!frame_.paused) {
        say(", and . step the crank when the picture is paused (Space)");
        return;
    }
    // The doubled remainder keeps the step in 0 to 359 even going backwards: from 0, a step of -1
    // gives -1, then 359.
    set_crank(((frame_.crank_step + degrees) % 360 + 360) % 360);
}

void ViewSession::set_crank(int step)
{
    frame_.crank_step = step;
    // The animation's own position moves along, so that it resumes from this step and not from
    // where it was paused.
    crank_position_ = step;
    say(formatted("crank step %d", step));
}

void ViewSession::change_speed(int direction)
{
    const double* at = std::find(std::begin(speeds_rpm), std::end(speeds_rpm), frame_.speed_rpm);
    // A speed that is not in the table counts as index 3, 10 a minute, so `+` then gives 20 and
    // `-` gives 5.
    std::ptrdiff_t k = at == std::end(speeds_rpm) ? 3 : at - std::begin(speeds_rpm);
    k = std::clamp<std::ptrdiff_t>(k + direction, 0, std::size(speeds_rpm) - 1);
    frame_.speed_rpm = speeds_rpm[k];
    say(formatted("speed %g revolutions a minute", frame_.speed_rpm));
}

void ViewSession::advance(int count)
{
    if (frame_.paused || count <= 0) return;
    // At 10 revolutions a minute this is 10 * 360 / 60 / 60 = 1 degree a frame; at 1 it is 0.1,
    // which is why crank_position_ keeps fractions while the step is the whole degree below.
    const double degrees_per_frame = frame_.speed_rpm * 360 / 60 / view_frames_per_second;
    crank_position_ = std::fmod(crank_position_ + count * degrees_per_frame, 360.0);
    frame_.crank_step = static_cast<int>(std::floor(crank_position_)) % 360;
}

// --- the dimensions -----------------------------------------------------------------------------

void ViewSession::select(int direction)
{
    const int count = static_cast<int>(frame_.dimensions.size());
    // Stops at the first and last line rather than wrapping round.
    frame_.selected = std::clamp(frame_.selected + direction, 0, count - 1);
}

void ViewSession::change_by_share(bool up, bool fine)
{
    // A reference into frame_.dimensions, which try_design rebuilds on success: do not use it
    // after that call.
    const ViewDimensionLine& line = frame_.dimensions[frame_.selected];
    const DimensionField* field = field_named(line.name);
    locodata record = frame_.design.record();
    const double before = record.*field->member;
    if (line.name == "rs" && record.slide != -1) {
        say("rs is not used on a straight slide", true);
        return;
    }
    // Any factor times 0 is still 0, so the key could do nothing here.
    if (before == 0) {
        say(line.name + " is 0, which a per cent cannot change" +
                (computable(record, field->name) ? "; 0 computes it" : ""),
            true);
        return;
    }
    // The share is of the present value, so up then down does not quite return: 10 becomes 10.1,
    // then 9.999. A negative value grows away from 0: -2 goes up to -2.02.
    const double factor = up ? (fine ? 1.001 : 1.01) : (fine ? 0.999 : 0.99);
    record.*field->member = before * factor;
    try_design(record, formatted("%s %.6f (was %.6f)", line.name.c_str(), record.*field->member, before));
}

bool ViewSession::try_design(const locodata& record, const std::string& what, bool push_undo)
{
    // The sign rule of each dimension the change moves (a drag of j behind the crosshead, a value
    // computed below 0): refused, the dimension selected so that its line is marked beside the
    // message, and the last good design kept.
    for (const DimensionField& field : dimension_fields) {
        const double value = record.*field.member;
        // Values the change leaves alone are passed over, so a design that already broke a rule
        // can still be edited elsewhere.
        if (value == frame_.design.record().*field.member || keeps_sign_rule(field, value)) continue;
        if (field.member == &locodata::rs && record.slide != -1) continue;
        for (std::size_t k = 0; k < frame_.dimensions.size(); ++k)
            if (frame_.dimensions[k].name == field.name) frame_.selected = static_cast<int>(k);
        say(sign_rule_refusal(field, value, formatted("%.6f", value)) + "; kept the last good design", true);
        return false;
    }
    const bool was_good = !fails(figures_);
    const Design changed = built(record);
    // Worked out in a local, so that a refusal below leaves the design, figures and undo history
    // untouched.
    ViewFigures figures = view_figures(changed, slide_hundredths_ / 100.0, engine_ ? &*engine_ : nullptr);
    if (was_good && fails(figures)) {
        say("kept the last good design: " + failure_text(figures), true);
        return false;
    }
    if (push_undo) {
        undo_.push_back(frame_.design);
        // A key held down for an hour makes hundreds of thousands of changes: only the last ones are
        // kept for undo, so that the history's memory stays small.
        if (undo_.size() > view_undo_depth) undo_.pop_front();
    }
    frame_.design = changed;
    figures_ = std::move(figures);
    // Both belong to the design just replaced; emptied here, they are made again by settle() once
    // the keys are quiet.
    balance_.reset();
    band_.reset();
    frame_.unsaved = !same_record(record, saved_);
    refresh_lines();
    say(what);
    return true;
}

void ViewSession::undo()
{
    if (undo_.empty()) {
        say("nothing to undo", true);
        return;
    }
    // The slide angle is not taken back, so the figures are made afresh at the present one. Coming
    // back to the saved record also clears the unsaved mark.
    frame_.design = undo_.back();
    undo_.pop_back();
    balance_.reset();
    band_.reset();
    frame_.unsaved = !same_record(frame_.design.record(), saved_);
    refigure();
    refresh_lines();
    say("undone");
}

void ViewSession::toggle_ghost()
{
    if (frame_.ghost) {
        frame_.ghost.reset();
        ghost_figures_.reset();
        say("ghost off");
    } else {
        // The ghost is the design the view started from, not the one last saved.
        frame_.ghost = start_;
        ghost_figures_ = view_figures(start_, slide_hundredths_ / 100.0);
        say("ghost on");
    }
}

void ViewSession::refigure()
{
    const double w = slide_hundredths_ / 100.0;
    // The band depends on the slide angle, the balance only on the design, so only the band is
    // dropped. The exact comparison works because both sides are a whole number divided by 100.
    if (frame_.slide_angle != w) band_.reset();
    frame_.slide_angle = w;
    figures_ = view_figures(frame_.design, w, engine_ ? &*engine_ : nullptr);
    if (frame_.ghost) ghost_figures_ = view_figures(*frame_.ghost, w);
}

void ViewSession::use_engine(const EngineData& engine)
{
    engine_ = engine;
    refigure();
}

void ViewSession::refresh_lines()
{
    const locodata& record = frame_.design.record();
    frame_.dimensions.clear();
    // The lines keep the order of dimension_fields, so frame_.selected still points at the same
    // dimension after a rebuild.
    for (const DimensionField& field : dimension_fields)
        frame_.dimensions.push_back({field.name, record.*field.member, computable(record, field.name)});
}

bool ViewSession::settle()
{
    if (settled()) return false;
    // Each is made only when missing: after a change of slide angle alone, the balance is kept and
    // just the band is computed.
    if (!balance_) balance_ = view_balance(frame_.design);
    if (!band_) band_ = view_band(frame_.design, frame_.slide_angle);
    return true;
}

std::vector<PlacedText> ViewSession::draw(cairo_t* cr) const
{
    return draw_view(cr, width_, height_, frame_, figures_, ghost_figures(), balance_, band_);
}

// --- the mouse ----------------------------------------------------------------------------------

void ViewSession::handle_mouse(const WindowEvent& event)
{
    const ViewLayout layout = view_layout(frame_, figures_, width_, height_);
    const Point pointer{event.x, event.y};
    // The pose drawn, whose joints the pointer takes.
    const std::vector<GearPose>& poses = figures_.poses.poses;
    // Null when the layout names no pose that exists; then no joint can be taken or dragged, only
    // the picture.
    const GearPose* pose =
        layout.pose >= 0 && layout.pose < static_cast<int>(poses.size()) ? &poses[layout.pose] : nullptr;

    switch (event.kind) {
    case WindowEvent::Kind::wheel: {
        // Zoomed about the pointer: the point of the gear under it stays there.
        const Point held = layout.to_design(pointer);
        frame_.camera.zoom = std::clamp(frame_.camera.zoom * std::pow(zoom_step, event.wheel), least_zoom, most_zoom);
        const Point moved = view_layout(frame_, figures_, width_, height_).to_window(held);
        frame_.camera.pan_x += pointer.x - moved.x;
        frame_.camera.pan_y += pointer.y - moved.y;
        break;
    }
    case WindowEvent::Kind::button_down: {
        if (event.button != 1) break;
        drag_changed_ = false;
        const Box& gear = layout.gear;
        const bool on_gear =
            pointer.x >= gear.x && pointer.x <= gear.x + gear.w && pointer.y >= gear.y && pointer.y <= gear.y + gear.h;
        // A press on the gear pans unless the loop below finds a joint near enough, which takes
        // precedence.
        dragged_ = on_gear ? Dragged::pan : Dragged::none;
        // The drag keeps the scale of its press: the picture may fit itself anew as the gear
        // changes, but the pointer goes on meaning the same points of the gear frame.
        drag_layout_ = layout;
        const std::pair<const std::optional<Point>*, Dragged> joints[] = {
            {&layout.f, Dragged::anchor_f}, {&layout.j, Dragged::slide_centre_j}, {&layout.m, Dragged::lever_m}};
        double nearest = joint_reach;
        for (const auto& [joint, which] : joints) {
            if (!*joint || !pose) continue;
            const double d = distance(**joint, pointer);
            // A joint exactly 12 pixels away still counts, and of two equally near the later in
            // the list is taken.
            if (d <= nearest) {
                nearest = d;
                dragged_ = which;
            }
        }
        break;
    }
    case WindowEvent::Kind::motion: {
        const double dx = event.x - pointer_x_, dy = event.y - pointer_y_;
        if (dragged_ == Dragged::pan) {
            frame_.camera.pan_x += dx;
            frame_.camera.pan_y += dy;
        } else if (dragged_ != Dragged::none && pose) {
            // Through the layout of the press, while the panning above works in plain window
            // pixels.
            const Point to = drag_layout_.to_design(pointer);
            locodata record = frame_.design.record();
            std::string what;
            switch (dragged_) {
            case Dragged::anchor_f:
                // f lies af from the crank centre a at (cb, 0).
                record.af = distance(to, Point{record.cb, 0});
                what = formatted("af %.6f (f dragged)", record.af);
                break;
            case Dragged::slide_centre_j:
                record.cd = to.x;
                record.at = to.y;
                what = formatted("cd %.6f, at %.6f (j dragged)", record.cd, record.at);
                break;
            case Dragged::lever_m: {
                // m lies mh beyond h on the lever from g: the pointer's distance along it.
                const double gh = distance(pose->g, pose->h);
                if (gh > 0)
                    record.mh =
                        ((to.x - pose->h.x) * (pose->h.x - pose->g.x) + (to.y - pose->h.y) * (pose->h.y - pose->g.y)) /
                        gh;
                what = formatted("mh %.6f (m dragged)", record.mh);
                break;
            }
            default: break;
            }
            // Only the first change accepted in a drag is pushed for undo, so one `u` takes back
            // the whole drag. A refused move leaves the flag alone, and the next one may still
            // push.
            if (!same_record(record, frame_.design.record()) && try_design(record, what, !drag_changed_))
                drag_changed_ = true;
        }
        break;
    }
    case WindowEvent::Kind::button_up:
        if (event.button == 1) dragged_ = Dragged::none;
        break;
    default: break;
    }
    // Kept after every mouse event, so that the next motion pans by the distance from here.
    pointer_x_ = event.x;
    pointer_y_ = event.y;
}
