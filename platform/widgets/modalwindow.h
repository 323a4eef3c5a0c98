#pragma once
// A modal window holds its whole program until it closes, so it must not be
// lost: these flags give it no minimize button, and KeepModalWindowInView
// brings it back (in the state it had, raised, with the keyboard) when it is
// minimized anyway, as some window managers allow whatever the flags say.
#include <QObject>
#include <QWidget>

inline constexpr Qt::WindowFlags ModalDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Watches `window` for as long as it lives.
void KeepModalWindowInView(QWidget& window);
