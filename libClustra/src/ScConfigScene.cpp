#include "ScConfigScene.h"

#include <Clustra/nodes/SoClustraConfig.h>

#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoPath.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/nodes/SoSeparator.h>

ScConfigScene readConfigScene(const void* text, size_t size)
{
  ScConfigScene scene;
  if (size == 0)
    return scene;
  SoInput in;
  in.setBuffer(text, size);
  scene.root = SoDB::readAll(&in);
  if (!scene.root)
    return scene;
  scene.root->ref();
  SoSearchAction search;
  search.setType(SoClustraConfig::getClassTypeId());
  search.setFind(SoSearchAction::TYPE);
  search.apply(scene.root);
  if (search.getPath())
    scene.tree = static_cast<SoClustraConfig*>(search.getPath()->getTail());
  return scene;
}
