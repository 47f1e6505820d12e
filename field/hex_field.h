// The board of hexagonal cells: flat-topped hexagons in offset columns, six neighbours each.
#pragma once

#include "field/game_field.h"

#include <SDL.h>

#include <memory>

namespace orlvane {

class HexGameField : public GameField {
 public:
  HexGameField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer, bool blue);
  ~HexGameField() override;

  void reloadImages(SDL_Renderer* renderer, bool scale2x) override;
  void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) override;
  // The left four pixels of a column are split along the slanted edges.
  void pixelToCell(int px, int py, int& x, int& y) const override;
  void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) override;
  // safe_mark changes nothing: no line is ever completed here.
  void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) override;
  // C column pairs and R rows in the window the game builds; which columns are raised.
  void computeLayout() override;

  bool initHexImages(SDL_Renderer* renderer, bool blue);
  // The outline of the board's bottom and right borders, over an uncovered cell.
  void drawEdges(SDL_Renderer* renderer, int x, int y);

  // On this board `columns` holds the number of column pairs, C; the board has 2C - 1 columns
  // (columnsOnBoard).
  int columnPairs() const { return columns; }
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
};

}  // namespace orlvane
