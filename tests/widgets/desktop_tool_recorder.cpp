// Stands for a desktop's settings tool (gsettings, xfconf-query, qdbus...):
// linked under the tool's name into a folder that a test puts first on PATH.
// Each run writes its name and arguments, NUL-separated, to the next
// numbered file in that folder's "calls" subfolder. A file "exit-NAME" in
// the folder makes the tool NAME say so on stderr and exit with its number.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const fs::path self = fs::absolute(argv[0]);
    const std::string name = self.filename().string();
    const fs::path calls = self.parent_path() / "calls";
    fs::create_directories(calls);
    const auto count = std::distance(fs::directory_iterator(calls), fs::directory_iterator());
    std::string number = std::to_string(count);
    number.insert(0, 4 - std::min<size_t>(4, number.size()), '0');
    {
        std::ofstream call(calls / number, std::ios::binary);
        call << name;
        for (int i = 1; i < argc; ++i)
            call << '\0' << argv[i];
    }
    std::ifstream exitFile(self.parent_path() / ("exit-" + name));
    int exitCode = 0;
    if (exitFile >> exitCode && exitCode != 0)
        std::cerr << name << ": refused by the test\n";
    return exitCode;
}
