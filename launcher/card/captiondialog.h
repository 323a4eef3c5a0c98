#pragma once
// The card's caption dialog: the text and its font. Cancel empties the text.
#include <QDialog>

class QLineEdit;
class QToolButton;
class TFontDialog;

class TCaptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCaptionDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QToolButton* SpeedFont;
    TFontDialog* FontDialog1;
    QToolButton* ToolButton1; // OK
    QToolButton* ToolButton2; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SpeedFontClick();
    void ButOkClick();
    void ButCancelClick();
};
