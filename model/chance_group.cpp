// The chance count's core: the layouts of one group of covered cells counted cell by cell, states
// of equal mines per half-decided rule merged, and each cell's share found by a walk back.
#include "model/chance_group.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace orlvane {
namespace chances {

namespace {

// The cells of the group as a graph through the numbers alone (the lines join whole rows and
// columns, which would make every cell a neighbour of every other).
std::vector<std::vector<int>> numberNeighbours(std::size_t cells, const std::vector<GroupRule>& rules) {
  std::vector<std::vector<int>> near(cells);
  for (const GroupRule& r : rules) {
    if (r.line) continue;
    for (int a : r.cells) {
      for (int b : r.cells) {
        if (a != b) near[static_cast<std::size_t>(a)].push_back(b);
      }
    }
  }
  for (std::vector<int>& n : near) {
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
  }
  return near;
}

// Breadth first from `start` over `near`, appending to `out` the cells not yet `seen`; returns the
// last one reached.
int breadthFirst(int start, const std::vector<std::vector<int>>& near, std::vector<char>& seen,
                 std::vector<int>& out) {
  const std::size_t first = out.size();
  seen[static_cast<std::size_t>(start)] = 1;
  out.push_back(start);
  for (std::size_t i = first; i < out.size(); ++i) {
    for (int w : near[static_cast<std::size_t>(out[i])]) {
      if (!seen[static_cast<std::size_t>(w)]) {
        seen[static_cast<std::size_t>(w)] = 1;
        out.push_back(w);
      }
    }
  }
  return out.back();
}

// Outward along the numbers, each stretch of the frontier from one of its ends (the cell farthest
// from where a first walk began), so that the walk runs along it; the cells no number sees last.
std::vector<int> alongNumbers(const std::vector<CellPos>& at, const std::vector<GroupRule>& rules,
                              const std::vector<int>& by_columns) {
  const std::vector<std::vector<int>> near = numberNeighbours(at.size(), rules);
  std::vector<char> seen(at.size(), 0), probe(at.size(), 0);
  std::vector<int> out, scratch;
  for (int c : by_columns) {
    if (seen[static_cast<std::size_t>(c)] || near[static_cast<std::size_t>(c)].empty()) continue;
    scratch.clear();
    const int end = breadthFirst(c, near, probe, scratch);
    breadthFirst(end, near, seen, out);
  }
  for (int c : by_columns) {
    if (!seen[static_cast<std::size_t>(c)]) out.push_back(c);
  }
  return out;
}

// How wide a walk gets: at its widest point, the bits its half-decided rules' mines take; then
// the same summed over every point.
std::pair<double, double> walkWidth(const std::vector<int>& order, const std::vector<GroupRule>& rules) {
  std::vector<int> step_of(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    step_of[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  std::vector<double> change(order.size() + 1, 0.0);
  for (const GroupRule& r : rules) {
    int first = std::numeric_limits<int>::max(), last = -1;
    for (int c : r.cells) {
      first = std::min(first, step_of[static_cast<std::size_t>(c)]);
      last = std::max(last, step_of[static_cast<std::size_t>(c)]);
    }
    if (first >= last) continue;
    const int size = static_cast<int>(r.cells.size());
    const double bits = r.at_least ? 1.0 : std::log2(std::min(r.sum, size - r.sum) + 2.0);
    change[static_cast<std::size_t>(first) + 1] += bits;
    change[static_cast<std::size_t>(last) + 1] -= bits;
  }
  double now = 0, widest = 0, total = 0;
  for (double d : change) {
    now += d;
    widest = std::max(widest, now);
    total += now;
  }
  return {widest, total};
}

std::uint64_t hashKey(const std::uint8_t* key, std::size_t size) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ key[i]) * 1099511628211ull;
  return h ^ (h >> 29);
}

}  // namespace

std::vector<int> walkOrder(const std::vector<CellPos>& at, const std::vector<GroupRule>& rules) {
  std::vector<int> by_columns(at.size());
  std::iota(by_columns.begin(), by_columns.end(), 0);
  std::sort(by_columns.begin(), by_columns.end(),
            [&](int a, int b) { return at[static_cast<std::size_t>(a)] < at[static_cast<std::size_t>(b)]; });
  std::vector<int> by_rows = by_columns;
  std::stable_sort(by_rows.begin(), by_rows.end(), [&](int a, int b) {
    return at[static_cast<std::size_t>(a)].y < at[static_cast<std::size_t>(b)].y;
  });
  std::vector<int> best = alongNumbers(at, rules, by_columns);
  std::pair<double, double> best_width = walkWidth(best, rules);
  for (std::vector<int>* other : {&by_columns, &by_rows}) {
    const std::pair<double, double> width = walkWidth(*other, rules);
    if (width < best_width) {
      best_width = width;
      best = std::move(*other);
    }
  }
  return best;
}

GroupCount::GroupCount(std::vector<CellPos> at, std::vector<GroupRule> rules, bool track_mines,
                       int most_mines)
    : at_(std::move(at)), rules_(std::move(rules)), track_(track_mines), most_(track_mines ? most_mines : 0) {
  order_ = walkOrder(at_, rules_);
  planSteps();
}

void GroupCount::planSteps() {
  const std::size_t n = order_.size();
  std::vector<int> step_of(n);
  for (std::size_t i = 0; i < n; ++i) step_of[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
  // Each rule's cells as steps, in order, and the rules of each cell.
  std::vector<std::vector<int>> steps(rules_.size());
  std::vector<std::vector<int>> rules_of(n);
  for (std::size_t r = 0; r < rules_.size(); ++r) {
    assert(rules_[r].sum >= 0 && rules_[r].sum <= 255);
    for (int c : rules_[r].cells) {
      steps[r].push_back(step_of[static_cast<std::size_t>(c)]);
      rules_of[static_cast<std::size_t>(c)].push_back(static_cast<int>(r));
    }
    std::sort(steps[r].begin(), steps[r].end());
  }
  active_.assign(n + 1, {});
  slots_.assign(n, {});
  closing_.assign(n, {});
  std::vector<int> slot_of(rules_.size(), -1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<int>& now = active_[i];
    for (std::size_t s = 0; s < now.size(); ++s)
      slot_of[static_cast<std::size_t>(now[s])] = static_cast<int>(s);
    const std::vector<int>& mine = rules_of[static_cast<std::size_t>(order_[i])];
    std::vector<int>& next = active_[i + 1];
    for (int r : now) {
      if (steps[static_cast<std::size_t>(r)].back() != static_cast<int>(i)) next.push_back(r);
    }
    for (int r : mine) {
      const std::vector<int>& st = steps[static_cast<std::size_t>(r)];
      if (st.front() == static_cast<int>(i) && st.back() != static_cast<int>(i)) next.push_back(r);
      if (st.back() == static_cast<int>(i)) {
        const GroupRule& rule = rules_[static_cast<std::size_t>(r)];
        closing_[i].push_back({st.front() == static_cast<int>(i) ? -1 : slot_of[static_cast<std::size_t>(r)],
                               rule.sum, rule.at_least});
      }
    }
    for (int r : next) {
      const std::vector<int>& st = steps[static_cast<std::size_t>(r)];
      const bool has = std::binary_search(st.begin(), st.end(), static_cast<int>(i));
      const int after =
          static_cast<int>(st.end() - std::upper_bound(st.begin(), st.end(), static_cast<int>(i)));
      const GroupRule& rule = rules_[static_cast<std::size_t>(r)];
      slots_[i].push_back({st.front() == static_cast<int>(i) ? -1 : slot_of[static_cast<std::size_t>(r)], has,
                           after, rule.sum, rule.at_least});
    }
    for (int r : now) slot_of[static_cast<std::size_t>(r)] = -1;
  }
}

bool GroupCount::count(long& work, long limit) {
  layers_.assign(1, Layer{});
  Layer& start = layers_[0];
  start.states = 1;
  start.counts.assign(1, 1);
  keys_.clear();
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (!step(i, work, limit)) return false;
  }
  return true;
}

bool GroupCount::step(std::size_t i, long& work, long limit) {
  const std::size_t stride = active_[i].size();
  const std::size_t next_stride = active_[i + 1].size();
  const std::vector<Slot>& slots = slots_[i];
  Layer& cur = layers_[i];
  Layer next;
  // Open addressing over the next layer's keys; room for two moves out of every state.
  std::size_t capacity = 16;
  while (capacity < 4 * static_cast<std::size_t>(cur.states) + 4) capacity *= 2;
  std::vector<int>& table = table_;
  table.assign(capacity, -1);
  next_keys_.clear();
  next_keys_.reserve(2 * static_cast<std::size_t>(cur.states) * next_stride);
  cur.moves.reserve(2 * static_cast<std::size_t>(cur.states));
  std::vector<std::uint8_t> key(next_stride);
  bool any_safe = false, any_mine = false;
  // Counted as it goes, so that a layer too wide to finish stops early: each way out of a state
  // builds a key and, later, carries the counts forward and back.
  const long per_state = 2 * (cur.width + static_cast<long>(next_stride) / 8 + 1);
  for (int s = 0; s < cur.states; ++s) {
    work += per_state;
    if (work > limit) return false;
    const std::uint8_t* from = keys_.data() + static_cast<std::size_t>(s) * stride;
    for (int mine = 0; mine <= 1; ++mine) {
      bool fits = true;
      for (const Closing& c : closing_[i]) {
        const int mines = (c.from >= 0 ? from[c.from] : 0) + mine;
        fits = fits && (c.at_least ? mines >= c.sum : mines == c.sum);
      }
      for (std::size_t k = 0; k < slots.size() && fits; ++k) {
        const Slot& sl = slots[k];
        int mines = (sl.from >= 0 ? from[sl.from] : 0) + (sl.has ? mine : 0);
        // "At least" cares only whether the mine is there yet.
        if (sl.at_least) mines = std::min(mines, sl.sum);
        if (sl.has) fits = mines <= sl.sum && mines + sl.after >= sl.sum;
        key[k] = static_cast<std::uint8_t>(mines);
      }
      if (!fits) continue;
      std::size_t h = hashKey(key.data(), next_stride) & (capacity - 1);
      int to = -1;
      while (table[h] >= 0) {
        const int t = table[h];
        if (next_stride == 0 || std::memcmp(next_keys_.data() + static_cast<std::size_t>(t) * next_stride,
                                            key.data(), next_stride) == 0) {
          to = t;
          break;
        }
        h = (h + 1) & (capacity - 1);
      }
      if (to < 0) {
        to = next.states++;
        table[h] = to;
        next_keys_.insert(next_keys_.end(), key.begin(), key.end());
      }
      cur.moves.push_back({s, to, mine});
      (mine ? any_mine : any_safe) = true;
    }
  }
  // The mines a layout so far can have used.
  if (track_) {
    next.low = cur.low + (any_safe ? 0 : 1);
    const int high = std::min(cur.low + cur.width - 1 + (any_mine ? 1 : 0), most_);
    next.width = high - next.low + 1;
    if (next.width <= 0) {
      next.width = 1;
      next.states = 0;
      cur.moves.clear();
    }
  }
  next.counts.assign(static_cast<std::size_t>(next.states) * static_cast<std::size_t>(next.width), 0);
  for (const Move& mv : cur.moves) {
    const Count* src =
        cur.counts.data() + static_cast<std::size_t>(mv.from) * static_cast<std::size_t>(cur.width);
    Count* dst = next.counts.data() + static_cast<std::size_t>(mv.to) * static_cast<std::size_t>(next.width);
    const int shift = track_ ? mv.mine : 0;
    for (int m = cur.low; m < cur.low + cur.width; ++m) {
      const int to = m + shift - next.low;
      if (to >= 0 && to < next.width) dst[to] += src[m - cur.low];
    }
  }
  keys_.swap(next_keys_);
  layers_.push_back(std::move(next));
  return true;
}

std::vector<Count> GroupCount::layoutsByMines() const {
  const Layer& last = layers_.back();
  if (last.states == 0) return {};
  assert(last.states == 1);  // every rule is settled after the last cell: one state, the empty one
  return last.counts;
}

void GroupCount::chances(const std::vector<Count>& weight, std::vector<double>& chance) const {
  // back[s * width + m]: the weight of every way to finish the group from state s with m mines used.
  std::vector<Count> back = weight, earlier;
  assert(layers_.back().states == 1 && weight.size() == static_cast<std::size_t>(layers_.back().width));
  for (std::size_t i = order_.size(); i-- > 0;) {
    const Layer& cur = layers_[i];
    const Layer& next = layers_[i + 1];
    earlier.assign(static_cast<std::size_t>(cur.states) * static_cast<std::size_t>(cur.width), 0);
    Count with_mine = 0, without = 0;
    for (const Move& mv : cur.moves) {
      const Count* f =
          cur.counts.data() + static_cast<std::size_t>(mv.from) * static_cast<std::size_t>(cur.width);
      const Count* b = back.data() + static_cast<std::size_t>(mv.to) * static_cast<std::size_t>(next.width);
      Count* e = earlier.data() + static_cast<std::size_t>(mv.from) * static_cast<std::size_t>(cur.width);
      const int shift = track_ ? mv.mine : 0;
      Count sum = 0;
      for (int m = cur.low; m < cur.low + cur.width; ++m) {
        const int to = m + shift - next.low;
        if (to < 0 || to >= next.width) continue;
        e[m - cur.low] += b[to];
        sum += f[m - cur.low] * b[to];
      }
      (mv.mine ? with_mine : without) += sum;
    }
    const Count all = with_mine + without;
    chance[static_cast<std::size_t>(order_[i])] =
        all > 0 ? static_cast<double>(with_mine / all) : std::numeric_limits<double>::quiet_NaN();
    back.swap(earlier);
  }
}

}  // namespace chances
}  // namespace orlvane
