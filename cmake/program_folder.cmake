# The files the program looks for beside itself live in
# resources/program-folder/: the hand pointer, the drag picture, the sample
# files. corvina_program_folder(TARGET) copies them next to the built
# program, so a build folder runs as it is.
set(CORVINA_PROGRAM_FOLDER "${PROJECT_SOURCE_DIR}/resources/program-folder")

function(corvina_program_folder target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false "${CORVINA_PROGRAM_FOLDER}/*")
  set(copies)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${CORVINA_PROGRAM_FOLDER}" "${source}")
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    add_custom_command(OUTPUT "${copy}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${copy}"
      DEPENDS "${source}" VERBATIM)
    list(APPEND copies "${copy}")
  endforeach()
  add_custom_target(${target}_program_folder DEPENDS ${copies})
  add_dependencies(${target} ${target}_program_folder)
endfunction()
