# Embeds files into the program the way a resource section holds them: each entry has a type,
# a name and its bytes, found at run time with FindResource (see platform/rtl/Resources.h).
#
#   vc_add_resources(<target> ENTRIES <TYPE> <NAME> <file> [<TYPE> <NAME> <file> ...])
#
# creates an OBJECT library; link it into every executable that needs those resources.
# Entries land in the linker section "vc_rc_entries", so any number of such libraries can be combined.
function(vc_add_resources target)
  cmake_parse_arguments(RC "" "" "ENTRIES" ${ARGN})
  list(LENGTH RC_ENTRIES n)
  math(EXPR rem "${n} % 3")
  if(NOT rem EQUAL 0)
    message(FATAL_ERROR "vc_add_resources: ENTRIES must be TYPE NAME FILE triples")
  endif()
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${target}.S")
  set(text "/* generated */\n")
  set(files "")
  set(i 0)
  while(i LESS n)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET RC_ENTRIES ${i} type)
    list(GET RC_ENTRIES ${j} name)
    list(GET RC_ENTRIES ${k} file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    math(EXPR idx "${i} / 3")
    set(sym "vc_rc_${target}_${idx}")
    string(MAKE_C_IDENTIFIER "${sym}" sym)
    string(APPEND text
      "  .section .rodata.vc_rc,\"a\"\n"
      "${sym}_type: .asciz \"${type}\"\n"
      "${sym}_name: .asciz \"${name}\"\n"
      "  .balign 16\n"
      "${sym}_data: .incbin \"${file}\"\n"
      "${sym}_end: .byte 0\n"
      "  .section vc_rc_entries,\"aw\"\n"
      "  .balign 8\n"
      "  .quad ${sym}_type, ${sym}_name, ${sym}_data, ${sym}_end - ${sym}_data\n")
    math(EXPR i "${i} + 3")
  endwhile()
  string(APPEND text "  .section .note.GNU-stack,\"\",@progbits\n")
  file(GENERATE OUTPUT "${asm}" CONTENT "${text}")
  add_library(${target} OBJECT "${asm}")
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${files}" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Pictures drawn as text pixel maps (see tools/pixmapc/PixelMap.h), turned into files at build time
# and embedded as above: BITMAP entries become .bmp files, CURSOR entries .cur files.
#
#   vc_add_pixel_maps(<target> ENTRIES <BITMAP|CURSOR> <NAME> <map.txt> [...])
function(vc_add_pixel_maps target)
  cmake_parse_arguments(PM "" "" "ENTRIES" ${ARGN})
  list(LENGTH PM_ENTRIES n)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(entries "")
  set(outputs "")
  set(i 0)
  while(i LESS n)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET PM_ENTRIES ${i} type)
    list(GET PM_ENTRIES ${j} name)
    list(GET PM_ENTRIES ${k} map)
    get_filename_component(map "${map}" ABSOLUTE)
    if(type STREQUAL "CURSOR")
      set(out "${dir}/${name}.cur")
    elseif(type STREQUAL "BITMAP")
      set(out "${dir}/${name}.bmp")
    else()
      message(FATAL_ERROR "vc_add_pixel_maps: ${type} is neither BITMAP nor CURSOR")
    endif()
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND pixmapc "${map}" "${out}"
      DEPENDS pixmapc "${map}"
      COMMENT "Drawing ${name}"
      VERBATIM)
    list(APPEND outputs "${out}")
    list(APPEND entries ${type} ${name} "${out}")
    math(EXPR i "${i} + 3")
  endwhile()
  add_custom_target(${target}_files DEPENDS ${outputs})
  vc_add_resources(${target} ENTRIES ${entries})
  add_dependencies(${target} ${target}_files)
endfunction()
