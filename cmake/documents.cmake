# The documents that ship beside the program, made in the build tree so that each names the
# version of project() and nothing in the source tree repeats it:
#   tavrimel.1      the manual page, its title line carrying the version and a date
#   tavrimel.1.gz   the same, compressed as Debian installs manual pages
#   changelog.gz    CHANGELOG (Debian changelog format, as a native package ships it)
#   copyright       the licence of LICENSE as a machine-readable Debian copyright file
#   README.md       the README's part for users, up to its "Working on the code"
#   README.md.gz    the same, compressed as Debian compresses documents over 4 KiB
# Compression is gzip -9n: no name, no time stamp, so two builds give the same bytes.

# The date of the latest CHANGELOG entry, YYYY-MM-DD; its version must be the project's.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG tavrimel_changelog_head LIMIT_COUNT 1)
if(NOT tavrimel_changelog_head MATCHES "^tavrimel \\(([^)]+)\\) ")
  message(FATAL_ERROR "CHANGELOG does not start with an entry \"tavrimel (VERSION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG's latest entry is version ${CMAKE_MATCH_1}, project() says "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} to CHANGELOG")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG tavrimel_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT tavrimel_changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "CHANGELOG's latest entry has no date: ${tavrimel_changelog_trailer}")
endif()
set(tavrimel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND tavrimel_months ${CMAKE_MATCH_2} tavrimel_month)
math(EXPR tavrimel_month "${tavrimel_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_1}" tavrimel_day_digits)
set(tavrimel_day ${CMAKE_MATCH_1})
if(tavrimel_day_digits EQUAL 1)
  set(tavrimel_day 0${tavrimel_day})
endif()
if(tavrimel_month LESS 10)
  set(tavrimel_month 0${tavrimel_month})
endif()
set(TAVRIMEL_CHANGELOG_DATE ${CMAKE_MATCH_3}-${tavrimel_month}-${tavrimel_day})

# The manual's date: that of SOURCE_DATE_EPOCH (the Makefile sets it from the last commit),
# otherwise that of the latest CHANGELOG entry; never the day of the build.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP TAVRIMEL_MANUAL_DATE "%Y-%m-%d" UTC)
else()
  set(TAVRIMEL_MANUAL_DATE ${TAVRIMEL_CHANGELOG_DATE})
endif()
# Named in the manual's REPORTING BUGS and as the Debian package's maintainer.
set(TAVRIMEL_MAINTAINER "Tavrimel maintainers <maintainers@users.noreply.c-seed-4cc402ab.example>"
  CACHE STRING "Where bug reports go: the manual's address and the package's maintainer")
if(NOT TAVRIMEL_MAINTAINER MATCHES "<([^>]+)>$")
  message(FATAL_ERROR "TAVRIMEL_MAINTAINER is not \"Name <address>\": ${TAVRIMEL_MAINTAINER}")
endif()
set(TAVRIMEL_BUG_ADDRESS ${CMAKE_MATCH_1})
set(TAVRIMEL_MANUAL ${PROJECT_BINARY_DIR}/tavrimel.1)
configure_file(${PROJECT_SOURCE_DIR}/tavrimel.1.in ${TAVRIMEL_MANUAL} @ONLY)

# Debian's copyright format, the licence text taken from LICENSE: each line indented by one
# space, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tavrimel_licence)
if(NOT tavrimel_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE lacks a \"Copyright (c) ...\" line followed by the terms")
endif()
set(tavrimel_holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" tavrimel_terms)
string(REPLACE "\n\n" "\n.\n" tavrimel_terms "${tavrimel_terms}")
string(REPLACE "\n" "\n " tavrimel_terms "${tavrimel_terms}")
set(TAVRIMEL_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)
file(CONFIGURE OUTPUT ${TAVRIMEL_COPYRIGHT} @ONLY CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${tavrimel_holders}
License: Expat

License: Expat
 ${tavrimel_terms}
")

# The contributors' part of the README is of no use beside an installed program.
set(tavrimel_readme ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tavrimel_readme})
file(READ ${tavrimel_readme} tavrimel_readme_text)
string(FIND "${tavrimel_readme_text}" "\n## Working on the code\n" tavrimel_cut)
if(tavrimel_cut EQUAL -1)
  message(FATAL_ERROR "README.md lacks the heading \"## Working on the code\" that ends its users' part")
endif()
math(EXPR tavrimel_cut "${tavrimel_cut} + 1")  # keep the line end
string(SUBSTRING "${tavrimel_readme_text}" 0 ${tavrimel_cut} tavrimel_readme_text)
set(TAVRIMEL_USER_README ${PROJECT_BINARY_DIR}/README.md)
set(tavrimel_previous "")
if(EXISTS ${TAVRIMEL_USER_README})
  file(READ ${TAVRIMEL_USER_README} tavrimel_previous)
endif()
if(NOT tavrimel_previous STREQUAL tavrimel_readme_text)  # unchanged, nothing is rebuilt
  file(WRITE ${TAVRIMEL_USER_README} "${tavrimel_readme_text}")
endif()

find_program(TAVRIMEL_GZIP gzip REQUIRED)
set(TAVRIMEL_MANUAL_GZ ${PROJECT_BINARY_DIR}/tavrimel.1.gz)
set(TAVRIMEL_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
set(TAVRIMEL_USER_README_GZ ${PROJECT_BINARY_DIR}/README.md.gz)
foreach(pair "${TAVRIMEL_MANUAL}|${TAVRIMEL_MANUAL_GZ}"
             "${PROJECT_SOURCE_DIR}/CHANGELOG|${TAVRIMEL_CHANGELOG_GZ}"
             "${TAVRIMEL_USER_README}|${TAVRIMEL_USER_README_GZ}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${TAVRIMEL_GZIP} -DINPUT=${input} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/gzip_file.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/scripts/gzip_file.cmake
    VERBATIM)
endforeach()
add_custom_target(documents ALL
  DEPENDS ${TAVRIMEL_MANUAL_GZ} ${TAVRIMEL_CHANGELOG_GZ} ${TAVRIMEL_USER_README_GZ})
