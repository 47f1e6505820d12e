// The field as the player sees it: the model's game with the images and the drawing of its board,
// and the mouse gestures on it.
#pragma once

#include "field/deal_thread.h"
#include "field/field_types.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "model/generic_field.h"
#include "model/replay.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace orlvane {

// The outlines' colours. A deep green says "safe", as no cell look is that green (the safe mark's
// fill is a pale one); orange, a guess the board forced.
inline constexpr SDL_Color kSafeOutlineColour{0, 130, 30, 255};
inline constexpr SDL_Color kGuessOutlineColour{255, 120, 0, 255};

// Where a board draws each part of a cell, with which images, and what closes its outline: each
// board names its images in its constructor and places them in computeLayout; the field draws every
// cell of both boards from it (paintCell).
struct BoardGeometry {
  // Pixels a cell of column x, row y starts at (cellCorner): first_corner, plus pitch.x for each
  // column and pitch.y for each row before it, plus lowered_drop in a lowered column (the board's
  // grid says which columns are lowered).
  SDL_Point first_corner{};
  SDL_Point pitch{};
  int lowered_drop = 0;

  // Relative to the corner. A cell is drawn where its uncovered rectangle meets the clip.
  SDL_Rect covered{};          // closed, safe-marked and flagged cells
  SDL_Rect uncovered{};        // the opened and the blast backgrounds
  SDL_Rect overhang{};         // the mine and the wrong-flag cross
  SDL_Point mark{};            // flag and question mark (8 x 10)
  SDL_Point digit{};           // the number (11 x 10)
  SDL_Rect edge{};             // every outline piece
  bool covered_edges = false;  // covered cells get the outline too, not only uncovered ones
  // The corners of a CellOutline, a closed line just inside the cell's own shape, so that no
  // neighbour drawn later covers it.
  std::array<SDL_Point, 6> outline{};
  int outline_corners = 0;

  struct Edge {
    std::unique_ptr<Image>* image = nullptr;
    const char* file = nullptr;
    // The neighbour whose absence calls for the piece.
    Step step = Step::Down;
  };
  // The board's own images and their files; closed_safe is null on a board without safe marks
  // (the closed-cell images' files are chosen by loadClosedCellImage).
  struct Images {
    std::unique_ptr<Image>* blast = nullptr;
    const char* blast_file = nullptr;
    std::unique_ptr<Image>* opened = nullptr;
    const char* opened_file = nullptr;
    int digit_count = 0;  // digits 1 .. digit_count: the most mines a cell can have around it
    std::unique_ptr<Image>* closed = nullptr;
    std::unique_ptr<Image>* closed_safe = nullptr;
    // Outline pieces, in loading and drawing order, each drawn over a cell whose neighbour at its
    // offset is off the board.
    std::array<Edge, 3> edges{};
    int edge_count = 0;
  } images;
};

// What a board that counts rows and columns in its margins (the square board) shows besides its
// cells: whoever repaints only what changed must follow these too.
class LineMargins {
 public:
  // False while the counts are left out of the drawing.
  virtual bool countsShown() const = 0;
  // Where the count `value` of column x (or of row y, when `column` is false) is drawn; empty for 0.
  virtual SDL_Rect lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) = 0;

 protected:
  ~LineMargins() = default;
};

// A GenericField with its board drawn: the images, where each cell goes, hit testing, and the
// gestures that turn presses into the model's moves. Drawing reads the model and changes no rule
// state.
class GameField : public GenericField {
 public:
  // Rules' events go to the application as SDL user events of `app_event_type`.
  GameField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer);
  ~GameField() override;

  // The drawing operations each board defines, in the order of the board design.
  virtual void reloadImages(SDL_Renderer* renderer, bool scale2x) = 0;
  virtual void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) = 0;
  // (px, py) relative to kBoardPanelCorner; the result may lie off the board.
  virtual void pixelToCell(int px, int py, int& x, int& y) const = 0;
  virtual void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) = 0;
  virtual void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) = 0;
  // The board the window holds (the model's grid) and where each of its cells is drawn.
  virtual void computeLayout() = 0;

  // Bevels of the window and the panel tinted by level.
  void drawFrame(SDL_Renderer* renderer);

  // Gestures, in window coordinates: the left press (a chord when the right button is held and
  // two-button chording is on), the moves while it is held, the right press, and the left
  // release, which opens the pressed cell or releases the chord.
  void onLeftPress(bool right_held, int x, int y);
  bool onLeftDrag(int x, int y);  // true when the window must be redrawn
  void onRightPress(bool left_held, int x, int y);
  void onLeftRelease(int x, int y);
  // The chord block follows the pointer: (px, py) relative to kBoardPanelCorner.
  void onChordMove(int px, int py);
  // The first click of a game that needs no guessing deals on a thread of its own (the game's
  // choice; without it the release deals on the spot): the release leaves the cell sunken and the
  // board deaf (deal_pending) until finishDeal, on the DealDone event, lays the deal and opens it.
  bool deal_on_thread = false;
  // Lays a finished deal and opens its cell, as the release would have; false when no deal was
  // finished (a stale DealDone, or a deal dropped for a new game).
  bool finishDeal();
  // Drops a deal still running, and the press that waited for it (a new game, a new board).
  void cancelDeal();
  // Told of every move the gestures made on the rules (the replays' recorder listens): the action,
  // its cell, and the pointer in window coordinates. Whether the move changed anything is the
  // listener's to see.
  std::function<void(ReplayAction, CellPos, CellPos)> on_move;

  // Where the images of cell (x, y) start.
  SDL_Point cellCorner(int x, int y) const;
  // The middle of cell (x, y) in window coordinates: where the keys press, as a mouse would.
  SDL_Point cellCentre(int x, int y) const;
  // Every pixel the drawing of cell (x, y) can reach, whatever it shows.
  SDL_Rect cellReach(int x, int y) const;
  // The clip to hand drawBoard so that it draws every cell whose images reach `area`: a cell is
  // chosen by its uncovered rectangle, and its other images stand out of that by the overhang.
  SDL_Rect clipReaching(const SDL_Rect& area) const;
  // The margins' counts of a board that has them; null on the others.
  LineMargins* lineMargins() const { return line_margins_; }

  // Changes whenever the field's images are loaded or reloaded, and differs between any two
  // fields: a picture of the board kept between frames is valid only for the version it shows.
  std::uint64_t images_version = nextImagesVersion();
  static std::uint64_t nextImagesVersion();

  // Every image the board draws from; those not loaded are left out.
  std::vector<Image*> boardImages() const;
  // Puts the board's images into one texture (packImages) when they changed since the last call
  // or the renderer differs: drawing a board then never switches textures. Each board's drawBoard
  // calls it first.
  void packBoardImages(SDL_Renderer* renderer);
  // Test hook: pack the board's images on the software renderer too. The game packs them only for
  // the other renderers: the software one copies an opaque image fastest from its own texture.
  static bool pack_images_on_software;

  std::unique_ptr<Image> bomb_image;
  std::unique_ptr<Image> error_image;
  std::unique_ptr<Image> flag_image;
  std::unique_ptr<Image> qmark_image;
  std::array<std::unique_ptr<Image>, 8> digit_images;  // element n-1 shows n
  bool blue = false;
  Uint32 app_event_type;

 protected:
  // The board's images (geometry_.images) and the four every board shares, created preferring
  // the double-resolution files, in the order of the board's image set-up; and all of them reloaded
  // for a window scale.
  void loadBoardImages(SDL_Renderer* renderer, bool highlight);
  void reloadBoardImages(SDL_Renderer* renderer, bool scale2x);
  // Releases the board's own images, in the order they are listed in geometry_.images.
  void releaseBoardImages();

  // The image of the number n, or an empty one for 0 (and for numbers the board never loaded).
  const std::unique_ptr<Image>& digitImage(int n) const;

  // The drawing operations of both boards, from geometry_. paintCell is drawCell: nothing without
  // a renderer or clip, off the board, or where the cell's uncovered rectangle misses the clip.
  void paintCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark);
  void paintEdges(SDL_Renderer* renderer, int x, int y);
  void paintOutline(SDL_Renderer* renderer, int x, int y, CellOutline outline);
  // The keyboard cursor: a black ring at the cell's very edge and a yellow one inside it, colours
  // no cell look and no other outline uses, readable on light and dark cells alike.
  void paintCursor(SDL_Renderer* renderer, int x, int y);
  // The chance view's number on cell (x, y), centred on its covered shape; nothing for a negative
  // percent (chance_painter.cpp).
  void paintChance(SDL_Renderer* renderer, int x, int y, int percent);
  // One pixel wide, along the outline's corners moved `inset` pixels towards the cell's middle
  // (outwards when negative), in the colour set last.
  void paintRing(SDL_Renderer* renderer, int x, int y, int inset);
  // drawBoard's cells: every cell whose uncovered rectangle meets the clip, row by row and left to
  // right, so that where cells overlap the later one covers the earlier. `safe` has an entry per
  // cell record, or none.
  void paintCells(SDL_Renderer* renderer, const SDL_Rect* clip, const std::vector<char>& safe);
  // The word "Paused" in a box over the middle of the board (paused_word.cpp).
  void paintPausedWord(SDL_Renderer* renderer);

  BoardGeometry geometry_;
  LineMargins* line_margins_ = nullptr;

 private:
  std::unique_ptr<DealThread> deal_thread_;
  std::uint64_t packed_version_ = 0;  // images_version when packBoardImages last ran
  // The paused word, rendered for one renderer at one or two window pixels per logical pixel.
  std::unique_ptr<SDLFont> paused_font_;
  std::unique_ptr<UILabel> paused_label_;
  SDL_Renderer* paused_renderer_ = nullptr;
  int paused_factor_ = 0;
  SDL_Renderer* packed_renderer_ = nullptr;
};

// The chance view's colour for a percent: green at 0, through dark amber, to red at 100.
SDL_Color chanceColour(int percent);

// Creates the field's first `count` digit images ("digit1.png" ..), dropping the ones before.
void loadDigitImages(GameField& field, SDL_Renderer* renderer, int count, bool want_double);

// A field image, or none without a renderer: no texture can exist then, and trying would only
// log and pause for every file.
std::unique_ptr<Image> loadFieldImage(SDL_Renderer* renderer, const char* name, bool want_double);

// Reloads at the scale when the image exists.
void reloadFieldImage(const std::unique_ptr<Image>& image, SDL_Renderer* renderer, bool want_double);

// Draws the image stretched to `dst`; nothing when it or its texture is missing.
void drawFieldImage(SDL_Renderer* renderer, const std::unique_ptr<Image>& image, const SDL_Rect& dst);

}  // namespace orlvane
