// The modal "Best Times" window: the ten best times of one kind of game (place, time, date) and its
// statistics, with Reset and Close. Built from the settings window's widgets and font.
#pragma once

#include "gfx/font.h"
#include "settings/records.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

namespace orlvane {

class BestTimesWindow {
 public:
  // What processEvent answers.
  static constexpr int kStayOpen = -1;
  static constexpr int kClose = 0;
  static constexpr int kResetAsked = 1;  // the caller confirms, resets the kind and calls show again

  enum WidgetId {
    kCloseId = 1,
    kResetId = 2,
  };

  BestTimesWindow() = default;
  ~BestTimesWindow();
  BestTimesWindow(const BestTimesWindow&) = delete;
  BestTimesWindow& operator=(const BestTimesWindow&) = delete;

  // Builds the window, modal for `parent`, with `caption` naming the kind, and shows it raised and
  // with the keyboard; `kept` is a hidden window an earlier modal window handed back, shown again
  // instead of a new one. `marked` (1 .. kBestTimesKept, 0 for none) is the row of a time just won.
  // False when the window or its renderer cannot be made; the caller then destroys this.
  bool open(SDL_Window* parent, const std::string& caption, const KindRecords& records, std::size_t marked,
            SDL_Window* kept = nullptr);
  // The table and statistics of `records`, with the row `marked` highlighted (0 for none).
  void show(const KindRecords& records, std::size_t marked);
  // One event of the window: kStayOpen (and the window redrawn), kClose for Close, Escape, the
  // close button or quit, kResetAsked for Reset.
  int processEvent(const SDL_Event& event);
  // Releases everything but the window, which it hides and returns, the keyboard back with the parent
  // (SettingsDialog::closeKeepingWindow says why the window must outlive the run).
  SDL_Window* closeKeepingWindow();

  // The band the row of `place` (1 .. kBestTimesKept) takes, in window coordinates.
  SDL_Rect rowRect(std::size_t place) const;

  SDL_Window* window = nullptr;
  SDL_Window* parent = nullptr;  // not owned
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SDLFont> font;
  std::shared_ptr<UILabel> kind_caption;
  std::shared_ptr<UIBevel> table_bevel;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> place_labels;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> time_labels;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> date_labels;
  std::shared_ptr<UIBevel> stats_bevel;
  std::shared_ptr<UILabel> played_label;
  std::shared_ptr<UILabel> won_label;
  std::shared_ptr<UILabel> streak_label;
  std::shared_ptr<UILabel> best_streak_label;
  std::shared_ptr<UIButton> reset_button;
  std::shared_ptr<UIButton> close_button;
  std::unique_ptr<UIContainer> controls;
  std::size_t marked_place = 0;

 private:
  void release();
  void redraw();

  bool focus_asked_ = false;
  int table_top_ = 0;  // below the caption, however many lines it takes
};

// "Square 20 x 10, 44 mines", and the rules that make the kind, for the window's caption.
std::string describeKind(const GameKind& kind);

}  // namespace orlvane
