// cover_then_run PROGRAM FOLDER...: mounts an empty file system over each
// folder, then becomes PROGRAM. Run inside a new mount namespace (unshare
// --mount), so the folders are hidden from that program alone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: cover_then_run PROGRAM FOLDER...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        if (mount("none", argv[i], "tmpfs", 0, nullptr) != 0) {
            std::fprintf(stderr, "cover_then_run: %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
    }
    char* const arguments[] = { argv[1], nullptr };
    execv(argv[1], arguments);
    std::fprintf(stderr, "cover_then_run: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
}
