// The solver's flow check: can the cells no number sees take the mines each counted line lacks?
#include "model/line_flow.h"

#include <algorithm>

namespace orlvane {
namespace solver {

void LineFlow::build(int lines, int rows, const std::vector<std::pair<int, int>>& cells) {
  lines_ = lines;
  rows_ = rows;
  cells_ = cells;
  source_ = lines_;
  sink_ = lines_ + 1;
  edges_.clear();
  out_.assign(static_cast<std::size_t>(lines_) + 2, {});
  auto link = [&](int from, int to) {
    out_[static_cast<std::size_t>(from)].push_back(static_cast<int>(edges_.size()));
    edges_.push_back({to, 0});
    out_[static_cast<std::size_t>(to)].push_back(static_cast<int>(edges_.size()));
    edges_.push_back({from, 0});
  };
  for (int node = 0; node < lines_; ++node) {
    // Each column gets an edge from the source and each row an edge to the sink, so line node n
    // owns edges 2n and 2n + 1, which fits relies on.
    const bool column = node < lines_ - rows_;
    column ? link(source_, node) : link(node, sink_);
  }
  cell_edges_ = edges_.size();
  // One column-to-row edge per cell, in the order of cells_, so cell i's edge is cell_edges_ + 2i.
  for (const auto& [column, row] : cells_) link(column, row);
  level_.assign(static_cast<std::size_t>(lines_) + 2, 0);
  next_.assign(static_cast<std::size_t>(lines_) + 2, 0);
}

// Every capacity is reset first, so one build serves repeated calls with new needs.
bool LineFlow::fits(const std::vector<int>& need, const std::vector<std::int8_t>& fixed) {
  int from_columns = 0, to_rows = 0;
  // The first edges join the source to the columns and the rows to the sink, in node order.
  for (int node = 0; node < lines_; ++node) {
    const int wanted = need[static_cast<std::size_t>(node)];
    if (wanted < 0) return false;
    Edge& e = edges_[2 * static_cast<std::size_t>(node)];
    Edge& back = edges_[2 * static_cast<std::size_t>(node) + 1];
    e.cap = wanted;
    back.cap = 0;
    (node < lines_ - rows_ ? from_columns : to_rows) += wanted;
  }
  // Each cell lies on one column and one row, so both sides must need the same total; e.g. columns
  // needing 1 and 2 against rows needing 2 fail here with no flow run.
  if (from_columns != to_rows) return false;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    // Capacity 0 keeps a fixed cell out of the flow; a free cell carries at most one mine.
    edges_[cell_edges_ + 2 * i].cap = fixed[i] < 0 ? 1 : 0;
    edges_[cell_edges_ + 2 * i + 1].cap = 0;
  }
  int flow = 0;
  // Each phase builds levels, resets the current-arc pointers, then pushes paths until none is
  // left; it ends once the total is met or the sink is out of reach.
  while (flow < from_columns && levels()) {
    std::fill(next_.begin(), next_.end(), 0);
    while (const int pushed = push(source_, from_columns - flow)) flow += pushed;
  }
  return flow == from_columns;
}

// Each free cell shows its value in the flow found, and a cell whose column and row lie on one
// cycle of the leftover graph can take the other value too (turn the flow round it).
void LineFlow::witness(const std::vector<std::int8_t>& fixed, std::vector<std::uint8_t>& seen) {
  // Bit 1 marks safe, bit 2 a mine.
  auto bit = [](int value) { return static_cast<std::uint8_t>(value ? 2 : 1); };
  // Reads the residual capacities the last fits left, so it needs a call that returned true.
  strongComponents();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (fixed[i] >= 0) {
      seen[i] |= bit(fixed[i]);
      continue;
    }
    // A used cell edge has no capacity left, meaning the flow put a mine there.
    seen[i] |= bit(edges_[cell_edges_ + 2 * i].cap == 0 ? 1 : 0);
    const auto& [column, row] = cells_[i];
    // A shared component gives a residual cycle through this cell's edge, so turning flow round it
    // flips the cell.
    if (component_[static_cast<std::size_t>(column)] == component_[static_cast<std::size_t>(row)]) {
      seen[i] = 3;
    }
  }
}

bool LineFlow::levels() {
  std::fill(level_.begin(), level_.end(), -1);
  queue_.clear();
  queue_.push_back(source_);
  level_[static_cast<std::size_t>(source_)] = 0;
  // The queue is read by index rather than popped, giving a breadth-first order.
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

// Tarjan's strongly connected components over the edges with capacity left.
void LineFlow::strongComponents() {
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

void LineFlow::connect(int u) {
  const std::size_t su = static_cast<std::size_t>(u);
  // Recursive, so depth can reach the node count.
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

int LineFlow::push(int u, int limit) {
  if (u == sink_) return limit;
  std::vector<int>& ids = out_[static_cast<std::size_t>(u)];
  // next_ is taken by reference: an edge that failed is skipped for the rest of the phase.
  for (int& i = next_[static_cast<std::size_t>(u)]; i < static_cast<int>(ids.size()); ++i) {
    const int id = ids[static_cast<std::size_t>(i)];
    Edge& e = edges_[static_cast<std::size_t>(id)];
    if (e.cap <= 0 || level_[static_cast<std::size_t>(e.to)] != level_[static_cast<std::size_t>(u)] + 1)
      continue;
    const int pushed = push(e.to, std::min(limit, e.cap));
    if (pushed > 0) {
      e.cap -= pushed;
      // The pushed amount goes back onto the reverse edge so later paths can undo it.
      edges_[static_cast<std::size_t>(id ^ 1)].cap += pushed;
      return pushed;
    }
  }
  return 0;
}

}  // namespace solver
}  // namespace orlvane
