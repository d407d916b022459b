// Least distance by non-negative least squares, after a Cholesky factor of the model's normal
// matrix turns the constrained least-squares step into the nearest point of a polyhedron.
#include "assistant/constrained_step.h"

#include <algorithm>
#include <cmath>

namespace {

// The least-squares solution of A s = b for A of the columns `use` of m (Householder QR).
std::vector<double> least_squares(const Columns& m, const std::vector<std::size_t>& use, const std::vector<double>& b)
{
    const std::size_t rows = b.size(), cols = use.size();
    std::vector<std::vector<double>> a(cols);
    for (std::size_t k = 0; k < cols; ++k)
        a[k] = m[use[k]];
    std::vector<double> y = b;
    // Pass k reflects the trailing columns and y together, which clears column k below its
    // diagonal. Afterwards a[j][k] with j >= k is the upper triangle, column index first, and y is
    // b under the same reflections.
    for (std::size_t k = 0; k < cols && k < rows; ++k) {
        double norm = 0;
        for (std::size_t i = k; i < rows; ++i)
            norm += a[k][i] * a[k][i];
        norm = std::sqrt(norm);
        // A column with nothing left from row k down has no direction to reflect. Its diagonal
        // stays 0, and the back substitution then gives that variable 0 instead of dividing by it.
        if (norm == 0) continue;
        // alpha takes the sign opposite to the diagonal, so the subtraction in v[k] adds
        // magnitudes and cannot cancel. Column (3, 4) has norm 5 and alpha -5, so v is (8, 4) and
        // the reflected column is (-5, 0).
        const double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<double> v(rows, 0.0);
        v[k] = a[k][k] - alpha;
        for (std::size_t i = k + 1; i < rows; ++i)
            v[i] = a[k][i];
        double vv = 0;
        for (std::size_t i = k; i < rows; ++i)
            vv += v[i] * v[i];
        if (vv == 0) continue;
        const auto reflect = [&](std::vector<double>& col) {
            double dot = 0;
            for (std::size_t i = k; i < rows; ++i)
                dot += v[i] * col[i];
            const double f = 2 * dot / vv;
            for (std::size_t i = k; i < rows; ++i)
                col[i] -= f * v[i];
        };
        for (std::size_t j = k; j < cols; ++j)
            reflect(a[j]);
        reflect(y);
    }
    std::vector<double> s(cols, 0.0);
    for (std::size_t k = std::min(cols, rows); k-- > 0;) {
        double sum = y[k];
        for (std::size_t j = k + 1; j < cols && j < rows; ++j)
            sum -= a[j][k] * s[j];
        s[k] = a[k][k] != 0 ? sum / a[k][k] : 0;
    }
    return s;
}

}  // namespace

// An active-set search: passive columns may be positive, the others are held at 0. Each outer pass
// frees the column that promises most, and the inner passes refit the passive set until all its
// entries are positive. Both loops are capped, so when a cap is reached the result is the u
// arrived at so far.
std::vector<double> nonnegative_least_squares(const Columns& m, const std::vector<double>& e)
{
    const std::size_t rows = e.size(), cols = m.size();
    std::vector<double> u(cols, 0.0);
    std::vector<bool> passive(cols, false);
    // w = M^T (e - M u): a positive w[k] means that raising u[k] from its present value shortens
    // the residual.
    const auto gradient = [&](std::vector<double>& w) {
        std::vector<double> residual = e;
        for (std::size_t k = 0; k < cols; ++k)
            for (std::size_t i = 0; i < rows; ++i)
                residual[i] -= m[k][i] * u[k];
        w.assign(cols, 0.0);
        for (std::size_t k = 0; k < cols; ++k)
            for (std::size_t i = 0; i < rows; ++i)
                w[k] += m[k][i] * residual[i];
    };
    double scale = 0;
    for (const std::vector<double>& col : m)
        for (double v : col)
            scale = std::fmax(scale, std::fabs(v));
    // w is built from products of two entries of m, hence the square of the largest entry. Without
    // a threshold, rounding noise in w could keep freeing columns that no longer improve the fit.
    const double tolerance = 1e-12 * std::fmax(scale, 1.0) * std::fmax(scale, 1.0) * static_cast<double>(rows);
    std::vector<double> w;
    for (std::size_t outer = 0; outer < 3 * cols + 10; ++outer) {
        gradient(w);
        std::size_t t = cols;
        double most = tolerance;
        for (std::size_t k = 0; k < cols; ++k)
            if (!passive[k] && w[k] > most) {
                most = w[k];
                t = k;
            }
        if (t == cols) break;
        passive[t] = true;
        for (std::size_t inner = 0; inner < 3 * cols + 10; ++inner) {
            std::vector<std::size_t> use;
            for (std::size_t k = 0; k < cols; ++k)
                if (passive[k]) use.push_back(k);
            const std::vector<double> s_use = least_squares(m, use, e);
            std::vector<double> s(cols, 0.0);
            bool positive = true;
            for (std::size_t k = 0; k < use.size(); ++k) {
                s[use[k]] = s_use[k];
                positive = positive && s_use[k] > 0;
            }
            if (positive) {
                u = s;
                break;
            }
            // The furthest fraction of the way from u to s that keeps each entry at or above 0. An
            // entry going from 0.6 to -0.2 allows 0.6 / 0.8 = 0.75, which lands it on 0; the
            // smallest fraction wins.
            double alpha = 1;
            for (std::size_t k : use)
                if (s[k] <= 0) alpha = std::fmin(alpha, u[k] / (u[k] - s[k]));
            for (std::size_t k = 0; k < cols; ++k) {
                u[k] += alpha * (s[k] - u[k]);
                // The small margin catches an entry that rounding left just above 0. The blocking
                // column has to leave the passive set here, or the next pass would refit the same
                // columns and get the same s.
                if (passive[k] && u[k] <= 1e-15) {
                    passive[k] = false;
                    u[k] = 0;
                }
            }
        }
    }
    return u;
}

// Each of the n residual columns needs r.size() entries and each constraint column c.size()
// entries. The result is empty in three cases: the factorisation breaks down, a constraint that no
// variable affects is broken, or the constraints contradict each other.
std::optional<ConstrainedStep> constrained_step(const std::vector<double>& r, const Columns& residual_columns,
                                                const std::vector<double>& c, const Columns& constraint_columns,
                                                double damping)
{
    const std::size_t n = residual_columns.size(), m = c.size();
    // H = J^T J + damping I, g = J^T r; H = L L^T.
    std::vector<std::vector<double>> l(n, std::vector<double>(n, 0.0));
    std::vector<double> g(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < r.size(); ++k)
            g[i] += residual_columns[i][k] * r[k];
        // Only the lower triangle is filled, since H is symmetric and the factorisation below
        // overwrites it in place.
        for (std::size_t j = 0; j <= i; ++j) {
            double h = i == j ? damping : 0;
            for (std::size_t k = 0; k < r.size(); ++k)
                h += residual_columns[i][k] * residual_columns[j][k];
            l[i][j] = h;
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        double d = l[j][j];
        for (std::size_t k = 0; k < j; ++k)
            d -= l[j][k] * l[j][k];
        // Written as a negated comparison so that a NaN pivot is refused along with zero and
        // negative ones. With damping 0, a variable that no residual depends on gives a pivot of 0
        // and ends here.
        if (!(d > 0)) return std::nullopt;
        l[j][j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = l[i][j];
            for (std::size_t k = 0; k < j; ++k)
                s -= l[i][k] * l[j][k];
            l[i][j] = s / l[j][j];
        }
    }
    // Solves of L y = v and L^T y = v.
    const auto lower = [&](std::vector<double> v) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < i; ++k)
                v[i] -= l[i][k] * v[k];
            v[i] /= l[i][i];
        }
        return v;
    };
    // Reads l[k][i], the transpose of the stored triangle, so it has to run from the last row up.
    const auto upper = [&](std::vector<double> v) {
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t k = i + 1; k < n; ++k)
                v[i] -= l[k][i] * v[k];
            v[i] /= l[i][i];
        }
        return v;
    };
    // The unconstrained step x_u = -H^{-1} g, and x = L^{-T} z + x_u, so that the objective is |z|^2
    // less a constant and the constraints read (C L^{-T}) z <= -c - C x_u.
    std::vector<double> x_u = upper(lower(g));
    for (double& v : x_u)
        v = -v;
    // Rows of A = C L^{-T}: row j of A is L^{-1} applied to row j of C.
    Columns ldp_columns(m, std::vector<double>(n + 1, 0.0));  // M = [E^T; f^T] with E = -A, f = -b
    for (std::size_t j = 0; j < m; ++j) {
        std::vector<double> row(n);
        // cx becomes the constraint's value at the unconstrained step: above 0 means that step
        // breaks it.
        double cx = c[j];
        for (std::size_t i = 0; i < n; ++i) {
            row[i] = constraint_columns[i][j];
            cx += row[i] * x_u[i];
        }
        const std::vector<double> a = lower(row);
        double norm = 0;
        for (double v : a)
            norm += v * v;
        norm = std::sqrt(norm);
        // Each constraint row scaled to unit length: the same polyhedron, better conditioned.
        const double s = norm > 0 ? 1 / norm : 1;
        for (std::size_t i = 0; i < n; ++i)
            ldp_columns[j][i] = -a[i] * s;
        ldp_columns[j][n] = cx * s;  // f_j = -b_j = c_j + C_j x_u
        // A zero row cannot be changed by z, so the sign of cx alone decides. At or below 0 it
        // holds for any step and stays in the problem without effect.
        if (norm == 0 && cx > 0) return std::nullopt;  // a constraint no step can meet
    }
    std::vector<double> z(n, 0.0);
    ConstrainedStep step;
    step.active.assign(m, false);
    // The nearest point to the origin comes from fitting e = (0, ..., 0, 1) with non-negative
    // weights on the constraints. For the single constraint z + 1 <= 0 the column is (-1, 1), u is
    // 0.5 and the residual is (-0.5, -0.5), so z = -1.
    if (m > 0) {
        std::vector<double> e(n + 1, 0.0);
        e[n] = 1;
        const std::vector<double> u = nonnegative_least_squares(ldp_columns, e);
        std::vector<double> residual(n + 1, 0.0);
        for (std::size_t j = 0; j < m; ++j)
            for (std::size_t i = 0; i <= n; ++i)
                residual[i] += ldp_columns[j][i] * u[j];
        residual[n] -= 1;
        // A fit that reaches e exactly means that a non-negative mix of the constraints is a
        // contradiction, so no z meets them all. This must come before the division by the same
        // value.
        if (std::fabs(residual[n]) < 1e-12) return std::nullopt;
        for (std::size_t i = 0; i < n; ++i)
            z[i] = -residual[i] / residual[n];
        double largest = 0;
        for (double v : u)
            largest = std::fmax(largest, v);
        // Measured against the largest multiplier, so the test does not depend on the problem's
        // scale. When all multipliers are 0 the strict comparison marks none as active.
        for (std::size_t j = 0; j < m; ++j)
            step.active[j] = u[j] > 1e-9 * largest;
    }
    // Back from z to the step's own variables; with no constraints z is 0 and the result is x_u.
    step.x = upper(z);
    for (std::size_t i = 0; i < n; ++i)
        step.x[i] += x_u[i];
    return step;
}
