#include "HostCommands.h"
#include "HostErrors.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// The command-line VST3 host. All work runs on the main thread, which the initialiser makes the
// message thread: the framework's VST3 hosting wants its state calls there, and the plug-in joins
// this thread's message loop through the host's run loop.
int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::StringArray arguments (argv + 1, argc - 1);

    try
    {
        return HostCommands::run (arguments);
    }
    catch (const UsageError& error)
    {
        std::cerr << "platterfall-host: error: " << error.what() << "\n"
                  << "Run 'platterfall-host --help' for usage.\n";
        return HostExit::usage;
    }
    catch (const std::exception& error)
    {
        std::cerr << "platterfall-host: error: " << error.what() << "\n";
        return HostExit::failure;
    }
}
