#pragma once
// The colour and font dialogs of the forms. They hold the colour or font the
// program code presets, run over QColorDialog and QFontDialog, and take their
// answers from the test seam while it is on.
#include <QColor>
#include <QFont>
#include <QObject>

class TColorDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QColor Color = Qt::black; // the preset, and the chosen colour after Execute

    // True when a colour was chosen.
    bool Execute();
};

class TFontDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The preset, and the chosen font after Execute: face, size, styles and
    // the text colour, which belongs to the font as the forms know it.
    QFont Font;
    QColor FontColor = Qt::black;

    // True when a font was chosen.
    bool Execute();
};
