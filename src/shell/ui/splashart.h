#pragma once
// The program's picture with its name and "Benchrest Scoring System" over
// it, as the splash window and the About box show it.
class QLabel;
class QWidget;

namespace vl {

struct SplashArt {
    QLabel* picture = nullptr;
    QLabel* name = nullptr;     // "lbl(0)": the program's name
    QLabel* subtitle = nullptr; // "lbl(1)"
};

// Puts the picture (named pictureName) at parent's top left, at its own
// size, and the two captions over it; the name starts left twips in.
SplashArt addSplashArt(QWidget* parent, const char* pictureName, int left);

} // namespace vl
