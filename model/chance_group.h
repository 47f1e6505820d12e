// The chance count's core: every mine layout of one group of covered cells that the rules joining
// them allow, counted cell by cell without listing the layouts.
#pragma once

#include "model/cell.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace orlvane {
namespace chances {

// A count of layouts. The largest board has under 2^2000 layouts and every count here is a whole
// number of them (or such a count times binomials of the rest of the board), so a type reaching
// 2^16383 holds them all without scaling, with 64 bits of precision.
using Count = long double;
static_assert(std::numeric_limits<Count>::max_exponent >= 4096 && std::numeric_limits<Count>::digits >= 60,
              "counts of layouts need an extended floating type (x86 80-bit or wider)");

// A rule on the group's cells, with the mines already known taken off.
struct GroupRule {
  std::vector<int> cells;  // indices into the group's cells
  int sum = 0;             // mines among them: exactly, or at least when `at_least`
  bool at_least = false;   // "a mine in each row and column" without the counts shown
  bool line = false;       // a row or a column (not a number): plays no part in the walk order
};

// Counts the group's layouts cell by cell in an order chosen to keep few rules half-decided at
// once. After each cell, a layout so far is known only by the mines it gave each half-decided rule
// (its "state"); layouts with the same state continue alike, so their numbers are added. When the
// mine total joins this group to others, the numbers are kept apart by the mines used so far.
class GroupCount {
 public:
  // `at` gives each cell's position (for the walk orders); `track_mines` keeps counts by mines
  // used, up to `most_mines`.
  GroupCount(std::vector<CellPos> at, std::vector<GroupRule> rules, bool track_mines, int most_mines);

  // Counts the layouts, adding the work to `work`; false as soon as `work` passes `limit`.
  bool count(long& work, long limit);
  // After count(): no layout at all.
  bool none() const { return layers_.back().states == 0; }
  // After count(): the layouts by their mines, from fewestMines() on (one entry unless tracked).
  int fewestMines() const { return layers_.back().low; }
  std::vector<Count> layoutsByMines() const;
  // Each cell's chance of a mine when a layout of the group with k mines weighs
  // weight[k - fewestMines()] (the layouts of the rest of the board it leaves room for). Written
  // to chance[i] for the group's cell i.
  void chances(const std::vector<Count>& weight, std::vector<double>& chance) const;

 private:
  struct Move {  // one way out of a state: the cell of the step safe (0) or a mine (1)
    int from;
    int to;
    int mine;
  };
  struct Layer {  // the states before cell `order_[i]`, with the moves out of them
    int states = 0;
    int low = 0;                // counts are kept for mines low .. low + width - 1
    int width = 1;              //
    std::vector<Count> counts;  // state-major: counts[s * width + (m - low)]
    std::vector<Move> moves;    // to the next layer
  };
  struct Slot {  // one half-decided rule of the next layer, and where its mines come from
    int from;    // its slot in this layer, -1 when the step's cell is its first
    bool has;    // the step's cell is one of the rule's
    int after;   // the rule's cells after the step's
    int sum;     // the rule's, copied here for the step's inner loop
    bool at_least;
  };
  struct Closing {  // a rule whose last cell is the step's
    int from;       // -1 when it has no other cell
    int sum;
    bool at_least;
  };

  void chooseOrder();
  void planSteps();
  bool step(std::size_t i, long& work, long limit);

  std::vector<CellPos> at_;
  std::vector<GroupRule> rules_;
  bool track_ = false;
  int most_ = 0;
  std::vector<int> order_;                // step -> cell
  std::vector<std::vector<int>> active_;  // before step i: the half-decided rules, in slot order
  std::vector<std::vector<Slot>> slots_;  // step i: how the slots after it are filled
  std::vector<std::vector<Closing>> closing_;
  std::vector<Layer> layers_;                   // layers_[i] before step i; the last after every cell
  std::vector<std::uint8_t> keys_, next_keys_;  // the states' mines per slot, this and the next layer
  std::vector<int> table_;                      // the next layer's keys, by hash
};

// The order in which a group's cells are counted: of a few walks (column by column, row by row,
// outward along the numbers), the one with the fewest half-decided rules at its widest point.
std::vector<int> walkOrder(const std::vector<CellPos>& at, const std::vector<GroupRule>& rules);

}  // namespace chances
}  // namespace orlvane
