// Play with the keyboard alone: where the cursor goes on both boards, what the action keys do to
// the board and the face (through the mouse's own paths), and how the cursor looks.
#include "app/game_app.h"
#include "app/window_fit.h"
#include "field/cursor.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "support/app_fixture.h"
#include "support/board_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

using CellSet = std::set<CellPos>;

std::unique_ptr<GameField> board(bool hex, int w, int h) {
  const SDL_Point size = logicalSize(hex, w, h);
  if (hex) return std::make_unique<HexGameField>(size.x, size.y, 0, nullptr, false);
  return std::make_unique<SquareGameField>(size.x, size.y, 0, nullptr, false);
}

// Heights in half rows from the top of a raised column.
int halfRows(const HexGameField& hex, CellPos p) {
  return 2 * (p.y - 1) + (hex.isRaised(p.x) ? 0 : 1);
}

TEST(CursorMoves, SquareBoardStepsAndStopsAtTheEdges) {
  auto field = board(false, 12, 10);
  struct Case {
    CellPos from;
    CursorMove move;
    CellPos to;
  };
  const Case cases[] = {
      {{5, 5}, CursorMove::Up, {5, 4}},          {{5, 5}, CursorMove::Down, {5, 6}},
      {{5, 5}, CursorMove::Left, {4, 5}},        {{5, 5}, CursorMove::Right, {6, 5}},
      {{5, 5}, CursorMove::UpLeft, {4, 4}},      {{5, 5}, CursorMove::UpRight, {6, 4}},
      {{5, 5}, CursorMove::DownLeft, {4, 6}},    {{5, 5}, CursorMove::DownRight, {6, 6}},
      {{5, 5}, CursorMove::RowStart, {1, 5}},    {{5, 5}, CursorMove::RowEnd, {12, 5}},
      {{5, 5}, CursorMove::ColumnStart, {5, 1}}, {{5, 5}, CursorMove::ColumnEnd, {5, 10}},
      {{1, 1}, CursorMove::Up, {1, 1}},          {{1, 1}, CursorMove::Left, {1, 1}},
      {{1, 1}, CursorMove::UpRight, {1, 1}},     {{12, 10}, CursorMove::Right, {12, 10}},
      {{12, 10}, CursorMove::Down, {12, 10}},    {{12, 10}, CursorMove::DownLeft, {12, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveCursor(*field, c.from, c.move), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move);
  }
}

// The six ring keys reach the six neighbours, each in its own direction on the screen.
TEST(CursorMoves, HexagonalRingReachesEachNeighbourInItsDirection) {
  auto field = board(true, 12, 10);
  const auto& hex = static_cast<const HexGameField&>(*field);
  struct Way {
    CursorMove move;
    int dx;  // sign of the step across the screen: -1 left, 0 none, 1 right
    int dy;  // -1 up, 1 down
  };
  const Way ways[] = {{CursorMove::Up, 0, -1},  {CursorMove::UpRight, 1, -1},  {CursorMove::DownRight, 1, 1},
                      {CursorMove::Down, 0, 1}, {CursorMove::DownLeft, -1, 1}, {CursorMove::UpLeft, -1, -1}};
  for (const CellPos from : {CellPos{5, 4}, CellPos{6, 4}}) {  // one raised column, one lowered
    SCOPED_TRACE(::testing::Message() << "from " << from << (hex.isRaised(from.x) ? " raised" : " lowered"));
    ASSERT_TRUE(hex.isInside(from.x, from.y));
    CellSet reached;
    const SDL_Point at = hex.cellCentre(from.x, from.y);
    for (const Way& w : ways) {
      const CellPos to = moveCursor(hex, from, w.move);
      reached.insert(to);
      const SDL_Point there = hex.cellCentre(to.x, to.y);
      EXPECT_EQ((there.x > at.x) - (there.x < at.x), w.dx)
          << "move " << static_cast<int>(w.move) << " to " << to;
      EXPECT_EQ((there.y > at.y) - (there.y < at.y), w.dy)
          << "move " << static_cast<int>(w.move) << " to " << to;
    }
    const Neighbours around = hex.grid().neighbours(from.x, from.y);
    EXPECT_EQ(reached, CellSet(around.begin(), around.end()));
  }
}

TEST(CursorMoves, HexagonalSidewaysKeepsToTheMiddleRowAndStopsAtTheEdges) {
  auto field = board(true, 12, 10);
  const auto& hex = static_cast<const HexGameField&>(*field);
  const int middle = hex.rows - 1;  // in half rows
  for (const CursorMove move : {CursorMove::Right, CursorMove::Left}) {
    const int first = move == CursorMove::Right ? 1 : hex.columnsOnBoard();
    // From the top and the bottom of a column, the next column's cell toward the middle.
    for (const bool top : {true, false}) {
      const CellPos from =
          moveCursor(hex, CellPos{7, 3}, top ? CursorMove::ColumnStart : CursorMove::ColumnEnd);
      const CellPos to = moveCursor(hex, from, move);
      EXPECT_EQ(std::abs(to.x - from.x), 1);
      EXPECT_EQ(halfRows(hex, to) - halfRows(hex, from), top ? 1 : -1) << from << " to " << to;
    }
    // A run across the board from its middle stays within half a row of the middle and ends at
    // the edge, where the cursor stays.
    CellPos p =
        moveCursor(hex, moveCursor(hex, CellPos{first, 5}, CursorMove::ColumnStart), CursorMove::Down);
    while (std::abs(halfRows(hex, p) - middle) > 1) p = moveCursor(hex, p, CursorMove::Down);
    const CellPos start = p;
    for (int step = 0; step < hex.columnsOnBoard() + 3; ++step) {
      p = moveCursor(hex, p, move);
      EXPECT_LE(std::abs(halfRows(hex, p) - middle), 1) << p;
    }
    EXPECT_EQ(p.x, move == CursorMove::Right ? hex.columnsOnBoard() : 1);
    // And back the same number of steps to where it began.
    const CursorMove back = move == CursorMove::Right ? CursorMove::Left : CursorMove::Right;
    for (int step = 0; step < hex.columnsOnBoard() - 1; ++step) p = moveCursor(hex, p, back);
    EXPECT_EQ(p, start);
  }
}

TEST(CursorMoves, StartsUnderThePointerOrNearestTheMiddle) {
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hexagonal" : "square");
    auto field = board(hex, 12, 10);
    const SDL_Point over = field->cellCentre(3, 4);
    EXPECT_EQ(cursorStart(*field, &over), (CellPos{3, 4}));
    const SDL_Point header{5, 5};
    const CellPos middle = cursorStart(*field, &header);
    EXPECT_EQ(cursorStart(*field, nullptr), middle);
    ASSERT_TRUE(field->isInside(middle.x, middle.y));
    // 12 x 10: the square board's middle lies between four cells, the hexagonal one's between (7, 5)
    // and (7, 6) of its raised middle column; the first in reading order is taken.
    EXPECT_EQ(middle, (hex ? CellPos{7, 5} : CellPos{6, 5}));
    // Every cell's centre is a point of that cell.
    for (int x = 1; x <= field->columnsOnBoard(); ++x) {
      for (int y = 1; y <= field->rows; ++y) {
        if (!field->isInside(x, y)) continue;
        const SDL_Point c = field->cellCentre(x, y);
        EXPECT_EQ(cellAt(*field, c.x, c.y), (CellPos{x, y}));
      }
    }
  }
}

// A key as SDL delivers it to the main window, at its place on a US keyboard.
struct Stroke {
  SDL_Keycode sym;
  Uint16 mod = KMOD_NONE;
};

class Keys : public AppTest {
 protected:
  void key(Uint32 type, Stroke s, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(app.window);
    e.key.keysym.sym = s.sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(s.sym);
    e.key.keysym.mod = s.mod;
    e.key.repeat = repeat ? 1 : 0;
    app.dispatchEvent(e);
  }
  void stroke(Stroke s) {
    key(SDL_KEYDOWN, s);
    drain();
    key(SDL_KEYUP, s);
    drain();
  }
  void strokes(const std::vector<Stroke>& keys) {
    for (const Stroke& s : keys) stroke(s);
  }
};

// The board of the chord: a mine in the corner, its two covered neighbours the last safe cells.
const BoardText kChordBoard = {"*.oooooooooooooooooo", ".ooooooooooooooooooo", "oooooooooooooooooooo",
                               "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
                               "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
                               "oooooooooooooooooooo"};

TEST_F(Keys, SequencesPlayTheSquareBoard) {
  const Stroke left{SDLK_LEFT}, right{SDLK_RIGHT}, up{SDLK_UP}, down{SDLK_DOWN}, home{SDLK_HOME};
  const Stroke end{SDLK_END}, pgup{SDLK_PAGEUP}, pgdn{SDLK_PAGEDOWN}, space{SDLK_SPACE}, f{SDLK_f};
  const Stroke c{SDLK_c}, h{SDLK_h}, j{SDLK_j}, k{SDLK_k}, l{SDLK_l}, n{SDLK_n}, f2{SDLK_F2};
  struct Case {
    const char* name;
    const BoardText* board;
    bool batch;
    std::vector<Stroke> keys;
    CellPos cursor;
    std::vector<std::pair<CellPos, CellState>> cells;
    int face;
    bool won;
    bool lost;
  };
  const std::vector<Case> cases = {
      {"the first key shows the cursor mid-board",
       &kWalledBoard,
       true,
       {right},
       {10, 5},
       {},
       Normal,
       false,
       false},
      {"then the arrows move it",
       &kWalledBoard,
       true,
       {right, right, down, down, left, up},
       {10, 6},
       {},
       Normal,
       false,
       false},
      {"and vi keys", &kWalledBoard, true, {l, l, j, j, h, k}, {10, 6}, {}, Normal, false, false},
      {"to the ends of the row and column, and no further",
       &kWalledBoard,
       true,
       {down, end, pgdn, right, down},
       {20, 10},
       {},
       Normal,
       false,
       false},
      {"an action key while hidden only shows the cursor",
       &kWalledBoard,
       true,
       {space},
       {10, 5},
       {{{10, 5}, Closed}, {{5, 5}, Closed}},
       Normal,
       false,
       false},
      {"space opens the cursor's cell",
       &kWalledBoard,
       true,
       {left, home, space},
       {1, 5},
       {{{1, 5}, Open}, {{9, 10}, Open}, {{11, 5}, Closed}},
       Normal,
       false,
       false},
      {"f flags, and again puts a question mark",
       &kWalledBoard,
       true,
       {left, home, pgup, f, right, f, f},
       {2, 1},
       {{{1, 1}, Flagged}, {{2, 1}, QuestionMarked}},
       Normal,
       false,
       false},
      {"space on a mine loses",
       &kWalledBoard,
       true,
       {left, home, pgup, space},
       {1, 1},
       {},
       Lost,
       false,
       true},
      {"c chords the flagged corner and wins",
       &kChordBoard,
       true,
       {left, home, pgup, f, right, down, c},
       {2, 2},
       {{{2, 1}, Open}, {{1, 2}, Open}},
       Won,
       true,
       false},
      {"c does nothing where the chord option is off",
       &kChordBoard,
       false,
       {left, home, pgup, f, right, down, c},
       {2, 2},
       {{{2, 1}, Closed}, {{1, 2}, Closed}},
       Normal,
       false,
       false},
      {"n deals a new game",
       &kWalledBoard,
       true,
       {left, home, space, n},
       {1, 5},
       {{{1, 5}, Closed}},
       Normal,
       false,
       false},
      {"so does F2, after a loss too",
       &kWalledBoard,
       true,
       {left, home, pgup, space, f2},
       {1, 1},
       {{{1, 1}, Closed}},
       Normal,
       false,
       false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    useBoard(*t.board);
    field().batch = t.batch;
    field().clock_running = true;  // a game under way: the first click's rules would move mines
    app.face_button->face_state = Normal;
    strokes(t.keys);
    EXPECT_EQ(field().cursor, t.cursor);
    for (const auto& [at, state] : t.cells) EXPECT_EQ(field().cell(at.x, at.y).state, state) << at;
    EXPECT_EQ(app.face_button->face_state, t.face);
    EXPECT_EQ(field().won, t.won);
    EXPECT_EQ(field().game_over && !field().won, t.lost);
    EXPECT_FALSE(field().left_press_pending || field().chord_press_pending);
    EXPECT_EQ(checkConsistency(field()), "") << PrintedBoard{boardText(field())};
  }
}

TEST_F(Keys, AHeldKeyPressesUntilReleasedAndRepeatsOnlyMoves) {
  useBoard(kWalledBoard);
  stroke({SDLK_LEFT});
  stroke({SDLK_HOME});
  key(SDL_KEYDOWN, {SDLK_SPACE});
  drain();
  // The pressing face and the sunken cell, as under a held button; nothing opened yet.
  EXPECT_EQ(app.face_button->face_state, Pressing);
  EXPECT_EQ(field().cellLook(1, 5), CellLook::Sunken);
  // The press follows the cursor, as it follows a dragging mouse; SDL's repeats open nothing.
  key(SDL_KEYDOWN, {SDLK_SPACE}, true);
  key(SDL_KEYDOWN, {SDLK_DOWN});
  key(SDL_KEYDOWN, {SDLK_DOWN}, true);
  drain();
  EXPECT_EQ(field().cursor, (CellPos{1, 7}));
  EXPECT_EQ(field().cellLook(1, 7), CellLook::Sunken);
  EXPECT_EQ(field().cell(1, 5).state, Closed);
  key(SDL_KEYUP, {SDLK_SPACE});
  drain();
  EXPECT_EQ(field().cell(1, 7).state, Open);
  EXPECT_EQ(app.face_button->face_state, Normal);
  // A held F flags once.
  stroke({SDLK_RIGHT});
  stroke({SDLK_RIGHT});
  const CellPos wall{10, 7};
  for (int i = 0; i < 7; ++i) stroke({SDLK_RIGHT});
  ASSERT_EQ(field().cursor, wall);
  key(SDL_KEYDOWN, {SDLK_f});
  key(SDL_KEYDOWN, {SDLK_f}, true);
  key(SDL_KEYDOWN, {SDLK_f}, true);
  key(SDL_KEYUP, {SDLK_f});
  drain();
  EXPECT_EQ(field().cell(wall.x, wall.y).state, Flagged);
  // The face's key shows its pressed look while held, and deals when released.
  key(SDL_KEYDOWN, {SDLK_n});
  drain();
  EXPECT_TRUE(app.face_button->pressed);
  EXPECT_EQ(field().cell(1, 7).state, Open);
  key(SDL_KEYUP, {SDLK_n});
  drain();
  EXPECT_EQ(field().cell(1, 7).state, Closed);
  EXPECT_EQ(field().cell(wall.x, wall.y).state, Closed);
  // A press whose release goes to another window ends without acting when the focus leaves.
  key(SDL_KEYDOWN, {SDLK_SPACE});
  drain();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(app.window);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  app.dispatchEvent(focus);
  drain();
  EXPECT_EQ(field().cell(wall.x, wall.y).state, Closed);
  EXPECT_FALSE(field().left_press_pending);
  EXPECT_EQ(app.face_button->face_state, Normal);
  key(SDL_KEYUP, {SDLK_SPACE});
  drain();
  EXPECT_EQ(field().cell(wall.x, wall.y).state, Closed);
  EXPECT_FALSE(field().game_over);
}

TEST_F(Keys, TheHintIsShiftHAndOtherWindowsKeysDoNothing) {
  startGame();
  stroke({SDLK_h});
  EXPECT_EQ(field().hint_cell, CellPos{});
  EXPECT_NE(field().cursor, CellPos{});
  stroke({SDLK_h, KMOD_LSHIFT});
  EXPECT_NE(field().hint_cell, CellPos{});
  // A key of no window (none had the keyboard) or with Ctrl held is not the game's.
  const CellPos before = field().cursor;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LEFT;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(SDLK_LEFT);
  app.dispatchEvent(e);
  stroke({SDLK_LEFT, KMOD_LCTRL});
  EXPECT_EQ(field().cursor, before);
}

// Moves are read by the key's place and actions by its label. On a French (AZERTY) keyboard the
// places of the US W, A, Z and Q print Z, Q, W and A: each place moves as it does on a US keyboard,
// and the place of the US Q, printed A, moves nothing. On Dvorak the places of the US L and K print
// N and T, which keep their actions.
TEST_F(Keys, MovesFollowTheKeysPlaceAndActionsTheirLabel) {
  useBoard(kWalledBoard);
  struct Press {
    SDL_Scancode place;
    SDL_Keycode label;
  };
  struct Case {
    Press french;
    SDL_Keycode us;  // the key at the same place on a US keyboard; 0: no move
  };
  const Case cases[] = {
      {{SDL_SCANCODE_W, SDLK_z}, SDLK_w}, {{SDL_SCANCODE_E, SDLK_e}, SDLK_e},
      {{SDL_SCANCODE_D, SDLK_d}, SDLK_d}, {{SDL_SCANCODE_X, SDLK_x}, SDLK_x},
      {{SDL_SCANCODE_Z, SDLK_w}, SDLK_z}, {{SDL_SCANCODE_A, SDLK_q}, SDLK_a},
      {{SDL_SCANCODE_H, SDLK_h}, SDLK_h}, {{SDL_SCANCODE_J, SDLK_j}, SDLK_j},
      {{SDL_SCANCODE_K, SDLK_k}, SDLK_k}, {{SDL_SCANCODE_L, SDLK_l}, SDLK_l},
      {{SDL_SCANCODE_Q, SDLK_a}, 0},
  };
  const CellPos start{5, 5};
  auto send = [&](Press p) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(app.window);
      e.key.keysym.scancode = p.place;
      e.key.keysym.sym = p.label;
      app.dispatchEvent(e);
      drain();
    }
  };
  auto press = [&](Press p) {
    field().cursor = start;
    send(p);
    return field().cursor;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "French " << SDL_GetKeyName(c.french.label) << " at the US "
                                      << SDL_GetScancodeName(c.french.place));
    const CellPos french = press(c.french);
    if (c.us == 0) {
      EXPECT_EQ(french, start);
      continue;
    }
    const CellPos us = press(Press{SDL_GetScancodeFromKey(c.us), c.us});
    EXPECT_NE(us, start);
    EXPECT_EQ(french, us);
  }
  // Dvorak's N at the US L: a new game, and no move.
  startGame();
  field().cursor = start;
  send(Press{SDL_SCANCODE_L, SDLK_n});
  EXPECT_EQ(field().cursor, start);
  expectNewGameOnSameBoard();
}

TEST_F(Keys, TheMouseHidesTheCursorAndTheNextKeyShowsItUnderThePointer) {
  useBoard(kWalledBoard);
  stroke({SDLK_UP});
  ASSERT_EQ(field().cursor, (CellPos{10, 5}));
  move(SDL_Point{5, 5});  // over the header: the cursor stays
  EXPECT_EQ(field().cursor, (CellPos{10, 5}));
  move(centre(3, 8));
  EXPECT_EQ(field().cursor, CellPos{});
  stroke({SDLK_UP});
  EXPECT_EQ(field().cursor, (CellPos{3, 8}));
  stroke({SDLK_UP});
  EXPECT_EQ(field().cursor, (CellPos{3, 7}));
}

TEST_F(Keys, TheSettingsKeyOpensTheWindowOrTurnsTheLossReview) {
  useBoard(kWalledBoard);
  field().clock_running = true;
  strokes({{SDLK_LEFT}, {SDLK_HOME}, {SDLK_PAGEUP}, {SDLK_SPACE}});
  ASSERT_TRUE(field().game_over);
  stroke({SDLK_o});
  EXPECT_FALSE(field().game_over) << "the board before the losing move";
  EXPECT_TRUE(field().backup_game_over);
  EXPECT_EQ(app.settings_dialog, nullptr);
  stroke({SDLK_o});
  EXPECT_TRUE(field().game_over);
  stroke({SDLK_n});
  stroke({SDLK_o});
  EXPECT_NE(app.settings_dialog, nullptr);
}

// The hexagonal board in the running game: the ring keys, Space and F on the cells they reach.
TEST(KeysHex, RingKeysOpenAndFlagTheNeighbours) {
  AppMouse mouse;
  GameApp app{GameSettings{}};
  mouse.mouse_target = &app;
  const SDL_Point size = logicalSize(true, 12, 10);
  ASSERT_TRUE(app.init(true, true, size.x, size.y, true));
  GameField& field = *app.game_field;
  ASSERT_FALSE(field.isSquareBoard());
  field.auto_flags = false;
  field.easy_start = false;
  auto send = [&](SDL_Keycode sym) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(app.window);
      e.key.keysym.sym = sym;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
      app.dispatchEvent(e);
      SDL_Event queued;
      while (SDL_PollEvent(&queued)) app.dispatchEvent(queued);
    }
  };
  // Mines on the six cells around the middle one and nowhere else.
  send(SDLK_w);
  const CellPos middle = field.cursor;
  ASSERT_NE(middle, CellPos{});
  const auto& hex = static_cast<const HexGameField&>(field);
  const Neighbours ring = hex.grid().neighbours(middle.x, middle.y);
  std::fill(field.cells.begin(), field.cells.end(), Cell{});
  for (const CellPos& p : ring) {
    field.cell(p.x, p.y).has_mine = true;
    for (const CellPos& q : hex.grid().neighbours(p.x, p.y)) {
      if (hex.isInside(q.x, q.y)) ++field.cell(q.x, q.y).adjacent_mines;
    }
  }
  field.mines_left = 6;
  field.safe_cells_left = hex.cellsOnBoard() - 6;
  field.clock_running = true;  // the first click's rules are behind this game
  // Each ring key flags its neighbour, and the opposite one brings the cursor back to the middle.
  const SDL_Keycode ring_keys[] = {SDLK_w, SDLK_f, SDLK_x, SDLK_e, SDLK_f, SDLK_z, SDLK_d, SDLK_f, SDLK_a,
                                   SDLK_x, SDLK_f, SDLK_w, SDLK_z, SDLK_f, SDLK_e, SDLK_a, SDLK_f, SDLK_d};
  for (const SDL_Keycode k : ring_keys) send(k);
  EXPECT_EQ(field.cursor, middle);
  for (const CellPos& p : ring) EXPECT_EQ(field.cell(p.x, p.y).state, Flagged) << p;
  EXPECT_EQ(field.mines_left, 0);
  // The middle shows its six; a cell three rows up, touching no mine, opens the rest of the board and wins.
  send(SDLK_SPACE);
  EXPECT_EQ(field.cell(middle.x, middle.y).state, Open);
  EXPECT_EQ(field.cell(middle.x, middle.y).adjacent_mines, 6);
  EXPECT_FALSE(field.won);
  for (const SDL_Keycode k : {SDLK_k, SDLK_k, SDLK_k, SDLK_RETURN}) send(k);
  EXPECT_TRUE(field.won);
  EXPECT_EQ(app.face_button->face_state, Won);
  app.cleanup();
}

// The cursor on covered and open cells of both boards at both scales: a black and a yellow ring
// and nothing else, no colour of the hint's outline, and both readable on one cell.
TEST(KeysLook, TheCursorIsABlackAndYellowRingApartFromTheHint) {
  constexpr Uint32 kBlack = 0xFF000000;
  constexpr Uint32 kYellow = 0xFFFFDC00;
  constexpr Uint32 kGreen = Uint32{kSafeOutlineColour.a} << 24 | Uint32{kSafeOutlineColour.r} << 16 |
                            Uint32{kSafeOutlineColour.g} << 8 | kSafeOutlineColour.b;
  for (const bool hex : {false, true}) {
    for (const bool scale : {false, true}) {
      SCOPED_TRACE(std::string(hex ? "hexagonal" : "square") + (scale ? " doubled" : " single"));
      AppMouse mouse;
      GameApp app{GameSettings{}};
      const SDL_Point size = logicalSize(hex, 12, 10);
      ASSERT_TRUE(app.init(hex, scale, size.x, size.y, true));
      ASSERT_EQ(app.shows_double, scale);
      GameField& field = *app.game_field;
      const int factor = scale ? 2 : 1;
      auto picture = [&](CellPos p) {
        app.redraw();
        const SDL_Rect reach = field.cellReach(p.x, p.y);
        const SDL_Rect r{reach.x * factor, reach.y * factor, reach.w * factor, reach.h * factor};
        std::vector<Uint32> px(static_cast<std::size_t>(r.w * r.h));
        EXPECT_EQ(SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4), 0);
        return px;
      };
      // What `with` shows that `without` does not, by colour.
      auto added = [](const std::vector<Uint32>& without, const std::vector<Uint32>& with) {
        std::map<Uint32, int> colours;
        for (std::size_t i = 0; i < with.size(); ++i) {
          if (with[i] != without[i]) ++colours[with[i]];
        }
        return colours;
      };
      auto expectRing = [&](const std::map<Uint32, int>& colours) {
        int others = 0;
        for (const auto& [colour, count] : colours)
          others += colour == kBlack || colour == kYellow ? 0 : count;
        EXPECT_EQ(others, 0);
        EXPECT_GE(colours.count(kBlack) ? colours.at(kBlack) : 0, 40 * factor);
        EXPECT_GE(colours.count(kYellow) ? colours.at(kYellow) : 0, 40 * factor);
      };
      SDL_Event up{};
      up.type = SDL_KEYDOWN;
      up.key.windowID = SDL_GetWindowID(app.window);
      up.key.keysym.sym = SDLK_UP;
      up.key.keysym.scancode = SDL_GetScancodeFromKey(SDLK_UP);
      const CellPos at = cursorStart(field, nullptr);
      for (const CellState state : {Closed, Open}) {
        SCOPED_TRACE(state == Open ? "open" : "covered");
        field.cell(at.x, at.y).state = state;
        field.cursor = CellPos{};
        const std::vector<Uint32> plain = picture(at);
        app.dispatchEvent(up);  // shows the cursor; the kept picture must repaint the cell
        ASSERT_EQ(field.cursor, at);
        expectRing(added(plain, picture(at)));
      }
      // The hint's ring on the same cell moves inwards: both read, in their own colours.
      field.cell(at.x, at.y).state = Closed;
      field.hint_cell = at;
      field.cursor = CellPos{};
      const std::vector<Uint32> hinted = picture(at);
      const std::map<Uint32, int> hint_only = added(std::vector<Uint32>(hinted.size(), 0), hinted);
      EXPECT_EQ(hint_only.count(kYellow), 0u);
      field.cursor = at;
      const std::vector<Uint32> both = picture(at);
      EXPECT_GE(std::count(both.begin(), both.end(), kGreen), 30 * factor);
      EXPECT_GE(std::count(both.begin(), both.end(), kYellow), 40 * factor);
      EXPECT_GE(std::count(both.begin(), both.end(), kBlack), 40 * factor);
      app.cleanup();
    }
  }
}

}  // namespace
}  // namespace orlvane::test
