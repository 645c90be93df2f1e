// Reference counting, smart references and CPU buffer objects: ownership, mapping with range
// checks, copies and fills, wrapped caller memory, and buffers mapped into other buffers.
#include <Quillon/SbThread.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/SoRef.h>
#include <Quillon/SoRefCounter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

class ErrorCapture
{
public:
  ErrorCapture() { SoDebugError::setHandlerCallback(&ErrorCapture::collect, this); }
  ~ErrorCapture() { SoDebugError::setHandlerCallback(nullptr, nullptr); }
  std::vector<std::string> messages;

private:
  static void collect(const SoError* error, void* data)
  {
    const auto* e = static_cast<const SoDebugError*>(error);
    static_cast<ErrorCapture*>(data)->messages.push_back(e->getSource().toStdString() + ": " +
                                                         e->getMessage().toStdString());
  }
};

// Counts its destructions.
class Tracked : public SoRefCounter
{
public:
  explicit Tracked(int* deaths, bool agreeToDelete = true) : m_deaths(deaths), m_agree(agreeToDelete) {}
  using SoRefCounter::destroy;

protected:
  ~Tracked() override { ++*m_deaths; }
  SbBool notifyDelete() override { return m_agree; }

private:
  int* m_deaths;
  bool m_agree;
};

class Derived : public Tracked
{
public:
  using Tracked::Tracked;
};

SoRef<SoCpuBufferObject> makeBuffer(const std::vector<uint8_t>& bytes)
{
  SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject;
  buffer->setSize(bytes.size());
  if (!bytes.empty())
  {
    std::memcpy(buffer->map(SoBufferObject::SET), bytes.data(), bytes.size());
    buffer->unmap();
  }
  return buffer;
}

std::vector<uint8_t> bytesOf(SoBufferObject* buffer)
{
  std::vector<uint8_t> bytes(buffer->getSize());
  if (!bytes.empty())
  {
    const auto* p = static_cast<const uint8_t*>(buffer->map(SoBufferObject::READ_ONLY));
    bytes.assign(p, p + bytes.size());
    buffer->unmap();
  }
  return bytes;
}

// A buffer whose storage is not CPU memory to its users (like a GPU buffer): mappings hand
// out a staging copy that unmap() writes back.
class StagedBuffer : public SoBufferObject
{
public:
  bool setSize(size_t size) override
  {
    m_store.resize(size);
    return SoBufferObject::setSize(size);
  }
  using SoBufferObject::map;
  using SoBufferObject::unmap;
  void* map(AccessMode accessMode, size_t offset, size_t count) override
  {
    if (!resolveRange("StagedBuffer::map", m_store.size(), offset, count))
      return nullptr;
    m_stage.assign(m_store.begin() + offset, m_store.begin() + offset + count);
    m_offset = offset;
    m_write = accessMode != READ_ONLY;
    return m_stage.data();
  }
  void unmap() override
  {
    if (m_write)
      std::copy(m_stage.begin(), m_stage.end(), m_store.begin() + m_offset);
    m_stage.clear();
  }
  SoBufferObject* createInstance() const override { return new StagedBuffer; }
  void clearInstance() override { setSize(0); }

  std::vector<uint8_t> m_store;

private:
  std::vector<uint8_t> m_stage;
  size_t m_offset = 0;
  bool m_write = false;
};

} // namespace

TEST(RefCounter, LastUnrefDestroysOnce)
{
  int deaths = 0;
  auto* object = new Tracked(&deaths);
  EXPECT_EQ(object->getRefCount(), 0);
  object->ref();
  object->ref();
  object->unref();
  EXPECT_EQ(deaths, 0);
  object->unrefNoDelete();
  EXPECT_EQ(object->getRefCount(), 0);
  EXPECT_EQ(deaths, 0) << "unrefNoDelete never destroys";
  object->ref();
  object->unref();
  EXPECT_EQ(deaths, 1);

  // References taken and dropped by many threads at once.
  auto* shared = new Tracked(&deaths);
  shared->ref();
  std::vector<SbThread*> threads;
  for (int i = 0; i < 8; ++i)
    threads.push_back(SbThread::create(
        [](void* data) -> void* {
          auto* t = static_cast<Tracked*>(data);
          for (int k = 0; k < 10000; ++k)
          {
            t->ref();
            t->unref();
          }
          return nullptr;
        },
        shared));
  for (SbThread* t : threads)
    SbThread::destroy(t);
  EXPECT_EQ(shared->getRefCount(), 1);
  EXPECT_EQ(deaths, 1);
  shared->unref();
  EXPECT_EQ(deaths, 2);
}

TEST(RefCounter, UnrefWithoutReferenceAndRefusedDeletion)
{
  ErrorCapture errors;
  int deaths = 0;
  auto* object = new Tracked(&deaths);
  object->unref();
  object->unrefNoDelete();
  EXPECT_EQ(object->getRefCount(), 0);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(errors.messages.size(), 2u);

  auto* kept = new Tracked(&deaths, false);  // its owner deletes it
  kept->ref();
  kept->unref();
  EXPECT_EQ(deaths, 0);
  kept->destroy();
  object->destroy();
  EXPECT_EQ(deaths, 2);
}

TEST(RefCounter, SoRefOwnership)
{
  int deaths = 0;
  {
    SoRef<Tracked> empty;
    EXPECT_EQ(empty.ptr(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(empty);

    SoRef<Tracked> a = new Tracked(&deaths);
    EXPECT_EQ(a->getRefCount(), 1);
    SoRef<Tracked> b = a;
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b == a.ptr());
    EXPECT_EQ(&*a, a.ptr());

    SoRef<Tracked> c = std::move(b);
    EXPECT_EQ(b.ptr(), nullptr);
    EXPECT_EQ(c->getRefCount(), 2);

    // Re-assigning the object that only this reference keeps alive must not destroy it.
    a = nullptr;
    EXPECT_EQ(c->getRefCount(), 1);
    c = c.ptr();
    c = c;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(c->getRefCount(), 1);

    SoRef<Tracked> other = new Tracked(&deaths);
    EXPECT_TRUE(other != c);
    c = other;  // releases the first object
    EXPECT_EQ(deaths, 1);

    SoRef<Derived> derived = new Derived(&deaths);
    SoRef<Tracked> base = derived;
    EXPECT_EQ(base->getRefCount(), 2);
    derived.reset();
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 3);
}

TEST(CpuBuffer, MapIsBoundsChecked)
{
  SoRef<SoCpuBufferObject> buffer = makeBuffer({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case
  {
    size_t offset;
    size_t count;
    bool accepted;
  };
  const Case cases[] = {
      {0, SO_BUFFER_SIZE_ALL, true}, {4, SO_BUFFER_SIZE_ALL, true}, {10, SO_BUFFER_SIZE_ALL, true},
      {3, 7, true},                  {10, 0, true},                 {11, SO_BUFFER_SIZE_ALL, false},
      {3, 8, false},                 {11, 0, false},                {1, SO_BUFFER_SIZE_ALL - 1, false},
  };
  for (const Case& c : cases)
  {
    ErrorCapture errors;
    auto* p = static_cast<uint8_t*>(buffer->map(SoBufferObject::READ_ONLY, c.offset, c.count));
    EXPECT_EQ(p != nullptr, c.accepted) << "offset " << c.offset << " count " << c.count;
    if (p)
    {
      if (c.offset < 10)
      {
        EXPECT_EQ(*p, c.offset);
      }
      buffer->unmap();
      EXPECT_TRUE(errors.messages.empty());
    }
    else
    {
      EXPECT_EQ(errors.messages,
                std::vector<std::string>{
                    "SoCpuBufferObject::map: Invalid range the offset+count cannot be larger than the size!"});
    }
  }

  ErrorCapture errors;
  buffer->unmap();  // more unmaps than maps
  EXPECT_EQ(errors.messages.size(), 1u);
  SoRef<SoCpuBufferObject> empty = new SoCpuBufferObject;
  EXPECT_EQ(empty->map(SoBufferObject::READ_ONLY), nullptr);
}

TEST(CpuBuffer, SetSizeKeepsBytesAndIsRefusedWhileMapped)
{
  SoRef<SoCpuBufferObject> buffer = makeBuffer({1, 2, 3});
  ASSERT_TRUE(buffer->setSize(6));
  EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));
  ASSERT_TRUE(buffer->setSize(2));
  EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{1, 2}));

  ErrorCapture errors;
  void* mapped = buffer->map(SoBufferObject::READ_WRITE);
  EXPECT_FALSE(buffer->setSize(4096));  // would leave 'mapped' dangling
  buffer->clearInstance();
  EXPECT_EQ(buffer->getSize(), 2u);
  EXPECT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t*>(mapped)[1], 2);
  buffer->unmap();
  EXPECT_TRUE(buffer->setSize(0));
  EXPECT_EQ(buffer->getSize(), 0u);
}

TEST(CpuBuffer, MemcpyAndMemset)
{
  SoRef<SoCpuBufferObject> source = makeBuffer({10, 11, 12, 13, 14, 15});
  SoRef<SoCpuBufferObject> target = makeBuffer(std::vector<uint8_t>(8, 0));

  target->memcpy(source, 1, 2, 3);
  EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{0, 12, 13, 14, 0, 0, 0, 0}));
  target->memcpy(source, 4, 4);  // to the end of the source
  EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{0, 12, 13, 14, 14, 15, 0, 0}));

  // Overlapping ranges of one buffer.
  source->memcpy(source, 2, 0, 4);
  EXPECT_EQ(bytesOf(source), (std::vector<uint8_t>{10, 11, 10, 11, 12, 13}));

  {
    ErrorCapture errors;
    const std::vector<uint8_t> before = bytesOf(target);
    target->memcpy(source, 4, 0, 5);  // past the target's end
    target->memcpy(source, 0, 7);     // source offset past its end
    target->memcpy(source, 0, 2, 5);  // past the source's end
    target->memcpy(nullptr);
    EXPECT_EQ(errors.messages.size(), 4u);
    EXPECT_EQ(errors.messages[0], "SoBufferObject::memcpy: Invalid argument!");
    EXPECT_EQ(bytesOf(target), before);
  }

  // Fill: offset in bytes, count in values.
  SoRef<SoCpuBufferObject> words = makeBuffer(std::vector<uint8_t>(11, 0xEE));
  uint16_t value = 0x0201;
  words->memset(&value, 2, 1, 3);
  EXPECT_EQ(bytesOf(words), (std::vector<uint8_t>{0xEE, 1, 2, 1, 2, 1, 2, 0xEE, 0xEE, 0xEE, 0xEE}));
  words->memset(&value, 2, 6);  // the whole values that fit: 2, the last byte stays
  EXPECT_EQ(bytesOf(words), (std::vector<uint8_t>{0xEE, 1, 2, 1, 2, 1, 1, 2, 1, 2, 0xEE}));
  {
    ErrorCapture errors;
    words->memset(&value, 2, 6, 3);
    words->memset(&value, 2, 12);
    words->memset(&value, 0);
    words->memset(nullptr);
    EXPECT_EQ(errors.messages.size(), 4u);
  }
  uint8_t zero = 0;
  words->memset(&zero);
  EXPECT_EQ(bytesOf(words), std::vector<uint8_t>(11, 0));

  uint8_t pattern[3] = {7, 8, 9};
  uint8_t out[8] = {};
  SoCpuBufferObject::memcpyPtr2Ptr(out, pattern, 3, 8);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{7, 8, 9, 7, 8, 9, 7, 8}));
}

TEST(CpuBuffer, CloneAndCopyToCpuBuffer)
{
  SoRef<SoCpuBufferObject> source = makeBuffer({1, 2, 3, 4});
  SoRef<SoBufferObject> copy = source->clone();
  EXPECT_NE(copy.ptr(), source.ptr());
  EXPECT_EQ(bytesOf(copy), bytesOf(source));
  EXPECT_NE(dynamic_cast<SoCpuBufferObject*>(copy.ptr()), nullptr);

  SoRef<SoCpuBufferObject> target = makeBuffer({0, 0, 0});
  source->copyToCpuBuffer(target, 1, 2);
  EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{0, 3, 4}));

  SoLocalCpuBufferObject local;
  SoRef<SoBufferObject> fromLocal = local.createInstance();
  EXPECT_NE(dynamic_cast<SoLocalCpuBufferObject*>(fromLocal.ptr()), nullptr);
}

TEST(CpuBuffer, WrapsCallerMemoryWithoutOwningIt)
{
  // Stack memory: any free() of it by the buffer would crash under the address sanitizer.
  uint8_t memory[4] = {1, 2, 3, 4};
  {
    SoRef<SoCpuBufferObject> buffer = new SoCpuBufferObject(memory, sizeof(memory));
    EXPECT_EQ(buffer->getSize(), 4u);
    static_cast<uint8_t*>(buffer->map(SoBufferObject::READ_WRITE))[0] = 9;
    buffer->unmap();
    EXPECT_EQ(memory[0], 9);

    // Growing moves the bytes to memory of the buffer's own.
    ASSERT_TRUE(buffer->setSize(6));
    static_cast<uint8_t*>(buffer->map(SoBufferObject::READ_WRITE))[1] = 42;
    buffer->unmap();
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{9, 42, 3, 4, 0, 0}));
    EXPECT_EQ(memory[1], 2);

    buffer->setBuffer(memory, 2);  // frees its own memory, wraps the caller's again
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{9, 2}));
    ASSERT_TRUE(buffer->setSize(0));
    buffer->setBuffer(memory, sizeof(memory));
  }
  EXPECT_EQ(memory[3], 4);

  SoLocalCpuBufferObject local(memory, sizeof(memory));
  local.clearInstance();
  EXPECT_EQ(local.getSize(), 0u);
  EXPECT_EQ(memory[0], 9);
}

TEST(CpuBuffer, MappedIntoCpuTargetSharesMemory)
{
  SoRef<SoCpuBufferObject> source = makeBuffer({0, 1, 2, 3, 4, 5, 6, 7});
  {
    SoLocalCpuBufferObject view;
    source->map(&view, SoBufferObject::READ_WRITE, 2, 4);
    EXPECT_EQ(view.getMappedBufferObject(), source.ptr());
    EXPECT_EQ(view.getMappedBufferObjectPosition(), 2u);
    EXPECT_EQ(view.getMappedBufferObjectSize(), 4u);
    EXPECT_EQ(view.getMappedBufferObjectAccessMode(), SoBufferObject::READ_WRITE);
    EXPECT_EQ(bytesOf(&view), (std::vector<uint8_t>{2, 3, 4, 5}));

    auto* p = static_cast<uint8_t*>(view.map(SoBufferObject::READ_WRITE));
    p[0] = 20;
    view.unmap();
    EXPECT_EQ(bytesOf(source)[2], 20) << "the view is the source's memory";

    ErrorCapture errors;
    EXPECT_FALSE(source->setSize(100)) << "the source is mapped by the view";
    EXPECT_FALSE(view.setSize(100)) << "the view shows another buffer";
    source->map(&view, SoBufferObject::READ_ONLY);  // already a mapping
    source->unmap(static_cast<SoBufferObject*>(nullptr));
    source->map(&view, SoBufferObject::READ_ONLY, 9);  // range checked before anything
    EXPECT_EQ(errors.messages.size(), 5u);

    source->unmap(&view);
    EXPECT_EQ(view.getMappedBufferObject(), nullptr);
    EXPECT_EQ(view.getSize(), 0u);
    EXPECT_TRUE(source->setSize(8));

    // A view that ends while mapped gives its mapping back.
    SoLocalCpuBufferObject* scoped = new SoLocalCpuBufferObject;
    source->map(scoped, SoBufferObject::READ_ONLY);
    delete scoped;
  }
  EXPECT_TRUE(source->setSize(100));
}

TEST(CpuBuffer, NonCpuSourceIsCopiedAndWrittenBackUnlessReadOnly)
{
  SoRef<StagedBuffer> staged = new StagedBuffer;
  staged->setSize(6);
  staged->m_store = {0, 1, 2, 3, 4, 5};

  for (SoBufferObject::AccessMode mode : {SoBufferObject::READ_ONLY, SoBufferObject::READ_WRITE})
  {
    SoLocalCpuBufferObject local;
    staged->map(&local, mode, 1, 3);
    EXPECT_EQ(bytesOf(&local), (std::vector<uint8_t>{1, 2, 3}));
    static_cast<uint8_t*>(local.map(SoBufferObject::READ_WRITE))[0] = 99;
    local.unmap();
    EXPECT_EQ(staged->m_store[1], 1) << "a copy until the unmap";
    staged->unmap(&local);
    EXPECT_EQ(staged->m_store[1], mode == SoBufferObject::READ_ONLY ? 1 : 99);
    EXPECT_EQ(local.getSize(), 0u);
  }

  // SET only sizes the target; its bytes replace the source's range.
  SoLocalCpuBufferObject local;
  staged->map(&local, SoBufferObject::SET, 4);
  EXPECT_EQ(local.getSize(), 2u);
  uint8_t seven = 7;
  local.memset(&seven);
  staged->unmap(&local);
  EXPECT_EQ(staged->m_store, (std::vector<uint8_t>{0, 99, 2, 3, 7, 7}));

  // The generic copy works between kinds.
  SoRef<SoCpuBufferObject> cpu = makeBuffer({50, 51});
  staged->memcpy(cpu, 0);
  EXPECT_EQ(staged->m_store[0], 50);
  EXPECT_EQ(staged->m_store[1], 51);
}
