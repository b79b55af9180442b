# Checks that a built VST3 bundle carries the given files in its Contents/Resources, each the same
# bytes as its source and each a licence text, for the test that the typefaces' licences ship:
#   cmake -DBUNDLE=<bundle> "-DFILES=<file>;<file>..." -P ExpectBundleResources.cmake

if(NOT BUNDLE OR NOT FILES)
    message(FATAL_ERROR "usage: cmake -DBUNDLE=<bundle> -DFILES=<files> -P ExpectBundleResources.cmake")
endif()

set(failures "")

foreach(source IN LISTS FILES)
    get_filename_component(name "${source}" NAME)
    set(shipped "${BUNDLE}/Contents/Resources/${name}")

    if(NOT EXISTS "${shipped}")
        string(APPEND failures "\n  ${name} is not in ${BUNDLE}/Contents/Resources")
        continue()
    endif()

    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${source}" "${shipped}" RESULT_VARIABLE differs)
    if(differs)
        string(APPEND failures "\n  ${shipped} differs from ${source}")
    endif()

    file(READ "${shipped}" text)
    if(NOT text MATCHES "^Copyright [^\n]+\n" OR NOT text MATCHES "SIL OPEN FONT LICENSE Version 1.1")
        string(APPEND failures "\n  ${shipped} is no font licence with its copyright line")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The bundle lacks what it must ship:${failures}")
endif()

list(LENGTH FILES count)
message("${count} files in ${BUNDLE}/Contents/Resources")
