// A second process for the INI tests: tries to change one value of a file
// through both INI classes and exits with the number of writes that
// succeeded, printing each refusal's reason.
#include "inifile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 99;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString ident = QString::fromLocal8Bit(argv[3]);
    const QString value = QString::fromLocal8Bit(argv[4]);
    int written = 0;

    TIniFile ini(path);
    if (ini.WriteString(section, ident, value))
        ++written;
    else
        std::fprintf(stderr, "%s\n", qPrintable(ini.ErrorText()));

    TMemIniFile mem(path);
    if (mem.WriteString(section, ident, value) && mem.UpdateFile())
        ++written;
    else
        std::fprintf(stderr, "%s\n", qPrintable(mem.ErrorText()));
    return written;
}
