// The settings window's About page: the program's name and maker, where to get it, and the link to
// the tutorial; switched in place of the settings page.
#include "windows/settings_dialog.h"

#include <optional>

namespace orlvane {

namespace {

constexpr SDL_Color kTextColour{20, 20, 20, 255};

const char16_t kHeading[] = u"Orlvane\nA mine-sweeping puzzle game\n\u00A9 2026 The Orlvane developers";
const char16_t kAvailability[] =
    u"Orlvane"
    u" is available on Linux, Windows and Mac. \n\nSearch for '"
    u"Orlvane"
    u"' in Ubuntu Snap store, Microsoft Store or Mac Store.\n\nPlease rate this game and leave your review.";

// A second switch this soon after the last is the same click seen twice (the About and Back
// buttons share one place), not a wish to go back.
constexpr Uint64 kSwitchGuardMs = 200;

// The last accepted switch, shared by every dialog of the run. Empty until the first switch, so a
// switch early in the run is never mistaken for a repeat.
std::optional<Uint64> last_page_switch;

// Monotonic: a wall clock set back would otherwise refuse every switch until it caught up again.
Uint64 monotonicMilliseconds() {
  return SDL_GetTicks64();
}

}  // namespace

MillisecondClockFn page_switch_clock = monotonicMilliseconds;
OpenUrlFn open_url = SDL_OpenURL;

std::string tutorialAddress() {
  return std::string("https://") + ORLVANE_TUTORIAL_HOST + "/tutorial.html";
}

void SettingsDialog::buildAboutPage() {
  {
    // The heading is rendered once, here, so its larger font is not kept.
    SDLFont heading_font("assets/arial.ttf", 15);
    about_heading =
        std::make_shared<UILabel>(kHeading, heading_font.font, kTextColour, renderer, 110, 36, 232);
    about_heading->font = nullptr;
  }
  about_bevel =
      std::make_shared<UIBevel>(renderer, 12, 12, 336, about_heading->rect.y + about_heading->rect.h - 8);
  flag_image = std::make_shared<Image>(renderer, "uaFlag60.png", true);
  about_text = std::make_shared<UILabel>(kAvailability, font->font, kTextColour, renderer, 20,
                                         about_bevel->rect.y + about_bevel->rect.h + 98, 320);
}

void SettingsDialog::switchPage() {
  const Uint64 now = page_switch_clock();
  if (last_page_switch && now - *last_page_switch < kSwitchGuardMs) return;
  last_page_switch = now;

  UIControl* const about_page[] = {back_button.get(), about_text.get(), about_heading.get(),
                                   about_bevel.get(), tutorial_button.get()};
  if (about_button->visible) {
    for (UIControl* control : controls->controls) control->visible = false;
    for (UIControl* control : about_page) control->visible = true;
    SDL_SetWindowTitle(window, "About Orlvane");
  } else {
    for (UIControl* control : controls->controls) control->visible = true;
    for (UIControl* control : about_page) control->visible = false;
    level_slider->visible = !custom_box->ticked;
    density_slider->visible = custom_box->ticked;
    SDL_SetWindowTitle(window, "Game Settings");
  }
}

void SettingsDialog::openTutorial() {
  // Whether a browser came up is the system's business; the page stays as it is.
  open_url(tutorialAddress().c_str());
}

void SettingsDialog::drawAboutImages() {
  if (app_icon && app_icon->texture != nullptr) {
    const SDL_Rect place{28, about_bevel->rect.y + about_bevel->rect.h / 2 - 25, 50, 50};
    SDL_RenderCopy(renderer, app_icon->texture, nullptr, &place);
  }
  if (flag_image && flag_image->texture != nullptr) {
    const SDL_Rect place{about_bevel->rect.x + about_bevel->rect.w / 2 - 15,
                         about_bevel->rect.y + about_bevel->rect.h + 10, 30, 20};
    SDL_RenderCopy(renderer, flag_image->texture, nullptr, &place);
  }
}

}  // namespace orlvane
