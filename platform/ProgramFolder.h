#pragma once
// The folder the running program's file lies in, with a trailing separator,
// for files shipped beside it (a release's fonts). Empty when the system
// cannot say. Any thread; SDL need not be initialised.
#include <string>

[[nodiscard]] std::string ProgramFolder();
