# Checks that a shared library defines exactly the dynamic symbols it is meant to export:
#   cmake -DNM=<nm> -DLIBRARY=<file> "-DEXPECTED=<name;name;...>" -P ExpectExports.cmake
# Anything else in the dynamic symbol table is a symbol a host process could bind to, or bind ours
# to, so the check lists every extra and every missing name.

execute_process(COMMAND "${NM}" -D --defined-only --format=posix "${LIBRARY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

string(REPLACE "\n" ";" lines "${output}")
set(defined "")

foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ")
        list(APPEND defined "${CMAKE_MATCH_1}")
    endif()
endforeach()

list(REMOVE_DUPLICATES defined)
list(LENGTH defined count)
message("${LIBRARY} defines ${count} dynamic symbols")

set(extra ${defined})
list(REMOVE_ITEM extra ${EXPECTED})
set(missing ${EXPECTED})
list(REMOVE_ITEM missing ${defined})

if(extra OR missing)
    list(LENGTH extra extra_count)
    list(SUBLIST extra 0 40 shown)
    message(FATAL_ERROR "missing: ${missing}\n${extra_count} unexpected, the first of them: ${shown}")
endif()
