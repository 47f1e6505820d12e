// The Best Times window: a table of ten rows, four lines of statistics and the list of kinds, built
// once per opening; choosing a kind and Reset's question (asked in the window itself) change only
// the texts.
#include "windows/best_times_window.h"

#include "gfx/log.h"
#include "model/game_figures.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

namespace orlvane {

namespace {

constexpr SDL_Color kTextColour{20, 20, 20, 255};
constexpr SDL_Color kMarkColour{255, 222, 120, 255};    // the row of a time just won
constexpr SDL_Color kChosenColour{200, 220, 250, 255};  // the kind whose table shows
constexpr SDL_Color kResetFace{168, 60, 60, 255};
constexpr SDL_Color kResetHover{208, 80, 80, 255};
constexpr SDL_Color kCloseFace{24, 128, 48, 255};
constexpr SDL_Color kCloseHover{32, 160, 64, 255};

constexpr int kWindowWidth = 500;
constexpr int kMargin = 20;
constexpr int kTableTop = 52;
constexpr int kRowHeight = 20;
constexpr int kPlaceX = 34;
constexpr int kTimeX = 70;
constexpr int kRateX = 160;
constexpr int kEfficiencyX = 230;
constexpr int kDateX = 330;
constexpr int kSummaryWidth = 170;  // the list's right column
constexpr int kButtonWidth = 90;
constexpr int kRingGap = 3;  // between the focused button and the ring around it

std::u16string text(const std::string& s) {
  return widen(s);
}

void setCaption(UILabel& label, const std::u16string& t) {
  if (label.text != t) label.setText(t);
}

// Rounded to the nearest whole per cent, halves up: 2 of 3 is 67 %.
std::uint64_t winRate(const KindRecords& records) {
  return records.played == 0
             ? 0
             : std::min<std::uint64_t>(100, (records.won * 200 + records.played) / (2 * records.played));
}

}  // namespace

std::string describeKind(const GameKind& kind) {
  std::string out = std::string(kind.hex ? "Hexagonal " : "Square ") + std::to_string(kind.width) + " x " +
                    std::to_string(kind.height) + ", " + std::to_string(kind.mines) + " mines";
  if (kind.easy_start) out += ", easy start";
  if (kind.no_guess) out += ", no guessing";
  if (kind.auto_flags) out += ", automatic flags";
  if (!kind.hex) {
    if (kind.distribution == 1) out += ", a mine in each line";
    if (kind.distribution == 2) out += ", mixed distribution";
    if (kind.empty_rows_option == 0) out += ", safe-marked lines";
    if (kind.empty_rows_option == 1) out += ", opened lines";
  }
  return out;
}

void BestTimesWindow::releaseContents() {
  // Every texture goes before the renderer it belongs to.
  controls.reset();
  kind_caption.reset();
  table_bevel.reset();
  for (auto* column : {&place_labels, &time_labels, &rate_labels, &efficiency_labels, &date_labels}) {
    for (auto& l : *column) l.reset();
  }
  for (auto& l : heading_labels) l.reset();
  hint_note.reset();
  stats_bevel.reset();
  played_label.reset();
  won_label.reset();
  streak_label.reset();
  best_streak_label.reset();
  kinds_bevel.reset();
  for (auto& l : kind_labels) l.reset();
  for (auto& l : summary_labels) l.reset();
  reset_button.reset();
  close_button.reset();
  question_label.reset();
  no_button.reset();
  yes_button.reset();
  focused_ = nullptr;
  font.reset();
}

SDL_Rect BestTimesWindow::rowRect(std::size_t place) const {
  return SDL_Rect{kMargin + 2, table_top_ + 6 + static_cast<int>(place) * kRowHeight,
                  kWindowWidth - 2 * kMargin - 4, kRowHeight};
}

SDL_Rect BestTimesWindow::kindRowRect(std::size_t row) const {
  return SDL_Rect{kMargin + 2, kinds_top_ + 6 + static_cast<int>(row) * kRowHeight,
                  kWindowWidth - 2 * kMargin - 4, kRowHeight};
}

bool BestTimesWindow::open(SDL_Window* parent_window, const std::string& caption, const KindRecords& records,
                           std::size_t marked, SDL_Window* kept, bool hint_used) {
  return open(parent_window, std::vector<KindEntry>{{std::string(), caption, records}}, 0, marked, kept,
              hint_used);
}

bool BestTimesWindow::open(SDL_Window* parent_window, std::vector<KindEntry> kinds, std::size_t shown,
                           std::size_t marked, SDL_Window* kept, bool hint_used) {
  assert(shown < kinds.size());
  kinds_ = std::move(kinds);
  shown_ = opened_kind_ = shown;
  marked_place = marked;
  // Only a first guess for the height: the window takes its real one from the caption before it is
  // shown.
  int corner_radius = 0;
  if (!openWindow("Best Times window", "Best Times", kWindowWidth, 400, parent_window, kept, corner_radius)) {
    return false;
  }
  font = std::make_unique<SDLFont>("assets/arial.ttf", 14);
  TTF_Font* f = font->font;
  SDL_Renderer* r = renderer;

  // As tall as the longest caption of the list: choosing a kind moves nothing below it.
  kind_caption = std::make_shared<UILabel>(u" ", f, kTextColour, r, kMargin, 14, kWindowWidth - 2 * kMargin);
  int caption_height = kind_caption->height();
  for (const KindEntry& kind : kinds_) {
    if (!kind.caption.empty() && kind_caption->setText(text(kind.caption))) {
      caption_height = std::max(caption_height, kind_caption->height());
    }
  }
  // A kind with many rules takes three lines: the rest moves down below it.
  table_top_ = std::max(kTableTop, kind_caption->rect.y + caption_height + 8);
  // A line of headings, then the ten rows.
  const int table_height = static_cast<int>(kBestTimesKept + 1) * kRowHeight + 12;
  table_bevel = std::make_shared<UIBevel>(r, kMargin, table_top_, kWindowWidth - 2 * kMargin, table_height);
  const int heading_y = rowRect(0).y + 2;
  const std::array<std::pair<const char16_t*, int>, 4> headings{
      {{u"Time", kTimeX}, {u"3BV/s", kRateX}, {u"Efficiency", kEfficiencyX}, {u"Date", kDateX}}};
  for (std::size_t i = 0; i < headings.size(); ++i) {
    heading_labels[i] =
        std::make_shared<UILabel>(headings[i].first, f, kTextColour, r, headings[i].second, heading_y, 0);
  }
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    const int y = rowRect(i + 1).y + 2;
    place_labels[i] =
        std::make_shared<UILabel>(text(std::to_string(i + 1) + "."), f, kTextColour, r, kPlaceX, y, 0);
    // Given their text by fillTable, which hides them on the rows no time fills.
    time_labels[i] = std::make_shared<UILabel>(u"0 s", f, kTextColour, r, kTimeX, y, 0);
    rate_labels[i] = std::make_shared<UILabel>(u"0", f, kTextColour, r, kRateX, y, 0);
    efficiency_labels[i] = std::make_shared<UILabel>(u"0 %", f, kTextColour, r, kEfficiencyX, y, 0);
    date_labels[i] = std::make_shared<UILabel>(u"0000-00-00", f, kTextColour, r, kDateX, y, 0);
  }
  // The one line under the table that says why a win just made is missing from it.
  hint_note = std::make_shared<UILabel>(u"Hint used: this win is not timed.", f, kTextColour, r, kMargin,
                                        table_top_ + table_height + 8, kWindowWidth - 2 * kMargin);
  hint_note->align = 1;
  hint_used_ = hint_used;
  const int stats_top =
      hint_used_ ? hint_note->rect.y + hint_note->height() + 8 : table_top_ + table_height + 12;
  const int stats_height = 2 * kRowHeight + 12;
  kinds_top_ = stats_top + stats_height + 12;
  const int kinds_height = static_cast<int>(kKindRows) * kRowHeight + 12;
  const int buttons_top = kinds_top_ + kinds_height + 12;
  const int height = buttons_top + 30 + kMargin;
  stats_bevel = std::make_shared<UIBevel>(r, kMargin, stats_top, kWindowWidth - 2 * kMargin, stats_height);
  played_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kPlaceX, stats_top + 8, 0);
  won_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kWindowWidth / 2, stats_top + 8, 0);
  streak_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kPlaceX, stats_top + 8 + kRowHeight, 0);
  best_streak_label =
      std::make_shared<UILabel>(u"0", f, kTextColour, r, kWindowWidth / 2, stats_top + 8 + kRowHeight, 0);
  kinds_bevel = std::make_shared<UIBevel>(r, kMargin, kinds_top_, kWindowWidth - 2 * kMargin, kinds_height);
  for (std::size_t i = 0; i < kKindRows; ++i) {
    const int y = kindRowRect(i).y + 2;
    kind_labels[i] = std::make_shared<UILabel>(u" ", f, kTextColour, r, kMargin + 8, y, 0);
    // Right-aligned by fillKindRows, which knows each text's width.
    summary_labels[i] =
        std::make_shared<UILabel>(u" ", f, kTextColour, r, kWindowWidth - kMargin - 8 - kSummaryWidth, y, 0);
  }
  reset_button = std::make_shared<UIButton>(kResetId, u"Reset", f, kResetFace, kResetHover, corner_radius, r,
                                            kMargin, buttons_top, kButtonWidth);
  close_button = std::make_shared<UIButton>(kCloseId, u"Close", f, kCloseFace, kCloseHover, corner_radius, r,
                                            kWindowWidth - kMargin - kButtonWidth, buttons_top, kButtonWidth);
  // The question takes the statistics' frame, in the middle of its height.
  question_label =
      std::make_shared<UILabel>(u"Clear the best times and statistics of this kind of game?", f, kTextColour,
                                r, kMargin + 8, stats_top, kWindowWidth - 2 * kMargin - 16);
  question_label->rect.y = stats_top + (stats_height - question_label->height()) / 2;
  // No where Reset was, so that a second click on Reset clears nothing; Yes in Reset's colour.
  no_button = std::make_shared<UIButton>(kNoId, u"No", f, kCloseFace, kCloseHover, corner_radius, r, kMargin,
                                         buttons_top, kButtonWidth);
  yes_button = std::make_shared<UIButton>(kYesId, u"Yes", f, kResetFace, kResetHover, corner_radius, r,
                                          kWindowWidth - kMargin - kButtonWidth, buttons_top, kButtonWidth);

  controls = std::make_unique<UIContainer>(window);
  controls->add(kind_caption.get());
  controls->add(table_bevel.get());
  for (auto& l : heading_labels) controls->add(l.get());
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    for (auto* column : {&place_labels, &time_labels, &rate_labels, &efficiency_labels, &date_labels}) {
      controls->add((*column)[i].get());
    }
  }
  controls->add(hint_note.get());
  controls->add(stats_bevel.get());
  controls->add(played_label.get());
  controls->add(won_label.get());
  controls->add(streak_label.get());
  controls->add(best_streak_label.get());
  controls->add(kinds_bevel.get());
  // The kinds' captions are drawn by redraw, each cut at its column.
  for (auto& l : summary_labels) controls->add(l.get());
  controls->add(reset_button.get());
  controls->add(close_button.get());
  controls->add(question_label.get());
  controls->add(no_button.get());
  controls->add(yes_button.get());
  pointer_ = SDL_Point{-1, -1};
  first_kind_row_ = shown_ >= kKindRows ? shown_ - kKindRows + 1 : 0;
  setConfirming(false);

  // Beside the main window, so that the board just won stays in sight.
  showWindow(kWindowWidth, height, true);
  // Drawn at the final size: a software renderer's surface is made again when its window is resized.
  fillTable();
  fillKindRows();
  redraw();
  return true;
}

void BestTimesWindow::show(const KindRecords& records, std::size_t marked) {
  kinds_[shown_].records = records;
  marked_place = marked;
  opened_kind_ = shown_;
  fillTable();
  fillKindRows();
  redraw();
}

void BestTimesWindow::selectKind(std::size_t index) {
  if (index >= kinds_.size()) return;
  shown_ = index;
  if (shown_ < first_kind_row_) first_kind_row_ = shown_;
  if (shown_ >= first_kind_row_ + kKindRows) first_kind_row_ = shown_ - kKindRows + 1;
  fillTable();
  fillKindRows();
  redraw();
}

void BestTimesWindow::fillTable() {
  const KindEntry& kind = kinds_[shown_];
  const KindRecords& records = kind.records;
  if (!kind.caption.empty()) setCaption(*kind_caption, text(kind.caption));
  kind_caption->visible = !kind.caption.empty();
  hint_note->visible = hint_used_ && shown_ == opened_kind_;
  rows_shown_ = std::min(records.best.size(), kBestTimesKept);
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    const bool filled = i < records.best.size();
    // A time kept from before 3BV was counted has no rate or efficiency to show.
    const bool figures = filled && records.best[i].three_bv > 0;
    time_labels[i]->visible = filled;
    date_labels[i]->visible = filled;
    rate_labels[i]->visible = figures;
    efficiency_labels[i]->visible = figures;
    if (!filled) continue;  // an empty text renders nothing and only complains
    const BestTime& t = records.best[i];
    setCaption(*time_labels[i], text(hundredths(t.ms) + " s"));
    setCaption(*date_labels[i], text(t.date));
    if (!figures) continue;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", threeBVPerSecond(t.three_bv, t.ms));
    setCaption(*rate_labels[i], text(rate));
    setCaption(*efficiency_labels[i], text(std::to_string(efficiencyPercent(t.three_bv, t.clicks)) + " %"));
  }
  setCaption(*played_label, text("Played: " + std::to_string(records.played)));
  setCaption(*won_label,
             text("Won: " + std::to_string(records.won) + " (" + std::to_string(winRate(records)) + "%)"));
  setCaption(*streak_label, text("Streak: " + std::to_string(records.streak)));
  setCaption(*best_streak_label, text("Best streak: " + std::to_string(records.best_streak)));
}

void BestTimesWindow::fillKindRows() {
  for (std::size_t row = 0; row < kKindRows; ++row) {
    const std::size_t index = first_kind_row_ + row;
    const bool filled = index < kinds_.size() && !kinds_[index].caption.empty();
    kind_labels[row]->visible = filled;
    summary_labels[row]->visible = filled;
    if (!filled) continue;
    const KindRecords& k = kinds_[index].records;
    std::string summary = std::to_string(k.played) + " played \xB7 " + std::to_string(winRate(k)) + " %";
    if (!k.best.empty()) summary += " \xB7 " + hundredths(k.best.front().ms) + " s";
    setCaption(*kind_labels[row], text(kinds_[index].caption));
    setCaption(*summary_labels[row], text(summary));
    summary_labels[row]->rect.x = kWindowWidth - kMargin - 8 - summary_labels[row]->width();
  }
}

void BestTimesWindow::scrollKinds(int rows) {
  const int last_first = std::max(0, static_cast<int>(kinds_.size()) - static_cast<int>(kKindRows));
  const int first = std::clamp(static_cast<int>(first_kind_row_) + rows, 0, last_first);
  if (first == static_cast<int>(first_kind_row_)) return;
  first_kind_row_ = static_cast<std::size_t>(first);
  fillKindRows();
}

int BestTimesWindow::kindRowAt(int x, int y) const {
  for (std::size_t row = 0; row < kKindRows; ++row) {
    const SDL_Rect band = kindRowRect(row);
    const SDL_Point p{x, y};
    if (SDL_PointInRect(&p, &band) == SDL_TRUE && first_kind_row_ + row < kinds_.size() &&
        !kinds_[first_kind_row_ + row].caption.empty()) {
      return static_cast<int>(first_kind_row_ + row);
    }
  }
  return -1;
}

int BestTimesWindow::processEvent(const SDL_Event& event) {
  assert(controls && "processEvent needs an open window");
  askFocusOnExposure(event);
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    return kClose;
  }
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    if (!confirming_) {
      // The arrows go through the list of kinds, by their place on the keyboard.
      if (event.type == SDL_KEYDOWN &&
          (event.key.keysym.scancode == SDL_SCANCODE_UP || event.key.keysym.scancode == SDL_SCANCODE_DOWN)) {
        const bool up = event.key.keysym.scancode == SDL_SCANCODE_UP;
        if (up ? shown_ > 0 : shown_ + 1 < kinds_.size()) selectKind(up ? shown_ - 1 : shown_ + 1);
        return kStayOpen;
      }
      // On the release: the press came here, so its release must not reach the main window.
      const SDL_Keycode label = event.key.keysym.sym;
      if (event.type == SDL_KEYUP && (label == SDLK_RETURN || label == SDLK_KP_ENTER) && rows_shown_ > 0) {
        replay_place = marked_place != 0 && shown_ == opened_kind_ ? marked_place : 1;
        return kOpenReplay;
      }
      return event.type == SDL_KEYUP && label == SDLK_ESCAPE ? kClose : kStayOpen;
    }
    const int answer = questionKey(event);
    redraw();
    return answer;
  }
  if (event.type == SDL_MOUSEWHEEL && !confirming_) {
    scrollKinds(event.wheel.y > 0 ? -1 : (event.wheel.y < 0 ? 1 : 0));
    redraw();
    return kStayOpen;
  }
  if (event.type == SDL_MOUSEMOTION) pointer_ = SDL_Point{event.motion.x, event.motion.y};
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !confirming_) {
    const SDL_Point at{event.button.x, event.button.y};
    // A double click on a row with a time asks for its replay.
    for (std::size_t place = 1; event.button.clicks >= 2 && place <= rows_shown_; ++place) {
      const SDL_Rect row = rowRect(place);
      if (SDL_PointInRect(&at, &row) == SDL_TRUE) {
        replay_place = place;
        return kOpenReplay;
      }
    }
    const int row = kindRowAt(at.x, at.y);
    if (row >= 0) {
      selectKind(static_cast<std::size_t>(row));
      return kStayOpen;
    }
  }
  const bool left_release = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
  const int fired = controls->dispatchEvent(event);
  int answer = kStayOpen;
  if (left_release) {
    switch (fired) {
      case kCloseId:
        return kClose;
      case kResetId:
        setConfirming(true);
        break;
      case kNoId:
        setConfirming(false);
        break;
      case kYesId:
        setConfirming(false);
        answer = kResetConfirmed;
        break;
      default:
        break;
    }
  }
  redraw();
  return answer;
}

int BestTimesWindow::questionKey(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  if (event.type == SDL_KEYDOWN) {
    // The two buttons stand side by side: the arrows go to the one on their side, Tab to the other.
    if (key.scancode == SDL_SCANCODE_LEFT) focused_ = no_button.get();
    if (key.scancode == SDL_SCANCODE_RIGHT) focused_ = yes_button.get();
    if (key.sym == SDLK_TAB) focused_ = focused_ == no_button.get() ? yes_button.get() : no_button.get();
    return kStayOpen;
  }
  // Answered on the release, as Escape closes the window: the release of a key pressed here must
  // not be left over for whatever comes next.
  if (key.sym == SDLK_ESCAPE) {
    setConfirming(false);
    return kStayOpen;
  }
  if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER || key.sym == SDLK_SPACE) {
    const bool yes = focused_ == yes_button.get();
    setConfirming(false);
    return yes ? kResetConfirmed : kStayOpen;
  }
  return kStayOpen;
}

void BestTimesWindow::setConfirming(bool on) {
  confirming_ = on;
  // No is the default: clearing a kind cannot be undone.
  focused_ = on ? no_button.get() : nullptr;
  question_label->visible = on;
  for (UILabel* l : {played_label.get(), won_label.get(), streak_label.get(), best_streak_label.get()}) {
    l->visible = !on;
  }
  no_button->visible = on;
  yes_button->visible = on;
  reset_button->visible = !on;
  close_button->visible = !on;
  // The press and release steps of the container do not look at visibility: a hidden button must
  // hold no hover or press, and one shown under the pointer is hovered as motion would make it.
  for (UIButton* b : {reset_button.get(), close_button.get(), no_button.get(), yes_button.get()}) {
    b->pressed = false;
    b->setHovered(b->visible && b->hitTest(pointer_.x, pointer_.y));
  }
}

SDL_Rect BestTimesWindow::focusRing() const {
  if (focused_ == nullptr) return SDL_Rect{};
  const SDL_Rect r = focused_->rect;
  return SDL_Rect{r.x - kRingGap, r.y - kRingGap, r.w + 2 * kRingGap, r.h + 2 * kRingGap};
}

void BestTimesWindow::redraw() {
  SDL_SetRenderDrawColor(renderer, 235, 235, 235, 255);
  SDL_RenderClear(renderer);
  if (marked_place >= 1 && marked_place <= kBestTimesKept && shown_ == opened_kind_) {
    const SDL_Rect band = rowRect(marked_place);
    SDL_SetRenderDrawColor(renderer, kMarkColour.r, kMarkColour.g, kMarkColour.b, kMarkColour.a);
    SDL_RenderFillRect(renderer, &band);
  }
  if (shown_ >= first_kind_row_ && shown_ < first_kind_row_ + kKindRows && kinds_.size() > 1) {
    const SDL_Rect band = kindRowRect(shown_ - first_kind_row_);
    SDL_SetRenderDrawColor(renderer, kChosenColour.r, kChosenColour.g, kChosenColour.b, kChosenColour.a);
    SDL_RenderFillRect(renderer, &band);
  }
  for (UIControl* control : controls->controls) {
    if (control->visible) control->draw();
  }
  // A long caption is cut where the summary column begins.
  const SDL_Rect caption_column{kMargin + 8, kinds_top_, kWindowWidth - 2 * kMargin - 24 - kSummaryWidth,
                                static_cast<int>(kKindRows) * kRowHeight + 12};
  SDL_RenderSetClipRect(renderer, &caption_column);
  for (auto& l : kind_labels) {
    if (l->visible) l->draw();
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (focused_ != nullptr) {
    const SDL_Rect ring = focusRing();
    SDL_SetRenderDrawColor(renderer, kTextColour.r, kTextColour.g, kTextColour.b, kTextColour.a);
    SDL_RenderDrawRect(renderer, &ring);
  }
  SDL_RenderPresent(renderer);
}

}  // namespace orlvane
