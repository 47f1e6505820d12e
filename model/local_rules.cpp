// The solver's local stage: the rules a player uses by eye. A number whose mines are all found (or
// whose covered cells must all be mines), and the overlap of two numbers (or of a number and a row
// or column count), which gives 1-1, 1-2, 1-2-1 and the other patterns.
#include "model/solver_problem.h"

#include <algorithm>

namespace orlvane {
namespace solver {

namespace {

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

}  // namespace

void applyLocalRules(Problem& p) {
  LocalRules(p).run();
}

}  // namespace solver
}  // namespace orlvane
