#pragma once
// Sends every call of a shared library's function, made by any module of the process, to a
// hook function, by rewriting the modules' relocated import slots (GOT entries) of that
// symbol. The platform's own function stays reachable through getTrampolineAddress().
//
// What this approach cannot do, unlike a code detour:
// - a target is found by its exported symbol name (redirect by address resolves the name
//   with dladdr, so only exported functions can be redirected);
// - function pointers obtained before the redirection (eglGetProcAddress, dlsym, or a
//   relocated pointer stored in data) still call the platform's function;
// - modules loaded after the redirection are patched only when refresh() walks them again;
// - calls that the defining library makes to itself are not redirected.
// Read-only (RELRO) slots are made writable with mprotect for the rewrite and protected again.

#include <mutex>
#include <string>
#include <vector>

class FunctionRedirector
{
public:
  FunctionRedirector() = default;
  // Restores every rewritten slot and closes the library handle.
  ~FunctionRedirector();

  FunctionRedirector(const FunctionRedirector&) = delete;
  FunctionRedirector& operator=(const FunctionRedirector&) = delete;

  // Opens 'libName', finds 'funcName' there and redirects it to 'hookFunction'.
  bool redirect(const char* libName, const char* funcName, void* hookFunction);
  // Redirects the exported function at 'targetFunction' (its name is resolved with dladdr).
  bool redirect(void* targetFunction, void* hookFunction);

  // Rewrites the slots of every loaded module; true when a target and a hook are set.
  bool enableHook();
  // Restores the slots; true when the hook was enabled.
  bool disableHook();
  bool isEnabled() const { return m_enabled; }

  // Patches the modules loaded since the last walk; cheap when none were.
  void refresh();

  // The platform's own function (calls through it are never redirected).
  void* getTrampolineAddress() const { return m_trampolineFunction; }
  // Number of slots currently rewritten.
  size_t getPatchedSlotsCount() const;

private:
  struct PatchedSlot
  {
    void** slot;
    void* original;
    bool readOnly;
  };

  void* getProcAddress(const char* libName, const char* funcName);
  void patchLoadedModules();
  void restoreSlots();
  bool setUp(void* targetFunction, const std::string& symbolName, void* hookFunction);

  mutable std::recursive_mutex m_mutex;
  void* m_targetFunction = nullptr;
  void* m_hookFunction = nullptr;
  void* m_trampolineFunction = nullptr;
  void* m_libHandle = nullptr;
  std::string m_symbolName;
  bool m_enabled = false;
  unsigned long long m_walkedLoads = 0;
  unsigned long long m_walkedUnloads = 0;
  std::vector<PatchedSlot> m_patched;

  friend struct FunctionRedirectorWalk;
};
