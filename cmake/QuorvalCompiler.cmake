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

# Precompiled headers by layer: the outside libraries' headers that most files of a layer include (directly
# or through our own headers), parsed once per library or test program instead of once per file. Our own
# headers stay out: a precompiled header is compiled as a system header, which would hide their warnings.
# A library takes the set of its own layer, a test program the set of the highest layer it links, and
# either may add headers of its own.
set(QUORVAL_PCH_BASE <algorithm> <functional> <map> <memory> <set> <sstream> <string> <unordered_map> <vector>)
set(QUORVAL_PCH_MODEL ${QUORVAL_PCH_BASE} <wx/string.h> <glog/logging.h> <tinyxml2.h>
    <boost/date_time/posix_time/posix_time.hpp> <boost/date_time/gregorian/gregorian.hpp>
    <boost/optional.hpp> <boost/variant.hpp> <boost/function.hpp> <boost/uuid/uuid.hpp>
    <boost/container_hash/hash.hpp> <boost/container/flat_map.hpp> <boost/signals2/signal.hpp>)
set(QUORVAL_PCH_GUI ${QUORVAL_PCH_MODEL} <wx/wx.h> <wx/cmdproc.h> <wx/docview.h> <wx/grid.h> <cairo.h>)
set(_quorval_pch_layers
    MODEL model projectfile exchangeoptions
    GUI style controls layout columns document commands xer exchange visualizer interaction editing format
        exchangedialogs view manage projectsettings resources reports app)

# quorval_pch_headers(<variable> <library>...): the precompiled headers of the highest layer among the libraries.
function(quorval_pch_headers variable)
    set(layers BASE MODEL GUI)
    set(rank 0)
    foreach(library ${ARGN})
        set(layer BASE)
        set(current BASE)
        foreach(word ${_quorval_pch_layers})
            if(word MATCHES "^[A-Z]+$")
                set(current ${word})
            elseif(word STREQUAL library)
                set(layer ${current})
            endif()
        endforeach()
        list(FIND layers ${layer} index)
        if(index GREATER rank)
            set(rank ${index})
        endif()
    endforeach()
    list(GET layers ${rank} layer)
    set(${variable} ${QUORVAL_PCH_${layer}} PARENT_SCOPE)
endfunction()

# quorval_library(<name> SOURCES ... DEPENDS ... [PCH header...])
# One static library per source folder; the include roots are the repository root and src/.
function(quorval_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE quorval_warnings)
    if(QUORVAL_USE_PCH)
        quorval_pch_headers(headers ${name})
        target_precompile_headers(${name} PRIVATE ${headers} ${ARG_PCH})
    endif()
endfunction()
