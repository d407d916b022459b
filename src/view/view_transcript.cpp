// The headless run's transcript lines.
#include "view/view_transcript.h"

#include "cli/analysis_tables.h"
#include "cli/figures_text.h"
#include "locodata/records.h"
#include "platform/formatted.h"

namespace {

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// Each dimension that differs from the starting design, NAME=VALUE with every digit a --set needs.
std::string changes(const ViewSession& view)
{
    std::string text;
    const locodata& now = view.frame().design.record();
    const locodata& start = view.start().record();
    // The comparison is exact, so a difference in the last bit is listed too. 17 significant
    // digits read back as the same double: 0.55 prints as 0.55000000000000004.
    for (const DimensionField& field : dimension_fields)
        if (now.*field.member != start.*field.member) text += formatted(" %s=%.17g", field.name, now.*field.member);
    // Each entry brings its own leading space, as " none" does, so the caller joins the result
    // straight onto its label.
    return text.empty() ? " none" : text;
}

}  // namespace

std::string view_transcript_entry(const ViewSession& view, const std::string& step,
                                  const std::vector<PlacedText>& texts)
{
    const ViewFrame& frame = view.frame();
    const ViewFigures& figures = view.figures();
    std::string entry = "step " + step + "\n";
    // `selected` indexes `dimensions` unchecked, so it must name an existing entry.
    entry += formatted("view slide_angle=%.2f crank_step=%d paused=%s speed_rpm=%g selected=%s ghost=%s unsaved=%s "
                       "help=%s zoom=%g size=%dx%d\n",
                       frame.slide_angle, frame.crank_step, yes_no(frame.paused), frame.speed_rpm,
                       frame.dimensions[frame.selected].name.c_str(), yes_no(frame.ghost.has_value()),
                       yes_no(frame.unsaved), yes_no(frame.help_shown), frame.camera.zoom, view.width(), view.height());
    entry += "changes" + changes(view) + "\n";
    // The row as `events --angles W --format csv` writes it for one slide angle.
    entry +=
        "events " + csv_line(events_csv_fields(figures.row, told_apart({frame.slide_angle}, 6).front(), frame.design));
    const SlideAngleResult& row = figures.row;
    // A cut-off counts only where its `cut_found` is set, so one end without it leaves no
    // difference to print.
    const bool both = row.ok() && row.front.steam.cut_found && row.back.steam.cut_found;
    // Front less back, so 74.0 against 75.5 gives -1.5; "---" keeps the line present when there is
    // no figure.
    entry += "cutoff_difference " +
        (both ? formatted("%.1f", row.front.steam.cut - row.back.steam.cut) : std::string("---")) + "\n";
    // An error reads "message! ..." and anything else "message ...", so a test can tell them
    // apart.
    entry += std::string("message") + (frame.message_is_error ? "! " : " ") + frame.message + "\n";
    entry += "prompt " + frame.prompt + "\n";
    // Until the balance is made, its lines are absent altogether, with no placeholder.
    if (view.balance())
        for (const std::string& sentence : *view.balance())
            entry += "balance " + sentence + "\n";
    if (view.band())
        for (const std::string& sentence : view.band()->lines)
            entry += "band " + sentence + "\n";
    // The text comes last because it may hold spaces itself.
    for (const PlacedText& text : texts)
        entry += formatted("text %.1f %.1f %s\n", text.x, text.y, text.text.c_str());
    return entry;
}
