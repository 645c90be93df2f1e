#pragma once
#include <Quillon/SbName.h>
#include <Quillon/actions/SoSubAction.h>

// Finds paths to nodes by pointer, type and/or name.
class SoSearchAction : public SoAction
{
  SO_ACTION_HEADER(SoSearchAction)
public:
  enum LookFor
  {
    NODE = 0x01,
    TYPE = 0x02,
    NAME = 0x04
  };
  enum Interest
  {
    FIRST,
    LAST,
    ALL
  };

  SoSearchAction();
  ~SoSearchAction() override;
  static void initClass();
  static void exitClass();

  void setNode(SoNode* node);
  SoNode* getNode() const { return m_node; }
  void setType(SoType type, SbBool derivedIsOk = TRUE);
  SoType getType(SbBool& derivedIsOk) const
  {
    derivedIsOk = m_derivedIsOk;
    return m_type;
  }
  void setName(const SbName& name);
  const SbName& getName() const { return m_name; }
  void setFind(int what) { m_lookFor = what; }
  int getFind() const { return m_lookFor; }
  void setInterest(Interest interest) { m_interest = interest; }
  Interest getInterest() const { return m_interest; }
  // Also look below inactive switch children.
  void setSearchingAll(SbBool flag) { m_searchingAll = flag != 0; }
  SbBool isSearchingAll() const { return m_searchingAll; }
  void reset();

  SoPath* getPath() const { return m_path; }
  SoPathList& getPaths() { return m_paths; }

  // Called by nodes: records the current path when the node matches.
  void testNode(SoNode* node);

protected:
  void beginTraversal(SoNode* node) override;

private:
  void setFoundPath(SoPath* path);
  int m_lookFor = 0;
  Interest m_interest = FIRST;
  SoNode* m_node = nullptr;
  SoType m_type;
  bool m_derivedIsOk = true;
  SbName m_name;
  bool m_searchingAll = false;
  SoPath* m_path = nullptr;
  SoPathList m_paths;
};
