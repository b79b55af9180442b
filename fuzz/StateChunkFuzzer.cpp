#include "FuzzSupport.h"

#include <limits>

// A host hands back whatever bytes its project file holds: loading them must never crash, and
// whatever they did to the state, the next save must still be a whole chunk.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return -1;

    auto& processor = Fuzz::freshProcessor();
    processor.setStateInformation (data, static_cast<int> (size));
    Fuzz::requireSavedStateIsWhole (processor);
    return 0;
}
