// The strongest dimension on the lead difference between the gears, from the sensitivity table.
#include "assistant/lead_difference.h"

#include <cmath>
#include <vector>

#include "assistant/sensitivity.h"

LeadDifferenceDimensions strongest_on_lead_difference(const Design& design, double forward, double backward)
{
    const std::vector<SensitivityRow> rows = sensitivity(design, {forward, backward});
    LeadDifferenceDimensions found;
    // The rows of the forward angle, then those of the backward angle; each dimension once in each.
    for (const SensitivityRow& f : rows) {
        if (f.slide_angle != forward) continue;
        for (const SensitivityRow& b : rows) {
            if (b.slide_angle != backward || b.dimension != f.dimension) continue;
            for (auto [figure, strongest] : {std::pair{EventFigure::front_lead, &found.front},
                                             std::pair{EventFigure::back_lead, &found.back}}) {
                const std::optional<double> at_forward = f.of(figure), at_backward = b.of(figure);
                if (!at_forward || !at_backward) continue;
                const double rate = *at_forward - *at_backward;
                if (!*strongest || std::fabs(rate) > std::fabs((*strongest)->rate))
                    *strongest = StrongestDimension{f.dimension, rate};
            }
        }
    }
    return found;
}
