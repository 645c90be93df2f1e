#pragma once
// Whether an OpenGL or EGL extension is available on the current context (on the calling
// thread's hidden window when none is current), with a list of names the configuration
// declares unavailable, and answers cached per context id and extension id.
//
// Set-up reads "JX_CHECK_CONTEXT" and disables: every name of "QLN_DISABLED_GL_EXTENSION_LIST"
// (split at ';'), and the extensions switched off by "QLN_BUFFER_REGION_ENABLE",
// "JX_NO_VERTEX_ARRAY", "QLN_SEPARATE_SPECULAR_SUPPORT", "QLN_PBUFFER_ENABLE",
// "QLN_TEXTURE_BORDER_CLAMP_ENABLE", "QLN_USE_NPOT" and "QLN_NO_FBO".

#include <Quillon/SbString.h>

class SoGLWindow;

class SoGLExtension
{
public:
  static bool initClass();
  static void exitClass();
  static bool isInitialized();

  // Adds a name to the disabled list (duplicates are kept).
  static void disableExtension(const SbString& name);

  // False for a null name and for disabled names; a malformed name (shorter than 3
  // characters or with a blank) is posted and then answered normally.
  static bool isAvailable(const char* name);
  static bool isAvailable(const SbString& name);

  // Id of an extension name in the table, added on first request.
  static int getExtID(const char* name);
  // Cached answer for a context id (0 is never cached); true for a bad id (posted).
  static bool extSupported(int contextId, int extId);

  // A 3D texture limit of at least 2048 and "GL_ARB_texture_float".
  static bool hasFullFloat32TextureSupport();

private:
  static SoGLWindow* createAndEnableFakeContext();
};
