#pragma once

#include <juce_core/juce_core.h>

// Starts a program that lives on its own: it gets the host's standard input, output and error and
// no other descriptor (not the display connection, sockets or files the host has open), and it is
// not our child, so it can never be left behind as a zombie. The program is found on PATH and
// given the arguments as they are, with no shell in between. Unix only; message thread.
namespace DetachedProcess
{
// arguments[0] is the program. False when it is not found or could not be started.
bool start (const juce::StringArray& arguments);
} // namespace DetachedProcess
