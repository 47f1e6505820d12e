// Reads a board as the player sees it and proves which covered cells are certainly safe or mines.
//
// Two stages. The local stage applies the rules a player uses by eye: a number whose mines are all
// found (or whose covered cells must all be mines), and the overlap of two numbers (or of a number
// and a row or column count), which gives 1-1, 1-2, 1-2-1 and the other patterns. The exact stage
// then asks, for every cell still open to doubt, whether a whole layout exists with that cell the
// other way: a depth-first search with propagation over every rule at once (numbers, line counts,
// "a mine in each line" and the mine total). A layout found is kept as a witness, and its cells are
// not asked about again for the values it shows; a question whose search runs dry without finding a
// layout proves the cell. Every question has a bound on its work, so an answer stays quick, and a
// question cut short proves nothing.
//
// The cells no number sees are not searched one by one. On the hexagonal board (or without line
// counts) only the total speaks of them, so they are alike and counted as one pool. With the line
// counts, a layout of the searched cells is completed only if the unseen cells can take what each
// row and column still lacks: a flow from the columns to the rows, one unit edge per cell. The
// same flow tells which unseen cells could go either way.
#include "field/solver.h"

#include "field/generic_field.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <numeric>

namespace orlvane {

BoardView BoardView::covered(BoardShape shape, int columns, int rows, bool raised_parity) {
  BoardView view;
  view.shape = shape;
  view.columns = columns;
  view.rows = rows;
  view.raised_parity = raised_parity;
  view.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), SeenCell{});
  view.column_left.assign(static_cast<std::size_t>(columns) + 1, 0);
  view.row_left.assign(static_cast<std::size_t>(rows) + 1, 0);
  return view;
}

bool BoardView::isInside(int x, int y) const {
  return x >= 1 && x <= columns && y >= 1 && y <= rows && at(x, y).kind != SeenCell::Off;
}

int BoardView::neighbours(int x, int y, CellPos (&out)[8]) const {
  int n = 0;
  auto add = [&](int nx, int ny) {
    if (isInside(nx, ny)) out[n++] = CellPos{nx, ny};
  };
  if (shape == BoardShape::Square) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (dx != 0 || dy != 0) add(x + dx, y + dy);
      }
    }
  } else {
    // Offset columns: a raised column's side neighbours are level with the cell and one up, a
    // lowered column's level with it and one down.
    const bool raised = (x & 1) == (raised_parity ? 1 : 0);
    const int side = raised ? y - 1 : y + 1;
    add(x, y - 1);
    add(x, y + 1);
    add(x - 1, y);
    add(x + 1, y);
    add(x - 1, side);
    add(x + 1, side);
  }
  return n;
}

namespace {

// What the view says about a set of covered cells.
struct Constraint {
  enum Kind : std::uint8_t {
    Number,  // the covered neighbours of an open cell hold exactly `sum` mines
    Line,    // a row or a column holds exactly `sum` mines among its covered cells
    Total,   // all covered cells hold exactly `sum` mines
    AtLeast  // a row or a column holds at least `sum` mines (a mine in each line)
  };
  Kind kind = Number;
  int sum = 0;
  std::vector<int> vars;
  int line = -1;  // Line: the columns first, then the rows, from 0
};

// The covered cells as numbered unknowns and the constraints over them.
struct Problem {
  std::vector<CellPos> pos;                // unknown -> cell
  std::vector<Constraint> constraints;     //
  std::vector<std::vector<int>> touching;  // unknown -> constraints that name it
  std::vector<std::int8_t> known;          // unknown -> -1 undecided, 0 safe, 1 mine
  bool contradiction = false;              // the view admits no layout at all
  int lines = 0;                           // Line constraints' numbering: columns + rows, or 0
  int line_rows = 0;                       // the rows among them, numbered last

  int add(Constraint c) {
    constraints.push_back(std::move(c));
    const int id = static_cast<int>(constraints.size()) - 1;
    for (int v : constraints.back().vars) touching[static_cast<std::size_t>(v)].push_back(id);
    return id;
  }
};

Problem buildProblem(const BoardView& view) {
  Problem p;
  std::vector<int> unknown(view.cells.size(), -1);
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell::Kind k = view.at(x, y).kind;
      if (k == SeenCell::Covered || k == SeenCell::Flagged) {
        unknown[view.index(x, y)] = static_cast<int>(p.pos.size());
        p.pos.push_back(CellPos{x, y});
      }
    }
  }
  p.touching.resize(p.pos.size());
  p.known.assign(p.pos.size(), -1);

  CellPos around[8];
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell& c = view.at(x, y);
      if (c.kind != SeenCell::Open) continue;
      Constraint number;
      number.kind = Constraint::Number;
      number.sum = c.number;
      const int n = view.neighbours(x, y, around);
      for (int i = 0; i < n; ++i) {
        const int u = unknown[view.index(around[i].x, around[i].y)];
        if (u >= 0) number.vars.push_back(u);
      }
      if (number.vars.empty()) {
        if (number.sum != 0) p.contradiction = true;
        continue;
      }
      p.add(std::move(number));
    }
  }

  if (view.shape == BoardShape::Square && view.line_counts) {
    p.lines = view.columns + view.rows;
    p.line_rows = view.rows;
  }
  if (view.shape == BoardShape::Square && (view.line_counts || view.mine_in_every_line)) {
    // A line's count is its mines less its flags, so with the flags it is the line's mine total;
    // with the counts shown, "a mine in each line" says nothing more.
    for (int pass = 0; pass < 2; ++pass) {
      const bool column = pass == 0;
      const int lines = column ? view.columns : view.rows;
      const int length = column ? view.rows : view.columns;
      for (int i = 1; i <= lines; ++i) {
        Constraint line;
        line.kind = view.line_counts ? Constraint::Line : Constraint::AtLeast;
        line.line = column ? i - 1 : view.columns + i - 1;
        line.sum =
            view.line_counts ? (column ? view.column_left : view.row_left)[static_cast<std::size_t>(i)] : 1;
        for (int j = 1; j <= length; ++j) {
          const int x = column ? i : j;
          const int y = column ? j : i;
          const SeenCell& c = view.at(x, y);
          if (view.line_counts && c.kind == SeenCell::Flagged) ++line.sum;
          const int u = unknown[view.index(x, y)];
          if (u >= 0) line.vars.push_back(u);
        }
        if (line.vars.empty()) {
          if (line.sum > 0 || (line.kind == Constraint::Line && line.sum < 0)) p.contradiction = true;
          continue;
        }
        p.add(std::move(line));
      }
    }
  }

  Constraint total;
  total.kind = Constraint::Total;
  total.sum = view.total_mines;
  total.vars.resize(p.pos.size());
  std::iota(total.vars.begin(), total.vars.end(), 0);
  if (!total.vars.empty()) {
    p.add(std::move(total));
  } else if (view.total_mines != 0) {
    p.contradiction = true;
  }
  return p;
}

// ---- The local stage ----

class LocalRules {
 public:
  explicit LocalRules(Problem& p) : p_(p), stamp_(p.pos.size(), 0) {}

  void run() {
    const std::size_t n = p_.constraints.size();
    std::vector<char> dirty(n, 1);
    // Each pass looks again only at constraints whose cells changed; a board settles in a few.
    for (int pass = 0; pass < 64 && !p_.contradiction; ++pass) {
      changed_.assign(n, 0);
      any_ = false;
      for (std::size_t a = 0; a < n && !p_.contradiction; ++a) {
        if (dirty[a]) single(static_cast<int>(a));
      }
      for (std::size_t a = 0; a < n && !p_.contradiction; ++a) {
        if (p_.constraints[a].kind == Constraint::Number) pairsOf(static_cast<int>(a), dirty);
      }
      if (!any_) break;
      dirty.swap(changed_);
    }
  }

 private:
  // The undecided cells of constraint c and the mines still to place among them.
  int reduce(int c, std::vector<int>& free) const {
    const Constraint& k = p_.constraints[static_cast<std::size_t>(c)];
    free.clear();
    int left = k.sum;
    for (int v : k.vars) {
      const std::int8_t known = p_.known[static_cast<std::size_t>(v)];
      if (known < 0) {
        free.push_back(v);
      } else {
        left -= known;
      }
    }
    return left;
  }

  void settle(int v, std::int8_t value) {
    std::int8_t& known = p_.known[static_cast<std::size_t>(v)];
    if (known == value) return;
    if (known >= 0) {
      p_.contradiction = true;
      return;
    }
    known = value;
    any_ = true;
    for (int c : p_.touching[static_cast<std::size_t>(v)]) changed_[static_cast<std::size_t>(c)] = 1;
  }

  void settleAll(const std::vector<int>& vars, std::int8_t value) {
    for (int v : vars) settle(v, value);
  }

  // One constraint alone: all its mines found, or all its cells needed.
  void single(int c) {
    const int left = reduce(c, free_a_);
    const int size = static_cast<int>(free_a_.size());
    if (p_.constraints[static_cast<std::size_t>(c)].kind == Constraint::AtLeast) {
      if (left > size) p_.contradiction = true;
      if (left > 0 && left == size) settleAll(free_a_, 1);
      return;
    }
    if (left < 0 || left > size) {
      p_.contradiction = true;
    } else if (size > 0 && left == 0) {
      settleAll(free_a_, 0);
    } else if (size > 0 && left == size) {
      settleAll(free_a_, 1);
    }
  }

  // Number a against every number and line that shares a cell with it, where either changed.
  void pairsOf(int a, const std::vector<char>& dirty) {
    ++stamp_id_;
    const int left_a = reduce(a, free_a_);
    if (free_a_.empty()) return;
    for (int v : free_a_) stamp_[static_cast<std::size_t>(v)] = stamp_id_;
    // Partners: constraints through the cells of a, each once.
    partners_.clear();
    for (int v : free_a_) {
      for (int b : p_.touching[static_cast<std::size_t>(v)]) {
        const Constraint::Kind kind = p_.constraints[static_cast<std::size_t>(b)].kind;
        if (b == a || kind == Constraint::Total || kind == Constraint::AtLeast) continue;
        // Number pairs are taken once, from the lower index.
        if (kind == Constraint::Number && b < a) continue;
        if (!dirty[static_cast<std::size_t>(a)] && !dirty[static_cast<std::size_t>(b)]) continue;
        partners_.push_back(b);
      }
    }
    std::sort(partners_.begin(), partners_.end());
    partners_.erase(std::unique(partners_.begin(), partners_.end()), partners_.end());
    const std::size_t size_a = free_a_.size();
    for (int b : partners_) {
      if (p_.contradiction) return;
      // A settle inside an earlier pair may have changed a: the next pass takes it up again.
      const int now_a = reduce(a, free_a_);
      if (now_a != left_a || free_a_.size() != size_a) return;
      overlap(now_a, b);
    }
  }

  // Two constraints sharing cells: bounds on the mines of the shared part carry over to the parts
  // each has alone. Cells of `free_a_` carry the current stamp.
  void overlap(int left_a, int b) {
    const int left_b = reduce(b, free_b_);
    only_b_.clear();
    int shared = 0;
    for (int v : free_b_) {
      if (stamp_[static_cast<std::size_t>(v)] == stamp_id_) {
        ++shared;
      } else {
        only_b_.push_back(v);
      }
    }
    if (shared == 0) return;
    const int size_a = static_cast<int>(free_a_.size()) - shared;  // cells of a alone
    const int size_b = static_cast<int>(only_b_.size());
    const int lo = std::max({0, left_a - size_a, left_b - size_b});
    const int hi = std::min({shared, left_a, left_b});
    if (lo > hi) {
      p_.contradiction = true;
      return;
    }
    if (size_b > 0) {
      if (left_b - hi == size_b) settleAll(only_b_, 1);
      if (left_b - lo == 0) settleAll(only_b_, 0);
    }
    if (size_a > 0 && (left_a - hi == size_a || left_a - lo == 0)) {
      only_a_.clear();
      ++stamp_id_;
      for (int v : free_b_) stamp_[static_cast<std::size_t>(v)] = stamp_id_;
      for (int v : free_a_) {
        if (stamp_[static_cast<std::size_t>(v)] != stamp_id_) only_a_.push_back(v);
      }
      settleAll(only_a_, left_a - hi == size_a ? 1 : 0);
      // Restore the stamp of a for the partners still to come.
      ++stamp_id_;
      for (int v : free_a_) stamp_[static_cast<std::size_t>(v)] = stamp_id_;
    }
  }

  Problem& p_;
  std::vector<unsigned> stamp_;
  unsigned stamp_id_ = 0;
  std::vector<char> changed_;
  bool any_ = false;
  std::vector<int> free_a_, free_b_, only_a_, only_b_, partners_;
};

// ---- The exact stage ----

class ExactSearch {
 public:
  ExactSearch(const Problem& p, const SolverLimits& limits) : limits_(limits) { build(p); }

  // Decides what it can; results go into `known` (indexed like the problem's unknowns).
  void run(std::vector<std::int8_t>& known, bool& cut_short, long& work) {
    if (var_count_ == 0 && pool_size_ == 0 && flow_cells_.empty()) return;
    if (!rootPropagate()) return;  // no layout fits: nothing to prove against
    limit_ = limits_.total_work;
    const std::size_t root = trail_.size();
    const bool found = dfs(base_order_, 0);
    undo(root);
    limit_ = -1;
    if (!found) {
      // Either no layout fits (the view contradicts itself) or the bound came first.
      cut_short = aborted_;
      work = work_;
      copyRoot(known);
      return;
    }
    for (int v : base_order_) {
      for (int value = 1; value >= 0; --value) {
        if (value_[static_cast<std::size_t>(v)] >= 0) break;
        if (seen_[static_cast<std::size_t>(v)] & bit(value)) continue;
        const Outcome o = ask(Target::Var, v, value);
        if (o == Outcome::Proved) {
          if (!fixAtRoot(v, static_cast<std::int8_t>(1 - value))) {
            copyRoot(known);
            return;
          }
        } else if (o == Outcome::CutShort) {
          cut_short = true;
          if (work_ >= limits_.total_work) {
            work = work_;
            copyRoot(known);
            return;
          }
        }
      }
    }
    // The cells that only the total constrains are alike: ask once for all of them.
    if (pool_size_ > 0 && pool_value_ < 0) {
      for (int value = 1; value >= 0 && pool_value_ < 0; --value) {
        if (pool_seen_ & bit(value)) continue;
        const Outcome o = ask(Target::Pool, 0, value);
        if (o == Outcome::Proved) {
          pool_value_ = static_cast<std::int8_t>(1 - value);
        } else if (o == Outcome::CutShort) {
          cut_short = true;
        }
      }
    }
    // The cells no number sees, on the counted lines: most were shown both ways by the witnesses.
    for (std::size_t i = 0; i < flow_cells_.size(); ++i) {
      if (work_ >= limits_.total_work && flow_fixed_[i] < 0 && flow_seen_[i] != 3) {
        cut_short = true;
        break;
      }
      for (int value = 1; value >= 0; --value) {
        if (flow_fixed_[i] >= 0) break;
        if (flow_seen_[i] & bit(value)) continue;
        const Outcome o = ask(Target::Flow, static_cast<int>(i), value);
        if (o == Outcome::Proved) {
          fixFlowCell(static_cast<int>(i), 1 - value);
          if (!propagate()) {
            copyRoot(known);
            return;
          }
        } else if (o == Outcome::CutShort) {
          cut_short = true;
        }
      }
    }
    work = work_;
    copyRoot(known);
  }

 private:
  enum class Outcome { Found, Proved, CutShort };
  enum class Target { Var, Pool, Flow };

  struct Con {
    std::vector<int> vars;  // search variables
    int sum = 0;
    int mines = 0;      // mines assigned (pool cells fixed by a question included)
    int free = 0;       // cells unassigned, pool cells included
    int free_vars = 0;  // search variables unassigned
    bool at_least = false;
    bool local = false;  // a number: joins cells into groups
    int line = -1;       // a counted line: its node in the flow check
  };

  static std::uint8_t bit(int value) { return static_cast<std::uint8_t>(value ? 2 : 1); }

  void build(const Problem& p) {
    const std::size_t n = p.pos.size();
    var_of_.assign(n, -1);
    // Cells no number sees are not searched one by one. Named only by the total, they are alike:
    // the pool. Named by counted lines too, they are the flow cells, which only need to be able to
    // take the mines each line still lacks.
    std::vector<char> unsearched(n, 0);
    lines_ = p.lines;
    rows_ = p.line_rows;
    for (std::size_t u = 0; u < n; ++u) {
      if (p.known[u] >= 0) continue;
      bool only_total = true, seen_by_number = false;
      int column = -1, row = -1;
      for (int c : p.touching[u]) {
        const Constraint& k = p.constraints[static_cast<std::size_t>(c)];
        if (k.kind != Constraint::Total) only_total = false;
        if (k.kind == Constraint::Number) seen_by_number = true;
        if (k.kind == Constraint::Line) (column < 0 ? column : row) = k.line;
      }
      if (only_total) {
        unsearched[u] = 1;
        pool_cells_.push_back(static_cast<int>(u));
      } else if (!seen_by_number && row >= 0) {
        unsearched[u] = 1;
        flow_cells_.push_back({column, row});
        flow_unknown_.push_back(static_cast<int>(u));
      } else {
        var_of_[u] = static_cast<int>(unknown_of_.size());
        unknown_of_.push_back(static_cast<int>(u));
      }
    }
    pool_size_ = static_cast<int>(pool_cells_.size());
    const std::size_t vars = unknown_of_.size();
    var_count_ = vars;
    touching_.resize(vars);
    line_con_.assign(static_cast<std::size_t>(lines_), -1);
    for (const Constraint& c : p.constraints) {
      Con e;
      e.sum = c.sum;
      e.at_least = c.kind == Constraint::AtLeast;
      e.local = c.kind == Constraint::Number;
      e.line = c.kind == Constraint::Line ? c.line : -1;
      for (int u : c.vars) {
        const std::int8_t k = p.known[static_cast<std::size_t>(u)];
        if (k >= 0) {
          e.sum -= k;
        } else if (unsearched[static_cast<std::size_t>(u)]) {
          ++e.free;
        } else {
          e.vars.push_back(var_of_[static_cast<std::size_t>(u)]);
        }
      }
      e.free += static_cast<int>(e.vars.size());
      e.free_vars = static_cast<int>(e.vars.size());
      if (e.free == 0) continue;  // settled by the local stage
      if (c.kind == Constraint::Total) total_ = static_cast<int>(cons_.size());
      if (e.line >= 0) line_con_[static_cast<std::size_t>(e.line)] = static_cast<int>(cons_.size());
      for (int v : e.vars) touching_[static_cast<std::size_t>(v)].push_back(static_cast<int>(cons_.size()));
      cons_.push_back(std::move(e));
    }
    value_.assign(vars, -1);
    seen_.assign(vars, 0);
    last_.assign(vars, 0);
    buildOrder();
    flow_fixed_.assign(flow_cells_.size(), -1);
    flow_seen_.assign(flow_cells_.size(), 0);
    if (!flow_cells_.empty()) buildFlow();
  }

  // ---- The flow check: can the flow cells take what each counted line still lacks? ----
  // A bipartite flow from the columns to the rows, one unit edge per flow cell (Dinic's method).

  struct Edge {
    int to;
    int cap;
  };

  void buildFlow() {
    source_ = lines_;
    sink_ = lines_ + 1;
    out_.assign(static_cast<std::size_t>(lines_) + 2, {});
    auto link = [&](int from, int to) {
      out_[static_cast<std::size_t>(from)].push_back(static_cast<int>(edges_.size()));
      edges_.push_back({to, 0});
      out_[static_cast<std::size_t>(to)].push_back(static_cast<int>(edges_.size()));
      edges_.push_back({from, 0});
    };
    for (int node = 0; node < lines_; ++node) {
      const bool column = node < lines_ - rows_;
      column ? link(source_, node) : link(node, sink_);
    }
    cell_edges_ = edges_.size();
    for (const auto& [column, row] : flow_cells_) link(column, row);
    need_.assign(static_cast<std::size_t>(lines_), 0);
    level_.assign(static_cast<std::size_t>(lines_) + 2, 0);
    next_.assign(static_cast<std::size_t>(lines_) + 2, 0);
  }

  bool flowFits() {
    work_ += 1 + static_cast<long>(flow_cells_.size()) / 8;
    if (limit_ >= 0 && work_ > limit_) {
      aborted_ = true;
      return false;
    }
    std::fill(need_.begin(), need_.end(), 0);
    for (const Con& k : cons_) {
      if (k.line >= 0) need_[static_cast<std::size_t>(k.line)] = k.sum - k.mines;
    }
    int from_columns = 0, to_rows = 0;
    // The first edges join the source to the columns and the rows to the sink, in node order.
    for (int node = 0; node < lines_; ++node) {
      const int need = need_[static_cast<std::size_t>(node)];
      if (need < 0) return false;
      Edge& e = edges_[2 * static_cast<std::size_t>(node)];
      Edge& back = edges_[2 * static_cast<std::size_t>(node) + 1];
      e.cap = need;
      back.cap = 0;
      (node < lines_ - rows_ ? from_columns : to_rows) += need;
    }
    if (from_columns != to_rows) return false;
    for (std::size_t i = 0; i < flow_cells_.size(); ++i) {
      edges_[cell_edges_ + 2 * i].cap = flow_fixed_[i] < 0 ? 1 : 0;
      edges_[cell_edges_ + 2 * i + 1].cap = 0;
    }
    int flow = 0;
    while (flow < from_columns && levels()) {
      std::fill(next_.begin(), next_.end(), 0);
      while (const int pushed = push(source_, from_columns - flow)) flow += pushed;
    }
    return flow == from_columns;
  }

  bool levels() {
    std::fill(level_.begin(), level_.end(), -1);
    queue_.clear();
    queue_.push_back(source_);
    level_[static_cast<std::size_t>(source_)] = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      const int u = queue_[i];
      for (int id : out_[static_cast<std::size_t>(u)]) {
        const Edge& e = edges_[static_cast<std::size_t>(id)];
        if (e.cap > 0 && level_[static_cast<std::size_t>(e.to)] < 0) {
          level_[static_cast<std::size_t>(e.to)] = level_[static_cast<std::size_t>(u)] + 1;
          queue_.push_back(e.to);
        }
      }
    }
    return level_[static_cast<std::size_t>(sink_)] >= 0;
  }

  // After a flow that fits: each free flow cell shows its value, and a cell whose column and row
  // lie on one cycle of the leftover graph can take the other value too (turn the flow round it).
  void witnessFlow() {
    strongComponents();
    for (std::size_t i = 0; i < flow_cells_.size(); ++i) {
      if (flow_fixed_[i] >= 0) {
        flow_seen_[i] |= bit(flow_fixed_[i]);
        continue;
      }
      flow_seen_[i] |= bit(edges_[cell_edges_ + 2 * i].cap == 0 ? 1 : 0);
      const auto& [column, row] = flow_cells_[i];
      if (component_[static_cast<std::size_t>(column)] == component_[static_cast<std::size_t>(row)]) {
        flow_seen_[i] = 3;
      }
    }
  }

  // Tarjan's strongly connected components over the edges with capacity left.
  void strongComponents() {
    const std::size_t nodes = out_.size();
    index_.assign(nodes, -1);
    low_.assign(nodes, 0);
    component_.assign(nodes, -1);
    on_stack_.assign(nodes, 0);
    stack_.clear();
    counter_ = 0;
    components_ = 0;
    for (std::size_t u = 0; u < nodes; ++u) {
      if (index_[u] < 0) connect(static_cast<int>(u));
    }
  }

  void connect(int u) {
    const std::size_t su = static_cast<std::size_t>(u);
    index_[su] = low_[su] = counter_++;
    stack_.push_back(u);
    on_stack_[su] = 1;
    for (int id : out_[su]) {
      const Edge& e = edges_[static_cast<std::size_t>(id)];
      if (e.cap <= 0) continue;
      const std::size_t sv = static_cast<std::size_t>(e.to);
      if (index_[sv] < 0) {
        connect(e.to);
        low_[su] = std::min(low_[su], low_[sv]);
      } else if (on_stack_[sv]) {
        low_[su] = std::min(low_[su], index_[sv]);
      }
    }
    if (low_[su] == index_[su]) {
      for (;;) {
        const int w = stack_.back();
        stack_.pop_back();
        on_stack_[static_cast<std::size_t>(w)] = 0;
        component_[static_cast<std::size_t>(w)] = components_;
        if (w == u) break;
      }
      ++components_;
    }
  }

  int push(int u, int limit) {
    if (u == sink_) return limit;
    std::vector<int>& ids = out_[static_cast<std::size_t>(u)];
    for (int& i = next_[static_cast<std::size_t>(u)]; i < static_cast<int>(ids.size()); ++i) {
      const int id = ids[static_cast<std::size_t>(i)];
      Edge& e = edges_[static_cast<std::size_t>(id)];
      if (e.cap <= 0 || level_[static_cast<std::size_t>(e.to)] != level_[static_cast<std::size_t>(u)] + 1)
        continue;
      const int pushed = push(e.to, std::min(limit, e.cap));
      if (pushed > 0) {
        e.cap -= pushed;
        edges_[static_cast<std::size_t>(id ^ 1)].cap += pushed;
        return pushed;
      }
    }
    return 0;
  }

  // Groups of cells joined by numbers, each listed outward from its first cell; then the cells
  // that only the lines name, in board order.
  void buildOrder() {
    const std::size_t vars = var_count_;
    group_.assign(vars, -1);
    int groups = 0;
    for (std::size_t v = 0; v < vars; ++v) {
      if (group_[v] >= 0 || !hasLocal(static_cast<int>(v))) continue;
      spread(static_cast<int>(v), groups, base_order_);
      ++groups;
    }
    for (std::size_t v = 0; v < vars; ++v) {
      if (group_[v] < 0) base_order_.push_back(static_cast<int>(v));
    }
    mark_.assign(vars, 0);
  }

  bool hasLocal(int v) const {
    for (int c : touching_[static_cast<std::size_t>(v)]) {
      if (cons_[static_cast<std::size_t>(c)].local) return true;
    }
    return false;
  }

  // Breadth first through the numbers from `start`, labelling the group and appending its cells.
  void spread(int start, int group, std::vector<int>& out) {
    const std::size_t first = out.size();
    group_[static_cast<std::size_t>(start)] = group;
    out.push_back(start);
    for (std::size_t i = first; i < out.size(); ++i) {
      for (int c : touching_[static_cast<std::size_t>(out[i])]) {
        const Con& k = cons_[static_cast<std::size_t>(c)];
        if (!k.local) continue;
        for (int w : k.vars) {
          if (group_[static_cast<std::size_t>(w)] < 0) {
            group_[static_cast<std::size_t>(w)] = group;
            out.push_back(w);
          }
        }
      }
    }
  }

  // The order of a question on v: its group outward from v, so that a contradiction near v shows
  // before anything far away is tried; then everything else.
  const std::vector<int>& orderFor(int v) {
    if (v < 0 || group_[static_cast<std::size_t>(v)] < 0) return base_order_;
    question_order_.clear();
    ++mark_id_;
    mark_[static_cast<std::size_t>(v)] = mark_id_;
    question_order_.push_back(v);
    for (std::size_t i = 0; i < question_order_.size(); ++i) {
      for (int c : touching_[static_cast<std::size_t>(question_order_[i])]) {
        const Con& k = cons_[static_cast<std::size_t>(c)];
        if (!k.local) continue;
        for (int w : k.vars) {
          if (mark_[static_cast<std::size_t>(w)] != mark_id_ && value_[static_cast<std::size_t>(w)] < 0) {
            mark_[static_cast<std::size_t>(w)] = mark_id_;
            question_order_.push_back(w);
          }
        }
      }
    }
    question_order_.insert(question_order_.end(), base_order_.begin(), base_order_.end());
    return question_order_;
  }

  bool rootPropagate() {
    limit_ = -1;
    for (std::size_t c = 0; c < cons_.size(); ++c) pending_.push_back(static_cast<int>(c));
    return propagate();
  }

  // Sets v and books it on every constraint; false when the work bound is hit.
  bool assign(int v, std::int8_t value) {
    if (limit_ >= 0 && ++work_ > limit_) {
      aborted_ = true;
      return false;
    }
    value_[static_cast<std::size_t>(v)] = value;
    trail_.push_back(v);
    for (int c : touching_[static_cast<std::size_t>(v)]) {
      Con& k = cons_[static_cast<std::size_t>(c)];
      --k.free;
      --k.free_vars;
      k.mines += value;
      pending_.push_back(c);
    }
    return true;
  }

  // A question about the pool fixes one of its cells: booked on the total alone.
  void fixPoolCell(int value) {
    Con& t = cons_[static_cast<std::size_t>(total_)];
    --t.free;
    t.mines += value;
    trail_.push_back(value ? kPoolMine : kPoolSafe);
    pending_.push_back(total_);
  }

  // A question about a flow cell fixes it: booked on its column, its row and the total.
  void fixFlowCell(int i, int value) {
    flow_fixed_[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(value);
    bookFlowCell(i, value, 1);
    trail_.push_back(kFlowBase - (2 * i + value));
  }

  void bookFlowCell(int i, int value, int sign) {
    const auto& [column, row] = flow_cells_[static_cast<std::size_t>(i)];
    for (int c :
         {line_con_[static_cast<std::size_t>(column)], line_con_[static_cast<std::size_t>(row)], total_}) {
      if (c < 0) continue;
      Con& k = cons_[static_cast<std::size_t>(c)];
      k.free -= sign;
      k.mines += sign * value;
      if (sign > 0) pending_.push_back(c);
    }
  }

  void undo(std::size_t mark) {
    while (trail_.size() > mark) {
      const int v = trail_.back();
      trail_.pop_back();
      if (v <= kFlowBase) {
        const int code = kFlowBase - v;
        bookFlowCell(code / 2, code % 2, -1);
        flow_fixed_[static_cast<std::size_t>(code / 2)] = -1;
        continue;
      }
      if (v < 0) {
        Con& t = cons_[static_cast<std::size_t>(total_)];
        ++t.free;
        t.mines -= v == kPoolMine ? 1 : 0;
        continue;
      }
      const std::int8_t value = value_[static_cast<std::size_t>(v)];
      for (int c : touching_[static_cast<std::size_t>(v)]) {
        Con& k = cons_[static_cast<std::size_t>(c)];
        ++k.free;
        ++k.free_vars;
        k.mines -= value;
      }
      value_[static_cast<std::size_t>(v)] = -1;
    }
    pending_.clear();
  }

  // Checks the constraints touched since the last call and forces what they leave no choice on.
  bool propagate() {
    while (!pending_.empty()) {
      const int c = pending_.back();
      pending_.pop_back();
      Con& k = cons_[static_cast<std::size_t>(c)];
      if ((!k.at_least && k.mines > k.sum) || k.mines + k.free < k.sum) {
        pending_.clear();
        return false;
      }
      if (k.free_vars == 0) continue;
      std::int8_t forced = -1;
      if (!k.at_least && k.mines == k.sum) {
        forced = 0;
      } else if (k.mines + k.free == k.sum) {
        forced = 1;
      }
      if (forced < 0) continue;
      for (int w : k.vars) {
        if (value_[static_cast<std::size_t>(w)] < 0 && !assign(w, forced)) {
          pending_.clear();
          return false;
        }
      }
    }
    return true;
  }

  // Which value to try first: one no layout found so far has shown, so that every layout found
  // settles as many doubts as it can; otherwise the one of the last layout, which is known to fit.
  std::int8_t preferred(int v) const {
    const std::uint8_t s = seen_[static_cast<std::size_t>(v)];
    if (!(s & 2)) return 1;
    if (!(s & 1)) return 0;
    return last_[static_cast<std::size_t>(v)];
  }

  bool dfs(const std::vector<int>& order, std::size_t pos) {
    while (pos < order.size() && value_[static_cast<std::size_t>(order[pos])] >= 0) ++pos;
    if (pos == order.size()) {
      if (!flow_cells_.empty()) {
        if (!flowFits()) return false;
        witnessFlow();
      }
      witness();
      return true;
    }
    const int v = order[pos];
    const std::int8_t first = preferred(v);
    for (int k = 0; k < 2; ++k) {
      const std::int8_t value = static_cast<std::int8_t>(k == 0 ? first : 1 - first);
      const std::size_t mark = trail_.size();
      if (assign(v, value) && propagate() && dfs(order, pos + 1)) return true;
      undo(mark);
      if (aborted_) return false;
    }
    return false;
  }

  // A whole layout: every value it shows is possible.
  void witness() {
    for (std::size_t v = 0; v < var_count_; ++v) {
      const std::int8_t value = value_[v];
      assert(value >= 0);
      seen_[v] |= bit(value);
      last_[v] = value;
    }
    if (pool_size_ > 0) {
      const Con& t = cons_[static_cast<std::size_t>(total_)];
      int fixed = 0;
      bool fixed_mine = false, fixed_safe = false;
      for (int v : trail_) {
        if (v == kPoolMine) fixed_mine = true;
        if (v == kPoolSafe) fixed_safe = true;
        fixed += v == kPoolMine || v == kPoolSafe ? 1 : 0;
      }
      const int pool_mines = t.sum - t.mines;  // spread over the pool cells not fixed
      if (fixed_mine || pool_mines > 0) pool_seen_ |= 2;
      if (fixed_safe || pool_mines < pool_size_ - fixed) pool_seen_ |= 1;
    }
  }

  // Is there a layout with the search variable, a pool cell or flow cell `id` set to `value`?
  Outcome ask(Target target, int id, int value) {
    aborted_ = false;
    limit_ = std::min(work_ + limits_.work_per_question, limits_.total_work);
    const std::size_t mark = trail_.size();
    bool found = false;
    bool fits = true;
    if (target == Target::Var) {
      fits = assign(id, static_cast<std::int8_t>(value));
    } else if (target == Target::Pool) {
      fixPoolCell(value);
    } else {
      fixFlowCell(id, value);
    }
    if (fits && propagate()) found = dfs(orderFor(target == Target::Var ? id : -1), 0);
    undo(mark);
    limit_ = -1;
    if (found) return Outcome::Found;
    return aborted_ ? Outcome::CutShort : Outcome::Proved;
  }

  // A proved value becomes a fact for every later question; false if the view contradicts itself.
  bool fixAtRoot(int v, std::int8_t value) {
    limit_ = -1;
    return assign(v, value) && propagate();
  }

  void copyRoot(std::vector<std::int8_t>& known) const {
    for (std::size_t v = 0; v < var_count_; ++v) {
      if (value_[v] >= 0) known[static_cast<std::size_t>(unknown_of_[v])] = value_[v];
    }
    if (pool_value_ >= 0) {
      for (int u : pool_cells_) known[static_cast<std::size_t>(u)] = pool_value_;
    }
    for (std::size_t i = 0; i < flow_cells_.size(); ++i) {
      if (flow_fixed_[i] >= 0) known[static_cast<std::size_t>(flow_unknown_[i])] = flow_fixed_[i];
    }
  }

  static constexpr int kPoolSafe = -1;
  static constexpr int kPoolMine = -2;
  static constexpr int kFlowBase = -3;  // trail code of flow cell i fixed to v: kFlowBase - (2i + v)

  SolverLimits limits_;
  std::vector<int> var_of_;      // problem unknown -> search variable, -1 for decided or pool
  std::vector<int> unknown_of_;  // search variable -> problem unknown
  std::size_t var_count_ = 0;    // search variables
  std::vector<std::vector<int>> touching_;
  std::vector<Con> cons_;
  int total_ = -1;
  // The flow check.
  int lines_ = 0;
  int rows_ = 0;
  std::vector<std::pair<int, int>> flow_cells_;  // column node, row node
  std::vector<int> flow_unknown_;                // flow cell -> problem unknown
  std::vector<std::int8_t> flow_fixed_;          // -1 free, else fixed by a question or a proof
  std::vector<std::uint8_t> flow_seen_;          // as seen_
  std::vector<int> line_con_;                    // line node -> its constraint, -1 if settled
  std::vector<int> index_, low_, component_, stack_;
  std::vector<char> on_stack_;
  int counter_ = 0, components_ = 0;
  int source_ = 0, sink_ = 0;
  std::vector<Edge> edges_;
  std::size_t cell_edges_ = 0;  // edges before this one join the source and the sink
  std::vector<std::vector<int>> out_;
  std::vector<int> need_, level_, next_, queue_;
  std::vector<int> pool_cells_;
  int pool_size_ = 0;
  std::uint8_t pool_seen_ = 0;
  std::int8_t pool_value_ = -1;
  std::vector<std::int8_t> value_;
  std::vector<std::uint8_t> seen_;  // bit 0: a layout with the cell safe was found; bit 1: a mine
  std::vector<std::int8_t> last_;
  std::vector<int> trail_;
  std::vector<int> pending_;
  std::vector<int> group_;
  std::vector<int> base_order_;
  std::vector<int> question_order_;
  std::vector<unsigned> mark_;
  unsigned mark_id_ = 0;
  long work_ = 0;
  long limit_ = -1;  // -1: unbounded (propagation of facts at the root)
  bool aborted_ = false;
};

}  // namespace

SolverResult solveBoard(const BoardView& view, const SolverLimits& limits) {
  SolverResult result;
  Problem p = buildProblem(view);
  if (p.contradiction) return result;
  LocalRules(p).run();
  if (p.contradiction) return result;
  const auto decided = [&p] {
    return std::count_if(p.known.begin(), p.known.end(), [](std::int8_t k) { return k >= 0; });
  };
  const auto before = decided();
  const bool safe_found = std::find(p.known.begin(), p.known.end(), 0) != p.known.end();
  if (!(limits.any_safe_will_do && safe_found))
    ExactSearch(p, limits).run(p.known, result.cut_short, result.work);
  // What the search proved may settle more by the simple rules, the lines' cells no number sees
  // above all.
  if (decided() != before) LocalRules(p).run();
  for (std::size_t u = 0; u < p.pos.size(); ++u) {
    if (p.known[u] == 0) result.safe.push_back(p.pos[u]);
    if (p.known[u] == 1) result.mines.push_back(p.pos[u]);
  }
  return result;
}

BoardView viewOfField(const GenericField& field) {
  BoardView view = BoardView::covered(field.isSquareBoard() ? BoardShape::Square : BoardShape::Hex,
                                      field.columnsOnBoard(), field.rows, field.isRaised(1));
  int flags = 0;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      SeenCell& seen = view.at(x, y);
      if (!field.isInside(x, y)) {
        seen.kind = SeenCell::Off;
        continue;
      }
      const Cell& c = field.cell(x, y);
      if (c.state == Flagged) {
        seen.kind = SeenCell::Flagged;
        ++flags;
      } else if (c.state == Open && !c.has_mine) {
        seen.kind = SeenCell::Open;
        seen.number = static_cast<std::uint8_t>(c.adjacent_mines);
      }
      // An opened mine ends the game; the view is for games in play and leaves it covered.
    }
  }
  view.total_mines = field.mines_left + flags;
  if (const LineMargins* margins = field.lineMargins()) {
    view.line_counts = true;
    margins->lineCounts(view.column_left, view.row_left);
    // As dealt: the first click may since have moved a line's only mine away. The solver reads it
    // only where no counts are shown, and this board always shows them.
    view.mine_in_every_line = field.distribution == 1;
  }
  return view;
}

}  // namespace orlvane
