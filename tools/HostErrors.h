#pragma once

#include <stdexcept>
#include <string>

// The three ways a host command can fail, each with its own exit code so that scripts and tests
// can tell a wrong command line from a missing file from a plug-in that misbehaved.
namespace HostExit
{
constexpr int ok = 0;
constexpr int checkFailed = 1;
constexpr int usage = 2;
constexpr int failure = 3;
} // namespace HostExit

// The command line cannot be understood: unknown option, missing value, bad number.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The command was understood but could not be carried out: no bundle, unreadable WAV, a plug-in
// that refuses a layout.
struct HostFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
