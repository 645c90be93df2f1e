#pragma once
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFMatrix.h>
#include <Quillon/nodes/SoNode.h>
#include <Quillon/nodes/SoSubNode.h>

namespace quillon
{
namespace node
{
// Replaces one of the state's matrices (model, viewing or projection) by `matrix`.
class SoSetMatrix : public SoNode
{
  SO_NODE_HEADER(SoSetMatrix)
public:
  enum MatrixType
  {
    MODEL = 0,
    VIEW = 1,
    PROJECTION = 2
  };
  SoSFMatrix matrix;
  SoSFEnum matrixType;

  SoSetMatrix();
  static void initClass();
  static void exitClass();

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void pick(SoPickAction* action) override;

protected:
  ~SoSetMatrix() override = default;
};

// Traverses every path of its list as if the path hung below it.
class SoMultiPathNode : public SoNode
{
  SO_NODE_HEADER(SoMultiPathNode)
public:
  SoMultiPathNode();
  static void initClass();
  static void exitClass();
  void setPathList(const SoPathList& paths);
  const SoPathList& getPathList() const { return m_paths; }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void pick(SoPickAction* action) override;

protected:
  ~SoMultiPathNode() override = default;

private:
  SoPathList m_paths;
};
} // namespace node
} // namespace quillon
