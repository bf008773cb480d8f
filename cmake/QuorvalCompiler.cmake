# Compiler settings shared by every target: warnings, ccache and the helper that declares a library.

# ccache with precompiled headers only hits when these are sloppy; the base dir and hash-dir settings let a
# fresh clone in another folder reuse the cache.
find_program(QUORVAL_CCACHE ccache)
if(QUORVAL_CCACHE)
    set(_launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QUORVAL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

add_library(quorval_warnings INTERFACE)
target_compile_options(quorval_warnings INTERFACE -Wall -Wextra)

# quorval_library(<name> SOURCES ... DEPENDS ... [PCH header...])
# One static library per source folder; the include roots are the repository root and src/.
function(quorval_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE quorval_warnings)
    if(QUORVAL_USE_PCH AND ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()
