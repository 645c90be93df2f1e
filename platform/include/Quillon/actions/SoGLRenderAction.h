#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

#include <memory>

class SoGLTextureUnitManager;

// Render traversal: draws the scene with OpenGL into the framebuffer of the context current on
// the calling thread (compatibility profile), in the viewport region.
class SoGLRenderAction : public SoAction
{
  SO_ACTION_HEADER(SoGLRenderAction)
public:
  enum TransparencyType
  {
    NO_TRANSPARENCY = 0,
    NO_SORT = 1,
    OPAQUE_FIRST = 2,
    SORTED_OBJECT = 3,
    SORTED_PIXEL = 4
  };
  enum AutoCacheMode
  {
    DO_AUTO_CACHE = 1,
    DONT_AUTO_CACHE = 2
  };

  explicit SoGLRenderAction(const SbViewportRegion& viewportRegion);
  ~SoGLRenderAction() override;
  static void initClass();
  static void exitClass();

  void setViewportRegion(const SbViewportRegion& region) { m_viewport = region; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }
  void setLogicalViewportRegion(const SbViewportRegion& region) { m_logicalViewport = region; }
  const SbViewportRegion& getLogicalViewportRegion() const { return m_logicalViewport; }
  void setTransparencyType(TransparencyType type) { m_transparency = type; }
  TransparencyType getTransparencyType() const { return m_transparency; }
  void setCacheContext(uint32_t context) { m_cacheContext = context; }
  uint32_t getCacheContext() const { return m_cacheContext; }
  SbBool isUsedCacheContext(uint32_t context) const { return context == m_cacheContext; }
  void shouldAutoCache(AutoCacheMode mode) { m_autoCache = mode; }
  AutoCacheMode getAutoCacheMode() const { return m_autoCache; }
  SbBool getDelayedObjDepthWrite() const { return FALSE; }
  // Texture units reserved by name for this action.
  SoGLTextureUnitManager* getTextureUnitManager();

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  SbViewportRegion m_logicalViewport;
  TransparencyType m_transparency = NO_SORT;
  uint32_t m_cacheContext = 0;
  AutoCacheMode m_autoCache = DO_AUTO_CACHE;
  std::unique_ptr<SoGLTextureUnitManager> m_textureUnits;
};
