#pragma once
// Comparisons measured in the same rounds. On a shared machine wall times
// vary several times from one minute to the next, so a figure is only worth
// something beside its reference measured at the same moment. A SameRound
// runs every side once per benchmark iteration (a round), turning the order
// round each time, and reports:
//   <side>_ms    median wall time of the side over the rounds
//   <side>_cpu   median CPU time (this process's threads plus the programs
//                it ran and waited for), in ms
//   <side>_faults  median count of minor page faults (fresh memory touched
//                for the first time, mostly), the same way
//   <ratio>      median over the rounds of that round's ratio
//   load         the one-minute load average when the rounds ended
//   cores        the cores the machine has (what "every core" means)
// A ratio may subtract a side from each of its terms, so a tool's start-up
// or load-only run leaves its figure in the same round it was measured.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace bench {

inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toDouble();
}

// CPU time used so far by this process and by the children it has waited for.
inline double CpuMs()
{
    auto ms = [](const rusage& u) {
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return ms(self) + ms(children);
}

// Minor page faults so far, of this process and the children waited for.
inline double MinorFaults()
{
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return double(self.ru_minflt + children.ru_minflt);
}

// Runs a program and waits for it; true when it ran and returned 0.
inline bool RunProgram(const QString& program, const QStringList& arguments)
{
    if (!QFile::exists(program))
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// While alive, every thread of this process is held to the one CPU the
// calling thread is on; threads and programs started meanwhile inherit it.
// Comparing two sides each held to one core is the thread-for-thread
// figure of a pool, whatever the pool's size.
class OneCore {
public:
    OneCore()
    {
        sched_getaffinity(0, sizeof(m_saved), &m_saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        SetForAllThreads(one);
    }
    ~OneCore() { SetForAllThreads(m_saved); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    static void SetForAllThreads(const cpu_set_t& set)
    {
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (dirent* entry = readdir(tasks))
                if (const int tid = std::atoi(entry->d_name); tid > 0)
                    sched_setaffinity(tid, sizeof(set), &set);
            closedir(tasks);
        }
    }
    cpu_set_t m_saved;
};

// A side's work run with every thread held to one core.
inline std::function<bool()> OnOneCore(std::function<bool()> work)
{
    return [work = std::move(work)] {
        OneCore pinned;
        return work();
    };
}

class SameRound {
public:
    // A side: one run of its work per round; false when the work failed.
    // `prepare`, when given, runs untimed before each run.
    SameRound& Side(std::string name, std::function<bool()> work, std::function<void()> prepare = {})
    {
        m_sides.push_back({ std::move(name), std::move(work), std::move(prepare), {} });
        return *this;
    }
    // A ratio reported as `counter`: (numerator - numeratorBase) /
    // (denominator - denominatorBase) in each round; an empty base is 0.
    SameRound& Ratio(std::string counter, std::string numerator, std::string numeratorBase, std::string denominator,
        std::string denominatorBase = {})
    {
        m_ratios.push_back({ std::move(counter), std::move(numerator), std::move(numeratorBase),
            std::move(denominator), std::move(denominatorBase) });
        return *this;
    }
    // A difference of two sides reported as `counter`, in ms (a tool's
    // operation less its start-up or load-only run).
    SameRound& Difference(std::string counter, std::string side, std::string base)
    {
        m_differences.push_back({ std::move(counter), std::move(side), std::move(base) });
        return *this;
    }
    // One untimed round first (page cache, shared libraries, allocators);
    // on unless turned off.
    SameRound& WarmUp(bool warm)
    {
        m_warmUp = warm;
        return *this;
    }

    // Runs the rounds, one per iteration, and reports the counters. A side
    // that fails skips the benchmark with its name.
    void Run(benchmark::State& state)
    {
        if (m_warmUp && !OneRound(0, nullptr)) {
            state.SkipWithError(("failed: " + m_failed).c_str());
            return;
        }
        int round = 0;
        for (auto _ : state)
            if (!OneRound(round++, &state)) {
                state.SkipWithError(("failed: " + m_failed).c_str());
                return;
            }
        Report(state);
    }

private:
    struct Sample {
        double wall;
        double cpu;
        double faults;
    };
    struct SideOf {
        std::string name;
        std::function<bool()> work;
        std::function<void()> prepare;
        std::vector<Sample> samples;
    };
    struct RatioOf {
        std::string counter, numerator, numeratorBase, denominator, denominatorBase;
    };
    struct DifferenceOf {
        std::string counter, side, base;
    };

    bool OneRound(int round, benchmark::State* state)
    {
        const size_t n = m_sides.size();
        for (size_t k = 0; k < n; ++k) {
            SideOf& side = m_sides[(size_t(round) + k) % n];
            if (side.prepare)
                side.prepare();
            const double cpuBefore = CpuMs();
            const double faultsBefore = MinorFaults();
            const auto start = std::chrono::steady_clock::now();
            const bool ok = side.work();
            const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double cpu = CpuMs() - cpuBefore;
            const double faults = MinorFaults() - faultsBefore;
            if (!ok) {
                m_failed = side.name;
                return false;
            }
            if (state)
                side.samples.push_back({ wall, cpu, faults });
        }
        return true;
    }

    const SideOf* Find(const std::string& name) const
    {
        for (const SideOf& side : m_sides)
            if (side.name == name)
                return &side;
        return nullptr;
    }
    double WallIn(const std::string& name, size_t round) const
    {
        const SideOf* side = name.empty() ? nullptr : Find(name);
        return side && round < side->samples.size() ? side->samples[round].wall : 0.0;
    }

    void Report(benchmark::State& state) const
    {
        size_t rounds = SIZE_MAX;
        for (const SideOf& side : m_sides) {
            std::vector<double> wall, cpu, faults;
            for (const Sample& s : side.samples) {
                wall.push_back(s.wall);
                cpu.push_back(s.cpu);
                faults.push_back(s.faults);
            }
            state.counters[side.name + "_ms"] = MedianOf(wall);
            state.counters[side.name + "_cpu"] = MedianOf(cpu);
            state.counters[side.name + "_faults"] = MedianOf(faults);
            rounds = std::min(rounds, side.samples.size());
        }
        for (const RatioOf& r : m_ratios) {
            std::vector<double> perRound;
            for (size_t i = 0; i < rounds; ++i) {
                const double denominator = WallIn(r.denominator, i) - WallIn(r.denominatorBase, i);
                if (denominator > 0)
                    perRound.push_back((WallIn(r.numerator, i) - WallIn(r.numeratorBase, i)) / denominator);
            }
            // When the subtraction left nothing to divide by in half the
            // rounds or more, the reference is within the noise of its base:
            // no ratio, which the report shows as -1.
            state.counters[r.counter] = perRound.size() * 2 <= rounds ? -1 : MedianOf(perRound);
        }
        for (const DifferenceOf& d : m_differences) {
            std::vector<double> perRound;
            for (size_t i = 0; i < rounds; ++i)
                perRound.push_back(WallIn(d.side, i) - WallIn(d.base, i));
            state.counters[d.counter] = MedianOf(perRound);
        }
        state.counters["load"] = LoadAverage();
        state.counters["cores"] = double(std::thread::hardware_concurrency());
    }

    std::vector<SideOf> m_sides;
    std::vector<RatioOf> m_ratios;
    std::vector<DifferenceOf> m_differences;
    bool m_warmUp = true;
    std::string m_failed;
};

} // namespace bench
