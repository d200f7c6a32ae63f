# The tests' own font set: a fontconfig configuration that lists only the faces of the font packages
# scripts/deps installs (the fonts-* names in scripts/packages/*.txt), so that no other font on the
# machine (a desktop's bitmap faces, a newer Noto, aliases of its own) changes a result. Test
# programs and the programs the tests start get it through FONTCONFIG_FILE; the converter run
# by scripts/run keeps the machine's fonts.
#   VC_TEST_FONTCONFIG   the configuration file
#   VC_TEST_FONT_ENV     a CTest include that hands it to every test of its directory
#   test_fonts           an object library: linked into a test program, it sets FONTCONFIG_FILE
#                        before main, so the program run by hand sees the same set

set(vc_test_fonts_dir ${CMAKE_BINARY_DIR}/test-fonts)
set(VC_TEST_FONTCONFIG ${vc_test_fonts_dir}/fonts.conf)
set(VC_TEST_FONT_ENV ${vc_test_fonts_dir}/environment.cmake)

file(GLOB vc_package_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/packages/*.txt)
set(vc_font_packages "")
foreach(list IN LISTS vc_package_lists)
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX MATCHALL "[^ \t]+" words "${line}")
    foreach(word IN LISTS words)
      if(word MATCHES "^x?fonts-")
        list(APPEND vc_font_packages ${word})
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES vc_font_packages)
list(SORT vc_font_packages)

# The packages' font files, as dpkg installed them; installing or updating one configures afresh.
set(vc_font_files "")
foreach(package IN LISTS vc_font_packages)
  execute_process(COMMAND dpkg-query -L ${package}
    OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(WARNING "The tests' font set lacks ${package}, which is not installed: run scripts/deps.")
    continue()
  endif()
  if(EXISTS /var/lib/dpkg/info/${package}.list)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      /var/lib/dpkg/info/${package}.list)
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  foreach(file IN LISTS listed)
    if(file MATCHES "^/usr/share/fonts/.*\\.(ttf|ttc|otf|otc|pfb|pfa|t1|pcf|pcf\\.gz|bdf|otb)$"
       AND NOT IS_DIRECTORY ${file})
      list(APPEND vc_font_files ${file})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES vc_font_files)
list(SORT vc_font_files)

# fontconfig reads whole folders, and other packages put faces into the same ones (DejaVu's extra
# styles, a second WenQuanYi face): only the packages' own files are accepted from them.
set(vc_font_dirs "")
foreach(file IN LISTS vc_font_files)
  get_filename_component(dir ${file} DIRECTORY)
  list(APPEND vc_font_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES vc_font_dirs)
set(dirs "")
set(accepted "")
set(rejected "")
foreach(dir IN LISTS vc_font_dirs)
  string(APPEND dirs "  <dir>${dir}</dir>\n")
  string(APPEND rejected "      <glob>${dir}/*</glob>\n")
endforeach()
foreach(file IN LISTS vc_font_files)
  string(APPEND accepted "      <glob>${file}</glob>\n")
endforeach()

file(CONFIGURE OUTPUT ${VC_TEST_FONTCONFIG} @ONLY CONTENT [=[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by the build: the tests' font set. -->
<fontconfig>
@dirs@  <cachedir>@vc_test_fonts_dir@/cache</cachedir>
  <selectfont>
    <acceptfont>
@accepted@    </acceptfont>
    <rejectfont>
@rejected@    </rejectfont>
  </selectfont>
  <!-- A family the set lacks is looked for among the plain sans faces. -->
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias>
    <family>sans-serif</family>
    <prefer><family>DejaVu Sans</family><family>Liberation Sans</family><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias>
    <family>serif</family>
    <prefer><family>DejaVu Serif</family><family>Liberation Serif</family><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias>
    <family>monospace</family>
    <prefer><family>DejaVu Sans Mono</family><family>Liberation Mono</family><family>WenQuanYi Micro Hei Mono</family></prefer>
  </alias>
</fontconfig>
]=])

# CTest reads this before the tests of the directory that includes it and of its subdirectories,
# so the test programs, the scripts and the programs they start (the window manager on a private
# X server too) inherit it.
file(CONFIGURE OUTPUT ${VC_TEST_FONT_ENV} @ONLY CONTENT [=[
set(ENV{FONTCONFIG_FILE} "@VC_TEST_FONTCONFIG@")
]=])

add_library(test_fonts OBJECT ${CMAKE_SOURCE_DIR}/tests/TestFonts.cpp)
target_compile_definitions(test_fonts PRIVATE VC_TEST_FONTCONFIG="${VC_TEST_FONTCONFIG}")
