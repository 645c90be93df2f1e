#pragma once
// Cluster-wide parameters of a configuration: the tile, depth and remote parameter nodes and two
// switches. Each constructor creates three new parameter nodes.
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFShort.h>
#include <Quillon/fields/SoSFUInt32.h>
#include <Quillon/nodes/SoSubNode.h>

class SoTileComposerParams : public SoNode
{
  SO_NODE_HEADER(SoTileComposerParams)
public:
  SoTileComposerParams();
  static void initClass();
  static void exitClass();

  SoSFBool hullOptimization;
  SoSFBool enableLoadBalancing;
  // Milliseconds.
  SoSFUInt32 loadBalancingInterval;
  // Percentages.
  SoSFUInt32 tlbMaxRowDiff;
  SoSFUInt32 tlbMaxZnruDiff;
  SoSFUInt32 tlbMaxFramePerSec;

protected:
  ~SoTileComposerParams() override;
};

class SoDepthComposerParams : public SoNode
{
  SO_NODE_HEADER(SoDepthComposerParams)
public:
  enum DepthBits
  {
    AUTO = 0,
    DEPTH_16 = 1,
    DEPTH_32 = 2
  };

  // depthBits from CLUSTRA_COMPOSE_DEPTH_BIT: 0 or unset AUTO, 16 DEPTH_16, 24 and 32 DEPTH_32.
  SoDepthComposerParams();
  static void initClass();
  static void exitClass();

  SoSFEnum depthBits;
  SoSFBool hullOptimization;
  SoSFBool manageDelayedObjects;
  SoSFBool timing;
  SoSFBool hullShow;

protected:
  ~SoDepthComposerParams() override;
};

class SoRemoteParams : public SoNode
{
  SO_NODE_HEADER(SoRemoteParams)
public:
  enum HullOptimization
  {
    HULL_ALWAYS = 0,
    HULL_LOSSY = 1,
    HULL_NEVER = 2
  };
  enum NetworkSpeedMode
  {
    SLOW = 0,
    MEDIUM = 1,
    FAST = 2,
    LOCAL = 3
  };
  enum LossyMode
  {
    ALWAYS = 0,
    INTERACTIVE = 1,
    NEVER = 2
  };

  SoRemoteParams();
  static void initClass();
  static void exitClass();

  SoSFEnum hullOptimization;
  SoSFEnum networkSpeed;
  SoSFShort lossyQuality;
  SoSFEnum lossyMode;

protected:
  ~SoRemoteParams() override;
};

class SoClustraParameters : public SoNode
{
  SO_NODE_HEADER(SoClustraParameters)
public:
  SoClustraParameters();
  static void initClass();
  static void exitClass();

  SoSFNode tileComposerParams;
  SoSFNode depthComposerParams;
  SoSFNode remoteParams;
  // CLUSTRA_ZNRU_DISPLAY at construction.
  SoSFBool displayZNRU;
  SoSFBool localCompositing;

  // The node of each field, null when it holds none of that class.
  SoTileComposerParams* getTileComposerParams() const;
  SoDepthComposerParams* getDepthComposerParams() const;
  SoRemoteParams* getRemoteParam() const;

protected:
  ~SoClustraParameters() override;
};
