#pragma once
// The two small dialogs that ask for one number: the angle of a free
// rotation and the zoom percent of the view.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormRotate : public QDialog {
    Q_OBJECT
public:
    explicit TFormRotate(QWidget* parent = nullptr);

    void BitBtn2Click();

    QLineEdit* EdAngle = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TFormScale : public QDialog {
    Q_OBJECT
public:
    explicit TFormScale(QWidget* parent = nullptr);

    void BitBtn2Click();

    QComboBox* CBPC = nullptr;
    QPushButton* ButOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The whole number a dialog's text holds; throws std::runtime_error
// ("'x' is not a valid integer value") when it holds none.
int StrToInt(const QString& text);
