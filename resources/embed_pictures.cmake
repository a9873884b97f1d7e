# cmake -DFOLDER=DIR -DOUTPUT=FILE.cc -P embed_pictures.cmake
# Writes a C++ table of the PNG files in DIR as "PNGI" resources. A file is named
# NUMBER-what.png; its number is the resource number.
cmake_minimum_required(VERSION 3.22)
file(GLOB files "${FOLDER}/*.png")
list(SORT files)
set(arrays "")
set(entries "")
set(seen "")
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  if(NOT name MATCHES "^([0-9]+)-[^/]*\\.png$")
    message(FATAL_ERROR "${name}: a picture's name must begin with its resource number and -")
  endif()
  set(number ${CMAKE_MATCH_1})
  if(number IN_LIST seen)
    message(FATAL_ERROR "${name}: resource number ${number} is used twice")
  endif()
  list(APPEND seen ${number})
  file(READ ${file} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "// ${name}\nconst unsigned char picture${number}[] = {\n    ${bytes}};\n\n")
  string(APPEND entries "    {\"PNGI\", ${number}, picture${number}, sizeof picture${number}},\n")
endforeach()
if(entries STREQUAL "")
  set(table "std::span<const hdi::core::Resource> pluginResources() {\n  return {};\n}\n")
else()
  string(CONCAT table "namespace {\n\n${arrays}"
            "const hdi::core::Resource theResources[] = {\n${entries}};\n\n"
            "}  // namespace\n\n"
            "std::span<const hdi::core::Resource> pluginResources() {\n"
            "  return theResources;\n"
            "}\n")
endif()
file(WRITE ${OUTPUT}.new
  "// Made by resources/embed_pictures.cmake from resources/pictures; do not edit.\n"
  "#include <span>\n\n"
  "#include \"hdi/core/resources.h\"\n\n"
  "${table}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
