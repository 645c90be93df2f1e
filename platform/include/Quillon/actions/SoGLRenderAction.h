#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

#include <memory>

class SoGLTextureUnitManager;
class SoMultiPassManager;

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
  // Answers of the abort callback, asked by each separator before its children.
  enum AbortCode
  {
    CONTINUE,
    ABORT, // stop the traversal
    PRUNE, // skip the separator
    DELAY  // draw the separator in the opaque pass after the main one
  };
  typedef AbortCode SoGLRenderAbortCB(void* userData);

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
  // Whether delayed transparent objects write depth (off by default).
  void setDelayedObjDepthWrite(SbBool flag) { m_delayedDepthWrite = flag != 0; }
  SbBool getDelayedObjDepthWrite() const { return m_delayedDepthWrite; }
  void setAbortCallback(SoGLRenderAbortCB* callback, void* userData)
  {
    m_abortCallback = callback;
    m_abortData = userData;
  }
  // Asks the abort callback; TRUE when the current node is not to be traversed now (the
  // traversal is terminated for ABORT, the path registered for the opaque pass for DELAY).
  SbBool abortNow();
  SbBool shouldAbort() const override { return hasTerminated(); }
  // Called by a shape before it draws: TRUE when the shape is transparent and its drawing is
  // delayed to the transparent pass (its path is registered), FALSE when it draws now.
  virtual SbBool handleTransparency(SbBool isTransparent = FALSE);
  // Passes of this action.
  SoMultiPassManager* getMultiPassManager();
  // No depth-peeling interface: SORTED_PIXEL transparency is drawn as sorted blending.
  void* getDepthPeelingInterface() const { return nullptr; }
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
  std::unique_ptr<SoMultiPassManager> m_passes;
  SoGLRenderAbortCB* m_abortCallback = nullptr;
  void* m_abortData = nullptr;
  bool m_delayedDepthWrite = false;
  bool m_inPasses = false;
};
