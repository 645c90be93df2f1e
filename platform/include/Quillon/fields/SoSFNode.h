#pragma once
#include <Quillon/fields/SoSFReference.h>

class SoNode;
class SoFieldContainer;

namespace quillon
{
// Holder of one reference-counted scene object for the object fields: it refs the object
// and audits it, so that a change of the object notifies the field.
class SoBaseFieldValue
{
public:
  static void attach(SoField* field, SoFieldContainer* object);
  static void detach(SoField* field, SoFieldContainer* object);
  static SbBool readObject(SoInput* in, SoFieldContainer*& object, SoType expected);
  static void writeObject(SoOutput* out, const SoFieldContainer* object);
};

} // namespace quillon

// Node and field-container references are audited, so that a change of the object notifies the field.
template <>
void SoFieldReference<SoNode>::attach(SoField* field, SoNode* node);
template <>
void SoFieldReference<SoNode>::detach(SoField* field, SoNode* node);
template <>
void SoFieldReference<SoFieldContainer>::attach(SoField* field, SoFieldContainer* object);
template <>
void SoFieldReference<SoFieldContainer>::detach(SoField* field, SoFieldContainer* object);

// Field holding a node (or NULL).
class SoSFNode : public SoSFReferenceT<SoNode, SoSFNode>
{
public:
  using SoSFReferenceT::operator=;
  SoSFNode& operator=(const SoSFNode& other)
  {
    setValue(other.m_value);
    return *this;
  }
  static void initClass() { initClassNamed("SFNode"); }

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;
};

// Field holding several nodes.
class SoMFNode : public SoMField
{
public:
  SoMFNode() = default;
  ~SoMFNode() override;
  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new SoMFNode; }
  static void initClass();
  static void exitClass();

  SoNode* operator[](int i) const { return m_values[static_cast<size_t>(i)]; }
  const SoNode* const* getValues(int start) const { return m_values.data() + start; }
  void setValue(SoNode* node);
  void set1Value(int index, SoNode* node);
  void setValues(int start, int num, SoNode* const* nodes);
  int find(SoNode* node, SbBool addIfNotFound = FALSE);
  void deleteValues(int start, int num = -1) override;
  void insertSpace(int start, int num) override;
  SbBool isSame(const SoField& other) const override;
  void copyFrom(const SoField& other) override;

protected:
  void allocValues(int num) override;
  SbBool read1Value(SoInput* in, int index) override;
  void write1Value(SoOutput* out, int index) const override;

private:
  void put(int index, SoNode* node);
  static SoType s_classTypeId;
  std::vector<SoNode*> m_values;
};

// Field holding a field container (or NULL).
class SoSFFieldContainer : public SoSFReferenceT<SoFieldContainer, SoSFFieldContainer>
{
public:
  using SoSFReferenceT::operator=;
  static void initClass() { initClassNamed("SFFieldContainer"); }

  SbBool readValue(SoInput* in) override;
  void writeValue(SoOutput* out) const override;
};
