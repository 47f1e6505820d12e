// The Best Times window: a table of ten rows and four lines of statistics, built once per opening;
// Reset asks its question in the window itself, with the same widgets, and rebuilds only the texts.
#include "windows/best_times_window.h"

#include "gfx/log.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace orlvane {

namespace {

constexpr SDL_Color kTextColour{20, 20, 20, 255};
constexpr SDL_Color kMarkColour{255, 222, 120, 255};  // the row of a time just won
constexpr SDL_Color kResetFace{168, 60, 60, 255};
constexpr SDL_Color kResetHover{208, 80, 80, 255};
constexpr SDL_Color kCloseFace{24, 128, 48, 255};
constexpr SDL_Color kCloseHover{32, 160, 64, 255};

constexpr int kWindowWidth = 300;
constexpr int kMargin = 20;
constexpr int kTableTop = 52;
constexpr int kRowHeight = 20;
constexpr int kPlaceX = 34;
constexpr int kTimeX = 70;
constexpr int kDateX = 170;
constexpr int kButtonWidth = 90;
constexpr int kRingGap = 3;  // between the focused button and the ring around it

std::u16string text(const std::string& s) {
  return widen(s);
}

void setCaption(UILabel& label, const std::u16string& t) {
  if (label.text != t) label.setText(t);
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
  for (auto& l : place_labels) l.reset();
  for (auto& l : time_labels) l.reset();
  for (auto& l : date_labels) l.reset();
  hint_note.reset();
  stats_bevel.reset();
  played_label.reset();
  won_label.reset();
  streak_label.reset();
  best_streak_label.reset();
  reset_button.reset();
  close_button.reset();
  question_label.reset();
  no_button.reset();
  yes_button.reset();
  focused_ = nullptr;
  font.reset();
}

SDL_Rect BestTimesWindow::rowRect(std::size_t place) const {
  return SDL_Rect{kMargin + 2, table_top_ + 6 + static_cast<int>(place - 1) * kRowHeight,
                  kWindowWidth - 2 * kMargin - 4, kRowHeight};
}

bool BestTimesWindow::open(SDL_Window* parent_window, const std::string& caption, const KindRecords& records,
                           std::size_t marked, SDL_Window* kept, bool hint_used) {
  // Only a first guess for the height: the window takes its real one from the caption before it is
  // shown.
  int corner_radius = 0;
  if (!openWindow("Best Times window", "Best Times", kWindowWidth, 400, parent_window, kept, corner_radius)) {
    return false;
  }
  font = std::make_unique<SDLFont>("assets/arial.ttf", 14);
  TTF_Font* f = font->font;
  SDL_Renderer* r = renderer;

  kind_caption =
      std::make_shared<UILabel>(text(caption), f, kTextColour, r, kMargin, 14, kWindowWidth - 2 * kMargin);
  // A kind with many rules takes three lines: the rest moves down below it.
  table_top_ = std::max(kTableTop, kind_caption->rect.y + kind_caption->height() + 8);
  const int table_height = static_cast<int>(kBestTimesKept) * kRowHeight + 12;
  table_bevel = std::make_shared<UIBevel>(r, kMargin, table_top_, kWindowWidth - 2 * kMargin, table_height);
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    const int y = rowRect(i + 1).y + 2;
    place_labels[i] =
        std::make_shared<UILabel>(text(std::to_string(i + 1) + "."), f, kTextColour, r, kPlaceX, y, 0);
    // Given their text by show, which hides them on the rows no time fills.
    time_labels[i] = std::make_shared<UILabel>(u"0 s", f, kTextColour, r, kTimeX, y, 0);
    date_labels[i] = std::make_shared<UILabel>(u"0000-00-00", f, kTextColour, r, kDateX, y, 0);
  }
  // The one line under the table that says why a win just made is missing from it.
  hint_note = std::make_shared<UILabel>(u"Hint used: this win is not timed.", f, kTextColour, r, kMargin,
                                        table_top_ + table_height + 8, kWindowWidth - 2 * kMargin);
  hint_note->align = 1;
  hint_note->visible = hint_used;
  const int stats_top =
      hint_used ? hint_note->rect.y + hint_note->height() + 8 : table_top_ + table_height + 12;
  const int stats_height = 2 * kRowHeight + 12;
  const int buttons_top = stats_top + stats_height + 12;
  const int height = buttons_top + 30 + kMargin;
  stats_bevel = std::make_shared<UIBevel>(r, kMargin, stats_top, kWindowWidth - 2 * kMargin, stats_height);
  played_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kPlaceX, stats_top + 8, 0);
  won_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kWindowWidth / 2, stats_top + 8, 0);
  streak_label = std::make_shared<UILabel>(u"0", f, kTextColour, r, kPlaceX, stats_top + 8 + kRowHeight, 0);
  best_streak_label =
      std::make_shared<UILabel>(u"0", f, kTextColour, r, kWindowWidth / 2, stats_top + 8 + kRowHeight, 0);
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
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    controls->add(place_labels[i].get());
    controls->add(time_labels[i].get());
    controls->add(date_labels[i].get());
  }
  controls->add(hint_note.get());
  controls->add(stats_bevel.get());
  controls->add(played_label.get());
  controls->add(won_label.get());
  controls->add(streak_label.get());
  controls->add(best_streak_label.get());
  controls->add(reset_button.get());
  controls->add(close_button.get());
  controls->add(question_label.get());
  controls->add(no_button.get());
  controls->add(yes_button.get());
  pointer_ = SDL_Point{-1, -1};
  setConfirming(false);

  // Beside the main window, so that the board just won stays in sight.
  showWindow(kWindowWidth, height, true);
  // Drawn at the final size: a software renderer's surface is made again when its window is resized.
  show(records, marked);
  return true;
}

void BestTimesWindow::show(const KindRecords& records, std::size_t marked) {
  marked_place = marked;
  rows_shown_ = std::min(records.best.size(), kBestTimesKept);
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    const bool filled = i < records.best.size();
    time_labels[i]->visible = filled;
    date_labels[i]->visible = filled;
    if (!filled) continue;  // an empty text renders nothing and only complains
    setCaption(*time_labels[i], text(std::to_string(records.best[i].seconds) + " s"));
    setCaption(*date_labels[i], text(records.best[i].date));
  }
  // Rounded to the nearest whole per cent, halves up: 2 of 3 is 67 %.
  const std::uint64_t rate =
      records.played == 0
          ? 0
          : std::min<std::uint64_t>(100, (records.won * 200 + records.played) / (2 * records.played));
  setCaption(*played_label, text("Played: " + std::to_string(records.played)));
  setCaption(*won_label, text("Won: " + std::to_string(records.won) + " (" + std::to_string(rate) + "%)"));
  setCaption(*streak_label, text("Streak: " + std::to_string(records.streak)));
  setCaption(*best_streak_label, text("Best streak: " + std::to_string(records.best_streak)));
  redraw();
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
      // On the release: the press came here, so its release must not reach the main window.
      const SDL_Keycode label = event.key.keysym.sym;
      if (event.type == SDL_KEYUP && (label == SDLK_RETURN || label == SDLK_KP_ENTER) && rows_shown_ > 0) {
        replay_place = marked_place != 0 ? marked_place : 1;
        return kOpenReplay;
      }
      return event.type == SDL_KEYUP && label == SDLK_ESCAPE ? kClose : kStayOpen;
    }
    const int answer = questionKey(event);
    redraw();
    return answer;
  }
  if (event.type == SDL_MOUSEMOTION) pointer_ = SDL_Point{event.motion.x, event.motion.y};
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
      event.button.clicks >= 2 && !confirming_) {
    const SDL_Point at{event.button.x, event.button.y};
    for (std::size_t place = 1; place <= rows_shown_; ++place) {
      const SDL_Rect row = rowRect(place);
      if (SDL_PointInRect(&at, &row) == SDL_TRUE) {
        replay_place = place;
        return kOpenReplay;
      }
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
  if (marked_place >= 1 && marked_place <= kBestTimesKept) {
    const SDL_Rect band = rowRect(marked_place);
    SDL_SetRenderDrawColor(renderer, kMarkColour.r, kMarkColour.g, kMarkColour.b, kMarkColour.a);
    SDL_RenderFillRect(renderer, &band);
  }
  for (UIControl* control : controls->controls) {
    if (control->visible) control->draw();
  }
  if (focused_ != nullptr) {
    const SDL_Rect ring = focusRing();
    SDL_SetRenderDrawColor(renderer, kTextColour.r, kTextColour.g, kTextColour.b, kTextColour.a);
    SDL_RenderDrawRect(renderer, &ring);
  }
  SDL_RenderPresent(renderer);
}

}  // namespace orlvane
