// The solver's exact stage: for every cell still open to doubt, whether a whole layout exists with
// that cell the other way. A depth-first search with propagation over every rule at once (numbers, line
// counts, "a mine in each line" and the mine total). A layout found is kept as a witness, and its cells are
// not asked about again for the values it shows; a question whose search runs dry without finding a
// layout proves the cell. Every question has a bound on its work, so an answer stays quick, and a
// question cut short proves nothing.
//
// The cells no number sees are not searched one by one. On the hexagonal board (or without line
// counts) only the total speaks of them, so they are alike and counted as one pool. With the line
// counts, a layout of the searched cells is completed only if the unseen cells can take what each
// row and column still lacks: a flow from the columns to the rows (line_flow.cpp). The same flow
// tells which unseen cells could go either way.
#include "model/line_flow.h"
#include "model/solver_problem.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace orlvane {
namespace solver {

namespace {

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
    need_.assign(static_cast<std::size_t>(lines_), 0);
    if (!flow_cells_.empty()) flow_.build(lines_, rows_, flow_cells_);
  }

  // The flow check, counted as work: can the flow cells take what each counted line still lacks?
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
    return flow_.fits(need_, flow_fixed_);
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
        flow_.witness(flow_fixed_, flow_seen_);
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
  LineFlow flow_;
  std::vector<int> need_;  // line node -> mines it still lacks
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

void searchLayouts(const Problem& p, const SolverLimits& limits, std::vector<std::int8_t>& known,
                   bool& cut_short, long& work) {
  ExactSearch(p, limits).run(known, cut_short, work);
}

}  // namespace solver
}  // namespace orlvane
