// Reads a board as the player sees it and proves which covered cells are certainly safe or mines.
//
// Two stages over the question the view asks (solver_problem.cpp): the local rules a player uses by
// eye (local_rules.cpp), then an exact search over whole layouts for the cells still in doubt
// (exact_search.cpp), and the local rules once more on what the search proved.
#include "model/solver.h"

#include "model/solver_problem.h"

#include <algorithm>

namespace orlvane {

SolverResult solveBoard(const BoardView& view, const SolverLimits& limits) {
  SolverResult result;
  solver::Problem p = solver::buildProblem(view);
  if (p.contradiction) return result;
  solver::applyLocalRules(p);
  if (p.contradiction) return result;
  const auto decided = [&p] {
    return std::count_if(p.known.begin(), p.known.end(), [](std::int8_t k) { return k >= 0; });
  };
  const auto before = decided();
  const bool safe_found = std::find(p.known.begin(), p.known.end(), 0) != p.known.end();
  if (!(limits.any_safe_will_do && safe_found))
    solver::searchLayouts(p, limits, p.known, result.cut_short, result.work);
  // What the search proved may settle more by the simple rules, the lines' cells no number sees
  // above all.
  if (decided() != before) solver::applyLocalRules(p);
  for (std::size_t u = 0; u < p.pos.size(); ++u) {
    if (p.known[u] == 0) result.safe.push_back(p.pos[u]);
    if (p.known[u] == 1) result.mines.push_back(p.pos[u]);
  }
  return result;
}

}  // namespace orlvane
