// Cut-off and lead imbalance between the two cylinder ends, in numbers and in words.
#include "analysis/imbalance.h"

#include <algorithm>
#include <cmath>

#include "platform/formatted.h"

// Cut-off and lead are judged independently; a pair with either figure missing is passed over and
// its flag stays false.
Imbalance find_imbalance(std::optional<double> front_cutoff, std::optional<double> back_cutoff,
                         std::optional<double> front_lead, std::optional<double> back_lead, const std::string& where)
{
    Imbalance found;
    if (front_cutoff && back_cutoff) {
        const double later = *back_cutoff - *front_cutoff;   // > 0: the back end cuts off later
        // A difference of exactly the limit is not marked. Front 25 and back 29.2 give later =
        // 4.2, so the back end is named; the sign is kept in back_later and only the magnitude
        // goes into the sentence.
        if (std::fabs(later) > cutoff_imbalance_limit) {
            found.cutoff = true;
            found.back_later = later;
            found.words.push_back(formatted("%s end cuts off %.1f %% later at %s", later > 0 ? "back" : "front",
                                            std::fabs(later), where.c_str()));
        }
    }
    if (front_lead && back_lead) {
        const double larger = std::max(std::fabs(*front_lead), std::fabs(*back_lead));
        const double difference = std::fabs(*front_lead - *back_lead);
        // Leads may be negative, so the larger is taken by magnitude, and the test above 0 keeps
        // two zero leads from dividing by zero below. Leads 0.20 and 0.25 differ by 0.05, over the
        // 0.025 allowed, a shortfall of 20 %.
        if (larger > 0 && difference > lead_imbalance_limit * larger) {
            found.lead = true;
            // Compared with sign: a negative lead is the lesser even when its magnitude is the
            // larger.
            const bool front_less = *front_lead < *back_lead;
            found.lead_shortfall = 100 * difference / larger;
            found.front_less_lead = front_less;
            found.words.push_back(formatted("%s end has %.0f %% less lead than the %s end at %s",
                                            front_less ? "front" : "back", 100 * difference / larger,
                                            front_less ? "back" : "front", where.c_str()));
        }
    }
    return found;
}

namespace {

// "3.0-5.0", or "4.2" when the run's figures print alike, with `decimals` decimals.
std::string figure_range(double low, double high, int decimals)
{
    const std::string from = formatted("%.*f", decimals, low), to = formatted("%.*f", decimals, high);
    // Compared as printed, so 4.21 and 4.23 give "4.2", not "4.2-4.2".
    return from == to ? from : from + "-" + to;
}

std::string place_words(const ImbalancePlace& first, const ImbalancePlace& last, bool alone)
{
    if (alone)
        return "at " + first.at + first.unit;
    // Only the last place's unit is printed, which holds because a run never mixes units.
    return "from " + first.at + " to " + last.at + last.unit;
}

}  // namespace

// places is indexed by row number without a check, so it must be at least as long as rows.
std::vector<std::string> imbalance_sentences(const std::vector<Imbalance>& rows, const std::vector<ImbalancePlace>& places)
{
    std::vector<std::string> sentences;
    // kind 0: cut-off (the end that cuts off later), kind 1: lead (the end with less lead).
    for (int kind = 0; kind < 2; ++kind) {
        auto over = [&](std::size_t k) { return kind == 0 ? rows[k].cutoff : rows[k].lead; };
        auto front_side = [&](std::size_t k) { return kind == 0 ? rows[k].back_later < 0 : rows[k].front_less_lead; };
        auto figure = [&](std::size_t k) { return kind == 0 ? std::fabs(rows[k].back_later) : rows[k].lead_shortfall; };
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (!over(k))
                continue;
            std::size_t last = k;
            // A run ends at a row within the limit, with the other end at fault, of another unit
            // or not joining. With back_later -3.2, -5.0, 3.6 in joining rows, the first two make
            // one front sentence, "3.2-5.0", and the third its own.
            while (last + 1 < rows.size() && over(last + 1) && front_side(last + 1) == front_side(k) &&
                   places[k].joins && places[last + 1].joins && places[last + 1].unit == places[k].unit)
                ++last;
            double low = figure(k), high = figure(k);
            for (std::size_t j = k; j <= last; ++j) {
                low = std::fmin(low, figure(j));
                high = std::fmax(high, figure(j));
            }
            const char* end = front_side(k) ? "front" : "back";
            const std::string where = place_words(places[k], places[last], k == last);
            if (kind == 0)
                sentences.push_back(formatted("%s cuts off %s %% later %s", end, figure_range(low, high, 1).c_str(),
                                              where.c_str()));
            else
                sentences.push_back(formatted("%s has %s %% less lead than %s %s", end,
                                              figure_range(low, high, 0).c_str(), front_side(k) ? "back" : "front",
                                              where.c_str()));
            // The loop's own increment then starts at the row after the run, so no row is told
            // twice for one kind.
            k = last;
        }
    }
    return sentences;
}
