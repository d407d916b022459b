// The events JSON row: the figures of both ends by column name, null where not found.
#include "cli/events_json.h"

#include "cli/analysis_tables.h"
#include "cli/output.h"

// Builds one row by walking the shared column lists, so a column added to a list appears here
// without further change; a failed gear still gives a full row.
nlohmann::json events_json_row(const SlideAngleResult& r, const Design& design)
{
    nlohmann::json j;
    j["slide_angle"] = r.slide_angle;
    j["direction"] = r.forwards ? "forward" : "backward";
    // Figures of an end are nested under "front" or "back", while the travel figures below sit at
    // the top level.
    for (const auto& [name, end] : {std::pair{"front", &r.front}, std::pair{"back", &r.back}})
        for (const EndColumn& column : end_columns)
            j[name][column.name] = json_number(end_figure(r, *end, column));
    for (const TravelColumn& column : travel_columns)
        j[column.name] = json_number(travel_figure(r, column));
    // The key is written in both cases, so a reader can test it for null.
    if (r.failure) {
        j["failure"] = {{"reason", r.failure->reason},
                        {"crank", json_number(r.failure->crank)},
                        {"at_dead_centres", r.failure->at_dead_centres},
                        {"text", r.failure->text()}};
    } else {
        j["failure"] = nullptr;
    }
    j["note"] = row_note(r, design);
    return j;
}
