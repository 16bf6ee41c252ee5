#pragma once
// A form owner for tests without an application: it keeps the errors and
// halts that the windows' handlers let escape.
#include <string>
#include <vector>

#include "platform/win32/Form.h"

class RecordingOwner : public TFormOwner {
public:
    void HandleException(const std::exception& error) const override { errors.push_back(error.what()); }
    void HaltFromHandler(int exitCode) override { halts.push_back(exitCode); }
    void FormDestroyed(const TCustomForm&) override {}
    mutable std::vector<std::string> errors;
    std::vector<int> halts;
};
