/*
 * Holds two pure decision functions: one turns the first command-line argument into a mode by a
 * substring test, and the other turns a single input event and the pointer's starting position
 * into a response.
 */
#include "saverrules.h"

#include <Qt>
#include <cstdlib>

SaverMode SaverModeFromArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return SaverMode::Run;
    const QString& first = arguments.first();
    // "/s" is tested before "/c", so an argument that contains both runs the saver.
    if (first.contains(QLatin1String("/s")))
        return SaverMode::Run;
    if (first.contains(QLatin1String("/c")))
        return SaverMode::Options;
    return SaverMode::Quit;
}

SaverResponse RespondToInput(const SaverInput& input, const QPoint& startPoint)
{
    switch (input.Kind) {
    case SaverInputKind::KeyDown:
        return input.Key == Qt::Key_P ? SaverResponse::TogglePause : SaverResponse::Close;
    case SaverInputKind::ButtonDown:
    case SaverInputKind::Deactivated:
        return SaverResponse::Close;
    case SaverInputKind::MouseMove: {
        const QPoint moved = input.Pointer - startPoint;
        // Example: starting at (100,100), a pointer at (105,100) has moved exactly 5 and gives
        // None, while (106,100) gives Close.
        const bool far = std::abs(moved.x()) > SaverMouseSlack || std::abs(moved.y()) > SaverMouseSlack;
        return far ? SaverResponse::Close : SaverResponse::None;
    }
    }
    // Reached only for a Kind value outside the four enumerators.
    return SaverResponse::None;
}
