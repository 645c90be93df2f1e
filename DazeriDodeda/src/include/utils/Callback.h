#pragma once
// List of parameterless callbacks under identifiers, fired all together, all but one, or one
// alone, in ascending identifier order. Identifiers are unique across every list of the process.
// A list has no lock: its owner serialises its use.

#include <cstdint>
#include <functional>
#include <map>

namespace dazeridodeda
{
namespace utils
{

class Callback
{
public:
  using Id = uint64_t;
  using Slot = std::function<void()>;

  Callback() = default;
  Callback(const Callback&) = default;
  Callback(Callback&&) = default;
  Callback& operator=(const Callback&) = default;
  Callback& operator=(Callback&&) = default;
  ~Callback() = default;

  Id connect(const Slot& slot);
  // Replaces the slot stored under 'id'; an unknown identifier adds nothing.
  void connect(Id id, const Slot& slot);
  void disconnect(Id id);
  void disconnect_all();

  void trigger();
  void trigger_for_all_but_one(Id excludedID);
  void trigger_for(Id id);

  // The process-wide counter: starts at 1, advanced atomically.
  static Id getNextId();

private:
  std::map<Id, Slot> m_slots;
};

} // namespace utils
} // namespace dazeridodeda
