/*
 * Builds the wallpaper style dialog: a toolbar with an accept and a cancel action above three
 * radios for stretch, centre and tile, with stretch checked first. Cancelled records the outcome:
 * the accept action clears it, and every refusal passes through reject, which sets it. Enter and
 * Escape are routed to the same two actions.
 */
#include "formwallpaper.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormWallpaper::TFormWallpaper(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FormWallpaper"));
    setWindowTitle(QStringLiteral("Wallpaper style"));
    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const auto addTool = [this](const char* name, const QString& hint, void (TFormWallpaper::*handler)()) {
        QAction* action = ToolBar1->addAction(hint, this, handler);
        action->setToolTip(hint);
        // The toolbar makes a tool button for each plain action; here that button gets its
        // component name.
        auto* button = static_cast<QToolButton*>(ToolBar1->widgetForAction(action));
        button->setObjectName(QLatin1String(name));
        return button;
    };
    ToolButton1 = addTool(
        "ToolButton1", QStringLiteral("Accept settings and set wallpaper"), &TFormWallpaper::ToolButton1Click);
    ToolButton2
        = addTool("ToolButton2", QStringLiteral("Cancel and do not set wallpaper"), &TFormWallpaper::ToolButton2Click);

    const auto addRadio = [](const char* name, const QString& caption) {
        auto* radio = new QRadioButton(caption);
        radio->setObjectName(QLatin1String(name));
        radio->setLayoutDirection(Qt::RightToLeft); // the text left of the button
        return radio;
    };
    RadStretch = addRadio("RadStretch", QStringLiteral("Stretch picture to fit screen"));
    RadCentre = addRadio("RadCentre", QStringLiteral("Centre picture on screen"));
    RadTile = addRadio("RadTile", QStringLiteral("Tile picture on screen"));
    RadStretch->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    for (QRadioButton* radio : { RadStretch, RadCentre, RadTile })
        layout->addWidget(radio);
}

void TFormWallpaper::ToolButton1Click()
{
    // Cleared first, because a dialog shown again after a cancel would otherwise still hold true.
    Cancelled = false;
    accept();
}

void TFormWallpaper::ToolButton2Click()
{
    reject();
}

void TFormWallpaper::reject()
{
    Cancelled = true;
    // Set before the base reject, so it is already true when the dialog's finished and rejected
    // signals go out.
    QDialog::reject();
}

void TFormWallpaper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ToolButton1Click();
        break;
    case Qt::Key_Escape:
        ToolButton2Click();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}
