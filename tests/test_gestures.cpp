// The mouse gestures on the drawn board: the chord block under the pointer, the pressed cell that
// follows a drag, the right button joining a held left one, and a lost board that takes none.
#include "field/square_field.h"
#include "support/board_fixture.h"
#include "support/sdl_env.h"

#include <gtest/gtest.h>

namespace orlvane::test {
namespace {

constexpr int kNoDensity = -1000;

class Gestures : public ::testing::Test {
 protected:
  // SDL's event subsystem must be up before SDL_RegisterEvents hands out the user event type that
  // the boards post and drainAppEvents reads back.
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    event_type = SDL_RegisterEvents(1);
    ASSERT_NE(event_type, static_cast<Uint32>(-1));
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  // Empties the queue before each test so events() sees only what that test posted.
  void SetUp() override { drainAppEvents(event_type); }

  // A game in progress on the drawn board.
  static std::unique_ptr<SquareGameField> running(const BoardText& text) {
    auto field = makeBoard(text, event_type);
    // Marks the game as under way without any cell having been opened.
    field->clock_running = true;
    field->empty_rows_option = 2;
    return field;
  }
  static std::vector<int> events() { return drainAppEvents(event_type); }

  // Sunken cells as '#', the rest as '.'.
  static BoardText pressedText(const GenericField& field) {
    // Cells are numbered from 1, so cell (x, y) lands at text[y - 1][x - 1]; (3, 2), for one,
    // lands at text[1][2].
    BoardText text(static_cast<std::size_t>(field.rows),
                   std::string(static_cast<std::size_t>(field.columns), '.'));
    for (int x = 1; x <= field.columns; ++x) {
      for (int y = 1; y <= field.rows; ++y) {
        if (field.cell(x, y).pressed)
          text[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = '#';
      }
    }
    return text;
  }

  // Shared by every test of the suite; it stays 0 until SetUpTestSuite registers the type.
  static inline Uint32 event_type = 0;
};

TEST_F(Gestures, ChordHighlightFollowsThePointer) {
  auto field = running({".....", ".....", ".....", "....."});
  field->setChordHighlight(2, 2);
  field->cell(3, 2).state = QuestionMarked;  // pressed like any cell; the drawing decides how it looks
  const SDL_Point centre = cellCentre(*field, 3, 2);
  // onChordMove takes panel-relative coordinates, so kBoardPanelCorner is taken off; the block
  // moves from around (2, 2) to columns 2 to 4, rows 1 to 3.
  field->onChordMove(centre.x - kBoardPanelCorner.x, centre.y - kBoardPanelCorner.y);
  EXPECT_EQ(pressedText(*field), (BoardText{".###.", ".###.", ".###.", "....."}));
  EXPECT_EQ(field->highlight_x, 3);
  field->setChordHighlight(5, 4);  // corner: four cells
  // (5, 4) has neighbours only to its left and above, so columns 4 and 5 of rows 3 and 4 sink.
  EXPECT_EQ(pressedText(*field), (BoardText{".....", ".....", "...##", "...##"}));
  field->setChordHighlight(6, 4);  // off the board: nothing sunken, but remembered
  EXPECT_EQ(pressedText(*field), (BoardText{".....", ".....", ".....", "....."}));
  EXPECT_EQ(field->highlight_x, 6);
}

TEST_F(Gestures, LeftDragMovesThePressedCell) {
  auto field = running({"....", "....", "...."});
  // A left press already held on (1, 1), with the face showing Pressing.
  field->left_press_pending = true;
  field->pressed_x = 1;
  field->pressed_y = 1;
  field->face_state = Pressing;
  const SDL_Point second = cellCentre(*field, 2, 1);
  // Entering (2, 1) moves the pressed cell, so the call returns true to ask for a redraw.
  EXPECT_TRUE(field->onLeftDrag(second.x, second.y));
  EXPECT_EQ((CellPos{field->pressed_x, field->pressed_y}), (CellPos{2, 1}));
  EXPECT_FALSE(field->onLeftDrag(second.x + 3, second.y)) << "same cell, nothing to redraw";
  EXPECT_EQ(events(), std::vector<int>{});
  field->face_state = Normal;
  // The pointer stays in the same cell, so no redraw is asked for, yet the face goes back to
  // Pressing and StateChanged is posted.
  EXPECT_FALSE(field->onLeftDrag(second.x, second.y));
  EXPECT_EQ(field->face_state, Pressing);
  EXPECT_EQ(events(), std::vector<int>{StateChanged});
  field->left_press_pending = false;
  EXPECT_FALSE(field->onLeftDrag(second.x, second.y)) << "no button on the board";
  EXPECT_EQ(boardText(*field), (BoardText{"....", "....", "...."}));
}

TEST_F(Gestures, RightPressWithLeftHeldBecomesAChordOnlyWithBatch) {
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(testing::Message() << "batch " << batch);
    auto field = running({"....", "....", "...."});
    field->batch = batch;
    field->left_press_pending = true;
    const SDL_Point p = cellCentre(*field, 2, 2);
    field->onRightPress(true, p.x, p.y);
    if (batch) {
      EXPECT_TRUE(field->chord_press_pending);
      EXPECT_FALSE(field->left_press_pending);
      EXPECT_EQ((CellPos{field->highlight_x, field->highlight_y}), (CellPos{2, 2}));
      // The block around (2, 2) is columns 1 to 3 of all three rows.
      EXPECT_EQ(pressedText(*field), (BoardText{"###.", "###.", "###."}));
      EXPECT_EQ(field->face_state, Pressing);
      EXPECT_EQ(events(), std::vector<int>{StateChanged});
      EXPECT_EQ(boardText(*field), (BoardText{"....", "....", "...."})) << "no mark";
      // Dragging during the chord moves the block and asks for a redraw.
      const SDL_Point q = cellCentre(*field, 3, 2);
      // From (2, 2) to (3, 2) the block shifts to columns 2 to 4.
      EXPECT_TRUE(field->onLeftDrag(q.x, q.y));
      EXPECT_EQ(pressedText(*field), (BoardText{".###", ".###", ".###"}));
    } else {
      EXPECT_FALSE(field->chord_press_pending);
      // Without batch the press marks (2, 2) instead, shown as x, and posts MinesLeftChanged.
      EXPECT_EQ(boardText(*field), (BoardText{"....", ".x..", "...."}));
      EXPECT_EQ(events(), std::vector<int>{MinesLeftChanged});
    }
  }
}

TEST_F(Gestures, BoardRefusesInputAfterALossUntilANewGame) {
  auto field = running({"*1..", "11..", "...."});
  field->batch = true;
  // (1, 1) holds the mine, so opening it loses the game.
  field->openCell(1, 1);
  ASSERT_TRUE(field->game_over);
  // Drops the loss's own events so the check below sees only what the refused gestures post.
  events();
  EXPECT_FALSE(field->acceptsInput());
  const SDL_Point p = cellCentre(*field, 4, 3);
  field->onRightPress(false, p.x, p.y);
  field->onRightPress(true, p.x, p.y);
  field->left_press_pending = true;
  EXPECT_FALSE(field->onLeftDrag(p.x, p.y));
  EXPECT_EQ(boardText(*field), (BoardText{"B1..", "11..", "...."}));
  EXPECT_FALSE(field->chord_press_pending);
  EXPECT_EQ(events(), std::vector<int>{});

  // A new game brings input back, and the right press at (4, 3) that was refused before now flags
  // the cell.
  field->startNewGame(0, kNoDensity, false, false, false, 2, 0, true);
  EXPECT_TRUE(field->acceptsInput());
  field->onRightPress(false, p.x, p.y);
  EXPECT_EQ(field->cell(4, 3).state, Flagged);
}

}  // namespace
}  // namespace orlvane::test
