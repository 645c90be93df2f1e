# Vulkan back end of the render engine: context and device description, memory allocator,
# command pools and frames in flight. The Vulkan loader is opened at run time, so nothing links
# against libvulkan; the headers come from libvulkan-dev. Included at the end of this folder's
# CMakeLists.txt.
find_package(Vulkan REQUIRED)
file(GLOB_RECURSE QLN_DAZERIDODEDA_VK_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/src/context/vulkan/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/renderer/vulkan/*.cpp)
target_sources(libqor_quillon_dazeriDodeda PRIVATE ${QLN_DAZERIDODEDA_VK_SOURCES})
# Every Vulkan call goes through the bindings' one process-wide dynamic dispatcher.
set(QLN_VULKAN_DEFINITIONS VULKAN_HPP_DISPATCH_LOADER_DYNAMIC=1)
target_compile_definitions(libqor_quillon_dazeriDodeda PRIVATE ${QLN_VULKAN_DEFINITIONS})
target_compile_definitions(qln_dazeriDodeda_internal INTERFACE ${QLN_VULKAN_DEFINITIONS})
target_include_directories(libqor_quillon_dazeriDodeda SYSTEM PRIVATE ${Vulkan_INCLUDE_DIRS})
target_link_libraries(libqor_quillon_dazeriDodeda PRIVATE ${CMAKE_DL_LIBS})

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests/vulkan ${CMAKE_CURRENT_BINARY_DIR}/tests/vulkan)

# Shader programs: GLSL parsed and linked by glslang, SPIR-V optimised by SPIRV-Tools, compiled
# programs cached in BSON files through libbson. glslang's package needs glslangValidator.
find_package(glslang CONFIG REQUIRED)
find_package(SPIRV-Tools-opt CONFIG REQUIRED)
find_package(bson-1.0 CONFIG REQUIRED)
target_link_libraries(libqor_quillon_dazeriDodeda PRIVATE glslang::glslang glslang::SPIRV
  glslang::glslang-default-resource-limits SPIRV-Tools-opt mongo::bson_shared)
# Users reach glslang through the library only (one copy of its process state).
target_link_libraries(qln_dazeriDodeda_internal INTERFACE mongo::bson_shared)
# glslang is built without run-time type information, so the undefined-behaviour sanitizer's
# vptr check cannot look at its classes: left out where they are used.
if(QLN_SANITIZE STREQUAL "address")
  file(GLOB QLN_DAZERIDODEDA_GLSLANG_SOURCES ${CMAKE_CURRENT_LIST_DIR}/src/renderer/vulkan/Shader*.cpp)
  set_source_files_properties(${QLN_DAZERIDODEDA_GLSLANG_SOURCES} TARGET_DIRECTORY libqor_quillon_dazeriDodeda
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
  target_compile_options(qln_dazeriDodeda_internal INTERFACE -fno-sanitize=vptr)
endif()
