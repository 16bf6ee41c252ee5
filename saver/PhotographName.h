#pragma once
// The resource names of the photographs: "img" and the number in two digits.
#include <string>

// "img0" + n below 10, otherwise "img" + n: "img01" ... "img09", "img10", "img11".
std::string PhotographResourceName(int number);
