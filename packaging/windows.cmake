# corvina-extract.exe with its manifest, and the zip handed out: the window
# (corvina.exe) with the files it looks for beside itself, the command-line
# tool, the README and the licence.
target_sources(corvina-extract PRIVATE ${PROJECT_SOURCE_DIR}/packaging/windows/corvina-extract.rc)

set(corvina_zip_folder ${PROJECT_BINARY_DIR}/corvina-${PROJECT_VERSION}-windows)
set(corvina_zip ${corvina_zip_folder}.zip)

add_custom_command(OUTPUT ${corvina_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${corvina_zip_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${corvina_zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:corvina-extract> ${corvina_zip_folder}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:corvina_window> ${corvina_zip_folder}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/program-folder ${corvina_zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${corvina_zip_folder}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/copyright ${corvina_zip_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E tar cf ${corvina_zip} --format=zip -- ${corvina_zip_folder}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS corvina-extract corvina_window ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
  COMMENT "Packing ${corvina_zip}")
add_custom_target(windows_zip ALL DEPENDS ${corvina_zip})
