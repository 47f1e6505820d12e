// The chance view: each covered cell's chance of a mine written on it, as a whole percent, worked
// out once for each board the player sees.
#pragma once

#include "model/solver.h"

#include <cstdint>
#include <vector>

namespace orlvane {

class GenericField;

class ChanceView {
 public:
  // A cell with nothing written on it.
  static constexpr std::int8_t kNoPercent = -1;

  // Shown from the key that turns it on until the key again or a new game.
  bool on() const { return on_; }
  // Turning it on while a game is in play marks that game as helped: what it shows is the
  // board's own answer to every guess.
  void toggle(GenericField& field);
  void turnOff() { on_ = false; }

  // Brings the percents up to date with what the player sees of `field` now; the count runs again
  // only when that view changed. Nothing is written while the view is off, before the first click
  // of a game whose mines are still a placeholder, after the end, or where the count gave up.
  void refresh(const GenericField& field);
  // What refresh found for the cell record `index` (column-major, as GenericField::cells): the
  // percent of displayPercent, or kNoPercent. Only covered cells without a mark get one: a flag or
  // a question mark is the player's own note and fills the cell's middle.
  std::int8_t percent(std::size_t index) const {
    return index < percents_.size() ? percents_[index] : kNoPercent;
  }
  // True once per turning on, the first time a position shown was past the count's bound (or
  // admitted no layout): the caller tells the player why the cells stay bare.
  bool takeNotComputedNews();

 private:
  bool on_ = false;
  bool told_ = false;  // the news went out since the view was turned on
  bool news_ = false;
  bool counted_ = false;  // seen_ holds the view last counted
  BoardView seen_;
  std::vector<std::int8_t> counted_percents_;  // for seen_, mark or no mark
  std::vector<std::int8_t> percents_;          // what is written now
};

}  // namespace orlvane
