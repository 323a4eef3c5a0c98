#pragma once
// The client area of a picture tool window: its picture above, and under
// it Panel1 with two status bars (the picture's name and size, the picture
// object's status) and the progress gauge.
class QVBoxLayout;
class QWidget;
class QMainWindow;
class TCGauge;
class TStatusBar;

// The window's central widget: a column without margins or spacing.
QVBoxLayout* MakeClientColumn(QMainWindow* window);
// Panel1 with the two status bars and the gauge, stretched by the given
// shares (the gauge's is 1).
QWidget* MakeStatusPanel(
    QWidget* parent, int nameShare, int statusShare, TStatusBar*& SB1, TStatusBar*& SB2, TCGauge*& CG1);
