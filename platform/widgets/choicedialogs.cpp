#include "choicedialogs.h"

#include "dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString FontText(const QFont& font, const QColor& colour)
{
    QStringList styles;
    if (font.bold())
        styles << QStringLiteral("bold");
    if (font.italic())
        styles << QStringLiteral("italic");
    if (font.underline())
        styles << QStringLiteral("underline");
    return QStringLiteral("%1 %2 %3 %4").arg(font.family()).arg(font.pointSize()).arg(colour.name(), styles.join(u','));
}

// QFontDialog chooses no colour; this one adds a colour button under it.
bool RunFontDialog(QFont& font, QColor& colour)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* chooser = new QFontDialog(font, &dialog);
    chooser->setWindowFlags(Qt::Widget);
    chooser->setOption(QFontDialog::NoButtons);
    auto* colourButton = new QPushButton(QStringLiteral("Colour..."), &dialog);
    QColor chosenColour = colour;
    const auto paintButton = [colourButton, &chosenColour] {
        colourButton->setStyleSheet(QStringLiteral("color: %1").arg(chosenColour.name()));
    };
    paintButton();
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor picked = QColorDialog::getColor(chosenColour, &dialog);
        if (picked.isValid()) {
            chosenColour = picked;
            paintButton();
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(chooser);
    auto* row = new QHBoxLayout;
    row->addWidget(colourButton);
    row->addStretch(1);
    row->addWidget(buttons);
    column->addLayout(row);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = chooser->currentFont();
    colour = chosenColour;
    return true;
}
} // namespace

bool TColorDialog::Execute()
{
    ShownDialog shown;
    shown.kind = ShownDialog::Colour;
    shown.preset = Color.name();
    QColor chosen;
    bool taken = false;
    if (DialogSeam::IsEnabled()) {
        taken = DialogSeam::TakeColour(chosen);
    } else {
        chosen = QColorDialog::getColor(Color, QApplication::activeWindow());
        taken = chosen.isValid();
    }
    if (taken)
        shown.answer = chosen.name();
    DialogSeam::RecordDialog(shown);
    if (!taken)
        return false;
    Color = chosen;
    return true;
}

bool TFontDialog::Execute()
{
    ShownDialog shown;
    shown.kind = ShownDialog::Font;
    shown.preset = FontText(Font, FontColor);
    ChosenFont chosen { Font, FontColor };
    bool taken = false;
    if (DialogSeam::IsEnabled())
        taken = DialogSeam::TakeFont(chosen);
    else
        taken = RunFontDialog(chosen.font, chosen.colour);
    if (taken)
        shown.answer = FontText(chosen.font, chosen.colour);
    DialogSeam::RecordDialog(shown);
    if (!taken)
        return false;
    Font = chosen.font;
    FontColor = chosen.colour;
    return true;
}
