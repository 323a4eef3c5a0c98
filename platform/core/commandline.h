#pragma once
// The command line every program of the suite answers before it opens a
// window, so it works where no display is set: "--help" and "--version" on
// standard output (exit 0), an unknown option refused with one line on
// standard error (exit 2). Arguments that do not start with "-" are the
// program's own (a picture, a show file, the saver's "/s" and "/c") and stay
// where they are; "--" ends the options and is taken out, so a file whose
// name starts with "-" can follow it.
#include <optional>

// The one call in each main, before the application object exists, for one
// of "morvell", "kestrum", "plaviso", "dunmere" and "snapgrab": prints the
// answer and returns the exit code when the program should end at once;
// otherwise takes "--" out of argv and returns nullopt.
std::optional<int> AnswerCommandLine(const char* program, int& argc, char** argv);
