# Fails when a source file under ENGINE_DIR includes a Qt header.
file(GLOB_RECURSE sources "${ENGINE_DIR}/*")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|Qt|q[a-z_]*\\.h)")
    if(includes)
        message(FATAL_ERROR "${source} includes Qt: ${includes}")
    endif()
endforeach()
message(STATUS "no Qt header under ${ENGINE_DIR}")
