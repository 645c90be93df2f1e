#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>

#include <Quillon/SoDebugError.h>

#include <cctype>

MxTabOfMarchingCase::MxTabOfMarchingCase(size_t numCase) : m_MarchingLookup(numCase) {}

MxMarchingCase* MxTabOfMarchingCase::addMC(MxMarchingCase* c)
{
  auto& slot = m_MarchingLookup[c->getId()];
  if (slot == nullptr)
    slot.reset(c);
  else
  {
    SoDebugError::post("MxTabOfMarchingCase::addMC", "%3d : error caseId %3d already set !!!", m_count,
                       int(c->getId()));
    m_rejected.emplace_back(c);
  }
  ++m_count;
  return c;
}

MxMarchingCase* MxTabOfMarchingCase::addMCBoth(MxMarchingCase* c)
{
  addMC(c);
  addMC(c->getReverse());
  return c;
}

void MxTabOfMarchingCase::addWords(MxMarchingCase* baseCase, std::initializer_list<const char*> words)
{
  addMCBoth(baseCase);
  for (const char* word : words)
  {
    std::unique_ptr<MxMarchingCase> current;
    for (const char* p = word; *p != '\0'; ++p)
    {
      if (*p == '1')
        continue;
      int count = 1;
      if (std::isdigit(static_cast<unsigned char>(p[1])))
        count = p[1] - '0';
      const MxMarchingCase& from = current ? *current : *baseCase;
      MxMarchingCase* next = nullptr;
      if (*p == 'X')
        next = from.getRotX(count);
      else if (*p == 'Y')
        next = from.getRotY(count);
      else
        next = from.getRotZ(count);
      current.reset(next);
      if (std::isdigit(static_cast<unsigned char>(p[1])))
        ++p;
    }
    if (current) // the word "1" names the base case, already added
      addMCBoth(current.release());
  }
}
