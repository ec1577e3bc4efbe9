# The effects of the EFFECTS list: EFFECT_KEYS holds their keys, EFFECT_PLUGIN_<key> the
# plug-in name of each.
set(EFFECT_KEYS)
foreach(entry IN LISTS EFFECTS)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 key)
  list(GET pair 1 plugin)
  list(APPEND EFFECT_KEYS ${key})
  set(EFFECT_PLUGIN_${key} ${plugin})
endforeach()

# effect_descriptor_name(<key> <variable>): the C++ name of the effect's descriptor,
# k<Key>Effect (cuboids: kCuboidsEffect).
function(effect_descriptor_name key variable)
  string(SUBSTRING ${key} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${key} 1 -1 rest)
  set(${variable} k${first}${rest}Effect PARENT_SCOPE)
endfunction()

# add_effect(KEY <key> SOURCES <files> [WINDOWS_SOURCES <files>] RC <script> DEF <file>)
# Called from the effect's own folder. Builds:
# - <key>_effect: the effect's code with its descriptor (<key>_effect.cpp), an object library
#   that the registry, the front ends, the tests and the benchmarks link;
# - <key>_plugin: the plug-in's half of the shared exports (<key>_plugin.cpp with
#   core/plugin_exports.cpp, and the options dialog on Windows);
# - the plug-in itself: <build>/plugins/<name>.so natively, <build>/plugins/<name>.vfx (with
#   resources and export definitions) on Windows.
function(add_effect)
  cmake_parse_arguments(P "" "KEY;RC;DEF" "SOURCES;WINDOWS_SOURCES" ${ARGN})
  set(name ${EFFECT_PLUGIN_${P_KEY}})
  add_library(${P_KEY}_effect OBJECT ${P_SOURCES} ${P_KEY}_effect.cpp)
  foreach(source IN LISTS P_SOURCES ITEMS ${P_KEY}_effect.cpp)
    set_property(GLOBAL APPEND PROPERTY EFFECT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  target_link_libraries(${P_KEY}_effect PUBLIC core)
  target_include_directories(${P_KEY}_effect PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${P_KEY}_effect PRIVATE EFFECT_PLUGIN_NAME="${name}")
  add_library(${P_KEY}_plugin OBJECT ${PROJECT_SOURCE_DIR}/core/plugin_exports.cpp ${P_KEY}_plugin.cpp)
  target_link_libraries(${P_KEY}_plugin PUBLIC core)
  target_include_directories(${P_KEY}_plugin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(WIN32)
    target_sources(${P_KEY}_plugin PRIVATE ${P_WINDOWS_SOURCES})
    add_library(${name} SHARED $<TARGET_OBJECTS:${P_KEY}_effect> $<TARGET_OBJECTS:${P_KEY}_plugin>
                ${P_RC} ${P_DEF})
    target_link_libraries(${name} PRIVATE core comctl32)
    # See core/plugin_new.cpp.
    target_compile_options(${P_KEY}_effect PRIVATE -fno-exceptions)
    target_compile_options(${P_KEY}_plugin PRIVATE -fno-exceptions)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/core
                               ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".vfx")
    # windres reports no dependencies: rebuild the resources whenever a script or header they
    # may include changes.
    file(GLOB rc_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.rc ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${PROJECT_SOURCE_DIR}/core/*.rc ${PROJECT_SOURCE_DIR}/core/*.h)
    set_property(SOURCE ${P_RC} APPEND PROPERTY OBJECT_DEPENDS ${rc_inputs})
  else()
    add_library(${name} SHARED $<TARGET_OBJECTS:${P_KEY}_effect> $<TARGET_OBJECTS:${P_KEY}_plugin>)
    target_link_libraries(${name} PRIVATE core)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR})
endfunction()

# add_effect_registry(): the effect_registry library, the list of every effect's descriptor
# (core/effect_registry.*) with each effect's code.
function(add_effect_registry)
  set(includes)
  set(entries)
  foreach(key IN LISTS EFFECT_KEYS)
    effect_descriptor_name(${key} descriptor)
    string(APPEND includes "#include \"${key}/${key}_effect.h\"\n")
    string(APPEND entries "ENTRY(${descriptor}) ")
  endforeach()
  set(EFFECT_INCLUDES ${includes})
  set(EFFECT_ENTRIES ${entries})
  set(EFFECT_KEY_ENTRIES)
  set(effects_text)
  foreach(key IN LISTS EFFECT_KEYS)
    string(APPEND EFFECT_KEY_ENTRIES "ENTRY(${key}) ")
    string(APPEND effects_text "${key} ${EFFECT_PLUGIN_${key}}\n")
  endforeach()
  # The list for the tools' scripts: one "<key> <plug-in name>" line per effect.
  file(WRITE ${CMAKE_BINARY_DIR}/effects.txt ${effects_text})
  set(generated ${CMAKE_BINARY_DIR}/generated)
  configure_file(${PROJECT_SOURCE_DIR}/core/effect_list.h.in ${generated}/effect_list.h @ONLY)
  set(EFFECT_LIST_DIR ${generated} PARENT_SCOPE)
  add_library(effect_registry STATIC ${PROJECT_SOURCE_DIR}/core/effect_registry.cpp)
  target_include_directories(effect_registry PUBLIC ${generated})
  foreach(key IN LISTS EFFECT_KEYS)
    target_link_libraries(effect_registry PUBLIC ${key}_effect)
  endforeach()
endfunction()
