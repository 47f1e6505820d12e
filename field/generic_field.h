// The game field: cells, counters, rule options and the rules of play shared by both boards.
#pragma once

#include "field/field_types.h"
#include "gfx/image.h"
#include "model/board_grid.h"
#include "model/mine_count.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace orlvane {

// A board's neighbours of (x, y) in the order one operation visits them.
using NeighbourOrder = std::function<Neighbours(int x, int y)>;

// What a cell shows. Decided once for both boards (GenericField::cellLook); each board only
// chooses the images and where they go.
enum class CellLook {
  Sunken,        // a Closed cell under the held left button or in the chord block: bare background
  Mine,          // after the end, a mine nobody flagged (Closed or QuestionMarked), on the background
  WrongFlag,     // after the end, a flag on a safe cell, on the background
  Blast,         // the mine that was opened
  Uncovered,     // an Open cell, with its number when it has one
  Flag,          // a flag while the game runs, or a right flag after it
  QuestionMark,  // a covered question mark
  Covered,       // a covered cell without a mark
};

// An outline over a cell, apart from what the cell shows.
enum class CellOutline : std::uint8_t {
  None,
  Safe,         // certainly safe from what the board shows: the hint, and the loss review's cells
  ForcedGuess,  // the loss review's losing cell on a board that left no cell certainly safe
};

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
  // One entry per cell record (column-major): 1 where a covered cell carries the safe mark.
  virtual std::vector<char> safeMarks() const = 0;
  // False while the counts are left out of the drawing.
  virtual bool countsShown() const = 0;
  // Mines minus flags of every column (1..columns) and row (1..rows); element 0 is unused.
  virtual void lineCounts(std::vector<int>& column_left, std::vector<int>& row_left) const = 0;
  // Where the count `value` of column x (or of row y, when `column` is false) is drawn; empty for 0.
  virtual SDL_Rect lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) = 0;

 protected:
  ~LineMargins() = default;
};

class GenericField {
 public:
  // What one open step led to; the callers stop a series of openings at a mine or a win.
  enum class StepResult {
    Safe,     // a mine-free cell (or area) opened and the game goes on
    Mine,     // the cell held a mine
    Won,      // the last safe cell opened; declareWin has run
    Skipped,  // the cell had been opened meanwhile (a click's completed lines reached it first)
  };

  GenericField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer);
  GenericField(const GenericField&) = delete;
  GenericField& operator=(const GenericField&) = delete;

  // The nineteen board operations, in the order of the board design, which both boards follow too,
  // so that each board reads against the design line by line; a new operation goes at the end,
  // never between.
  virtual ~GenericField();
  virtual bool isSquareBoard() const = 0;
  virtual void reloadImages(SDL_Renderer* renderer, bool scale2x) = 0;
  virtual void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) = 0;
  virtual bool isInside(int x, int y) const = 0;
  // (px, py) relative to kBoardPanelCorner; the result may lie off the board.
  virtual void pixelToCell(int px, int py, int& x, int& y) const = 0;
  // True when the open numbered cell (x, y) needs no further auto-flag tests.
  virtual bool tryAutoFlag(SDL_Renderer* renderer, int x, int y) = 0;
  virtual void placeMines() = 0;
  virtual void relocateMine(int x, int y) = 0;
  virtual void clearStartArea(int x, int y) = 0;
  virtual void flagAllMines(SDL_Renderer* renderer) = 0;
  virtual void floodOpen(SDL_Renderer* renderer, int x, int y) = 0;
  virtual void setChordHighlight(SDL_Renderer* renderer, int x, int y) = 0;
  virtual void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) = 0;
  virtual void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) = 0;
  virtual void computeLayout() = 0;
  virtual void releaseChord(SDL_Renderer* renderer) = 0;
  virtual void autoOpenCompletedLines(SDL_Renderer* renderer) = 0;
  virtual void openCompletedLines(int x, int y, SDL_Renderer* renderer) = 0;

  // Both arrays get n zeroed records; the snapshot no longer describes a lost game.
  void allocateCells(int n);
  void startNewGame(int level, int density, bool qmarks, bool auto_flags, bool easy_start,
                    int empty_rows_option, int distribution, bool batch);
  void takeSnapshot();
  // The loss review: flips between the board before the last move and the board after it.
  void swapSnapshot();
  // Bevels of the window and the panel tinted by level.
  void drawFrame(SDL_Renderer* renderer);

  // Rules.
  void openCell(SDL_Renderer* renderer, int x, int y);
  void chordOpenCell(SDL_Renderer* renderer, int x, int y);
  // (px, py) relative to kBoardPanelCorner.
  void toggleMark(SDL_Renderer* renderer, int px, int py);
  void runAutoFlags(SDL_Renderer* renderer);
  void declareWin(SDL_Renderer* renderer);

  // Gestures: (px, py) relative to kBoardPanelCorner; (x, y) of onRightPress and onLeftDrag are
  // window coordinates.
  void onChordMove(SDL_Renderer* renderer, int px, int py);
  void onRightPress(SDL_Renderer* renderer, bool left_held, int x, int y);
  bool onLeftDrag(SDL_Renderer* renderer, int x, int y);  // true when the window must be redrawn
  void releasePressedCell(SDL_Renderer* renderer, int x, int y);
  // False after a loss and while the pre-loss board is shown.
  bool acceptsInput() const;

  // Which look the cell (x, y), on the board, shows now.
  CellLook cellLook(int x, int y) const;
  // The outline over the cell (x, y) now: the hint's while the game goes on, the loss review's on
  // the board before the losing move.
  CellOutline cellOutline(int x, int y) const;

  // Outlines, until the next move, one covered cell the player can prove safe from what the board
  // shows, one beside the open area where there is such a cell, and marks the game as helped.
  // False when no cell is certainly safe (or no game is in play): nothing is outlined then.
  bool showHint();

  // The columns that hold cells, x = 1 .. columnsOnBoard(): `columns` on the square board, 2C - 1
  // on the hexagonal one, where `columns` counts the C column pairs.
  int columnsOnBoard() const { return grid_.columns; }
  // On the hexagonal board, whether column x sits half a cell higher than its neighbours; no
  // column does on the square board.
  bool isRaised(int x) const { return grid_.isRaised(x); }
  // The board's geometry: its cells, neighbours, steps and middle, set by computeLayout.
  const BoardGrid& grid() const { return grid_; }
  // Where the images of cell (x, y) start.
  SDL_Point cellCorner(int x, int y) const;
  // The middle of cell (x, y) in window coordinates: where the keys press, as a mouse would.
  SDL_Point cellCentre(int x, int y) const;
  // Of the cells for which `eligible` holds, the one whose centre is nearest the middle of the box
  // around every cell's centre (the first in row order among equals); (0, 0) when none is.
  CellPos nearestMiddle(const std::function<bool(CellPos)>& eligible) const {
    return grid_.nearestMiddle(eligible);
  }
  // Every pixel the drawing of cell (x, y) can reach, whatever it shows.
  SDL_Rect cellReach(int x, int y) const;
  // The clip to hand drawBoard so that it draws every cell whose images reach `area`: a cell is
  // chosen by its uncovered rectangle, and its other images stand out of that by the overhang.
  SDL_Rect clipReaching(const SDL_Rect& area) const;
  // The margins' counts and the safe marks of a board that has them; null on the others.
  LineMargins* lineMargins() const { return line_margins_; }

  // Column-major storage; callers check isInside first.
  Cell& cell(int x, int y);
  // Where cell (x, y) sits in `cells`, and in every other per-cell vector alike.
  std::size_t cellIndex(int x, int y) const { return static_cast<std::size_t>((x - 1) * rows + (y - 1)); }
  const Cell& cell(int x, int y) const;

  // Seeds every placement, every reseed of std::rand and every first-click deal. The default mixes
  // a random device with the time and a counter, so that two games started in the same second
  // differ. The one seam for repeatable layouts: tests set it, and the game fixes it to
  // ORLVANE_SEED when that is set (fixedSeedSource).
  static std::function<std::uint32_t()> seed_source;
  static std::uint32_t entropySeed();
  // True while a no-guess game waits for its first opening click: its mines are a placeholder that
  // the click's deal replaces, so nothing drawn may tell where they lie (no line counts, no safe
  // marks, no hint from them).
  bool layoutProvisional() const { return no_guess && !clock_running && !game_over; }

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
  bool game_over = false;
  bool won = false;
  int elapsed_seconds = 0;  // written by the application's clock; never read here
  int safe_cells_left = 0;  // mine-free cells not yet Open; 0 wins
  int mines_left = 0;       // mines minus flags; may go negative
  bool left_press_pending = false;
  bool chord_press_pending = false;
  int highlight_x = -1;  // centre of the chord highlight, -1 when none
  int highlight_y = -1;
  int pressed_x = -1;  // cell under the held left button
  int pressed_y = -1;
  int face_state = Normal;  // a FaceState
  int width;                // logical window size the field was built for
  int height;
  int level = 0;
  int density = -1000;  // 0 or below: the level decides the mine count
  bool clock_running = false;
  bool qmarks = false;
  bool auto_flags = false;
  bool batch = false;
  bool blue = false;
  bool easy_start = false;
  Uint32 app_event_type;
  int empty_rows_option = 0;  // 0 safe-mark completed lines, 1 open them, 2 neither
  int distribution = 0;       // 0 uniform, 1 a mine in each row and column, 2 either at random
  // Lay the mines at the first opening click so that logic alone clears the board from there.
  bool no_guess = false;
  // A hint was shown in this game: records must not count it as a game played unaided.
  bool helped = false;
  CellPos hint_cell{};              // the hint's cell until the next move; (0, 0) for none
  CellPos cursor{};                 // the keyboard's cell; (0, 0) while hidden
  std::set<CellPos> pending_cells;  // opened numbers the auto-flag pass has not resolved yet
  int columns = 0;  // square board: columns; hexagonal board: column pairs (columnsOnBoard counts columns)
  int rows = 0;
  std::array<std::unique_ptr<Image>, 8> digit_images;  // element n-1 shows n
  std::vector<Cell> cells;
  std::vector<Cell> backup_cells;
  bool backup_game_over = false;
  int cell_count = 0;  // records in each array; the hexagonal board uses fewer (cellsOnBoard)

 protected:
  // The open step every opening shares. `from_click` adds what a left click does besides:
  // the completed lines are opened first (after the flood for an empty cell).
  StepResult openStep(SDL_Renderer* renderer, int x, int y, bool from_click);

  // The grid's neighbours of a cell in the order `order`, for the halves below.
  NeighbourOrder visiting(Visit order) const {
    return [this, order](int x, int y) { return grid_.neighbours(x, y, order); };
  }
  // The geometry-free halves of the board operations; each board passes its neighbour orders.
  void setMine(int x, int y, bool mine, const Neighbours& around);
  void floodOpenFrom(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& order);
  bool autoFlagAround(int x, int y, const Neighbours& order);
  void releaseChordWith(SDL_Renderer* renderer, const NeighbourOrder& order);
  void moveChordHighlight(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& block);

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
  // One pixel wide, along the outline's corners moved `inset` pixels towards the cell's middle
  // (outwards when negative), in the colour set last.
  void paintRing(SDL_Renderer* renderer, int x, int y, int inset);
  // drawBoard's cells: every cell whose uncovered rectangle meets the clip, row by row and left to
  // right, so that where cells overlap the later one covers the earlier. `safe` has an entry per
  // cell record, or none.
  void paintCells(SDL_Renderer* renderer, const SDL_Rect* clip, const std::vector<char>& safe);
  // The first click's moves on every board: the mine of (x, y) to a random mine-free cell
  // elsewhere, reseeding the generator first; and every mine around (x, y) out of the block that
  // (x, y) and `around` make. Both draw the column first, then the row.
  void relocateMineWith(int x, int y, const NeighbourOrder& around);
  void clearStartAreaWith(int x, int y, const NeighbourOrder& around);
  // Puts a mine on a random mine-free cell of the board that is neither `centre` nor in `block`.
  void placeMineAwayFrom(const CellPos& centre, const Neighbours& block, const NeighbourOrder& around);

  BoardGrid grid_;
  BoardGeometry geometry_;
  LineMargins* line_margins_ = nullptr;

  // One mine-free cell became Open.
  void countOpenedSafeCell();
  static bool isOpenable(const Cell& c) { return c.state == Closed || c.state == QuestionMarked; }
  void pushEvent(AppEvent code) const { pushAppEvent(app_event_type, code); }

 private:
  // Works out the loss review's outlines for the board now shown, the one before the losing move.
  void findReviewOutlines();

  // Per cell record, on the board before the losing move; empty until the review first shows it.
  std::vector<CellOutline> review_outlines_;
  std::uint64_t packed_version_ = 0;  // images_version when packBoardImages last ran
  SDL_Renderer* packed_renderer_ = nullptr;
};

// Creates the field's first `count` digit images ("digit1.png" ..), dropping the ones before.
void loadDigitImages(GenericField& field, SDL_Renderer* renderer, int count, bool want_double);

// A field image, or none without a renderer: no texture can exist then, and trying would only
// log and pause for every file.
std::unique_ptr<Image> loadFieldImage(SDL_Renderer* renderer, const char* name, bool want_double);

// Reloads at the scale when the image exists.
void reloadFieldImage(const std::unique_ptr<Image>& image, SDL_Renderer* renderer, bool want_double);

// Draws the image stretched to `dst`; nothing when it or its texture is missing.
void drawFieldImage(SDL_Renderer* renderer, const std::unique_ptr<Image>& image, const SDL_Rect& dst);

}  // namespace orlvane
