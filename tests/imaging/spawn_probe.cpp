// A program for the start tests. spawn_probe REPORT [sleep MS | hold FILE] [ARGS...]
// writes its arguments to REPORT.args, sleeps or waits until FILE exists
// (20 s at most), then writes REPORT.done.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string report = argv[1];
    {
        std::ofstream args(report + ".args");
        for (int i = 2; i < argc; ++i)
            args << argv[i] << '\n';
    }
    using namespace std::chrono_literals;
    const std::string mode = argc >= 4 ? argv[2] : "";
    if (mode == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    } else if (mode == "hold") {
        for (int i = 0; i < 2000 && !std::ifstream(argv[3]).good(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    std::ofstream(report + ".done") << "done\n";
    return 0;
}
