// One JSON object per row of the cut-off solve, with null for a figure not found.
#include "cli/cutoff_json.h"

#include "cli/output.h"

// Turns solved rows into a JSON array in the order given; figures that may be absent pass through
// json_number, so a missing angle cannot be mistaken for 0.
nlohmann::json cutoff_json_rows(const std::vector<CutoffRow>& rows)
{
    // Starting from an explicit array makes an empty list of rows come out as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const CutoffRow& row : rows)
        list.push_back({{"target", row.target},
                        {"gear", gear_name(row.gear)},
                        {"front_angle", json_number(row.front_angle)},
                        {"back_angle", json_number(row.back_angle)},
                        {"mean_angle", json_number(row.mean_angle)},
                        {"front_cutoff", json_number(row.front_cutoff)},
                        {"back_cutoff", json_number(row.back_cutoff)},
                        {"front_lead", json_number(row.front_lead)},
                        {"back_lead", json_number(row.back_lead)},
                        {"imbalance", json_number(row.imbalance)},
                        {"note", row.note}});
    return list;
}
