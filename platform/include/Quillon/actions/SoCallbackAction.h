#pragma once
#include <Quillon/SbColor.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbName.h>
#include <Quillon/SbViewVolume.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>
#include <vector>

class SoPrimitiveVertex;
class SoShape;

// Traversal that calls back the application around nodes and for the primitives of shapes.
class SoCallbackAction : public SoAction
{
  SO_ACTION_HEADER(SoCallbackAction)
public:
  enum Response
  {
    CONTINUE,
    ABORT,
    PRUNE
  };
  typedef Response SoCallbackActionCB(void* userData, SoCallbackAction* action, const SoNode* node);
  typedef void SoTriangleCB(void* userData, SoCallbackAction* action, const SoPrimitiveVertex* v1,
                            const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3);
  typedef void SoLineSegmentCB(void* userData, SoCallbackAction* action, const SoPrimitiveVertex* v1,
                               const SoPrimitiveVertex* v2);
  typedef void SoPointCB(void* userData, SoCallbackAction* action, const SoPrimitiveVertex* v);

  SoCallbackAction();
  explicit SoCallbackAction(const SbViewportRegion& viewportRegion);
  static void initClass();
  static void exitClass();

  void addPreCallback(SoType type, SoCallbackActionCB* cb, void* userData);
  void addPostCallback(SoType type, SoCallbackActionCB* cb, void* userData);
  void addTriangleCallback(SoType type, SoTriangleCB* cb, void* userData);
  void addLineSegmentCallback(SoType type, SoLineSegmentCB* cb, void* userData);
  void addPointCallback(SoType type, SoPointCB* cb, void* userData);
  void clearApplyResult() {}

  void setViewportRegion(const SbViewportRegion& region) { m_viewport = region; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }

  // State queries for the callbacks.
  const SbMatrix& getModelMatrix();
  const SbViewVolume& getViewVolume();
  float getComplexity();
  int32_t getNumCoordinates();
  const SbVec3f& getCoordinate3(int index);
  void getMaterial(SbColor& ambient, SbColor& diffuse, SbColor& specular, SbColor& emission, float& shininess,
                   float& transparency, int materialIndex = 0);
  int getLightModel();
  int getDrawStyle();
  int getMaterialBinding();
  const SbName& getFontName();
  float getFontSize();

  // Used by nodes and shapes.
  void invokePreCallbacks(const SoNode* node);
  void invokePostCallbacks(const SoNode* node);
  void invokeTriangleCallbacks(const SoShape* shape, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
                               const SoPrimitiveVertex* v3);
  void invokeLineSegmentCallbacks(const SoShape* shape, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2);
  void invokePointCallbacks(const SoShape* shape, const SoPrimitiveVertex* v);
  SbBool shouldGeneratePrimitives(const SoShape* shape) const;
  // PRUNE from a pre-callback skips the node (and its children).
  Response getCurrentResponse() const { return m_response; }

  // Method-list entry of every node: pre-callbacks, the node, post-callbacks.
  static void callbackNodeS(SoAction* action, SoNode* node);

protected:
  void beginTraversal(SoNode* node) override;

private:
  template <typename CB>
  struct Entry
  {
    SoType type;
    CB* cb;
    void* data;
  };
  std::vector<Entry<SoCallbackActionCB>> m_pre;
  std::vector<Entry<SoCallbackActionCB>> m_post;
  std::vector<Entry<SoTriangleCB>> m_triangles;
  std::vector<Entry<SoLineSegmentCB>> m_lines;
  std::vector<Entry<SoPointCB>> m_points;
  SbViewportRegion m_viewport;
  Response m_response = CONTINUE;
};
