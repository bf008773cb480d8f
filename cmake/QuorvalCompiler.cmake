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
# or through our own headers), parsed once instead of once per file. Our own headers stay out: a precompiled
# header is compiled as a system header, which would hide their warnings. Each layer's set is compiled once
# for the libraries and once for the test programs, by a target that does nothing else, and every library
# and test program of that layer reuses it: one copy per layer, where one per target would cost gigabytes.
set(QUORVAL_PCH_BASE <algorithm> <functional> <map> <memory> <set> <sstream> <string> <unordered_map> <vector>)
set(QUORVAL_PCH_MODEL ${QUORVAL_PCH_BASE} <wx/string.h> <glog/logging.h>
    <boost/date_time/posix_time/posix_time.hpp> <boost/date_time/gregorian/gregorian.hpp>
    <boost/optional.hpp> <boost/variant.hpp> <boost/function.hpp> <boost/uuid/uuid.hpp>
    <boost/container_hash/hash.hpp> <boost/container/flat_map.hpp> <boost/signals2/signal.hpp>)
set(QUORVAL_PCH_GUI ${QUORVAL_PCH_MODEL} <tinyxml2.h> <wx/wx.h> <wx/cmdproc.h> <wx/docview.h> <wx/grid.h>
    <cairo.h>)
# Which set a library reuses stands beside its folder's layer in cmake/layers.txt.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt _quorval_layer_lines REGEX "^[^#]")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/layers.txt)

# quorval_folder_pch(<variable> <folder>): the set (BASE, MODEL or GUI) of the folder's layer.
function(quorval_folder_pch variable folder)
    foreach(line IN LISTS _quorval_layer_lines)
        if(line MATCHES "^([^:]*):[ ]*([A-Z]+)[ ]*$")
            set(set_of_line ${CMAKE_MATCH_2})
            separate_arguments(folders UNIX_COMMAND "${CMAKE_MATCH_1}")
            if(folder IN_LIST folders)
                set(${variable} ${set_of_line} PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    message(FATAL_ERROR "The folder ${folder} has no layer in cmake/layers.txt")
endfunction()

# quorval_pch_layer(<variable> <library>...): the highest layer among the libraries (BASE, MODEL or GUI).
function(quorval_pch_layer variable)
    set(layers BASE MODEL GUI)
    set(rank 0)
    foreach(library ${ARGN})
        get_property(layer GLOBAL PROPERTY QUORVAL_PCH_OF_${library})
        if(NOT layer)
            set(layer BASE)
        endif()
        list(FIND layers ${layer} index)
        if(index GREATER rank)
            set(rank ${index})
        endif()
    endforeach()
    list(GET layers ${rank} layer)
    set(${variable} ${layer} PARENT_SCOPE)
endfunction()

# quorval_pch_holders(<kind> [HEADERS header...] [LINKS library...]): for each layer, the target that compiles
# its precompiled headers for the <kind> (lib or test) of targets that reuse them, with the same flags, the
# same definitions and the same outside libraries as they have.
function(quorval_pch_holders kind)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
    if(NOT QUORVAL_USE_PCH)
        return()
    endif()
    set(links_MODEL quorval::wxbase Boost::boost Boost::date_time glog::glog)
    set(links_GUI quorval::wxgui Boost::boost Boost::date_time glog::glog tinyxml2::tinyxml2 PkgConfig::cairo)
    foreach(layer MODEL GUI)
        string(TOLOWER "quorval_pch_${layer}_${kind}" holder)
        file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp
             CONTENT "// Compiles the precompiled headers and nothing else.\n")
        add_library(${holder} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp)
        target_link_libraries(${holder} PRIVATE ${links_${layer}} ${ARG_LINKS})
        target_precompile_headers(${holder} PRIVATE ${QUORVAL_PCH_${layer}} ${ARG_HEADERS})
    endforeach()
    if(kind STREQUAL "lib")
        # The headless libraries build wxBase as wxBase is built.
        target_compile_definitions(quorval_pch_model_lib PRIVATE wxUSE_GUI=0)
    endif()
endfunction()

# quorval_reuse_pch(<target> <kind> <library>...): the target reuses the precompiled headers of the highest
# layer among the libraries. The small libraries below the model (and their tests) link so differently from
# one another that no one set would be valid for them all: they precompile nothing.
function(quorval_reuse_pch target kind)
    quorval_pch_layer(layer ${ARGN})
    if(QUORVAL_USE_PCH AND NOT layer STREQUAL "BASE")
        string(TOLOWER "quorval_pch_${layer}_${kind}" holder)
        target_precompile_headers(${target} REUSE_FROM ${holder})
    endif()
endfunction()

# quorval_library(<name> SOURCES ... DEPENDS ... [PCH header...])
# One static library per source folder; the include roots are the repository root and src/. A library
# reuses the precompiled headers of its folder's layer, or, given headers of its own, precompiles them for itself. Its files
# are compiled six at a time, so that the templates they all instantiate are compiled once a batch; the files
# of cmake/separate-files.txt are compiled alone, and scripts/batchnames stops the build where two files of a
# batch share a file-local helper's name.
function(quorval_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^src/" "" folder "${folder}")
    quorval_folder_pch(pch ${folder})
    set_property(GLOBAL PROPERTY QUORVAL_PCH_OF_${name} ${pch})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE quorval_warnings)
    if(QUORVAL_USE_PCH AND ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${QUORVAL_PCH_BASE} ${ARG_PCH})
    else()
        quorval_reuse_pch(${name} lib ${name})
    endif()
endfunction()
