# The program's picture at every size a screen asks for, drawn at build time from its one
# scalable source (src/qt/tarvimo.svg) by rsvg-convert (Debian's librsvg2-bin). The 32 x 32
# picture in 16 colours is drawn by hand and never comes from here.
set(TARVIMO_ICON_SOURCE ${PROJECT_SOURCE_DIR}/src/qt/tarvimo.svg)
find_program(TARVIMO_RSVG_CONVERT rsvg-convert)
if(NOT TARVIMO_RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (package librsvg2-bin): the program's icon has only its 32 x 32 picture")
endif()

# tarvimo_render_icons(<out_var> <size>...): custom commands that draw tarvimo-<size>.png into
# the calling folder's binary dir; <out_var> gets their paths, empty without rsvg-convert.
function(tarvimo_render_icons out_var)
  set(pngs)
  if(TARVIMO_RSVG_CONVERT)
    foreach(size IN LISTS ARGN)
      set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/tarvimo-${size}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
        COMMAND ${TARVIMO_RSVG_CONVERT} --width ${size} --height ${size}
          --output ${png} ${TARVIMO_ICON_SOURCE}
        DEPENDS ${TARVIMO_ICON_SOURCE}
        COMMENT "Drawing the ${size} x ${size} icon" VERBATIM)
      list(APPEND pngs ${png})
    endforeach()
  endif()
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()
