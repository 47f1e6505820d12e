// The chance that each covered cell holds a mine: the view's question split into groups of cells
// that rules join (chance_group.cpp counts each), the cells only the mine total speaks of counted
// as one pool, and the groups and the pool weighed against each other through the total.
//
// With the line counts shown every covered cell lies in a counted column, so each group's mines
// are fixed by its columns and the total adds nothing: groups are counted alone. Otherwise a
// group's layouts with k mines weigh as many times as the rest of the board can take the other
// mines: the layouts of the other groups by their mines, times the ways to spread what is left over
// the pool (a binomial).
#include "model/chances.h"

#include "model/chance_group.h"
#include "model/solver_problem.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <numeric>

namespace orlvane {

namespace {

using chances::Count;
using chances::GroupCount;
using chances::GroupRule;

constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();

// Union-find over the undecided cells.
int root(std::vector<int>& parent, int v) {
  while (parent[static_cast<std::size_t>(v)] != v) {
    parent[static_cast<std::size_t>(v)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
    v = parent[static_cast<std::size_t>(v)];
  }
  return v;
}

// The layouts of two independent parts by their mines together: a convolution.
std::vector<Count> convolve(const std::vector<Count>& a, const std::vector<Count>& b) {
  if (a.empty() || b.empty()) return {};
  std::vector<Count> out(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
  }
  return out;
}

struct Group {
  std::vector<int> unknowns;  // the problem's unknowns, as the group's cells
  std::vector<GroupRule> rules;
  int fewest = 0;  // layouts[k] has fewest + k mines
  std::vector<Count> layouts;
  std::vector<Count> weight;  // as layouts: the layouts of the rest of the board each leaves room for
};

}  // namespace

MineChances mineChances(const BoardView& view, const ChanceLimits& limits) {
  MineChances out;
  out.chance.assign(view.cells.size(), kNotComputed);
  solver::Problem p = solver::buildProblem(view);
  // The rules a player sees by eye settle many cells for almost nothing, and sound ones change no
  // layout's count: the count starts from what they leave.
  if (!p.contradiction) solver::applyLocalRules(p);
  const bool lines = p.lines > 0;
  if (p.contradiction) {
    out.contradiction = true;
    return out;
  }
  const std::size_t unknowns = p.pos.size();

  // The rules on the undecided cells, with the known mines taken off; the groups they join.
  std::vector<int> parent(unknowns);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<char> in_rule(unknowns, 0);
  int total_left = 0;            // mines among the undecided cells
  int column_mines = 0;          // with the line counts: what the counted columns still lack
  std::vector<GroupRule> rules;  // cells as problem unknowns for now
  for (const solver::Constraint& c : p.constraints) {
    GroupRule r;
    r.sum = c.sum;
    r.at_least = c.kind == solver::Constraint::AtLeast;
    r.line = c.kind == solver::Constraint::Line || r.at_least;
    for (int u : c.vars) {
      const std::int8_t k = p.known[static_cast<std::size_t>(u)];
      if (k < 0) {
        r.cells.push_back(u);
      } else {
        r.sum -= k;
      }
    }
    if (c.kind == solver::Constraint::Total) {
      total_left = r.sum;
      continue;
    }
    if (c.kind == solver::Constraint::Line && c.line < p.lines - p.line_rows) column_mines += r.sum;
    if (r.cells.empty() || (r.at_least && r.sum <= 0)) continue;  // settled (the local rules checked it)
    for (int u : r.cells) {
      in_rule[static_cast<std::size_t>(u)] = 1;
      const int a = root(parent, u), b = root(parent, r.cells.front());
      parent[static_cast<std::size_t>(a)] = b;
    }
    rules.push_back(std::move(r));
  }
  if (lines && column_mines != total_left) {
    out.contradiction = true;  // the counted columns and the mine total disagree
    return out;
  }

  // Groups, numbered in the order of their first cell; the pool.
  std::vector<int> group_of(unknowns, -1), index_in_group(unknowns, -1), pool;
  std::vector<Group> groups;
  for (std::size_t u = 0; u < unknowns; ++u) {
    if (p.known[u] >= 0) continue;
    if (!in_rule[u]) {
      pool.push_back(static_cast<int>(u));
      continue;
    }
    const int r = root(parent, static_cast<int>(u));
    if (group_of[static_cast<std::size_t>(r)] < 0) {
      group_of[static_cast<std::size_t>(r)] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    Group& g = groups[static_cast<std::size_t>(group_of[static_cast<std::size_t>(r)])];
    index_in_group[u] = static_cast<int>(g.unknowns.size());
    g.unknowns.push_back(static_cast<int>(u));
  }
  for (GroupRule& r : rules) {
    Group& g =
        groups[static_cast<std::size_t>(group_of[static_cast<std::size_t>(root(parent, r.cells.front()))])];
    for (int& c : r.cells) c = index_in_group[static_cast<std::size_t>(c)];
    g.rules.push_back(std::move(r));
  }
  assert(!lines || pool.empty());  // with the counts every covered cell is in a counted column
  const int pool_size = static_cast<int>(pool.size());
  if (total_left < 0 || total_left > pool_size + static_cast<int>(unknowns)) {
    out.contradiction = true;
    return out;
  }

  // Each group's layouts by their mines.
  std::vector<std::vector<double>> group_chance(groups.size());
  std::vector<GroupCount> counts;
  counts.reserve(groups.size());
  for (Group& g : groups) {
    std::vector<CellPos> at;
    for (int u : g.unknowns) at.push_back(p.pos[static_cast<std::size_t>(u)]);
    counts.emplace_back(std::move(at), std::move(g.rules), !lines, total_left);
    if (!counts.back().count(out.work, lines ? limits.work_with_line_counts : limits.work)) {
      return out;  // past the bound: nothing said
    }
    if (counts.back().none()) {
      out.contradiction = true;
      return out;
    }
    g.fewest = counts.back().fewestMines();
    g.layouts = counts.back().layoutsByMines();
  }

  // The weight of each group's mine counts, and the pool's chance.
  double pool_chance = kNotComputed;
  if (lines) {
    for (Group& g : groups) g.weight.assign(1, 1);
  } else {
    // spread[j]: the ways to lay the mines the groups leave, when they hold j, over the pool.
    std::vector<Count> spread(static_cast<std::size_t>(total_left) + 1, 0);
    Count binomial = 1;  // C(pool, r), r = total_left - j
    for (int r = 0; r <= std::min(total_left, pool_size); ++r) {
      spread[static_cast<std::size_t>(total_left - r)] = binomial;
      binomial = binomial * (pool_size - r) / (r + 1);
    }
    // after[c][t]: the weight of t mines in groups 0 .. c - 1, given every layout of groups c on
    // and of the pool; built from the last group back.
    const std::size_t n = groups.size();
    std::vector<std::vector<Count>> after(n + 1);
    after[n] = spread;
    for (std::size_t c = n; c-- > 0;) {
      const Group& g = groups[c];
      std::vector<Count>& a = after[c];
      a.assign(spread.size(), 0);
      for (std::size_t t = 0; t < a.size(); ++t) {
        for (std::size_t k = 0; k < g.layouts.size(); ++k) {
          const std::size_t j = t + static_cast<std::size_t>(g.fewest) + k;
          if (j < a.size()) a[t] += g.layouts[k] * after[c + 1][j];
        }
      }
    }
    // before: the layouts of groups 0 .. c - 1 by their mines.
    std::vector<Count> before{1};
    for (std::size_t c = 0; c < n; ++c) {
      Group& g = groups[c];
      g.weight.assign(g.layouts.size(), 0);
      for (std::size_t k = 0; k < g.layouts.size(); ++k) {
        for (std::size_t m = 0; m < before.size(); ++m) {
          const std::size_t j = m + static_cast<std::size_t>(g.fewest) + k;
          if (j < spread.size()) g.weight[k] += before[m] * after[c + 1][j];
        }
      }
      std::vector<Count> shifted(static_cast<std::size_t>(g.fewest), 0);
      shifted.insert(shifted.end(), g.layouts.begin(), g.layouts.end());
      before = convolve(before, shifted);
      if (before.size() > spread.size()) before.resize(spread.size());
    }
    // Every layout of the board, and those with a mine on a given pool cell: C(pool - 1, r - 1)
    // is C(pool, r) * r / pool.
    Count all = 0, pool_mines = 0;
    for (std::size_t j = 0; j < before.size() && j < spread.size(); ++j) {
      all += before[j] * spread[j];
      if (pool_size > 0) pool_mines += before[j] * spread[j] * (total_left - static_cast<int>(j)) / pool_size;
    }
    if (!(all > 0)) {
      out.contradiction = true;  // every group fits alone, but not with the total
      return out;
    }
    pool_chance = static_cast<double>(pool_mines / all);
  }

  for (std::size_t c = 0; c < groups.size(); ++c) {
    group_chance[c].assign(groups[c].unknowns.size(), kNotComputed);
    counts[c].chances(groups[c].weight, group_chance[c]);
  }
  for (std::size_t u = 0; u < unknowns; ++u) {
    const CellPos at = p.pos[u];
    double& chance = out.chance[view.index(at.x, at.y)];
    if (p.known[u] >= 0) {
      chance = p.known[u];
    } else if (!in_rule[u]) {
      chance = pool_chance;
    } else {
      const int g = group_of[static_cast<std::size_t>(root(parent, static_cast<int>(u)))];
      chance = group_chance[static_cast<std::size_t>(g)][static_cast<std::size_t>(index_in_group[u])];
    }
  }
  out.computed = true;
  return out;
}

}  // namespace orlvane
