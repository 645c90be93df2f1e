# QLN_SANITIZE: "" (none), "address" (address + undefined) or "thread".
set(QLN_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE QLN_SANITIZE PROPERTY STRINGS "" address thread)

if(QLN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QLN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QLN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QLN_SANITIZE must be empty, address or thread (got '${QLN_SANITIZE}')")
endif()
