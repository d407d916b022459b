// The table of dimensions as the sketch shows it, line by line.
#include "analysis/dimension_table.h"

#include "locodata/records.h"
#include "platform/formatted.h"

std::vector<std::string> table_lines(const Design& of)
{
    const locodata& design = of.record();
    std::vector<std::string> lines;
    lines.push_back(shown_title(design.name));
    // Each value as "%8.3f"; one that is not finite (jt of two huge dimensions) as "---".
    const auto f = [](double value) { return figure(value, 8, 3); };
    lines.push_back("ab=" + f(design.ab) + "  cb=" + f(design.cb) + "  cd=" + f(design.cd) + "  dg=" + f(design.dg) +
                    "  fg=" + f(design.fg));
    lines.push_back("af=" + f(design.af) + "  gh=" + f(design.gh) + "  mh=" + f(design.mh) + "  mn=" + f(design.mn) +
                    "  pn=" + f(design.pn));
    lines.push_back("aq=" + f(design.aq) + "  at=" + f(design.at) + "  jt=" + f(design.cb - design.cd) +
                    "  lap=" + f(design.lap));
    if (of.mid_gear_known())
        lines.push_back("port width=" + f(design.pw) +
                        "  approx mid gear slide angle=" + figure(shown_rounded(of.w_mid(), 1), 4, 1));
    else
        lines.push_back("port width=" + f(design.pw) + "  approx mid gear slide angle= n/a");
    if (design.slide == -1)
        lines.push_back("slide radius=" + f(design.rs));
    else
        lines.push_back("straight slide");
    return lines;
}
