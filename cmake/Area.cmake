# typecask_area(NAME [LIBS...]): the product code of one folder as an object library
# `typecask_NAME`, so the plug-in module and the test programs take the same objects.
function(typecask_area name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(sources)
    add_library(typecask_${name} OBJECT ${sources})
    target_link_libraries(typecask_${name} PUBLIC typecask::kit typecask::settings ${ARGN})
    target_include_directories(typecask_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(typecask_${name} INTERFACE)
  endif()
endfunction()
