#include <DazeriDodeda/DazeriDodeda.h>

#include "utils/GL/ContextHelpers.h"
#include "utils/Logger.h"

#include <Quillon/SoQuillonBase.h>

namespace dazeridodeda
{

void init()
{
  SoQuillonBase::init();
  Logger::initialize();
  // The loader reports its own failures.
  utils::GL::initializeGlew();
}

void finish()
{
  SoQuillonBase::finish();
}

} // namespace dazeridodeda
