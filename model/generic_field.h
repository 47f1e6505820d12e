// The game field without a pixel drawn: cells, counters, rule options and the rules of play of both
// boards, from the first click to the win or the loss, and the snapshot the loss review shows.
#pragma once

#include "model/app_event.h"
#include "model/board_grid.h"
#include "model/cell.h"
#include "model/chance_view.h"
#include "model/no_guess.h"
#include "model/solver.h"
#include "model/three_bv.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orlvane {

// What a cell shows, decided once for both boards; the painter only chooses the images.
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
  Guess,        // the safest guess: the hint when no cell is certainly safe, and the review's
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

  // What one line (column `index` when `column`, else row `index`) of the square board holds: the
  // one count behind both the number shown in the margin and the rule that marks or opens a
  // completed line.
  struct LineTally {
    int mines = 0;
    int flags = 0;   // Flagged cells only
    int closed = 0;  // Closed cells, neither flagged nor question-marked
    int minesLeft() const { return mines - flags; }
  };

  // A field for a window of `width` by `height` logical pixels; its board is set by useGrid.
  GenericField(int width, int height);
  // A field on `grid`, for the model's own users (tests, benchmarks, the fuzzer).
  explicit GenericField(const BoardGrid& grid);
  GenericField(const GenericField&) = delete;
  GenericField& operator=(const GenericField&) = delete;
  virtual ~GenericField() = default;

  // The board: its geometry, and zeroed cell records for it.
  void useGrid(const BoardGrid& grid);
  bool isSquareBoard() const { return grid_.shape == BoardShape::Square; }
  // Virtual so that a test can watch the order in which an operation visits the neighbours.
  virtual bool isInside(int x, int y) const { return grid_.isInside(x, y); }
  // Square board: uniform, or a mine in each row and column first (distribution 1, or 2 by a coin).
  // Hexagonal board: uniform only, two draws a position until it is free and on the board.
  void placeMines();
  // The first click's moves on every board: the mine of (x, y) to a random mine-free cell
  // elsewhere, reseeding the generator first; and every mine around (x, y) out of the block that
  // (x, y) and its neighbours make. Both draw the column first, then the row.
  void relocateMine(int x, int y);
  void clearStartArea(int x, int y);
  // True when the open numbered cell (x, y) needs no further auto-flag tests.
  bool tryAutoFlag(int x, int y);
  void flagAllMines();
  void floodOpen(int x, int y);
  // Sinks the chord block of (x, y): the square board's 3 x 3 block, the hexagonal cell and its six.
  void setChordHighlight(int x, int y);
  void releaseChord();
  // Square board: lines whose mines are all flagged, opened under empty_rows_option 1, and by a
  // click under 0. Completed rows and columns mean nothing on offset columns.
  void autoOpenCompletedLines();
  void openCompletedLines(int x, int y);

  // Both arrays get n zeroed records; the snapshot no longer describes a lost game.
  void allocateCells(int n);
  void startNewGame(int level, int density, bool qmarks, bool auto_flags, bool easy_start,
                    int empty_rows_option, int distribution, bool batch);
  void takeSnapshot();
  // The loss review: flips between the board before the last move and the board after it.
  void swapSnapshot();

  // Rules.
  void openCell(int x, int y);
  void chordOpenCell(int x, int y);
  // The right button on cell (x, y): a flag, a question mark or nothing, in turn.
  void toggleMark(int x, int y);
  void runAutoFlags();
  void declareWin();
  void releasePressedCell(int x, int y);
  // False after a loss and while the pre-loss board is shown.
  bool acceptsInput() const;

  // Which look the cell (x, y), on the board, shows now.
  CellLook cellLook(int x, int y) const;
  // The outline over the cell (x, y) now: the hint's while the game goes on, the loss review's on
  // the board before the losing move.
  CellOutline cellOutline(int x, int y) const;
  // The chance view's percent shown on (x, y), -1 for none: only covered cells show one.
  int shownChance(int x, int y) const;
  // Outlines, until the next move, one covered cell the player can prove safe from what the board
  // shows, one beside the open area where there is such a cell, and marks the game as helped.
  // Where no cell is certainly safe, it outlines the safest guess instead (hint_guess, with its
  // chance). False when nothing can be outlined (no game in play, or the chances were past their
  // work bound).
  bool showHint();
  // The review's judgement of the losing move, once the board before it has been shown: whether a
  // cell was certainly safe, or how the guess compared with the safest; empty when the solver or
  // the chances were cut short.
  // The layout's 3BV and how much of it is open; a game in play has no final layout before its
  // first click.
  ThreeBV boardThreeBV() const;
  const std::string& reviewVerdict() const { return review_verdict_; }

  // What the player sees of the game: numbers of open cells, flags as covered cells, the counter
  // plus the flags as the mine total, and on the square board the counts beside the lines and the
  // dealt distribution when it was "a mine in each row and column".
  BoardView seenBoard() const;
  // Lays `mines` (one entry per cell of seenBoard(), column-major) on the field: where the mines
  // are and every number. The counters stay; the count of mines must not change.
  void layMines(const std::vector<char>& mines);
  // The first opening click of a game that needs no guessing: the mines are laid again, as many as
  // before, by dealNoGuess from that click, with the field's distribution. False when the layout
  // found in time may need a guess.
  bool dealForFirstClick(CellPos click);
  // The same deal in three steps, for a deal made on another thread: whether opening (x, y) now
  // deals first; what the deal reads (a copy); and laying its result, after which openCell opens
  // without dealing again. A deal that may need a guess sends DealMayNeedGuess.
  bool firstClickNeedsDeal(int x, int y) const;
  DealRequest dealRequest(CellPos click) const;
  void layDeal(const NoGuessDeal& deal);

  // The square board's lines: the tally of one, and the openable cells of every row and column
  // whose mines are all flagged and that still has a Closed cell (columns first, then rows; a cell
  // in both is listed twice).
  bool hasLineCounts() const { return isSquareBoard(); }
  LineTally tallyLine(bool column, int index) const;
  std::vector<CellPos> completedLineCells() const;
  // One entry per cell record (column-major): 1 where a covered cell carries the safe mark of a
  // completed line (empty_rows_option 0); none on a board without lines.
  std::vector<char> safeMarks() const;
  // Mines minus flags of every column (1..columns) and row (1..rows); element 0 is unused.
  void lineCounts(std::vector<int>& column_left, std::vector<int>& row_left) const;

  // The columns that hold cells, x = 1 .. columnsOnBoard(): `columns` on the square board, 2C - 1
  // on the hexagonal one, where `columns` counts the C column pairs.
  int columnsOnBoard() const { return grid_.columns; }
  int cellsOnBoard() const { return grid_.cellsOnBoard(); }
  // On the hexagonal board, whether column x sits half a cell higher than its neighbours; no
  // column does on the square board.
  bool isRaised(int x) const { return grid_.isRaised(x); }
  // The board's geometry: its cells, neighbours, steps and middle.
  const BoardGrid& grid() const { return grid_; }
  // Of the cells for which `eligible` holds, the one whose centre is nearest the middle of the box
  // around every cell's centre (the first in row order among equals); (0, 0) when none is.
  CellPos nearestMiddle(const std::function<bool(CellPos)>& eligible) const {
    return grid_.nearestMiddle(eligible);
  }

  // Column-major storage; callers check isInside first.
  Cell& cell(int x, int y);
  const Cell& cell(int x, int y) const;
  // Where cell (x, y) sits in `cells`, and in every other per-cell vector alike.
  std::size_t cellIndex(int x, int y) const { return static_cast<std::size_t>((x - 1) * rows + (y - 1)); }

  // Seeds every placement, every reseed of std::rand and every first-click deal. The default mixes
  // a random device with the time and a counter, so that two games started in the same second
  // differ. The one seam for repeatable layouts: tests set it, and the game fixes it to
  // ORLVANE_SEED when that is set.
  static std::function<std::uint32_t()> seed_source;
  static std::uint32_t entropySeed();
  // True while a no-guess game waits for its first opening click: its mines are a placeholder that
  // the click's deal replaces, so nothing drawn may tell where they lie (no line counts, no safe
  // marks, no hint from them).
  bool layoutProvisional() const { return no_guess && !clock_running && !game_over; }

  // Where the rules send what changed (the counter, a sound, the face); nothing when unset.
  std::function<void(AppEvent)> notify;

  bool game_over = false;
  bool won = false;
  int elapsed_seconds = 0;      // written by the application's clock; never read here
  std::int64_t elapsed_ms = 0;  // the game's time when it ended, pauses left out; written likewise
  int clicks = 0;               // presses that changed the board or the flags (left, right, chord)
  int safe_cells_left = 0;      // mine-free cells not yet Open; 0 wins
  int mines_left = 0;           // mines minus flags; may go negative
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
  bool easy_start = false;
  int empty_rows_option = 0;  // 0 safe-mark completed lines, 1 open them, 2 neither
  int distribution = 0;       // 0 uniform, 1 a mine in each row and column, 2 either at random
  // Lay the mines at the first opening click so that logic alone clears the board from there.
  bool no_guess = false;
  // The first click's deal is being made elsewhere: the board takes no input until it is laid.
  // Cleared by a new game.
  bool deal_pending = false;
  // A hint was shown in this game: records must not count it as a game played unaided.
  bool helped = false;
  // A paused game shows every cell covered, without marks, outlines or chances, and takes no move
  // until it resumes.
  bool paused = false;
  CellPos hint_cell{};              // the hint's cell until the next move; (0, 0) for none
  bool hint_guess = false;          // the hint is the safest guess, not a certainly safe cell
  double hint_chance = 0;           // the hint's chance of a mine when it is a guess
  ChanceView chance_view;           // the chances written on the cells; off at each new game
  CellPos cursor{};                 // the keyboard's cell; (0, 0) while hidden
  std::set<CellPos> pending_cells;  // opened numbers the auto-flag pass has not resolved yet
  int columns = 0;  // square board: columns; hexagonal board: column pairs (columnsOnBoard counts columns)
  int rows = 0;
  std::vector<Cell> cells;
  std::vector<Cell> backup_cells;
  bool backup_game_over = false;
  int cell_count = 0;  // records in each array; the hexagonal board uses fewer (cellsOnBoard)

  // Places or removes the mine of (x, y), keeping the numbers around it right.
  void setMine(int x, int y, bool mine);

 protected:
  // The open step every opening shares. `from_click` adds what a left click does besides:
  // the completed lines are opened first (after the flood for an empty cell).
  StepResult openStep(int x, int y, bool from_click);

  BoardGrid grid_;

  // One mine-free cell became Open.
  void countOpenedSafeCell();
  static bool isOpenable(const Cell& c) { return c.state == Closed || c.state == QuestionMarked; }
  void pushEvent(AppEvent code) const {
    if (notify) notify(code);
  }

 private:
  void placeSquareMines(int mines);
  void placeHexMines(int mines);
  // Puts a mine on a random mine-free cell of the board that is neither `centre` nor in `block`.
  void placeMineAwayFrom(const CellPos& centre, const Neighbours& block);
  bool autoFlagAround(int x, int y);
  // Works out the loss review's outlines for the board now shown, the one before the losing move.
  void findReviewOutlines();

  // Per cell record, on the board before the losing move; empty until the review first shows it.
  std::vector<CellOutline> review_outlines_;
  std::string review_verdict_;
  bool deal_laid_ = false;  // this game's deal is laid: the first click opens without dealing
};

}  // namespace orlvane
