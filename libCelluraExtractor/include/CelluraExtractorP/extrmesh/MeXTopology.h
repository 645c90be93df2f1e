#pragma once

#include <CelluraExtractorP/extrmesh/MeXLineCell.h>
#include <CelluraExtractorP/extrmesh/MeXSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/MeXVolumeCell.h>
#include <CelluraNexo/mesh/topology/MiLineTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiSurfaceTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>
#include <CelluraNexo/mesh/topology/MiTopologyIj.h>

#include <Quillon/SoBufferObject.h>

// Extracted topologies tell, per output cell, the I, J and K index of the input cell it comes from
// (all bits set along an axis the input mesh does not have), when hasInputCellMapping() says so.
class MeXTopologyI : virtual public MiTopologyI
{
public:
  virtual bool hasInputCellMapping() const = 0;
  virtual size_t getInputCellIdI(size_t id) const = 0;
  virtual size_t getInputCellIdJ(size_t id) const = 0;
  virtual size_t getInputCellIdK(size_t id) const = 0;
};

class MeXTopologyIj : virtual public MiTopologyIj
{
public:
  virtual bool hasInputCellMapping() const = 0;
  virtual size_t getInputCellIdI(size_t i, size_t j) const = 0;
  virtual size_t getInputCellIdJ(size_t i, size_t j) const = 0;
  virtual size_t getInputCellIdK(size_t i, size_t j) const = 0;
};

// An extracted topology whose cells list their node ids in one buffer (null when there is none).
class MeXTopologyExplicitI : virtual public MeXTopologyI
{
public:
  virtual const SoBufferObject* getBuffer() const = 0;
};

class MeXSurfaceTopologyExplicitI : public MiSurfaceTopologyExplicitI, virtual public MeXTopologyExplicitI
{
public:
  const MeXSurfaceCell* getCell(size_t id) const override = 0;
};

class MeXLineTopologyExplicitI : public MiLineTopologyExplicitI, virtual public MeXTopologyExplicitI
{
public:
  const MeXLineCell* getCell(size_t id) const override = 0;
};

class MeXVolumeTopologyExplicitI : public MiVolumeTopologyExplicitI, virtual public MeXTopologyExplicitI
{
public:
  const MeXVolumeCell* getCell(size_t id) const override = 0;
};

// The writers through which a tessellator adds straight sub-cells (node ids of the tessellated
// geometry).
class MeWLineTopologyExplicitI : public MeXLineTopologyExplicitI
{
public:
  virtual void addPolyline(size_t numNodes, const size_t* nodeIds) = 0;
};

class MeWSurfaceTopologyExplicitI : virtual public MeXSurfaceTopologyExplicitI
{
public:
  virtual void addPolygon(size_t numNodes, const size_t* nodeIds) = 0;
};

class MeWVolumeTopologyExplicitI : public MeXVolumeTopologyExplicitI
{
public:
  virtual void addTetrahedron(const size_t* nodeIds) = 0;
  virtual void addPyramid(const size_t* nodeIds) = 0;
  virtual void addWedge(const size_t* nodeIds) = 0;
  virtual void addHexahedron(const size_t* nodeIds) = 0;
};
