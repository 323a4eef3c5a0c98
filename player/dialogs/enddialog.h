#pragma once
// The end dialog "The end", shown when the player is asked to close: Close
// lets the player close, Run again (or closing the dialog any other way)
// keeps the show going.
#include <QDialog>

class QLabel;
class QPushButton;
class TLinkLabel;

class TEndDialog : public QDialog {
    Q_OBJECT
public:
    explicit TEndDialog(QWidget* parent = nullptr);

    // True only when the viewer chose Close.
    bool CloseFlag = false;

    void BitBtn1Click();
    void BitBtn2Click();
    // "Go to Morvell": the product's web site in the user's own browser.
    void Label5Click();

    QLabel* Image1 = nullptr;
    TLinkLabel* Label5 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
