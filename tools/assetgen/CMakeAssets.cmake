# Placeholder assets: the generator's library (also linked into the tests), the generator's own
# link needs, and the velmora_assets target that regenerates build/assets when the manifest or
# the generator changes. Included by the top CMakeLists.txt after velmora_assetgen is defined.
find_library(MP3LAME_LIB mp3lame REQUIRED)

file(GLOB ASSETGEN_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
list(FILTER ASSETGEN_LIB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(velmora_assetgen_lib STATIC ${ASSETGEN_LIB_SOURCES})
target_include_directories(velmora_assetgen_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_assetgen_lib PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF ZLIB::ZLIB
  ${MP3LAME_LIB})

target_link_libraries(velmora_assetgen PRIVATE ZLIB::ZLIB ${MP3LAME_LIB} Threads::Threads)

set(VELMORA_ASSET_MANIFEST ${CMAKE_SOURCE_DIR}/tools/assetgen/manifest.txt)
set(VELMORA_ASSET_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${VELMORA_ASSET_STAMP}
  COMMAND velmora_assetgen ${VELMORA_ASSET_MANIFEST} ${CMAKE_BINARY_DIR}/assets
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_ASSET_STAMP}
  DEPENDS ${VELMORA_ASSET_MANIFEST} velmora_assetgen
  COMMENT "Generating placeholder assets into ${CMAKE_BINARY_DIR}/assets"
  VERBATIM)
add_custom_target(velmora_assets ALL DEPENDS ${VELMORA_ASSET_STAMP})

# The tests exercise the parser and check the generated files; velmora_tests is defined after this
# file is included, so its link to the library is added once the top directory is processed.
function(velmora_link_assetgen_tests)
  if(TARGET velmora_tests)
    target_link_libraries(velmora_tests PRIVATE velmora_assetgen_lib)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_link_assetgen_tests)
