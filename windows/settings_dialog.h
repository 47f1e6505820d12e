// The modal "Game Settings" window: every setting the player may change, and the About page that
// replaces it in the same window.
#pragma once

#include "windows/modal_window.h"

#include "gfx/font.h"
#include "gfx/image.h"
#include "settings/game_settings.h"
#include "ui/checkbox.h"
#include "ui/slider.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace orlvane {

// "https://" + the tutorial host this build was configured with + "/tutorial.html".
std::string tutorialAddress();

// Test hooks: the millisecond clock of the page switch's guard (a monotonic clock by default) and
// the browser opener (SDL_OpenURL by default).
using MillisecondClockFn = Uint64 (*)();
extern MillisecondClockFn page_switch_clock;
using OpenUrlFn = int (*)(const char* url);
extern OpenUrlFn open_url;

class SettingsDialog : public ModalWindow {
 public:
  // What processEvent answers.
  static constexpr int kStayOpen = -1;
  static constexpr int kDiscard = 0;
  static constexpr int kKeep = 1;

  // Widget ids, as the container reports them.
  enum WidgetId {
    kOkId = 1,
    kCancelId = 2,
    kAboutId = 3,
    kBackId = 4,
    kTutorialId = 5,
    kHexId = 6,
    kLevelSliderId = 7,
    kWidthSliderId = 8,
    kHeightSliderId = 9,
    kVolumeSliderId = 10,
    kAutoFlagsId = 11,
    kQmarksId = 12,
    kChordId = 13,
    kScaleId = 14,
    kHighlightId = 15,
    kEasyStartId = 16,
    kEmptyRowsId = 17,
    kDistributionId = 18,
    kCustomId = 19,
    kDensitySliderId = 20,
    kNoGuessId = 21,
  };

  SettingsDialog();
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // Builds the window, modal for `parent`, and every widget from `settings`, then shows it, raised
  // and with the keyboard. `kept` is a window an earlier modal window handed back
  // (closeKeepingWindow), taken over and shown again instead of a new one. False when the window or
  // its renderer cannot be made; the caller then destroys the dialog.
  bool open(SDL_Window* parent, const GameSettings& settings, SDL_Window* kept = nullptr);
  // One event of the dialog's window: kStayOpen (and the window redrawn), kDiscard for Cancel,
  // Escape, the close button or quit, kKeep for OK.
  int processEvent(const SDL_Event& event);
  // The record the controls hold, with the keys they do not show as the window found them;
  // meaningful between open and destruction.
  GameSettings readSettings() const;

  // Members in their fixed order after the window, its parent and its renderer (ModalWindow);
  // widgets and images are shared, the container lists the widgets.
  int volume_step = 16;           // volume units per step of the volume slider
  std::unique_ptr<SDLFont> font;  // 14 points; every widget but the About heading
  std::shared_ptr<UILabel> level_caption;
  std::shared_ptr<UICheckbox> hex_box;  // in the rules frame; the level row is laid out from its size
  std::shared_ptr<UICheckbox> custom_box;
  std::shared_ptr<UISlider> density_slider;
  std::shared_ptr<UIBevel> level_bevel;
  std::shared_ptr<UILabel> level_name;
  std::shared_ptr<UISlider> level_slider;
  std::shared_ptr<UIBevel> size_bevel;
  std::shared_ptr<UILabel> width_caption;
  std::shared_ptr<UISlider> width_slider;
  std::shared_ptr<UILabel> height_caption;
  std::shared_ptr<UISlider> height_slider;
  std::shared_ptr<UICheckbox> auto_flags_box;
  std::shared_ptr<UICheckbox> qmarks_box;
  std::shared_ptr<UICheckbox> easy_start_box;
  std::shared_ptr<UICheckbox> chord_box;
  std::shared_ptr<UIBevel> rules_bevel;
  std::shared_ptr<UILabel> visuals_caption;   // built but never shown
  std::shared_ptr<UICheckbox> scale_box;      // built but never shown: carries `scale` through
  std::shared_ptr<UICheckbox> highlight_box;  // built but never shown: carries `blue` through
  std::shared_ptr<UICheckbox> empty_rows_box;
  std::shared_ptr<UICheckbox> distribution_box;
  std::shared_ptr<UICheckbox> no_guess_box;
  std::shared_ptr<UIButton> tutorial_button;
  std::shared_ptr<UIBevel> sound_bevel;
  std::shared_ptr<UILabel> volume_caption;
  std::shared_ptr<UISlider> volume_slider;
  std::shared_ptr<UIButton> cancel_button;
  std::shared_ptr<UIButton> ok_button;
  std::shared_ptr<UIButton> about_button;
  std::shared_ptr<UIButton> back_button;
  std::shared_ptr<UILabel> about_text;
  std::shared_ptr<UILabel> about_heading;
  std::shared_ptr<UIBevel> about_bevel;
  std::unique_ptr<UIContainer> controls;
  std::shared_ptr<Image> level_icon;  // one of the four below, drawn over the level name
  std::shared_ptr<Image> beginner_icon;
  std::shared_ptr<Image> intermediate_icon;
  std::shared_ptr<Image> advanced_icon;
  std::shared_ptr<Image> custom_icon;
  std::shared_ptr<Image> app_icon;
  std::shared_ptr<Image> flag_image;

 private:
  // Every widget, image and font, for closeKeepingWindow; destruction releases them as members.
  void releaseContents() override;
  void buildSettingsPage(int corner_radius);
  void setFromSettings(const GameSettings& settings);
  GameSettings opened_with_;  // what setFromSettings showed
  void listControls();

  // Captions are rendered again only when their text changes.
  void showLevelCaption();
  void showDensityCaption();
  void showSizeCaptions();
  void showVolumeCaption();
  void showCustomLevel(bool custom);
  std::shared_ptr<Image> iconOfLevel(int level) const;
  void redraw();

  // The About page (about_page.cpp).
  void buildAboutPage();
  void switchPage();
  void openTutorial();
  void drawAboutImages();
};

}  // namespace orlvane
