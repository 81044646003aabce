# libFuzzer targets, built only in a clang tree configured with -DVELMORA_FUZZ=ON (the whole tree
# is then compiled with fuzzer coverage and ASan/UBSan). Each target is velmora_fuzz_NAME and its
# seed inputs are in tests/fuzz/corpus/NAME. Included by the top CMakeLists.txt, which stops after.
file(GLOB FUZZ_ASSETGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
list(FILTER FUZZ_ASSETGEN_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(velmora_fuzz_assetgen STATIC ${FUZZ_ASSETGEN_SOURCES})
target_include_directories(velmora_fuzz_assetgen PUBLIC ${CMAKE_SOURCE_DIR})
find_library(MP3LAME_LIB mp3lame REQUIRED)
target_link_libraries(velmora_fuzz_assetgen PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF
  ZLIB::ZLIB ${MP3LAME_LIB})

set(VELMORA_FUZZ_TARGETS script particle manifest store)
foreach(name IN LISTS VELMORA_FUZZ_TARGETS)
  add_executable(velmora_fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp)
  target_link_options(velmora_fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
target_link_libraries(velmora_fuzz_script PRIVATE velmora_runner)
target_link_libraries(velmora_fuzz_particle PRIVATE velmora_runner)
target_link_libraries(velmora_fuzz_manifest PRIVATE velmora_fuzz_assetgen)
target_link_libraries(velmora_fuzz_store PRIVATE velmora_engine)
