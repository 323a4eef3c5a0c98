// First window: from the start of a program to its first window mapped on a
// private X server (Xvfb, no window manager), for the launcher `morvell`, the
// designer `kestrum`, the show player `plaviso` in a show folder (one show
// without a video clip, one with) and a bare Qt Widgets program
// (bench/barewindow.cpp) in the same rounds. Each run has a fresh home and XDG folders, so a program
// shows what a new user sees first (the launcher: its main window, then the
// hint of the day); the first window of any kind counts. The program is
// killed (its whole process group) once its window is mapped.
//
// The programs are taken from the programs' folder of this build (bin/ of
// build-bench for the release build), or from the folder
// MORVELL_BENCH_PROGRAMS names; the bare window lies beside this benchmark.
#include "sameround.h"
#include "xvfbserver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

namespace {
using Clock = std::chrono::steady_clock;

// What one start showed, read the moment its first window was mapped.
struct Launch {
    double firstWindowMs = 0;
    double cpuMs = 0; // every thread of the program so far
    int libraries = 0; // shared objects mapped
};

QString ProgramFolder()
{
    const QString chosen = qEnvironmentVariable("MORVELL_BENCH_PROGRAMS");
    return chosen.isEmpty() ? QStringLiteral(MORVELL_PROGRAM_DIR) : chosen;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A show folder as the designer builds it, from the player's folder
// "forsshow" of the programs' folder: the player, its settings for Qt and
// its splash page copied, its libraries linked, and "Pictures" with two
// pictures (and a clip for the first, when asked). Empty on failure.
QString MakeShowFolder(const QString& folder, bool withClip)
{
    const QString runtime = ProgramFolder() + "/forsshow";
    const QString pictures = folder + "/Pictures";
    if (!QDir().mkpath(pictures))
        return {};
    for (const char* name : { "plaviso", "qt.conf", "morvell_splash.htm" })
        if (!QFile::copy(runtime + "/" + name, folder + "/" + name))
            return {};
    if (!QFile::link(runtime + "/lib", folder + "/lib"))
        return {};
    for (const char* name : { "a.bmp", "b.bmp" }) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(name[0] == 'a' ? Qt::red : Qt::blue);
        if (!picture.save(pictures + "/" + name, "BMP"))
            return {};
    }
    if (!WriteFile(pictures + "/rozar.ord", "a.bmp\r\nb.bmp\r\n")
        || !WriteFile(pictures + "/rozar.opt", "[General]\r\nDelay=5\r\nShowVid=1\r\n"))
        return {};
    // Only its name counts until the window is up.
    if (withClip && !WriteFile(pictures + "/a.mpg", QByteArray(4096, '\0')))
        return {};
    return folder + "/plaviso";
}

// CPU time of every thread of a running process (their schedstat run times).
double ProcessCpuMs(pid_t pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + "/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

int SharedObjectsMapped(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

// The private X server and a connection that hears every top-level window
// being mapped.
class Screen {
public:
    ~Screen()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool Start(QString* error)
    {
        if (!m_server.Start(error))
            return false;
        m_environment = m_server.Environment();
        const QByteArray display = m_server.Display().toLocal8Bit();
        qputenv("XAUTHORITY", m_environment.value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection)) {
            *error = QStringLiteral("cannot connect to the Xvfb at %1").arg(m_server.Display());
            return false;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const QByteArray name = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        m_pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(atom);
        xcb_flush(m_connection);
        return true;
    }

    // Starts the program with a fresh user's folders and waits for its first
    // window; nothing when it ended or showed none within the time.
    std::optional<Launch> FirstWindow(const QString& program)
    {
        QTemporaryDir user;
        if (!user.isValid() || !QFile::exists(program))
            return std::nullopt;
        QProcessEnvironment environment = m_environment;
        const std::pair<const char*, const char*> folders[] = { { "HOME", "home" },
            { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" }, { "XDG_CACHE_HOME", "cache" },
            { "XDG_STATE_HOME", "state" }, { "XDG_RUNTIME_DIR", "runtime" } };
        for (const auto& [variable, folder] : folders) {
            QDir().mkpath(user.filePath(folder));
            QFile::setPermissions(user.filePath(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QLatin1String(variable), user.filePath(folder));
        }
        std::vector<QByteArray> strings;
        for (const QString& entry : environment.toStringList())
            strings.push_back(entry.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& entry : strings)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        QByteArray path = QFile::encodeName(program);
        char* argv[] = { path.data(), nullptr };

        DrainEvents();
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const auto start = Clock::now();
        const int spawned = posix_spawn(&pid, path.constData(), nullptr, &attributes, argv, envp.data());
        posix_spawnattr_destroy(&attributes);
        if (spawned != 0)
            return std::nullopt;

        std::optional<Launch> launch;
        const auto deadline = start + std::chrono::seconds(60);
        while (!launch && Clock::now() < deadline) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return std::nullopt; // ended without a window
            pollfd watch { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&watch, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const auto now = Clock::now();
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !launch) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (map->event == m_root && !map->override_redirect && WindowPid(map->window) == pid)
                        launch = Launch { std::chrono::duration<double, std::milli>(now - start).count(),
                            ProcessCpuMs(pid), SharedObjectsMapped(pid) };
                }
                free(event);
            }
            if (xcb_connection_has_error(m_connection))
                break;
        }
        kill(-pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        return launch;
    }

private:
    void DrainEvents()
    {
        Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }
    // A round trip, so every event of earlier runs has arrived.
    void Sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    // The process that says it owns a window (Qt sets _NET_WM_PID on every
    // top-level window), or 0.
    pid_t WindowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    XvfbServer m_server;
    QProcessEnvironment m_environment;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

Screen* SharedScreen(QString* error)
{
    static Screen screen;
    static const bool started = screen.Start(error);
    return started ? &screen : nullptr;
}

// One round starts each program once, the order turned round each time, after
// one untimed round. Counters: <side>_ms the median time to the first window,
// <side>_cpu the median CPU time the program had used by then, <side>_libs
// the shared objects it had mapped; <side>/bare the median of each round's
// ratio to the bare window; load and cores as in sameround.h.
void BM_FirstWindow(benchmark::State& state)
{
    QString error;
    Screen* screen = SharedScreen(&error);
    if (!screen) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QString folder = ProgramFolder();
    static QTemporaryDir shows;
    static const QString player = MakeShowFolder(shows.filePath("show"), false);
    static const QString playerWithClip = MakeShowFolder(shows.filePath("clipshow"), true);
    if (player.isEmpty() || playerWithClip.isEmpty()) {
        state.SkipWithError("cannot make the show folders from forsshow");
        return;
    }
    const std::vector<std::pair<std::string, QString>> sides = { { "bare", QCoreApplication::applicationDirPath() + "/barewindow" },
        { "morvell", folder + "/morvell" }, { "kestrum", folder + "/kestrum" }, { "plaviso", player },
        { "plaviso_clip", playerWithClip } };
    std::map<std::string, std::vector<Launch>> launches;
    auto oneRound = [&](int round, bool keep) {
        for (size_t k = 0; k < sides.size(); ++k) {
            const auto& [name, program] = sides[(size_t(round) + k) % sides.size()];
            const std::optional<Launch> launch = screen->FirstWindow(program);
            if (!launch) {
                state.SkipWithError(("no window from " + program.toStdString()).c_str());
                return false;
            }
            if (keep)
                launches[name].push_back(*launch);
        }
        return true;
    };
    if (!oneRound(0, false))
        return;
    int round = 0;
    for (auto _ : state)
        if (!oneRound(round++, true))
            return;

    for (const auto& [name, program] : sides) {
        std::vector<double> ms, cpu, libs;
        for (const Launch& launch : launches[name]) {
            ms.push_back(launch.firstWindowMs);
            cpu.push_back(launch.cpuMs);
            libs.push_back(launch.libraries);
        }
        state.counters[name + "_ms"] = bench::MedianOf(ms);
        state.counters[name + "_cpu"] = bench::MedianOf(cpu);
        state.counters[name + "_libs"] = bench::MedianOf(libs);
        if (name == "bare")
            continue;
        std::vector<double> ratios;
        for (size_t i = 0; i < launches[name].size(); ++i)
            ratios.push_back(launches[name][i].firstWindowMs / launches["bare"][i].firstWindowMs);
        state.counters[name + "/bare"] = bench::MedianOf(ratios);
    }
    state.counters["load"] = bench::LoadAverage();
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_FirstWindow)->Iterations(25)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
