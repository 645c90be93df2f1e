#pragma once
#include <Quillon/SoLists.h>
#include <Quillon/SoTypedObject.h>

#include <memory>
#include <vector>

class SoAction;
class SoPathSensor;
class SoTraversalPass;

// Bookkeeping of a pass: the paths registered for it and the path lists built from them.
class SoTraversalPassImpl
{
public:
  // With compact lists (the default), a path equal to or below another registered path is
  // dropped, so nothing is drawn twice.
  void setUseCompactPathList(bool flag) { m_compact = flag; }
  bool isUsingCompactPathList() const { return m_compact; }
  // The lists are rebuilt from the registered paths before the next application.
  void setChanged(bool flag) { m_changed = flag; }
  bool isChanged() const { return m_changed; }

  void registerPath(SoPath* path);
  void clearRegisteredPaths();
  const SoPathList& getRegisteredPaths() const { return m_registered; }
  std::vector<SoPathList*>& getPathListsToApply();

  ~SoTraversalPassImpl();

private:
  void rebuild();
  void deleteLists();

  SoPathList m_registered;
  std::vector<SoPathList*> m_lists;
  bool m_compact = true;
  bool m_changed = true;
};

// A traversal pass of the render action: the main pass traverses the scene; the later passes
// traverse the paths registered for them during earlier passes, in an order set by
// lowerThan (a pass type that must run after this one) and greaterThan (one that must run
// before it). Pass types are created through their type's factory.
class SoTraversalPass : public SoTypedObject
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  static void exitClass();
  ~SoTraversalPass() override;

  // Before the pass; FALSE skips it.
  virtual SbBool preTraversalPass(SoAction* action);
  virtual void postTraversalPass(SoAction* action);
  // Around the application of each path list; FALSE skips the list.
  virtual SbBool preTraversalPass(SoAction* action, SoPathList* pathList);
  virtual void postTraversalPass(SoAction* action, SoPathList* pathList);
  virtual SbBool isCacheable() const { return TRUE; }
  virtual SbBool supportsSortedPixelTransparency() const { return FALSE; }
  virtual SoType lowerThan() const { return SoType::badType(); }
  virtual SoType greaterThan() const { return SoType::badType(); }
  // TRUE when a change seen by a path sensor does not concern the pass.
  virtual SbBool filterPath(SoPathSensor* sensor);
  virtual void setAction(SoAction* action) { m_action = action; }
  SoAction* getAction() const { return m_action; }

  // The lists the pass applies, built from the registered paths (the first list holds them);
  // a pass may replace them in preTraversalPass.
  std::vector<SoPathList*>& getPathListsToApply() { return m_impl->getPathListsToApply(); }
  SoTraversalPassImpl* getImpl() const { return m_impl.get(); }

protected:
  SoTraversalPass();

private:
  static SoType s_classTypeId;
  std::unique_ptr<SoTraversalPassImpl> m_impl;
  SoAction* m_action = nullptr;
};

#define QLN_TRAVERSAL_PASS_CLASS(className)                                                                            \
  class className : public SoTraversalPass                                                                             \
  {                                                                                                                    \
  public:                                                                                                              \
    static SoType getClassTypeId() { return s_classTypeId; }                                                           \
    SoType getTypeId() const override { return s_classTypeId; }                                                        \
    static void initClass();                                                                                           \
    static void exitClass();                                                                                           \
    static void* createInstance() { return new className; }                                                            \
    SoType lowerThan() const override;                                                                                 \
    SoType greaterThan() const override;                                                                               \
                                                                                                                       \
  private:                                                                                                             \
    static SoType s_classTypeId;                                                                                       \
  }

// The traversal of the whole scene.
QLN_TRAVERSAL_PASS_CLASS(SoTraversalPassMain);
// Objects delayed to be drawn after the main pass, still opaque.
QLN_TRAVERSAL_PASS_CLASS(SoTraversalPassOpaque);
// Transparent objects, with depth writes off, sorted back to front for SORTED_OBJECT.
class SoTraversalPassTransparent : public SoTraversalPass
{
public:
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void initClass();
  static void exitClass();
  static void* createInstance() { return new SoTraversalPassTransparent; }
  SbBool preTraversalPass(SoAction* action) override;
  void postTraversalPass(SoAction* action) override;
  SoType lowerThan() const override;
  SoType greaterThan() const override;

private:
  static SoType s_classTypeId;
};
// Highlighted objects, drawn over the transparent ones.
QLN_TRAVERSAL_PASS_CLASS(SoTraversalPassHighlight);
// Full-screen effects on the composed frame.
QLN_TRAVERSAL_PASS_CLASS(SoTraversalPassPostProcess);
// Drawing after everything else (offscreen work, overlays).
QLN_TRAVERSAL_PASS_CLASS(SoTraversalPassFrontBuffer);

// Passes of one render action: collects registered paths per pass type and runs the passes
// after the main one in their order.
class SoMultiPassManager
{
public:
  explicit SoMultiPassManager(SoAction* action) : m_action(action) {}
  ~SoMultiPassManager();
  SoMultiPassManager(const SoMultiPassManager&) = delete;
  SoMultiPassManager& operator=(const SoMultiPassManager&) = delete;

  // The pass of that type (created on first need); null for a type that is not a pass.
  SoTraversalPass* getPass(SoType passType);
  // Registers a copy of the action's current path for the pass type.
  void registerCurPath(SoType passType);
  void registerPath(SoType passType, SoPath* path);
  // The passes that exist, in execution order (the main pass first).
  std::vector<SoTraversalPass*> getOrderedPasses() const;
  // The passes derived from a type.
  std::vector<SoTraversalPass*> getPasses(SoType passType) const;
  SoTraversalPass* getMainPass() { return getPass(SoTraversalPassMain::getClassTypeId()); }
  // Runs every pass after the main one that has paths, then forgets the registered paths.
  void applyPasses();
  // Runs one pass on its registered paths.
  void applyPass(SoTraversalPass* pass);
  void clearRegisteredPaths();

private:
  SoAction* m_action;
  std::vector<std::unique_ptr<SoTraversalPass>> m_passes;
};
