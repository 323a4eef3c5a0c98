/*
 * Lists and switches the modes of one X11 output through RandR 1.3 or later, and puts back the
 * original mode. ListDisplayModes picks the primary connected output, or else the first connected
 * one with a CRTC, and records mode ids in listing order. SwitchDisplayMode therefore takes an
 * index into the last listing. The first switch saves the CRTC's setup and the screen size, then
 * hooks signals and application quit so RestoreOriginalDisplayMode runs before the process ends.
 * All state lives in one function-local OutputState, and the X connection stays open once opened.
 */
#include "displaysettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSize>
#include <QSocketNotifier>
#include <QVector>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The primary output as the last listing found it, and what it was before
// the first switch.
struct OutputState {
    Display* display = nullptr;
    Window root = 0;
    RROutput output = 0;
    RRCrtc crtc = 0;
    // A failed listing leaves this empty, so SwitchDisplayMode refuses any stale index.
    QVector<RRMode> listedModes; // parallel to the last ListDisplayModes

    // Set by the first successful switch and cleared by a successful restore. While it is set, the
    // original fields hold the pre-switch setup, and relisting keeps the chosen output and CRTC.
    bool switched = false;
    RRMode originalMode = 0;
    int originalX = 0;
    int originalY = 0;
    Rotation originalRotation = RR_Rotate_0;
    QVector<RROutput> originalOutputs;
    int originalScreenWidth = 0;
    int originalScreenHeight = 0;
    int originalScreenMmWidth = 0;
    int originalScreenMmHeight = 0;
};

OutputState& State()
{
    static OutputState state;
    return state;
}

// Xlib's default error handler ends the program; requests here may be
// refused (a mode the output does not take), which only means "no switch".
int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*)
{
    ++g_xErrors;
    return 0;
}

class XErrorTrap {
public:
    // Syncs first so errors from earlier requests are not counted. Errors arrive asynchronously,
    // which is why Failed syncs again before reading the count.
    explicit XErrorTrap(Display* display)
        : m_display(display)
    {
        XSync(m_display, False);
        g_xErrors = 0;
        m_previous = XSetErrorHandler(CountXError);
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    bool Failed()
    {
        XSync(m_display, False);
        return g_xErrors != 0;
    }

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

// The connection is cached. A server without RandR 1.3 is closed again, so each later call
// retries.
Display* OpenDisplay()
{
    OutputState& s = State();
    if (s.display)
        return s.display;
    // Only where Qt itself draws on X11: an X server reachable beside a
    // Wayland session is not the display the user sees.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    s.display = XOpenDisplay(nullptr);
    if (!s.display)
        return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(s.display, &eventBase, &errorBase) || !XRRQueryVersion(s.display, &major, &minor)
        || major < 1 || (major == 1 && minor < 3)) {
        XCloseDisplay(s.display);
        s.display = nullptr;
        return nullptr;
    }
    s.root = DefaultRootWindow(s.display);
    return s.display;
}

struct Resources {
    XRRScreenResources* p = nullptr;
    explicit Resources(const OutputState& s)
        : p(XRRGetScreenResourcesCurrent(s.display, s.root))
    { }
    ~Resources()
    {
        if (p)
            XRRFreeScreenResources(p);
    }
};

// The mode's vertical refresh in thousandths of a hertz, from its timings.
int RefreshMilliHertz(const XRRModeInfo& mode)
{
    // E.g. dotClock 148500000, hTotal 2200, vTotal 1125 gives 60000, i.e. 60 Hz. Double scan
    // doubles the lines, interlace halves them to one field, and zero totals give 0.
    double lines = double(mode.vTotal);
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    if (mode.hTotal == 0 || lines <= 0)
        return 0;
    return int(double(mode.dotClock) * 1000.0 / (double(mode.hTotal) * lines) + 0.5);
}

const XRRModeInfo* FindMode(const XRRScreenResources* res, RRMode id)
{
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id)
            return &res->modes[i];
    return nullptr;
}

bool Sideways(Rotation rotation)
{
    return rotation & (RR_Rotate_90 | RR_Rotate_270);
}

// The screen size that holds every lit CRTC, with ours showing `mode`.
QSize ScreenSizeFor(const OutputState& s, const XRRScreenResources* res, RRMode mode, Rotation rotation)
{
    // Takes the right and bottom edges of every CRTC showing a mode. Ours is measured at the new
    // mode and rotation; e.g. a lone output going from 1920x1080 to 1280x1024 gives 1280x1024.
    int width = 0, height = 0;
    for (int i = 0; i < res->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(s.display, const_cast<XRRScreenResources*>(res), res->crtcs[i]);
        if (!info)
            continue;
        int w = int(info->width), h = int(info->height);
        if (res->crtcs[i] == s.crtc) {
            if (const XRRModeInfo* m = FindMode(res, mode)) {
                w = int(Sideways(rotation) ? m->height : m->width);
                h = int(Sideways(rotation) ? m->width : m->height);
            }
        }
        if (info->mode != 0 || res->crtcs[i] == s.crtc) {
            width = std::max(width, info->x + w);
            height = std::max(height, info->y + h);
        }
        XRRFreeCrtcInfo(info);
    }
    return QSize(width, height);
}

// Ends the program by a signal it was sent, after the display is back.
int g_signalPipe[2] = { -1, -1 };
struct sigaction g_previousActions[3];
const int HandledSignals[3] = { SIGTERM, SIGINT, SIGHUP };

void OnSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

void PassSignalOn(int signalNumber)
{
    // Puts back the disposition found before ours, so the raised signal gets the program's earlier
    // handling rather than OnSignal again.
    for (int i = 0; i < 3; ++i)
        if (HandledSignals[i] == signalNumber)
            sigaction(signalNumber, &g_previousActions[i], nullptr);
    raise(signalNumber);
}

void GuardAgainstSignals()
{
    // Installs once; if the pipe cannot be made, no guard exists. O_NONBLOCK keeps the handler's
    // write from blocking on a full pipe.
    if (g_signalPipe[0] >= 0)
        return;
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (read(g_signalPipe[0], &byte, 1) == 1) {
            RestoreOriginalDisplayMode();
            PassSignalOn(byte);
        }
    });
    // Covers ordinary exits, which send no signal.
    QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { RestoreOriginalDisplayMode(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(HandledSignals[i], &action, &g_previousActions[i]);
}

bool SetCrtc(
    OutputState& s, XRRScreenResources* res, RRMode mode, int x, int y, Rotation rotation, QVector<RROutput> outputs)
{
    XErrorTrap trap(s.display);
    const Status status
        = XRRSetCrtcConfig(s.display, res, s.crtc, CurrentTime, x, y, mode, rotation, outputs.data(), outputs.size());
    // Either an X error or a non-success status counts as refused.
    return !trap.Failed() && status == RRSetConfigSuccess;
}

bool SetScreenSize(OutputState& s, const QSize& size, int mmWidth, int mmHeight)
{
    XErrorTrap trap(s.display);
    // The call reports nothing itself, so only the trap detects a refusal.
    XRRSetScreenSize(s.display, s.root, size.width(), size.height(), mmWidth, mmHeight);
    return !trap.Failed();
}
} // namespace

TDisplayModeList ListDisplayModes()
{
    TDisplayModeList modes;
    OutputState& s = State();
    // Cleared first so indices from an earlier listing stop working even if this listing fails.
    s.listedModes.clear();
    if (!OpenDisplay())
        return modes;
    Resources res(s);
    if (!res.p)
        return modes;
    RROutput output = XRRGetOutputPrimary(s.display, s.root);
    XRROutputInfo* info = output ? XRRGetOutputInfo(s.display, res.p, output) : nullptr;
    // Falls back to scanning every output when there is no primary, or when it is disconnected or
    // dark.
    if (!info || info->connection != RR_Connected || !info->crtc) {
        if (info)
            XRRFreeOutputInfo(info);
        info = nullptr;
        for (int i = 0; i < res.p->noutput && !info; ++i) {
            info = XRRGetOutputInfo(s.display, res.p, res.p->outputs[i]);
            output = res.p->outputs[i];
            if (info && (info->connection != RR_Connected || !info->crtc)) {
                XRRFreeOutputInfo(info);
                info = nullptr;
            }
        }
    }
    if (!info)
        return modes;
    // After a switch, the output and CRTC whose original setup was saved stay in use.
    if (!s.switched) {
        s.output = output;
        s.crtc = info->crtc;
    }
    const int depth = DefaultDepth(s.display, DefaultScreen(s.display));
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(s.display, res.p, info->crtc);
    const Rotation rotation = crtc ? crtc->rotation : RR_Rotate_0;
    if (crtc)
        XRRFreeCrtcInfo(crtc);
    for (int i = 0; i < info->nmode; ++i) {
        const XRRModeInfo* mode = FindMode(res.p, info->modes[i]);
        if (!mode)
            continue;
        // Sizes are reported as the rotated screen shows them; a 1920x1080 mode at 90 degrees is
        // listed 1080x1920.
        const int w = int(Sideways(rotation) ? mode->height : mode->width);
        const int h = int(Sideways(rotation) ? mode->width : mode->height);
        modes.append(TDisplayMode { w, h, depth, RefreshMilliHertz(*mode), (mode->modeFlags & RR_Interlace) != 0 });
        s.listedModes.append(mode->id);
    }
    XRRFreeOutputInfo(info);
    return modes;
}

bool SwitchDisplayMode(int index)
{
    OutputState& s = State();
    // Needs an earlier successful ListDisplayModes, which opens the display and sets the CRTC.
    if (!s.display || index < 0 || index >= s.listedModes.size() || !s.crtc)
        return false;
    Resources res(s);
    if (!res.p)
        return false;
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(s.display, res.p, s.crtc);
    if (!crtc)
        return false;
    const RRMode mode = s.listedModes[index];
    // Outputs, position and rotation are reused, so only the mode changes.
    const QVector<RROutput> outputs(crtc->outputs, crtc->outputs + crtc->noutput);
    const int x = crtc->x, y = crtc->y;
    const Rotation rotation = crtc->rotation;
    // Only the first switch saves, so a restore after several switches returns to the setup before
    // all of them.
    if (!s.switched) {
        s.originalMode = crtc->mode;
        s.originalX = x;
        s.originalY = y;
        s.originalRotation = rotation;
        s.originalOutputs = outputs;
        const int screen = DefaultScreen(s.display);
        s.originalScreenWidth = DisplayWidth(s.display, screen);
        s.originalScreenHeight = DisplayHeight(s.display, screen);
        s.originalScreenMmWidth = DisplayWidthMM(s.display, screen);
        s.originalScreenMmHeight = DisplayHeightMM(s.display, screen);
    }
    XRRFreeCrtcInfo(crtc);
    // Hooked before the mode changes, so a signal arriving just after the change still restores
    // it.
    GuardAgainstSignals();
    if (!SetCrtc(s, res.p, mode, x, y, rotation, outputs))
        return false;
    s.switched = true;
    // Shrink the screen to what the outputs now show, keeping its density.
    const QSize size = ScreenSizeFor(s, res.p, mode, rotation);
    // Physical size scales with pixels; e.g. 1920x1080 at 508x286 mm shrunk to 1280x1024 gives
    // 338x271 mm by integer division.
    if (size.isValid() && s.originalScreenWidth > 0 && s.originalScreenHeight > 0)
        SetScreenSize(s, size, s.originalScreenMmWidth * size.width() / s.originalScreenWidth,
            s.originalScreenMmHeight * size.height() / s.originalScreenHeight);
    XFlush(s.display);
    return true;
}

bool RestoreOriginalDisplayMode()
{
    OutputState& s = State();
    if (!s.switched || !s.display)
        return false;
    Resources res(s);
    if (!res.p)
        return false;
    // Grow the screen first, so the old mode fits when it comes back.
    SetScreenSize(
        s, QSize(s.originalScreenWidth, s.originalScreenHeight), s.originalScreenMmWidth, s.originalScreenMmHeight);
    // Only the CRTC result counts. On failure, switched stays set so a later call can try again.
    const bool restored
        = SetCrtc(s, res.p, s.originalMode, s.originalX, s.originalY, s.originalRotation, s.originalOutputs);
    XFlush(s.display);
    if (restored)
        s.switched = false;
    return restored;
}

bool DisplayModeSwitched()
{
    return State().switched;
}
