#pragma once
#include <Quillon/SbName.h>
#include <Quillon/SoType.h>
#include <vector>

#define SO_CATALOG_NAME_NOT_FOUND (-1)
#define SO_CATALOG_THIS_PART_NUM 0

// Parts of a node-kit class: each part's type, default type, place in the part tree
// (parent and right sibling) and flags. Entry 0 is the kit itself ("this").
class SoNodekitCatalog
{
public:
  static void initClass() {}

  SoNodekitCatalog() = default;
  // Copy made for a derived kit class: the same entries, with "this" of the given type.
  SoNodekitCatalog* clone(SoType typeOfThis) const;

  // False (catalog unchanged) for a duplicate name, an unknown parent or right sibling, a
  // parent that cannot hold children, or a default type that is not a kind of the type.
  SbBool addEntry(const SbName& name, SoType type, SoType defaultType, SbBool nullByDefault,
                  const SbName& parentName, const SbName& rightSiblingName, SbBool isList,
                  SoType listContainerType, SoType listItemType, SbBool isPublic);

  int getNumEntries() const { return static_cast<int>(m_entries.size()); }
  int getPartNumber(const SbName& name) const;
  const SbName& getName(int partNumber) const { return entry(partNumber).name; }
  SoType getType(int partNumber) const { return entry(partNumber).type; }
  SoType getDefaultType(int partNumber) const { return entry(partNumber).defaultType; }
  SbBool isNullByDefault(int partNumber) const { return entry(partNumber).nullByDefault; }
  const SbName& getParentName(int partNumber) const { return entry(partNumber).parentName; }
  int getParentPartNumber(int partNumber) const { return getPartNumber(entry(partNumber).parentName); }
  const SbName& getRightSiblingName(int partNumber) const { return entry(partNumber).rightSiblingName; }
  SbBool isList(int partNumber) const { return entry(partNumber).isList; }
  SoType getListContainerType(int partNumber) const { return entry(partNumber).listContainerType; }
  SoType getListItemType(int partNumber) const { return entry(partNumber).listItemType; }
  SbBool isPublic(int partNumber) const { return entry(partNumber).isPublic; }
  // Whether a part is a leaf (no other part has it as parent).
  SbBool isLeaf(int partNumber) const;
  // Parts whose parent is the given part, in sibling order.
  std::vector<int> getChildren(int partNumber) const;

private:
  struct Entry
  {
    SbName name;
    SoType type;
    SoType defaultType;
    bool nullByDefault = true;
    SbName parentName;
    SbName rightSiblingName;
    bool isList = false;
    SoType listContainerType;
    SoType listItemType;
    bool isPublic = true;
  };
  const Entry& entry(int partNumber) const;
  std::vector<Entry> m_entries;
};
