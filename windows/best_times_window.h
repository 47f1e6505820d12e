// The modal "Best Times" window: the ten best times of one kind of game (place, time, date) and its
// statistics, with Reset and Close. Built from the settings window's widgets and font.
#pragma once

#include "gfx/font.h"
#include "settings/records.h"
#include "ui/widgets.h"
#include "windows/modal_window.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

namespace orlvane {

class BestTimesWindow : public ModalWindow {
 public:
  // What processEvent answers.
  static constexpr int kStayOpen = -1;
  static constexpr int kClose = 0;
  static constexpr int kResetConfirmed = 1;  // Yes to Reset: the caller resets the kind and calls show
  static constexpr int kOpenReplay = 2;      // a row's replay asked for: replay_place says which

  enum WidgetId {
    kCloseId = 1,
    kResetId = 2,
    kYesId = 3,
    kNoId = 4,
  };

  BestTimesWindow() = default;
  BestTimesWindow(const BestTimesWindow&) = delete;
  BestTimesWindow& operator=(const BestTimesWindow&) = delete;

  // Builds the window, modal for `parent` and placed beside it where the screen has room, with
  // `caption` naming the kind, and shows it raised and with the keyboard; `kept` is a hidden window
  // an earlier modal window handed back, shown again instead of a new one. `marked` (1 ..
  // kBestTimesKept, 0 for none) is the row of a time just won; `hint_used` adds the line that says a
  // win just made with a hint has no time. False when the window or its renderer cannot be made; the
  // caller then destroys this.
  bool open(SDL_Window* parent, const std::string& caption, const KindRecords& records, std::size_t marked,
            SDL_Window* kept = nullptr, bool hint_used = false);
  // The table and statistics of `records`, with the row `marked` highlighted (0 for none).
  void show(const KindRecords& records, std::size_t marked);
  // One event of the window: kStayOpen (and the window redrawn), kClose for Close, Escape, the
  // close button or quit, kResetConfirmed for Yes to the question Reset asks in the window,
  // kOpenReplay for a double click on a row with a time, or Enter (the marked row, else the first).
  int processEvent(const SDL_Event& event);
  // The row (1 .. kBestTimesKept) whose replay kOpenReplay asked for.
  std::size_t replay_place = 0;

  // The band the row of `place` (1 .. kBestTimesKept) takes, in window coordinates.
  SDL_Rect rowRect(std::size_t place) const;
  // Whether the window asks the Reset question (Yes and No in place of the statistics and buttons).
  bool confirming() const { return confirming_; }
  // The button Enter answers the question with (No until Tab or an arrow moves it).
  const UIButton* focusedButton() const { return focused_; }
  // The rectangle drawn around the focused button.
  SDL_Rect focusRing() const;

  std::unique_ptr<SDLFont> font;
  std::shared_ptr<UILabel> kind_caption;
  std::shared_ptr<UIBevel> table_bevel;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> place_labels;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> time_labels;
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> date_labels;
  std::shared_ptr<UILabel> hint_note;  // shown only after a win the hint helped
  std::shared_ptr<UIBevel> stats_bevel;
  std::shared_ptr<UILabel> played_label;
  std::shared_ptr<UILabel> won_label;
  std::shared_ptr<UILabel> streak_label;
  std::shared_ptr<UILabel> best_streak_label;
  std::shared_ptr<UIButton> reset_button;
  std::shared_ptr<UIButton> close_button;
  // The Reset question, in the statistics' frame, with its answers where Reset and Close stand.
  std::shared_ptr<UILabel> question_label;
  std::shared_ptr<UIButton> no_button;
  std::shared_ptr<UIButton> yes_button;
  std::unique_ptr<UIContainer> controls;
  std::size_t marked_place = 0;

 private:
  // Every widget and the font, for closeKeepingWindow; destruction releases them as members.
  void releaseContents() override;
  void redraw();
  // Shows the question (true) or the statistics and buttons (false).
  void setConfirming(bool on);
  // Escape and Enter answer the question, Tab and the arrows move between its two buttons.
  int questionKey(const SDL_Event& event);

  int table_top_ = 0;           // below the caption, however many lines it takes
  std::size_t rows_shown_ = 0;  // rows of the table that hold a time
  bool confirming_ = false;
  const UIButton* focused_ = nullptr;
  SDL_Point pointer_{-1, -1};  // the last pointer position in the window
};

// "Square 20 x 10, 44 mines", and the rules that make the kind, for the window's caption.
std::string describeKind(const GameKind& kind);

}  // namespace orlvane
