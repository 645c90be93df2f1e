#pragma once

#include <CelluraExtractorP/containers/MxPool.h>
#include <CelluraExtractorP/utils/MxHashPair.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Chained hash set of keys _T hashed by _HFunctor, built for large key counts:
// - bucket counts come from one fixed ascending list of primes, and only reserve() changes them
//   (the table never rehashes by load);
// - keys live in elements of a memory pool, pre-filled when the buckets are built and reused after
//   erase, so insertion does not allocate;
// - what a repeated key does is an action of the caller's (nothing, erase the stored key, ...);
// - tables of equal bucket count merge bucket by bucket without hashing again (the join of
//   per-thread tables);
// - insertions, collisions and the largest load are counted for report().
// Not thread-safe: even begin() and merge() move the table's own cursor.
template <typename _T, typename _HFunctor>
class MxHashTable
{
public:
  struct Element
  {
    _T content{};
    Element* next = nullptr;
  };
  using ElementT = Element;

  class iterator
  {
  public:
    _T& operator*() const { return m_listPos->content; }
    _T* operator->() const { return &m_listPos->content; }

    iterator& operator++()
    {
      if (m_listPos != nullptr)
      {
        m_listPrevPos = m_listPos;
        m_listPos = m_listPos->next;
      }
      else
        m_listPrevPos = nullptr;
      // The sentinel in the slot after the last bucket stops the scan.
      while (m_listPos == nullptr)
        m_listPos = *++m_hashTableIndex;
      return *this;
    }

    bool operator==(const iterator& it) const
    {
      return m_hashTableIndex == it.m_hashTableIndex && m_listPos == it.m_listPos;
    }
    bool operator!=(const iterator& it) const { return !(*this == it); }

    void moveAtIndex(const MxHashTable& table, size_t index)
    {
      m_hashTableIndex = &table.m_buckets[index];
      m_listPos = *m_hashTableIndex;
      m_listPrevPos = nullptr;
    }
    void moveAtBegin(const MxHashTable& table)
    {
      moveAtIndex(table, 0);
      if (m_listPos == nullptr)
        ++*this;
    }
    bool empty() const { return m_listPos == nullptr; }

  private:
    friend class MxHashTable;
    Element* m_listPos = nullptr;
    Element* m_listPrevPos = nullptr;
    Element** m_hashTableIndex = nullptr;
  };

  struct NullAction
  {
    void operator()(iterator&, const _T&) const {}
  };

  // Erases the stored key: a key inserted twice disappears.
  struct Erase
  {
    explicit Erase(MxHashTable& table) : m_table(table) {}
    void operator()(iterator& it, const _T&) const { m_table.erase(it); }
    MxHashTable& m_table;
  };

  class Info
  {
  public:
    explicit Info(const MxHashTable& table) : m_htable(table) {}
    void reset()
    {
      m_maxNumElements = 0;
      m_maxLoadFactorBeforeRehash = 0.0;
      m_numInsertions = 0;
      m_numCollisions = 0;
    }
    void insert(size_t n = 1) { m_numInsertions += n; }
    void collision() { ++m_numCollisions; }
    void increment() { m_maxNumElements = std::max(m_maxNumElements, m_htable.m_numElements); }
    // Before the bucket count changes: fold the load reached so far into the maximum.
    void rehash()
    {
      m_maxLoadFactorBeforeRehash =
        std::max(m_maxLoadFactorBeforeRehash, double(m_maxNumElements) / double(m_htable.m_bucketCount));
      m_maxNumElements = m_htable.m_numElements;
    }
    void merge(const Info& other)
    {
      m_numInsertions += other.m_numInsertions;
      m_numCollisions += other.m_numCollisions;
      m_maxLoadFactorBeforeRehash = std::max(m_maxLoadFactorBeforeRehash, other.maxLoadFactor());
    }
    double maxLoadFactor() const
    {
      if (m_htable.m_bucketCount == 0)
        return m_maxLoadFactorBeforeRehash;
      return std::max(m_maxLoadFactorBeforeRehash, double(m_maxNumElements) / double(m_htable.m_bucketCount));
    }
    // Elements looked at per insertion, the inserted one included; 0 without insertions.
    double collisionRate() const
    {
      return m_numInsertions == 0 ? 0.0 : double(m_numCollisions + m_numInsertions) / double(m_numInsertions);
    }

  private:
    const MxHashTable& m_htable;
    size_t m_maxNumElements = 0;
    double m_maxLoadFactorBeforeRehash = 0.0;
    size_t m_numInsertions = 0;
    size_t m_numCollisions = 0;
  };

  static constexpr size_t NUM_PRIMES = 136;
  static constexpr size_t sm_primeNumbers[NUM_PRIMES] = {
    4969,    6053,    7187,    8597,    10007,   20011,   30011,   40009,    50021,    60013,    70001,    80021,
    90001,   100003,  110017,  120011,  130003,  140009,  150001,  160001,   170003,   180001,   190027,   200003,
    210011,  220009,  230003,  240007,  250007,  260003,  270001,  280001,   290011,   300007,   310019,   320009,
    330017,  340007,  350003,  360007,  370003,  380041,  390001,  400009,   410009,   420001,   430007,   440009,
    450001,  460013,  470021,  480013,  490001,  500009,  510007,  520019,   530017,   540041,   550007,   560017,
    570001,  580001,  590021,  600011,  610031,  620003,  630017,  640007,   650011,   660001,   670001,   680003,
    690037,  700001,  710009,  720007,  730003,  740011,  750019,  760007,   770027,   780029,   790003,   800011,
    810013,  820037,  830003,  840023,  850009,  860009,  870007,  880001,   890003,   900001,   910003,   920011,
    930011,  940001,  950009,  960017,  970027,  980027,  990001,  999983,   1010003,  1020001,  1030019,  1040021,
    1050011, 1060009, 1070009, 1080007, 1090003, 1100009, 1130011, 1170007,  1200007,  1300021,  1400017,  1500007,
    1600033, 1700021, 1800017, 1900009, 2000003, 3000017, 4000037, 5000011,  6000011,  7000003,  8000009,  9000011,
    10000019, 15000017, 20000003, 25000009};

  // initRatio: free elements prepared per bucket when the buckets are built; expansionFactor: the
  // pool's growth when it runs dry.
  MxHashTable(double initRatio, double expansionFactor)
    : m_stackInitRatio(initRatio), m_stackElements(expansionFactor), m_info(*this)
  {
  }
  // An empty table with the same ratio and pool growth; nothing of the source is copied.
  MxHashTable(const MxHashTable& other)
    : m_stackInitRatio(other.m_stackInitRatio), m_stackElements(other.m_stackElements), m_info(*this)
  {
  }
  MxHashTable& operator=(const MxHashTable&) = delete;
  ~MxHashTable() { delete[] m_buckets; }

  // Rebuilds the buckets with the first listed prime not below numElements when that is more buckets
  // than now; returns the bucket count.
  size_t reserve(size_t numElements)
  {
    if (numElements <= m_bucketCount)
      return m_bucketCount;
    size_t prime = sm_primeNumbers[NUM_PRIMES - 1];
    for (size_t p : sm_primeNumbers)
    {
      if (p >= numElements)
      {
        prime = p;
        break;
      }
    }
    if (prime <= m_bucketCount)
      return m_bucketCount;

    Element** oldBuckets = nullptr;
    const size_t oldCount = m_bucketCount;
    if (m_numElements > 0)
    {
      oldBuckets = m_buckets;
      m_info.rehash();
    }
    else
      delete[] m_buckets;

    m_bucketCount = prime;
    m_buckets = new Element*[m_bucketCount + 1];
    std::fill(m_buckets, m_buckets + m_bucketCount, nullptr);
    m_buckets[m_bucketCount] = &m_endElement;
    m_end.moveAtIndex(*this, m_bucketCount);

    if (oldBuckets != nullptr)
    {
      for (size_t i = 0; i < oldCount; ++i)
      {
        for (Element* e = oldBuckets[i]; e != nullptr;)
        {
          Element* next = e->next;
          Element*& head = m_buckets[bucketOf(e->content)];
          e->next = head;
          head = e;
          e = next;
        }
      }
      delete[] oldBuckets;
    }

    const int32_t missing =
      static_cast<int32_t>(double(m_bucketCount) * m_stackInitRatio) - static_cast<int32_t>(m_numElements);
    if (missing > 0)
      m_stackElements.increase(static_cast<unsigned long>(missing));
    return m_bucketCount;
  }

  // Inserts with NullAction: the iterator on the stored key and whether it was added.
  std::pair<iterator, bool> insert(const _T& candidateElement)
  {
    insert(candidateElement, NullAction());
    return m_pair;
  }

  // True when the key was added; otherwise the action gets the iterator on the stored equal key.
  template <typename _Action>
  bool insert(const _T& candidateElement, _Action&& action)
  {
    if (m_bucketCount == 0)
      reserve(sm_primeNumbers[0]);
    const size_t bucket = bucketOf(candidateElement);
    iterator& it = m_pair.first;
    it.moveAtIndex(*this, bucket);
    m_info.insert();
    while (it.m_listPos != nullptr && it.m_listPos->content != candidateElement)
    {
      it.m_listPrevPos = it.m_listPos;
      it.m_listPos = it.m_listPos->next;
      m_info.collision();
    }
    if (it.m_listPos != nullptr)
    {
      m_pair.second = false;
      action(it, candidateElement);
      return false;
    }
    Element& element = m_stackElements.checkAndGet();
    element.content = candidateElement;
    ++m_numElements;
    m_info.increment();
    element.next = m_buckets[bucket];
    m_buckets[bucket] = &element;
    it.m_listPos = &element;
    it.m_listPrevPos = nullptr;
    m_pair.second = true;
    return true;
  }

  // Removes the key the iterator stands on; the iterator must come from insert or search.
  void erase(iterator& it)
  {
    Element* element = it.m_listPos;
    if (it.m_listPrevPos != nullptr)
      it.m_listPrevPos->next = element->next;
    else
      *it.m_hashTableIndex = element->next;
    m_stackElements.push(*element);
    --m_numElements;
  }

  // Leaves it on the stored key equal to element in chain hashIndex, or on no element.
  void search(const _T& element, size_t hashIndex, iterator& it) const
  {
    it.moveAtIndex(*this, hashIndex);
    while (it.m_listPos != nullptr && !(it.m_listPos->content == element))
    {
      it.m_listPrevPos = it.m_listPos;
      it.m_listPos = it.m_listPos->next;
      m_info.collision();
    }
  }

  // Adds the keys of hashTable; a key present in both goes to the action instead.
  template <typename _Action>
  void merge(const MxHashTable& hashTable, _Action&& action)
  {
    m_info.merge(hashTable.m_info);
    if (hashTable.m_bucketCount != m_bucketCount)
    {
      for (iterator it = hashTable.begin(); it != hashTable.end(); ++it)
        insert(*it, action);
      return;
    }
    std::vector<const Element*> pending;
    for (size_t i = 0; i < m_bucketCount; ++i)
    {
      pending.clear();
      for (const Element* e = hashTable.m_buckets[i]; e != nullptr; e = e->next)
      {
        search(e->content, i, m_iterator);
        if (m_iterator.empty())
          pending.push_back(e);
        else
          action(m_iterator, e->content);
      }
      for (const Element* e : pending)
      {
        Element& element = m_stackElements.checkAndGet();
        element.content = e->content;
        element.next = m_buckets[i];
        m_buckets[i] = &element;
        ++m_numElements;
      }
      m_info.insert(pending.size());
    }
    m_info.increment();
  }

  // Removes every key and releases buckets and element memory.
  void clear()
  {
    m_info.reset();
    delete[] m_buckets;
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_numElements = 0;
    m_end = iterator();
    m_iterator = iterator();
    m_stackElements.free();
  }

  // Removes every key, keeping buckets and element memory.
  void reset()
  {
    m_info.reset();
    if (m_numElements == 0)
      return;
    std::fill(m_buckets, m_buckets + m_bucketCount, nullptr);
    m_stackElements.reset();
    m_numElements = 0;
  }

  size_t size() const { return m_numElements; }
  size_t bucketCount() const { return m_bucketCount; }
  size_t capacity() const { return m_stackElements.capacity(); }
  double loadFactor() const { return m_bucketCount == 0 ? 0.0 : double(m_numElements) / double(m_bucketCount); }
  const Info& info() const { return m_info; }

  iterator begin() const
  {
    if (m_numElements > 0)
      m_iterator.moveAtBegin(*this);
    else
      m_iterator = m_end;
    return m_iterator;
  }
  iterator end() const { return m_end; }

  std::string report() const
  {
    std::ostringstream s;
    s << "HashTable Report\n";
    if (m_bucketCount == sm_primeNumbers[NUM_PRIMES - 1])
      s << "  Warning! Using max prime number available (" << m_bucketCount << ")\n";
    s << "  hash bucket count = " << m_bucketCount << "\n";
    s << "  num element in hashtable = " << m_numElements << "\n";
    s << "  load factor = " << loadFactor() << "\n";
    s << "  max load factor = " << m_info.maxLoadFactor() << "\n";
    s << "  collision rate = " << m_info.collisionRate() << "\n";
    s << "  stack capacity = " << m_stackElements.capacity() << "\n";
    const size_t blocks = m_stackElements.numblocs();
    s << "  stack realloc = " << (blocks == 0 ? 0 : blocks - 1) << "\n";
    return s.str();
  }

private:
  size_t bucketOf(const _T& key) const { return size_t(uint64_t(m_hashCompute(key)) % uint64_t(m_bucketCount)); }

  double m_stackInitRatio;
  mutable iterator m_iterator;
  iterator m_end;
  std::pair<iterator, bool> m_pair{iterator(), false};
  size_t m_numElements = 0;
  size_t m_bucketCount = 0;
  Element** m_buckets = nullptr;
  _HFunctor m_hashCompute;
  Element m_endElement;
  MxPool<Element> m_stackElements;
  mutable Info m_info;
};

// Map from keys to values on the hash table: its elements are pairs equal and hashed by the key alone,
// so inserting a present key keeps (and returns) the stored value.
template <typename _KeyT, typename _T, typename _HashT = std::hash<_KeyT>>
class MxHashMap : public MxHashTable<MxHashPair<_KeyT, _T, _HashT>, std::hash<MxHashPair<_KeyT, _T, _HashT>>>
{
  using Base = MxHashTable<MxHashPair<_KeyT, _T, _HashT>, std::hash<MxHashPair<_KeyT, _T, _HashT>>>;

public:
  MxHashMap(double initRatio, double expansionFactor) : Base(initRatio, expansionFactor) {}
  MxHashMap(const MxHashMap& other) : Base(other) {}
};
