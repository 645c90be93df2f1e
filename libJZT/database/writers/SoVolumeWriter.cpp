#include <JZT/writers/SoVolumeWriter.h>

#include <JZT/nodes/SoDataSet.h>
#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SoDebugError.h>

SO_FIELDCONTAINER_ABSTRACT_SOURCE(SoVolumeWriter);

void SoVolumeWriter::initClass()
{
  SbThreadMutex& mutex = getClassMutex();
  mutex.lock();
  if (classTypeId.isBad())
  {
    if (SoFieldContainer::getClassTypeId().isBad())
    {
      SoDebugError::post("SoVolumeWriter::initClass", "SoVolumeWriter initialized before parent class SoFieldContainer\n");
      SoFieldContainer::initClass();
    }
    SO_FIELDCONTAINER_INIT_ABSTRACT_CLASS(SoVolumeWriter, "VolumeWriter", SoFieldContainer);
  }
  mutex.unlock();
}

void SoVolumeWriter::exitClass()
{
  if (!SoType::removeType(classTypeId.getName()))
    SoDebugError::post("SoVolumeWriter::exitClass",
                       "Unable to remove type (%s) for this class. Check exitClass() method is implemented and is called only once.\n",
                       classTypeId.getName().getString());
  SO_FIELDCONTAINER_EXIT_CLASS(SoVolumeWriter);
}

SoVolumeWriter::SoVolumeWriter()
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoVolumeWriter);
  SO_FIELDCONTAINER_ADD_FIELD(extent, (SbBox3f(SbVec3f(-1, -1, -1), SbVec3f(1, 1, 1))));
  SO_FIELDCONTAINER_ADD_FIELD(dimension, (SbVec3i32(0, 0, 0)));
  SO_FIELDCONTAINER_ADD_FIELD(dataType, (UNSIGNED_BYTE));
  SO_FIELDCONTAINER_ADD_FIELD(wordFormat, (SiFileManage::getMachineWordFormat()));
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::FLOAT);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::SIGNED_BYTE);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::SIGNED_INT32);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::SIGNED_SHORT);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::UNSIGNED_BYTE);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::UNSIGNED_INT32);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(SoDataSet::DataType, SoDataSet::UNSIGNED_SHORT);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(WordFormat, WF_BIG_ENDIAN);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(WordFormat, WF_LITTLE_ENDIAN);
  SO_FIELDCONTAINER_SET_SF_ENUM_TYPE(dataType, SoDataSet::DataType);
  SO_FIELDCONTAINER_SET_SF_ENUM_TYPE(wordFormat, WordFormat);
}

SbBool SoVolumeWriter::writeTile(const SoJZTTileID&, SoBufferObject*)
{
  const SbString name = getTypeId().getName().getString();
  if (!isDataConverted())
    SoDebugError::post("SoVolumeWriter::writeTile", "%s",
                       ("A writer of type " + name + " cannot be used with writeTile method. Please use the writeSubSlice method.").getString());
  else
    SoDebugError::post(name + "::writeTile", "Undefined method !!!");
  return FALSE;
}

SbBool SoVolumeWriter::writeSubSlice(int, const SbBox2i32&, SoBufferObject*)
{
  const SbString name = getTypeId().getName().getString();
  if (isDataConverted())
    SoDebugError::post("SoVolumeWriter::writeSubSlice", "%s",
                       ("A writer of type " + name + " cannot be used with writeSubSlice method. Please use the writeTile method.").getString());
  else
    SoDebugError::post(name + "::writeSubSlice", "Undefined method !!!");
  return FALSE;
}
