# Sanitizers apply to everything, the framework included, so that a finding anywhere on a tested
# path is reported with a full stack.
if(PLATTERFALL_SANITIZE)
    string(REPLACE ";" "," _platterfall_sanitizers "${PLATTERFALL_SANITIZE}")
    add_compile_options(-fsanitize=${_platterfall_sanitizers} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${_platterfall_sanitizers})

    if("undefined" IN_LIST PLATTERFALL_SANITIZE)
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

# The fuzz targets share one build with the sanitizer tests: everything gets libFuzzer's coverage
# hooks here, and only the fuzz executables link its driver (fuzz/CMakeLists.txt).
if(PLATTERFALL_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PLATTERFALL_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
