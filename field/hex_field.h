// The board of hexagonal cells: flat-topped hexagons in offset columns, six neighbours each.
#pragma once

#include "field/generic_field.h"

#include <SDL.h>

#include <memory>

namespace orlvane {

class HexGameField : public GenericField {
 public:
  HexGameField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer, bool blue);
  ~HexGameField() override;

  bool isSquareBoard() const override { return false; }
  void reloadImages(SDL_Renderer* renderer, bool scale2x) override;
  void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) override;
  // Raised columns hold rows 1 .. R, lowered ones 1 .. R - 1; with the odd columns raised the two
  // outer columns lose their end cells.
  bool isInside(int x, int y) const override;
  // The left four pixels of a column are split along the slanted edges.
  void pixelToCell(int px, int py, int& x, int& y) const override;
  bool tryAutoFlag(SDL_Renderer* renderer, int x, int y) override;
  // Uniform only: two draws a position until it is free and on the board.
  void placeMines() override;
  void relocateMine(int x, int y) override;
  void clearStartArea(int x, int y) override;
  // Row by row.
  void flagAllMines(SDL_Renderer* renderer) override;
  void floodOpen(SDL_Renderer* renderer, int x, int y) override;
  void setChordHighlight(SDL_Renderer* renderer, int x, int y) override;
  void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) override;
  // safe_mark changes nothing: no line is ever completed here.
  void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) override;
  // C column pairs and R rows in the window the game builds; which columns are raised.
  void computeLayout() override;
  void releaseChord(SDL_Renderer* renderer) override;
  // Completed rows and columns mean nothing on offset columns.
  void autoOpenCompletedLines(SDL_Renderer*) override {}
  void openCompletedLines(int, int, SDL_Renderer*) override {}

  bool initHexImages(SDL_Renderer* renderer, bool blue);
  // The outline of the board's bottom and right borders, over an uncovered cell.
  void drawEdges(SDL_Renderer* renderer, int x, int y);

  // On this board `columns` holds the number of column pairs, C; the board has 2C - 1 columns
  // (columnsOnBoard).
  int columnPairs() const { return columns; }
  // The cells on the board, N; the arrays hold `cell_count` = 2CR records, more than N.
  int cellsOnBoard() const;
  // Raised columns sit half a cell higher than their lowered neighbours.
  // (x, y − 1), (x, y + 1), (x − 1, s), (x + 1, s) ...: the order the openings, flags and
  // placement visit.
  Neighbours neighbours(int x, int y) const;
  // The same six cells as the chord visits them: above, below, then the left and the right pair,
  // upper one first.
  Neighbours chordNeighbours(int x, int y) const;
  // Where the covered cell image of (x, y) goes; the uncovered one is a pixel wider each way.
  SDL_Rect closedRect(int x, int y) const;
  SDL_Rect openRect(int x, int y) const;

  int origin_x = 0;
  int origin_y = 0;
  // Which columns sit higher (column x when x % 2 equals it): the board's grid holds it.
  const bool& raised_parity = grid_.raised_parity;
  std::unique_ptr<Image> opened_image;
  std::unique_ptr<Image> blast_image;
  std::unique_ptr<Image> closed_image;
  std::unique_ptr<Image> bottom_edge_image;
  std::unique_ptr<Image> right_bottom_edge_image;
  std::unique_ptr<Image> right_top_edge_image;

 private:
  // One random position of the column and row ranges (two draws), on the board or not.
  CellPos drawPosition() const;
};

}  // namespace orlvane
