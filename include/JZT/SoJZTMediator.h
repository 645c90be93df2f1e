#pragma once
// Per-data-set coordinator of the large-data objects. This is the part the node front uses:
// the redraw request for the data sets it serves. The data set list, the managers and the
// tile reads join it with the tile loading.

class SoJZTMediator
{
public:
  SoJZTMediator() = default;
  virtual ~SoJZTMediator();
  SoJZTMediator(const SoJZTMediator&) = delete;
  SoJZTMediator& operator=(const SoJZTMediator&) = delete;

  // Asks for a redraw of the data sets; nothing without a data set.
  virtual void renderNotify() const {}
};
