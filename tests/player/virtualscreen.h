#pragma once
// An X server of its own for the display-mode tests: Xvfb at 1280 x 1024,
// which also offers 1024 x 768 (a mode added here, as Xvfb starts with one).
#include <QProcess>
#include <QSize>
#include <QString>

struct _XDisplay;

class VirtualScreen {
public:
    ~VirtualScreen();
    // False when there is no Xvfb or it would not start.
    bool Start();
    QString Name() const { return m_name; }
    // The size the primary output shows now.
    QSize OutputSize() const;
    // The size of the whole screen, as a new client sees it.
    QSize ScreenSize() const;

private:
    bool AddShowMode();

    QProcess m_server;
    QString m_name;
    _XDisplay* m_display = nullptr;
};
