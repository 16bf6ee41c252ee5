#pragma once
// The process's parameters, split the way the run-time library does it.
#include <string>
#include <vector>

// Splits a command line at blanks (characters up to the space); double quotes
// group blanks into one parameter and are removed; empty parameters are
// dropped. The first element is the program's own name.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Parameters of this process after the program's name.
int ParamCount();
// Parameter `index` (1-based); 0 gives the program's name, out of range gives "".
std::string ParamStr(int index);
