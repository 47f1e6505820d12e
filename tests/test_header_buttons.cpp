// Tests of the header buttons: press tracking, the face and settings images drawn, and the bevel.
#include "app/header_buttons.h"

#include "support/reference_images.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orlvane {
namespace {

// Size of the headless renderer; kWidth is also the row stride that pixelAt uses to index a full
// readback.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

using test::kBackground;
using test::kGrey;
using test::kWhite;
using test::Pixels;

// How `image` looks copied whole to `where` on a clean background.
Pixels expectedCopy(const test::HeadlessRenderer& env, const Image& image, const SDL_Rect& where) {
  // Clears, then stretches the whole texture over `where` and reads back only that rectangle, so a
  // button's draw can be compared pixel for pixel with a plain SDL_RenderCopy of the same image.
  test::clearToBackground(env.renderer());
  SDL_RenderCopy(env.renderer(), image.texture, nullptr, &where);
  return env.readPixels(&where);
}

class HeaderButtonsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Removed so the image loads below do not depend on whatever this variable holds in the
    // environment of the run.
    unsetenv("ASSET_PREFIX");
    // The button images are PNG files, so the PNG loader is started once for the suite and stopped
    // in TearDownTestSuite.
    IMG_Init(IMG_INIT_PNG);
  }
  static void TearDownTestSuite() { IMG_Quit(); }

  test::HeadlessRenderer env{kWidth, kHeight};
};

TEST(HeaderButtonMouse, PressDragAndReleaseFollowTheLeftButton) {
  enum Action { Down, Move, Up };
  struct Step {
    Action action;
    int px;
    int py;
    bool result;
    bool pressed;
    bool tracking;
    bool clicked;  // checked on Up only
  };
  // Both buttons sit at (20, 10), 24 by 24: inside is 20..43 by 10..33.
  const Step steps[] = {
      {Move, 25, 15, false, false, false, false},  // no press under way
      {Up, 25, 15, false, false, false, false},    // release without a press
      {Down, 44, 15, false, false, false, false},  // just right of the button
      {Down, 25, 34, false, false, false, false},  // just below it
      {Down, 20, 10, true, true, true, false},     // top-left corner is inside
      {Move, 30, 20, false, true, true, false},    // still inside: nothing to redraw
      {Move, 44, 20, true, false, true, false},    // dragged off
      {Move, 50, 20, false, false, true, false},
      {Move, 43, 33, true, true, true, false},  // back in at the bottom-right corner
      {Move, 19, 33, true, false, true, false},
      {Up, 19, 33, true, false, false, false},  // released outside: no click
      {Move, 30, 20, false, false, false, false},
      {Down, 30, 20, true, true, true, false},
      {Up, 43, 33, true, false, false, true},  // released inside: a click
      {Up, 30, 20, false, false, false, false},
  };
  // Both buttons get the same rectangle and the same table, driven through BaseButton, so the
  // press tracking they share is checked once for each.
  FaceButton face(20, 10, 24, 24);
  SettingsButton settings(20, 10, 24, 24);
  for (BaseButton* button : {static_cast<BaseButton*>(&face), static_cast<BaseButton*>(&settings)}) {
    int index = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      // Starts opposite to the expected value, so an Up that leaves the flag unwritten fails the
      // check at the release.
      bool clicked = !s.clicked;  // must be overwritten on every release
      bool result = false;
      switch (s.action) {
        case Down:
          // Presses at (44, 15) and (25, 34) land on the first column and row past the button, 20
          // + 24 and 10 + 24, so neither starts tracking.
          result = button->mouseDown(s.px, s.py);
          break;
        case Move:
          // While tracking, a move returns true only when pressed flips as the pointer crosses the
          // edge in either direction.
          result = button->mouseMove(s.px, s.py);
          break;
        case Up:
          // A release during tracking ends it; clicked is set true only for a release inside, as
          // at (43, 33).
          result = button->mouseUp(s.px, s.py, clicked);
          EXPECT_EQ(clicked, s.clicked);
          break;
      }
      EXPECT_EQ(result, s.result);
      EXPECT_EQ(button->pressed, s.pressed);
      EXPECT_EQ(button->tracking, s.tracking);
      EXPECT_EQ(button->isTracking(), s.tracking);
    }
  }
}

TEST_F(HeaderButtonsTest, BevelRingsLieOnAndJustOutsideTheRectangle) {
  struct Case {
    bool raised;
    int rings;
    const char* picture[7];  // W white, G grey, . untouched; columns and rows 0..6 from (3, 2)
  };
  const Case cases[] = {
      {true, 2, {"WWWWWWG", "WWWWWGG", "WW...GG", "WW...GG", "WW...GG", "W.GGGGG", ".GGGGGG"}},
      {false, 1, {"GGGGGGW", "G.....W", "G.....W", "G.....W", "G.....W", "G.....W", ".WWWWWW"}},
  };
  for (const Case& c : cases) {
    test::clearToBackground(env.renderer());
    // The 6 by 6 rectangle at (3, 2) covers columns 3 to 8 and rows 2 to 7, while the pictures
    // reach one more column and row, where the bottom and right rings fall.
    drawBevel(env.renderer(), 3, 2, 6, 6, c.raised, c.rings);
    const Pixels all = env.readPixels();
    for (int row = 0; row < kHeight; ++row) {
      for (int col = 0; col < kWidth; ++col) {
        // Every pixel of the target is checked, so a ring drawn anywhere outside the 7 by 7
        // picture shows up as a wrong pixel.
        const bool in_picture = col >= 3 && col < 10 && row >= 2 && row < 9;
        const char mark = in_picture ? c.picture[row - 2][col - 3] : '.';
        const Uint32 want = mark == 'W' ? kWhite : mark == 'G' ? kGrey : kBackground;
        EXPECT_EQ(test::pixelAt(all, kWidth, col, row), want)
            << (c.raised ? "raised" : "sunken") << " pixel (" << col << ", " << row << ")";
      }
    }
  }
}

TEST_F(HeaderButtonsTest, FaceShowsTheGameStateAndSmilesWhileHeld) {
  FaceButton face(20, 10, 24, 24);
  // loadImages followed by reloadImages with false gives the 17-pixel faces that are drawn at 17
  // by 17 here.
  face.loadImages(env.renderer());
  face.reloadImages(env.renderer(), false);
  for (const auto& image : {face.smile_image, face.sad_image, face.boss_image, face.shout_image}) {
    // Each face texture must exist before its pixels are used as an expected picture.
    ASSERT_NE(image->texture, nullptr) << image->name;
  }

  struct Case {
    int face_state;
    bool pressed;
    const Image* image;  // null: no face
  };
  const Case cases[] = {
      {Normal, false, face.smile_image.get()},
      {Lost, false, face.sad_image.get()},
      {Pressing, false, face.shout_image.get()},
      {Won, false, face.boss_image.get()},
      {Lost, true, face.smile_image.get()},
      {Pressing, true, face.smile_image.get()},
      {0, false, nullptr},
  };
  // The faces must differ from each other for the comparisons below to mean anything.
  const SDL_Rect unpressed_face{24, 14, 17, 17};
  // Each face is compared with all those before it, since two equal pictures would let a wrong
  // face pass.
  std::vector<Pixels> looks;
  for (const Image* image :
       {face.smile_image.get(), face.sad_image.get(), face.boss_image.get(), face.shout_image.get()}) {
    const Pixels look = expectedCopy(env, *image, unpressed_face);
    for (const Pixels& other : looks) ASSERT_NE(look, other) << image->name;
    looks.push_back(look);
  }

  for (const Case& c : cases) {
    SCOPED_TRACE("face_state " + std::to_string(c.face_state) + (c.pressed ? ", pressed" : ""));
    // The face sits at (24, 14), 17 by 17, inside the button at (20, 10); when pressed, it is
    // drawn one pixel to the right, at x 25.
    const SDL_Rect where{24 + (c.pressed ? 1 : 0), 14, 17, 17};
    // A face_state of 0 draws no face, so the expected picture is 17 times 17 background pixels.
    const Pixels want =
        c.image != nullptr ? expectedCopy(env, *c.image, where) : Pixels(17 * 17, kBackground);

    // The state and press are set straight on the button and draw reads them, so the held Lost and
    // Pressing cases show that a press overrides the state with the smile.
    face.face_state = c.face_state;
    face.pressed = c.pressed;
    test::clearToBackground(env.renderer());
    face.draw(env.renderer());
    EXPECT_EQ(env.readPixels(&where), want);

    // Raised: two white rings left, two grey ones right. Pressed: one grey ring left, one white right.
    const Pixels all = env.readPixels();
    // Row 20 crosses the left bevel at columns 20 and 21 and the right one at 44 and 43; when
    // pressed, the single ring leaves 21 and 43 as background.
    EXPECT_EQ(test::pixelAt(all, kWidth, 20, 20), c.pressed ? kGrey : kWhite);
    EXPECT_EQ(test::pixelAt(all, kWidth, 21, 20), c.pressed ? kBackground : kWhite);
    EXPECT_EQ(test::pixelAt(all, kWidth, 44, 20), c.pressed ? kWhite : kGrey);
    EXPECT_EQ(test::pixelAt(all, kWidth, 43, 20), c.pressed ? kBackground : kGrey);
    if (c.pressed) {
      EXPECT_EQ(test::pixelAt(all, kWidth, 24, 20), kBackground) << "the face should have moved right";
    }
  }
}

TEST_F(HeaderButtonsTest, SettingsButtonShowsAlertOverPressedOverNormal) {
  SettingsButton settings(30, 20, 13, 13);
  settings.loadImages(env.renderer());
  settings.reloadImages(env.renderer(), false);
  const SDL_Rect where{30, 20, 13, 13};
  // Each expected picture is its image alone over the button's whole rectangle, and the three must
  // differ or the cases below would prove little.
  const Pixels normal = expectedCopy(env, *settings.normal_image, where);
  const Pixels pressed = expectedCopy(env, *settings.pressed_image, where);
  const Pixels alert = expectedCopy(env, *settings.alert_image, where);
  ASSERT_NE(normal, pressed);
  ASSERT_NE(normal, alert);
  ASSERT_NE(pressed, alert);

  struct Case {
    bool alert;
    bool pressed;
    const Pixels* look;
  };
  // Alert wins whether or not the button is held; pressed matters only without alert.
  const Case cases[] = {
      {false, false, &normal}, {false, true, &pressed}, {true, false, &alert}, {true, true, &alert}};
  for (const Case& c : cases) {
    settings.alert = c.alert;
    settings.pressed = c.pressed;
    test::clearToBackground(env.renderer());
    settings.draw(env.renderer());
    EXPECT_EQ(env.readPixels(&where), *c.look) << "alert " << c.alert << ", pressed " << c.pressed;
    // No bevel around the round image.
    const Pixels all = env.readPixels();
    // (29, 19) is one pixel above and left of the button and (43, 33) one pixel past its
    // bottom-right corner, where a bevel would lie.
    EXPECT_EQ(test::pixelAt(all, kWidth, 29, 19), kBackground);
    EXPECT_EQ(test::pixelAt(all, kWidth, 43, 33), kBackground);
  }
}

TEST_F(HeaderButtonsTest, ImagesLoadDoubleAndFollowTheWindowScale) {
  FaceButton face(20, 10, 24, 24);
  SettingsButton settings(30, 20, 13, 13);
  face.loadImages(env.renderer());
  settings.loadImages(env.renderer());
  // loadImages gives double images: the faces are 34 wide, twice the 17 they are drawn at, and the
  // settings images 26, twice 13.
  const std::vector<std::shared_ptr<Image>> faces = {face.smile_image, face.sad_image, face.boss_image,
                                                     face.shout_image};
  const char* face_names[] = {"face_smile16.png", "face_sad16.png", "face_boss16.png", "face_shout16.png"};
  for (size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(faces[i]->name, face_names[i]);
    EXPECT_TRUE(faces[i]->is_double);
    EXPECT_EQ(faces[i]->width, 34);
  }
  EXPECT_EQ(settings.normal_image->name, "round_gray13.png");
  EXPECT_EQ(settings.pressed_image->name, "round_gray13blue.png");
  EXPECT_EQ(settings.alert_image->name, "round_red.png");
  for (const auto& image : {settings.normal_image, settings.pressed_image, settings.alert_image}) {
    EXPECT_TRUE(image->is_double) << image->name;
    EXPECT_EQ(image->width, 26) << image->name;
  }

  // reloadImages with false swaps in the single images for the faces and the two grey settings
  // images.
  face.reloadImages(env.renderer(), false);
  settings.reloadImages(env.renderer(), false);
  for (const auto& image : faces) {
    EXPECT_FALSE(image->is_double) << image->name;
    EXPECT_EQ(image->width, 17) << image->name;
  }
  EXPECT_EQ(settings.normal_image->width, 13);
  EXPECT_EQ(settings.pressed_image->width, 13);
  EXPECT_TRUE(settings.alert_image->is_double) << "the red image keeps its first load";
  EXPECT_EQ(settings.alert_image->width, 26);

  // releaseImages drops the shared pointers, leaving each image member null.
  face.releaseImages();
  settings.releaseImages();
  EXPECT_EQ(face.smile_image, nullptr);
  EXPECT_EQ(face.shout_image, nullptr);
  EXPECT_EQ(settings.normal_image, nullptr);
  EXPECT_EQ(settings.alert_image, nullptr);
  // Without images the face button is just its bevel and the settings button draws nothing.
  test::clearToBackground(env.renderer());
  face.draw(env.renderer());
  settings.draw(env.renderer());
  const SDL_Rect face_inside{24, 14, 17, 17};
  // The 17 by 17 face area stays background because no face image is left to copy.
  EXPECT_EQ(env.readPixels(&face_inside), Pixels(17 * 17, kBackground));
  const SDL_Rect settings_area{30, 20, 13, 13};
  EXPECT_EQ(env.readPixels(&settings_area), Pixels(13 * 13, kBackground));
  // (20, 20) on the left edge is still white, so the raised bevel is drawn without images.
  EXPECT_EQ(test::pixelAt(env.readPixels(), kWidth, 20, 20), kWhite);
}

}  // namespace
}  // namespace orlvane
