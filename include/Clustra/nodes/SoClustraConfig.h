#pragma once
// One cluster configuration: a group whose children are the configuration nodes (master,
// gateway, parameters, screens). Written with the "#Clustra V8.0" header.
#include <Quillon/fields/SoSFString.h>
#include <Quillon/nodes/SoGroup.h>

class SoClustraConfig : public SoGroup
{
  SO_NODE_HEADER(SoClustraConfig)
public:
  SoClustraConfig();
  static void initClass();
  static void exitClass();

  SoSFString name;

  void write(SoWriteAction* action) override;

protected:
  ~SoClustraConfig() override;
};
