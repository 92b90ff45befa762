# cmake -DVERSION=<project version> -DSOURCE_DIR=<source tree> -P check_version.cmake
# The page's package files and the manual name the program's version too:
# each must name the project's version, so that one bump cannot miss them.
set(failures "")

foreach(file package.json package-lock.json)
  file(READ ${SOURCE_DIR}/web/${file} text)
  string(JSON found ERROR_VARIABLE error GET "${text}" version)
  if(error OR NOT found STREQUAL VERSION)
    list(APPEND failures "web/${file} names version '${found}'")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/web/package-lock.json lock)
string(JSON found ERROR_VARIABLE error GET "${lock}" packages "" version)
if(error OR NOT found STREQUAL VERSION)
  list(APPEND failures "web/package-lock.json's root package names version '${found}'")
endif()

file(READ ${SOURCE_DIR}/web/src/manual/manuel.md manual)
if(NOT manual MATCHES "version ([0-9A-Za-z.+-]+) du" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND failures "web/src/manual/manuel.md names version '${CMAKE_MATCH_1}'")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the project's version is ${VERSION}, but:\n  ${text}")
endif()
