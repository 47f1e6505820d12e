// The player's settings: one plain record copied whole between the option reader, the game and
// the settings dialog.
#pragma once

#include <cstdint>

namespace orlvane {

struct GameSettings {
  bool hex = false;          // hexagonal cells instead of square ones
  bool auto_flags = true;    // key "auto": flag cells that are certainly mines after each move
  bool qmarks = true;        // the right-click cycle includes the question mark
  bool batch = true;         // chord by pressing both mouse buttons
  bool blue = true;          // draw closed cells with the highlighted image
  bool scale = true;         // window at twice the logical size
  bool easy_start = true;    // the first click opens an area
  std::int32_t level = 0;    // 0 Beginner, 1 Intermediate, 2 Advanced
  std::int32_t width = 20;   // cells across, 12..48
  std::int32_t height = 10;  // cells down, 10..40
  std::int32_t sound = 64;   // mixer volume 0..128
  // Custom density in 1/5000 of the cells: positive switches the custom level on (750..1500);
  // zero or negative leaves it off and keeps the magnitude for the dialog.
  std::int32_t density = -1000;
  std::int32_t empty_rows_option = 0;  // 0 safe-mark completed lines, 1 open them, 2 neither
  std::int32_t distribution = 0;       // 0 uniform, 1 a mine in each row and column, 2 either
  // Lay the mines at the first click so that logic alone clears the board.
  bool no_guess = false;
  // The window's zoom step in percent (100, 150, 200, 300, 400), the player's choice with the
  // zoom keys; 0 leaves it to the display's scale and `scale`. It wins over `scale` when set.
  std::int32_t zoom = 0;
  // A started game pauses when the main window loses the keyboard to another program.
  bool pause_on_focus_loss = true;
};

}  // namespace orlvane
