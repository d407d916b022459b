// Cut-off and lead imbalance between the two cylinder ends, in numbers and in words.
#include "analysis/imbalance.h"

#include <algorithm>
#include <cmath>

#include "platform/formatted.h"

Imbalance find_imbalance(std::optional<double> front_cutoff, std::optional<double> back_cutoff,
                         std::optional<double> front_lead, std::optional<double> back_lead, const std::string& where)
{
    Imbalance found;
    if (front_cutoff && back_cutoff) {
        const double later = *back_cutoff - *front_cutoff;   // > 0: the back end cuts off later
        if (std::fabs(later) > cutoff_imbalance_limit) {
            found.cutoff = true;
            found.words.push_back(formatted("%s end cuts off %.1f %% later at %s", later > 0 ? "back" : "front",
                                            std::fabs(later), where.c_str()));
        }
    }
    if (front_lead && back_lead) {
        const double larger = std::max(std::fabs(*front_lead), std::fabs(*back_lead));
        const double difference = std::fabs(*front_lead - *back_lead);
        if (larger > 0 && difference > lead_imbalance_limit * larger) {
            found.lead = true;
            const bool front_less = *front_lead < *back_lead;
            found.words.push_back(formatted("%s end has %.0f %% less lead than the %s end at %s",
                                            front_less ? "front" : "back", 100 * difference / larger,
                                            front_less ? "back" : "front", where.c_str()));
        }
    }
    return found;
}
