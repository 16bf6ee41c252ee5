#pragma once
// The error classes of our run-time layer. Each carries the message that the
// program shows; the standard error report displays what() as it stands.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class EConvertError : public Exception {
    using Exception::Exception;
};
class ERegistryException : public Exception {
    using Exception::Exception;
};
class EResNotFound : public Exception {
    using Exception::Exception;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EDKLangError : public Exception {
    using Exception::Exception;
};
class EStreamError : public Exception {
    using Exception::Exception;
};

// The report's text for a thrown object that is no std::exception.
constexpr const char* kUnknownError = "Unknown error";

// Thrown by Halt: unwinds to the entry routine, which ends the process with
// the code after every owner on the way has released what it holds.
struct EHalt {
    int exitCode;
};
[[noreturn]] inline void Halt(int exitCode = 0) { throw EHalt{exitCode}; }
