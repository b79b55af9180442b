#pragma once

#include <juce_core/juce_core.h>

// The host's commands (info, programs, state, render, generate, compare, screenshot, spectrogram)
// and their help, dispatched from the command line. Each returns an exit code from HostExit and
// reports errors by throwing UsageError or HostFailure. Message thread.
namespace HostCommands
{
int run (const juce::StringArray& arguments);
juce::String getUsage();
} // namespace HostCommands
