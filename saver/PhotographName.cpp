#include "saver/PhotographName.h"

std::string PhotographResourceName(int number) { return (number < 10 ? "img0" : "img") + std::to_string(number); }
