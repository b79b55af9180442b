# Warnings for the product's own code. The framework's module sources are compiled with its own
# recommended flags only: they are not ours to fix, and they would bury our warnings.
if(MSVC)
    set(PLATTERFALL_WARNING_FLAGS /W4)
else()
    set(PLATTERFALL_WARNING_FLAGS
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wconversion
        -Woverloaded-virtual -Wnull-dereference
        # Every juce::Array / AudioBuffer index is an int; -Wconversion still checks narrowing.
        -Wno-sign-conversion)
endif()

add_library(platterfall_warnings INTERFACE)
target_compile_options(platterfall_warnings INTERFACE ${PLATTERFALL_WARNING_FLAGS})
