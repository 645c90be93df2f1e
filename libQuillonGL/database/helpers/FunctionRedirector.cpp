#include "FunctionRedirector.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
struct LoadCounters
{
  unsigned long long adds = 0;
  unsigned long long subs = 0;
};

int readCounters(dl_phdr_info* info, size_t size, void* data)
{
  auto* counters = static_cast<LoadCounters*>(data);
  if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs))
  {
    counters->adds = info->dlpi_adds;
    counters->subs = info->dlpi_subs;
  }
  return 1; // the counters are the same for every module
}

LoadCounters loadCounters()
{
  LoadCounters counters;
  dl_iterate_phdr(&readCounters, &counters);
  return counters;
}

// Address of a dynamic-section pointer: ld.so relocates most of them in place, but not all.
uintptr_t dynamicAddress(ElfW(Addr) base, ElfW(Addr) value)
{
  return value < base ? base + value : value;
}

bool inSegment(const dl_phdr_info* info, const ElfW(Phdr)& phdr, uintptr_t address)
{
  const uintptr_t start = info->dlpi_addr + phdr.p_vaddr;
  return address >= start && address < start + phdr.p_memsz;
}

bool containsAddress(const dl_phdr_info* info, uintptr_t address)
{
  for (int i = 0; i < info->dlpi_phnum; ++i)
    if (info->dlpi_phdr[i].p_type == PT_LOAD && inSegment(info, info->dlpi_phdr[i], address))
      return true;
  return false;
}

bool writeSlot(void** slot, void* value, bool readOnly)
{
  const uintptr_t pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(pageSize - 1));
  if (::mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0)
    return false;
  __atomic_store_n(slot, value, __ATOMIC_SEQ_CST);
  if (readOnly)
    ::mprotect(page, pageSize, PROT_READ);
  return true;
}
} // namespace

// The walk over the loaded modules, as a dl_iterate_phdr callback.
struct FunctionRedirectorWalk
{
  FunctionRedirector* redirector;

  static int visit(dl_phdr_info* info, size_t, void* data)
  {
    static_cast<FunctionRedirectorWalk*>(data)->patchModule(info);
    return 0;
  }

  void patchModule(dl_phdr_info* info)
  {
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (std::strstr(name, "linux-vdso") != nullptr || std::strstr(name, "linux-gate") != nullptr)
      return;
    // The defining library's own calls stay as they are.
    if (containsAddress(info, reinterpret_cast<uintptr_t>(redirector->m_trampolineFunction)))
      return;

    const ElfW(Phdr)* dynamicHeader = nullptr;
    const ElfW(Phdr)* relroHeader = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
      if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
        dynamicHeader = &info->dlpi_phdr[i];
      else if (info->dlpi_phdr[i].p_type == PT_GNU_RELRO)
        relroHeader = &info->dlpi_phdr[i];
    }
    if (dynamicHeader == nullptr)
      return;

    const ElfW(Addr) base = info->dlpi_addr;
    uintptr_t symtab = 0, strtab = 0, jmprel = 0, rela = 0;
    size_t pltrelsz = 0, relasz = 0;
    for (auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(base + dynamicHeader->p_vaddr); dyn->d_tag != DT_NULL; ++dyn)
    {
      switch (dyn->d_tag)
      {
      case DT_SYMTAB: symtab = dynamicAddress(base, dyn->d_un.d_ptr); break;
      case DT_STRTAB: strtab = dynamicAddress(base, dyn->d_un.d_ptr); break;
      case DT_JMPREL: jmprel = dynamicAddress(base, dyn->d_un.d_ptr); break;
      case DT_PLTRELSZ: pltrelsz = dyn->d_un.d_val; break;
      case DT_RELA: rela = dynamicAddress(base, dyn->d_un.d_ptr); break;
      case DT_RELASZ: relasz = dyn->d_un.d_val; break;
      default: break;
      }
    }
    if (symtab == 0 || strtab == 0)
      return;
    patchRelocations(info, relroHeader, symtab, strtab, jmprel, pltrelsz);
    patchRelocations(info, relroHeader, symtab, strtab, rela, relasz);
  }

  void patchRelocations(dl_phdr_info* info, const ElfW(Phdr)* relroHeader, uintptr_t symtab, uintptr_t strtab,
                        uintptr_t table, size_t tableSize)
  {
    if (table == 0)
      return;
    auto* symbols = reinterpret_cast<const ElfW(Sym)*>(symtab);
    auto* strings = reinterpret_cast<const char*>(strtab);
    auto* entries = reinterpret_cast<const ElfW(Rela)*>(table);
    const size_t count = tableSize / sizeof(ElfW(Rela));
    for (size_t i = 0; i < count; ++i)
    {
      const auto type = ELF64_R_TYPE(entries[i].r_info);
      if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT)
        continue;
      const ElfW(Sym)& symbol = symbols[ELF64_R_SYM(entries[i].r_info)];
      if (symbol.st_shndx != SHN_UNDEF || redirector->m_symbolName != strings + symbol.st_name)
        continue;
      auto** slot = reinterpret_cast<void**>(info->dlpi_addr + entries[i].r_offset);
      if (*slot == redirector->m_hookFunction)
        continue;
      const bool readOnly =
          relroHeader != nullptr && inSegment(info, *relroHeader, reinterpret_cast<uintptr_t>(slot));
      void* original = *slot;
      if (writeSlot(slot, redirector->m_hookFunction, readOnly))
        redirector->m_patched.push_back({slot, original, readOnly});
    }
  }
};

FunctionRedirector::~FunctionRedirector()
{
  disableHook();
  if (m_libHandle != nullptr)
    ::dlclose(m_libHandle);
}

void* FunctionRedirector::getProcAddress(const char* libName, const char* funcName)
{
  if (m_libHandle != nullptr)
    ::dlclose(m_libHandle);
  m_libHandle = libName != nullptr ? ::dlopen(libName, RTLD_NOW) : nullptr;
  if (m_libHandle == nullptr || funcName == nullptr)
    return nullptr;
  return ::dlsym(m_libHandle, funcName);
}

bool FunctionRedirector::redirect(const char* libName, const char* funcName, void* hookFunction)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  void* target = getProcAddress(libName, funcName);
  return setUp(target, funcName != nullptr ? funcName : "", hookFunction);
}

bool FunctionRedirector::redirect(void* targetFunction, void* hookFunction)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Dl_info info{};
  std::string name;
  if (targetFunction != nullptr && ::dladdr(targetFunction, &info) != 0 && info.dli_sname != nullptr &&
      info.dli_saddr == targetFunction)
    name = info.dli_sname;
  return setUp(name.empty() ? nullptr : targetFunction, name, hookFunction);
}

bool FunctionRedirector::setUp(void* targetFunction, const std::string& symbolName, void* hookFunction)
{
  disableHook();
  m_targetFunction = targetFunction;
  m_hookFunction = hookFunction;
  m_trampolineFunction = nullptr;
  m_symbolName = symbolName;
  if (targetFunction == nullptr || hookFunction == nullptr)
    return false;
  return enableHook();
}

bool FunctionRedirector::enableHook()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_targetFunction == nullptr || m_hookFunction == nullptr)
    return false;
  m_trampolineFunction = m_targetFunction;
  m_enabled = true;
  patchLoadedModules();
  return true;
}

bool FunctionRedirector::disableHook()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_enabled)
    return false;
  restoreSlots();
  m_enabled = false;
  return true;
}

void FunctionRedirector::refresh()
{
  const LoadCounters counters = loadCounters();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_enabled || (counters.adds == m_walkedLoads && counters.subs == m_walkedUnloads))
    return;
  patchLoadedModules();
}

size_t FunctionRedirector::getPatchedSlotsCount() const
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_patched.size();
}

void FunctionRedirector::patchLoadedModules()
{
  const LoadCounters counters = loadCounters();
  // Slots of modules that were unloaded since are forgotten.
  if (counters.subs != m_walkedUnloads)
  {
    std::vector<PatchedSlot> alive;
    for (const PatchedSlot& patched : m_patched)
    {
      Dl_info info{};
      if (::dladdr(patched.slot, &info) != 0)
        alive.push_back(patched);
    }
    m_patched.swap(alive);
  }
  FunctionRedirectorWalk walk{this};
  dl_iterate_phdr(&FunctionRedirectorWalk::visit, &walk);
  m_walkedLoads = counters.adds;
  m_walkedUnloads = counters.subs;
}

void FunctionRedirector::restoreSlots()
{
  const LoadCounters counters = loadCounters();
  for (auto it = m_patched.rbegin(); it != m_patched.rend(); ++it)
  {
    Dl_info info{};
    if (counters.subs != m_walkedUnloads && ::dladdr(it->slot, &info) == 0)
      continue; // its module is gone
    if (*it->slot == m_hookFunction)
      writeSlot(it->slot, it->original, it->readOnly);
  }
  m_patched.clear();
  m_walkedLoads = 0;
  m_walkedUnloads = 0;
}
