#pragma once
// What an OpenGL device offers, as the renderer configuration consults it: version, profile,
// vendor, renderer text, limits, and the flags of the extensions it looks for.

#include <Quillon/SbString.h>
#include <Quillon/SbVec2i32.h>

class SbGPUCapabilities
{
public:
  enum Profile
  {
    NO_PROFILE = 0,
    COMPATIBILITY = 1,
    CORE = 2
  };
  enum GpuVendor
  {
    INTEL_GPU = 0,
    AMD_GPU = 1,
    NVIDIA_GPU = 2,
    UNKNOWN_GPU = 3
  };

  virtual ~SbGPUCapabilities() = default;

  // Version as major * 100 + minor * 10 (4.6 is 460); 0 while unknown.
  int version = 0;
  int profile = NO_PROFILE;
  GpuVendor vendor = UNKNOWN_GPU;
  SbString renderer;

  SbVec2i32 maxViewportSize{0, 0};
  int maxTextureSize = -1;
  int max3DTextureSize = -1;
  int maxVertexAttribs = -1;
  int maxFixedTextureUnits = -1;
  int maxSamples = -1;
};

namespace quillon
{
namespace helpers
{

class SbOpenGLGraphicsExtensionCapabilities : public SbGPUCapabilities
{
public:
  struct Extensions
  {
    unsigned NVX_gpu_memory_info : 1;
    unsigned ATI_meminfo : 1;
    unsigned ARB_gpu_shader_fp64 : 1;
    unsigned NV_shader_atomic_int64 : 1;
    unsigned ARB_shader_atomic_counters : 1;
    unsigned ARB_shader_image_load_store : 1;
    unsigned ARB_shading_language_420pack : 1;
    unsigned EXT_texture_compression_latc : 1;
    unsigned ARB_texture_compression_rgtc : 1;
    unsigned EXT_texture_array : 1;
    unsigned EXT_blend_func_separate : 1;
    unsigned EXT_texture_filter_anisotropic : 1;
    unsigned ARB_get_program_binary : 1;
    unsigned ARB_texture_rectangle : 1;

    Extensions()
      : NVX_gpu_memory_info(0), ATI_meminfo(0), ARB_gpu_shader_fp64(0), NV_shader_atomic_int64(0),
        ARB_shader_atomic_counters(0), ARB_shader_image_load_store(0), ARB_shading_language_420pack(0),
        EXT_texture_compression_latc(0), ARB_texture_compression_rgtc(0), EXT_texture_array(0),
        EXT_blend_func_separate(0), EXT_texture_filter_anisotropic(0), ARB_get_program_binary(0),
        ARB_texture_rectangle(0)
    {
    }
  };

  Extensions extensions;
};

} // namespace helpers
} // namespace quillon
