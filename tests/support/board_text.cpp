// Small square boards drawn as text, laid on the game's field and written back as text.
#include "support/board_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orlvane::test {

namespace {

// Counts the up to eight square neighbours straight from has_mine, apart from the field's stored
// numbers, so a corner cell looks at three.
int trueCount(const GenericField& field, int x, int y) {
  int mines = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if ((dx != 0 || dy != 0) && field.isInside(x + dx, y + dy) && field.cell(x + dx, y + dy).has_mine) {
        ++mines;
      }
    }
  }
  return mines;
}

}  // namespace

void layBoard(GenericField& field, const BoardText& text) {
  const int h = static_cast<int>(text.size());
  const int w = h == 0 ? 0 : static_cast<int>(text[0].size());
  EXPECT_EQ(field.columns, w);
  EXPECT_EQ(field.rows, h);
  int mines = 0;
  int flags = 0;
  int safe_covered = 0;
  for (int y = 1; y <= h; ++y) {
    EXPECT_EQ(static_cast<int>(text[static_cast<std::size_t>(y - 1)].size()), w) << "ragged row " << y;
    for (int x = 1; x <= w; ++x) {
      const char ch = text[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      Cell& c = field.cell(x, y);
      // 'F', '!' and 'B' are mines under a flag, under a question mark and opened; 'x' and '?' are
      // the same marks on safe cells.
      const bool mine = ch == '*' || ch == 'F' || ch == '!' || ch == 'B';
      if (mine) {
        field.setMine(x, y, true);
        ++mines;
      }
      switch (ch) {
        case '.':
        case '*':
          c.state = Closed;
          break;
        case 'F':
        case 'x':
          c.state = Flagged;
          ++flags;
          break;
        case '?':
        case '!':
          c.state = QuestionMarked;
          break;
        case 'B':
        case 'o':
          c.state = Open;
          break;
        // A digit is an open safe cell; any other character fails the test but leaves the cell's
        // state as it was and goes on.
        default:
          if (ch >= '0' && ch <= '8') {
            c.state = Open;
          } else {
            ADD_FAILURE() << "unknown board character '" << ch << "'";
          }
      }
      // Flagged and question-marked safe cells count as covered too: a row ".x?3" adds three.
      if (!mine && c.state != Open) {
        ++safe_covered;
      }
    }
  }
  // Digits are checked once every mine is down, so a typo in a test board shows at once.
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) {
      const char ch = text[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      if (ch >= '0' && ch <= '8') {
        EXPECT_EQ(field.cell(x, y).adjacent_mines, ch - '0') << "digit at " << CellPos{x, y};
      }
    }
  }
  // Every flag counts against the mines, right or wrong: '*', 'F' and 'x' give 2 - 2 = 0.
  field.mines_left = mines - flags;
  field.safe_cells_left = safe_covered;
  field.takeSnapshot();
}

std::unique_ptr<GenericField> makeGame(const BoardText& text) {
  const int h = static_cast<int>(text.size());
  const int w = h == 0 ? 0 : static_cast<int>(text[0].size());
  auto field = std::make_unique<GenericField>(BoardGrid::square(w, h));
  layBoard(*field, text);
  return field;
}

BoardText boardText(const GenericField& field) {
  BoardText text;
  for (int y = 1; y <= field.rows; ++y) {
    std::string row;
    for (int x = 1; x <= field.columns; ++x) {
      const Cell& c = field.cell(x, y);
      char ch = '.';
      switch (c.state) {
        case Open:
          // The inverse of layBoard's characters, so a text with correct digits comes back
          // unchanged, except that 'o' comes back as its digit.
          ch = c.has_mine ? 'B' : static_cast<char>('0' + c.adjacent_mines);
          break;
        case Flagged:
          ch = c.has_mine ? 'F' : 'x';
          break;
        case QuestionMarked:
          ch = c.has_mine ? '!' : '?';
          break;
        default:
          // Closed and any other state print as covered.
          ch = c.has_mine ? '*' : '.';
      }
      row.push_back(ch);
    }
    text.push_back(row);
  }
  return text;
}

std::string checkConsistency(const GenericField& field) {
  std::ostringstream problems;
  int mines = 0;
  int flags = 0;
  int safe_covered = 0;
  for (int x = 1; x <= field.columns; ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      const Cell& c = field.cell(x, y);
      mines += c.has_mine ? 1 : 0;
      flags += c.state == Flagged ? 1 : 0;
      safe_covered += (!c.has_mine && c.state != Open) ? 1 : 0;
      // The cell's stored number is compared with a fresh count, so a stale adjacent_mines after a
      // mine is moved shows here.
      if (c.adjacent_mines != trueCount(field, x, y)) {
        problems << "number at " << CellPos{x, y} << " is " << c.adjacent_mines << ", mines around "
                 << trueCount(field, x, y) << "\n";
      }
    }
  }
  if (field.safe_cells_left != safe_covered) {
    problems << "safe_cells_left " << field.safe_cells_left << ", covered safe cells " << safe_covered
             << "\n";
  }
  // A won field must show 0 mines left whatever was flagged; otherwise the count must be mines
  // minus flags, as layBoard sets it.
  const int expected_left = field.won ? 0 : mines - flags;
  if (field.mines_left != expected_left) {
    problems << "mines_left " << field.mines_left << ", expected " << expected_left << "\n";
  }
  // An empty string means every check passed; each problem found is one line.
  return problems.str();
}

std::ostream& operator<<(std::ostream& os, const PrintedBoard& board) {
  for (const std::string& row : board.text) {
    // Each row goes on its own line, indented by two, so the board starts below the message it is
    // printed after.
    os << "\n  " << row;
  }
  return os;
}

}  // namespace orlvane::test
