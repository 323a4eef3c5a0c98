#pragma once
// Tests and other forms find a form's components by name: Named makes a
// widget, action or timer and names it in one step.
#include <QLatin1String>
#include <utility>

template <class Object, class... Args> Object* Named(const char* name, Args&&... args)
{
    auto* made = new Object(std::forward<Args>(args)...);
    made->setObjectName(QLatin1String(name));
    return made;
}
