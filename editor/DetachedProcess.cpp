#include "DetachedProcess.h"

#if JUCE_LINUX || JUCE_BSD

#include <cerrno>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
juce::String findOnPath (const juce::String& program)
{
    if (program.containsChar ('/'))
        return program;

    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (program) : juce::File();

        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }

    return {};
}

// The highest descriptor to close where the kernel cannot close a range in one call.
int descriptorLimit()
{
    rlimit limit{};
    return getrlimit (RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? static_cast<int> (limit.rlim_cur) : 65536;
}

pid_t forkSafely()
{
#if JUCE_LINUX
    return _Fork();
#else
    return fork();
#endif
}

// Runs in the copy of the host made by the first fork. The host's other threads may hold locks
// that the copy inherits locked, so only async-signal-safe calls are made here: everything the
// program needs was prepared before the fork.
[[noreturn]] void startGrandchild (const char* path, char* const* argv, char* const* envp, int maxDescriptor)
{
    if (close_range (3, ~0U, 0) != 0)
        for (int fd = 3; fd < maxDescriptor; ++fd)
            close (fd);

    const auto grandchild = forkSafely();

    if (grandchild == 0)
    {
        execve (path, argv, envp);
        _exit (127);
    }

    // The program's parent ends here, so the system adopts it and reaps it when it ends.
    _exit (grandchild < 0 ? 1 : 0);
}
} // namespace

bool DetachedProcess::start (const juce::StringArray& arguments)
{
    const auto path = findOnPath (arguments[0]).toStdString();

    if (path.empty())
        return false;

    std::vector<std::string> texts;
    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back (text.data());
    argv.push_back (nullptr);

    const auto maxDescriptor = descriptorLimit();
    char* const* envp = environ;
    const auto child = forkSafely();

    if (child < 0)
        return false;

    if (child == 0)
        startGrandchild (path.c_str(), argv.data(), envp, maxDescriptor);

    // The intermediate process only forks and ends, so this wait is short.
    int status = 0;

    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

#else

bool DetachedProcess::start (const juce::StringArray&)
{
    return false;
}

#endif
