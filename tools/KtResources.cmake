# kt_add_resources: defined here once, included by platform/user (so that every folder from
# there on may use it) and by tools/, which builds the compiler it runs.
# kt_add_resources(<target> <script.rc> [INCLUDES dir...]): the script is compiled at build
# time (again whenever it, a file it includes or a file it names changes) and its table is
# linked into the target, which joins the resource chain when it loads.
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
