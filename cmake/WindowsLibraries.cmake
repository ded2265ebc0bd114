# The libraries of the Windows build: FreeType, libzip, libpng and zlib as
# static libraries from scripts/build-windows-deps; the header-only parts (stb's DXT
# encoder, CLI11, the image library's declarations) from the Debian packages
# installed on the build machine, reached through links in the build folder so
# that no other host header is seen. The image library itself has no Windows
# build: ImageLibrary finds none there, and formats other than tga and dds are
# refused.
set(GLYPHKILN_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${GLYPHKILN_HOST_HEADERS}")
foreach(header IL CLI stb_dxt.h)
  if(header STREQUAL "stb_dxt.h")
    set(source /usr/include/stb/stb_dxt.h)
  else()
    set(source /usr/include/${header})
  endif()
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing; run scripts/setup --windows.")
  endif()
  file(CREATE_LINK "${source}" "${GLYPHKILN_HOST_HEADERS}/${header}" SYMBOLIC)
endforeach()

set(prefix "${GLYPHKILN_WINDOWS_PREFIX}")
foreach(library libfreetype.a libzip.a libpng16.a libz.a)
  if(NOT EXISTS "${prefix}/lib/${library}")
    message(FATAL_ERROR "${prefix}/lib/${library} is missing; run scripts/build-windows-deps.")
  endif()
endforeach()

add_library(glyphkiln_zlib STATIC IMPORTED)
set_target_properties(glyphkiln_zlib PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libz.a")

add_library(PkgConfig::PNG STATIC IMPORTED)
set_target_properties(PkgConfig::PNG PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libpng16.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include" INTERFACE_LINK_LIBRARIES glyphkiln_zlib)

add_library(PkgConfig::FREETYPE STATIC IMPORTED)
set_target_properties(PkgConfig::FREETYPE PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/freetype2" INTERFACE_LINK_LIBRARIES "PkgConfig::PNG;glyphkiln_zlib")

add_library(PkgConfig::LIBZIP STATIC IMPORTED)
set_target_properties(PkgConfig::LIBZIP PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libzip.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include" INTERFACE_LINK_LIBRARIES "glyphkiln_zlib;bcrypt;advapi32")
set(LIBZIP_INCLUDE_DIRS "${prefix}/include")

set(DEVIL_INCLUDE_DIRS "${GLYPHKILN_HOST_HEADERS}")
# The tool defines the image library's functions itself (ImageLibrary.cpp), not
# as imports from a DLL.
add_compile_definitions(IL_STATIC_LIB)
set(STB_INCLUDE_DIRS "${GLYPHKILN_HOST_HEADERS}")

# CLI11 as its CMake package would give it.
add_library(CLI11::CLI11 INTERFACE IMPORTED)
# Its path checks through stat, which takes UTF-8 paths here, rather than
# std::filesystem, which reads narrow paths in another code page on Windows.
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GLYPHKILN_HOST_HEADERS}"
  INTERFACE_COMPILE_DEFINITIONS CLI11_HAS_FILESYSTEM=0)
set(CLI11_FOUND TRUE)
set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The manifest that makes UTF-8 each program's code page.
set(GLYPHKILN_WINDOWS_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/glyphkiln.rc")
