#pragma once
// An event: handlers added to it are called in order, with the event's argument, each time
// the event is raised.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <typename ArgType>
class SbEventHandler
{
public:
  using Handler = std::function<void(ArgType)>;

  // Adds a handler; the id removes it again.
  size_t add(Handler handler)
  {
    m_handlers.emplace_back(++m_lastId, std::move(handler));
    return m_lastId;
  }
  // Adds a member function of an object.
  template <typename T>
  size_t add(T& object, void (T::*method)(ArgType))
  {
    return add([&object, method](ArgType arg) { (object.*method)(std::forward<ArgType>(arg)); });
  }
  bool remove(size_t id)
  {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
      if (it->first == id)
      {
        m_handlers.erase(it);
        return true;
      }
    return false;
  }
  void removeAll() { m_handlers.clear(); }
  size_t getNumHandlers() const { return m_handlers.size(); }

  // Raises the event.
  void operator()(ArgType arg) const
  {
    const auto handlers = m_handlers; // handlers may change the list while being called
    for (const auto& h : handlers)
      h.second(arg);
  }

private:
  std::vector<std::pair<size_t, Handler>> m_handlers;
  size_t m_lastId = 0;
};
