#pragma once
#include <Quillon/actions/SoSubAction.h>

class SoOutput;

// Writes a scene as "#Quillon V2.0 ascii" text: references are counted first so that shared
// nodes are written once (DEF) and referred to afterwards (USE).
class SoWriteAction : public SoAction
{
  SO_ACTION_HEADER(SoWriteAction)
public:
  SoWriteAction();
  explicit SoWriteAction(SoOutput* out);
  ~SoWriteAction() override;
  static void initClass();
  static void exitClass();
  SoOutput* getOutput() const { return m_output; }
  // Writes a node inside the current write (node fields): same stage, no header.
  void continueToApply(SoNode* node) { traverse(node); }

protected:
  void beginTraversal(SoNode* node) override;

private:
  SoOutput* m_output;
  bool m_ownsOutput;
};
