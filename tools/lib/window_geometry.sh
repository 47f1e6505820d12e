# The main window's geometry in logical pixels, as the game lays it out, for every script that reads
# or clicks the board (shell scripts source this file; the Python scripts and the floor program read
# its NAME=value lines). Cell (1, 1) of either board starts at (BOARD_X, BOARD_Y); a cell is CELL
# pixels on a side (the hexagonal board's columns are CELL wide too).
BOARD_X=27
BOARD_Y=70
CELL=16
