#include <Quillon/SoDebugError.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodekits/SoAppearanceKit.h>
#include <Quillon/nodes/SoComplexity.h>
#include <Quillon/nodes/SoPropertyNodes.h>

#include <algorithm>
#include <string>

#include "../nodes/SoNodeClassSource.h"

SO_NODE_SOURCE(SoBaseKit)
SoNodekitCatalog* SoBaseKit::nodekitCatalog = nullptr;
const SoNodekitCatalog** SoBaseKit::parentNodekitCatalogPtr = nullptr;
bool SoBaseKit::s_notificationEnabled = true;
SO_KIT_SOURCE(SoAppearanceKit)

// Catalog.

const SoNodekitCatalog::Entry& SoNodekitCatalog::entry(int partNumber) const
{
  static const Entry none;
  return partNumber >= 0 && partNumber < getNumEntries() ? m_entries[static_cast<size_t>(partNumber)] : none;
}

SoNodekitCatalog* SoNodekitCatalog::clone(SoType typeOfThis) const
{
  auto* copy = new SoNodekitCatalog(*this);
  if (!copy->m_entries.empty())
  {
    copy->m_entries[0].type = typeOfThis;
    copy->m_entries[0].defaultType = typeOfThis;
  }
  return copy;
}

int SoNodekitCatalog::getPartNumber(const SbName& name) const
{
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].name == name)
      return static_cast<int>(i);
  return SO_CATALOG_NAME_NOT_FOUND;
}

SbBool SoNodekitCatalog::addEntry(const SbName& name, SoType type, SoType defaultType, SbBool nullByDefault,
                                  const SbName& parentName, const SbName& rightSiblingName, SbBool isList,
                                  SoType listContainerType, SoType listItemType, SbBool isPublic)
{
  if (name.isEmpty() || getPartNumber(name) != SO_CATALOG_NAME_NOT_FOUND)
    return FALSE;
  if (type.isBad() || !defaultType.isDerivedFrom(type))
    return FALSE;
  if (!m_entries.empty())
  {
    const int parent = getPartNumber(parentName);
    if (parent == SO_CATALOG_NAME_NOT_FOUND)
      return FALSE;
    // Parts below another part need a group to hold them.
    if (parent != SO_CATALOG_THIS_PART_NUM && !getType(parent).isDerivedFrom(SoGroup::getClassTypeId()))
      return FALSE;
  }
  Entry e;
  e.name = name;
  e.type = type;
  e.defaultType = defaultType;
  e.nullByDefault = nullByDefault != 0;
  e.parentName = parentName;
  e.rightSiblingName = rightSiblingName;
  e.isList = isList != 0;
  e.listContainerType = listContainerType;
  e.listItemType = listItemType;
  e.isPublic = isPublic != 0;
  m_entries.push_back(e);
  return TRUE;
}

SbBool SoNodekitCatalog::isLeaf(int partNumber) const
{
  const SbName& name = getName(partNumber);
  for (const Entry& e : m_entries)
    if (e.parentName == name && !name.isEmpty())
      return FALSE;
  return TRUE;
}

std::vector<int> SoNodekitCatalog::getChildren(int partNumber) const
{
  const SbName& parent = getName(partNumber);
  std::vector<int> siblings;
  for (int i = 1; i < getNumEntries(); ++i)
    if (m_entries[static_cast<size_t>(i)].parentName == parent)
      siblings.push_back(i);
  // Order by the right-sibling chain; a part named by nobody as right sibling comes first.
  std::vector<int> ordered;
  std::vector<bool> used(siblings.size(), false);
  while (ordered.size() < siblings.size())
  {
    int start = -1;
    for (size_t i = 0; i < siblings.size() && start < 0; ++i)
    {
      if (used[i])
        continue;
      bool isSomeonesRight = false;
      for (size_t j = 0; j < siblings.size(); ++j)
        if (!used[j] && j != i && getRightSiblingName(siblings[j]) == getName(siblings[i]))
          isSomeonesRight = true;
      if (!isSomeonesRight)
        start = static_cast<int>(i);
    }
    if (start < 0)
      start = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
    for (int k = start; k >= 0 && !used[static_cast<size_t>(k)];)
    {
      used[static_cast<size_t>(k)] = true;
      ordered.push_back(siblings[static_cast<size_t>(k)]);
      const SbName& right = getRightSiblingName(siblings[static_cast<size_t>(k)]);
      k = -1;
      for (size_t j = 0; j < siblings.size(); ++j)
        if (!right.isEmpty() && getName(siblings[j]) == right)
          k = static_cast<int>(j);
    }
  }
  return ordered;
}

// Base kit.

void SoBaseKit::initClass()
{
  if (classTypeId.isBad())
    SO_NODE_INIT_CLASS(SoBaseKit, SoNode, "Node");
}

void SoBaseKit::exitClass()
{
  SO_NODE_EXIT_CLASS(SoBaseKit);
  delete nodekitCatalog;
  nodekitCatalog = nullptr;
}

SoBaseKit::SoBaseKit() : m_children(new SoChildList(this))
{
  SO_NODE_CONSTRUCTOR(SoBaseKit);
  if (firstInstance || !nodekitCatalog)
  {
    delete nodekitCatalog;
    nodekitCatalog = new SoNodekitCatalog;
    nodekitCatalog->addEntry("this", classTypeId, classTypeId, FALSE, "", "", FALSE, SoType::badType(),
                             SoType::badType(), TRUE);
  }
}

SoBaseKit::~SoBaseKit()
{
  delete m_children;
}

void SoBaseKit::catalogError()
{
  SoDebugError::post("SoBaseKit::catalogError", "Bad data in the catalog: the part was not added");
}

SoSFNode* SoBaseKit::partField(int partNumber) const
{
  const SoNodekitCatalog* catalog = getNodekitCatalog();
  if (!catalog || partNumber <= SO_CATALOG_THIS_PART_NUM || partNumber >= catalog->getNumEntries())
    return nullptr;
  SoField* field = getField(catalog->getName(partNumber));
  return field && field->isOfType(SoSFNode::getClassTypeId()) ? static_cast<SoSFNode*>(field) : nullptr;
}

SoChildList* SoBaseKit::containerOf(int partNumber, SbBool makeIfNeeded)
{
  const int parent = getNodekitCatalog()->getParentPartNumber(partNumber);
  if (parent == SO_CATALOG_THIS_PART_NUM)
    return m_children;
  SoSFNode* parentField = partField(parent);
  SoNode* parentNode = parentField ? parentField->getValue() : nullptr;
  if (!parentNode && makeIfNeeded)
    parentNode = makePart(parent);
  return parentNode ? parentNode->getChildren() : nullptr;
}

SbBool SoBaseKit::installPart(int partNumber, SoNode* node)
{
  const SoNodekitCatalog* catalog = getNodekitCatalog();
  SoSFNode* field = partField(partNumber);
  if (!field || !node->isOfType(catalog->getType(partNumber)))
    return FALSE;
  node->ref();
  removePart(partNumber);
  SoChildList* container = containerOf(partNumber, TRUE);
  if (!container)
  {
    node->unref();
    return FALSE;
  }
  // Position: after the parts that come before it in sibling order and are present.
  int index = 0;
  for (int sibling : catalog->getChildren(catalog->getParentPartNumber(partNumber)))
  {
    if (sibling == partNumber)
      break;
    SoSFNode* siblingField = partField(sibling);
    if (siblingField && siblingField->getValue() && container->find(siblingField->getValue()) >= 0)
      ++index;
  }
  container->insert(node, index);
  field->setValue(node);
  node->unref();
  return TRUE;
}

void SoBaseKit::removePart(int partNumber)
{
  SoSFNode* field = partField(partNumber);
  if (!field || !field->getValue())
    return;
  SoNode* old = field->getValue();
  // Parts below it leave with it.
  for (int child : getNodekitCatalog()->getChildren(partNumber))
    if (SoSFNode* childField = partField(child))
      childField->setValue(nullptr);
  if (SoChildList* container = containerOf(partNumber, FALSE))
  {
    const int index = container->find(old);
    if (index >= 0)
      container->remove(index);
  }
  field->setValue(nullptr);
  field->setDefault(TRUE);
}

SoNode* SoBaseKit::makePart(int partNumber)
{
  SoSFNode* field = partField(partNumber);
  if (!field)
    return nullptr;
  if (field->getValue())
    return field->getValue();
  SoType type = getNodekitCatalog()->getDefaultType(partNumber);
  auto* node = type.canCreateInstance() ? static_cast<SoNode*>(type.createInstance()) : nullptr;
  if (!node)
    return nullptr;
  node->ref();
  const SbBool ok = installPart(partNumber, node);
  node->unrefNoDelete();
  if (!ok)
  {
    node->ref();
    node->unref();
    return nullptr;
  }
  return node;
}

void SoBaseKit::createDefaultParts()
{
  const SoNodekitCatalog* catalog = getNodekitCatalog();
  for (int p = 1; p < catalog->getNumEntries(); ++p)
    if (!catalog->isNullByDefault(p))
      makePart(p);
}

SoNode* SoBaseKit::getPart(const SbName& partName, SbBool makeIfNeeded)
{
  const std::string name = partName.getString();
  const size_t dot = name.find('.');
  const std::string head = name.substr(0, dot);
  const int partNumber = getNodekitCatalog()->getPartNumber(SbName(head.c_str()));
  if (partNumber <= SO_CATALOG_THIS_PART_NUM)
    return nullptr;
  SoSFNode* field = partField(partNumber);
  SoNode* part = field ? field->getValue() : nullptr;
  if (!part && makeIfNeeded)
    part = makePart(partNumber);
  if (!part || dot == std::string::npos)
    return part;
  if (!part->isOfType(SoBaseKit::getClassTypeId()))
    return nullptr;
  return static_cast<SoBaseKit*>(part)->getPart(SbName(name.substr(dot + 1).c_str()), makeIfNeeded);
}

SbBool SoBaseKit::setPart(const SbName& partName, SoNode* newPart)
{
  const std::string name = partName.getString();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
  {
    SoNode* owner = getPart(SbName(name.substr(0, dot).c_str()), TRUE);
    if (!owner || !owner->isOfType(SoBaseKit::getClassTypeId()))
      return FALSE;
    return static_cast<SoBaseKit*>(owner)->setPart(SbName(name.substr(dot + 1).c_str()), newPart);
  }
  const int partNumber = getNodekitCatalog()->getPartNumber(partName);
  if (partNumber <= SO_CATALOG_THIS_PART_NUM)
  {
    SoDebugError::post("SoBaseKit::setPart", "No part named \"%s\" in %s", partName.getString(),
                       getTypeId().getName().getString());
    return FALSE;
  }
  if (!newPart)
  {
    removePart(partNumber);
    return TRUE;
  }
  if (!newPart->isOfType(getNodekitCatalog()->getType(partNumber)))
  {
    SoDebugError::post("SoBaseKit::setPart", "Part \"%s\" must be of type %s, not %s", partName.getString(),
                       getNodekitCatalog()->getType(partNumber).getName().getString(),
                       newPart->getTypeId().getName().getString());
    return FALSE;
  }
  return installPart(partNumber, newPart);
}

SbBool SoBaseKit::set(const char* partName, const char* parameters)
{
  SoNode* part = getPart(partName, TRUE);
  return part && part->SoFieldContainer::set(parameters);
}

SbBool SoBaseKit::set(const char* nameValuePairs)
{
  const std::string text = nameValuePairs ? nameValuePairs : "";
  size_t pos = 0;
  bool ok = true;
  while (true)
  {
    pos = text.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string::npos)
      return ok;
    const size_t open = text.find('{', pos);
    if (open == std::string::npos)
      return FALSE;
    std::string name = text.substr(pos, open - pos);
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    int depth = 1;
    size_t close = open + 1;
    for (; close < text.size() && depth > 0; ++close)
      depth += text[close] == '{' ? 1 : text[close] == '}' ? -1 : 0;
    if (depth != 0)
      return FALSE;
    ok = set(name.c_str(), text.substr(open + 1, close - open - 2).c_str()) && ok;
    pos = close;
  }
}

SbBool SoBaseKit::setUpConnections(SbBool onOff, SbBool doItAlways)
{
  const SbBool old = m_connectionsSetUp;
  if (doItAlways || (onOff != 0) != m_connectionsSetUp)
    m_connectionsSetUp = onOff != 0;
  return old;
}

void SoBaseKit::doAction(SoAction* action)
{
  quillon::traverseChildren(action, m_children);
}

void SoBaseKit::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoBaseKit::callback(SoCallbackAction* action) { doAction(action); }
void SoBaseKit::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoBaseKit::handleEvent(SoHandleEventAction* action) { doAction(action); }
void SoBaseKit::rayPick(SoRayPickAction* action) { doAction(action); }
void SoBaseKit::getPrimitiveCount(SoGetPrimitiveCountAction* action) { doAction(action); }

void SoBaseKit::getMatrix(SoGetMatrixAction* action)
{
  quillon::traverseChildrenOnPath(action, m_children);
}

void SoBaseKit::search(SoSearchAction* action)
{
  SoNode::search(action);
  if (!action->hasTerminated() && action->isSearchingAll())
    doAction(action);
}

void SoBaseKit::write(SoWriteAction* action)
{
  SoOutput* out = action->getOutput();
  if (writeHeader(out, false))
    return;
  const SoFieldData* data = getFieldData();
  const SoNodekitCatalog* catalog = getNodekitCatalog();
  for (int i = 0; data && i < data->getNumFields(); ++i)
  {
    const SoField* field = data->getField(this, i);
    const int part = catalog->getPartNumber(data->getFieldName(i));
    if (part > SO_CATALOG_THIS_PART_NUM && !catalog->isLeaf(part))
      continue;
    if (field->getFieldType() == SoField::PRIVATE_FIELD || field->getFieldType() == SoField::HIDDEN_FIELD)
      continue;
    if (!field->isDefault() || field->isIgnored())
      field->write(out, data->getFieldName(i));
  }
  writeFooter(out);
}

SbBool SoBaseKit::readInstance(SoInput* in, unsigned short flags)
{
  // The file describes the parts: start from none.
  const SoNodekitCatalog* catalog = getNodekitCatalog();
  for (int p = 1; p < catalog->getNumEntries(); ++p)
    if (catalog->getParentPartNumber(p) == SO_CATALOG_THIS_PART_NUM)
      removePart(p);
  if (!SoNode::readInstance(in, flags))
    return FALSE;
  // Parts read as field values are placed into the part tree, parents first.
  std::vector<SoNode*> read(static_cast<size_t>(catalog->getNumEntries()), nullptr);
  for (int p = 1; p < catalog->getNumEntries(); ++p)
    if (SoSFNode* field = partField(p))
      if ((read[static_cast<size_t>(p)] = field->getValue()))
      {
        read[static_cast<size_t>(p)]->ref();
        field->setValue(nullptr);
      }
  for (int p = 1; p < catalog->getNumEntries(); ++p)
    if (SoNode* node = read[static_cast<size_t>(p)])
    {
      if (!installPart(p, node))
        SoDebugError::post("SoBaseKit::readInstance", "Part \"%s\" has the wrong type",
                           catalog->getName(p).getString());
      node->unref();
    }
  createDefaultParts();
  return TRUE;
}

// Appearance kit.

void SoAppearanceKit::initClass()
{
  if (classTypeId.isBad())
    SO_KIT_INIT_CLASS(SoAppearanceKit, SoBaseKit, "BaseKit");
}

void SoAppearanceKit::exitClass()
{
  SO_KIT_EXIT_CLASS(SoAppearanceKit);
}

SoAppearanceKit::SoAppearanceKit()
{
  SO_KIT_CONSTRUCTOR(SoAppearanceKit);
  SO_KIT_ADD_CATALOG_ENTRY(lightModel, SoLightModel, TRUE, this, drawStyle, TRUE);
  SO_KIT_ADD_CATALOG_ENTRY(drawStyle, SoDrawStyle, TRUE, this, material, TRUE);
  SO_KIT_ADD_CATALOG_ENTRY(material, SoMaterial, TRUE, this, complexity, TRUE);
  SO_KIT_ADD_CATALOG_ENTRY(complexity, SoComplexity, TRUE, this, font, TRUE);
  SO_KIT_ADD_CATALOG_ENTRY(font, SoFont, TRUE, this, , TRUE);
  SO_KIT_INIT_INSTANCE();
}
