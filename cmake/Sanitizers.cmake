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
