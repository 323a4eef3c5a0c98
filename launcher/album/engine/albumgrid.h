#pragma once
// The arithmetic of the album's grid: which picture each cell of a page
// shows, where the previous page starts, and where cells and their pictures
// stand. Every size is at least one pixel, whatever the window's size.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

struct TAlbumPage {
    QList<int> Pictures; // picture index for each cell
    int NextStart = 0; // where the page after this one starts
};

// A page of cellsPerPage cells from pageStart on; the list starts again at 0
// when it runs out, so every cell is filled even when the folder holds
// fewer pictures than a page. Empty when there are no pictures.
TAlbumPage FillAlbumPage(int pageStart, int cellsPerPage, int pictureCount);

// Where "Previous set" starts: two pages back from pageStart (which points
// after the page on screen), counted round the end of the list. Nothing when
// there are no pictures.
std::optional<int> PreviousPageStart(int pageStart, int cellsPerPage, int pictureCount);

// The picture "Start file" is set to when the album closes: the one
// pageStart points at (0 when at or past the end); nothing for no pictures.
std::optional<int> StartFileIndex(int pageStart, int pictureCount);

struct TAlbumGridLayout {
    QSize Cell; // size of every cell
    QList<QPoint> Positions; // top-left corner of each cell
};

// Cells of rows x columns in a client area of clientSize, below a tool bar
// of toolBarHeight and above a bottom panel of panelHeight, 2 pixels apart.
TAlbumGridLayout LayoutAlbumGrid(QSize clientSize, int toolBarHeight, int panelHeight, int rows, int columns);

// The box a cell's picture is fitted into: the cell less margin pixels all
// round (15, more where the cell's labels need it).
QSize ThumbnailBox(QSize cell, int margin = 15);

// Where a picture of pictureSize, fitted whole into the cell's box
// (truncated to whole pixels), stands in the cell: centred.
QRect ThumbnailPlace(QSize cell, QSize pictureSize, int margin = 15);
