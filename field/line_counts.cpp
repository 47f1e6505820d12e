// The captions of the square board's row and column mine counts, rendered once and kept.
#include "field/line_counts.h"

#include "gfx/log.h"

namespace orlvane {

namespace {

constexpr int kCaptionPoints = 16;
// Two-digit counts at single resolution: 11 points draws digits 9 pixels tall, and "40" 12 pixels
// wide, inside the 15-pixel margins; "-10" takes 17 pixels there and keeps the halved size.
constexpr int kReadablePoints = 11;
constexpr int kMarginWidth = 15;
constexpr SDL_Color kNegativeColumn{192, 0, 0, 0};  // stored with alpha 0, drawn opaque
constexpr SDL_Color kBlack{0, 0, 0, 0};

// Where UILabel::drawHalf puts the label: even sizes halved, centred with the quarter rounded up.
SDL_Rect halfPlace(const UILabel& label, int cx, int cy) {
  return SDL_Rect{cx - (label.text_width + 3) / 4, cy - (label.rect.h + 3) / 4, (label.text_width & ~1) / 2,
                  (label.rect.h & ~1) / 2};
}

// Texels (2i + 1, 2j + 1) of the label's double-size rendering, the ones the software renderer's
// own halving copies. Null, logged, when a step fails.
SDL_Texture* halveText(SDL_Renderer* renderer, TTF_Font* font, const std::u16string& text, SDL_Color colour) {
  colour.a = 255;  // as renderText draws it
  SDL_Surface* rendered =
      TTF_RenderUNICODE_Blended(font, reinterpret_cast<const Uint16*>(text.c_str()), colour);
  SDL_Surface* full =
      rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(rendered);
  SDL_Surface* half =
      full != nullptr && full->w >= 2 && full->h >= 2
          ? SDL_CreateRGBSurfaceWithFormat(0, full->w / 2, full->h / 2, 32, SDL_PIXELFORMAT_ARGB8888)
          : nullptr;
  SDL_Texture* texture = nullptr;
  if (half != nullptr) {
    for (int y = 0; y < half->h; ++y) {
      const auto* from = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(full->pixels) + static_cast<std::ptrdiff_t>(2 * y + 1) * full->pitch);
      auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(half->pixels) +
                                           static_cast<std::ptrdiff_t>(y) * half->pitch);
      for (int x = 0; x < half->w; ++x) {
        to[x] = from[2 * x + 1];
      }
    }
    texture = SDL_CreateTextureFromSurface(renderer, half);
  }
  if (texture == nullptr || SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0) {
    logSdlError("Count caption not halved: %s");
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  SDL_FreeSurface(half);
  SDL_FreeSurface(full);
  return texture;
}

}  // namespace

bool LineCountCaptions::halve_on_software = false;

LineCountCaptions::Caption* LineCountCaptions::caption(SDL_Renderer* renderer, int value, bool red) {
  if (renderer != captions_renderer) {
    captions.clear();
    captions_renderer = renderer;
    SDL_RendererInfo info{};
    software_renderer =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (!font) {
    font = std::make_unique<SDLFont>("assets/nasalization-free.otf", kCaptionPoints);
  }
  if (font->font == nullptr) {
    return nullptr;
  }
  Caption& c = captions[{value, red}];
  if (!c.label) {
    char text[20];
    formatText(text, sizeof text, " %d ", value);
    c.label =
        std::make_unique<UILabel>(widen(text), font->font, red ? kNegativeColumn : kBlack, renderer, 0, 0, 0);
  }
  return &c;
}

namespace {

// Whether the frame is drawn at the single-resolution pictures' size: one or three window pixels per
// logical pixel (a frame at three is the one at one, each pixel tripled), not two or four.
bool singleResolution(SDL_Renderer* renderer) {
  float scale_x = 1;
  float scale_y = 1;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  return scale_x < 2 || scale_x == 3;
}

}  // namespace

UILabel* LineCountCaptions::readableCaption(SDL_Renderer* renderer, Caption& c) {
  const std::u16string& text = c.label->text;
  // " %d " of two digits, with or without a sign.
  const std::size_t digits = text.size() - 2 - (text[1] == u'-' ? 1 : 0);
  if (digits < 2 || !singleResolution(renderer)) {
    return nullptr;
  }
  if (!c.readable) {
    if (!readable_font) {
      readable_font = std::make_unique<SDLFont>("assets/nasalization-free.otf", kReadablePoints);
    }
    c.readable = std::make_unique<UILabel>(text.substr(1, text.size() - 2), readable_font->font,
                                           c.label->colour, renderer, 0, 0, 0);
  }
  if (c.readable->texture == nullptr || c.readable->text_width > kMarginWidth) {
    return nullptr;
  }
  return c.readable.get();
}

SDL_Texture* LineCountCaptions::halvedPicture(SDL_Renderer* renderer, Caption& c) {
  // At two (or four) window pixels per logical pixel the label is copied whole, one texel per pixel
  // (or per square of four). The software renderer halves on its own at one pixel per logical
  // pixel, but at three its own halving would not be the frame at one tripled.
  float scale_x = 1;
  float scale_y = 1;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  if (!singleResolution(renderer) || (scale_x < 2 && software_renderer && !halve_on_software)) {
    return nullptr;
  }
  // Halving on the fly, a renderer that samples at pixel centres lands exactly between two texels,
  // and which one it takes changes with where the caption is drawn: one count would show in several
  // pictures across the margins, and again in others where a repaint cuts it. The software
  // renderer always takes the second texel of each pair and blends exactly as for the whole
  // picture, so it halves on its own.
  if (!c.halving_tried) {
    c.halving_tried = true;
    c.halved.reset(halveText(renderer, font->font, c.label->text, c.label->colour));
  }
  return c.halved.get();
}

namespace {

// The readable caption's place: its digits (the font's ascent) centred on (cx, cy), as the halved
// caption's are, the odd pixel to the left and above.
SDL_Rect readablePlace(const UILabel& label, int cx, int cy) {
  const int ascent = TTF_FontAscent(label.font);
  return SDL_Rect{cx - label.text_width / 2, cy - ascent / 2, label.text_width, label.rect.h};
}

}  // namespace

void LineCountCaptions::draw(SDL_Renderer* renderer, int value, bool red, int cx, int cy) {
  Caption* c = caption(renderer, value, red);
  if (c == nullptr || c->label->texture == nullptr) {
    return;
  }
  if (UILabel* readable = readableCaption(renderer, *c)) {
    const SDL_Rect target = readablePlace(*readable, cx, cy);
    SDL_RenderCopy(renderer, readable->texture, nullptr, &target);
  } else if (SDL_Texture* halved = halvedPicture(renderer, *c)) {
    const SDL_Rect target = halfPlace(*c->label, cx, cy);
    SDL_RenderCopy(renderer, halved, nullptr, &target);
  } else {
    c->label->drawHalf(cx, cy);
  }
}

SDL_Rect LineCountCaptions::area(SDL_Renderer* renderer, int value, bool red, int cx, int cy) {
  Caption* c = caption(renderer, value, red);
  if (c == nullptr || c->label->texture == nullptr) {
    return SDL_Rect{0, 0, 0, 0};
  }
  if (const UILabel* readable = readableCaption(renderer, *c)) {
    return readablePlace(*readable, cx, cy);
  }
  return halfPlace(*c->label, cx, cy);
}

}  // namespace orlvane
