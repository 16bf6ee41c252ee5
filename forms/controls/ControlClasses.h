#pragma once
// The controls that stored forms may hold, made by their class names.
#include <memory>
#include <string>

#include "forms/controls/Controls.h"

// Null for a class name that is no control of ours.
std::unique_ptr<TControl> CreateControl(const std::string& className);
