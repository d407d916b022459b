// The tuner's step: the least-squares step of a linear model of the residuals under linear
// inequality constraints, as a least-distance problem solved by non-negative least squares
// (Lawson and Hanson). Small and dense: a handful of dimensions and a few dozen constraints.
#pragma once

#include <optional>
#include <vector>

// Column-major: columns[i][j] is the change of row j per unit of variable i.
using Columns = std::vector<std::vector<double>>;

struct ConstrainedStep {
    std::vector<double> x;
    std::vector<bool> active;  // each constraint that holds the step (a multiplier above 0)
};

// The x that minimises |r + J x|^2 + damping |x|^2 subject to c + C x <= 0 (each row), where J and C
// are given by their columns, and which constraints hold it; none when the constraints cannot all
// be met. `damping` keeps the problem well posed when the residuals do not depend on every variable.
std::optional<ConstrainedStep> constrained_step(const std::vector<double>& r, const Columns& residual_columns,
                                                const std::vector<double>& c, const Columns& constraint_columns,
                                                double damping);

// Non-negative least squares: the u >= 0 that minimises |M u - e|, M of `rows` rows given by its
// columns.
std::vector<double> nonnegative_least_squares(const Columns& m, const std::vector<double>& e);
