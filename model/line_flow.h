// The solver's flow check: can the cells no number sees take the mines each counted row and column
// still lacks?
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace orlvane {
namespace solver {

// A bipartite flow from the columns to the rows, one unit edge per cell (Dinic's method), and which
// cells could go either way (Tarjan's components of what the flow leaves).
class LineFlow {
 public:
  // `lines` line nodes, the columns first and the last `rows` of them rows; `cells` gives each
  // cell's column node and row node.
  void build(int lines, int rows, const std::vector<std::pair<int, int>>& cells);
  // Whether the free cells (fixed[i] < 0) can take need[line] mines on every line.
  bool fits(const std::vector<int>& need, const std::vector<std::int8_t>& fixed);
  // After a flow that fits: adds to seen[i] the values cell i can take (bit 0 safe, bit 1 a mine).
  void witness(const std::vector<std::int8_t>& fixed, std::vector<std::uint8_t>& seen);

 private:
  struct Edge {
    int to;
    int cap;
  };

  bool levels();
  int push(int u, int limit);
  void strongComponents();
  void connect(int u);

  int lines_ = 0;
  int rows_ = 0;
  std::vector<std::pair<int, int>> cells_;
  std::vector<int> index_, low_, component_, stack_;
  std::vector<char> on_stack_;
  int counter_ = 0, components_ = 0;
  int source_ = 0, sink_ = 0;
  std::vector<Edge> edges_;
  std::size_t cell_edges_ = 0;  // edges before this one join the source and the sink
  std::vector<std::vector<int>> out_;
  std::vector<int> level_, next_, queue_;
};

}  // namespace solver
}  // namespace orlvane
