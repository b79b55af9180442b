# Runs a command that must fail in a given way, for the tests of the host's error handling:
#   cmake -DEXPECTED_EXIT=<code> -DEXPECTED_OUTPUT=<regex> -P ExpectFailure.cmake -- <command> <args>...
# Passes when the command exits with that code and its output (stdout and stderr) matches.

set(command "")
set(collecting FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")

foreach(i RANGE 0 ${last})
    if(collecting)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
        set(collecting TRUE)
    endif()
endforeach()

if(NOT command)
    message(FATAL_ERROR "no command after --")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

if(NOT "${result}" STREQUAL "${EXPECTED_EXIT}")
    message(FATAL_ERROR "exit code ${result}, expected ${EXPECTED_EXIT}")
endif()

if(NOT output MATCHES "${EXPECTED_OUTPUT}")
    message(FATAL_ERROR "the output does not match \"${EXPECTED_OUTPUT}\"")
endif()
