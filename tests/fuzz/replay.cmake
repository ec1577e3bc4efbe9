# Every native build replays each fuzzer's committed corpus through the same checks
# (replay_main.cpp); the libFuzzer targets themselves are in CMakeLists.txt (FUZZ builds).
foreach(effect IN LISTS EFFECT_KEYS)
  add_executable(fuzz_replay_${effect} ${CMAKE_CURRENT_LIST_DIR}/frame_fuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
  target_link_libraries(fuzz_replay_${effect} PRIVATE ${effect}_effect ${effect}_plugin)
  target_include_directories(fuzz_replay_${effect} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME fuzz_corpus_replay_${effect}
    COMMAND fuzz_replay_${effect} ${CMAKE_CURRENT_LIST_DIR}/corpus/${effect})
endforeach()
