# Warnings applied to every target of the project (not to dependencies).
add_library(qln_warnings INTERFACE)
target_compile_options(qln_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
