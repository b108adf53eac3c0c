# The build helpers every folder uses, defined once and included by the root CMakeLists.txt
# before any folder, so any folder may call them:
#
#   kt_add_test(<name> SOURCES ... LIBS ... [LOADS <target>...])
#   kt_embed_version(<target> [VERSION <major.minor.patch.build>])
#   kt_add_resources(<target> <script.rc> [INCLUDES <dir>...])

# kt_add_test(<name> SOURCES ... LIBS ... [LOADS <target>...]): one GoogleTest executable,
# registered with CTest test by test (nothing when LUMETRA_TESTS is off). LOADS names the modules
# and programs the test opens or runs by name at run time (a filter module, the Windows Media
# runtime, regsvr32): they are built before the test, as a link would be.
function(kt_add_test name)
  if(NOT LUMETRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOADS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kt_add_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kt_testmain GTest::gtest GTest::gmock)
  if(T_LOADS)
    add_dependencies(${name} ${T_LOADS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kt_embed_version(<target> [VERSION <major.minor.patch.build>]): gives the module or program its
# version record (platform/win32/ModuleVersion.h), by default the project's version;
# GetFileVersionInfoA reads it from the file. A target calls this at most once.
function(kt_embed_version target)
  cmake_parse_arguments(V "" "VERSION" "" ${ARGN})
  set(version "${PROJECT_VERSION}")
  if(V_VERSION)
    set(version "${V_VERSION}")
  endif()
  string(REPLACE "." ";" parts "${version}")
  list(APPEND parts 0 0 0 0)
  list(GET parts 0 KT_VERSION_MAJOR)
  list(GET parts 1 KT_VERSION_MINOR)
  list(GET parts 2 KT_VERSION_PATCH)
  list(GET parts 3 KT_VERSION_BUILD)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KT_VERSION_FILE_TYPE VFT_APP)
  else()
    set(KT_VERSION_FILE_TYPE VFT_DLL)
  endif()
  set(KT_VERSION_TARGET ${target})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/platform/win32/ModuleVersionRecord.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()

# kt_add_resources(<target> <script.rc> [INCLUDES <dir>...]): the script is compiled at build time
# by tools/ktrc (again whenever it, a file it includes or a file it names changes) and its table
# is linked into the target, which joins the resource chain when it loads. The target links ktuser,
# which reads the tables.
function(kt_add_resources target script)
  cmake_parse_arguments(R "" "" "INCLUDES" ${ARGN})
  get_filename_component(abs_script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  get_target_property(kind ${target} TYPE)
  set(program_flag "")
  if(kind STREQUAL "EXECUTABLE")
    set(program_flag "--program")
  endif()
  set(include_args "")
  foreach(dir ${R_INCLUDES})
    get_filename_component(abs_dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND include_args -I "${abs_dir}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:ktrc> --module ${target} ${program_flag} ${include_args}
            -o "${out}" --depfile "${out}.d" "${abs_script}"
    DEPENDS ktrc "${abs_script}"
    DEPFILE "${out}.d"
    COMMENT "Compiling resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_link_libraries(${target} PRIVATE ktuser)
endfunction()
