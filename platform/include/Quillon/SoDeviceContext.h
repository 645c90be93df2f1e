#pragma once
// A compute or graphics device context: something that can be bound to the calling thread.
// Contexts that share objects belong to one share group; a context can refuse sharing.

#include <Quillon/SoRefCounter.h>

#include <functional>
#include <mutex>
#include <set>
#include <vector>

class SoDeviceContext;
class SoBaseContextCache;

// Contexts that see the same objects, with an integer id and a list of work (object
// deletions) to run the next time one of them is current.
class SoDeviceContextSharedGroup : public SoRefCounter
{
public:
  SoDeviceContextSharedGroup();

  int getId() const { return m_id; }
  void add(SoDeviceContext* context);
  void remove(SoDeviceContext* context);
  bool contains(const SoDeviceContext* context) const;
  size_t getNumContexts() const;

  // Work to run when a member of the group is current (deleting shared objects).
  void addPendingDelete(std::function<void()> work);
  void clearPendingDeleteList();

  static int getNewSharedIdGroup();

  // Caches living in the group: held while registered, released when the group dies.
  using SoRefCounter::ref;
  using SoRefCounter::unref;
  void ref(SoBaseContextCache* cache);
  void unref(SoBaseContextCache* cache);
  ~SoDeviceContextSharedGroup() override;

private:
  mutable std::mutex m_mutex;
  int m_id;
  std::set<const SoDeviceContext*> m_contexts;
  std::vector<std::function<void()>> m_pendingDeletes;
  std::vector<SoBaseContextCache*> m_caches;
};

class SoDeviceContext : public SoRefCounter
{
public:
  virtual void bind() = 0;
  virtual void unbind() = 0;
  virtual bool isCurrent() const = 0;
  // Whether objects of `other` can be used with this context: the same one or a shared one.
  virtual bool isCompatible(SoDeviceContext* other) const;

  // Joins the share group of `other` (both must be sharable). Returns false when refused.
  virtual bool setSharedWith(SoDeviceContext* other);
  virtual bool isSharedWith(const SoDeviceContext* other) const;
  // Id of the share group, -1 when the context has none.
  virtual int getSharedId() const;

  SoDeviceContextSharedGroup* getSharedGroup() const { return m_sharedGroup; }
  // Moves the context to `group` (null: leaves its group).
  void setSharedGroup(SoDeviceContextSharedGroup* group);

  void setSharable(bool sharable) { m_sharable = sharable; }
  bool isSharable() const { return m_sharable; }

  // Per-context lock; the owning thread may take it again.
  void lockContext() { m_lock.lock(); }
  void unlockContext() { m_lock.unlock(); }

protected:
  SoDeviceContext();
  ~SoDeviceContext() override;

private:
  SoDeviceContextSharedGroup* m_sharedGroup = nullptr;
  bool m_sharable = true;
  std::recursive_mutex m_lock;
};
