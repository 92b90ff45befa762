# Warnings for every target of the project (not for third-party code); the
# C++-only ones are not given to C sources (the generated icon resource).
set(cxx_only "$<COMPILE_LANGUAGE:CXX>")
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow "$<${cxx_only}:-Wnon-virtual-dtor>" "$<${cxx_only}:-Wold-style-cast>"
                    -Wcast-align "$<${cxx_only}:-Woverloaded-virtual>" -Wimplicit-fallthrough)
if(VIBREL_WERROR)
  add_compile_options(-Werror)
endif()
