// Linked into Vulkan test programs of address-sanitizer builds: turns the exit-time leak check
// off (see qln_add_test); every other address check stays on.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}
