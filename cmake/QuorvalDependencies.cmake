# Third-party libraries, each wrapped in an interface target so that the layers pick exactly what they use.
# The model and the file formats link wxBase only; GUI layers add quorval::wxgui.

find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS date_time filesystem regex locale)
find_package(PkgConfig REQUIRED)
find_package(glog REQUIRED)

# wxWidgets has no imported target in this CMake: run the finder twice, keeping the console-only
# (wxBase) and the GUI results apart.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
set(_wxbase_includes ${wxWidgets_INCLUDE_DIRS})
set(_wxbase_definitions ${wxWidgets_DEFINITIONS})
set(_wxbase_flags ${wxWidgets_CXX_FLAGS})
set(_wxbase_libraries ${wxWidgets_LIBRARIES})
unset(wxWidgets_FOUND)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS propgrid aui html qa core base)

function(_quorval_wx_target target includes definitions flags libraries)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${includes})
    target_compile_definitions(${target} INTERFACE ${definitions})
    separate_arguments(_flags UNIX_COMMAND "${flags}")
    target_compile_options(${target} INTERFACE ${_flags})
    target_link_libraries(${target} INTERFACE ${libraries} Threads::Threads)
endfunction()
_quorval_wx_target(quorval_wxbase "${_wxbase_includes}" "${_wxbase_definitions}" "${_wxbase_flags}"
    "${_wxbase_libraries}")
_quorval_wx_target(quorval_wxgui "${wxWidgets_INCLUDE_DIRS}" "${wxWidgets_DEFINITIONS}" "${wxWidgets_CXX_FLAGS}"
    "${wxWidgets_LIBRARIES}")
add_library(quorval::wxbase ALIAS quorval_wxbase)
add_library(quorval::wxgui ALIAS quorval_wxgui)

if(QUORVAL_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(QUORVAL_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()

# The network: TLS through OpenSSL; the update check's reply is YAML.
find_package(OpenSSL REQUIRED)
find_package(yaml-cpp REQUIRED)

# The project file: XML through tinyxml2, optionally zlib-compressed.
find_package(tinyxml2 REQUIRED)
find_package(ZLIB REQUIRED)

# Drawing: cairo for the scene library; expat for the Microsoft Project XML exchange.
pkg_check_modules(cairo REQUIRED IMPORTED_TARGET cairo)
find_package(EXPAT REQUIRED)
