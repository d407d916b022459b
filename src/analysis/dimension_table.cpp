// The table of dimensions as the sketch shows it, line by line.
#include "analysis/dimension_table.h"

#include "locodata/records.h"
#include "platform/formatted.h"

std::vector<std::string> table_lines(const Design& of)
{
    const locodata& design = of.record();
    std::vector<std::string> lines;
    lines.push_back(shown_title(design.name));
    lines.push_back(formatted("ab=%8.3f  cb=%8.3f  cd=%8.3f  dg=%8.3f  fg=%8.3f", design.ab, design.cb,
                              design.cd, design.dg, design.fg));
    lines.push_back(formatted("af=%8.3f  gh=%8.3f  mh=%8.3f  mn=%8.3f  pn=%8.3f", design.af, design.gh,
                              design.mh, design.mn, design.pn));
    lines.push_back(formatted("aq=%8.3f  at=%8.3f  jt=%8.3f  lap=%8.3f", design.aq, design.at,
                              design.cb - design.cd, design.lap));
    if (of.mid_gear_known())
        lines.push_back(formatted("port width=%8.3f  approx mid gear slide angle=%4.1f", design.pw,
                                  shown_rounded(of.w_mid(), 1)));
    else
        lines.push_back(formatted("port width=%8.3f  approx mid gear slide angle= n/a", design.pw));
    if (design.slide == -1)
        lines.push_back(formatted("slide radius=%8.3f", design.rs));
    else
        lines.push_back("straight slide");
    return lines;
}
