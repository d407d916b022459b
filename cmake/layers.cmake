# The program's layers, each a static library linked only to the layers beneath it:
#
#   views:     zovk_screen (flow, design, input, diagrams, animation)   zovk_report   zovk_cli
#              zovk_boxgraphics, beside the screen
#   assistant: zovk_assistant
#   analysis:  zovk_analysis
#   model:     zovk_model (kinematics, locodata)
#   platform:  zovk_platform
#
# A layer sees only its own folders' headers and those of the layers it links: each layer's include
# folder in the build tree holds links to its own source folders, so an include that climbs (a
# header of a higher layer, or of a view beside it) does not build.
#
# zovk_layer(NAME FOLDERS folder... [SOURCES file...] [EXCLUDE regex] [LINKS target...])
function(zovk_layer name)
  cmake_parse_arguments(LAYER "" "EXCLUDE" "FOLDERS;SOURCES;LINKS" ${ARGN})
  set(include_dir ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${include_dir})
  set(sources ${LAYER_SOURCES})
  foreach(folder ${LAYER_FOLDERS})
    file(CREATE_LINK ${ZOVK_SOURCE_DIR}/src/${folder} ${include_dir}/${folder} SYMBOLIC)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${ZOVK_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${include_dir})
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
endfunction()

# The two lowest layers, which the fuzz targets build too.
macro(zovk_model_layers)
  zovk_layer(zovk_platform FOLDERS platform LINKS PNG::PNG m)
  zovk_layer(zovk_model FOLDERS kinematics locodata engine LINKS zovk_platform)
  # Keeps the C library's Bessel function yn() out of the way of the joint coordinate yn.
  target_compile_options(zovk_platform PUBLIC -include ${ZOVK_SOURCE_DIR}/src/locodata/joint_names.h)
endmacro()

# The layers above the model that the command line stands on, which the command line's fuzz target
# builds too.
macro(zovk_command_line_layers)
  zovk_layer(zovk_analysis FOLDERS analysis LINKS zovk_model)
  zovk_layer(zovk_assistant FOLDERS assistant LINKS zovk_analysis Threads::Threads)
  # The report compiles against cairo's and fontconfig's headers but does not link the libraries:
  # it opens them when something is first drawn (src/report/drawing_library.cpp), so the answers
  # that draw nothing never load them nor the libraries they pull in.
  if(NOT TARGET zovk_cairo_headers)
    add_library(zovk_cairo_headers INTERFACE)
    target_include_directories(zovk_cairo_headers INTERFACE
                               $<TARGET_PROPERTY:PkgConfig::CAIRO,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(zovk_cairo_headers INTERFACE $<TARGET_PROPERTY:PkgConfig::CAIRO,INTERFACE_COMPILE_OPTIONS>)
    target_link_libraries(zovk_cairo_headers INTERFACE ${CMAKE_DL_LIBS})
  endif()
  zovk_layer(zovk_report FOLDERS report LINKS zovk_analysis zovk_cairo_headers PkgConfig::DXFLIB)
  zovk_layer(zovk_cli FOLDERS cli LINKS zovk_assistant zovk_report CLI11::CLI11 nlohmann_json::nlohmann_json)
endmacro()
