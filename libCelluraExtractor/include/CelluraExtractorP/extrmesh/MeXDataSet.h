#pragma once

#include <CelluraNexo/MbVec3.h>
#include <CelluraNexo/mesh/data/MiDataSetI.h>
#include <CelluraNexo/mesh/data/MiDataSetIj.h>
#include <CelluraNexo/mesh/data/MiDataSetIjk.h>

#include <Quillon/SoBufferObject.h>

#include <string>

// Data sets of extracted meshes: numeric sets answer their statistics and show their values as a
// buffer object; every set can be cloned (the caller owns the clone).
template <typename T>
class MeXDataSet : virtual public MiTypedDataSet<T>
{
public:
  virtual T getMin() const = 0;
  virtual T getMax() const = 0;
  virtual T getMean() const = 0;
  virtual T getStandardDeviation() const = 0;
  // The values without a copy; the buffer stays valid while the caller holds a reference to it.
  virtual const SoBufferObject* getBuffer() const = 0;
  virtual const MeXDataSet* getNewClone() const = 0;
};

template <>
class MeXDataSet<std::string> : virtual public MiTypedDataSet<std::string>
{
public:
  virtual const MeXDataSet* getNewClone() const = 0;
};

template <typename T>
class MeXDataSetI : virtual public MiDataSetI<T>, virtual public MeXDataSet<T>
{
public:
  virtual size_t getSize() const = 0;
  const MeXDataSetI* getNewClone() const override = 0;
};

template <typename T>
class MeXDataSetIj : virtual public MiDataSetIj<T>, virtual public MeXDataSet<T>
{
public:
  virtual size_t getSizeI() const = 0;
  virtual size_t getSizeJ() const = 0;
  const MeXDataSetIj* getNewClone() const override = 0;
};

template <typename T>
class MeXDataSetIjk : virtual public MiDataSetIjk<T>, virtual public MeXDataSet<T>
{
public:
  virtual size_t getSizeI() const = 0;
  virtual size_t getSizeJ() const = 0;
  virtual size_t getSizeK() const = 0;
  const MeXDataSetIjk* getNewClone() const override = 0;
};
