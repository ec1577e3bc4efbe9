# add_effect_plugin(NAME <morvakNN> OBJECTS <object library> RC <script> DEF <file>)
# Builds the plug-in from the effect's object library: <build>/plugins/<name>.so natively,
# <build>/plugins/<name>.vfx (with resources and export definitions) on Windows.
function(add_effect_plugin)
  cmake_parse_arguments(P "" "NAME;OBJECTS;RC;DEF" "" ${ARGN})
  if(WIN32)
    add_library(${P_NAME} SHARED $<TARGET_OBJECTS:${P_OBJECTS}> ${P_RC} ${P_DEF})
    target_link_libraries(${P_NAME} PRIVATE core comctl32)
    target_compile_options(${P_OBJECTS} PRIVATE -fno-exceptions)  # see core/plugin_new.cpp
    target_include_directories(${P_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/core
                               ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set_target_properties(${P_NAME} PROPERTIES PREFIX "" SUFFIX ".vfx")
    # windres reports no dependencies: rebuild the resources whenever a script or header they
    # may include changes.
    file(GLOB rc_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.rc ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${PROJECT_SOURCE_DIR}/core/*.rc ${PROJECT_SOURCE_DIR}/core/*.h)
    set_property(SOURCE ${P_RC} APPEND PROPERTY OBJECT_DEPENDS ${rc_inputs})
  else()
    add_library(${P_NAME} SHARED $<TARGET_OBJECTS:${P_OBJECTS}>)
    target_link_libraries(${P_NAME} PRIVATE core)
    set_target_properties(${P_NAME} PROPERTIES PREFIX "" SUFFIX ".so"
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${P_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${P_NAME} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR})
endfunction()
