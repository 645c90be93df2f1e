#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Values that an application hands to the extractors, one per node or one per cell.
class MiDataSet
{
public:
  enum DataBinding
  {
    PER_CELL = 0,
    PER_NODE = 1
  };

  virtual ~MiDataSet() = default;

  // Changes whenever the data set changes.
  virtual size_t getTimeStamp() const = 0;

  // Extracted sets are kept per pair of name and binding.
  virtual std::string getName() const = 0;

  virtual DataBinding getBinding() const = 0;

protected:
  virtual std::ostream& toStream(std::ostream& s) const
  {
    s << "# dataset name" << std::endl;
    s << getName() << std::endl;
    return s;
  }

  friend std::ostream& operator<<(std::ostream& s, const MiDataSet& dataSet) { return dataSet.toStream(s); }
};
