// The modal "Best Times" window: the ten best times of one kind of game (place, time to the
// hundredth, 3BV per second, efficiency, date) and its statistics, a list of every kind played
// (choosing one shows its table), with Reset and Close. Built from the settings window's widgets
// and font.
#pragma once

#include "gfx/font.h"
#include "settings/records.h"
#include "ui/widgets.h"
#include "windows/modal_window.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orlvane {

// One kind in the window's list: its name in the records, its caption (describeKind) and records.
struct KindEntry {
  std::string key;
  std::string caption;
  KindRecords records;
};

class BestTimesWindow : public ModalWindow {
 public:
  // Rows of the kinds' list in sight at once; the wheel and the arrows scroll the rest.
  static constexpr std::size_t kKindRows = 5;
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
  // The same with the list of kinds (the last played first): `shown` is the one whose table shows
  // first, the one `marked` and `hint_used` are about.
  bool open(SDL_Window* parent, std::vector<KindEntry> kinds, std::size_t shown, std::size_t marked,
            SDL_Window* kept = nullptr, bool hint_used = false);
  // The shown kind's table and statistics replaced by `records`, with the row `marked` highlighted
  // (0 for none).
  void show(const KindRecords& records, std::size_t marked);
  // Shows the table of the list's kind `index`; the marked row only on the kind it was marked on.
  void selectKind(std::size_t index);
  std::size_t shownKind() const { return shown_; }
  // The name of the shown kind in the records (what Reset clears).
  const std::string& shownKey() const { return kinds_[shown_].key; }
  const std::vector<KindEntry>& kinds() const { return kinds_; }
  // The band of the list's row `row` (0 .. kKindRows - 1, as scrolled), in window coordinates.
  SDL_Rect kindRowRect(std::size_t row) const;
  // The list's first row in sight.
  std::size_t firstKindRow() const { return first_kind_row_; }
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
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> rate_labels;        // 3BV per second
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> efficiency_labels;  // 3BV per click
  std::array<std::shared_ptr<UILabel>, kBestTimesKept> date_labels;
  std::array<std::shared_ptr<UILabel>, 4> heading_labels;  // over the table's columns
  std::shared_ptr<UILabel> hint_note;                      // shown only after a win the hint helped
  std::shared_ptr<UIBevel> stats_bevel;
  std::shared_ptr<UILabel> played_label;
  std::shared_ptr<UILabel> won_label;
  std::shared_ptr<UILabel> streak_label;
  std::shared_ptr<UILabel> best_streak_label;
  std::shared_ptr<UIBevel> kinds_bevel;
  std::array<std::shared_ptr<UILabel>, kKindRows> kind_labels;     // the kind's caption, cut at the column
  std::array<std::shared_ptr<UILabel>, kKindRows> summary_labels;  // "12 played, 42 %, best 8.43"
  std::shared_ptr<UIButton> reset_button;
  std::shared_ptr<UIButton> close_button;
  // The Reset question, in the statistics' frame, with its answers where Reset and Close stand.
  std::shared_ptr<UILabel> question_label;
  std::shared_ptr<UIButton> no_button;
  std::shared_ptr<UIButton> yes_button;
  std::unique_ptr<UIContainer> controls;
  std::size_t marked_place = 0;  // on the kind the window opened with

 private:
  // Every widget and the font, for closeKeepingWindow; destruction releases them as members.
  void releaseContents() override;
  void redraw();
  // Shows the question (true) or the statistics and buttons (false).
  void setConfirming(bool on);
  // Escape and Enter answer the question, Tab and the arrows move between its two buttons.
  int questionKey(const SDL_Event& event);

  // The shown kind's table, statistics and caption, and the list's rows as scrolled.
  void fillTable();
  void fillKindRows();
  // Scrolls the list by `rows` (negative: up), within its length.
  void scrollKinds(int rows);
  // The list's row under (x, y), or -1.
  int kindRowAt(int x, int y) const;

  std::vector<KindEntry> kinds_;
  std::size_t shown_ = 0;
  std::size_t opened_kind_ = 0;  // the kind marked_place and the hint note are about
  std::size_t first_kind_row_ = 0;
  bool hint_used_ = false;
  int table_top_ = 0;  // below the caption, however many lines it takes
  int kinds_top_ = 0;
  std::size_t rows_shown_ = 0;  // rows of the table that hold a time
  bool confirming_ = false;
  const UIButton* focused_ = nullptr;
  SDL_Point pointer_{-1, -1};  // the last pointer position in the window
};

// "Square 20 x 10, 44 mines", and the rules that make the kind, for the window's caption.
std::string describeKind(const GameKind& kind);

}  // namespace orlvane
