// The anchor-link solution of the design dialogue on the current design x: the required lead asked
// for when it is 0, then the search and its results (analysis/anchor_solution.h), with the joints of
// its last reduced solve left in the shared values.

#include "design/design.h"

#include "analysis/anchor_solution.h"
#include "design/ask.h"
#include "flow/shared_values.h"
#include "input/utlib.h"

double sub1(double af)
{
    const AnchorTrial trial = anchor_trial(*x, lead, af);
    keep_reduced_solve(trial.last);
    return trial.residual;
}

void scotrus()
{
    using namespace design_detail;
    if (lead == 0) swapd("Required lead ", entry_column, first_row, &lead);
    keep_reduced_solve(anchor_link_solution(*x, lead));
}
