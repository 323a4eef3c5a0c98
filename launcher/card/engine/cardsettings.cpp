/*
 * Reads the card's settings from two store keys, opened without being created: the designer's
 * picture folder and the print options.
 */
#include "cardsettings.h"

#include "cardlayout.h"
#include "regstore.h"
#include "text.h"

#include <algorithm>
#include <cmath>

QString ReadCardFolder()
{
    const TRegIniFile designer(QStringLiteral("\\software\\quorbin\\slide show\\create show"), false);
    return designer.ReadString(QString(), QStringLiteral("picture directory"), QString());
}

CardPrintOptions ReadCardPrintOptions()
{
    CardPrintOptions options;
    const TRegIniFile print(QStringLiteral("\\Software\\Quorbin\\morvell\\print options"), false);
    // The stored DPI is raised to the layout's minimum here too, so CardPrintOptions never holds a
    // lower value.
    options.imageDpi = std::max(print.ReadInteger(QString(), QStringLiteral("Image DPI"), 100), MinimumCardDpi);
    // NaN marks a text that does not parse and keeps it apart from a stored 0.
    const double none = std::nan("");
    const double horizontal
        = ParseDoubleOr(print.ReadString(QString(), QStringLiteral("Horizontal margin"), QStringLiteral("0.0")), none);
    if (std::isnan(horizontal))
        return options;
    options.horizontalMargin = float(horizontal);
    const double vertical
        = ParseDoubleOr(print.ReadString(QString(), QStringLiteral("Vertical margin"), QStringLiteral("0.0")), none);
    if (!std::isnan(vertical))
        options.verticalMargin = float(vertical);
    return options;
}
