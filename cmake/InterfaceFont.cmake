# The window's text face, cut at build time from the system's Noto Sans CJK KR down to the glyphs
# the interface shows (tools/fonts/make_interface_font.py) and compiled into the program.
#
#   corvantis_interface_font(TARGET SOURCE_FOLDER...)
# adds the generated resource "interface_font" to TARGET; Q_INIT_RESOURCE(interface_font) loads it.

# Debian's fontTools belongs to Debian's interpreter, which a developer's PATH may put behind another.
function(corvantis_find_font_python out)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      set(${out} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The interface font needs Python's fontTools: install python3-fonttools "
                      "(scripts/deps.sh does).")
endfunction()

function(corvantis_interface_font target)
  corvantis_find_font_python(font_python)
  set(script ${PROJECT_SOURCE_DIR}/tools/fonts/make_interface_font.py)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/interface_font)
  set(texts)
  foreach(source_folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${source_folder}/*.cpp ${source_folder}/*.h)
    list(APPEND texts ${found})
  endforeach()
  set(faces)
  foreach(weight Regular Bold)
    set(face ${folder}/CorvantisSans-${weight}.otf)
    add_custom_command(OUTPUT ${face}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND ${font_python} ${script} --weight ${weight} --out ${face} ${ARGN}
                       DEPENDS ${script} ${texts}
                       COMMENT "Cutting the interface font (${weight})" VERBATIM)
    list(APPEND faces ${face})
  endforeach()
  set(qrc ${folder}/interface_font.qrc)
  file(WRITE ${qrc}.in "<RCC><qresource prefix=\"/fonts\">\n"
                       "<file>CorvantisSans-Regular.otf</file>\n"
                       "<file>CorvantisSans-Bold.otf</file>\n"
                       "</qresource></RCC>\n")
  configure_file(${qrc}.in ${qrc} COPYONLY)
  # Stored uncompressed: FreeType reads the faces straight from the copy Qt makes at load.
  set(cpp ${folder}/qrc_interface_font.cpp)
  add_custom_command(OUTPUT ${cpp}
                     COMMAND Qt6::rcc --name interface_font --no-compress -o ${cpp} ${qrc}
                     DEPENDS ${qrc} ${faces} Qt6::rcc
                     COMMENT "Compiling the interface font resource" VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
