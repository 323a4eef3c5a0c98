#pragma once
// "HTML information": the HTML name of a web album and the look of its pages
// (heading text, font and colour, page colour, table width, thumbnail font,
// the colour around the pictures). The look is kept between runs in the
// web-page options key; the name and the width are not.
#include <QColor>
#include <QDialog>
#include <QFont>

class QAction;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TCSpinEdit;
struct TPageFont;

class THtmlOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit THtmlOptionsDialog(QWidget* parent = nullptr);

    static QString OptionsKey();

    // True unless the dialog was left through Save and exit.
    bool Cancelled = true;

    QAction* ActOk;
    QAction* ActCancel;
    QAction* ActHelp;
    QTabWidget* PageControl1;
    QLineEdit* EdHTML;
    QLineEdit* EdHeader;
    QToolButton* SpeedHeaderFont;
    QToolButton* SpeedHeadingColor;
    QLineEdit* EdTitle;
    QLineEdit* EdPageColor;
    QToolButton* SpeedPageColour;
    TCSpinEdit* EdWidth;
    QLineEdit* EdThumb;
    QToolButton* SpeedThumbFont;
    QLineEdit* EdFrameColor;
    QToolButton* SpeedFrameColour;

    // The colour of a box, and the colour of its text (a font's colour).
    static QColor BoxColour(const QLineEdit* box);
    static void SetBoxColour(QLineEdit* box, const QColor& colour);
    static QColor TextColour(const QLineEdit* box);
    static void SetTextColour(QLineEdit* box, const QColor& colour);
    // A box's font and text colour as the pages use them.
    static TPageFont PageFontOf(const QLineEdit* box);

    void ReadHtmlOptions();
    void WriteHtmlOptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Accept();
    void ChooseFont(QLineEdit* box, QLineEdit* alsoBox);
    void ChooseColour(QLineEdit* box, QLineEdit* alsoBox);
};

// A colour as the registry keeps it (0x00BBGGRR) and back.
quint32 WindowsColour(const QColor& colour);
QColor FromWindowsColour(quint32 value);
