#pragma once
// The application's process object: rank 0, created by SoClustra::init() and destroyed by the
// last SoClustra::finish(). Publishes itself as ClustraInstance while it lives.

#include <Clustra/ScClustra.h>

class ScClustraApp : public ScClustra
{
public:
  ScClustraApp();
  ~ScClustraApp() override;

  int getRank() override { return 0; }

  // Set by SoClustra::init(); null when the application object was not created by it.
  static ScClustraApp* getInstance() { return s_instance; }

private:
  static ScClustraApp* s_instance;
};
