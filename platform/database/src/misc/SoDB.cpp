#include <Quillon/SbThreadRWMutex.h>
#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoPath.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoAction.h>
#include <Quillon/details/SoDetail.h>
#include <Quillon/elements/SoElement.h>
#include <Quillon/fields/SoField.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/sensors/SoSensorManager.h>
#include <Quillon/sensors/SoSystemTimer.h>

#include "../io/SoSceneReader.h"
#include "../render/SoRenderClasses.h"

#include <atomic>

namespace
{
std::atomic<int> g_initCount{0};

class ProcessQueuesTask : public SoSystemTimerTask
{
public:
  void run() override { SoDB::processEvents(); }
};

SoRef<SoSystemTimer>& systemTimer()
{
  static auto* timer = new SoRef<SoSystemTimer>;
  return *timer;
}

SbThreadRWMutex& globalLock()
{
  static auto* mutex = new SbThreadRWMutex;
  return *mutex;
}
} // namespace

void SoDB::init()
{
  if (g_initCount++ > 0)
    return;
  SoTypedObject::initClass();
  SoBase::initClass();
  SoFieldContainer::initClass();
  SoPath::initClass();
  SoField::initClasses();
  SoElement::initElements();
  SoNode::initClasses();
  SoAction::initClasses();
  SoDetail::initClass();
  quillon::initRenderClasses();
}

void SoDB::finish()
{
  if (g_initCount <= 0 || --g_initCount > 0)
    return;
  // Class types stay registered: modules may still hold instances, and registering
  // again after a new init() finds them in place.
}

SbBool SoDB::isInitialized()
{
  return g_initCount > 0;
}

SbBool SoDB::read(SoInput* in, SoNode*& rootNode)
{
  rootNode = nullptr;
  if (!in || !in->isValidFile())
    return FALSE;
  SoNode* node = nullptr;
  if (!quillon::SoSceneReader::readNode(in, node))
    return FALSE;
  rootNode = node;
  return TRUE;
}

SoSeparator* SoDB::readAll(SoInput* in)
{
  if (!in || !in->isValidFile())
    return nullptr;
  auto* root = new SoSeparator;
  root->ref();
  while (true)
  {
    SoNode* node = nullptr;
    if (!quillon::SoSceneReader::readNode(in, node))
    {
      root->unref();
      return nullptr;
    }
    if (!node)
      break;
    root->addChild(node);
  }
  // A file holding one separator gives that separator.
  if (root->getNumChildren() == 1 && root->getChild(0)->getTypeId() == SoSeparator::getClassTypeId())
  {
    auto* only = static_cast<SoSeparator*>(root->getChild(0));
    only->ref();
    root->unref();
    only->unrefNoDelete();
    return only;
  }
  root->unrefNoDelete();
  return root;
}

SbBool SoDB::isValidHeader(const char* testString)
{
  return SoInput::isValidHeader(SbString(testString));
}

SbBool SoDB::registerHeader(const SbString& headerString, SbBool isBinary, float ivVersion, SoDBHeaderCB* preCB,
                            SoDBHeaderCB* postCB, void* userData)
{
  (void)ivVersion;
  (void)preCB;
  (void)postCB;
  (void)userData;
  if (isBinary || headerString.isEmpty() || headerString[0] != '#')
    return FALSE;
  SoInput::addValidHeader(headerString);
  return TRUE;
}

void SoDB::writelock() { globalLock().writelock(); }
void SoDB::writeunlock() { globalLock().writeunlock(); }
void SoDB::readlock() { globalLock().readlock(); }
void SoDB::readunlock() { globalLock().readunlock(); }

SoSensorManager* SoDB::getSensorManager()
{
  static auto* manager = new SoSensorManager;
  return manager;
}

void SoDB::processEvents()
{
  getSensorManager()->processTimerQueue();
  getSensorManager()->processDelayQueue(FALSE);
}

void SoDB::setSystemTimer(SoSystemTimer* timer, int delayMs)
{
  SoRef<SoSystemTimer>& current = systemTimer();
  if (current.ptr() == timer)
    return;
  if (current.ptr())
  {
    current->stop();
    current->setTask(nullptr);
  }
  current = timer;
  if (!timer)
    return;
  timer->setTask(new ProcessQueuesTask);
  timer->setRepeat(true);
  timer->setDelay(delayMs);
  timer->start();
}

SoSystemTimer* SoDB::getSystemTimer()
{
  return systemTimer().ptr();
}
