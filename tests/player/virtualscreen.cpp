/*
 * Runs a private Xvfb server for tests and holds one Xlib connection to it, which the XRandR
 * queries use. Start must succeed before OutputSize or ScreenSize is called, as both use the
 * display name and connection that it sets. Start picks a free display number, waits for the
 * server to accept a client, then gives the first output an extra 1024 x 768 mode that a test can
 * switch to. The destructor closes the connection before stopping the server.
 */
#include "virtualscreen.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// The connection is closed first, while its server still runs. Terminate asks Xvfb to stop, with
// up to 5 s for it to exit.
VirtualScreen::~VirtualScreen()
{
    if (m_display)
        XCloseDisplay(m_display);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}

bool VirtualScreen::Start()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        return false;
    // Numbers with an X lock file belong to another server and are skipped. The loop ends as soon
    // as a display opens, so at most 33 numbers (87 to 119) are tried.
    for (int number = 87; number < 120 && !m_display; ++number) {
        if (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number)))
            continue;
        m_name = QString(":%1").arg(number);
        m_server.start(xvfb, { m_name, "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp" });
        if (!m_server.waitForStarted(5000))
            return false;
        // Polls up to 100 times at 50 ms, so about 5 s. It stops early if Xvfb exits, for example
        // when the number turns out to be in use.
        for (int wait = 0; wait < 100 && !m_display && m_server.state() == QProcess::Running; ++wait) {
            QTest::qWait(50);
            m_display = XOpenDisplay(m_name.toLatin1().constData());
        }
        // m_server is reused for the next number, so the failed server must be gone first.
        if (!m_display) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    // False if every number failed or the extra mode could not be made.
    return m_display && AddShowMode();
}

QSize VirtualScreen::OutputSize() const
{
    QSize size;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(m_display, DefaultRootWindow(m_display));
    // Takes the first CRTC that has a mode; a CRTC without one drives no output and is skipped.
    for (int i = 0; i < res->ncrtc && size.isEmpty(); ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(m_display, res, res->crtcs[i]);
        if (crtc->mode)
            size = QSize(int(crtc->width), int(crtc->height));
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(res);
    return size;
}

QSize VirtualScreen::ScreenSize() const
{
    // DisplayWidth and DisplayHeight read values a connection stores when it opens. A new
    // connection therefore reports the size after any change made through m_display.
    Display* fresh = XOpenDisplay(m_name.toLatin1().constData());
    const QSize size(DisplayWidth(fresh, 0), DisplayHeight(fresh, 0));
    XCloseDisplay(fresh);
    return size;
}

bool VirtualScreen::AddShowMode()
{
    Window root = DefaultRootWindow(m_display);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(m_display, root);
    if (!res || res->noutput < 1)
        return false;
    char name[] = "1024x768_60.00";
    XRRModeInfo mode = {};
    mode.width = 1024;
    mode.height = 768;
    mode.dotClock = 63500000;
    mode.hSyncStart = 1072;
    mode.hSyncEnd = 1176;
    mode.hTotal = 1328;
    mode.vSyncStart = 771;
    mode.vSyncEnd = 775;
    mode.vTotal = 798;
    mode.name = name;
    // The length leaves out the closing NUL: 14 for this name.
    mode.nameLength = sizeof(name) - 1;
    mode.modeFlags = RR_HSyncNegative | RR_VSyncPositive;
    const RRMode id = XRRCreateMode(m_display, root, &mode);
    // Only the first output gets the mode, and it is only added, not made current. The screen
    // stays 1280 x 1024 until a test switches modes.
    XRRAddOutputMode(m_display, res->outputs[0], id);
    XRRFreeScreenResources(res);
    // Makes the server handle the requests before Start reports success.
    XSync(m_display, False);
    return id != 0;
}
