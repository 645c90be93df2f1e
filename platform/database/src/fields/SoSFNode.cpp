#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodes/SoNode.h>

#include "../io/SoSceneReader.h"

SoType SoMFNode::s_classTypeId;

namespace quillon
{
void SoBaseFieldValue::attach(SoField* field, SoFieldContainer* object)
{
  if (!object)
    return;
  object->ref();
  object->addAuditor(field, SoNotRec::FIELD);
}

void SoBaseFieldValue::detach(SoField* field, SoFieldContainer* object)
{
  if (!object)
    return;
  object->removeAuditor(field, SoNotRec::FIELD);
  object->unref();
}

SbBool SoBaseFieldValue::readObject(SoInput* in, SoFieldContainer*& object, SoType expected)
{
  SoNode* node = nullptr;
  if (!SoSceneReader::readNode(in, node))
    return FALSE;
  if (node && !node->isOfType(expected))
  {
    node->ref();
    node->unref();
    return FALSE;
  }
  object = node;
  return TRUE;
}

void SoBaseFieldValue::writeObject(SoOutput* out, const SoFieldContainer* object)
{
  if (!object || !object->isOfType(SoNode::getClassTypeId()))
  {
    out->write("NULL");
    return;
  }
  out->write('\n');
  out->incrementIndent();
  SoWriteAction action(out);
  action.continueToApply(const_cast<SoNode*>(static_cast<const SoNode*>(object)));
  out->decrementIndent();
}
} // namespace quillon

using quillon::SoBaseFieldValue;

template <>
void SoFieldReference<SoNode>::attach(SoField* field, SoNode* node)
{
  SoBaseFieldValue::attach(field, node);
}

template <>
void SoFieldReference<SoNode>::detach(SoField* field, SoNode* node)
{
  SoBaseFieldValue::detach(field, node);
}

template <>
void SoFieldReference<SoFieldContainer>::attach(SoField* field, SoFieldContainer* object)
{
  SoBaseFieldValue::attach(field, object);
}

template <>
void SoFieldReference<SoFieldContainer>::detach(SoField* field, SoFieldContainer* object)
{
  SoBaseFieldValue::detach(field, object);
}

// Single node.

SbBool SoSFNode::readValue(SoInput* in)
{
  SoFieldContainer* object = nullptr;
  if (!SoBaseFieldValue::readObject(in, object, SoNode::getClassTypeId()))
    return FALSE;
  replace(static_cast<SoNode*>(object));
  return TRUE;
}

void SoSFNode::writeValue(SoOutput* out) const
{
  SoBaseFieldValue::writeObject(out, m_value);
}

// Several nodes.

void SoMFNode::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = quillon::registerFieldType(SoMField::getClassTypeId(), "MFNode", &createInstance);
}

void SoMFNode::exitClass()
{
  SoType::removeType("MFNode");
  s_classTypeId = SoType::badType();
}

SoMFNode::~SoMFNode()
{
  allocValues(0);
}

void SoMFNode::put(int index, SoNode* node)
{
  SoNode*& slot = m_values[static_cast<size_t>(index)];
  if (slot == node)
    return;
  SoBaseFieldValue::attach(this, node);
  SoBaseFieldValue::detach(this, slot);
  slot = node;
}

void SoMFNode::allocValues(int num)
{
  if (num < 0)
    num = 0;
  for (size_t i = static_cast<size_t>(num); i < m_values.size(); ++i)
    SoBaseFieldValue::detach(this, m_values[i]);
  m_values.resize(static_cast<size_t>(num), nullptr);
  m_num = num;
}

void SoMFNode::setValue(SoNode* node)
{
  allocValues(1);
  put(0, node);
  valueChanged();
}

void SoMFNode::set1Value(int index, SoNode* node)
{
  if (index < 0)
    return;
  if (index >= m_num)
    allocValues(index + 1);
  put(index, node);
  valueChanged();
}

void SoMFNode::setValues(int start, int num, SoNode* const* nodes)
{
  if (start < 0 || num < 0)
    return;
  if (start + num > m_num)
    allocValues(start + num);
  for (int i = 0; i < num; ++i)
    put(start + i, nodes[i]);
  valueChanged();
}

int SoMFNode::find(SoNode* node, SbBool addIfNotFound)
{
  for (int i = 0; i < m_num; ++i)
    if (m_values[static_cast<size_t>(i)] == node)
      return i;
  if (addIfNotFound)
    set1Value(m_num, node);
  return -1;
}

void SoMFNode::deleteValues(int start, int num)
{
  if (start < 0 || start >= m_num)
    return;
  if (num < 0 || start + num > m_num)
    num = m_num - start;
  for (int i = start; i < start + num; ++i)
    SoBaseFieldValue::detach(this, m_values[static_cast<size_t>(i)]);
  m_values.erase(m_values.begin() + start, m_values.begin() + start + num);
  m_num = static_cast<int>(m_values.size());
  valueChanged();
}

void SoMFNode::insertSpace(int start, int num)
{
  if (start < 0 || start > m_num || num <= 0)
    return;
  m_values.insert(m_values.begin() + start, static_cast<size_t>(num), nullptr);
  m_num = static_cast<int>(m_values.size());
  valueChanged();
}

SbBool SoMFNode::isSame(const SoField& other) const
{
  return other.getTypeId() == getTypeId() && static_cast<const SoMFNode&>(other).m_values == m_values;
}

void SoMFNode::copyFrom(const SoField& other)
{
  if (!other.isOfType(getClassTypeId()) || &other == this)
    return;
  const auto& o = static_cast<const SoMFNode&>(other);
  allocValues(o.m_num);
  for (int i = 0; i < o.m_num; ++i)
    put(i, o.m_values[static_cast<size_t>(i)]);
  valueChanged();
}

SbBool SoMFNode::read1Value(SoInput* in, int index)
{
  SoFieldContainer* object = nullptr;
  if (!SoBaseFieldValue::readObject(in, object, SoNode::getClassTypeId()))
    return FALSE;
  if (index >= m_num)
    allocValues(index + 1);
  put(index, static_cast<SoNode*>(object));
  return TRUE;
}

void SoMFNode::write1Value(SoOutput* out, int index) const
{
  SoBaseFieldValue::writeObject(out, m_values[static_cast<size_t>(index)]);
}

// Field container.

SbBool SoSFFieldContainer::readValue(SoInput* in)
{
  SoFieldContainer* object = nullptr;
  if (!SoBaseFieldValue::readObject(in, object, SoFieldContainer::getClassTypeId()))
    return FALSE;
  replace(object);
  return TRUE;
}

void SoSFFieldContainer::writeValue(SoOutput* out) const
{
  SoBaseFieldValue::writeObject(out, m_value);
}
