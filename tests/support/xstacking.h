#pragma once
// What a driver on a private X server (tests/support/xvfbserver.h) reads of
// the screen: the top-level windows, their stacking order and the keyboard.
#include <QList>

#include <X11/Xlib.h>

// The connection of the driver, opened on first use (nullptr: no display).
inline Display* display()
{
    static Display* connection = XOpenDisplay(nullptr);
    return connection;
}

// The top-level window (a child of the root) that holds `window`.
inline Window topLevelOf(Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    while (window != 0 && XQueryTree(display(), window, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The root's children, bottom first.
inline QList<Window> stacking()
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    QList<Window> order;
    if (XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            order.append(children[i]);
        if (children)
            XFree(children);
    }
    return order;
}

// The top-level window with the keyboard; 0 for none.
inline Window focused()
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display(), &window, &revert);
    return window > 1 ? topLevelOf(window) : 0; // None and PointerRoot hold no window
}

// True when `upper` stands above `lower` among the root's children.
inline bool above(Window upper, Window lower)
{
    const QList<Window> order = stacking();
    return order.indexOf(upper) > order.indexOf(lower) && order.indexOf(lower) >= 0;
}
