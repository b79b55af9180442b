# Warnings for the product's own code. The framework's sources are compiled with its own
# recommended flags only: its module sources are not ours to fix.
add_library(platterfall_warnings INTERFACE)

if(MSVC)
    target_compile_options(platterfall_warnings INTERFACE /W4)
else()
    target_compile_options(platterfall_warnings INTERFACE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wconversion -Wsign-conversion
        -Woverloaded-virtual -Wnull-dereference
        # The framework's own headers trip these under GCC in templates we instantiate;
        # our code is still checked by -Wconversion.
        -Wno-sign-conversion)
endif()
