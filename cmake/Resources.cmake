# vd_embed_resources(TARGET): TARGET's resource scripts read the generated
# pictures, form streams and language data through the include path, and are
# compiled again whenever any of those, a script they include or Version.h
# changes. The dependencies are set in TARGET's own folder, where its build
# rules are made.
function(vd_embed_resources target)
  target_include_directories(${target} PRIVATE ${VD_GENERATED_DIR})
  file(GLOB fragments CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.rc ${PROJECT_SOURCE_DIR}/resources/*/*.rc
    ${PROJECT_SOURCE_DIR}/resources/*.manifest)
  file(GLOB generated CONFIGURE_DEPENDS ${VD_GENERATED_DIR}/*)
  get_target_property(scripts ${target} SOURCES)
  list(FILTER scripts INCLUDE REGEX "\\.rc$")
  set_source_files_properties(${scripts} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${fragments};${generated};${PROJECT_SOURCE_DIR}/resources/Version.h")
endfunction()
