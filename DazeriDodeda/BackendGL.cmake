# OpenGL back end of the render engine: EGL context and helpers, pixel formats, the OpenGL
# renderers and their GPU resources. Included at the end of this folder's CMakeLists.txt.
file(GLOB_RECURSE QLN_DAZERIDODEDA_GL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/src/context/GL/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/renderer/GL/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/utils/GL/*.cpp)
target_sources(libqor_quillon_dazeriDodeda PRIVATE ${QLN_DAZERIDODEDA_GL_SOURCES})
target_link_libraries(libqor_quillon_dazeriDodeda PUBLIC libqor_glew)
