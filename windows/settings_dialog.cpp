// The settings window: building its widgets from the settings in force, answering its events and
// reading the chosen settings back.
#include "windows/settings_dialog.h"

#include "gfx/log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace orlvane {

namespace {

// Colour of every label and check box caption; the colour pairs below are the face and hover
// colours of the About/Back, Cancel and OK buttons, and the Tutorial button uses one colour for
// both.
constexpr SDL_Color kTextColour{20, 20, 20, 255};
constexpr SDL_Color kAboutFace{168, 60, 168, 255};
constexpr SDL_Color kAboutHover{192, 80, 192, 255};
constexpr SDL_Color kCancelFace{60, 60, 168, 255};
constexpr SDL_Color kCancelHover{80, 80, 224, 255};
constexpr SDL_Color kOkFace{24, 128, 48, 255};
constexpr SDL_Color kOkHover{32, 160, 64, 255};
constexpr SDL_Color kTutorialFace{196, 196, 255, 255};

// The frames are 344 wide at x 8, which leaves an 8-pixel margin on each side of this width.
constexpr int kWindowWidth = 360;
// Only a first guess: the window takes its real height from the widgets before it is shown.
constexpr int kProvisionalHeight = 560;

// The y just below a widget, plus a gap.
int below(const UIControl& control, int gap) {
  // For example, a widget at y 50 with height 20 and a gap of 12 gives 82.
  return control.rect.y + control.rect.h + gap;
}

int rounded(float value) {
  // Slider values are floats; roundf rounds halves away from zero, so 2.5 becomes 3.
  return static_cast<int>(std::roundf(value));
}

// Moves a check box and its caption together.
void moveTo(UICheckbox& box, int x, int y) {
  // The caption is shifted by the same distance as the box, which keeps its offset from the box.
  // It is moved first because the distance is measured from the box's old position.
  box.label.rect.x += x - box.rect.x;
  box.label.rect.y += y - box.rect.y;
  box.rect.x = x;
  box.rect.y = y;
}

void setCaption(UILabel& label, const std::u16string& text) {
  if (label.text != text) label.setText(text);
}

template <typename... Args>
std::u16string formatted(const char* format, Args... args) {
  // The formats used here produce at most 17 characters ("Sound volume: 128"), well inside this
  // buffer.
  char buffer[32];
  formatText(buffer, sizeof buffer, format, args...);
  return widen(buffer);
}

}  // namespace

SettingsDialog::SettingsDialog() = default;

void SettingsDialog::releaseContents() {
  // Every texture goes before the renderer it belongs to.
  controls.reset();
  // The container goes first because it holds raw pointers to the widgets below; the font goes
  // last because every widget was built with its raw TTF_Font pointer.
  level_caption.reset();
  hex_box.reset();
  custom_box.reset();
  density_slider.reset();
  level_bevel.reset();
  level_name.reset();
  level_slider.reset();
  size_bevel.reset();
  width_caption.reset();
  width_slider.reset();
  height_caption.reset();
  height_slider.reset();
  auto_flags_box.reset();
  qmarks_box.reset();
  easy_start_box.reset();
  chord_box.reset();
  rules_bevel.reset();
  visuals_caption.reset();
  scale_box.reset();
  highlight_box.reset();
  empty_rows_box.reset();
  distribution_box.reset();
  no_guess_box.reset();
  tutorial_button.reset();
  sound_bevel.reset();
  volume_caption.reset();
  volume_slider.reset();
  cancel_button.reset();
  ok_button.reset();
  about_button.reset();
  back_button.reset();
  about_text.reset();
  about_heading.reset();
  about_bevel.reset();
  level_icon.reset();
  beginner_icon.reset();
  intermediate_icon.reset();
  advanced_icon.reset();
  custom_icon.reset();
  app_icon.reset();
  flag_image.reset();
  font.reset();
}

bool SettingsDialog::open(SDL_Window* parent_window, const GameSettings& settings, SDL_Window* kept) {
  // openWindow fills this in, and buildSettingsPage passes it to every button.
  int corner_radius = 0;
  if (!openWindow("Settings window", "Game Settings", kWindowWidth, kProvisionalHeight, parent_window, kept,
                  corner_radius)) {
    return false;
  }

  // The images need the renderer that openWindow has just created, so they can only be loaded
  // after it succeeds.
  beginner_icon = std::make_shared<Image>(renderer, "beginner.png", true);
  intermediate_icon = std::make_shared<Image>(renderer, "intermed.png", true);
  advanced_icon = std::make_shared<Image>(renderer, "expert.png", true);
  custom_icon = std::make_shared<Image>(renderer, "custom.png", true);
  app_icon = std::make_shared<Image>(renderer, "icon50.png", true);

  font = std::make_unique<SDLFont>("assets/arial.ttf", 14);
  // This needs the font, and it must run before showWindow, which takes the height from the OK
  // button's bottom edge plus 20.
  buildSettingsPage(corner_radius);

  // Shown only now, at its final height, centred on the screen.
  showWindow(kWindowWidth, ok_button->rect.y + ok_button->rect.h + 20, false);

  // The widgets must exist before their values and captions can be set, and before listControls
  // takes their pointers.
  setFromSettings(settings);
  listControls();
  // The About page waits, and the two level sliders share one place: one shows.
  back_button->visible = false;
  tutorial_button->visible = false;
  about_text->visible = false;
  about_heading->visible = false;
  about_bevel->visible = false;
  density_slider->visible = custom_box->ticked;
  level_slider->visible = !custom_box->ticked;
  return true;
}

// One statement per widget, in build order: later widgets are placed from the sizes of earlier ones.
void SettingsDialog::buildSettingsPage(int corner_radius) {
  TTF_Font* f = font->font;
  SDL_Renderer* r = renderer;

  level_caption = std::make_shared<UILabel>(u"Game Level", f, kTextColour, r, 20, 20, 140);
  buildAboutPage();
  // The level name and sliders are placed from this box at (30, 50); the box itself then moves
  // to the rules frame below.
  hex_box = std::make_shared<UICheckbox>(kHexId, u"Hexagonal cells", f, kTextColour, r, 30, 50, 132);
  // The custom box sits 12 below the hex box, so the level row's height depends on the hex box
  // even after that box moves away.
  custom_box = std::make_shared<UICheckbox>(kCustomId, u"Custom level", f, kTextColour, r, 30,
                                            below(*hex_box, 12), 132);
  // The height is measured from y 0, so the frame, which starts at y 8, ends 24 below the custom
  // box.
  level_bevel = std::make_shared<UIBevel>(r, 8, 8, 344, custom_box->rect.y + custom_box->rect.h + 16);
  const int level_x = hex_box->rect.x + hex_box->rect.w + 16;
  // With a box 132 wide at x 30, the level widgets start at x 178 and are 158 wide, so their right
  // edge lands at 336.
  const int level_w = 320 - hex_box->rect.x - hex_box->rect.w;
  level_name =
      std::make_shared<UILabel>(u"Beginner", f, kTextColour, r, level_x, hex_box->rect.y + 4, level_w);
  level_name->align = 1;
  // Both level sliders share one rect, and only one of them is visible at a time. They run from 0
  // to 2 for the three named levels, and from 750 to 1500 for the custom density.
  level_slider =
      std::make_shared<UISlider>(kLevelSliderId, 0, 2, r, level_x, custom_box->rect.y + 2, level_w);
  density_slider =
      std::make_shared<UISlider>(kDensitySliderId, 750, 1500, r, level_x, custom_box->rect.y + 2, level_w);

  size_bevel = std::make_shared<UIBevel>(r, 8, below(*level_bevel, 16), 344, 80);
  width_caption = std::make_shared<UILabel>(u"Width", f, kTextColour, r, 32, size_bevel->rect.y + 12, 132);
  width_caption->align = 1;
  // The width slider runs from 12 to 48 and the height slider from 10 to 40; each sits 14 below
  // its own caption, in two side-by-side columns.
  width_slider = std::make_shared<UISlider>(kWidthSliderId, 12, 48, r, 24, below(*width_caption, 14), 148);
  height_caption = std::make_shared<UILabel>(u"Height", f, kTextColour, r, 196, width_caption->rect.y, 132);
  height_caption->align = 1;
  height_slider =
      std::make_shared<UISlider>(kHeightSliderId, 10, 40, r, 188, below(*height_caption, 14), 148);

  auto_flags_box = std::make_shared<UICheckbox>(kAutoFlagsId, u"Auto flags", f, kTextColour, r, 20,
                                                below(*size_bevel, 16), 98);
  // The three rule boxes form one row, each 98 wide and starting 16 after the previous one.
  easy_start_box = std::make_shared<UICheckbox>(kEasyStartId, u"Easy start", f, kTextColour, r,
                                                auto_flags_box->rect.x + auto_flags_box->rect.w + 16,
                                                auto_flags_box->rect.y, 98);
  qmarks_box = std::make_shared<UICheckbox>(kQmarksId, u"Q-marks", f, kTextColour, r,
                                            easy_start_box->rect.x + easy_start_box->rect.w + 16,
                                            auto_flags_box->rect.y, 98);
  chord_box = std::make_shared<UICheckbox>(kChordId,
                                           u"Chord by pressing left and right mouse buttons at the same time",
                                           f, kTextColour, r, 20, below(*auto_flags_box, 12), 320);

  rules_bevel = std::make_shared<UIBevel>(r, 8, below(*chord_box, 16), 344, 80);
  visuals_caption =
      std::make_shared<UILabel>(u"Visuals", f, kTextColour, r, 20, rules_bevel->rect.y + 12, 90);
  scale_box = std::make_shared<UICheckbox>(kScaleId, u"Scale window (2x)", f, kTextColour, r, 120,
                                           rules_bevel->rect.y + 16, 220);
  highlight_box = std::make_shared<UICheckbox>(kHighlightId, u"Highlight cells", f, kTextColour, r, 120,
                                               below(*scale_box, 12), 220);
  // The row and column options take the places of the two visual options, which are never shown.
  empty_rows_box = std::make_shared<UICheckbox>(kEmptyRowsId, u"Open empty rows & cols automatically", f,
                                                kTextColour, r, 30, rules_bevel->rect.y + 16, 300);
  distribution_box = std::make_shared<UICheckbox>(kDistributionId, u"Place a mine in each row & column", f,
                                                  kTextColour, r, 30, below(*scale_box, 12), 300);
  rules_bevel->rect.h = highlight_box->rect.y + highlight_box->rect.h + 16 - rules_bevel->rect.y;
  // A row of two under the row and column options: the frame grows by that row.
  no_guess_box = std::make_shared<UICheckbox>(kNoGuessId, u"No guessing", f, kTextColour, r, 30,
                                              below(*distribution_box, 12), 132);
  // The hex box moves next to the No guessing box, at x 30 plus that box's width plus 16, on the
  // same row.
  moveTo(*hex_box, no_guess_box->rect.x + no_guess_box->rect.w + 16, no_guess_box->rect.y);
  // The frame grows by the taller of the two boxes in the row plus a 12 gap.
  rules_bevel->rect.h += std::max(no_guess_box->rect.h, hex_box->rect.h) + 12;

  sound_bevel = std::make_shared<UIBevel>(r, 8, below(*rules_bevel, 16), 344, 80);
  volume_caption =
      std::make_shared<UILabel>(u"Sound volume", f, kTextColour, r, 20, sound_bevel->rect.y + 12, -1);
  volume_slider = std::make_shared<UISlider>(kVolumeSliderId, 0, 8, r, 20, below(*volume_caption, 14), 320);

  const int row_y = below(*sound_bevel, 30);
  // About and Back share the place at x 12, and OK and Tutorial share x 248. The visible flags
  // decide which one of each pair is shown.
  about_button = std::make_shared<UIButton>(kAboutId, u"About", f, kAboutFace, kAboutHover, corner_radius, r,
                                            12, row_y, 100);
  back_button = std::make_shared<UIButton>(kBackId, u"Back", f, kAboutFace, kAboutHover, corner_radius, r, 12,
                                           row_y, 100);
  cancel_button = std::make_shared<UIButton>(kCancelId, u"Cancel", f, kCancelFace, kCancelHover,
                                             corner_radius, r, 130, row_y, 100);
  ok_button =
      std::make_shared<UIButton>(kOkId, u"OK", f, kOkFace, kOkHover, corner_radius, r, 248, row_y, 100);
  tutorial_button = std::make_shared<UIButton>(kTutorialId, u"Tutorial", f, kTutorialFace, kTutorialFace,
                                               corner_radius, r, 248, row_y, 100);
}

void SettingsDialog::setFromSettings(const GameSettings& settings) {
  // This keeps the full record, so that readSettings can return the keys the window has no control
  // for.
  opened_with_ = settings;
  level_slider->setValue(settings.level);
  // The magnitude is the custom density on offer even while the custom level is off. 64 bits, so
  // that the magnitude of the most negative value does not overflow.
  const long long density = std::llabs(static_cast<long long>(settings.density));
  // A density whose magnitude is above 1500 is capped at the slider's top.
  density_slider->setValue(static_cast<int>(std::min<long long>(density, 1500)));
  // Integer division: a sound of 40 with a step of 16 gives 2 steps, which readSettings turns back
  // into 32.
  volume_slider->setValue(settings.sound / volume_step);
  width_slider->setValue(settings.width);
  height_slider->setValue(settings.height);
  hex_box->ticked = settings.hex;
  auto_flags_box->ticked = settings.auto_flags;
  qmarks_box->ticked = settings.qmarks;
  chord_box->ticked = settings.batch;
  highlight_box->ticked = settings.blue;
  scale_box->ticked = settings.scale;
  easy_start_box->ticked = settings.easy_start;
  // Only the value 1 ticks these boxes, so any other value comes back from readSettings as 0.
  empty_rows_box->ticked = settings.empty_rows_option == 1;
  distribution_box->ticked = settings.distribution == 1;
  no_guess_box->ticked = settings.no_guess;

  showLevelCaption();
  showSizeCaptions();
  showVolumeCaption();
  // The named level's icon is set first and is then replaced when the custom level is on.
  level_icon = iconOfLevel(rounded(level_slider->value));
  if (settings.density > 0) {
    level_icon = custom_icon;
    showDensityCaption();
    // The custom box is only ever ticked here; a density of zero or below leaves it as it was
    // built.
    custom_box->ticked = true;
  }
}

// The list is the drawing and dispatch order. The visuals, scale and highlight widgets are left
// out: never drawn, they take no input.
void SettingsDialog::listControls() {
  // Widgets are drawn and hit-tested in this order; the shared_ptr members keep ownership.
  controls = std::make_unique<UIContainer>(window);
  for (UIControl* control : std::initializer_list<UIControl*>{
           level_caption.get(),   level_name.get(),       about_button.get(),   back_button.get(),
           tutorial_button.get(), about_text.get(),       about_heading.get(),  about_bevel.get(),
           cancel_button.get(),   ok_button.get(),        level_bevel.get(),    size_bevel.get(),
           custom_box.get(),      density_slider.get(),   level_slider.get(),   width_slider.get(),
           width_caption.get(),   height_slider.get(),    height_caption.get(), auto_flags_box.get(),
           easy_start_box.get(),  qmarks_box.get(),       chord_box.get(),      rules_bevel.get(),
           empty_rows_box.get(),  distribution_box.get(), no_guess_box.get(),   hex_box.get(),
           sound_bevel.get(),     volume_slider.get(),    volume_caption.get()}) {
    controls->add(control);
  }
}

std::shared_ptr<Image> SettingsDialog::iconOfLevel(int level) const {
  // Any level other than 1 or 2, negatives included, falls back to the beginner icon.
  switch (level) {
    case 1:
      return intermediate_icon;
    case 2:
      return advanced_icon;
    default:
      return beginner_icon;
  }
}

void SettingsDialog::showLevelCaption() {
  static const char* const kNames[] = {"Beginner", "Intermediate", "Advanced"};
  // The share of mines of each level in tenths of a per cent; see the level table of the board.
  static const double kSquareShares[] = {125.0, 148.4375, 175.0};
  static const float kHexShares[] = {166.66667f, 200.0f, 250.0f};
  // The clamp keeps the table index inside 0 to 2 whatever value the slider holds.
  const int level = std::clamp(rounded(level_slider->value), 0, 2);
  // Worked example, square board at level 0: 125 + 93.75 = 218.75, which rounds to 219 and shows
  // "Beginner (21.9%)". On the hex board, 166.66667 rounds to 167 and shows 16.7%.
  const float share = hex_box->ticked ? std::roundf(kHexShares[level])
                                      : std::roundf(static_cast<float>(kSquareShares[level] + 93.75));
  const std::u16string text =
      widen(kNames[level]) + formatted(" (%.1f%%)", static_cast<double>(static_cast<int>(share)) * 0.1);
  setCaption(*level_name, text);
}

void SettingsDialog::showDensityCaption() {
  // One per cent is 50 units: 750 shows "Density 15.0%" and 1500 shows "Density 30.0%".
  const float percent = std::roundf(density_slider->value) / 50.0f;
  setCaption(*level_name, formatted("Density %.1f%%", static_cast<double>(percent)));
}

void SettingsDialog::showSizeCaptions() {
  setCaption(*width_caption, formatted("Width: %d", rounded(width_slider->value)));
  setCaption(*height_caption, formatted("Height: %d", rounded(height_slider->value)));
}

void SettingsDialog::showVolumeCaption() {
  const int steps = rounded(volume_slider->value);
  // The caption counts 16 per step, so the slider's range of 0 to 8 shows Mute, then 16 up to 128.
  setCaption(*volume_caption,
             steps == 0 ? std::u16string(u"Mute") : formatted("Sound volume: %d", steps * 16));
}

void SettingsDialog::showCustomLevel(bool custom) {
  // This toggles the same pair of sliders that open sets up, so exactly one of them stays visible.
  density_slider->visible = custom;
  level_slider->visible = !custom;
  if (custom) {
    showDensityCaption();
    level_icon = custom_icon;
  } else {
    showLevelCaption();
    level_icon = iconOfLevel(rounded(level_slider->value));
  }
}

int SettingsDialog::processEvent(const SDL_Event& event) {
  assert(controls && "processEvent needs an open dialog");
  // This is called before the close checks, so it sees every event, including the ones that end
  // the dialog.
  askFocusOnExposure(event);
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
      (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE)) {
    // Returning here skips the redraw; the caller is expected to close the window.
    return kDiscard;
  }
  // Dispatch can report a button's id for events other than its release. The buttons therefore act
  // only on a left-button release, and any other event reported for them just redraws the window.
  const bool left_release = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
  switch (controls->dispatchEvent(event)) {
    // The slider cases refresh their captions on every event the container reports for them, so
    // the text follows the slider while it is being dragged.
    case kLevelSliderId:
      showLevelCaption();
      level_icon = iconOfLevel(rounded(level_slider->value));
      break;
    case kCustomId:
      showCustomLevel(custom_box->ticked);
      break;
    case kHexId:
      // The level's share of mines differs between the boards; a custom density is the same on both.
      if (!custom_box->ticked) showLevelCaption();
      break;
    case kDensitySliderId:
      showDensityCaption();
      break;
    case kWidthSliderId:
    case kHeightSliderId:
      showSizeCaptions();
      break;
    case kVolumeSliderId:
      showVolumeCaption();
      break;
    case kOkId:
      if (left_release) return kKeep;
      break;
    case kCancelId:
      if (left_release) return kDiscard;
      break;
    case kAboutId:
    case kBackId:
      if (left_release) switchPage();
      break;
    case kTutorialId:
      if (left_release) openTutorial();
      break;
    default:
      break;  // the check boxes need nothing but the redraw
  }
  redraw();
  return kStayOpen;
}

void SettingsDialog::redraw() {
  // The whole window is cleared to light grey every time, and then the visible controls are
  // painted over it in list order.
  SDL_SetRenderDrawColor(renderer, 235, 235, 235, 255);
  SDL_RenderClear(renderer);
  for (UIControl* control : controls->controls) {
    if (control->visible) control->draw();
  }
  // A visible About button means the settings page is showing; otherwise the About page is
  // showing.
  if (about_button->visible) {
    // Centred over the level name.
    if (level_icon && level_icon->texture != nullptr) {
      // The slider's x equals the level name's x, so this is the midpoint of the name minus half
      // the 32-pixel icon. With x 178 and width 158, that gives 241.
      const SDL_Rect place{(level_slider->rect.x + level_name->rect.w + level_name->rect.x) / 2 - 16,
                           level_name->rect.y - 34, 32, 32};
      SDL_RenderCopy(renderer, level_icon->texture, nullptr, &place);
    }
  } else {
    drawAboutImages();
  }
  SDL_RenderPresent(renderer);
}

GameSettings SettingsDialog::readSettings() const {
  // The keys the window has no control for (the zoom step, the pause on focus loss) stay as they were.
  GameSettings s = opened_with_;
  s.hex = hex_box->ticked;
  s.auto_flags = auto_flags_box->ticked;
  s.qmarks = qmarks_box->ticked;
  s.batch = chord_box->ticked;
  s.blue = highlight_box->ticked;
  s.scale = scale_box->ticked;
  s.easy_start = easy_start_box->ticked;
  s.level = rounded(level_slider->value);
  s.width = rounded(width_slider->value);
  s.height = rounded(height_slider->value);
  s.sound = rounded(volume_slider->value) * volume_step;
  // The sign is the custom level's switch; the magnitude is kept either way.
  const int density = rounded(density_slider->value);
  // The magnitude always comes from the density slider, even while its range is hidden behind the
  // level slider.
  s.density = custom_box->ticked ? density : -density;
  s.empty_rows_option = empty_rows_box->ticked ? 1 : 0;
  // These keys are written as 0 or 1 only, whatever value the window was opened with.
  s.distribution = distribution_box->ticked ? 1 : 0;
  s.no_guess = no_guess_box->ticked;
  return s;
}

}  // namespace orlvane
