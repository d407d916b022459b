// What the live view does beyond changing a dimension: `0` takes the computed value of the selected
// dimension, asking in the prompt line what the design dialogue asks for it; `s` appends the design
// to the data file under a new title by the file's safe append; `r` writes the report page of the
// current design through the report's safe file replacement.
#include <cmath>
#include <cstring>

#include "analysis/anchor_solution.h"
#include "analysis/quantities.h"
#include "cli/command_error.h"
#include "cli/design_report.h"
#include "cli/report_sections.h"
#include "cli/save_title.h"
#include "kinematics/failure.h"
#include "locodata/datafile_access.h"
#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"
#include "report/report.h"
#include "view/view_state.h"

namespace {

// A number typed in the prompt line: RETURN alone keeps the value offered.
bool typed_number(const std::string& typed, double offered, double& value)
{
    if (typed.empty()) {
        value = offered;
        return true;
    }
    return parse_number(typed, value);
}

}  // namespace

void ViewSession::computed_value()
{
    const std::string name = frame_.dimensions[frame_.selected].name;
    const locodata& record = frame_.design.record();
    if (name == "lap") {
        ask_lap();
    } else if (name == "fg") {
        // The dialogue's formula for an anchor link entered as 0.
        const double squared = anchor_link_squared(record);
        if (!(squared >= 0)) {
            say("no anchor link fg can reach g: jt^2 + dg^2 - (ab - af)^2 is below 0", true);
            return;
        }
        locodata changed = record;
        changed.fg = std::sqrt(squared);
        try_design(changed, formatted("fg computed: %.6f", changed.fg));
    } else if (name == "rs") {
        if (record.slide != -1) {
            say("rs is not used on a straight slide", true);
            return;
        }
        double rs = 0;
        const SlideRadiusFault fault = slide_radius_value(record, &rs);
        if (fault != SlideRadiusFault::none) {
            say(std::string("the slide radius cannot be computed: ") + fault_text(fault), true);
            return;
        }
        locodata changed = record;
        changed.rs = rs;
        try_design(changed, formatted("rs computed: %.6f", rs));
    } else if (name == "af" || name == "gh" || name == "mh" || name == "at") {
        // The anchor-link solution gives af, fg, gh and mh together, and at when it is asked for.
        const bool compute_at = name == "at";
        if (frame_.design.lead() == 0) {
            ask("Required lead ", "", [this, compute_at](const std::string& typed) {
                double lead = 0;
                if (!parse_number(typed, lead)) {
                    say("the lead must be a number", true);
                    return false;
                }
                run_anchor_solution(compute_at, lead);
                return true;
            });
        } else {
            run_anchor_solution(compute_at, frame_.design.lead());
        }
    } else {
        say("no computed value for " + name + "; PageUp and PageDown change it", true);
    }
}

void ViewSession::ask_lap()
{
    // The three requirements of the dialogue's lap, each with its check, one after another.
    ask("Maximum port opening in full gear", "", [this](const std::string& typed) {
        double opening = 0;
        if (!typed_number(typed, 0, opening) || !(opening > 0)) {
            say("the port opening must be above 0 for the lap to be computed", true);
            return false;
        }
        ask("Required lead ", formatted("%.6f", frame_.design.lead()), [this, opening](const std::string& typed) {
            double lead = 0;
            if (!typed_number(typed, frame_.design.lead(), lead) || !(lead >= 0 && lead <= opening)) {
                say("the lead must be from 0 up to the port opening", true);
                return false;
            }
            ask("Percentage cut-off in full gear", "75", [this, opening, lead](const std::string& typed) {
                double cut_off = 0;
                if (!typed_number(typed, 75, cut_off) || !(cut_off > 0 && cut_off <= 100)) {
                    say("the cut-off must be above 0 and at most 100 per cent", true);
                    return false;
                }
                locodata changed = frame_.design.record();
                changed.lap = lap_for(opening, lead, cut_off / 100);
                try_design(changed,
                           formatted("lap computed: %.6f for port opening %g, lead %g, cut-off %g %%", changed.lap,
                                     opening, lead, cut_off));
                return true;
            });
            return true;
        });
        return true;
    });
}

void ViewSession::run_anchor_solution(bool compute_at, double lead)
{
    locodata changed = frame_.design.record();
    if (compute_at) changed.at = 0;
    try {
        FailuresAsValues failures;
        anchor_link_solution(changed, lead);
    } catch (const GearFailure& failure) {
        say("kept the last good design: " + plain_reason(failure.reason()), true);
        return;
    }
    try_design(changed,
               formatted("anchor-link solution: af %.6f, fg %.6f, gh %.6f, mh %.6f%s", changed.af, changed.fg,
                         changed.gh, changed.mh, compute_at ? formatted(", at %.6f", changed.at).c_str() : ""));
}

void ViewSession::save_as(const std::string& title)
{
    if (title.empty()) {
        say("a title is needed: type one, or Escape", true);
        return;
    }
    if (const std::string refusal = title_refusal(title); !refusal.empty()) {
        say(refusal, true);
        return;
    }
    locodata record = frame_.design.record();
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, title.data(), title.size());
    const AppendOutcome outcome = append_record_to_designs(data_file_, record);
    if (!outcome.saved) {
        say(why_not_saved(data_file_, outcome), true);
        return;
    }
    // The design now is the one saved: its title, and nothing unsaved.
    frame_.design = built(record);
    saved_ = record;
    frame_.unsaved = false;
    loaded_.record = record;
    say("saved as " + shown_text(stored_title(record)) + " in " + shown_text(data_file_) +
        (outcome.number ? formatted(", design %zu", outcome.number) : std::string()));
}

void ViewSession::write_report(const std::string& path)
{
    // The page says where the design came from and what the view changed in it, as --set would.
    LoadedDesign current = loaded_;
    current.record = frame_.design.record();
    current.changes.clear();
    for (const DimensionField& field : dimension_fields)
        if (current.record.*field.member != start_.record().*field.member)
            current.changes.emplace_back(field.name, current.record.*field.member);
    try {
        check_page_target(path, 150);
        check_not_designs_file(path, current);
        bool failed = false;
        const ReportContent content = design_report_content(current, {}, default_cutoff_targets, failed);
        write_pages(content, path, 150);
        say("report written to " + shown_text(path) + (failed ? " (the gear fails at some of its angles)" : ""));
    } catch (const CommandError& error) {
        say(error.what(), true);
    } catch (const ReportError& error) {
        say(error.what(), true);
    }
}
