#pragma once
// Entry of the large-data module and base of the per-mediator objects (node front, tile
// visitor, geometry list, tile and resource managers).
//
// init()/finish() are reference counted under a process-wide mutex: the first init() starts
// the core database, the cluster module (unless QLN_NOTUSEGPU) and the algorithms module,
// creates the algorithms object and registers the module's classes; the last finish() undoes
// it in reverse order.

class SoAlgorithms;
class SoJZTMediator;

class SoJZTLargeDataManagement
{
public:
  SoJZTLargeDataManagement() = default;
  virtual ~SoJZTLargeDataManagement();
  // Returns the object to its initial state; nothing in the base.
  virtual void reset() {}

  SoJZTMediator* getMediator() const { return m_mediator; }
  void setMediator(SoJZTMediator* mediator) { m_mediator = mediator; }

  static void init();
  static void finish();
  static bool isInitialized();

  // The algorithms object created by the first init(); null outside init()/finish().
  static SoAlgorithms* getAlgorithmsInterface();

private:
  SoJZTMediator* m_mediator = nullptr; // not owned
};
