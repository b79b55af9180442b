#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The program lists a VST3 host reads from a plug-in's edit controller (IUnitInfo): every list
// and the name of every program in it. Read with the SDK's interfaces directly, because the
// framework's hosting shows only the list its program-change parameter selects, and nothing
// without one, which a framework-made plug-in with a single program does not have. Main thread.
namespace ControllerProgramLists
{
struct ProgramList
{
    juce::int32 id;
    juce::String name;
    juce::StringArray programNames;
};

// Loads the bundle's first audio module class and its separate edit controller, initialises and
// connects them as a host does, reads the lists and takes everything down again in a host's order.
// A controller without unit information has no lists. Throws HostFailure when the bundle cannot be
// loaded, the two cannot be created, initialised or connected, or the controller refuses a list or
// a program it counted.
std::vector<ProgramList> read (const juce::File& bundle);

// Prints a line for each program without a name, or one that all have names; returns the number
// of programs without one.
int checkNames (const std::vector<ProgramList>& lists);
} // namespace ControllerProgramLists
