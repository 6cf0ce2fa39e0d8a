# The browser build's libraries come from the prefix that host/web/build-deps fills, passed as
# CMAKE_FIND_ROOT_PATH. They are static only, and SDL2_image, SDL2_mixer and SDL2_ttf then export
# their "-static" targets alone: the names the engine links are made to lead to them.
foreach(library SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    set_target_properties(${library}::${library} PROPERTIES INTERFACE_LINK_LIBRARIES ${library}::${library}-static)
  endif()
endforeach()
# SDL2_ttf's static library needs FreeType, which needs zlib, in the final link.
find_package(Freetype REQUIRED)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE Freetype::Freetype ZLIB::ZLIB)
