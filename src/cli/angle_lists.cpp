// Counting what the lists and ranges of a subcommand ask for, before any of it is worked out.
#include "cli/angle_lists.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "cli/command_error.h"

namespace {

// The options added by add_range_option, whose one value stands for many figures.
std::set<const CLI::Option*>& range_options()
{
    static std::set<const CLI::Option*> options;
    return options;
}

const char* const limit_words = "more than 1,000,000 slide angles and cut-offs in all";

// How many figures FROM:TO:STEP gives; throws CommandError for one that cannot be read.
double range_count(const std::string& option, const std::string& range, double& from, double& step)
{
    double to = 0;
    char tail = 0;
    if (std::sscanf(range.c_str(), "%lf:%lf:%lf%c", &from, &to, &step, &tail) != 3 || !std::isfinite(from) ||
        !std::isfinite(to) || !std::isfinite(step))
        throw CommandError(option + " needs FROM:TO:STEP in degrees, not '" + range + "'");
    if (step == 0 || (to - from) / step < 0)
        throw CommandError(option + " " + range + ": the step must be non-zero and lead from FROM to TO");
    return std::floor((to - from) / step + 1e-9) + 1;
}

}  // namespace

CLI::Option* add_range_option(CLI::App& command, const std::string& name, std::string& range, const std::string& help)
{
    CLI::Option* option = command.add_option(name, range, help)->type_name("FROM:TO:STEP");
    range_options().insert(option);
    return option;
}

std::vector<double> range_figures(const std::string& option, const std::string& range)
{
    double from = 0, step = 0;
    const double count = range_count(option, range, from, step);
    if (!(count <= static_cast<double>(most_listed)))
        throw CommandError(option + " " + range + " gives " + limit_words);
    std::vector<double> figures;
    figures.reserve(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        figures.push_back(from + static_cast<double>(k) * step);
    return figures;
}

void check_listed_total(const CLI::App& command)
{
    double total = 0;
    for (const CLI::Option* option : command.get_options()) {
        if (range_options().count(option) != 0) {
            for (const std::string& range : option->results()) {
                double from = 0, step = 0;
                total += range_count(option->get_name(), range, from, step);
            }
        } else if (option->get_items_expected_max() > 1) {
            total += static_cast<double>(option->results().size());   // a list, however it is given
        }
    }
    if (total > static_cast<double>(most_listed))
        throw CommandError(std::string("the command asks for ") + limit_words + "; ask for fewer");
}
