#pragma once
// Small helpers the imaging library's forms share while building their widgets.
#include <QLatin1String>

// Gives a new widget its component name and returns it.
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
