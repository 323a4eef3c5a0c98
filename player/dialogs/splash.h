#pragma once
// The splash window the player shows once at start: the show folder's own
// page "morvell_splash.htm" in the light page view (no scripts run, nothing
// is fetched from the network), and 50 ms after the page starts loading a
// "Morvell!" button that closes it. The page and its pictures are taken
// only from the folder the page lies in.
#include "browserparts.h"

#include <QDialog>

class QFrame;
class QPushButton;
class TTimer;

class TFormSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    // The address of the splash page in a program folder, for EdUrl: the
    // "file://" form of the folder's "morvell_splash.htm" (any "#" or "?" in
    // the folder name is encoded, so it stays part of the path).
    static QString SplashAddress(const QString& programFolder);

    void FormActivate();
    void Timer1Timer();
    void ButCloseClick();

    // The control, hidden address box, status line, gauge and actions.
    TBrowserParts* Parts = nullptr;
    QLineEdit* EdUrl = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* ButClose = nullptr;
    TTimer* Timer1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_loaded = false;
};
