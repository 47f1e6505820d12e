// The settings window's small retained widget set: the widget base, the container that routes mouse
// events, and the label, etched frame and push button.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace orlvane {

// A widget knows its rectangle, its state flags and how to draw itself. The virtual operations keep
// the order of the widget set's design, which every widget class follows too, so that each class
// reads against the design line by line; a new operation goes at the end, never between.
class UIControl {
 public:
  UIControl(int id, SDL_Renderer* renderer, int x, int y);
  virtual ~UIControl();
  UIControl(const UIControl&) = delete;
  UIControl& operator=(const UIControl&) = delete;

  virtual bool isHovered() const = 0;
  // Only a widget that is active may become hovered.
  virtual bool isActive() const = 0;
  virtual bool hitTest(int px, int py) const = 0;
  virtual SDL_Rect getRect() const;
  virtual void setHovered(bool hover);
  // The three notifications answer true when the widget changed or was clicked, so the container
  // reports its id.
  virtual bool onPress(int px, int py);
  virtual bool onRelease();
  virtual bool onDrag(int px, int py);
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void draw() = 0;

  int id;                  // reported when the widget fires; 0 for widgets that never fire
  bool hovered = false;    // the pointer is over the widget
  bool visible = true;     // drawn, and may become hovered
  SDL_Renderer* renderer;  // not owned
  SDL_Rect rect;           // x and y from the constructor; w and h given or computed

 protected:
  // True when rect.x <= px < rect.x + rect.w and likewise for y.
  bool inside(int px, int py) const;
};

// Turns the SDL mouse events of one window into widget notifications. Lists its widgets in drawing
// and dispatch order without owning them.
class UIContainer {
 public:
  explicit UIContainer(SDL_Window* window);

  void add(UIControl* control);
  // The id of the widget that fired, or 0.
  int dispatchEvent(const SDL_Event& event);

  Uint32 window_id;
  std::vector<UIControl*> controls;
};

// A text rendered once per setText, never per frame.
class UILabel : public UIControl {
 public:
  UILabel(const std::u16string& text, TTF_Font* font, SDL_Color colour, SDL_Renderer* renderer, int x, int y,
          int wrap_width);
  ~UILabel() override;

  bool isHovered() const override;
  bool isActive() const override;
  bool hitTest(int px, int py) const override;
  int width() const override;
  int height() const override;
  void draw() override;

  // Re-renders; true when a texture was made. Without a font the old text is kept and nothing shows.
  bool setText(const std::u16string& new_text);
  // The texture at half size centred on (cx, cy), for the small counts beside the square board.
  void drawHalf(int cx, int cy);

  SDL_Texture* texture = nullptr;  // owned; null when nothing rendered
  std::u16string text;
  TTF_Font* font;  // not owned; may be null
  SDL_Color colour;
  int wrap_width;  // 0 or less: one line
  int align = 0;   // 0 left, 1 centred, 2 right-aligned within wrap_width
  int text_width = 0;
};

// An etched groove around its rectangle; never fires.
class UIBevel : public UIControl {
 public:
  UIBevel(SDL_Renderer* renderer, int x, int y, int w, int h);

  bool isHovered() const override;
  bool isActive() const override;
  bool hitTest(int px, int py) const override;
  int width() const override;
  int height() const override;
  void draw() override;
};

// A push button with a centred caption that fires on release; rounded when corner_radius >= 1.
class UIButton : public UIControl {
 public:
  UIButton(int id, const std::u16string& text, TTF_Font* font, SDL_Color colour, SDL_Color hover_colour,
           int corner_radius, SDL_Renderer* renderer, int x, int y, int min_width);

  bool isHovered() const override;
  bool isActive() const override;
  bool hitTest(int px, int py) const override;
  bool onPress(int px, int py) override;
  bool onRelease() override;
  int width() const override;
  int height() const override;
  void draw() override;

  int corner_radius;
  SDL_Color colour;
  SDL_Color hover_colour;  // face while hovered or pressed
  int min_width;           // 0 or less: none
  bool pressed = false;
  UILabel dark_label;   // the caption in black
  UILabel light_label;  // the same caption in white, for dark faces
};

// An anti-aliased rounded rectangle: each boundary pixel pair is drawn with complementary alpha, so
// the renderer's blend mode must be SDL_BLENDMODE_BLEND. A radius below 1 gives a plain rectangle.
void drawRoundedRect(SDL_Renderer* renderer, SDL_Color colour, const SDL_Rect& rect, int radius, bool filled);

// The four mirror images of (cx + dx, cy + dy) at `alpha`; with `spans`, the opaque lines joining the
// left and right points of each row. Coordinates are truncated towards zero.
void plotSymmetric(SDL_Renderer* renderer, SDL_Color colour, float cx, float cy, float dx, float dy,
                   int alpha, bool spans);

}  // namespace orlvane
