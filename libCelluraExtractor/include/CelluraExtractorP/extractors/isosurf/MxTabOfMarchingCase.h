#pragma once

#include <CelluraExtractorP/extractors/isosurf/MxMarchingCase.h>

#include <initializer_list>
#include <memory>
#include <vector>

// The 2^n marching cases of one cell type, one slot per case id. The table owns every case handed to
// it: a case whose slot is already taken is reported through the core's error posting, kept aside
// (so a caller may still derive cases from it) and released with the table.
class MxTabOfMarchingCase
{
public:
  explicit MxTabOfMarchingCase(size_t numCase);
  MxTabOfMarchingCase(const MxTabOfMarchingCase&) = delete;
  MxTabOfMarchingCase& operator=(const MxTabOfMarchingCase&) = delete;

  // Takes c and returns it.
  MxMarchingCase* addMC(MxMarchingCase* c);
  // addMC of c and of its reverse; returns c.
  MxMarchingCase* addMCBoth(MxMarchingCase* c);

  // The case of slot id (null while unset); id < getNumCases().
  const MxMarchingCase* getMCcase(unsigned char id) const { return m_MarchingLookup[id].get(); }

  // Replaces edges with the polygon edge list of case id; leaves them as they were when id is beyond
  // the table.
  void copyPolygonEdgeList(unsigned char id, std::vector<MxMarchingCase::Edge>& edges) const
  {
    if (id < m_MarchingLookup.size())
      edges = m_MarchingLookup[id]->getPolygonEdgeList();
  }

  size_t getNumCases() const { return m_MarchingLookup.size(); }
  // Number of addMC calls so far, rejected ones included.
  int getCount() const { return m_count; }

  // Adds a base case (first) and the cases that chains of turns make of it, each with its reverse. A word
  // is read left to right: a turn letter X, Y or Z, optionally followed by a count ("ZX2" is one turn
  // about Z, then two about X); "1" names the base case and adds nothing more. Intermediate cases are released.
  void addWords(MxMarchingCase* baseCase, std::initializer_list<const char*> words);

  // A new case of type _CaseT with its strip set and optional polygons.
  template <typename _CaseT>
  static MxMarchingCase* newCase(unsigned char baseCaseId, unsigned char caseId, const std::vector<int>& strips,
                                 const std::vector<int>& optional = {})
  {
    auto* c = new _CaseT(baseCaseId, caseId);
    c->setStripSet(strips, optional);
    return c;
  }

private:
  int m_count = 0;
  std::vector<std::unique_ptr<MxMarchingCase>> m_MarchingLookup;
  std::vector<std::unique_ptr<MxMarchingCase>> m_rejected;
};
