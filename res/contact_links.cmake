# The maker's contact values, fixed at build time, and the interface target
# that hands them to every target showing or opening the contact links.
include_guard(GLOBAL)

set(HYGROVANT_CONTACT_MAIL "info@varlen-soft.example" CACHE STRING
  "Contact mail address shown and opened by the mail link")
set(HYGROVANT_WEB_HOST "www.varlen-soft.example" CACHE STRING
  "Web host name shown by the web link; the site is http://<host>")

# Both values end up in C++ string literals and in URLs: no quotes,
# backslashes, white space or URL delimiters.
foreach(var HYGROVANT_CONTACT_MAIL HYGROVANT_WEB_HOST)
  if("${${var}}" STREQUAL "" OR "${${var}}" MATCHES "[\"\\\\ \t\n/?#<>]")
    message(FATAL_ERROR "${var} must be a plain address or host name, got '${${var}}'")
  endif()
endforeach()

add_library(hygrovant_contact_links INTERFACE)
target_include_directories(hygrovant_contact_links INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(hygrovant_contact_links INTERFACE
  HYGROVANT_CONTACT_MAIL="${HYGROVANT_CONTACT_MAIL}"
  HYGROVANT_WEB_HOST="${HYGROVANT_WEB_HOST}")
